"""Minimal Chrome DevTools Protocol client, Python standard library only (no pip packages needed).

WebSocket (RFC 6455) client with what CDP uses: text frames, client masking, ping/pong, close.
CDP: one page session with console/exception capture, Runtime.evaluate, and start/stop of a headless
chromium (executable from $CHROMIUM, default "chromium") with remote debugging on a free port.
"""
import base64
import json
import os
import socket
import struct
import subprocess
import time
import urllib.request


class WebSocket:
    def __init__(self, url, timeout=30):
        assert url.startswith("ws://")
        hostport, _, path = url[5:].partition("/")
        host, _, port = hostport.partition(":")
        self.sock = socket.create_connection((host, int(port or 80)), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        req = (f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(req.encode())
        resp = b""
        while b"\r\n\r\n" not in resp:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("handshake: connection closed")
            resp += chunk
        head, _, self.buf = resp.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError("handshake failed: " + head.decode(errors="replace"))

    def _recv_exact(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("connection closed")
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def send_frame(self, opcode, payload):
        header = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def send(self, text):
        self.send_frame(0x1, text.encode())

    def recv(self):
        """Return the next text message (str); handles fragmentation and pings."""
        parts = []
        while True:
            b0, b1 = self._recv_exact(2)
            opcode, fin = b0 & 0x0F, b0 & 0x80
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._recv_exact(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._recv_exact(8))[0]
            if b1 & 0x80:  # server frames are not masked, but be lenient
                mask = self._recv_exact(4)
                data = bytes(b ^ mask[i % 4] for i, b in enumerate(self._recv_exact(n)))
            else:
                data = self._recv_exact(n)
            if opcode == 0x9:
                self.send_frame(0xA, data)
                continue
            if opcode == 0x8:
                raise ConnectionError("websocket closed by peer")
            if opcode in (0x1, 0x2, 0x0):
                parts.append(data)
                if fin:
                    return b"".join(parts).decode()

    def close(self):
        try:
            self.send_frame(0x8, b"")
        except OSError:
            pass
        self.sock.close()


class CDP:
    """One page session. Events are appended to self.events; call pump() to read them."""

    def __init__(self, ws_url):
        self.ws = WebSocket(ws_url)
        self.next_id = 0
        self.events = []
        self.console = []  # (time, level, text)

    def _handle_event(self, msg):
        self.events.append(msg)
        if msg.get("method") == "Runtime.consoleAPICalled":
            p = msg["params"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
            self.console.append((time.time(), p.get("type"), text))
        elif msg.get("method") == "Runtime.exceptionThrown":
            d = msg["params"]["exceptionDetails"]
            text = d.get("exception", {}).get("description") or d.get("text")
            self.console.append((time.time(), "exception", text))

    def call(self, method, timeout=30, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        deadline = time.time() + timeout
        while time.time() < deadline:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self._handle_event(msg)
        raise TimeoutError(method)

    def pump(self, seconds):
        """Read events for `seconds`."""
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return
            self.ws.sock.settimeout(left)
            try:
                self._handle_event(json.loads(self.ws.recv()))
            except (socket.timeout, TimeoutError):
                return
            finally:
                self.ws.sock.settimeout(30)

    def wait_console(self, needle, timeout=30, since=0):
        """Wait until a console line containing `needle` appears (index >= since). Returns the line or None."""
        end = time.time() + timeout
        while True:
            for _, _, text in self.console[since:]:
                if needle in text:
                    return text
            if time.time() >= end:
                return None
            self.pump(min(0.25, max(0.01, end - time.time())))

    def evaluate(self, expr):
        r = self.call("Runtime.evaluate", expression=expr, returnByValue=True)
        return r.get("result", {}).get("value")


def launch_chromium(user_data_dir, extra_flags=(), window="540,960", log_path=None):
    """Start Debian's chromium headless with remote debugging on a free port; return (proc, port)."""
    flags = [
        os.environ.get("CHROMIUM", "chromium"), "--headless=new",
        "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--disable-quic", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync",
        f"--user-data-dir={user_data_dir}", f"--window-size={window}",
        "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
        *extra_flags, "about:blank",
    ]
    # Chromium will not start as root with its sandbox; anyone else keeps the sandbox's protection.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.insert(2, "--no-sandbox")
    port_file = os.path.join(user_data_dir, "DevToolsActivePort")
    if os.path.exists(port_file):  # stale file of a previous run with the same profile
        os.remove(port_file)
    log = open(log_path or os.devnull, "wb")
    proc = subprocess.Popen(flags, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    deadline = time.time() + 30
    while time.time() < deadline:
        if os.path.exists(port_file):
            lines = open(port_file).read().split()
            if lines:
                return proc, int(lines[0])
        if proc.poll() is not None:
            raise RuntimeError(f"chromium exited early with {proc.returncode}")
        time.sleep(0.1)
    proc.kill()
    proc.wait(10)
    raise TimeoutError("no DevToolsActivePort")


def page_ws_url(port):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as r:
        targets = json.load(r)
    for t in targets:
        if t.get("type") == "page":
            return t["webSocketDebuggerUrl"]
    raise RuntimeError("no page target")


def stop_chromium(proc, user_data_dir=None):
    """Close the chromium we started: Browser.close over CDP (lets it flush the profile, e.g. IndexedDB),
    then, if it is still there, SIGTERM/SIGKILL to its own pid only."""
    if user_data_dir and proc.poll() is None:
        try:
            port, path = open(os.path.join(user_data_dir, "DevToolsActivePort")).read().split()[:2]
            ws = WebSocket(f"ws://127.0.0.1:{port}{path}")
            ws.send(json.dumps({"id": 1, "method": "Browser.close"}))
            proc.wait(15)
        except Exception:
            pass
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(10)
