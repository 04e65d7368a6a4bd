#!/usr/bin/env python3
"""The browser build played in Debian's headless Chromium through the DevTools protocol.

usage: page_test.py --dir build/wasm [--out FOLDER]

Serves the build folder on 127.0.0.1 and, in a fresh browser profile on a phone-sized high-DPI viewport:
  1. loads volley.html?autoplay&levels=3: the bot plays levels 1 to 3, each to its win screen, the game
     ends and its data is written back to IndexedDB; the page shows a real picture; no error in the console;
  2. reloads: the bot now starts on level 4, read back from IndexedDB;
  3. restarts the browser on the same profile without the bot: a tap through DevTools touch events
     reaches the game and starts its sound.
Prints the figures (first frame, frame times) and ends with "N passed, N failed"; exit code 0 only
when every check passed. Python standard library only.
"""
import argparse
import base64
import functools
import http.server
import os
import shutil
import statistics
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
import cdp  # noqa: E402
from hello_test import png_pixels  # noqa: E402  (the kit's PNG reader)

# A phone's screen, in CSS pixels and device pixels per CSS pixel. The bot plays on a smaller one: the
# software renderer of a headless browser draws a few frames a second at a phone's full resolution.
PHONE = (540, 960, 2)
PLAY = (360, 640, 1)
LEVELS = 3  # played by the bot before the reload
LEVEL_TIMEOUT = 120  # seconds of real time the bot may take for one level in the software-rendered browser

results = []


def check(name, ok, detail=""):
    results.append(bool(ok))
    print(f"[{'PASS' if ok else 'FAIL'}] {name}" + (f" -- {detail}" if detail else ""), flush=True)
    return ok


def serve(directory):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def open_page(profile, url, out, tag, screen):
    proc, port = cdp.launch_chromium(profile, log_path=os.path.join(out, f"chromium-{tag}.log"))
    try:
        page = cdp.CDP(cdp.page_ws_url(port))
        page.call("Runtime.enable")
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=screen[0], height=screen[1],
                  deviceScaleFactor=screen[2], mobile=True)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.call("Page.navigate", url=url)
    except BaseException:
        cdp.stop_chromium(proc, profile)
        raise
    return proc, page


def wait_until(page, expression, timeout):
    end = time.time() + timeout
    while time.time() < end:
        value = page.evaluate(expression)
        if value:
            return value
        page.pump(0.2)
    return None


def screenshot(page, path, screen):
    """A small screenshot, written to `path`; returns (distinct colours, share of the commonest)."""
    data = base64.b64decode(page.call("Page.captureScreenshot", format="png", clip={
        "x": 0, "y": 0, "width": screen[0], "height": screen[1], "scale": 240 / screen[0]})["data"])
    with open(path, "wb") as f:
        f.write(data)
    picture = png_pixels(path)
    width, height = picture["w"], picture["h"]
    counts = {}
    for y in range(height):
        for x in range(width):
            colour = picture["get"](x, y)
            counts[colour] = counts.get(colour, 0) + 1
    return len(counts), max(counts.values()) / (width * height)


def is_real_picture(colours, commonest):
    # A blank, cleared or one-colour canvas has a handful of colours; the game's scene has hundreds.
    return colours >= 200 and commonest < 0.6


def console_errors(page):
    return [text for _, level, text in page.console
            if level in ("error", "exception", "assert") or "[error]" in text or "ABORT" in text]


def dump_console(page, path):
    with open(path, "w") as f:
        for at, level, text in page.console:
            f.write(f"{at:.3f} {level}: {text}\n")


