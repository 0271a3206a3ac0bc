#!/usr/bin/env python3
"""The mobile companion's side of local-network device sync, for tests.

A scripted phone: it keeps a small record store (categories, projects,
sessions, expenses, deletions, each with its last-modified date in the
phone's own clock), connects to the desktop on loopback, runs the steps of a
JSON script and prints a transcript of every message both ways with times.
It fails its script (exit status 1) on a reply it does not expect.

It shares no code with the desktop: its own framing (a message is UTF-8
text and one NUL; a document is announced by its length and follows without
terminator) and its own XML.

    mobile_peer.py --script S.json [--store seed.json] [--dump out.json]
                   [--skew SECONDS] [--now UNIX] [--port N] [--dnssd-state F]

Script steps (objects with "do"):
  connect   {"port": N} or the port of --port, or of the service the DNS-SD
            stand-in holds (--dnssd-state / "dnssd_state")
  hello     {"word", "key", "name"} (the message is word, key and name
            joined by single spaces; "raw" sends a text as it stands)
  expect    {"reply": text} | {"closed": true} | {"silence_ms": N}
  clock     sends the phone's clock, reads the offset (desktop minus phone is
            minus what comes back); {"expect_offset": n}
  ask       {"since": N | "last"} the date request (phone clock), then reads
            the length, the document and the date the desktop wants changes
            from; {"expect_closed": true} when no answer may come
  apply     applies the last received document to the store
  send      the store's changes since the date the desktop asked for, or
            {"document": text}; {"pass_on": true} adds the deletions received
            from desktops (kept across runs in the dump) whatever their
            dates; {"length": anything} announces another
            length; {"goodbye": text} appends the goodbye to the same write
  goodbye   {"text": "Goodbye"}
  raw       {"bytes": text with \\u0000 for NUL, "repeat": n}
  trickle   {"bytes": text, "every_ms": N, "count": N}: one byte at a time
  pause     {"ms": N}
  mark      {"file": path}: creates the file, so that the test knows the
            phone got this far
  wait      {"file": path, "within_s": N}: goes on once the file exists (the
            test's go-ahead); fails after N seconds (default 30)
  close     closes the connection
  edit      {"add_session": {...}} | {"delete": uid} |
            {"rename_category": [uid, name]}: changes the store (now)
Any step may carry "split": [byte positions] (its bytes go out in pieces
with a short pause between) or "together": true (its bytes wait and go out
with the next step's in one write).
"""
import argparse
import json
import os
import socket
import sys
import time
import xml.etree.ElementTree as ET

KINDS = ("categories", "projects", "sessions", "expenses")
ELEMENT = {"categories": "category", "projects": "project", "sessions": "s", "expenses": "e"}
FIELDS = {
    "categories": ["name", "rate", "lastModified", "menuOrder", "color"],
    "projects": ["name", "defaultCategoryUID", "lastModified", "notes", "menuOrder"],
    "sessions": ["notes", "projectUID", "categoryUID", "rate", "date", "duration", "billed",
                 "lastModified", "doNotRound"],
    "expenses": ["notes", "projectUID", "categoryUID", "date", "amount", "billed", "lastModified"],
}
DATE_FIELDS = ("date", "lastModified")


class Failed(Exception):
    pass


