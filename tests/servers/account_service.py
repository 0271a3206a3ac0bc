#!/usr/bin/env python3
"""A small stand-in for the cloud account service, for tests only.

It listens on loopback, prints "PORT <n>" once bound and stops by itself after
--lifetime seconds. Its users come from --users (the JSON fixture the tests
also hand to the sync server): name, password, cloud user id and whether the
account is disabled. It answers:

  POST /api/login              form body username, password
       200 {"id": n, ...}      a known user with that password
       200 {"status": "Disabled", ...}  a disabled account
       401 {"error": "Invalid User"}    a wrong password
       404 {"error": "user not found"}  an unknown user
  POST /api/createprojectlink  form body txtEmail, txtOwner (a user's id),
                               txtProjectGuid, txtProjectName: the project's
                               group id as the body (the same id again for a
                               linked project); no credential
  GET  /ncsi.txt               the connectivity probe file

Admin requests (JSON bodies, for tests):
  POST /admin/fault     {"status": s, "body": text, "stall": seconds,
                         "drop": true} for the next API request
  POST /admin/password  {"name": n, "password": p} changes a user's password
  GET  /admin/seen      the API requests so far: [{"path", "form"}]
"""
import argparse
import http.server
import json
import sys
import threading
import time
import urllib.parse


class State:
    def __init__(self, users):
        self.lock = threading.Lock()
        self.users = {u["name"].lower(): dict(u) for u in users}
        self.faults = []
        self.seen = []
        self.links = {}
        self.next_group = 1000


def make_handler(state):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def reply(self, status, body, kind="application/json"):
            data = body.encode("utf-8") if isinstance(body, str) else body
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def read_body(self):
            length = int(self.headers.get("Content-Length") or 0)
            return self.rfile.read(length) if length > 0 else b""

        def do_GET(self):
            path = self.path.split("?", 1)[0]
            if path == "/ncsi.txt":
                self.reply(200, "Microsoft NCSI", "text/plain")
            elif path == "/admin/seen":
                with state.lock:
                    self.reply(200, json.dumps(state.seen))
            else:
                self.reply(404, "<html><body>404 Not Found</body></html>", "text/html")

        def do_POST(self):
            path = self.path.split("?", 1)[0]
            raw = self.read_body()
            if path.startswith("/admin/"):
                return self.admin(path, raw)
            form = {k: v[0] for k, v in urllib.parse.parse_qs(raw.decode("utf-8"), keep_blank_values=True).items()}
            with state.lock:
                state.seen.append({"path": path, "form": form})
                fault = state.faults.pop(0) if state.faults else None
            if fault:
                if fault.get("stall"):
                    time.sleep(float(fault["stall"]))
                if fault.get("drop"):
                    self.close_connection = True
                    self.connection.shutdown(2)
                    return
                if "status" in fault or "body" in fault:
                    return self.reply(int(fault.get("status", 200)), fault.get("body", "{}"),
                                      "text/html" if fault.get("body", "").startswith("<") else "application/json")
            if path == "/api/login":
                return self.login(form)
            if path == "/api/createprojectlink":
                return self.link(form)
            self.reply(404, json.dumps({"error": "no such request"}))

        def login(self, form):
            name = form.get("username", "").strip().lower()
            with state.lock:
                user = state.users.get(name)
            if user is None:
                return self.reply(404, json.dumps({"error": "user not found"}))
            if user.get("password") != form.get("password", ""):
                return self.reply(401, json.dumps({"error": "Invalid User"}))
            if user.get("disabled"):
                return self.reply(200, json.dumps({"status": "Disabled", "id": user["id"]}))
            self.reply(200, json.dumps({"id": user["id"], "email": user["name"]}))

        def link(self, form):
            guid = form.get("txtProjectGuid", "")
            # The owner is the signing-in user's cloud id; the request carries
            # no credential.
            owner = form.get("txtOwner", "").strip()
            with state.lock:
                if not guid or owner not in {str(u["id"]) for u in state.users.values()}:
                    return self.reply(400, json.dumps({"error": "bad request"}))
                if guid not in state.links:
                    state.links[guid] = state.next_group
                    state.next_group += 1
                group = state.links[guid]
            self.reply(200, str(group), "text/plain")

        def admin(self, path, raw):
            try:
                body = json.loads(raw.decode("utf-8") or "{}")
            except ValueError:
                return self.reply(400, json.dumps({"error": "not json"}))
            with state.lock:
                if path == "/admin/fault":
                    state.faults.append(body)
                elif path == "/admin/password":
                    user = state.users.get(str(body.get("name", "")).lower())
                    if user is None:
                        return self.reply(404, json.dumps({"error": "user not found"}))
                    user["password"] = body.get("password", "")
                else:
                    return self.reply(404, json.dumps({"error": "no such request"}))
            self.reply(200, "ok", "text/plain")

    return Handler


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--users", required=True)
    ap.add_argument("--lifetime", type=float, default=120)
    args = ap.parse_args()
    with open(args.users, "r", encoding="utf-8") as f:
        users = json.load(f)["users"]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(State(users)))
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()
    sys.exit(0)


if __name__ == "__main__":
    main()
