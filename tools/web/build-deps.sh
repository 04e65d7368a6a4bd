#!/bin/bash
# Build the wasm dependencies from the Debian sources in $WASM_WORK/src (fetch-sources.sh) into $WASM_WORK/prefix:
#   SDL2        static, CMake, no threads
#   Bullet      LinearMath, BulletCollision, BulletDynamics only, float precision
#   SQLite      amalgamation generated natively (configure + make sqlite3.c: gcc, tclsh), then emcc
#   Dear ImGui  core + std::string helpers (misc/cpp) + SDL2 backend + OpenGL3 backend in ES3 (WebGL 2) mode
#   headers     nlohmann-json and stb copied from the Debian -dev packages
#   lib/cmake/WasmDeps/WasmDepsConfig.cmake with imported targets (SDL2 installs its own SDL2Config.cmake)
# Logs: $WASM_WORK/build/<step>.log. JOBS=<n> sets the parallel jobs (default: nproc).
# A finished prefix is kept; WASM_REBUILD=1 builds it again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"
JOBS=${JOBS:-$(nproc)}

for tool in emcc em++ emar emcmake cmake ninja gcc make tclsh; do
  command -v "$tool" > /dev/null || { echo "$tool not found (see README.md, packages)" >&2; exit 1; }
done
for h in /usr/include/nlohmann/json.hpp /usr/include/stb/stb_image.h; do
  [ -f "$h" ] || { echo "$h missing: apt-get install nlohmann-json3-dev libstb-dev" >&2; exit 1; }
done

