#!/usr/bin/env python3
"""What each library costs in a wasm file: the code bytes of its functions, gzip-estimated too.

usage: wasm_sizes.py FILE.wasm [--archives NAME=LIB.a ...] [--top N]

The wasm must carry function names (link with --profiling-funcs). Each function is put to a library:
header-only libraries (nlohmann-json, CLI11, glm) by the namespace in its name, then the archive that
defines a symbol of that name (llvm-nm -C of each --archives entry; several archives may share a NAME),
then by the shape of its name; what cannot be told lands under "other". Templates of the standard
library count for the archive that made them. Prints one line per library and the biggest functions.
Python standard library and llvm-nm.
"""
import argparse
import re
import subprocess
import sys
import zlib


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def sections(data):
    if data[:4] != b"\0asm":
        sys.exit("not a wasm file")
    at = 8
    while at < len(data):
        kind = data[at]
        size, body = leb(data, at + 1)
        yield kind, data[body:body + size]
        at = body + size


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    imported = 0
    bodies, names = [], {}
    for kind, body in sections(data):
        if kind == 2:  # imports: imported functions come first in the function index space
            count, at = leb(body, 0)
            for _ in range(count):
                for _ in range(2):
                    n, at = leb(body, at)
                    at += n
                what = body[at]
                at += 1
                if what == 0:
                    _, at = leb(body, at)
                    imported += 1
                elif what == 1:
                    at += 1
                    flags, at = leb(body, at)
                    _, at = leb(body, at)
                    if flags & 1:
                        _, at = leb(body, at)
                elif what == 2:
                    flags, at = leb(body, at)
                    _, at = leb(body, at)
                    if flags & 1:
                        _, at = leb(body, at)
                elif what == 3:
                    at += 2
                else:
                    _, at = leb(body, at)  # tag
        elif kind == 10:  # code
            count, at = leb(body, 0)
            for _ in range(count):
                size, start = leb(body, at)
                bodies.append(body[start:start + size])
                at = start + size
        elif kind == 0:
            n, at = leb(body, 0)
            if body[at:at + n] != b"name":
                continue
            at += n
            while at < len(body):
                sub = body[at]
                size, start = leb(body, at + 1)
                if sub == 1:
                    count, p = leb(body, start)
                    for _ in range(count):
                        index, p = leb(body, p)
                        length, p = leb(body, p)
                        names[index] = body[p:p + length].decode("utf-8", "replace")
                        p += length
                at = start + size
    return [(names.get(imported + i, f"function {imported + i}"), b) for i, b in enumerate(bodies)], len(data)


# First match wins. Names are as --profiling-funcs keeps them: demangled C++ or plain C.
LIBRARIES = [
    ("Dear ImGui", r"^(ImGui|Im[A-Z]|ImGui_Impl|stbtt_.*ImGui|stb_textedit|STB_TEXTEDIT|ImStb)|\bImGui\b|^Im[A-Z]\w*::"),
    ("Bullet", r"\bbt[A-Z]\w*|^gDisableDeactivation|^gContact"),
    ("SQLite", r"^(sqlite3|Sqlite|fts5|json|sqlite)|^(yy|vdbe|btree|pager|pcache|walIndex|unixOpen)"),
    ("SDL2", r"^(SDL_|Emscripten_|EMSCRIPTENAUDIO|SDL_Emscripten|GLES2_|SW_|SDL|Emscripten)"),
    ("nlohmann-json", r"nlohmann::"),
    ("CLI11", r"\bCLI::"),
    ("stb", r"^stb|stbtt|stbi_|stbiw|stb_vorbis|vorbis_|\bstb_"),
    ("glm", r"\bglm::"),
    ("engine", r"\bengine::"),
    ("game and framework", r"\b(volley|Zel|Level|Skin|Panel|Archer|Enemy|Arrow|Coin|Score|Haptic|Audio|Input|Effects|TimeScale|Camera|Autoplay|Tutorial)\w*"),
    ("C++ runtime (libc++, exceptions)", r"\bstd::|__cxa|__cxx|_Unwind|__gxx|operator new|operator delete|__dynamic_cast|typeinfo|vtable"),
    ("C library (musl, malloc)", r"^(dl|emscripten_|__|_|mem|str|printf|vfprintf|fmt|sn?printf|malloc|free|realloc|calloc|pthread|f[a-z]+|atan|sin|cos|exp|log|pow|sqrt|qsort|scalbn|frexp|wcs|mbr|wc|getenv|isw|tolower|toupper|strtod|strtol|vsn)"),
]


HEADER_ONLY = [("nlohmann-json", r"nlohmann::"), ("CLI11", r"\bCLI::"), ("glm", r"\bglm::")]
DEFINED = {}


def load_archives(entries):
    for entry in entries:
        library, _, path = entry.partition("=")
        out = subprocess.run(["llvm-nm", "-C", "--defined-only", path], capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split(" ", 2)
            if len(parts) == 3 and parts[1] in "tTwWdD":
                DEFINED.setdefault(parts[2], library)


def classify(name):
    for library, pattern in HEADER_ONLY:
        if re.search(pattern, name):
            return library
    if name in DEFINED:
        return DEFINED[name]
    for library, pattern in LIBRARIES:
        if re.search(pattern, name):
            return library
    return "other"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("wasm")
    parser.add_argument("--archives", nargs="*", default=[], help="NAME=path/to/lib.a, in order of precedence")
    parser.add_argument("--top", type=int, default=0, help="also list the N biggest functions")
    args = parser.parse_args()
    load_archives(args.archives)
    functions, total = read(args.wasm)
    by = {}
    for name, body in functions:
        entry = by.setdefault(classify(name), [0, bytearray(), 0])
        entry[0] += len(body)
        entry[1] += body
        entry[2] += 1
    code = sum(v[0] for v in by.values())
    print(f"{args.wasm}: {total:,} bytes, of which code {code:,} in {len(functions):,} functions")
    print(f"{'library':36} {'functions':>9} {'code bytes':>11} {'gzip':>9}")
    for library, (size, blob, count) in sorted(by.items(), key=lambda kv: -kv[1][0]):
        print(f"{library:36} {count:9,} {size:11,} {len(zlib.compress(bytes(blob), 9)):9,}")
    if args.top:
        for name, body in sorted(functions, key=lambda f: -len(f[1]))[:args.top]:
            print(f"{len(body):9,}  {classify(name):20}  {name[:110]}")


if __name__ == "__main__":
    main()
