#!/usr/bin/env python3
"""Local HTTPS site for the tests.

Serves files from a root folder on 127.0.0.1 (port chosen by the system, printed on stdout
when ready) and takes one command per line on stdin, each answered with one line:

  body TARGET BASE64        serve these bytes for exactly this path+query     -> ok
  prefix START BASE64       serve these bytes for any path+query starting so  -> ok
  status TARGET CODE [LOC]  answer with CODE (and Location LOC, or for 429  -> ok
                            and 503 Retry-After LOC); 200 clears
  delay TARGET MS           wait MS milliseconds before answering            -> ok
                            (TARGET * sets it for every target without its own)
  drip TARGET MS            send the body one byte every MS milliseconds     -> ok
  hold TARGET               keep requests for TARGET waiting until released  -> ok
  release TARGET            let the held requests (and later ones) through   -> ok
  count TARGET              requests seen for this path+query                -> N
  total                     requests seen in all                             -> N
  peak [PREFIX]             most requests (for targets starting with PREFIX)
                            in progress at once since the last reset         -> N
  reset                     forget the counts and the peaks                  -> ok
  headers TARGET            names of the last request's headers, lower case  -> a,b
  header TARGET NAME        value of that header in the last request          -> value
  answer TARGET MATCH B64   answer a POST to TARGET whose body holds MATCH   -> ok
  posted TARGET             the last POST body to TARGET, in base64           -> B64
  connections               connections accepted so far                      -> N
  quit                      stop the server                                  -> ok

End of input stops the server too, so it never outlives the test that started it.
"""

import argparse
import base64
import mimetypes
import os
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.bodies = {}
        self.prefixes = []
        self.statuses = {}
        self.delays = {}
        self.drips = {}
        self.holds = {}  # target -> threading.Event, set once released
        self.spans = []  # [target, start, end or None] of the requests since the last reset
        self.counts = {}
        self.total = 0
        self.headers = {}
        self.header_values = {}
        self.answers = {}
        self.posted = {}
        self.connections = 0


STATE = State()
ROOT = "."

# A held request that nobody releases still ends, so a failed test cannot hang its server.
HOLD_LIMIT = 60

