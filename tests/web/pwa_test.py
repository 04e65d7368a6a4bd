#!/usr/bin/env python3
"""The page as a phone meets it, in Debian's headless Chromium through the DevTools protocol.

usage: pwa_test.py --dir build/wasm [--out FOLDER]

Serves a copy of the build folder gzip-compressed (tools/web/serve.py) and checks:
  1. the download: what the page loads, on the wire, is under 2 MB; the loading bar moves from the
     first paint, ends at all the bytes and goes at the first frame; the page is installable (manifest
     fields and icons, a service worker in control);
  2. offline: with the server stopped, a reload starts from the worker's cache and the bot wins a level;
  3. a new build (the copy changed, its hashes written again) replaces the cached one at the next start;
  4. errors: a missing file, no WebGL 2 and too little memory each show their message and a Retry, and
     the retry starts the game once the fault is gone;
  5. screen shapes: 390x844 with a notch and a home bar, 9:20 and 9:16: the engine gets the insets and
     every shape is a real picture (screenshots in FOLDER, to be looked at).
Ends with "N passed, N failed"; exit code 0 only when every check passed. Python standard library only.
"""
import argparse
import gzip
import json
import os
import shutil
import subprocess
import sys
import threading

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tools", "web"))
sys.path.insert(0, here)
import cdp  # noqa: E402
import serve  # noqa: E402
from page_test import (PLAY, check, console_errors, dump_console, is_real_picture, results,  # noqa: E402
                       screenshot, wait_until)

LIMIT = 2_000_000  # bytes on the wire for everything a start loads
LOADED = ("volley.html", "volley.js", "volley.wasm", "volley.data")


class Server:
    """The copy served on one port, which survives a stop and a start (the offline check)."""

    def __init__(self, directory):
        self.directory, self.port, self.httpd = directory, 0, None

    def start(self):
        self.httpd = serve.server(self.directory, self.port)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/volley.html{query}"


def evaluate_async(page, expression):
    result = page.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
    return result.get("result", {}).get("value")


def open_browser(profile, out, tag, screen):
    proc, port = cdp.launch_chromium(profile, log_path=os.path.join(out, f"chromium-{tag}.log"))
    page = cdp.CDP(cdp.page_ws_url(port))
    page.call("Runtime.enable")
    page.call("Page.enable")
    page.call("Emulation.setDeviceMetricsOverride", width=screen[0], height=screen[1],
              deviceScaleFactor=screen[2], mobile=True)
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    return proc, page


def navigate(page, url):
    # The old document answers until the new one replaces it: it is marked, so that nothing reads it.
    page.evaluate("window.__left = true")
    page.call("Page.navigate", url=url)


def started(page, timeout=60):
    """'started' at the game's first frame, 'failed' when the page shows an error, None on neither."""
    return wait_until(page, "!window.__left && window.Module && Module.loader && "
                            "(Module.loader.started || Module.loader.failed) && "
                            "(Module.loader.started ? 'started' : 'failed')", timeout)