def play_and_reload(profile, url, out):
    proc, page = open_page(profile, url, out, "autoplay", PLAY)
    try:
        first = wait_until(page, "Module.firstFrameAt", 60)
        check("the first frame is drawn", first, f"{first / 1000:.2f} s after navigation" if first else "none in 60 s")

        for level in range(1, LEVELS + 1):
            won = page.wait_console(f"level {level} ", LEVEL_TIMEOUT)
            check(f"the bot wins level {level} in the browser", won and "  won  " in won, won or "no level line")
        colours, commonest = screenshot(page, os.path.join(out, "win.png"), PLAY)
        check("the win screen is a real picture", is_real_picture(colours, commonest),
              f"{colours} colours, the commonest on {commonest:.0%} of the picture")
        times = page.evaluate("Module.frameTimes") or []
        if times:
            times = sorted(times)
            print(f"  frame work while the levels were played ({len(times)} frames, volleys in flight): "
                  f"median {statistics.median(times):.2f} ms, 95th percentile {times[int(len(times) * 0.95)]:.2f} ms, "
                  f"max {times[-1]:.2f} ms", flush=True)
        ended = page.wait_console("The game has ended with status", 30)
        check(f"the game ends after its {LEVELS} levels with status 0", ended and ended.endswith("status 0."), ended)
        check("the player data is written back to IndexedDB", wait_until(page, "Module.savedCount > 0", 20))
        check("no error in the console while playing", not console_errors(page), "; ".join(console_errors(page)[:3]))

        since = len(page.console)
        page.call("Page.reload")
        again = page.wait_console(f"level {LEVELS + 1} ", LEVEL_TIMEOUT, since=since)
        check(f"after a reload the game goes on at the stored level {LEVELS + 1}", again,
              again or f"no level {LEVELS + 1} line")
        check("no error in the console after the reload", not console_errors(page), "; ".join(console_errors(page)[:3]))
    finally:
        dump_console(page, os.path.join(out, "console-autoplay.txt"))
        cdp.stop_chromium(proc, profile)


def tap_starts_sound(profile, url, out):
    proc, page = open_page(profile, url, out, "touch", PHONE)
    try:
        check("the game starts after a browser restart", wait_until(page, "Module.firstFrameAt", 60))
        check("the canvas fills the phone's screen in device pixels",
              page.evaluate("[canvas.width, canvas.height].join('x')") == f"{PHONE[0] * PHONE[2]}x{PHONE[1] * PHONE[2]}",
              page.evaluate("canvas.width + 'x' + canvas.height + ' at ratio ' + devicePixelRatio"))
        check("the page neither scrolls nor zooms",
              page.evaluate("document.scrollingElement.scrollHeight <= innerHeight && "
                            "document.querySelector('meta[name=viewport]').content.includes('user-scalable=no')"))
        page.pump(1.0)
        before = page.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
        x, y = PHONE[0] // 2, PHONE[1] // 2
        page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y, "id": 7}])
        page.pump(0.2)
        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        after = wait_until(page, "Module.SDL2 && Module.SDL2.audioContext && "
                                 "Module.SDL2.audioContext.state === 'running' && 'running'", 5)
        check("a tap starts the sound", after == "running", f"audio {before} before the tap, {after or 'not running'} after")
        page.pump(1.0)
        colours, commonest = screenshot(page, os.path.join(out, "after-tap.png"), PHONE)
        check("the screen after the tap is a real picture", is_real_picture(colours, commonest),
              f"{colours} colours, the commonest on {commonest:.0%} of the picture")
        check("no error in the console after the tap", not console_errors(page), "; ".join(console_errors(page)[:3]))
    finally:
        dump_console(page, os.path.join(out, "console-touch.txt"))
        cdp.stop_chromium(proc, profile)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True, help="the folder with volley.html, .js, .wasm and .data")
    parser.add_argument("--out", help="screenshots, console dumps and browser logs (default: <dir>/page-test)")
    args = parser.parse_args()
    out = args.out or os.path.join(args.dir, "page-test")
    os.makedirs(out, exist_ok=True)
    profile = os.path.join(out, "profile")
    shutil.rmtree(profile, ignore_errors=True)  # a fresh browser: no data of an earlier run
    server = serve(args.dir)
    base = f"http://127.0.0.1:{server.server_address[1]}/volley.html"
    try:
        # The software renderer draws a few frames a second; the virtual clock keeps the bot's reactions at
        # game speed, as on a phone that draws 60.
        play_and_reload(profile, base + f"?autoplay&levels={LEVELS}&virtualclock", out)
        tap_starts_sound(profile, base, out)
    finally:
        server.shutdown()
    passed = sum(results)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if results and passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
