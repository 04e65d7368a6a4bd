#!/usr/bin/env python3
"""A small analytics collector: takes the game's report batches on a loopback port and keeps each report
once.

usage: collector.py [--port N] [--store FILE] [--fail N] [--status CODE] [--throttle N] [--retry-after S]
                    [--delay S] [--reject SEQUENCE ...]

A batch is one POST of JSON lines (application/x-ndjson; text/plain from a browser's beacon), gzip'd
when it says Content-Encoding: gzip. Every line must be a JSON object with a string "install" and an
integer "sequence"; a batch with a line that is not is refused whole with 400. A report whose
(install, sequence) was stored before is a repeat and dropped. A batch is answered 200 only once each of
its reports is stored (and written to --store), so a 200 never loses a report.

Each stored report is printed as "stored INSTALL SEQUENCE REPORT", each repeat as "repeat INSTALL SEQUENCE".
With --store, stored reports are appended to FILE as JSON lines and read back at start, so a collector
restarted on the same file still drops repeats.

Faults, for tests and for trying out a client:
  --fail N         answer the next N batches with --status (default 503); --fail-type TYPE: only the
                   batches of that content type (text/plain: a browser's beacons)
  --throttle N     answer the next N batches with 429 and Retry-After: --retry-after (default 1) seconds
  --delay S        wait S seconds before answering each batch
  --reject SEQ     answer 400 to any batch holding a report with that sequence number (repeatable)
The same can be changed while it runs: POST /control with a JSON object of any of "fail", "failType", "status",
"throttle", "retryAfter", "delay", "reject" (a list). GET /reports returns what is stored, as JSON lines in
the order it was stored; GET /stats the counts. Python standard library only.
"""
import argparse
import http.server
import json
import sys
import threading
import time
import zlib

# The largest body taken, before and after gzip: the game's batches are at most 32 KB (a single bigger
# report goes alone), so this only keeps a broken or hostile client from filling the memory.
MAX_BODY = 16 << 20


class Collector:
    def __init__(self, store_path=None):
        self.lock = threading.Lock()
        self.reports = []  # in the order stored
        self.keys = set()
        self.store_path = store_path
        self.fail = 0
        self.fail_type = None  # None: every batch fails; else only those of this content type
        self.status = 503
        self.throttle = 0
        self.retry_after = 1
        self.delay = 0.0
        self.reject = set()
        self.stats = {"batches": 0, "stored": 0, "repeats": 0, "gzip": 0, "refused": 0, "failed": 0,
                      "throttled": 0, "beacons": 0, "answers": []}
        if store_path:
            try:
                with open(store_path, encoding="utf-8") as f:
                    for line in f:
                        if line.strip():
                            report = json.loads(line)
                            self.keys.add((report["install"], report["sequence"]))
                            self.reports.append(report)
            except FileNotFoundError:
                pass

    def control(self, change):
        with self.lock:
            self.fail = int(change.get("fail", self.fail))
            self.fail_type = change.get("failType", self.fail_type) or None
            self.status = int(change.get("status", self.status))
            self.throttle = int(change.get("throttle", self.throttle))
            self.retry_after = change.get("retryAfter", self.retry_after)
            self.delay = float(change.get("delay", self.delay))
            if "reject" in change:
                self.reject = set(int(s) for s in change["reject"])

    def take(self, body, kind="application/x-ndjson"):
        """Returns (status, headers, text) for one batch, and notes when it was answered how."""
        status, headers, text = self.answer(body, kind)
        with self.lock:
            self.stats["answers"].append([round(time.time(), 3), status])
        print(f"answer {time.time():.3f} {status}", file=sys.stderr, flush=True)
        return status, headers, text

    def answer(self, body, kind):
        try:
            lines = [json.loads(line) for line in body.decode("utf-8").splitlines() if line.strip()]
        except (ValueError, RecursionError) as e:  # bad UTF-8 or JSON, a number too long, too deep
            return 400, {}, f"not JSON lines: {e}\n"
        for report in lines:
            if (not isinstance(report, dict) or not isinstance(report.get("install"), str)
                    or not isinstance(report.get("sequence"), int) or isinstance(report.get("sequence"), bool)):
                return 400, {}, "each line needs a string \"install\" and an integer \"sequence\"\n"
        with self.lock:
            self.stats["batches"] += 1
            if self.throttle > 0:
                self.throttle -= 1
                self.stats["throttled"] += 1
                return 429, {"Retry-After": str(self.retry_after)}, "slow down\n"
            if self.fail > 0 and self.fail_type in (None, kind):
                self.fail -= 1
                self.stats["failed"] += 1
                return self.status, {}, "failing on request\n"
            if any(report["sequence"] in self.reject for report in lines):
                self.stats["refused"] += 1
                return 400, {}, "refused on request\n"
            fresh = []
            for report in lines:
                key = (report["install"], report["sequence"])
                if key in self.keys:
                    self.stats["repeats"] += 1
                    print(f"repeat {key[0]} {key[1]}", flush=True)
                    continue
                self.keys.add(key)
                fresh.append(report)
            if fresh and self.store_path:
                with open(self.store_path, "a", encoding="utf-8") as f:
                    for report in fresh:
                        f.write(json.dumps(report, ensure_ascii=False) + "\n")
                    f.flush()
            for report in fresh:
                self.reports.append(report)
                self.stats["stored"] += 1
                print(f"stored {report['install']} {report['sequence']} {report.get('report', '')}", flush=True)
            return 200, {}, f"stored {len(fresh)}, repeats {len(lines) - len(fresh)}\n"


