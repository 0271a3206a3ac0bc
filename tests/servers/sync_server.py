#!/usr/bin/env python3
"""A small stand-in for the sync server, for tests only.

It listens on loopback, prints "PORT <n>" once bound and stops by itself after
--lifetime seconds. Each dbfile is one SQLite file in --state: its users, its
generations, the client stamps it has taken, and one row table per synced
table (deletions stay as tombstones). HTTP/1.1 is spoken by hand over sockets
so that a test can have a reply cut at an exact byte.

Conflict rule: columns merge. A pushed change made to the version the
server still holds replaces the row; a deletion leaves a tombstone. A change
made to an older version (another client's push came in between) is merged
against that version, which the server keeps (h$ tables): the columns the
push changed and the server did not take the push's values, every other
column keeps the server's (where both changed a column the first push
stands; the later pusher gets the row back in its reply and decides). A
row the server deleted since stays deleted, and a deletion of a row the
server changed since is not taken. When the version the change was made to
is no longer known, the push replaces the row. Local generations of one
push are taken oldest (most negative) first.

Identity columns are numbered by the server: a pushed row whose number is
missing or taken by another row gets the next free one (the push's reply
brings it back to the client).

A push is refused as a real server refuses it (406): a package it cannot read
or whose SHA-1 differs (3784), a row that breaks NOT NULL (2760), a unique key
(3016, in the host's words: "... in object '[dbo].[table]'. The duplicate key
value is (...)."), a check (3272) or a foreign key (3528) once the push is applied, a
change of a version older than the oldest kept generation (5832), and a
recovery push whose history differs from the server's (4296; "@<code> ..."
when the recovered data itself is refused). A recovery push (one whose package
holds positive generations the server lost) brings those generations back
under their own numbers and stamps.

Pull statuses besides 200/304/244: 245 when the baseline is older than the
oldest generation kept (purged), 246 when the client's filter id is not the
dbfile's. Both carry the history like 244.

Filters: rows of a filtered table reach a client only when they pass the
table's filter. A pull whose filter-base token names an older filter version
gets a 'filter-discard' row and every passing row of each filtered table.
Column dumps: a column added through the admin channel reaches clients whose
baseline predates it as a 'column-dump: <name>' row and one row per live row
with the primary key and the column's value.

Admin requests (all POST, for tests):
  GET /                            -> 200 (the reachability probe)
  /admin/create?db=N   body {"schema": {...}, "users": [[name, password, member]],
                              "rows": {"t1": [{"rid": hex, "cols": {name: value}}]}}
  /admin/dump?db=N&tbl=T          -> JSON list of live rows {"rid", "gen", "cols"}
  /admin/snapshot?db=N, /admin/restore?db=N
  /admin/new-first-rstamp?db=N
  /admin/purge?db=N&g0=G          forget generations older than G
  /admin/filter?db=N   body {"t1": "sql condition", ...} (a new filter version)
  /admin/set-schema?db=N body {schema}  (new tables and columns; a new generation)
  /admin/add-column?db=N body {"tbl": tid, "id": cid, "col": {...}, "values": {rid hex: v}}
                       (a new generation; clients before it get a column dump)
  /admin/fault  body {"status": s, "code": c, "when": "before"|"after",
                      "drop_after": n, "drop_after_commit": true, "truncate": n,
                      "corrupt": true, "stall": seconds, "delay": seconds (the reply comes late, whole),
                      "forever244": true (pulls and pushes),
                      "drop_upload": n (a push's connection closes after n body bytes)}
                applies to the next sync request (forever244 until cleared)
  /admin/password?db=N  body {"name": n, "password": p}  changes a user's password
  /admin/state                    -> {"stalls": replies that began a stall}
  /admin/legacy?db=N   body {"first": hex, "stamps": {gen: hex}} (the dbfile as
                       older clients know it: legacy txid = generation)
  /admin/script  body [{"status": s, "headers": {..}, "body_hex": h, "zlib": bool}
                       or {"pass": true} (the stand-in answers) or {"drop": true}
                       or {"stall": seconds}]
                 queues scripted replies for the next sync requests and starts
                 recording them; /admin/seen -> [{"method", "url", "headers",
                 "body_hex" (inflated when zlib)}]

Legacy protocol (older, txid-numbered clients; package version 5): a pull with
"pending" answers whether that push arrived (a 244 reply, or with a "from"
token a package when it did); a pull with pv=6 and a legacy token gets an
upgrade package (p$tx with its generation column, p$gen, 'first'); a pull with
pv=5 a plain one. A legacy push is applied like a current one and answered
204 for "nrp=2", else with a delta of the plain package since its token.
"""
import argparse
import hashlib
import json
import os
import re
import secrets
import shutil
import socket
import sqlite3
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

MAX_BODY = 64 << 20
NAME_RE = re.compile(r"^[a-z0-9_]{1,64}$")
FROM_RE = re.compile(r"^(-?[0-9]+)g([0-9A-Za-z]+)$")

ERR_DBFILE_NOT_FOUND = 4552
ERR_PACKAGE_REJECTED = 3784
ERR_INVALID_DBFILE_NAME = 13000
ERR_CONSTRAINT = 2760
ERR_UNIQUE = 3016
ERR_CHECK = 3272
ERR_FOREIGN_KEY = 3528
ERR_SERVER_ROLLBACK = 4296
ERR_PURGED_DATA = 5832

state_dir = None
fault = {}
stalls = 0  # replies that began a stall, for /admin/state
fault_lock = threading.Lock()
db_lock = threading.Lock()


class Reply(Exception):
    def __init__(self, status, body=b"", code=0):
        super().__init__(status)
        self.status = status
        self.body = body if isinstance(body, bytes) else body.encode()
        self.code = code


def qi(name):
    return '"' + name.replace('"', '""') + '"'


def db_path(name):
    return os.path.join(state_dir, name + ".sqlite")


def open_db(name):
    if not NAME_RE.match(name or ""):
        raise Reply(400, "invalid dbfile name", ERR_INVALID_DBFILE_NAME)
    if not os.path.exists(db_path(name)):
        raise Reply(400, "dbfile not found: " + name, ERR_DBFILE_NOT_FOUND)
    con = tuned(sqlite3.connect(db_path(name), isolation_level=None))
    # Scratch tables for constraint_failure; attached now, since a database
    # cannot be attached inside the push's transaction.
    con.execute("ATTACH DATABASE ':memory:' AS chk")
    return con


def tuned(con):
    """A page cache that holds a big dbfile, and no flushing to the disk: the
    stand-in lives as long as one test, and a crash of the machine is not
    among the faults it plays."""
    con.execute("PRAGMA cache_size=-65536")
    con.execute("PRAGMA synchronous=OFF")
    con.execute("PRAGMA temp_store=MEMORY")
    return con


def schema_of(con):
    return json.loads(con.execute("SELECT v FROM meta WHERE k='schema'").fetchone()[0])


def table_cols(schema, tid):
    cols = schema["tbls"][tid]["cols"]
    return [cols[c]["name"] for c in sorted(cols, key=lambda c: int(c[1:]))]


def pk_cols(schema, tid):
    t = schema["tbls"][tid]
    if t.get("pk"):
        return [t["cols"][c]["name"] for c in t["pk"]["cols"]]
    return [c["name"] for c in t["cols"].values() if c["type"]["name"] == "identity"]


def meta_json(con, k, default):
    row = con.execute("SELECT v FROM meta WHERE k=?", (k,)).fetchone()
    return json.loads(row[0]) if row else default


def set_meta_json(con, k, v):
    con.execute("INSERT OR REPLACE INTO meta VALUES (?, ?)", (k, json.dumps(v)))


def new_generation(con):
    gen = con.execute("SELECT MAX(gen) FROM gens").fetchone()[0] + 1
    con.execute("INSERT INTO gens VALUES (?, ?)", (gen, secrets.randbits(62)))
    return gen


