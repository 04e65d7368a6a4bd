#!/usr/bin/env python3
"""Checks that the files a guide shows whole are the example's files.

A fenced block whose info string names a path after the language (```cpp balloons/main.cpp) is that
file of examples/ in full. Usage: guide-files.py GUIDE EXAMPLES_DIR. Exit 1, naming each file that
differs or is missing, when they are not the same; exit 2 when the guide shows no file at all.
"""
import difflib
import pathlib
import re
import sys

FENCE = re.compile(r"^```(\S+) (\S+)\s*$")


def shown_files(guide_text):
    files, lines, path = {}, None, None
    for line in guide_text.splitlines():
        if path is None:
            match = FENCE.match(line)
            if match:
                path, lines = match.group(2), []
        elif line == "```":
            files[path] = "\n".join(lines) + "\n"
            path = None
        else:
            lines.append(line)
    if path is not None:
        sys.exit(f"the block of {path} is never closed")
    return files


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    guide, examples = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = shown_files(guide.read_text(encoding="utf-8"))
    if not files:
        print(f"{guide} shows no example file")
        return 2
    stale = 0
    for path, text in files.items():
        actual = examples / path
        if not actual.is_file():
            print(f"{guide} shows {path}, but there is no {actual}")
            stale += 1
            continue
        wanted = actual.read_text(encoding="utf-8")
        if wanted != text:
            stale += 1
            print(f"{guide} shows {path} otherwise than {actual} has it:")
            sys.stdout.writelines(difflib.unified_diff(text.splitlines(True), wanted.splitlines(True),
                                                       f"{guide} ({path})", str(actual)))
    if stale:
        print(f"{stale} file(s) differ: copy the example's files into the guide's blocks")
        return 1
    print(f"{len(files)} files shown in {guide} are the example's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
