#!/usr/bin/env python3
"""Serves a built page as a web server for phones should: gzip where the browser accepts it, the right
types (application/wasm, the manifest's), and caching that suits hashed addresses.

usage: serve.py DIR [--port 8000] [--bind 127.0.0.1]

An address with ?v=HASH (the page's volley.js, .wasm, .data) never changes its bytes: it may be kept a
year. Everything else (the page, sw.js, the manifest) is asked again each time ("no-cache"), so a new
build is seen at the next start. Compressed copies are made once per file and kept while its size and
time stay the same. Python standard library only.
"""
import argparse
import functools
import gzip
import http.server
import os
import threading
import urllib.parse

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".webmanifest": "application/manifest+json",
         ".data": "application/octet-stream", ".html": "text/html; charset=utf-8", ".png": "image/png"}
COMPRESSIBLE = {".wasm", ".js", ".data", ".html", ".webmanifest", ".json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    cache = {}
    lock = threading.Lock()
    sent = []  # (path, bytes on the wire) of every answer, for tests
    quiet = True

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)

    def end_headers(self):
        query = urllib.parse.urlsplit(self.path).query
        hashed = any(part.startswith("v=") for part in query.split("&"))
        # Only a file found is kept: a 404 for a hashed address must not outlive the fault.
        lasting = hashed and getattr(self, "status", 0) == 200
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if lasting else "no-cache")
        super().end_headers()

    def compressed(self, path):
        stat = os.stat(path)
        key = (path, stat.st_size, stat.st_mtime_ns)
        with self.lock:
            if key not in self.cache:
                with open(path, "rb") as f:
                    self.cache[key] = gzip.compress(f.read(), 9, mtime=0)
            return self.cache[key]

    def do_GET(self):
        path = self.translate_path(self.path)
        extension = os.path.splitext(path)[1]
        if (os.path.isfile(path) and extension in COMPRESSIBLE
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            body = self.compressed(path)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            self.wfile.write(body)
            self.sent.append((self.path, len(body)))
            return
        super().do_GET()
        if os.path.isfile(path):
            self.sent.append((self.path, os.path.getsize(path)))


def server(directory, port=0, bind="127.0.0.1", quiet=True):
    handler = functools.partial(type("Served", (Handler,), {"quiet": quiet, "sent": []}), directory=directory)
    httpd = http.server.ThreadingHTTPServer((bind, port), handler)
    httpd.handler = handler.func
    return httpd


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    httpd = server(args.dir, args.port, args.bind, quiet=False)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
