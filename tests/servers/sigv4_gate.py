#!/usr/bin/env python3
"""A signature gate in front of the test object store, for tests only.

The object store the tests run (s3rver) accepts any Signature Version 4
request of a known access key without checking it. This gate checks what a
real object store checks before it lets a request through to --upstream:
the Authorization header's AWS4-HMAC-SHA256 signature over the canonical
request (method, path as sent, query sorted by name, the signed headers,
the x-amz-content-sha256 value), computed with --secret, and that
x-amz-content-sha256 is the SHA-256 of the body. A wrong signature gets 403
SignatureDoesNotMatch, a wrong body hash 400, as the object store answers.

It listens on loopback (HTTPS with --cert/--key), prints "PORT <n>" once
bound and stops by itself after --lifetime seconds. With --log each request
line (method, path and query as sent, and the request headers) is appended
to that file.
"""
import argparse
import hashlib
import hmac
import http.client
import http.server
import ssl
import sys
import threading
import time

ERROR = ('<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>{code}</Code>'
         '<Message>{message}</Message></Error>')


def sign(key, text):
    return hmac.new(key, text.encode("utf-8"), hashlib.sha256).digest()


def expected_signature(secret, method, target, headers, authorization):
    fields = dict(part.strip().split("=", 1)
                  for part in authorization[len("AWS4-HMAC-SHA256 "):].split(","))
    credential = fields["Credential"].split("/")
    date, region, service = credential[1], credential[2], credential[3]
    signed = fields["SignedHeaders"].split(";")
    path, _, query = target.partition("?")
    pairs = sorted(p if "=" in p else p + "=" for p in query.split("&") if p)
    canonical_headers = "".join(
        "%s:%s\n" % (name, " ".join((headers.get(name) or "").split())) for name in signed)
    canonical = "\n".join([method, path, "&".join(pairs), canonical_headers,
                           ";".join(signed), headers.get("x-amz-content-sha256") or ""])
    scope = "/".join([date, region, service, "aws4_request"])
    to_sign = "\n".join(["AWS4-HMAC-SHA256", headers.get("x-amz-date") or "", scope,
                         hashlib.sha256(canonical.encode("utf-8")).hexdigest()])
    key = sign(("AWS4" + secret).encode("utf-8"), date)
    for part in (region, service, "aws4_request"):
        key = sign(key, part)
    return hmac.new(key, to_sign.encode("utf-8"), hashlib.sha256).hexdigest(), fields["Signature"]


def make_handler(secret, upstream, log):
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def answer(self, status, body, headers=()):
            self.send_response(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def handle_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            headers = {k.lower(): v for k, v in self.headers.items()}
            if log:
                with lock, open(log, "a") as f:
                    f.write("%s %s %r\n" % (self.command, self.path, sorted(headers.items())))
            auth = headers.get("authorization") or ""
            if not auth.startswith("AWS4-HMAC-SHA256 "):
                self.answer(403, ERROR.format(code="AccessDenied", message="no signature").encode())
                return
            try:
                wanted, given = expected_signature(secret, self.command, self.path, headers, auth)
            except (KeyError, IndexError, ValueError):
                self.answer(403, ERROR.format(code="AccessDenied", message="bad header").encode())
                return
            if not hmac.compare_digest(wanted, given):
                self.answer(403, ERROR.format(code="SignatureDoesNotMatch", message="signature").encode())
                return
            if headers.get("x-amz-content-sha256") != hashlib.sha256(body).hexdigest():
                self.answer(400, ERROR.format(code="XAmzContentSHA256Mismatch", message="hash").encode())
                return
            connection = http.client.HTTPConnection(upstream, timeout=30)
            forward = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "expect")}
            connection.request(self.command, self.path, body=body, headers=forward)
            reply = connection.getresponse()
            data = reply.read()
            kept = [(k, v) for k, v in reply.getheaders()
                    if k.lower() not in ("content-length", "transfer-encoding", "connection")]
            self.answer(reply.status, data, kept)
            connection.close()

        do_GET = do_PUT = do_DELETE = do_HEAD = do_POST = handle_any

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--upstream", required=True, help="host:port of the object store")
    parser.add_argument("--secret", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--log")
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             make_handler(args.secret, args.upstream, args.log))
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()
    sys.exit(0)


if __name__ == "__main__":
    main()
