#!/usr/bin/env python3
"""Rewrites content written with the former names of renamed fields to their current names.

    tools/content/rename-fields.py PROGRAM DIR...          rewrite the JSON files under each DIR
    tools/content/rename-fields.py --check PROGRAM DIR...  only list them; exit 1 when one needs it

PROGRAM is a game built on the framework (build/release/volley, or your own): its `--list-types json`
says which types content can name, their fields and each field's former names. Only keys (and the
"Field" an animation curve or a tween names) that a type's description marks as a former name are
renamed, each file keeping its layout; everything else is left as it is written.
"""
import json
import os
import subprocess
import sys


class Node:
    def __init__(self, kind, value=None, start=0, end=0):
        self.kind, self.value, self.start, self.end = kind, value, start, end
        self.items = []  # objects: (key node, value node); lists: value nodes


def parse(text):
    """A JSON parser that keeps where each string and value sits in the text."""
    i = 0

    def ws():
        nonlocal i
        while i < len(text) and text[i] in " \t\r\n":
            i += 1

    def string():
        nonlocal i
        start = i
        if text[i] != '"':
            raise ValueError(f"expected a string at offset {i}")
        i += 1
        while text[i] != '"':
            if text[i] == "\\":
                i += 1
            i += 1
        i += 1
        return Node("str", json.loads(text[start:i]), start, i)

    def expect(c):
        nonlocal i
        if text[i] != c:
            raise ValueError(f"expected '{c}' at offset {i}")
        i += 1

    def value():
        nonlocal i
        ws()
        c = text[i]
        if c == "{":
            n = Node("obj", start=i)
            i += 1
            ws()
            if text[i] == "}":
                i += 1
                n.end = i
                return n
            while True:
                ws()
                k = string()
                ws()
                expect(":")
                n.items.append((k, value()))
                ws()
                if text[i] == ",":
                    i += 1
                    continue
                expect("}")
                n.end = i
                return n
        if c == "[":
            n = Node("arr", start=i)
            i += 1
            ws()
            if text[i] == "]":
                i += 1
                n.end = i
                return n
            while True:
                n.items.append(value())
                ws()
                if text[i] == ",":
                    i += 1
                    continue
                expect("]")
                n.end = i
                return n
        if c == '"':
            return string()
        start = i
        while i < len(text) and text[i] not in ",}] \t\r\n":
            i += 1
        return Node("lit", json.loads(text[start:i]), start, i)

    root = value()
    ws()
    if i != len(text):
        raise ValueError(f"text after the document at offset {i}")
    return root


types = {}
edits = []  # (start, end, newText)
clashes = []  # (former name, current name) given both in one object


class Unreadable(Exception):
    pass

def get(obj, key):
    for k, v in obj.items:
        if k.value == key:
            return v
    return None


def field_of(fields, key):
    """The field `key` names and whether it is that field's former name."""
    for f in fields:
        if f["name"] == key:
            return f, False
    for f in fields:
        if key in f["aliases"]:
            return f, True
    return None, False


def fix_property(obj):
    """An animation curve or a tween names a component's field as a value: "Field": "scale.x"."""
    field = get(obj, "Field")
    if field is None or field.kind != "str":
        return
    component = get(obj, "Component") or get(obj, "ComponentType")
    type_name = component.value if component is not None and component.kind == "str" and component.value else "Transform"
    if type_name not in types:
        return
    name, dot, channel = field.value.partition(".")
    f, former = field_of(types[type_name]["fields"], name)
    if f and former:
        edits.append((field.start, field.end, json.dumps(f["name"] + dot + channel)))


def walk_value(node, f):
    inner = f.get("fields")
    if not inner:
        return
    if f["kind"] == "Record" and node.kind == "obj":
        walk_typed(node, inner)
    elif f["kind"] == "List" and node.kind == "arr":
        for element in node.items:
            if element.kind == "obj":
                walk_typed(element, inner)
    elif f["kind"] == "Map" and node.kind == "obj":
        for _, element in node.items:
            if element.kind == "obj":
                walk_typed(element, inner)


