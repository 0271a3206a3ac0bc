#!/usr/bin/env python3
"""A small stand-in for the vendor's web site, for tests only.

It serves the files of --root (the version documents, release notes and
notices a test has written there) over plain HTTP on loopback, prints
"PORT <n>" once bound and stops by itself after --lifetime seconds. A path
with no file gets a 404 HTML page, as a real web server sends one. Nothing
is ever written or run: requests only read files under --root.

Beside a document, small files shape how it is served, as real servers
misbehave: "<name>.status" holds the HTTP status to send with it (a 404 whose
body is a document), "<name>.delay" the seconds to wait before answering,
"<name>.redirect" an address to redirect to (302) instead. With --log, each
request's path is appended to that file, one line each, before it is
answered.
"""
import argparse
import http.server
import os
import sys
import threading
import time


def make_handler(root, log):
    root = os.path.realpath(root)
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def side(self, target, suffix):
            try:
                with open(target + suffix, "r") as f:
                    return f.read().strip()
            except OSError:
                return None

        def do_GET(self):
            path = self.path.split("?", 1)[0]
            if log:
                with lock, open(log, "a") as f:
                    f.write(path + "\n")
            target = os.path.realpath(os.path.join(root, path.lstrip("/")))
            inside = target == root or target.startswith(root + os.sep)
            delay = self.side(target, ".delay") if inside else None
            if delay:
                time.sleep(float(delay))
            redirect = self.side(target, ".redirect") if inside else None
            if redirect:
                self.send_response(302)
                self.send_header("Location", redirect)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if inside and os.path.isfile(target):
                with open(target, "rb") as f:
                    body = f.read()
                status = int(self.side(target, ".status") or 200)
                kind = "text/plain; charset=utf-8"
            else:
                body = b"<html><body><h1>404 Not Found</h1></body></html>"
                status = 404
                kind = "text/html"
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    return Handler


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--lifetime", type=float, default=120)
    ap.add_argument("--log")
    args = ap.parse_args()
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    srv = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(args.root, args.log))
    print("PORT %d" % srv.server_address[1], flush=True)
    srv.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