def constraint_failure(con, schema):
    """(code, message) of the first constraint the live rows break, else None.
    The rows are copied into scratch tables (the "chk" database open_db
    attaches) that carry the schema's keys and checks, so SQLite judges them
    as the host would. The copy stays inside SQLite and inside the caller's
    transaction, which is what lets it see the push's own rows; foreign keys
    are judged once every row is in, as a deferred key is at commit."""
    tbls = schema["tbls"]

    def cname(tid, cid):
        return qi(tbls[tid]["cols"][cid]["name"])

    made = []
    try:
        for tid, t in tbls.items():
            parts = []
            for cid, c in t["cols"].items():
                d = qi(c["name"])
                if c.get("notnull"):
                    d += " NOT NULL"
                if c["type"]["name"] == "identity":
                    d += " NOT NULL UNIQUE"
                if c.get("fk"):
                    fk = c["fk"]
                    d += " REFERENCES %s (%s)" % (qi(tbls[fk["ref_tbl_id"]]["name"]),
                                                  cname(fk["ref_tbl_id"], fk["ref_col_id"]))
                for ck in c.get("check", []):
                    d += " CHECK (%s)" % ck["expr"]
                parts.append(d)
            if t.get("pk"):
                parts.append("PRIMARY KEY (%s)" % ", ".join(cname(tid, c) for c in t["pk"]["cols"]))
            for u in t.get("uniques", {}).values():
                parts.append("UNIQUE (%s)" % ", ".join(cname(tid, c) for c in u))
            for fk in t.get("foreignkeys", {}).values():
                parts.append("FOREIGN KEY (%s) REFERENCES %s (%s)" % (
                    ", ".join(cname(tid, c) for c in fk["cols"]), qi(tbls[fk["ref_tbl_id"]]["name"]),
                    ", ".join(cname(fk["ref_tbl_id"], c) for c in fk["cols"].values())))
            for ck in t.get("check", {}).values():
                parts.append("CHECK (%s)" % ck["expr"])
            con.execute("CREATE TABLE chk.%s (%s)" % (qi(t["name"]), ", ".join(parts)))
            made.append(t["name"])
        try:
            for tid, t in tbls.items():
                cols = ", ".join(qi(c) for c in table_cols(schema, tid))
                con.execute("INSERT INTO chk.%s (%s) SELECT %s FROM main.%s WHERE z_deleted=0"
                            % (qi(t["name"]), cols, cols, qi("r$" + tid)))
        except sqlite3.IntegrityError as e:
            msg = str(e)
            if msg.startswith("UNIQUE constraint failed"):
                return ERR_UNIQUE, duplicate_key_text(con, schema, msg)
            if msg.startswith("CHECK constraint failed"):
                return ERR_CHECK, msg
            return ERR_CONSTRAINT, msg
        if con.execute("PRAGMA chk.foreign_key_check").fetchone():
            return ERR_FOREIGN_KEY, "FOREIGN KEY constraint failed"
        return None
    finally:
        for name in reversed(made):
            con.execute("DROP TABLE chk.%s" % qi(name))


def duplicate_key_text(con, schema, msg):
    """The host's own words for a broken unique key: the constraint, the
    object as [dbo].[table] and the duplicated value, e.g.
    "Violation of UNIQUE KEY constraint 'uq_session_guid'. Cannot insert
    duplicate key in object '[dbo].[session]'. The duplicate key value is (S-1)."
    """
    # SQLite names the columns as "table.column, table.column".
    names = [part.strip() for part in msg.split(":", 1)[1].split(",")]
    table = names[0].split(".", 1)[0]
    cols = [n.split(".", 1)[1] for n in names]
    tid = next((t for t, d in schema["tbls"].items() if d["name"] == table), None)
    value = ""
    if tid is not None:
        row = con.execute("SELECT %s FROM %s WHERE z_deleted=0 GROUP BY %s HAVING COUNT(*) > 1 LIMIT 1"
                          % (", ".join(qi(c) for c in cols), qi("r$" + tid), ", ".join(qi(c) for c in cols))).fetchone()
        if row:
            value = ", ".join("NULL" if v is None else str(v) for v in row)
    return ("Violation of UNIQUE KEY constraint 'uq_%s_%s'. Cannot insert duplicate key in object '[dbo].[%s]'. "
            "The duplicate key value is (%s)." % (table, "_".join(cols), table, value))


def identity_col(schema, tid):
    for c in schema["tbls"][tid]["cols"].values():
        if c["type"]["name"] == "identity":
            return c["name"]
    return None


def assign_identities(con, schema, gen):
    """Identity columns are the server's to number, as a host's identity
    columns are: a client numbers its new rows on its own, so two copies
    that each add a row between syncs give them the same number. A row of
    this generation whose number is missing or held by another live row takes
    the next free one, which reaches the client with the push's reply.

    The column is indexed, as a host's identity key is, and the rows that may
    need a number are found in one statement: a push of many rows costs a
    lookup per row, not a scan of the table per row. A row found that way is
    checked again when its turn comes (in row order), since an earlier one may
    have moved away from the number they shared; a number handed out is above
    all others, so it never makes another row need one."""
    moved = set()
    for tid in schema["tbls"]:
        col = identity_col(schema, tid)
        if col is None:
            continue
        table = qi("r$" + tid)
        con.execute("CREATE INDEX IF NOT EXISTS %s ON %s (%s)" % (qi("i$%s$%s" % (tid, col)), table, qi(col)))
        taken = "SELECT 1 FROM %s o WHERE o.%s=%%s AND o.z_rid<>%%s AND o.z_deleted=0" % (table, qi(col))
        for rid, in con.execute("SELECT z_rid FROM %s r WHERE z_gen=? AND z_deleted=0 AND (%s IS NULL OR EXISTS (%s))"
                                " ORDER BY rowid" % (table, qi(col), taken % ("r." + qi(col), "r.z_rid")),
                                (gen,)).fetchall():
            if con.execute("SELECT 1 FROM %s r WHERE z_rid=? AND %s IS NOT NULL AND NOT EXISTS (%s)"
                           % (table, qi(col), taken % ("r." + qi(col), "r.z_rid")), (rid,)).fetchone():
                continue
            old = con.execute("SELECT %s FROM %s WHERE z_rid=?" % (qi(col), table), (rid,)).fetchone()[0]
            con.execute("UPDATE %s SET %s=(SELECT COALESCE(MAX(%s), 0) + 1 FROM %s) WHERE z_rid=?"
                        % (table, qi(col), qi(col), table), (rid,))
            if old is not None:
                new = con.execute("SELECT %s FROM %s WHERE z_rid=?" % (qi(col), table), (rid,)).fetchone()[0]
                follow_new_identity(con, schema, tid, gen, old, new, moved)


def follow_new_identity(con, schema, tid, gen, old, new, moved):
    """The rows of the same push that refer to a row numbered anew held its
    client's number for it: they follow the row to its new number, as a host
    renumbers the keys of one batch together. `moved` holds the references
    already moved, which a later number handed out must not move again."""
    for rtid, t in schema["tbls"].items():
        refs = [c["name"] for c in t["cols"].values() if c.get("fk", {}).get("ref_tbl_id") == tid]
        for fk in t.get("foreignkeys", {}).values():
            if fk.get("ref_tbl_id") == tid and len(fk.get("cols", {})) == 1:
                refs.append(t["cols"][next(iter(fk["cols"]))]["name"])
        for name in refs:
            table = qi("r$" + rtid)
            for rid, in con.execute("SELECT z_rid FROM %s WHERE z_gen=? AND z_deleted=0 AND %s=?"
                                    % (table, qi(name)), (gen, old)).fetchall():
                if (rtid, rid, name) not in moved:
                    moved.add((rtid, rid, name))
                    con.execute("UPDATE %s SET %s=? WHERE z_rid=?" % (table, qi(name)), (new, rid))