class Peer:
    def __init__(self, args):
        self.args = args
        self.start = time.time()
        self.skew = args.skew
        self.base = args.now if args.now is not None else None
        self.sock = None
        self.pending = b""      # bytes held for one write ("together")
        self.inbox = b""
        self.offset = 0.0       # desktop clock minus phone clock
        self.desktop_since = None  # the date the desktop wants changes from
        self.received = None    # the last document received
        self.passed_on = {}     # deletions received, to pass on
        self.store = {k: {} for k in KINDS}
        self.store["deletions"] = {}
        if args.store:
            with open(args.store) as f:
                seed = json.load(f)
            for k in self.store:
                self.store[k].update(seed.get(k, {}))
            # Deletions received in an earlier run, still to be passed on.
            self.passed_on.update(seed.get("passed_on", {}))

    # ---- clock and transcript ----
    def now(self):
        """The phone's clock: the test's clock plus the skew. A test clock
        given with --now stands still, as the desktop's test clock does."""
        if self.base is not None:
            return int(self.base + self.skew)
        return int(time.time() + self.skew)

    def log(self, direction, text):
        print("[%8.3f] %s %s" % (time.time() - self.start, direction, text), flush=True)

    # ---- the wire ----
    def write(self, data, step):
        data = self.pending + data
        self.pending = b""
        if step.get("together"):
            self.pending = data
            return
        cuts = [c for c in step.get("split", []) if 0 < c < len(data)]
        pieces, last = [], 0
        for c in sorted(cuts):
            pieces.append(data[last:c])
            last = c
        pieces.append(data[last:])
        for i, p in enumerate(pieces):
            if i:
                time.sleep(step.get("split_pause_ms", 150) / 1000.0)
            try:
                self.sock.sendall(p)
            except OSError as e:
                self.log("!", "write failed: %s" % e)
                raise Failed("write failed")

    def send_message(self, text, step):
        self.log(">", text)
        self.write(text.encode("utf-8") + b"\0", step)

    def fill(self, timeout):
        self.sock.settimeout(timeout)
        try:
            chunk = self.sock.recv(65536)
        except socket.timeout:
            return None
        except OSError:
            return b""
        return chunk

    def read_message(self, timeout=20.0):
        deadline = time.time() + timeout
        while b"\0" not in self.inbox:
            left = deadline - time.time()
            if left <= 0:
                raise Failed("no message within %.0f s" % timeout)
            chunk = self.fill(left)
            if chunk is None:
                continue
            if chunk == b"":
                self.log("<", "closed")
                raise Failed("connection closed")
            self.inbox += chunk
        msg, _, self.inbox = self.inbox.partition(b"\0")
        text = msg.decode("utf-8", "replace")
        self.log("<", text)
        return text

    def read_bytes(self, n, timeout=60.0):
        deadline = time.time() + timeout
        while len(self.inbox) < n:
            left = deadline - time.time()
            if left <= 0:
                raise Failed("document incomplete")
            chunk = self.fill(left)
            if chunk is None:
                continue
            if chunk == b"":
                raise Failed("connection closed in a document")
            self.inbox += chunk
        data, self.inbox = self.inbox[:n], self.inbox[n:]
        self.log("<", "document %d bytes" % n)
        return data

    def expect_closed(self, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            chunk = self.fill(max(0.01, deadline - time.time()))
            if chunk == b"":
                self.log("<", "closed")
                return
            if chunk:
                self.inbox += chunk
                raise Failed("expected the connection closed, got %r" % self.inbox[:80])
        raise Failed("the connection stayed open")

    # ---- the store and the documents ----
    def apply(self, data):
        root = ET.fromstring(data)
        changed = 0
        for kind in KINDS:
            container = root.find(kind)
            if container is None:
                continue
            for el in container.findall(ELEMENT[kind]):
                uid = el.get("uid")
                rec = {}
                for child in el:
                    rec[child.tag] = child.text or ""
                for f in DATE_FIELDS:
                    if f in rec and rec[f] != "":
                        # Onto the phone's clock.
                        rec[f] = str(int(float(rec[f]) - self.offset))
                old = self.store[kind].get(uid)
                if old and int(old.get("lastModified", "0")) > int(rec.get("lastModified", "0")):
                    continue
                self.store[kind][uid] = rec
                changed += 1
        dels = root.find("deleted-objects")
        if dels is not None:
            for o in dels.findall("o"):
                uid = o.get("uid")
                date_el = o.find("date")
                when = int(float(date_el.text or "0")) - int(self.offset) if date_el is not None else self.now()
                for kind in KINDS:
                    self.store[kind].pop(uid, None)
                self.store["deletions"][uid] = str(when)
                self.passed_on[uid] = str(when)
        self.log("=", "applied %d records" % changed)

    def build(self, since, pass_on):
        root = ET.Element("bellwick-sync", {"version": "1", "master": "no",
                                            "changesSince": str(since), "changesUntil": str(self.now())})
        for kind in KINDS:
            container = ET.SubElement(root, kind)
            for uid, rec in sorted(self.store[kind].items()):
                if int(rec.get("lastModified", "0")) < since:
                    continue
                el = ET.SubElement(container, ELEMENT[kind], {"uid": uid})
                for f in FIELDS[kind]:
                    if f in rec:
                        ET.SubElement(el, f).text = rec[f]
        dels = ET.SubElement(root, "deleted-objects")
        for uid, when in sorted(self.store["deletions"].items()):
            # A deletion received from a desktop goes on to the next one
            # (pass_on) whenever it was received, however old its date; the
            # phone's own deletions go when they are newer than the date.
            if uid in self.passed_on:
                if not pass_on:
                    continue
            elif int(when) < since:
                continue
            ET.SubElement(dels, "o", {"uid": uid, "date": when})
        return ET.tostring(root, encoding="utf-8")

    # ---- steps ----
    def run(self, steps):
        # A script that names no connection connects to --port first.
        if not any(step["do"] == "connect" for step in steps):
            self.do_connect({})
        for step in steps:
            getattr(self, "do_" + step["do"])(step)

    def do_connect(self, step):
        port = step.get("port") or self.args.port
        state = step.get("dnssd_state") or self.args.dnssd_state
        if not port and state:
            with open(state) as f:
                services = json.load(f)["services"]
            if not services:
                raise Failed("nothing announced")
            port = services[-1]["port"]
            self.log("=", "found %s at port %d" % (services[-1]["name"], port))
        self.sock = socket.create_connection(("127.0.0.1", int(port)), timeout=10)
        self.log("=", "connected")

    def do_hello(self, step):
        text = step.get("raw")
        if text is None:
            text = " ".join([step.get("word", "HelloAgainBWv1"), step["key"], step["name"]])
        self.send_message(text, step)

    def do_expect(self, step):
        if step.get("closed"):
            self.expect_closed(step.get("within_s", 20))
            return
        if "silence_ms" in step:
            chunk = self.fill(step["silence_ms"] / 1000.0)
            if chunk:
                self.inbox += chunk
                raise Failed("expected nothing, got %r" % self.inbox[:80])
            self.log("=", "nothing within %d ms" % step["silence_ms"])
            return
        got = self.read_message(step.get("within_s", 20))
        if got != step["reply"]:
            raise Failed("expected %r, got %r" % (step["reply"], got))

    def do_clock(self, step):
        self.send_message(str(self.now()), step)
        if step.get("together"):
            return
        self.read_offset(step)

    def read_offset(self, step):
        got = self.read_message()
        # The desktop answers with the phone's clock minus its own.
        self.offset = -float(got)
        if "expect_offset" in step and float(got) != step["expect_offset"]:
            raise Failed("offset %s, expected %s" % (got, step["expect_offset"]))

    def do_ask(self, step):
        since = step.get("since", 0)
        if since == "last":
            since = int(self.args.last_since or 0)
        self.send_message(str(since), step)
        if step.get("together"):
            return
        if step.get("expect_closed"):
            self.expect_closed(step.get("within_s", 20))
            return
        length = self.read_message(step.get("within_s", 60))
        self.received = self.read_bytes(int(length))
        self.desktop_since = int(float(self.read_message()))
        with open(self.args.dump + ".received.xml" if self.args.dump else "/dev/null", "wb") as f:
            f.write(self.received)

    def do_apply(self, step):
        self.apply(self.received)

    def do_send(self, step):
        if "document" in step:
            body = step["document"].encode("utf-8")
        else:
            # The desktop asks from its own clock; the phone's records carry
            # the phone's.
            since = (self.desktop_since or 0) - int(self.offset) if self.desktop_since else 0
            body = self.build(max(0, since), step.get("pass_on", False))
        length = str(step.get("length", len(body)))
        self.log(">", length)
        self.log(">", "document %d bytes" % len(body))
        data = length.encode() + b"\0" + (b"" if step.get("no_body") else body)
        if "goodbye" in step:
            self.log(">", step["goodbye"])
            data += step["goodbye"].encode() + b"\0"
        self.write(data, step)

    def do_goodbye(self, step):
        self.send_message(step.get("text", "Goodbye"), step)

    def do_raw(self, step):
        data = step["bytes"].encode("utf-8") * step.get("repeat", 1)
        self.log(">", "%d raw bytes" % len(data))
        self.write(data, step)

    def do_trickle(self, step):
        data = step["bytes"].encode("utf-8")
        for i in range(step.get("count", len(data))):
            try:
                self.sock.sendall(data[i % len(data):i % len(data) + 1])
            except OSError:
                self.log("<", "closed")
                self.log("=", "after %d bytes" % i)
                return
            chunk = self.fill(step["every_ms"] / 1000.0)
            if chunk == b"":
                self.log("<", "closed")
                self.log("=", "after %d bytes" % (i + 1))
                return
        raise Failed("the connection stayed open")

    def do_pause(self, step):
        time.sleep(step["ms"] / 1000.0)

    def do_mark(self, step):
        with open(step["file"], "w") as f:
            f.write("1")
        self.log("=", "marked " + step["file"])

    def do_wait(self, step):
        deadline = time.time() + step.get("within_s", 30)
        while not os.path.exists(step["file"]):
            if time.time() > deadline:
                raise Failed("no go-ahead " + step["file"])
            time.sleep(0.01)
        self.log("=", "go-ahead " + step["file"])

    def do_close(self, step):
        if self.pending:
            self.sock.sendall(self.pending)
            self.pending = b""
        self.sock.close()
        self.log("=", "closed by the phone")

    def do_edit(self, step):
        now = str(self.now())
        if "add_session" in step:
            rec = dict(step["add_session"])
            uid = rec.pop("uid")
            rec.setdefault("date", now)
            rec.setdefault("lastModified", now)
            self.store["sessions"][uid] = rec
        if "delete" in step:
            uid = step["delete"]
            for kind in KINDS:
                self.store[kind].pop(uid, None)
            self.store["deletions"][uid] = now
        if "rename_category" in step:
            uid, name = step["rename_category"]
            self.store["categories"][uid]["name"] = name
            self.store["categories"][uid]["lastModified"] = now
        self.log("=", "edited")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--script", required=True)
    ap.add_argument("--store")
    ap.add_argument("--dump")
    ap.add_argument("--skew", type=float, default=0)
    ap.add_argument("--now", type=float)
    ap.add_argument("--port", type=int)
    ap.add_argument("--dnssd-state")
    ap.add_argument("--last-since")
    args = ap.parse_args()
    with open(args.script) as f:
        steps = json.load(f)
    peer = Peer(args)
    status = 0
    try:
        peer.run(steps)
        print("SCRIPT DONE", flush=True)
    except Failed as e:
        print("FAIL: %s" % e, flush=True)
        status = 1
    finally:
        if args.dump:
            dump = {k: peer.store[k] for k in peer.store}
            dump["passed_on"] = peer.passed_on
            with open(args.dump, "w") as f:
                json.dump(dump, f, indent=1, sort_keys=True)
    sys.exit(status)


if __name__ == "__main__":
    main()
