#!/usr/bin/env python3
"""Replays between the browser build, played in Debian's headless Chromium, and the desktop build.

usage: replay_test.py --dir build/wasm --native build/release/volley --golden tests/golden/levels-1-3.replay
                      [--out FOLDER]

  1. A session played with touches sent through DevTools (the start tap, aimed volleys, the developer
     corner held) is recorded by the page with its live state hashes; the desktop build plays the
     recording to those hashes on every frame. A copy taken while the session ran plays to the same
     frames, "record this session" keeps the replay on IndexedDB across a reload.
  2. The golden replay, recorded by the desktop build, plays in the page (?replay=) to the desktop's
     hashes on every frame.
  3. A damaged and a cut-short replay are refused in the page with the desktop's own message.
Ends with "N passed, N failed"; exit code 0 only when every check passed. Python standard library only.
"""
import argparse
import base64
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import page_test  # noqa: E402
from page_test import check, dump_console, results, serve, wait_until  # noqa: E402

SCREEN = (360, 640, 1)  # CSS pixels and device pixels per CSS pixel: small, for the software renderer
SESSION_FRAMES = 420


def open_page(profile, url, out, tag):
    return page_test.open_page(profile, url, out, tag, SCREEN)


def dump_console(page, path):
    with open(path, "w") as f:
        for at, level, text in page.console:
            f.write(f"{at:.3f} {level}: {text}\n")


def touch(page, kind, x=None, y=None):
    points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
    page.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)


def drag(page, start, end, steps=8):
    touch(page, "touchStart", *start)
    for i in range(1, steps + 1):
        page.pump(0.08)
        touch(page, "touchMove", start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
    page.pump(0.1)
    touch(page, "touchEnd")


def native(args, cwd=None):
    run = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=300)
    return run.returncode, run.stdout.strip(), run.stderr.strip()


def write(path, text_base64):
    with open(path, "wb") as f:
        f.write(base64.b64decode(text_base64))