def create_dbfile(name, definition):
    if not NAME_RE.match(name or ""):
        raise Reply(400, "invalid dbfile name", ERR_INVALID_DBFILE_NAME)
    if os.path.exists(db_path(name)):
        os.unlink(db_path(name))
    con = sqlite3.connect(db_path(name), isolation_level=None)
    schema = definition["schema"]
    con.execute("BEGIN")
    con.execute("CREATE TABLE meta (k TEXT PRIMARY KEY, v)")
    con.execute("CREATE TABLE users (name TEXT PRIMARY KEY, password TEXT, member INT)")
    con.execute("CREATE TABLE gens (gen INTEGER PRIMARY KEY, stamp INTEGER NOT NULL)")
    con.execute("CREATE TABLE client_stamps (stamp BLOB PRIMARY KEY, gen INT NOT NULL)")
    con.execute("INSERT INTO meta VALUES ('schema', ?)", (json.dumps(schema),))
    con.execute("INSERT INTO meta VALUES ('first_rstamp', ?)", (secrets.token_hex(16),))
    con.execute("INSERT INTO gens VALUES (1, ?)", (secrets.randbits(62),))
    for tid in schema["tbls"]:
        cols = ", ".join(qi(c) for c in table_cols(schema, tid))
        con.execute('CREATE TABLE %s (z_rid BLOB PRIMARY KEY, z_gen INT, z_prev INT, z_deleted INT, %s)'
                    % (qi("r$" + tid), cols))
    for user in definition.get("users", []):
        con.execute("INSERT INTO users VALUES (?,?,?)", (user[0], user[1], 1 if user[2] else 0))
    for tid, rows in definition.get("rows", {}).items():
        for row in rows:
            put_row(con, schema, tid, bytes.fromhex(row["rid"]), row.get("cols", {}), 1, False)
    con.execute("COMMIT")
    con.close()


def put_row(con, schema, tid, rid, values, gen, deleted):
    put_rows(con, schema, tid, [(rid, values, deleted)], gen)


def put_rows(con, schema, tid, rows, gen):
    """put_row for many rows (rid, values, deleted) of one table in one statement
    run; the rows are taken in order, so a later one of the same row id wins."""
    cols = table_cols(schema, tid)
    table = qi("r$" + tid)
    names = ["z_rid", "z_gen", "z_prev", "z_deleted"] + cols
    sql = ("INSERT OR REPLACE INTO %s (%s) VALUES (?, ?, (SELECT z_gen FROM %s WHERE z_rid=?), ?%s)"
           % (table, ", ".join(qi(n) for n in names), table, ", ?" * len(cols)))
    con.executemany(sql, ([rid, gen, rid, 1 if deleted else 0] + [None if deleted else values.get(c) for c in cols]
                          for rid, values, deleted in rows))


def authenticate(con, params, headers):
    user = params.get("u")
    # Header values arrive decoded as Latin-1; the client sends UTF-8.
    password = headers.get("x-dravik-password", "")
    try:
        password = password.encode("latin-1").decode("utf-8")
    except UnicodeError:
        pass
    row = con.execute("SELECT password, member FROM users WHERE name=?", (user,)).fetchone() if user else None
    if row is None or row[0] != password:
        raise Reply(401, "authentication failed")
    if not row[1]:
        raise Reply(403, "not a member of this dbfile")


def build_package(con, since, gens_from=None, extra=None, token=None):
    """A package file (bytes) with the generations newer than `since` and one
    row per row id changed since then, at its latest state. `token` is the
    client's filter-base token (text) or None."""
    schema = schema_of(con)
    filt = meta_json(con, "filter", {})
    fv = meta_json(con, "fv", 0)
    dumps = meta_json(con, "dumps", [])
    try:
        token_fv = json.loads(token).get("fv", 0) if token else 0
    except (ValueError, AttributeError):
        token_fv = -1
    discard = set()
    if since and token_fv != fv:
        discard = set(filt) | set(meta_json(con, "filtered_ever", []))
    first = con.execute("SELECT v FROM meta WHERE k='first_rstamp'").fetchone()[0]
    g0 = con.execute("SELECT MIN(gen) FROM gens").fetchone()[0]
    newest = con.execute("SELECT MAX(gen) FROM gens").fetchone()[0]
    header = {"pv": 6, "schema": schema, "first-rstamp": first, "g0": g0, "filter-base": {"g": newest, "fv": fv}}
    if extra:
        header.update(extra)
    fd, path = tempfile.mkstemp(dir=state_dir, suffix=".pkg")
    os.close(fd)
    os.unlink(path)
    pkg = sqlite3.connect(path, isolation_level=None)
    try:
        pkg.execute("PRAGMA page_size=512")
        # A scratch file, removed whatever happens: no journal, no flushing.
        pkg.execute("PRAGMA journal_mode=OFF")
        pkg.execute("PRAGMA synchronous=OFF")
        pkg.execute("PRAGMA cache_size=-65536")
        # The dbfile (committed state) is read from here, so that rows are
        # copied inside SQLite.
        main_file = [r[2] for r in con.execute("PRAGMA database_list") if r[1] == "main"][0]
        pkg.execute("ATTACH DATABASE ? AS src", (main_file,))
        pkg.execute("BEGIN")
        pkg.execute("CREATE TABLE p$gen(generation INTEGER PRIMARY KEY, id INTEGER)")
        pkg.execute("INSERT INTO p$gen VALUES (0, ?)", (json.dumps(header, separators=(",", ":")),))
        if since is not None:
            for tid in schema["tbls"]:
                cols = table_cols(schema, tid)
                cond = filt.get(tid, "1")
                # A table whose filter changed since the client's token starts over:
                # its local content is discarded and every passing row sent.
                lo_gen = 0 if tid in discard else since
                rows = ("FROM src.%s WHERE z_gen > ? AND (z_deleted=1 OR (%s))%s"
                        % (qi("r$" + tid), cond,
                           " AND NOT z_deleted" if lo_gen == 0 else ""))  # a full package carries no tombstones
                wanted = (pkg.execute("SELECT EXISTS (SELECT 1 %s)" % rows, (lo_gen,)).fetchone()[0]
                          or tid in discard or any(d[0] == tid and 0 < since < d[2] for d in dumps))
                if not wanted:
                    continue
                pkg.execute('CREATE TABLE %s (z_rid BLOB, z_gen_del INT, z_gen_add INT, %s)'
                            % (qi("p$u$" + tid), ", ".join(qi(c) for c in cols)))

                out = []

                def put(rid, gen_del, gen_add, values, out=out):
                    out.append([rid, gen_del, gen_add] + values)
                insert = "INSERT INTO %s VALUES (%s)" % (qi("p$u$" + tid), ", ".join("?" * (3 + len(cols))))
                if tid in discard:
                    pkg.execute(insert, ["filter-discard", None, None] + [None] * len(cols))
                # A tombstone carries the version it deletes; a change the one
                # it replaces when the client's baseline holds it.
                pkg.execute("INSERT INTO %s SELECT z_rid, CASE WHEN z_deleted THEN z_prev "
                            "WHEN ? AND z_prev IS NOT NULL AND z_prev <= ? THEN z_prev END, z_gen, %s %s"
                            % (qi("p$u$" + tid), ", ".join(qi(c) for c in cols), rows),
                            (1 if since > 0 and tid not in discard else 0, since, lo_gen))
                for tid2, name, gen in dumps:
                    if tid2 != tid or not 0 < since < gen:
                        continue
                    put("column-dump: " + name, None, None, [None] * len(cols))
                    keys = pk_cols(schema, tid)
                    for r in con.execute("SELECT %s FROM %s WHERE z_deleted=0 AND (%s)"
                                         % (", ".join(qi(c) for c in keys + [name]), qi("r$" + tid), cond)):
                        values = dict(zip(keys + [name], r))
                        put(None, None, None, [values.get(c) for c in cols])
                pkg.executemany(insert, out)
        lo = gens_from if gens_from is not None else (since if since is not None else 0)
        for gen, stamp in con.execute("SELECT gen, stamp FROM gens WHERE gen > ? ORDER BY gen", (lo,)):
            pkg.execute("INSERT INTO p$gen VALUES (?, ?)", (gen, stamp))
        pkg.execute("COMMIT")
        pkg.close()
        with open(path, "rb") as f:
            return f.read()
    finally:
        if os.path.exists(path):
            os.unlink(path)