def make_handler(collector):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def reply(self, status, text, headers=None, content_type="text/plain; charset=utf-8"):
            data = text.encode("utf-8")
            self.send_response(status)
            # A page on another origin may post here and read the answer's Retry-After.
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Access-Control-Expose-Headers", "Retry-After")
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            for name, value in (headers or {}).items():
                self.send_header(name, value)
            self.end_headers()
            self.wfile.write(data)

        def do_OPTIONS(self):
            self.send_response(204)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Access-Control-Allow-Methods", "POST")
            self.send_header("Access-Control-Allow-Headers", "Content-Type, Content-Encoding")
            self.send_header("Access-Control-Max-Age", "600")
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            if self.path == "/reports":
                with collector.lock:
                    text = "".join(json.dumps(r, ensure_ascii=False) + "\n" for r in collector.reports)
                self.reply(200, text, content_type="application/x-ndjson")
            elif self.path == "/stats":
                with collector.lock:
                    self.reply(200, json.dumps(collector.stats) + "\n", content_type="application/json")
            else:
                self.reply(404, "POST report batches to any other path\n")

        def do_POST(self):
            text = (self.headers.get("Content-Length") or "0").strip()
            if not text.isdigit():
                self.close_connection = True
                self.reply(400, "Content-Length is not a number of bytes\n")
                return
            length = int(text)
            if length > MAX_BODY:
                # not read: the connection closes after the answer
                self.close_connection = True
                self.reply(413, f"a batch is at most {MAX_BODY} bytes\n")
                return
            body = self.rfile.read(length)
            if self.path == "/control":
                try:
                    collector.control(json.loads(body or b"{}"))
                except (ValueError, TypeError) as e:
                    self.reply(400, f"bad control: {e}\n")
                    return
                self.reply(200, "ok\n")
                return
            kind = (self.headers.get("Content-Type") or "").split(";")[0].strip().lower()
            if kind not in ("application/x-ndjson", "text/plain"):
                self.reply(415, "send application/x-ndjson\n")
                return
            if (self.headers.get("Content-Encoding") or "").lower() == "gzip":
                try:
                    inflater = zlib.decompressobj(wbits=31)  # gzip only
                    unpacked = inflater.decompress(body, MAX_BODY + 1)
                except zlib.error as e:
                    self.reply(400, f"not gzip: {e}\n")
                    return
                if len(unpacked) > MAX_BODY:
                    self.reply(413, f"a batch unpacks to at most {MAX_BODY} bytes\n")
                    return
                if not inflater.eof:
                    self.reply(400, "not gzip: the stream is cut short\n")
                    return
                body = unpacked
                with collector.lock:
                    collector.stats["gzip"] += 1
            if kind == "text/plain":
                with collector.lock:
                    collector.stats["beacons"] += 1
            with collector.lock:
                delay = collector.delay
            if delay > 0:
                time.sleep(delay)
            status, headers, text = collector.take(body, kind)
            self.reply(status, text, headers)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="the loopback port (default: any free one)")
    parser.add_argument("--store", help="append stored reports to this file and read it back at start")
    parser.add_argument("--fail", type=int, default=0)
    parser.add_argument("--status", type=int, default=503)
    parser.add_argument("--fail-type", help="with --fail: fail only batches of this content type")
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--retry-after", default="1")
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--reject", type=int, action="append", default=[])
    args = parser.parse_args()

    collector = Collector(args.store)
    collector.control({"fail": args.fail, "failType": args.fail_type, "status": args.status, "throttle": args.throttle,
                       "retryAfter": args.retry_after, "delay": args.delay, "reject": args.reject})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(collector))
    server.daemon_threads = True
    print(f"listening on http://127.0.0.1:{server.server_address[1]}/reports", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    print(json.dumps(collector.stats), file=sys.stderr, flush=True)


if __name__ == "__main__":
    main()
