#!/usr/bin/env python3
"""The browser build's analytics reports reaching tools/collector.py, in Debian's headless Chromium.

usage: analytics_test.py --dir build/wasm [--out FOLDER]

Serves the build folder on one loopback port and runs the collector on another (so the page posts
across origins, as it would to a publisher's collector), with a page that names the collector
(window.volleyAnalyticsEndpoint). In one browser profile:
  1. the bot plays a level: its two reports reach the collector through fetch, in order, once each;
  2. the collector now fails every fetch (503) but takes beacons; the bot plays on, and the page is
     left after a level: the reports the fetches could not deliver arrive by navigator.sendBeacon.
Ends with "N passed, N failed"; exit code 0 only when every check passed. Python standard library only.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import threading
import time
import urllib.request

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tools", "web"))
import cdp  # noqa: E402

sys.path.insert(0, here)
from page_test import check, dump_console, results, serve  # noqa: E402  (the page test's helpers)

COLLECTOR = os.path.join(here, "..", "..", "tools", "collector.py")
LEVEL_TIMEOUT = 120
def start_collector(out):
    proc = subprocess.Popen([sys.executable, COLLECTOR, "--store", os.path.join(out, "stored.jsonl")],
                            stdout=subprocess.PIPE, stderr=open(os.path.join(out, "collector.log"), "w"), text=True)
    first = proc.stdout.readline().strip()
    url = first[first.index("http://"):]
    threading.Thread(target=lambda: [None for _ in proc.stdout], daemon=True).start()
    return proc, url


def collector_get(url, path):
    base = url[:url.index("/", len("http://"))]
    with urllib.request.urlopen(base + path, timeout=10) as response:
        return response.read().decode("utf-8")


def collector_control(url, change):
    base = url[:url.index("/", len("http://"))]
    request = urllib.request.Request(base + "/control", data=json.dumps(change).encode(), method="POST")
    urllib.request.urlopen(request, timeout=10).read()


def stored(url):
    return [json.loads(line) for line in collector_get(url, "/reports").splitlines() if line.strip()]


def wait_for(predicate, timeout):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return None


def open_page(profile, url, endpoint, out, tag):
    proc, port = cdp.launch_chromium(profile, log_path=os.path.join(out, f"chromium-{tag}.log"))
    try:
        page = cdp.CDP(cdp.page_ws_url(port))
        page.call("Runtime.enable")
        page.call("Page.enable")
        # What a publisher's page does: name the collector before the game's script runs.
        page.call("Page.addScriptToEvaluateOnNewDocument",
                  source=f"window.volleyAnalyticsEndpoint = {json.dumps(endpoint)};")
        page.call("Emulation.setDeviceMetricsOverride", width=360, height=640, deviceScaleFactor=1, mobile=True)
        page.call("Page.navigate", url=url)
    except BaseException:
        cdp.stop_chromium(proc, profile)
        raise
    return proc, page


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True, help="the folder with volley.html, .js, .wasm and .data")
    parser.add_argument("--out", help="console dumps, browser logs, the collector's store")
    args = parser.parse_args()
    out = args.out or os.path.join(args.dir, "analytics-test")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    profile = os.path.join(out, "profile")
    server = serve(args.dir)
    collector, endpoint = start_collector(out)
    base = f"http://127.0.0.1:{server.server_address[1]}/volley.html"
    try:
        proc, page = open_page(profile, base + "?autoplay&levels=1&virtualclock", endpoint, out, "fetch")
        try:
            won = page.wait_console("level 1 ", LEVEL_TIMEOUT)
            check("the bot plays level 1 in the browser", won, won or "no level line")
            two = wait_for(lambda: len(stored(endpoint)) >= 2 and stored(endpoint), 30)
            reports = two or stored(endpoint)
            check("the level's two reports reach the collector through fetch, in order, once each",
                  [(r["sequence"], r["report"]) for r in reports] == [(1, "GameStarted"), (2, "GameFinished")],
                  json.dumps(reports)[:300])
            stats = json.loads(collector_get(endpoint, "/stats"))
            check("they came as application/x-ndjson, not by beacon", stats["beacons"] == 0, json.dumps(stats)[:200])
            page.wait_console("The game has ended with status", 30)
        finally:
            dump_console(page, os.path.join(out, "console-fetch.txt"))
            cdp.stop_chromium(proc, profile)

        collector_control(endpoint, {"fail": 1000000, "status": 503, "failType": "application/x-ndjson"})
        proc, page = open_page(profile, base + "?autoplay&levels=5&virtualclock", endpoint, out, "beacon")
        try:
            won = page.wait_console("level 2 ", LEVEL_TIMEOUT)
            check("the bot plays level 2 after a restart", won, won or "no level line")
            page.pump(1.0)
            check("nothing more reaches the collector while it fails fetches", len(stored(endpoint)) == 2)
            page.call("Page.navigate", url="about:blank")
            later = wait_for(lambda: len(stored(endpoint)) >= 4 and stored(endpoint), 20) or stored(endpoint)
            stats = json.loads(collector_get(endpoint, "/stats"))
            check("leaving the page sends the unsent reports by beacon",
                  [r["sequence"] for r in later][:4] == [1, 2, 3, 4] and stats["beacons"] >= 1,
                  json.dumps(stats)[:200] + " " + json.dumps([r["sequence"] for r in later]))
            check("the beacon's reports are level 2's, from the same install",
                  len(later) >= 4 and later[2]["level"] == "2" and later[3]["report"] == "GameFinished"
                  and len({r["install"] for r in later}) == 1)
        finally:
            dump_console(page, os.path.join(out, "console-beacon.txt"))
            cdp.stop_chromium(proc, profile)
    finally:
        collector.kill()
        collector.wait()
        server.shutdown()
    passed = sum(results)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if results and passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