def walk_typed(obj, fields):
    keys = {k.value for k, _ in obj.items}
    for key, value in obj.items:
        f, former = field_of(fields, key.value)
        if f is None:
            continue
        if former and f["name"] in keys:
            # renamed, it would be a second value of one field, and the loader would keep only one
            clashes.append((key.value, f["name"]))
        elif former:
            edits.append((key.start, key.end, json.dumps(f["name"])))
        walk_value(value, f)
    fix_property(obj)


def walk_object(obj):
    """A scene object: its components, its children and a prefab instance's overrides."""
    if obj.kind != "obj":
        return
    components = get(obj, "components")
    if components is not None and components.kind == "arr":
        for c in components.items:
            t = get(c, "type") if c.kind == "obj" else None
            if t is not None and t.value in types:
                walk_typed(c, types[t.value]["fields"])
    children = get(obj, "children")
    if children is not None and children.kind == "arr":
        for child in children.items:
            walk_object(child)
    overrides = get(obj, "overrides")
    if overrides is not None and overrides.kind == "obj":
        for key, value in overrides.items:
            if "#" in key.value:
                t = key.value.rsplit("#", 1)[1]
                if t in types and value.kind == "obj":
                    walk_typed(value, types[t]["fields"])
            else:
                walk_object(value)


def migrate(text):
    """The edits that bring one file's text to the current names."""
    edits.clear()
    clashes.clear()
    tree = parse(text)
    if tree.kind == "obj":
        t = get(tree, "type")
        if t is not None and t.kind == "str":
            if t.value in types:
                walk_typed(tree, types[t.value]["fields"])
        elif get(tree, "objects") is not None:
            for o in get(tree, "objects").items:
                walk_object(o)
        else:
            walk_object(tree)
    return sorted(edits, reverse=True)


def main(argv):
    check = bool(argv) and argv[0] == "--check"
    if check:
        argv = argv[1:]
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        described = subprocess.run([argv[0], "--list-types", "json"], check=True, capture_output=True, text=True)
        types.update({t["name"]: t for t in json.loads(described.stdout)})
    except (OSError, subprocess.CalledProcessError, ValueError, KeyError, TypeError) as e:
        print(f"{argv[0]} --list-types json gave no type list: {e}", file=sys.stderr)
        return 2
    stale = 0
    refused = 0
    for root in argv[1:]:
        for folder, _, files in sorted(os.walk(root)):
            for name in sorted(files):
                if not name.endswith(".json"):
                    continue
                path = os.path.join(folder, name)
                try:
                    with open(path, "rb") as f:
                        raw = f.read()
                    try:
                        text = raw.decode("utf-8")
                    except UnicodeDecodeError as e:
                        raise Unreadable(f"not UTF-8 text at byte {e.start}")
                    found = migrate(text)
                except RecursionError:
                    print(f"{path}: not read (nested too deeply)", file=sys.stderr)
                    refused += 1
                    continue
                except (OSError, Unreadable, ValueError, IndexError) as e:
                    print(f"{path}: not read ({e})", file=sys.stderr)
                    refused += 1
                    continue
                if clashes:
                    both = ", ".join(f"'{a}' and '{b}'" for a, b in clashes)
                    print(f"{path}: left as it is: {both} both given, one field twice; keep one by hand",
                          file=sys.stderr)
                    refused += 1
                    continue
                if not found:
                    continue
                stale += 1
                names = ", ".join(sorted({text[s:e] for s, e, _ in found}))
                print(f"{path}: {len(found)} former names ({names})")
                if not check:
                    for s, e, new in found:
                        text = text[:s] + new + text[e:]
                    write(path, text)
    if check and stale:
        print(f"{stale} files use former field names: run tools/content/rename-fields.py {argv[0]} "
              + " ".join(argv[1:]), file=sys.stderr)
        return 1
    if refused:
        print(f"{refused} files were not migrated (see above)", file=sys.stderr)
        return 1
    return 0


def write(path, text):
    """Replaces the file (a link's target, the link kept) whole: a run cut short leaves it as it was."""
    target = os.path.realpath(path)
    partial = target + ".renaming"
    with open(partial, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.chmod(partial, os.stat(target).st_mode & 0o7777)
    os.replace(partial, target)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