def browser_session_plays_natively(profile, base, volley, out):
    proc, page = open_page(profile, base + f"?hashes&frames={SESSION_FRAMES}", out, "session")
    try:
        check("the page starts, recording", wait_until(page, "Module.firstFrameAt", 60))
        page.pump(1.0)
        w, h = SCREEN[0], SCREEN[1]
        touch(page, "touchStart", w // 2, h // 2)  # the start screen's tap
        page.pump(0.15)
        touch(page, "touchEnd")
        page.pump(1.0)
        for aim in ((w // 2, h // 3), (w // 3, h // 4), (2 * w // 3, h // 3)):
            drag(page, (w // 2, 2 * h // 3), aim)
            page.pump(0.8)
        copy = page.evaluate("(function () { var r = Module.recordedReplay(); "
                             "return r && [Module.frameCount, r]; })()")
        check("a whole copy of the recording is taken while the session runs", copy,
              f"at frame {copy[0]}" if copy else "none")
        # The developer corner, held for 4 seconds, then its switch.
        touch(page, "touchStart", 8, h - 8)
        page.pump(4.5)
        touch(page, "touchEnd")
        shown = wait_until(page, "!!document.getElementById('volley-record-session')", 5)
        check("holding the bottom-left corner shows the developer corner", shown)
        saved_before = page.evaluate("Module.savedCount")
        if shown:
            page.evaluate("document.getElementById('volley-record-session').click(), 1")
        check("record this session keeps the replay on IndexedDB",
              wait_until(page, f"Module.savedCount > {saved_before} && "
                               "FS.analyzePath('/data/replays/last-session.replay').exists", 10))
        ended = page.wait_console("The game has ended with status", 240)
        check(f"the session ends after {SESSION_FRAMES} frames", ended and ended.endswith("status 0."), ended)
        replay = page.evaluate("Module.sessionFile('replay')")
        hashes = page.evaluate("Module.sessionFile('hashes')")
        check("the page keeps the session's replay and live hash list", replay and hashes)
        errors = [t for _, level, t in page.console if level in ("error", "exception") or "[error]" in t]
        check("no error in the console while recording", not errors, "; ".join(errors[:3]))
    finally:
        dump_console(page, os.path.join(out, "console-session.txt"))
        cdp.stop_chromium(proc, profile)
    if not (replay and hashes):
        return
    recorded, live = os.path.join(out, "browser.replay"), os.path.join(out, "browser.hashes")
    write(recorded, replay)
    write(live, hashes)
    with open(live) as f:
        check("the touches played the game: its volleys' arrows are in the hashes", "/Arrow" in f.read())
    status, said, _ = native([volley, "--replay", recorded, "--compare", live])
    check("the browser's recording plays on the desktop to the browser's own hashes", status == 0, said)
    check("... on every frame of the session", f"agree on all {SESSION_FRAMES} frames" in said, said)
    if copy:
        early = os.path.join(out, "browser-copy.replay")
        write(early, copy[1])
        status, said, err = native([volley, "--replay", early, "--compare", recorded, "--frames", str(copy[0])])
        check("the copy taken during the session plays as the start of the whole recording", status == 0, said or err)

    # What the switch kept is there after a reload: the player's IndexedDB data.
    proc, page = open_page(profile, base + "?frames=2", out, "reload")
    try:
        check("the kept replay is read back from IndexedDB after a reload",
              wait_until(page, "Module.firstFrameAt && FS.analyzePath('/data/replays/last-session.replay').exists", 60))
    finally:
        cdp.stop_chromium(proc, profile)


def page_message(profile, url, out, tag, needle):
    proc, page = open_page(profile, url, out, tag)
    try:
        return page.wait_console(needle, 120)
    finally:
        dump_console(page, os.path.join(out, f"console-{tag}.txt"))
        cdp.stop_chromium(proc, profile)


def desktop_replay_plays_in_browser(profile, base, site, volley, out):
    status, _, err = native([volley, "--replay", "golden.replay", "--hashes", "golden-desktop.hashes"], cwd=site)
    if not check("the desktop build writes the golden replay's hashes", status == 0, err):
        return
    said = page_message(profile, base + "?replay=golden.replay&compare=golden-desktop.hashes", out, "golden",
                        "golden.replay and golden-desktop.hashes")
    check("the golden replay plays in the browser to the desktop's hashes on every frame",
          said and " agree on all " in said, said)

    with open(os.path.join(site, "golden.replay"), "rb") as f:
        good = f.read()
    damaged = bytearray(good)
    damaged[len(good) // 2] ^= 0x10
    for name, data in (("damaged.replay", bytes(damaged)), ("cut-short.replay", good[:len(good) * 2 // 3])):
        with open(os.path.join(site, name), "wb") as f:
            f.write(data)
        status, _, err = native([volley, "--replay", name], cwd=site)
        desktop = err.splitlines()[-1] if err else ""
        browser = page_message(profile, base + f"?replay={name}", out, name.split(".")[0], "[error]")
        check(f"a {name.split('.')[0]} replay is refused on the desktop (exit 2)", status == 2, desktop)
        check(f"... and in the browser with the same message", browser == desktop and desktop,
              f"browser: {browser!r}, desktop: {desktop!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True, help="the folder with volley.html, .js, .wasm and .data")
    parser.add_argument("--native", required=True, help="the desktop build's volley")
    parser.add_argument("--golden", required=True, help="a replay recorded by the desktop build")
    parser.add_argument("--out", help="replays, console dumps and browser logs (default: <dir>/replay-test)")
    args = parser.parse_args()
    out = os.path.abspath(args.out or os.path.join(args.dir, "replay-test"))
    if not os.access(args.native, os.X_OK):
        print(f"no desktop build at {args.native}: build the release preset first (scripts/test does)")
        return 1
    volley = os.path.abspath(args.native)
    shutil.rmtree(out, ignore_errors=True)
    site = os.path.join(out, "site")  # the page and the replays served beside it
    os.makedirs(site)
    for name in os.listdir(args.dir):
        if name.startswith("volley.") and name.split(".")[-1] in ("html", "js", "wasm", "data"):
            os.symlink(os.path.abspath(os.path.join(args.dir, name)), os.path.join(site, name))
    shutil.copyfile(args.golden, os.path.join(site, "golden.replay"))
    profile = os.path.join(out, "profile")
    server = serve(site)
    base = f"http://127.0.0.1:{server.server_address[1]}/volley.html"
    try:
        browser_session_plays_natively(profile, base, volley, out)
        desktop_replay_plays_in_browser(profile, base, site, volley, out)
    finally:
        server.shutdown()
    passed = sum(results)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if results and passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