def parse_from(con, text):
    """The baseline generation, or None when the server does not know it."""
    m = FROM_RE.match(text or "")
    if not m:
        return None
    row = con.execute("SELECT stamp FROM gens WHERE gen=?", (int(m.group(1)),)).fetchone()
    if row is None or str(row[0]) != m.group(2):
        return None
    return int(m.group(1))


def reply_z(data):
    """A reply body as zlib data; the fastest level, as the bytes only cross
    the loopback."""
    return zlib.compress(data, 1)


def history_244(con, push_succeeded, status=244):
    return status, reply_z(build_package(con, None, gens_from=0, extra={"push-succeeded": push_succeeded}))


def token_current(con, token):
    try:
        return (json.loads(token).get("fv", 0) if token else 0) == meta_json(con, "fv", 0)
    except (ValueError, AttributeError):
        return False


def handle_pull(params, headers):
    con = open_db(params.get("db"))
    try:
        authenticate(con, params, headers)
        if is_legacy_pull(params):
            return legacy_pull(con, params, headers)
        with fault_lock:
            if fault.get("forever244"):
                return history_244(con, False)
        pending = params.get("pending")
        if pending is not None:
            try:
                stamp = bytes.fromhex(pending)
            except ValueError:
                raise Reply(400, "bad pending stamp")
            held = con.execute("SELECT gen FROM client_stamps WHERE stamp=?", (stamp,)).fetchone()
            if not held:
                return history_244(con, False)
        if "filter" in params and params["filter"] != str(schema_of(con).get("filter_id", 0)):
            return history_244(con, bool(pending), 246)
        if "from" not in params:
            return 200, reply_z(build_package(con, 0))
        m = FROM_RE.match(params["from"])
        g0 = con.execute("SELECT MIN(gen) FROM gens").fetchone()[0]
        if m and int(m.group(1)) < g0:
            return history_244(con, bool(pending), 245)
        since = parse_from(con, params["from"])
        if since is None:
            return history_244(con, bool(pending))
        newest = con.execute("SELECT MAX(gen) FROM gens").fetchone()[0]
        token = headers.get("x-dravik-filter-base")
        if newest <= since and token_current(con, token) and pending is None:
            return 304, b""
        return 200, reply_z(build_package(con, since, token=token))
    finally:
        con.close()


def vcdiff_add_only(source, target):
    """A VCDIFF delta against the source that builds the target from its own
    bytes alone, in windows of at most 64 KiB as a real encoder keeps them."""
    def varint(n):
        out = [n & 0x7f]
        n >>= 7
        while n:
            out.append(0x80 | (n & 0x7f))
            n >>= 7
        return bytes(reversed(out))
    out = bytearray([0xD6, 0xC3, 0xC4, 0x00, 0x00])
    for at in range(0, max(len(target), 1), 65536):
        piece = target[at:at + 65536]
        inst = bytes([1]) + varint(len(piece))  # ADD with its size following
        body = varint(len(piece)) + bytes([0]) + varint(len(piece)) + varint(len(inst)) + varint(0) + piece + inst
        out += bytes([0x01]) + varint(0) + varint(0) + varint(len(body)) + body
    return bytes(out)


def handle_push(params, headers, body, on_commit):
    con = open_db(params.get("db"))
    try:
        authenticate(con, params, headers)
        try:
            inflater = zlib.decompressobj()
            raw = inflater.decompress(body, MAX_BODY)
            if inflater.unconsumed_tail or not inflater.eof:
                raise Reply(406, "package too large or incomplete", ERR_PACKAGE_REJECTED)
        except zlib.error:
            raise Reply(406, "package is not zlib data", ERR_PACKAGE_REJECTED)
        if hashlib.sha1(raw).hexdigest() != (params.get("h") or "").lower():
            raise Reply(406, "package hash mismatch", ERR_PACKAGE_REJECTED)
        if is_legacy_package(raw):
            return legacy_push(con, params, raw, on_commit)
        with fault_lock:
            if fault.get("forever244"):
                return history_244(con, False)
        since = parse_from(con, params.get("from", "")) if params.get("from") else None
        if params.get("from") and since is None:
            return history_244(con, False)
        fd, path = tempfile.mkstemp(dir=state_dir, suffix=".in")
        with os.fdopen(fd, "wb") as f:
            f.write(raw)
        try:
            apply_push(con, path, on_commit)
        finally:
            os.unlink(path)
        if since is None:
            return 200, reply_z(vcdiff_add_only(raw, build_package(con, 0)))
        return 200, reply_z(vcdiff_add_only(raw, build_package(con, since,
                                                                     token=headers.get("x-dravik-filter-base"))))
    finally:
        con.close()


def apply_push(con, path, on_commit):
    schema = schema_of(con)
    pkg = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        try:
            header = json.loads(pkg.execute("SELECT id FROM p$gen WHERE generation=0").fetchone()[0])
        except (sqlite3.Error, TypeError, ValueError):
            raise Reply(406, "not a package", ERR_PACKAGE_REJECTED)
        if header.get("pv") != 6:
            raise Reply(406, "package version %r" % header.get("pv"), ERR_PACKAGE_REJECTED)
        tables = [r[0] for r in pkg.execute("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'p$u$%'")]
        for tname in tables:
            if tname[4:] not in schema["tbls"]:
                raise Reply(406, "unknown table " + tname[4:], ERR_PACKAGE_REJECTED)
        # Attached as well, so that rows are copied inside SQLite (never written).
        con.execute("ATTACH DATABASE ? AS pkgfile", (path,))
        try:
            con.execute("BEGIN IMMEDIATE")
            try:
                apply_package(con, pkg, schema, tables)
                on_commit("before")
            except BaseException:
                con.execute("ROLLBACK")
                raise
            con.execute("COMMIT")
        finally:
            con.execute("DETACH DATABASE pkgfile")
        on_commit("after")
    finally:
        pkg.close()


def package_rows(pkg, schema, tname, gen):
    """(rid, gen_del, values, deleted) of the package's rows of one generation.
    A row whose every column is null is a deletion."""
    pcols = [r[1] for r in pkg.execute("PRAGMA table_info(%s)" % qi(tname))][3:]
    cols = table_cols(schema, tname[4:])
    unknown = [c for c in pcols if c not in cols]
    if unknown:
        raise Reply(406, "unknown column " + unknown[0], ERR_PACKAGE_REJECTED)
    for r in pkg.execute("SELECT z_rid, z_gen_del, %s FROM %s WHERE z_gen_add=? AND typeof(z_rid)='blob'"
                         % (", ".join(qi(c) for c in pcols) or "NULL", qi(tname)), (gen,)):
        values = dict(zip(pcols, r[2:]))
        if len(r[0]) != 16:
            raise Reply(406, "row id of %d bytes" % len(r[0]), ERR_PACKAGE_REJECTED)
        yield r[0], r[1], values, all(v is None for v in values.values())


def keep_versions(con, tid, rids_sql, params):
    """Copies the current versions of the rows that rids_sql selects (a
    query of z_rid values) into the table's history h$<tid>, before a push
    replaces them: a later push made to one of them is merged against it."""
    table = qi("r$" + tid)
    have = [r[1] for r in con.execute("PRAGMA table_info(%s)" % table)]
    hist = qi("h$" + tid)
    known = [r[1] for r in con.execute("PRAGMA table_info(%s)" % hist)]
    if not known:
        con.execute("CREATE TABLE %s (%s, PRIMARY KEY (z_rid, z_gen))" % (hist, ", ".join(qi(c) for c in have)))
    else:
        for c in have:
            if c not in known:
                con.execute("ALTER TABLE %s ADD COLUMN %s" % (hist, qi(c)))
    names = ", ".join(qi(c) for c in have)
    con.execute("INSERT OR IGNORE INTO %s (%s) SELECT %s FROM %s WHERE z_rid IN (%s)"
                % (hist, names, names, table, rids_sql), params)