REASONS = {301: "Moved Permanently", 302: "Found", 404: "Not Found",
           500: "Internal Server Error"}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = 30
    # As web servers do: the body, written after the headers, must not wait for the client's
    # delayed acknowledgement of them (40 ms on Linux).
    disable_nagle_algorithm = True
    drip = 0

    def log_message(self, format, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        posted = self.rfile.read(length) if length > 0 else b""
        self.do_GET(posted)

    def do_GET(self, posted=None):
        target = self.path
        with STATE.lock:
            STATE.counts[target] = STATE.counts.get(target, 0) + 1
            STATE.total += 1
            STATE.headers[target] = ",".join(name.lower() for name in self.headers.keys())
            STATE.header_values[target] = {name.lower(): value
                                           for name, value in self.headers.items()}
            delay = STATE.delays.get(target, STATE.delays.get("*", 0))
            self.drip = STATE.drips.get(target, 0)
            gate = STATE.holds.get(target)
            override = STATE.statuses.get(target)
            body = STATE.bodies.get(target)
            if body is None:
                body = next((data for start, data in STATE.prefixes
                             if target.startswith(start)), None)
            if posted is not None:
                STATE.posted[target] = posted
                body = next((data for match, data in STATE.answers.get(target, [])
                             if match in posted), body)
            span = [target, time.monotonic(), None]
            STATE.spans.append(span)
        try:
            if gate is not None:
                gate.wait(HOLD_LIMIT)
            if delay:
                time.sleep(delay / 1000.0)
            if override is not None:
                code, location = override
                self.answer(code, b"status %d\n" % code, location=location)
            elif body is not None:
                self.answer(200, body, content_type=self.type_of(target))
            elif posted is not None:
                self.answer(404, b"no answer for this request\n")
            else:
                self.serve_file(target)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            self.close_connection = True
        finally:
            with STATE.lock:
                span[2] = time.monotonic()

    def serve_file(self, target):
        path = urllib.parse.unquote(target.split("?", 1)[0])
        full = os.path.realpath(os.path.join(ROOT, path.lstrip("/")))
        root = os.path.realpath(ROOT)
        if (full != root and not full.startswith(root + os.sep)) or not os.path.isfile(full):
            self.answer(404, b"not found\n")
            return
        with open(full, "rb") as f:
            data = f.read()
        self.answer(200, data, content_type=self.type_of(path))

    @staticmethod
    def type_of(target):
        guessed, _ = mimetypes.guess_type(target.split("?", 1)[0])
        return guessed or "text/html; charset=utf-8"

    def answer(self, code, data, content_type="text/plain", location=None):
        self.send_response(code, REASONS.get(code))
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        if location and code in (429, 503):
            self.send_header("Retry-After", location)
        elif location:
            self.send_header("Location", location)
        self.end_headers()
        if self.drip:
            for i in range(len(data)):
                self.wfile.write(data[i:i + 1])
                self.wfile.flush()
                time.sleep(self.drip / 1000.0)
            return
        self.wfile.write(data)
        self.wfile.flush()


class TlsServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # The default backlog of 5 drops the connections a client opens at once beyond it, and
    # the client tries again only after a second.
    request_queue_size = 128

    def __init__(self, address, context):
        self.context = context
        super().__init__(address, Handler)

    def get_request(self):
        sock, address = self.socket.accept()
        with STATE.lock:
            STATE.connections += 1
        # The handshake happens in the request's own thread, so a client that never completes
        # it cannot hold up the others.
        return self.context.wrap_socket(sock, server_side=True,
                                        do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        pass


def peak(prefix):
    events = []
    for target, start, end in STATE.spans:
        if target.startswith(prefix):
            events.append((start, 1))
            if end is not None:
                events.append((end, -1))
    most = now = 0
    for _, step in sorted(events, key=lambda e: (e[0], e[1])):
        now += step
        most = max(most, now)
    return most


def command(line):
    parts = line.split(" ", 3)
    name = parts[0]
    with STATE.lock:
        if name == "body" and len(parts) >= 3:
            STATE.bodies[parts[1]] = base64.b64decode(parts[2])
        elif name == "prefix" and len(parts) >= 3:
            STATE.prefixes.append((parts[1], base64.b64decode(parts[2])))
        elif name == "status" and len(parts) >= 3:
            code = int(parts[2])
            if code == 200:
                STATE.statuses.pop(parts[1], None)
            else:
                STATE.statuses[parts[1]] = (code, parts[3] if len(parts) > 3 else None)
        elif name == "delay" and len(parts) >= 3:
            STATE.delays[parts[1]] = int(parts[2])
        elif name == "drip" and len(parts) >= 3:
            STATE.drips[parts[1]] = int(parts[2])
        elif name == "hold" and len(parts) >= 2:
            STATE.holds[parts[1]] = threading.Event()
        elif name == "release" and len(parts) >= 2:
            gate = STATE.holds.pop(parts[1], None)
            if gate is not None:
                gate.set()
        elif name == "count" and len(parts) >= 2:
            return str(STATE.counts.get(parts[1], 0))
        elif name == "total":
            return str(STATE.total)
        elif name == "headers" and len(parts) >= 2:
            return STATE.headers.get(parts[1], "")
        elif name == "header" and len(parts) >= 3:
            return STATE.header_values.get(parts[1], {}).get(parts[2].lower(), "")
        elif name == "answer" and len(parts) >= 4:
            STATE.answers.setdefault(parts[1], []).append(
                (parts[2].encode(), base64.b64decode(parts[3])))
        elif name == "posted" and len(parts) >= 2:
            return base64.b64encode(STATE.posted.get(parts[1], b"")).decode() or "-"
        elif name == "connections":
            return str(STATE.connections)
        elif name == "peak":
            return str(peak(parts[1] if len(parts) > 1 else ""))
        elif name == "reset":
            STATE.counts.clear()
            STATE.total = 0
            STATE.spans = []
        elif name == "quit":
            return None
        else:
            return "error"
    return "ok"


def main():
    global ROOT
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port", type=int, default=0, help="default: any free port")
    options = parser.parse_args()
    ROOT = options.root

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(options.cert, options.key)
    server = TlsServer(("127.0.0.1", options.port), context)
    # A short poll lets shutdown() return at once: every test program waits for it at its end.
    thread = threading.Thread(target=server.serve_forever, args=(0.02,), daemon=True)
    thread.start()
    print(server.server_address[1], flush=True)

    for raw in sys.stdin:
        line = raw.rstrip("\r\n")
        if not line:
            continue
        answer = command(line)
        if answer is None:
            print("ok", flush=True)
            break
        print(answer, flush=True)
    server.shutdown()
    server.server_close()


if __name__ == "__main__":
    main()
