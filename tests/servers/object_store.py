#!/usr/bin/env python3
"""A small object store in the manner of S3, for tests only.

Path-style addressing ("/<bucket>/<key>") over plain HTTP or HTTPS
(--cert/--key) on loopback. The buckets named by --bucket exist from the
start; objects live in memory for the life of the process. It does what the
object-store client uses and answers as the real service does:

  GET/HEAD/PUT/DELETE /<bucket>/<key>   an object (PUT 200 with its ETag,
                                         DELETE 204 whether it was there or
                                         not, a missing key 404 NoSuchKey)
  GET /<bucket>/[?list-type=2]           the listing (version 1 or 2) with
                                         prefix, delimiter, max-keys and
                                         marker / start-after /
                                         continuation-token, keys in order
  PUT, DELETE /<bucket>/                 make or remove a bucket
                                         (409 BucketNotEmpty)
  GET /                                  the list of buckets

Every request must be signed with AWS Signature Version 4 by --access-key
and --secret: the Authorization header's AWS4-HMAC-SHA256 signature over the
canonical request (method, path as sent, query sorted by name, the signed
headers, the x-amz-content-sha256 value) is checked, and so is that
x-amz-content-sha256 is the SHA-256 of the body. An unknown key gets 403
InvalidAccessKeyId, a wrong signature 403 SignatureDoesNotMatch, a wrong
body hash 400 XAmzContentSHA256Mismatch; nothing is stored then.

It prints "PORT <n>" once bound and stops by itself after --lifetime
seconds. With --log each request line (method, path and query as sent, and
the request headers) is appended to that file before it is answered.
"""
import argparse
import base64
import email.utils
import hashlib
import hmac
import http.server
import ssl
import sys
import threading
import time
import urllib.parse
from xml.sax.saxutils import escape

XMLNS = "http://s3.amazonaws.com/doc/2006-03-01/"


def xml_text(value):
    return escape(str(value), {'"': "&quot;"})


def sign(key, text):
    return hmac.new(key, text.encode("utf-8"), hashlib.sha256).digest()


def parse_authorization(authorization):
    fields = dict(part.strip().split("=", 1)
                  for part in authorization[len("AWS4-HMAC-SHA256 "):].split(","))
    credential = fields["Credential"].split("/")
    if len(credential) != 5 or credential[4] != "aws4_request":
        raise ValueError("credential scope")
    return fields, credential


def expected_signature(secret, method, target, headers, fields, credential):
    access_key, date, region, service = credential[:4]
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
    return hmac.new(key, to_sign.encode("utf-8"), hashlib.sha256).hexdigest()


class Store:
    """The buckets: name -> {key: (bytes, content type, etag, modified)}."""

    def __init__(self, buckets):
        self.lock = threading.Lock()
        self.buckets = {name: {} for name in buckets}
        self.made = {name: time.time() for name in buckets}


def iso_time(seconds):
    return time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(seconds)) + ".%03dZ" % (int(seconds * 1000) % 1000)


