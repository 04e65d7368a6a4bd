#!/usr/bin/env bash
# Installs the build tree's package to a temporary prefix and builds projects against it alone:
# tests/package/check.sh BUILD_DIR PROJECT_DIR... Fails when the install holds an internal header or a
# header that includes one left out, when the installed volley does not find its content (or, moved
# away from it, does not say so), or when a project does not configure, build or pass its own tests.
set -euo pipefail
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

include=$prefix/include/volley
status=0
for internal in physics/BodyRecord.h physics/ColliderRecord.h physics/PhysicsWorldImpl.h \
                physics/BulletConvert.h render/GlRenderDevice.h render/GlApi.h; do
    if [[ -e $include/engine/$internal ]]; then
        echo "internal header installed: engine/$internal" >&2
        status=1
    fi
done
# Every header the installed headers include by a project path must be installed too.
while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
    if [[ ! -e $include/$included ]]; then
        echo "${file#$include/} includes $included, which is not installed" >&2
        status=1
    fi
done < <(grep -rE '^#include "(engine|src)/' "$include" || true)
[[ $status == 0 ]] || exit 1

# The installed game finds its content under the prefix; moved away from it, it says where it looked.
"$prefix/bin/volley" --headless --frames 30 --data-dir "$work/data"
mkdir -p "$work/moved"
cp "$prefix/bin/volley" "$work/moved/volley"
moved_status=0
"$work/moved/volley" --headless --frames 1 --data-dir "$work/data" 2>"$work/moved.err" || moved_status=$?
if [[ $moved_status != 2 ]] || ! grep -q "the content folder 'content' is not at $work/moved/content" "$work/moved.err"; then
    echo "a moved volley without its content did not say so (exit $moved_status):" >&2
    cat "$work/moved.err" >&2
    exit 1
fi

for project in "$@"; do
    name=$(basename "$project")
    cmake -S "$project" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix"
    cmake --build "$work/$name" -j 2
    ctest --test-dir "$work/$name" --output-on-failure
done