def merge_stale_changes(con, pkg, schema, tname, gen, new_gen):
    """Settles the package's changes of this generation that were made to a
    version the server no longer holds (see the conflict rule). Returns the
    row ids settled here, which the plain copy leaves alone."""
    tid = tname[4:]
    cols = table_cols(schema, tid)
    pcols = [r[1] for r in con.execute("PRAGMA pkgfile.table_info(%s)" % qi(tname))][3:]
    table = qi("r$" + tid)
    hist = qi("h$" + tid)
    if not [r for r in con.execute("PRAGMA table_info(%s)" % hist)]:
        return set()
    # A change made to a version of one of the client's own generations that
    # an earlier push brought here (a push whose reply never reached the
    # client) was made to the server's generation that push became.
    stale = con.execute("SELECT p.z_rid, coalesce(s.gen, p.z_gen_del) FROM pkgfile.%s p JOIN %s r ON r.z_rid = p.z_rid "
                        "LEFT JOIN pkgfile.p$gen g ON p.z_gen_del < 0 AND g.generation = p.z_gen_del "
                        "LEFT JOIN client_stamps s ON s.stamp = g.id "
                        "WHERE p.z_gen_add=? AND typeof(p.z_rid)='blob' AND coalesce(s.gen, p.z_gen_del) > 0 "
                        "AND r.z_gen <> coalesce(s.gen, p.z_gen_del)"
                        % (qi(tname), table), (gen,)).fetchall()
    settled = set()
    quoted = ", ".join(qi(c) for c in cols)
    for rid, base_gen in stale:
        base = con.execute("SELECT z_deleted, %s FROM %s WHERE z_rid=? AND z_gen=?" % (quoted, hist),
                           (rid, base_gen)).fetchone()
        if base is None:
            continue  # the version is not known: the push replaces the row
        server = con.execute("SELECT z_deleted, z_gen, %s FROM %s WHERE z_rid=?" % (quoted, table), (rid,)).fetchone()
        pushed = con.execute("SELECT %s FROM pkgfile.%s WHERE z_rid=? AND z_gen_add=?"
                             % (", ".join(qi(c) for c in pcols) or "NULL", qi(tname)), (rid, gen)).fetchone()
        pushed = dict(zip(pcols, pushed))
        settled.add(rid)
        push_deletes = all(v is None for v in pushed.values())
        if server[0] or push_deletes:
            continue  # deleted there since, or a deletion of a row changed since: the server's stands
        was = dict(zip(cols, base[1:]))
        now = dict(zip(cols, server[2:]))
        merged = dict(now)
        for c in cols:
            if c in pushed and pushed[c] != was[c] and now[c] == was[c]:
                merged[c] = pushed[c]
        if merged == now:
            continue
        keep_versions(con, tid, "?", (rid,))
        con.execute("UPDATE %s SET z_gen=?, z_prev=?, %s WHERE z_rid=?"
                    % (table, ", ".join("%s=?" % qi(c) for c in cols)),
                    [new_gen, server[1]] + [merged[c] for c in cols] + [rid])
    return settled


def copy_package_rows(con, pkg, schema, tname, gen, new_gen, g0=None, merge=False):
    """put_rows of package_rows(pkg, schema, tname, gen) under new_gen, copied
    inside SQLite from the package attached as "pkgfile"; with g0 a change of
    a version older than g0 is refused. The first row that fails a check
    raises what package_rows (or the purge check) raises for it."""
    pcols = [r[1] for r in con.execute("PRAGMA pkgfile.table_info(%s)" % qi(tname))][3:]
    tid = tname[4:]
    cols = table_cols(schema, tid)
    unknown = [c for c in pcols if c not in cols]
    if unknown:
        raise Reply(406, "unknown column " + unknown[0], ERR_PACKAGE_REJECTED)
    src = "pkgfile." + qi(tname)
    rows = "FROM %s p WHERE p.z_gen_add=? AND typeof(p.z_rid)='blob'" % src
    bad = con.execute("SELECT length(p.z_rid), p.z_gen_del %s AND (length(p.z_rid)<>16 OR (? IS NOT NULL AND "
                      "p.z_gen_del IS NOT NULL AND 0<p.z_gen_del AND p.z_gen_del<?)) LIMIT 1" % rows,
                      (gen, g0, g0)).fetchone()
    if bad:
        if bad[0] != 16:
            raise Reply(406, "row id of %d bytes" % bad[0], ERR_PACKAGE_REJECTED)
        raise Reply(406, "changes a version of purged generation %d" % bad[1], ERR_PURGED_DATA)
    settled = merge_stale_changes(con, pkg, schema, tname, gen, new_gen) if merge else set()
    # A new row (no version it replaces) has nothing to keep.
    keep_versions(con, tid, "SELECT p.z_rid %s AND p.z_gen_del IS NOT NULL" % rows, (gen,))
    if con.execute("SELECT 1 %s GROUP BY p.z_rid HAVING COUNT(*) > 1 LIMIT 1" % rows, (gen,)).fetchone():
        # A row id twice: each later row must see the earlier one, row by row.
        put_rows(con, schema, tid, ((rid, values, deleted)
                                    for rid, _, values, deleted in package_rows(pkg, schema, tname, gen)
                                    if rid not in settled), new_gen)
        return
    if settled:
        con.execute("CREATE TEMP TABLE IF NOT EXISTS settled (rid BLOB PRIMARY KEY)")
        con.execute("DELETE FROM temp.settled")
        con.executemany("INSERT INTO temp.settled VALUES (?)", ((r,) for r in settled))
        rows += " AND p.z_rid NOT IN (SELECT rid FROM temp.settled)"
    table = qi("r$" + tid)
    names = ", ".join(qi(n) for n in ["z_rid", "z_gen", "z_prev", "z_deleted"] + cols)
    deleted = " AND ".join("p.%s IS NULL" % qi(c) for c in pcols) or "1"
    # A column the pusher did not know yet (added since its baseline) keeps
    # the value the server holds for the row.
    values = "".join(", p.%s" % qi(c) if c in pcols else ", (SELECT o.%s FROM %s o WHERE o.z_rid=p.z_rid)"
                     % (qi(c), table) for c in cols)
    con.execute("INSERT OR REPLACE INTO %s (%s) SELECT p.z_rid, ?, (SELECT o.z_gen FROM %s o WHERE o.z_rid=p.z_rid), "
                "CASE WHEN %s THEN 1 ELSE 0 END%s %s" % (table, names, table, deleted, values, rows), (new_gen, gen))