def listing(bucket, objects, query):
    """The ListBucketResult of one bucket for the query's parameters."""
    v2 = query.get("list-type") == "2"
    prefix = query.get("prefix", "")
    delimiter = query.get("delimiter", "")
    try:
        max_keys = max(0, min(1000, int(query.get("max-keys", "1000"))))
    except ValueError:
        return None
    after = ""
    if v2:
        token = query.get("continuation-token")
        if token is not None:
            try:
                after = base64.urlsafe_b64decode(token.encode()).decode("utf-8")
            except (ValueError, UnicodeDecodeError):
                return None
        else:
            after = query.get("start-after", "")
    else:
        after = query.get("marker", "")

    contents, prefixes, truncated, last = [], [], False, None
    for key in sorted(objects):
        if not key.startswith(prefix) or key <= after:
            continue
        if delimiter:
            cut = key.find(delimiter, len(prefix))
            if cut >= 0:
                common = key[:cut + len(delimiter)]
                if common in prefixes or (after and common <= after):
                    continue
                if len(contents) + len(prefixes) >= max_keys:
                    truncated = True
                    break
                prefixes.append(common)
                last = common
                continue
        if len(contents) + len(prefixes) >= max_keys:
            truncated = True
            break
        contents.append(key)
        last = key

    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<ListBucketResult xmlns="%s">' % XMLNS,
           "<Name>%s</Name>" % xml_text(bucket), "<Prefix>%s</Prefix>" % xml_text(prefix)]
    if v2:
        out.append("<KeyCount>%d</KeyCount>" % (len(contents) + len(prefixes)))
        if "continuation-token" in query:
            out.append("<ContinuationToken>%s</ContinuationToken>" % xml_text(query["continuation-token"]))
        if "start-after" in query:
            out.append("<StartAfter>%s</StartAfter>" % xml_text(query["start-after"]))
    else:
        out.append("<Marker>%s</Marker>" % xml_text(after))
    out.append("<MaxKeys>%d</MaxKeys>" % max_keys)
    if delimiter:
        out.append("<Delimiter>%s</Delimiter>" % xml_text(delimiter))
    out.append("<IsTruncated>%s</IsTruncated>" % ("true" if truncated else "false"))
    if truncated and last is not None:
        if v2:
            token = base64.urlsafe_b64encode(last.encode("utf-8")).decode()
            out.append("<NextContinuationToken>%s</NextContinuationToken>" % token)
        elif delimiter:
            out.append("<NextMarker>%s</NextMarker>" % xml_text(last))
    for key in contents:
        body, _, etag, modified = objects[key]
        out.append("<Contents><Key>%s</Key><LastModified>%s</LastModified><ETag>%s</ETag>"
                   "<Size>%d</Size><StorageClass>STANDARD</StorageClass></Contents>"
                   % (xml_text(key), iso_time(modified), xml_text(etag), len(body)))
    for common in prefixes:
        out.append("<CommonPrefixes><Prefix>%s</Prefix></CommonPrefixes>" % xml_text(common))
    out.append("</ListBucketResult>")
    return "".join(out).encode("utf-8")


