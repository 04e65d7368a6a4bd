#!/bin/sh
# The bot plays 13 levels in the desktop build, recorded with its state hashes; the browser build's code
# plays the recording under node and must agree on every frame.
#   native_levels_replay.sh NATIVE_VOLLEY VOLLEY_NODE_JS WORK_DIR
set -eu
native=$1 node_js=$2 work=$3
if [ ! -x "$native" ]; then
    echo "no desktop build at $native: build the release preset first (scripts/test does)" >&2
    exit 1
fi
rm -rf "$work"
mkdir -p "$work/data"
"$native" --headless --autoplay --levels 13 --data-dir "$work/data" \
    --record "$work/levels.replay" --hashes "$work/levels.hashes" > "$work/levels.txt"
node "$node_js" --replay "$work/levels.replay" --compare "$work/levels.hashes"