def apply_package(con, pkg, schema, tables):
    # History the client holds: generations the server also has must carry the
    # same stamps; newer ones were lost here (a restore) and come back as they were.
    lost = []
    newest = con.execute("SELECT MAX(gen) FROM gens").fetchone()[0]
    for gen, stamp in pkg.execute("SELECT generation, id FROM p$gen WHERE generation > 0 ORDER BY generation"):
        row = con.execute("SELECT stamp FROM gens WHERE gen=?", (gen,)).fetchone()
        if row is not None and str(row[0]) != str(stamp):
            raise Reply(406, "history differs at generation %d" % gen, ERR_SERVER_ROLLBACK)
        if row is None and gen > newest:
            lost.append((gen, stamp))
    for gen, stamp in lost:
        con.execute("INSERT INTO gens VALUES (?, ?)", (gen, int(stamp)))
        for tname in tables:
            copy_package_rows(con, pkg, schema, tname, gen, gen)
    if lost:
        failure = constraint_failure(con, schema)
        if failure:
            raise Reply(406, "@%d %s" % failure, ERR_SERVER_ROLLBACK)

    g0 = con.execute("SELECT MIN(gen) FROM gens").fetchone()[0]
    new_gen = con.execute("SELECT MAX(gen) FROM gens").fetchone()[0] + 1
    fresh = []
    for gen, stamp in pkg.execute("SELECT generation, id FROM p$gen WHERE generation < 0 ORDER BY generation"):
        if not isinstance(stamp, bytes) or len(stamp) != 16:
            raise Reply(406, "local generation without a 16-byte stamp", ERR_PACKAGE_REJECTED)
        if con.execute("SELECT 1 FROM client_stamps WHERE stamp=?", (stamp,)).fetchone():
            continue  # a re-push of what we already hold
        fresh.append(gen)
        con.execute("INSERT INTO client_stamps VALUES (?, ?)", (stamp, new_gen))
    for gen in fresh:  # oldest (most negative) first, so later changes win
        for tname in tables:
            copy_package_rows(con, pkg, schema, tname, gen, new_gen, g0, merge=True)
    if fresh:
        con.execute("INSERT INTO gens VALUES (?, ?)", (new_gen, secrets.randbits(62)))
        assign_identities(con, schema, new_gen)
        failure = constraint_failure(con, schema)
        if failure:
            raise Reply(406, failure[1], failure[0])


def handle_admin(path, params, body):
    name = params.get("db")
    if path == "/admin/create":
        create_dbfile(name, json.loads(body))
        return 200, b"created"
    if path == "/admin/dump":
        con = open_db(name)
        try:
            schema = schema_of(con)
            tid = params["tbl"]
            cols = table_cols(schema, tid)
            out = []
            for r in con.execute("SELECT z_rid, z_gen, %s FROM %s WHERE z_deleted=0 ORDER BY z_rid"
                                 % (", ".join(qi(c) for c in cols), qi("r$" + tid))):
                out.append({"rid": r[0].hex(), "gen": r[1], "cols": dict(zip(cols, r[2:]))})
            return 200, json.dumps(out).encode()
        finally:
            con.close()
    if path in ("/admin/snapshot", "/admin/restore"):
        open_db(name).close()
        src, dst = db_path(name), db_path(name) + ".snapshot"
        if path == "/admin/restore":
            src, dst = dst, src
        shutil.copyfile(src, dst)
        return 200, b"ok"
    if path == "/admin/new-first-rstamp":
        con = open_db(name)
        con.execute("UPDATE meta SET v=? WHERE k='first_rstamp'", (secrets.token_hex(16),))
        con.close()
        return 200, b"ok"
    if path == "/admin/purge":
        con = open_db(name)
        g0 = int(params["g0"])
        schema = schema_of(con)
        con.execute("DELETE FROM gens WHERE gen < ? AND gen <> (SELECT MAX(gen) FROM gens)", (g0,))
        for tid in schema["tbls"]:
            con.execute("DELETE FROM %s WHERE z_deleted=1 AND z_gen < ?" % qi("r$" + tid), (g0,))
            if [r for r in con.execute("PRAGMA table_info(%s)" % qi("h$" + tid))]:
                con.execute("DELETE FROM %s WHERE z_gen < ?" % qi("h$" + tid), (g0,))
        con.close()
        return 200, b"ok"
    if path == "/admin/filter":
        con = open_db(name)
        con.execute("BEGIN")
        filt = json.loads(body)
        set_meta_json(con, "filter", filt)
        set_meta_json(con, "fv", meta_json(con, "fv", 0) + 1)
        set_meta_json(con, "filtered_ever", sorted(set(meta_json(con, "filtered_ever", [])) | set(filt)))
        con.execute("COMMIT")
        con.close()
        return 200, b"ok"
    if path == "/admin/add-column":
        con = open_db(name)
        req = json.loads(body)
        tid, col = req["tbl"], req["col"]
        con.execute("BEGIN")
        schema = schema_of(con)
        schema["tbls"][tid]["cols"][req["id"]] = col
        con.execute("UPDATE meta SET v=? WHERE k='schema'", (json.dumps(schema),))
        con.execute("ALTER TABLE %s ADD COLUMN %s" % (qi("r$" + tid), qi(col["name"])))
        for rid, value in req.get("values", {}).items():
            con.execute("UPDATE %s SET %s=? WHERE z_rid=?" % (qi("r$" + tid), qi(col["name"])),
                        (value, bytes.fromhex(rid)))
        gen = new_generation(con)
        set_meta_json(con, "dumps", meta_json(con, "dumps", []) + [[tid, col["name"], gen]])
        con.execute("COMMIT")
        con.close()
        return 200, b"ok"
    if path == "/admin/set-schema":
        con = open_db(name)
        schema = json.loads(body)
        con.execute("BEGIN")
        old = schema_of(con)
        for tid in schema["tbls"]:
            cols = table_cols(schema, tid)
            if tid not in old["tbls"]:
                con.execute('CREATE TABLE %s (z_rid BLOB PRIMARY KEY, z_gen INT, z_prev INT, z_deleted INT, %s)'
                            % (qi("r$" + tid), ", ".join(qi(c) for c in cols)))
                continue
            have = [r[1] for r in con.execute("PRAGMA table_info(%s)" % qi("r$" + tid))]
            for c in cols:
                if c not in have:
                    con.execute("ALTER TABLE %s ADD COLUMN %s" % (qi("r$" + tid), qi(c)))
        con.execute("UPDATE meta SET v=? WHERE k='schema'", (json.dumps(schema),))
        new_generation(con)
        con.execute("COMMIT")
        con.close()
        return 200, b"ok"
    if path in ("/admin/legacy", "/admin/script", "/admin/seen"):
        return legacy_admin(path, name, body)
    if path == "/admin/password":
        change = json.loads(body)
        con = open_db(name)
        try:
            con.execute("UPDATE users SET password=? WHERE name=?", (change["password"], change["name"]))
            con.commit()
        finally:
            con.close()
        return 200, b"ok"
    if path == "/admin/state":
        return 200, json.dumps({"stalls": stalls}).encode()
    if path == "/admin/fault":
        with fault_lock:
            fault.clear()
            fault.update(json.loads(body or b"{}"))
        return 200, b"ok"
    raise Reply(404, "no such admin request")


def read_request(sock):
    buf = b""
    while b"\r\n\r\n" not in buf:
        chunk = sock.recv(65536)
        if not chunk:
            return None
        buf += chunk
        if len(buf) > 65536:
            return None
    head, rest = buf.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    method, target, _ = lines[0].split(" ", 2)
    headers = {}
    for line in lines[1:]:
        k, _, v = line.partition(":")
        headers[k.strip().lower()] = v.strip()
    length = int(headers.get("content-length", "0"))
    if length > MAX_BODY:
        raise Reply(413, "request too large")
    with fault_lock:
        cut = fault.get("drop_upload") if target.startswith("/push") else None
        if cut is not None:
            fault.clear()
    if cut is not None:  # the connection dies after this many bytes of the body
        while len(rest) < min(int(cut), length):
            chunk = sock.recv(65536)
            if not chunk:
                break
            rest += chunk
        return None
    # The body is gathered in one buffer that grows in place: a package of
    # many megabytes arrives in many chunks.
    body = bytearray(rest)
    while len(body) < length:
        chunk = sock.recv(1 << 20)
        if not chunk:
            return None
        body += chunk
    return method, target, headers, bytes(body[:length])


