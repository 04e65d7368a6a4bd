# The libraries of the browser build, from the prefix tools/web/build-deps.sh makes from the Debian sources
# (scripts/deps builds it once into a cache outside the checkout). They get the same target names as the
# native packages, so the engine's modules declare what they use in one way for both builds.
set(WASM_DEPS_PREFIX "" CACHE PATH "the wasm dependency prefix made by tools/web/build-deps.sh")
if(NOT EXISTS "${WASM_DEPS_PREFIX}/lib/cmake/WasmDeps/WasmDepsConfig.cmake")
    message(FATAL_ERROR "WASM_DEPS_PREFIX='${WASM_DEPS_PREFIX}' holds no wasm dependencies: run scripts/deps web")
endif()
# Emscripten's toolchain searches only under CMAKE_FIND_ROOT_PATH. The prefix goes first: the sysroot has
# an sdl2-config.cmake of its own whose SDL2::SDL2 is the emscripten port, which needs a download.
list(PREPEND CMAKE_FIND_ROOT_PATH "${WASM_DEPS_PREFIX}")
# A build folder configured with another prefix (an older flags version) forgets what it found there.
foreach(found SDL2_DIR WasmDeps_DIR)
    if(DEFINED CACHE{${found}} AND NOT "${${found}}" MATCHES "^${WASM_DEPS_PREFIX}")
        unset(${found} CACHE)
    endif()
endforeach()
find_package(SDL2 CONFIG REQUIRED GLOBAL)
if(NOT SDL2_DIR MATCHES "^${WASM_DEPS_PREFIX}")
    message(FATAL_ERROR "found the wrong SDL2 package: ${SDL2_DIR}")
endif()
find_package(WasmDeps CONFIG REQUIRED GLOBAL)

# Header-only libraries the prefix does not hold: their own folders of /usr/include, linked into a folder
# of the build. The whole /usr/include is never an include path here, since it holds the native libc's.
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(folder glm CLI)
    if(NOT EXISTS /usr/include/${folder})
        message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/deps")
    endif()
    file(CREATE_LINK /usr/include/${folder} ${web_headers}/${folder} SYMBOLIC)
endforeach()

function(volley_web_interface name)
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()
volley_web_interface(volley_web_headers)
target_include_directories(volley_web_headers SYSTEM INTERFACE ${web_headers})
volley_web_interface(glm::glm volley_web_headers)
volley_web_interface(CLI11::CLI11 volley_web_headers)
volley_web_interface(nlohmann_json::nlohmann_json WasmDeps::headers)
volley_web_interface(SQLite::SQLite3 WasmDeps::SQLite3)
volley_web_interface(Threads::Threads) # single-threaded in the browser
volley_web_interface(PkgConfig::BULLET WasmDeps::Bullet)
volley_web_interface(PkgConfig::IMGUI WasmDeps::imgui)
volley_web_interface(PkgConfig::EPOXY) # WebGL 2 needs no loader: the GLES 3 headers and emscripten's GL

# emcc's JavaScript tools load acorn and others from Debian's node module folder, which a node not
# packaged by Debian does not search: every link gets it, however the build is started.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# Every target: no emscripten port of SDL; tail calls for the routines' symmetric transfer (every current
# browser has them); C++ exceptions caught, as the engine's errors are (emscripten turns catching off by
# default).
add_compile_options(-sUSE_SDL=0 -mtail-call -fexceptions)
# The page is downloaded on a phone: the project's code is optimised for size (-Oz, compile and link, the
# link running wasm-opt -Oz); measured in the README's browser section.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz")
add_link_options(-sUSE_SDL=0 -mtail-call -fexceptions -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# CMake knows no whole-archive linking for emscripten; its linker (wasm-ld) takes the GNU flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The engine modules whose unit tests also run under node (tests/web). Not devtools: under node its ImGui
# windows draw nothing, which is not understood yet.
set(VOLLEY_WEB_TEST_MODULES core physics render tween animation ui audio haptics camera platform)
