#!/usr/bin/env python3
"""Writes the seed packages of fuzz_package and the seed replies of fuzz_reply:
packages exactly as the sync-server stand-in (tests/servers/sync_server.py)
builds them, over the schemas the tests use, in every form a pull or a push
can bring back (a whole database, the changes since a generation with a
deletion, a new table, a column dump, a filter discard, a 244 history).
Each package is written as it is applied (fuzz/corpus/package) and as the
whole HTTP reply that carries it (fuzz/corpus/reply), with a few error
replies beside them. Run from the repository root; the seeds are committed,
so this runs again only when the package format changes.
"""
import json
import os
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "servers"))
import sync_server as server  # noqa: E402

server.state_dir = tempfile.mkdtemp()
fixtures = os.path.join(root, "tests", "fixtures")
packages = os.path.join(root, "fuzz", "corpus", "package")
replies = os.path.join(root, "fuzz", "corpus", "reply")
os.makedirs(packages, exist_ok=True)
os.makedirs(replies, exist_ok=True)


def schema(name):
    with open(os.path.join(fixtures, *name.split("/"))) as f:
        return json.load(f)


def write(name, data):
    with open(os.path.join(packages, name + ".pkg"), "wb") as f:
        f.write(data)


def reply(name, status, body=b"", code=0, headers=()):
    head = ["HTTP/1.1 %d Status" % status, "Content-Length: %d" % len(body)]
    if code:
        head.append("X-Dravik-Error-Code: %d" % code)
    head.extend(headers)
    with open(os.path.join(replies, name + ".http"), "wb") as f:
        f.write(("\r\n".join(head) + "\r\n\r\n").encode() + body)


def admin(path, db, body=None, **params):
    params["db"] = db
    status, _ = server.handle_admin(path, params, json.dumps(body).encode() if body is not None else b"")
    assert status == 200, path


rid = ["%032x" % (0x00112233445566778899AABBCCDDEE00 + i) for i in range(4)]
admin("/admin/create", "books", {
    "schema": schema("src/schema_small.json"),
    "users": [["ann", "pw", True]],
    "rows": {
        "t1": [{"rid": rid[0], "cols": {"id": 1, "name": "Acme", "rate": 12.5}},
               {"rid": rid[1], "cols": {"id": 2, "name": "Bolt", "rate": 3}}],
        "t2": [{"rid": rid[2], "cols": {"id": 1, "client": 1, "started": "2026-03-01", "it's \"odd\"": 1.5}}],
        "t3": [{"rid": rid[3], "cols": {"proj": 1, "seq": 0, "at": "2026-03-01 09:00:00.000", "len": "01:30:00",
                                        "flag": 1, "uid": "6F9619FF-8B86-D011-B42D-00C04FC964FF",
                                        "pay": 12.5, "data": "ab", "code": "XYZ", "any": "text"}}],
    },
})
con = server.open_db("books")
full = server.build_package(con, 0)
write("full", full)
reply("pull-full", 200, zlib.compress(full))

# Changes since generation 1: a changed row, a deleted one, a new table.
gen = server.new_generation(con)
server.put_row(con, server.schema_of(con), "t1", bytes.fromhex(rid[0]), {"id": 1, "name": "Acme AG", "rate": 14}, gen,
               False)
server.put_row(con, server.schema_of(con), "t1", bytes.fromhex(rid[1]), {}, gen, True)
con.close()
grown = schema("src/schema_small.json")
grown["tbls"]["t4"] = {"name": "notes", "cols": {"c1": {"name": "id", "type": {"name": "identity"}},
                                                  "c2": {"name": "body", "type": {"name": "text", "width": 0}}}}
admin("/admin/set-schema", "books", grown)
con = server.open_db("books")
since = server.build_package(con, 1)
write("since", since)
reply("pull-since", 200, zlib.compress(since))
con.close()

# A column added on the server reaches a client before it as a dump.
admin("/admin/add-column", "books", {"tbl": "t1", "id": "c4", "col": {"name": "city", "type": {"name": "text",
                                                                                              "width": 20}},
                                     "values": {rid[0]: "Bern"}})
con = server.open_db("books")
write("column-dump", server.build_package(con, 1))
con.close()

# A new filter version: the filtered table starts over.
admin("/admin/filter", "books", {"t1": "rate > 1"})
con = server.open_db("books")
write("filter-discard", server.build_package(con, 2, token=json.dumps({"g": 2, "fv": 0})))
status, body = server.history_244(con, True)
history = zlib.decompress(body)
write("history-244", history)
reply("pull-244", 244, body)
reply("pull-245", 245, server.history_244(con, False, 245)[1])
con.close()

# The desktop's own schema, with nothing in it yet.
admin("/admin/create", "desk", {"schema": schema("sync/desktop_schema.json"), "users": [["ann", "pw", True]]})
con = server.open_db("desk")
write("desktop-empty", server.build_package(con, 0))
con.close()

reply("not-modified", 304)
reply("rejected", 400, b"The database name is not valid.", 13000)
reply("purged", 500, b"purged data referenced", 5832)
reply("unauthorised", 401, b"authentication failed")