def send_reply(sock, status, body, code, f):
    extra = "X-Dravik-Error-Code: %d\r\n" % code if code else ""
    if f.get("corrupt") and body:
        body = bytes(b ^ 0x5a for b in body)
    head = ("HTTP/1.1 %d S\r\nContent-Length: %d\r\n%sConnection: close\r\n\r\n" % (status, len(body), extra)).encode()
    data = head + body
    if "truncate" in f:
        data = head + body[: int(f["truncate"])]
    if "drop_after" in f:
        sock.sendall(data[: int(f["drop_after"])])
        return
    if f.get("delay"):
        time.sleep(float(f["delay"]))  # then the whole reply, late
    if f.get("stall"):
        # Nothing is sent while stalled: a reply whose whole head had arrived
        # would end a request that has no body, and the client would go on.
        global stalls
        stalls += 1
        time.sleep(float(f["stall"]))
        return
    sock.sendall(data)


def serve(sock):
    try:
        req = read_request(sock)
        if req is None:
            return
        method, target, headers, body = req
        url = urllib.parse.urlsplit(target)
        params = {}
        for k, v in urllib.parse.parse_qsl(url.query, keep_blank_values=True):
            params[k] = v
        if url.path.startswith("/admin/"):
            status, out = handle_admin(url.path, params, body)
            send_reply(sock, status, out, 0, {})
            return
        if url.path in ("", "/") and method == "GET":
            # The server's own address answers, as a live server does to a
            # reachability probe.
            send_reply(sock, 200, b"BellwickSync server", 0, {})
            return
        if scripted_reply(sock, method, target, headers, body):
            return
        with fault_lock:
            f = dict(fault)
            if not f.get("forever244"):
                fault.clear()
        if f.get("status") and f.get("when", "before") == "before":
            send_reply(sock, int(f["status"]), b"fault", int(f.get("code", 0)), f)
            return

        def on_commit(when):
            if when == "after" and f.get("drop_after_commit"):
                raise ConnectionAbortedError()
            if when == "after" and f.get("status") and f.get("when") == "after":
                raise Reply(int(f["status"]), "fault", int(f.get("code", 0)))

        with db_lock:
            if url.path == "/pull" and method == "GET":
                status, out = handle_pull(params, headers)
            elif url.path == "/push" and method == "POST":
                status, out = handle_push(params, headers, body, on_commit)
            else:
                raise Reply(404, "unknown request")
        send_reply(sock, status, out, 0, f)
    except Reply as r:
        send_reply(sock, r.status, r.body, r.code, {})
    except ConnectionAbortedError:
        pass
    except Exception as e:  # a fault of the stand-in itself
        try:
            send_reply(sock, 500, ("stand-in failure: %r" % e).encode(), 0, {})
        except OSError:
            pass
    finally:
        sock.close()


# ---- legacy protocol (older, txid-numbered clients) ----

LEGACY_PUSH_TXID = 9223372036854775792
LEGACY_TOKEN_RE = re.compile(r"^([0-9]+),([0-9A-Fa-f]{32}),(-?[0-9]+),([0-9]+),([0-9]+)(.*)$")
script = []      # scripted replies for the next sync requests
seen = []        # requests recorded while scripting
script_lock = threading.Lock()


def legacy_stamp(con, gen):
    stamps = meta_json(con, "legacy_stamps", {})
    if str(gen) in stamps:
        return stamps[str(gen)].upper()
    row = con.execute("SELECT stamp FROM gens WHERE gen=?", (gen,)).fetchone()
    return "%032X" % (row[0] if row else 0)


def legacy_token(con):
    newest = con.execute("SELECT MAX(gen) FROM gens").fetchone()[0]
    count = con.execute("SELECT COUNT(*) FROM gens").fetchone()[0]
    return "%d,%s,0,%d,0" % (newest, legacy_stamp(con, newest), count)


def legacy_since(con, token):
    """The generation a legacy token stands at, or None when this dbfile does
    not know it (another position, another stamp, or no token)."""
    m = LEGACY_TOKEN_RE.match(token or "")
    if not m:
        return None
    gen = int(m.group(1))
    if not con.execute("SELECT 1 FROM gens WHERE gen=?", (gen,)).fetchone():
        return None
    if legacy_stamp(con, gen) != m.group(2).upper():
        return None
    return gen


def is_legacy_pull(params):
    return params.get("pv") == "5" or bool(LEGACY_TOKEN_RE.match(params.get("from") or ""))


def is_legacy_package(raw):
    fd, path = tempfile.mkstemp(dir=state_dir, suffix=".chk")
    with os.fdopen(fd, "wb") as f:
        f.write(raw)
    try:
        pkg = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        try:
            return bool(pkg.execute("SELECT 1 FROM sqlite_master WHERE name='p$tx'").fetchone())
        except sqlite3.Error:
            return False
        finally:
            pkg.close()
    finally:
        os.unlink(path)


def build_legacy_package(con, since, upgrade=False, reply244=None):
    """A legacy package (bytes): the rows changed after generation `since` at
    their latest state, one change each; legacy txid = generation. An upgrade
    package also maps every txid to its generation and lists p$gen."""
    schema = schema_of(con)
    fd, path = tempfile.mkstemp(dir=state_dir, suffix=".lpkg")
    os.close(fd)
    os.unlink(path)
    pkg = sqlite3.connect(path, isolation_level=None)
    try:
        pkg.execute("PRAGMA page_size=512")
        pkg.execute("BEGIN")
        pkg.execute("CREATE TABLE p$tx (txid INTEGER NOT NULL, scheme VARCHAR NULL, rstamp BLOB, rebaseid INTEGER%s)"
                    % (", generation INTEGER" if upgrade else ""))
        pkg.execute("INSERT INTO p$tx (txid, scheme, rstamp, rebaseid) VALUES (0, 5, ?, 0)", (legacy_token(con),))
        if reply244 is not None:
            pkg.execute("INSERT INTO p$tx (txid, scheme) VALUES (?, 'HTTP 244')", (json.dumps(reply244),))
        else:
            pkg.execute("INSERT INTO p$tx (txid, scheme) VALUES (-1, ?)", (json.dumps(schema),))
            for gen, stamp in con.execute("SELECT gen, stamp FROM gens ORDER BY gen"):
                if upgrade:
                    pkg.execute("INSERT INTO p$tx (txid, rebaseid, generation) VALUES (?, 0, ?)", (gen, gen))
                elif gen > since:
                    pkg.execute("INSERT INTO p$tx (txid, rebaseid) VALUES (?, 0)", (gen,))
            if upgrade:
                first = con.execute("SELECT v FROM meta WHERE k='first_rstamp'").fetchone()[0]
                pkg.execute("INSERT INTO p$tx (txid, rstamp) VALUES ('first', ?)", (bytes.fromhex(first),))
                pkg.execute("CREATE TABLE p$gen (generation INTEGER PRIMARY KEY, id INTEGER)")
                pkg.executemany("INSERT INTO p$gen VALUES (?, ?)", con.execute("SELECT gen, stamp FROM gens"))
            for tid in schema["tbls"]:
                cols = table_cols(schema, tid)
                rows = con.execute("SELECT z_rid, z_gen, z_prev, z_deleted, %s FROM %s WHERE z_gen > ?"
                                   % (", ".join(qi(c) for c in cols), qi("r$" + tid)), (since,)).fetchall()
                pkg.execute("CREATE TABLE %s (z_rid BLOB NOT NULL, z_txid INTEGER NOT NULL, %s)"
                            % (qi("p$u$" + tid), ", ".join(qi(c) for c in cols)))
                pkg.execute("CREATE TABLE %s (rid BLOB NOT NULL, txid_rec_add INTEGER NULL, txid_rec_del INTEGER NULL, "
                            "txid INTEGER NOT NULL)" % qi("p$rd$" + tid))
                for r in rows:
                    prev = r[2] if r[2] is not None and r[2] <= since else None
                    if not r[3]:
                        pkg.execute("INSERT INTO %s VALUES (%s)" % (qi("p$u$" + tid), ", ".join("?" * (2 + len(cols)))),
                                    [r[0], r[1]] + list(r[4:]))
                    pkg.execute("INSERT INTO %s VALUES (?, ?, ?, ?)" % qi("p$rd$" + tid),
                                (r[0], None if r[3] else r[1], prev, r[1]))
        pkg.execute("COMMIT")
        pkg.close()
        with open(path, "rb") as f:
            return f.read()
    finally:
        if os.path.exists(path):
            os.unlink(path)