def download_and_install(server, profile, out):
    proc, page = open_browser(profile, out, "install", PLAY)
    try:
        # A phone's connection (4 MB/s): the bar has time to move.
        page.call("Network.enable")
        page.call("Network.emulateNetworkConditions", offline=False, latency=40,
                  downloadThroughput=4_000_000, uploadThroughput=1_000_000)
        navigate(page, server.url("?autoplay&levels=1&virtualclock"))
        check("the game starts", started(page) == "started", page.evaluate("Module.loader.error"))
        steps = page.evaluate("Module.loader.steps") or []
        fractions = [f for _, f in steps]
        check("the loading bar moves from the first paint",
              len(steps) >= 5 and steps[0][1] == 0 and fractions == sorted(fractions)
              and len(set(fractions)) >= 5, f"{len(steps)} steps: {fractions[:3]} ... {fractions[-3:]}")
        ended = page.evaluate("[Module.loader.endedAt, Module.firstFrameAt, "
                              "document.getElementById('loading').classList.contains('done')]")
        check("the bar ends at all the bytes and the screen goes at the first frame",
              fractions and fractions[-1] == 1 and ended[2] and ended[0] >= steps[-1][0], str(ended))

        wire = {}
        for path, size in server.httpd.handler.sent:
            name = path.split("?")[0].lstrip("/")
            wire[name] = wire.get(name, 0) + size
        first = sum(wire.get(name, 0) for name in LOADED)
        total = sum(wire.values())
        print("  on the wire: " + ", ".join(f"{n} {s:,}" for n, s in sorted(wire.items())), flush=True)
        check(f"a start downloads under {LIMIT:,} bytes", total < LIMIT and all(n in wire for n in LOADED),
              f"{first:,} bytes for the page, {total:,} with the worker, manifest and icons")
        gzip_total = 0
        for name in LOADED:
            with open(os.path.join(server.directory, name), "rb") as f:
                gzip_total += len(gzip.compress(f.read(), 9))
        check("the served files are under the limit gzip-compressed", gzip_total < LIMIT, f"{gzip_total:,} bytes")

        manifest = json.loads(evaluate_async(page, "fetch('manifest.webmanifest').then(r => r.text())"))
        sizes = {icon["sizes"] for icon in manifest["icons"]}
        check("the manifest makes the page installable",
              manifest["display"] == "standalone" and manifest["orientation"] == "portrait"
              and manifest["start_url"] and {"192x192", "512x512"} <= sizes
              and any(icon.get("purpose") == "maskable" for icon in manifest["icons"])
              and manifest["theme_color"] == page.evaluate("document.querySelector('meta[name=theme-color]').content"),
              json.dumps(manifest)[:200])
        icons = evaluate_async(page, "Promise.all(%s.map(s => fetch(s).then(r => r.blob()).then(createImageBitmap)"
                                     ".then(b => b.width + 'x' + b.height)))"
                               % json.dumps([icon["src"] for icon in manifest["icons"]]))
        check("the icons are pictures of the sizes the manifest says",
              icons == [icon["sizes"] for icon in manifest["icons"]], str(icons))
        version = wait_until(page, "navigator.serviceWorker.controller && navigator.serviceWorker.controller.state"
                                   " === 'activated' && 'ok'", 30)
        cached = evaluate_async(page, "caches.keys()")
        check("a service worker controls the page and keeps the build", version and cached and len(cached) == 1,
              str(cached))
        won = page.wait_console("level 1 ", 120)
        check("the bot wins level 1", won and "  won  " in won, won)
        check("no error in the console", not console_errors(page), "; ".join(console_errors(page)[:3]))
        return cached[0] if cached else None
    finally:
        dump_console(page, os.path.join(out, "console-install.txt"))
        cdp.stop_chromium(proc, profile)


def offline_and_update(server, profile, out, old_cache):
    proc, page = open_browser(profile, out, "offline", PLAY)
    try:
        server.stop()
        since = len(page.console)
        navigate(page, server.url("?autoplay&levels=1&virtualclock"))
        check("offline, the page starts from the worker's cache", started(page) == "started",
              page.evaluate("Module.loader && Module.loader.error"))
        won = page.wait_console("level 2 ", 120, since=since)
        check("offline, the bot plays and wins the stored level 2", won and "  won  " in won, won)

        # A new build of the copy: another volley.js, its hashes and worker written again.
        with open(os.path.join(server.directory, "volley.js"), "a") as f:
            f.write("\nModule['buildMark'] = 2;\n")
        web = os.path.join(here, "..", "..", "app", "web")
        content = os.path.join(here, "..", "..", "content")
        subprocess.run([sys.executable, os.path.join(here, "..", "..", "tools", "web", "pwa.py"),
                        "--dir", server.directory, "--web", web, "--content", content], check=True,
                       stdout=subprocess.DEVNULL)
        server.start()
        navigate(page, server.url())  # the old build still, from the cache
        check("online again, the start is still the cached build", started(page) == "started"
              and page.evaluate("Module.buildMark") is None)
        new_cache = wait_until(page, "caches.keys().then(k => window.__keys = k), "
                                     "window.__keys && window.__keys.length === 1 && window.__keys[0] !== %s"
                                     " && window.__keys[0]" % json.dumps(old_cache), 30)
        check("the new build's worker installs and its cache replaces the old one", new_cache, str(new_cache))
        navigate(page, server.url())
        check("the next start is the new build", started(page) == "started"
              and wait_until(page, "Module.buildMark === 2", 10), page.evaluate("VOLLEY_BUILD.files['volley.js']"))
        check("no error in the console offline or after the update", not console_errors(page),
              "; ".join(console_errors(page)[:3]))
    finally:
        dump_console(page, os.path.join(out, "console-offline.txt"))
        cdp.stop_chromium(proc, profile)


