#!/usr/bin/env python3
"""tools/collector.py against malformed, huge and packed batches: each gets an answer, the collector lives on."""
import gzip
import http.client
import json
import os
import socket
import subprocess
import sys
import unittest

COLLECTOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "collector.py")


class CollectorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.proc = subprocess.Popen([sys.executable, COLLECTOR], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    text=True)
        line = cls.proc.stdout.readline()
        cls.port = int(line.rsplit(":", 1)[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(10)
        cls.proc.stdout.close()

    def post(self, body, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.putrequest("POST", "/reports")
            all_headers = {"Content-Type": "application/x-ndjson", "Content-Length": str(len(body))}
            all_headers.update(headers or {})
            for name, value in all_headers.items():
                connection.putheader(name, value)
            connection.endheaders()
            if body:
                connection.send(body)
            response = connection.getresponse()
            return response.status
        finally:
            connection.close()

    def test_a_malformed_batch_is_refused_and_the_next_one_stored(self):
        cases = {
            "not JSON": b"not json\n",
            "not UTF-8": b'{"install": "\xff", "sequence": 1}\n',
            "a number too long for Python to read": b'{"install": "a", "sequence": ' + b"9" * 5000 + b"}\n",
            "nested past the parser's depth": b"[" * 100000 + b"\n",
            "no sequence": b'{"install": "a"}\n',
            "not gzip though it says so": b"plain",
        }
        for what, body in cases.items():
            with self.subTest(what):
                headers = {"Content-Encoding": "gzip"} if what.startswith("not gzip") else None
                self.assertEqual(self.post(body, headers), 400)
        self.assertEqual(self.post(b'{"install": "a", "sequence": 1}\n'), 200)

    def test_a_body_too_big_to_keep_is_refused_unread(self):
        self.assertEqual(self.post(b"", {"Content-Length": str(10 ** 12)}), 413)
        self.assertEqual(self.post(b"", {"Content-Length": "-5"}), 400)
        # 64 MB of spaces packs into 64 KB: refused once the unpacking passes the limit
        bomb = gzip.compress(b" " * (64 << 20))
        self.assertEqual(self.post(bomb, {"Content-Encoding": "gzip"}), 413)
        cut = gzip.compress(b'{"install": "b", "sequence": 1}\n')[:-12]
        self.assertEqual(self.post(cut, {"Content-Encoding": "gzip"}), 400)
        packed = gzip.compress(b'{"install": "b", "sequence": 2}\n')
        self.assertEqual(self.post(packed, {"Content-Encoding": "gzip"}), 200)


if __name__ == "__main__":
    unittest.main()