def legacy_244(con, body):
    return 244, zlib.compress(build_legacy_package(con, 0, reply244=body))


def legacy_pull(con, params, headers):
    with fault_lock:
        if fault.get("forever244"):
            return legacy_244(con, {"push-succeeded": False})
    pending = params.get("pending")
    since = legacy_since(con, params.get("from"))
    if params.get("from") and since is None:
        first = con.execute("SELECT v FROM meta WHERE k='first_rstamp'").fetchone()[0]
        return legacy_244(con, {"first-rstamp": first, "push-succeeded": False})
    if pending is not None:
        try:
            stamp = bytes.fromhex(pending)  # either letter case
        except ValueError:
            raise Reply(400, "bad pending stamp")
        if len(stamp) != 16:
            raise Reply(400, "bad pending stamp")
        held = bool(con.execute("SELECT 1 FROM client_stamps WHERE stamp=?", (stamp,)).fetchone())
        if since is None or not held:
            return legacy_244(con, {"push-succeeded": held})
    if since is None:
        raise Reply(400, "a legacy pull needs a from token or a pending stamp")
    if params.get("pv") == "6":
        return 200, zlib.compress(build_legacy_package(con, since, upgrade=True))
    return 200, zlib.compress(build_legacy_package(con, since))


def legacy_push(con, params, raw, on_commit):
    with fault_lock:
        if fault.get("forever244"):
            return legacy_244(con, {"push-succeeded": False})
    since = None
    if params.get("from"):
        since = legacy_since(con, params["from"])
        if since is None:
            return legacy_244(con, {"push-succeeded": False})
    elif params.get("nrp") != "2":
        raise Reply(400, "a legacy push needs a from token or nrp=2")
    schema = schema_of(con)
    fd, path = tempfile.mkstemp(dir=state_dir, suffix=".lin")
    with os.fdopen(fd, "wb") as f:
        f.write(raw)
    pkg = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        try:
            version = pkg.execute("SELECT scheme FROM p$tx WHERE txid=0").fetchone()
            push = pkg.execute("SELECT rstamp FROM p$tx WHERE txid=?", (LEGACY_PUSH_TXID,)).fetchone()
        except sqlite3.Error:
            raise Reply(406, "not a legacy package", ERR_PACKAGE_REJECTED)
        if not version or str(version[0]) != "5":
            raise Reply(406, "package version %r" % (version and version[0]), ERR_PACKAGE_REJECTED)
        if not push or not isinstance(push[0], bytes) or len(push[0]) != 16:
            raise Reply(406, "no pushed transaction with a 16-byte stamp", ERR_PACKAGE_REJECTED)
        tables = [r[0] for r in pkg.execute("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'p$rd$%'")]
        for tname in tables:
            if tname[5:] not in schema["tbls"]:
                raise Reply(406, "unknown table " + tname[5:], ERR_PACKAGE_REJECTED)
        con.execute("BEGIN IMMEDIATE")
        try:
            if not con.execute("SELECT 1 FROM client_stamps WHERE stamp=?", (push[0],)).fetchone():
                g0 = con.execute("SELECT MIN(gen) FROM gens").fetchone()[0]
                gen = new_generation(con)
                con.execute("INSERT INTO client_stamps VALUES (?, ?)", (push[0], gen))
                for tname in tables:
                    tid = tname[5:]
                    cols = table_cols(schema, tid)
                    pcols = [r[1] for r in pkg.execute("PRAGMA table_info(%s)" % qi("p$u$" + tid))][2:]
                    unknown = [c for c in pcols if c not in cols]
                    if unknown:
                        raise Reply(406, "unknown column " + unknown[0], ERR_PACKAGE_REJECTED)
                    for rid, add, dele in pkg.execute("SELECT rid, txid_rec_add, txid_rec_del FROM %s WHERE txid=?"
                                                      % qi(tname), (LEGACY_PUSH_TXID,)):
                        if not isinstance(rid, bytes) or len(rid) != 16:
                            raise Reply(406, "row id of the wrong size", ERR_PACKAGE_REJECTED)
                        if dele is not None and 0 < dele < g0:
                            raise Reply(406, "changes a version of purged generation %d" % dele, ERR_PURGED_DATA)
                        if add is None:
                            put_row(con, schema, tid, rid, {}, gen, True)
                            continue
                        row = pkg.execute("SELECT %s FROM %s WHERE z_rid=? AND z_txid=?"
                                          % (", ".join(qi(c) for c in pcols) or "NULL", qi("p$u$" + tid)),
                                          (rid, add)).fetchone()
                        if row is None:
                            raise Reply(406, "a change without its row version", ERR_PACKAGE_REJECTED)
                        put_row(con, schema, tid, rid, dict(zip(pcols, row)), gen, False)
                assign_identities(con, schema, gen)
                failure = constraint_failure(con, schema)
                if failure:
                    raise Reply(406, failure[1], failure[0])
            on_commit("before")
        except BaseException:
            con.execute("ROLLBACK")
            raise
        con.execute("COMMIT")
        on_commit("after")
    finally:
        pkg.close()
        os.unlink(path)
    if since is None:
        return 204, b""
    return 200, zlib.compress(vcdiff_add_only(raw, build_legacy_package(con, since)))


def legacy_admin(path, name, body):
    if path == "/admin/legacy":
        con = open_db(name)
        req = json.loads(body or b"{}")
        con.execute("BEGIN")
        if "first" in req:
            con.execute("UPDATE meta SET v=? WHERE k='first_rstamp'", (req["first"].lower(),))
        stamps = meta_json(con, "legacy_stamps", {})
        stamps.update({str(k): v for k, v in req.get("stamps", {}).items()})
        set_meta_json(con, "legacy_stamps", stamps)
        con.execute("COMMIT")
        con.close()
        return 200, b"ok"
    if path == "/admin/script":
        with script_lock:
            script[:] = json.loads(body or b"[]")
            seen.clear()
        return 200, b"ok"
    with script_lock:
        return 200, json.dumps(seen).encode()


def scripted_reply(sock, method, target, headers, body):
    """Answers a sync request from the script, recording it; False when no
    reply is queued."""
    with script_lock:
        if not script:
            return False
        reply = script.pop(0)
        try:
            raw = zlib.decompress(body) if body else b""
        except zlib.error:
            raw = body
        seen.append({"method": method, "url": target, "headers": headers, "body_hex": raw.hex()})
    if reply.get("pass"):
        return False  # the request goes on to the stand-in's own answer
    if reply.get("stall"):
        time.sleep(float(reply["stall"]))
        return True
    out = bytes.fromhex(reply.get("body_hex", ""))
    if reply.get("zlib"):
        out = zlib.compress(out)
    extra = "".join("%s: %s\r\n" % (k, v) for k, v in reply.get("headers", {}).items())
    if reply.get("drop"):
        return True  # the connection closes without a reply
    sock.sendall(("HTTP/1.1 %d S\r\nContent-Length: %d\r\n%sConnection: close\r\n\r\n"
                  % (int(reply["status"]), len(out), extra)).encode() + out)
    return True


def main():
    global state_dir
    ap = argparse.ArgumentParser()
    ap.add_argument("--state", required=True)
    ap.add_argument("--lifetime", type=float, default=120)
    args = ap.parse_args()
    state_dir = args.state
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.bind(("127.0.0.1", 0))
    srv.listen(16)
    print("PORT %d" % srv.getsockname()[1], flush=True)
    while True:
        sock, _ = srv.accept()
        threading.Thread(target=serve, args=(sock,), daemon=True).start()


if __name__ == "__main__":
    main()
