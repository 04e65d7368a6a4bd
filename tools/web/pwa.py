#!/usr/bin/env python3
"""Makes a built page installable and playable offline: run after each link of volley.html.

usage: pwa.py --dir build/wasm --web app/web --content content   (again on the same folder: the same result)

In DIR it
  - names each file the page loads by its content hash: volley.html gets the list (sizes and hashes,
    which the loading bar and the fetches use: volley.wasm?v=HASH) after its /*VOLLEY_BUILD*/ marker;
  - writes sw.js, the service worker, with the same list and a cache named after the whole build: a new
    build is a new sw.js, which the browser installs beside the old one and the next start uses;
  - writes manifest.webmanifest (name, icons, portrait, standalone, the theme colour of the game's
    first skin's sky) and copies the icons.
Python standard library only.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import sys

MARKER = "/*VOLLEY_BUILD*/"  # followed by the list (null in the shell) up to the end of its statement
# What the page fetches; volley.html itself is listed too (it is what a start navigates to).
LOADED = ["volley.js", "volley.wasm", "volley.data"]
ICONS = ["icon-192.png", "icon-512.png", "icon-maskable-512.png", "apple-touch-icon.png"]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:16]


def first_skin_sky(content):
    """The "Sky" colour of the first skin the game scene's SkinsManager lists, as #rrggbb."""
    with open(os.path.join(content, "scenes", "game.json")) as f:
        scene = json.load(f)
    def find(node):
        if isinstance(node, dict):
            if node.get("type") == "SkinsManager":
                return node
            node = list(node.values())
        if isinstance(node, list):
            for item in node:
                found = find(item)
                if found:
                    return found
        return None
    def field(record, name):  # content field names are PascalCase; the former camelCase still loads
        return record.get(name, record.get(name[0].lower() + name[1:]))
    manager = find(scene)
    skins = field(manager, "Skins") if manager else None
    if not skins:
        sys.exit("pwa.py: content/scenes/game.json has no SkinsManager with skins")
    with open(os.path.join(content, skins[0]["asset"] + ".json")) as f:
        skin = json.load(f)
    for entry in field(skin, "Colors") or []:
        if field(field(entry, "SkinTag") or {}, "Name") == "Sky":
            r, g, b = (round(max(0.0, min(1.0, c)) * 255) for c in field(entry, "Color")[:3])
            return f"#{r:02x}{g:02x}{b:02x}"
    sys.exit("pwa.py: the first skin has no Sky colour")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--web", required=True, help="app/web: the icons and sw.js's source")
    parser.add_argument("--content", required=True)
    args = parser.parse_args()

    theme = first_skin_sky(args.content)
    for icon in ICONS:
        shutil.copyfile(os.path.join(args.web, "icons", icon), os.path.join(args.dir, icon))
    manifest = {
        "name": "Volley",
        "short_name": "Volley",
        "description": "A touch arcade archery game: hold, aim and loose a volley of arrows.",
        "start_url": "volley.html",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "theme_color": theme,
        "background_color": theme,
        "icons": [
            {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
        ],
    }
    with open(os.path.join(args.dir, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=1)

    files = {}
    for name in LOADED:
        path = os.path.join(args.dir, name)
        files[name] = {"bytes": os.path.getsize(path), "hash": digest(path)}
    html_path = os.path.join(args.dir, "volley.html")
    with open(html_path) as f:
        html = f.read()
    if MARKER not in html:
        sys.exit(f"pwa.py: {html_path} has no {MARKER} marker (app/web/shell.html)")
    build = {"files": files, "theme": theme}
    # Written again on a second run (the test makes a new build of a copy this way).
    html = re.sub(re.escape(MARKER) + r"[^;\n]*", lambda m: MARKER + json.dumps(build, separators=(",", ":")), html)
    html = re.sub(r'(<meta name="theme-color" content=")[^"]*', lambda m: m.group(1) + theme, html)
    with open(html_path, "w") as f:
        f.write(html)

    # The worker's cache holds the hashed files, the page and the manifest. Not the icons: the browser
    # fetches and keeps those itself when the page is installed, and they would add 120 KB to a start.
    statics = ["volley.html", "manifest.webmanifest"]
    version = hashlib.sha256(json.dumps([files, [digest(os.path.join(args.dir, s)) for s in statics]])
                             .encode()).hexdigest()[:16]
    with open(os.path.join(args.web, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("/*VOLLEY_CACHE*/null", json.dumps({
        "version": version,
        "hashed": {name: info["hash"] for name, info in files.items()},
        "statics": statics,
    }, separators=(",", ":")))
    with open(os.path.join(args.dir, "sw.js"), "w") as f:
        f.write(worker)
    total = sum(info["bytes"] for info in files.values())
    print(f"pwa.py: build {version}, {total:,} bytes loaded, theme {theme}")


if __name__ == "__main__":
    main()