def errors(server, profile, out):
    proc, page = open_browser(profile, out, "errors", PLAY)
    try:
        faults = [
            ("a missing volley.wasm", None, "could not be downloaded (volley.wasm: HTTP 404)"),
            ("no WebGL 2", "HTMLCanvasElement.prototype.getContext = function() { return null; };", "no WebGL 2"),
            ("too little memory", "WebAssembly.instantiate = function() { return Promise.reject("
                                  "new RangeError('WebAssembly.Memory(): could not allocate memory')); };",
             "ran out of memory"),
        ]
        wasm = os.path.join(server.directory, "volley.wasm")
        for name, script, message in faults:
            added = page.call("Page.addScriptToEvaluateOnNewDocument", source=script)["identifier"] if script else None
            if not script:
                os.rename(wasm, wasm + ".away")
            navigate(page, server.url())
            state = started(page, 30)
            shown = page.evaluate("[document.getElementById('status').textContent, "
                                  "!document.getElementById('retry').hidden]") or ["", False]
            check(f"{name}: a message and a Retry", state == "failed" and message in shown[0] and shown[1], shown[0])
            if not script:
                os.rename(wasm + ".away", wasm)
            else:
                page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=added)
        page.evaluate("window.__left = true; document.getElementById('retry').click()")
        page.pump(1.0)
        check("Retry starts the game once the fault is gone", started(page) == "started")
    finally:
        dump_console(page, os.path.join(out, "console-errors.txt"))
        cdp.stop_chromium(proc, profile)


def shapes(server, profile, out):
    # (name, CSS width, height, pixel ratio, insets in CSS pixels: top, right, bottom, left)
    cases = [("390x844 with a notch", 390, 844, 2, (47, 0, 34, 0)),
             ("9:20", 360, 800, 2, (0, 0, 0, 0)),
             ("9:16", 360, 640, 2, (0, 0, 0, 0))]
    for name, width, height, ratio, insets in cases:
        tag = name.split()[0].replace(":", "x")
        proc, page = open_browser(profile, out, "shape-" + tag, (width, height, ratio))
        try:
            top, right, bottom, left = insets
            page.call("Emulation.setSafeAreaInsetsOverride",
                      insets={"top": top, "right": right, "bottom": bottom, "left": left})
            navigate(page, server.url())
            check(f"{name}: the game starts", started(page) == "started")
            page.pump(2.0)
            check(f"{name}: the engine gets the safe area", page.evaluate("Module.safeArea") == list(insets),
                  str(page.evaluate("Module.safeArea")))
            colours, commonest = screenshot(page, os.path.join(out, f"shape-{tag}.png"), (width, height, ratio))
            check(f"{name}: the start screen is a real picture", is_real_picture(colours, commonest),
                  f"{colours} colours")
            # The menu (its button at the bottom), with its close button in a corner: the shot to look at
            # for a cut button.
            menu = {"x": width // 2, "y": height - bottom - 16, "id": 1}
            page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[menu])
            page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
            page.pump(1.5)
            screenshot(page, os.path.join(out, f"shape-{tag}-menu.png"), (width, height, ratio))
            check(f"{name}: no error in the console", not console_errors(page), "; ".join(console_errors(page)[:3]))
        finally:
            dump_console(page, os.path.join(out, f"console-shape-{tag}.txt"))
            cdp.stop_chromium(proc, profile)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True, help="the built page (volley.html, .js, .wasm, .data, sw.js)")
    parser.add_argument("--out", help="screenshots, console dumps and browser logs (default: <dir>/pwa-test)")
    args = parser.parse_args()
    out = args.out or os.path.join(args.dir, "pwa-test")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    site = os.path.join(out, "site")  # the copy a new build is made in
    os.makedirs(site)
    for name in os.listdir(args.dir):
        if name.startswith("volley.") or name in ("sw.js", "manifest.webmanifest") or name.endswith(".png"):
            shutil.copy2(os.path.join(args.dir, name), site)
    server = Server(site)
    server.start()
    try:
        profile = os.path.join(out, "profile")
        old_cache = download_and_install(server, profile, out)
        offline_and_update(server, profile, out, old_cache)
        errors(server, os.path.join(out, "profile-errors"), out)
        shapes(server, os.path.join(out, "profile-shapes"), out)
    finally:
        try:
            server.stop()
        except Exception:
            pass
    passed = sum(results)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if results and passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