def make_handler(store, access_key, secret, log):
    log_lock = threading.Lock()
    request_ids = iter(range(1, 1 << 62))

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def answer(self, status, body=b"", headers=(), head=False):
            self.send_response(status)
            self.send_header("x-amz-request-id", "%016X" % next(request_ids))
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)

        def error(self, status, code, message, resource, head=False):
            body = ('<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>%s</Code><Message>%s</Message>'
                    "<Resource>%s</Resource><RequestId>0</RequestId></Error>"
                    % (code, xml_text(message), xml_text(resource))).encode("utf-8")
            self.answer(status, body, [("Content-Type", "application/xml")], head)

        def read_body(self):
            if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
                body = b""
                while True:
                    size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                    if size == 0:
                        while self.rfile.readline().strip():
                            pass
                        return body
                    body += self.rfile.read(size)
                    self.rfile.readline()
            length = int(self.headers.get("Content-Length") or 0)
            return self.rfile.read(length) if length else b""

        def authorised(self, headers, body, resource):
            """Checks the signature and body hash; answers the refusal itself."""
            head = self.command == "HEAD"
            auth = headers.get("authorization") or ""
            if not auth.startswith("AWS4-HMAC-SHA256 "):
                self.error(403, "AccessDenied", "Access Denied", resource, head)
                return False
            try:
                fields, credential = parse_authorization(auth)
                if credential[0] != access_key:
                    self.error(403, "InvalidAccessKeyId",
                               "The AWS Access Key Id you provided does not exist in our records.",
                               resource, head)
                    return False
                wanted = expected_signature(secret, self.command, self.path, headers, fields, credential)
            except (KeyError, IndexError, ValueError):
                self.error(400, "AuthorizationHeaderMalformed",
                           "The authorization header is malformed.", resource, head)
                return False
            if not hmac.compare_digest(wanted, fields["Signature"]):
                self.error(403, "SignatureDoesNotMatch",
                           "The request signature we calculated does not match the signature you provided.",
                           resource, head)
                return False
            if headers.get("x-amz-content-sha256") != hashlib.sha256(body).hexdigest():
                self.error(400, "XAmzContentSHA256Mismatch",
                           "The provided 'x-amz-content-sha256' header does not match what was computed.",
                           resource, head)
                return False
            return True

        def handle_any(self):
            body = self.read_body()
            headers = {k.lower(): v for k, v in self.headers.items()}
            if log:
                with log_lock, open(log, "a") as f:
                    f.write("%s %s %r\n" % (self.command, self.path, sorted(headers.items())))
            raw_path, _, raw_query = self.path.partition("?")
            resource = urllib.parse.unquote(raw_path)
            if not self.authorised(headers, body, resource):
                return
            query = dict(urllib.parse.parse_qsl(raw_query, keep_blank_values=True))
            # Path style: the first piece names the bucket, the rest (as
            # sent, slashes and all) is the key.
            if not raw_path.startswith("/"):
                self.error(400, "InvalidURI", "Couldn't parse the specified URI.", resource)
                return
            bucket, slash, raw_key = raw_path[1:].partition("/")
            bucket = urllib.parse.unquote(bucket)
            key = urllib.parse.unquote(raw_key)
            if not bucket:
                self.service(resource)
            elif not key:
                self.bucket(bucket, query, resource)
            else:
                self.object(bucket, key, body, headers, resource)

        def service(self, resource):
            if self.command not in ("GET", "HEAD"):
                self.error(405, "MethodNotAllowed", "The specified method is not allowed.", resource)
                return
            with store.lock:
                names = sorted(store.buckets)
                made = dict(store.made)
            items = "".join("<Bucket><Name>%s</Name><CreationDate>%s</CreationDate></Bucket>"
                            % (xml_text(n), iso_time(made[n])) for n in names)
            body = ('<?xml version="1.0" encoding="UTF-8"?>\n<ListAllMyBucketsResult xmlns="%s">'
                    "<Owner><ID>%s</ID></Owner><Buckets>%s</Buckets></ListAllMyBucketsResult>"
                    % (XMLNS, xml_text(access_key), items)).encode("utf-8")
            self.answer(200, body, [("Content-Type", "application/xml")], self.command == "HEAD")

        def bucket(self, bucket, query, resource):
            head = self.command == "HEAD"
            with store.lock:
                objects = store.buckets.get(bucket)
                if self.command == "PUT":
                    if objects is not None:
                        self.error(409, "BucketAlreadyOwnedByYou",
                                   "Your previous request to create the named bucket succeeded.", resource)
                        return
                    store.buckets[bucket] = {}
                    store.made[bucket] = time.time()
                    self.answer(200, headers=[("Location", "/" + bucket)])
                    return
                if objects is None:
                    self.error(404, "NoSuchBucket", "The specified bucket does not exist", resource, head)
                    return
                if self.command == "DELETE":
                    if objects:
                        self.error(409, "BucketNotEmpty", "The bucket you tried to delete is not empty",
                                   resource)
                        return
                    del store.buckets[bucket]
                    del store.made[bucket]
                    self.answer(204)
                    return
                if self.command not in ("GET", "HEAD"):
                    self.error(405, "MethodNotAllowed", "The specified method is not allowed.", resource)
                    return
                body = listing(bucket, objects, query)
            if body is None:
                self.error(400, "InvalidArgument", "Invalid argument.", resource, head)
                return
            self.answer(200, body, [("Content-Type", "application/xml")], head)

        def object(self, bucket, key, body, headers, resource):
            head = self.command == "HEAD"
            with store.lock:
                objects = store.buckets.get(bucket)
                if objects is None:
                    self.error(404, "NoSuchBucket", "The specified bucket does not exist", resource, head)
                    return
                if self.command == "PUT":
                    etag = '"%s"' % hashlib.md5(body).hexdigest()
                    kind = headers.get("content-type") or "binary/octet-stream"
                    objects[key] = (body, kind, etag, time.time())
                    self.answer(200, headers=[("ETag", etag)])
                    return
                if self.command == "DELETE":
                    objects.pop(key, None)
                    self.answer(204)
                    return
                if self.command not in ("GET", "HEAD"):
                    self.error(405, "MethodNotAllowed", "The specified method is not allowed.", resource)
                    return
                found = objects.get(key)
            if found is None:
                self.error(404, "NoSuchKey", "The specified key does not exist.", resource, head)
                return
            data, kind, etag, modified = found
            self.answer(200, data, [("Content-Type", kind), ("ETag", etag),
                                    ("Last-Modified", email.utils.formatdate(modified, usegmt=True))], head)

        do_GET = do_PUT = do_DELETE = do_HEAD = do_POST = handle_any

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def finish_request(self, request, client_address):
        if isinstance(request, ssl.SSLSocket):
            request.settimeout(30)
            request.do_handshake()
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        # A client that gives up mid-request, or refuses the certificate, is
        # no failure of the store.
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bucket", action="append", default=[], help="a bucket that exists from the start")
    parser.add_argument("--access-key", required=True)
    parser.add_argument("--secret", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--log")
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0),
                    make_handler(Store(args.bucket), args.access_key, args.secret, args.log))
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        # The handshake happens on the request's own thread, so a client
        # that stalls in it holds up no one else.
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()
    sys.exit(0)


if __name__ == "__main__":
    main()