srcdir() {  # the single unpacked tree of Debian source package $1
  local d=("$WASM_SRC/$1"-[0-9]*/)
  if [ ${#d[@]} -ne 1 ] || [ ! -d "${d[0]}" ]; then
    echo "need exactly one $WASM_SRC/$1-*/ (run fetch-sources.sh)" >&2
    return 1
  fi
  echo "${d[0]%/}"
}
SDL_SRC=$(srcdir libsdl2)
BULLET_SRC=$(srcdir bullet)
SQLITE_SRC=$(srcdir sqlite3)
IMGUI_SRC=$(srcdir imgui)

STAMP=$WASM_PREFIX/.wasm-deps
# The stamp names what the prefix was built from: the Debian source versions, the compiler and the
# flags' version below (raise it with any change to how a library is built). Any difference rebuilds.
FLAGS_VERSION=3
stamp_text="$(basename -a "$SDL_SRC" "$BULLET_SRC" "$SQLITE_SRC" "$IMGUI_SRC")
$(emcc --version 2>/dev/null | sed -n 1p)
flags $FLAGS_VERSION"
if [ "${WASM_REBUILD:-0}" != 1 ] && [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$stamp_text" ]; then
  echo "$WASM_PREFIX is already built from these sources (WASM_REBUILD=1 to build again)"
  exit 0
fi
if [ "${1:-}" = --check ]; then  # only tell whether the prefix is up to date: it is not
  echo "$WASM_PREFIX is missing or was built from other sources or flags"
  exit 1
fi
rm -rf "$WASM_BUILD" "$WASM_PREFIX"
mkdir -p "$WASM_BUILD" "$WASM_PREFIX/include" "$WASM_PREFIX/lib"

stage_headers() {
  # copies, so that no -I/usr/include (the native glibc headers) ever reaches an emcc command line
  cp -a /usr/include/nlohmann /usr/include/stb "$WASM_PREFIX/include/"
}

build_sdl2() {
  local b=$WASM_BUILD/sdl2
  emcmake cmake -S "$SDL_SRC" -B "$b" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WASM_PREFIX" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b"
}

build_bullet() {
  local b=$WASM_BUILD/bullet
  emcmake cmake -S "$BULLET_SRC" -B "$b" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WASM_PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET3=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
  cmake --build "$b" -j"$JOBS" --target LinearMath BulletCollision BulletDynamics
  local d
  for d in LinearMath BulletCollision BulletDynamics; do  # install these three only, with their headers
    cmake -DCMAKE_INSTALL_PREFIX="$WASM_PREFIX" -P "$b/src/$d/cmake_install.cmake"
  done
  install -m644 "$BULLET_SRC/src/btBulletCollisionCommon.h" "$BULLET_SRC/src/btBulletDynamicsCommon.h" \
    "$WASM_PREFIX/include/bullet/"
}

build_sqlite() {
  local b=$WASM_BUILD/sqlite
  mkdir -p "$b/amalg"
  # Debian's source has no sqlite3.c: generate it with the native tools
  (cd "$b/amalg" && "$SQLITE_SRC/configure" --disable-tcl && make -j"$JOBS" sqlite3.c sqlite3.h)
  # Single-threaded, no extension loading, for a page downloaded on a phone: optimised for size and
  # without what a game's key-value store and outbox never use (full-text search, JSON functions, UTF-16,
  # tracing, EXPLAIN, authorisers, shared cache, deprecated calls): 400 KB less wasm, 214 KB less gzip.
  emcc -Oz -c "$b/amalg/sqlite3.c" -o "$b/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK \
    -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_EXPLAIN \
    -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_UTF16 \
    -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_JSON
  emar rcs "$b/libsqlite3.a" "$b/sqlite3.o"
  install -m644 "$b/libsqlite3.a" "$WASM_PREFIX/lib/"
  install -m644 "$b/amalg/sqlite3.h" "$SQLITE_SRC/src/sqlite3ext.h" "$WASM_PREFIX/include/"
}

build_imgui() {  # after SDL2: the SDL2 backend needs its headers
  local b=$WASM_BUILD/imgui f o objs=() pids=() p
  mkdir -p "$b"
  for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp misc/cpp/imgui_stdlib.cpp \
           backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
    o=$b/$(basename "$f" .cpp).o
    em++ -std=c++20 -O2 -c "$IMGUI_SRC/$f" -o "$o" -I"$IMGUI_SRC" -I"$WASM_PREFIX/include/SDL2" \
      -DIMGUI_IMPL_OPENGL_ES3 &
    pids+=($!)
    objs+=("$o")
  done
  for p in "${pids[@]}"; do wait "$p"; done
  emar rcs "$b/libimgui.a" "${objs[@]}"
  install -d "$WASM_PREFIX/include/imgui"
  install -m644 "$b/libimgui.a" "$WASM_PREFIX/lib/"
  install -m644 "$IMGUI_SRC"/imgui.h "$IMGUI_SRC"/imconfig.h "$IMGUI_SRC"/imgui_internal.h "$IMGUI_SRC"/imstb_*.h \
    "$IMGUI_SRC"/backends/imgui_impl_sdl.h "$IMGUI_SRC"/backends/imgui_impl_opengl3.h \
    "$IMGUI_SRC"/backends/imgui_impl_opengl3_loader.h "$IMGUI_SRC"/misc/cpp/imgui_stdlib.h "$WASM_PREFIX/include/imgui/"
}

write_cmake_config() {
  local d=$WASM_PREFIX/lib/cmake/WasmDeps
  install -d "$d"
  {
    echo "# Imported targets for the wasm builds of Bullet, SQLite, Dear ImGui and the nlohmann-json/stb headers."
    echo "# Built by build-deps.sh from: ${stamp_text//$'\n'/ }"
    echo "# SDL2 has its own SDL2Config.cmake in this prefix: find_package(SDL2 CONFIG) -> SDL2::SDL2."
    cat << 'CMAKE'
get_filename_component(_wasm_deps_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
foreach(_lib LinearMath BulletCollision BulletDynamics)
  add_library(WasmDeps::${_lib} STATIC IMPORTED)
  set_target_properties(WasmDeps::${_lib} PROPERTIES
    IMPORTED_LOCATION "${_wasm_deps_prefix}/lib/lib${_lib}.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_wasm_deps_prefix}/include/bullet")
endforeach()
set_property(TARGET WasmDeps::BulletCollision PROPERTY INTERFACE_LINK_LIBRARIES WasmDeps::LinearMath)
set_property(TARGET WasmDeps::BulletDynamics PROPERTY INTERFACE_LINK_LIBRARIES WasmDeps::BulletCollision)
add_library(WasmDeps::Bullet INTERFACE IMPORTED)
set_property(TARGET WasmDeps::Bullet PROPERTY INTERFACE_LINK_LIBRARIES WasmDeps::BulletDynamics)

add_library(WasmDeps::SQLite3 STATIC IMPORTED)
set_target_properties(WasmDeps::SQLite3 PROPERTIES
  IMPORTED_LOCATION "${_wasm_deps_prefix}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_wasm_deps_prefix}/include")

# core + imgui_impl_sdl + imgui_impl_opengl3 (IMGUI_IMPL_OPENGL_ES3); link SDL2::SDL2 as well
add_library(WasmDeps::imgui STATIC IMPORTED)
set_target_properties(WasmDeps::imgui PROPERTIES
  IMPORTED_LOCATION "${_wasm_deps_prefix}/lib/libimgui.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_wasm_deps_prefix}/include/imgui")

add_library(WasmDeps::headers INTERFACE IMPORTED)  # <nlohmann/json.hpp>, <stb/stb_image.h>, ...
set_target_properties(WasmDeps::headers PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_wasm_deps_prefix}/include")
unset(_wasm_deps_prefix)
CMAKE
  } > "$d/WasmDepsConfig.cmake"
}

step() {  # step NAME FUNCTION: run it with its output in $WASM_BUILD/NAME.log, print the time
  local name=$1 start=$SECONDS rc=0
  shift
  ("$@") > "$WASM_BUILD/$name.log" 2>&1 &
  wait $! || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$name FAILED after $((SECONDS - start)) s; end of $WASM_BUILD/$name.log:" >&2
    tail -n 25 "$WASM_BUILD/$name.log" >&2
    return 1
  fi
  echo "$name: $((SECONDS - start)) s"
}

echo "building into $WASM_PREFIX with $JOBS jobs; logs in $WASM_BUILD"
total=$SECONDS
step headers stage_headers
# SDL2's configure (about 250 checks, each an emcc link) takes longest: Bullet and SQLite build beside it
step sdl2 build_sdl2 & p_sdl=$!
step bullet build_bullet & p_bullet=$!
step sqlite build_sqlite & p_sqlite=$!
failed=0
wait $p_sdl || failed=1
wait $p_bullet || failed=1
wait $p_sqlite || failed=1
[ "$failed" -eq 0 ] || exit 1
step imgui build_imgui
write_cmake_config
echo "$stamp_text" > "$STAMP"
echo "all deps: $((SECONDS - total)) s"
for f in "$WASM_PREFIX"/lib/*.a; do printf '  %-22s %9d bytes\n' "${f##*/}" "$(stat -c %s "$f")"; done
du -sh "$WASM_PREFIX"
