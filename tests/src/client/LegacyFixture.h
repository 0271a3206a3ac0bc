#pragma once

// Small builders for the helper's tests of the older, transaction-numbered
// format: a local database in that layout (t$tx, t$s, integer key 1, keys 4
// and 8, txid-numbered z$ tables, format levels 0 to 3) written with plain SQL,
// and the server's legacy packages (plain, upgrade with p$gen and the
// generation column, 244 replies with the 'HTTP 244' row and p$rv$ tables).
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace legacy {

// Two tables: clients (t1) and projects (t2), whose client column refers to
// clients.id with a delete action.
inline const char* schemaJson()
{
    return R"({"tbls":{)"
           R"("t1":{"name":"clients","cols":{"c1":{"name":"id","type":{"name":"identity"}},)"
           R"("c2":{"name":"name","type":{"name":"text","width":40,"fixed_width":false}}}},)"
           R"("t2":{"name":"projects","cols":{"c1":{"name":"id","type":{"name":"identity"}},)"
           R"("c2":{"name":"client","type":{"name":"sint64"},"fk":{"ref_tbl_id":"t1","ref_col_id":"c1","name":"fk_client","deferred":true,"on_delete":"CASCADE","on_update":"NO ACTION"}},)"
           R"("c3":{"name":"title","type":{"name":"text","width":60,"fixed_width":false}}}}}})";
}

// A 16-byte row id or stamp from a small number.
inline std::string rid(int n, char tag = 'r')
{
    std::string s(16, '\0');
    s[0] = tag;
    s[15] = (char)n;
    return s;
}
inline std::string hex(const std::string& b)
{
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : b) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// Plain SQL over one connection; blobs go in as X'..' literals.
class Sql {
public:
    explicit Sql(const std::string& path)
    {
        sqlite3_open(path.c_str(), &m_db);
        exec("PRAGMA synchronous=OFF");
    }
    ~Sql() { sqlite3_close(m_db); }
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;
    bool exec(const std::string& sql)
    {
        char* e = nullptr;
        int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &e);
        if (rc != SQLITE_OK) {
            m_err = e ? e : "?";
            fprintf(stderr, "fixture SQL failed: %s\n  %s\n", m_err.c_str(), sql.c_str());
        }
        sqlite3_free(e);
        return rc == SQLITE_OK;
    }
    long long num(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        long long v = -999;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    std::string text(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        std::string v = "<none>";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_type(st, 0) == SQLITE_NULL ? "<null>" : (const char*)sqlite3_column_text(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    // Every row of a query, columns joined by "|", rows by ";".
    std::string rows(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return "<" + std::string(sqlite3_errmsg(m_db)) + ">";
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!out.empty())
                out += ";";
            for (int i = 0; i < sqlite3_column_count(st); i++) {
                if (i)
                    out += "|";
                int t = sqlite3_column_type(st, i);
                if (t == SQLITE_NULL)
                    out += "NULL";
                else if (t == SQLITE_BLOB)
                    out += "x" + hex(std::string((const char*)sqlite3_column_blob(st, i), sqlite3_column_bytes(st, i)));
                else
                    out += (const char*)sqlite3_column_text(st, i);
            }
        }
        sqlite3_finalize(st);
        return out;
    }
    sqlite3* db() { return m_db; }
    const std::string& err() const { return m_err; }

private:
    sqlite3* m_db = nullptr;
    std::string m_err;
};

inline std::string blob(const std::string& b) { return "X'" + hex(b) + "'"; }
inline std::string q(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The housekeeping of one synced table (the layout of the current format,
// which legacy databases share), and the change records written by hand.
class Db : public Sql {
public:
    using Sql::Sql;

    void createTables()
    {
        exec("CREATE TABLE IF NOT EXISTS t$v (k INTEGER PRIMARY KEY, v NOT NULL, d NULL)");
        exec("CREATE TABLE IF NOT EXISTS t$q (qid INTEGER PRIMARY KEY, pkg BLOB NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS t$gen (txid INTEGER PRIMARY KEY, rstamp INTEGER NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS t$del (tbl TEXT NOT NULL, rid BLOB NOT NULL, txid INTEGER NOT NULL REFERENCES "
             "t$gen (txid) ON DELETE CASCADE, PRIMARY KEY (tbl, rid))");
        exec(std::string("INSERT OR REPLACE INTO t$v (k,v) VALUES (10,") + q(schemaJson()) + ")");
        exec("INSERT OR REPLACE INTO t$v (k,v) VALUES (7, 4242)");
        exec("INSERT OR REPLACE INTO t$v (k,v) VALUES (9, 0)");
        const char* tables[][2] = {{"t1", "clients"}, {"t2", "projects"}};
        for (auto& t : tables) {
            std::string X = t[0], N = t[1];
            exec("CREATE TABLE \"z$rv$" + X + "\" (z_rv INTEGER PRIMARY KEY, rid BLOB NOT NULL, txid INTEGER NOT NULL, UNIQUE (rid, txid))");
            exec("CREATE INDEX \"n$rv$txid$" + X + "\" ON \"z$rv$" + X + "\" (txid)");
            exec("CREATE TABLE \"z$rd$" + X + "\" (rv_add INTEGER NULL UNIQUE REFERENCES \"z$rv$" + X +
                 "\"(z_rv), rv_del INTEGER NULL UNIQUE REFERENCES \"z$rd$" + X +
                 "\"(rv_add), txid INTEGER NOT NULL, CHECK (rv_add IS NOT NULL OR rv_del IS NOT NULL))");
            exec("CREATE INDEX \"n$rd$txid$" + X + "\" ON \"z$rd$" + X + "\" (txid)");
        }
        exec("CREATE TABLE \"z$old$t1\" (z_rv INTEGER PRIMARY KEY, \"id\", \"name\")");
        exec("CREATE TABLE clients (z_rv INTEGER NOT NULL UNIQUE, id INTEGER PRIMARY KEY, name VARCHAR(40) UNIQUE)");
        exec("CREATE TABLE \"z$old$t2\" (z_rv INTEGER PRIMARY KEY, \"id\", \"client\", \"title\")");
        exec("CREATE TABLE projects (z_rv INTEGER NOT NULL UNIQUE, id INTEGER PRIMARY KEY, client INTEGER REFERENCES "
             "clients(id) DEFERRABLE INITIALLY DEFERRED, title VARCHAR(60))");
    }

    // A row version of txid: the user row is inserted (or replaced) and the
    // change record written. vals are SQL literals in column order (id first).
    void put(const std::string& X, int r, long long txid, const std::vector<std::string>& vals)
    {
        std::string N = X == "t1" ? "clients" : "projects";
        std::string cols = X == "t1" ? "id, name" : "id, client, title";
        std::string v;
        for (auto& s : vals)
            v += (v.empty() ? "" : ", ") + s;
        long long old = num("SELECT z_rv FROM " + N + " WHERE z_rv IN (SELECT z_rv FROM \"z$rv$" + X + "\" WHERE rid=" +
                            blob(rid(r)) + ")");
        if (old != -999) {
            exec("INSERT INTO \"z$old$" + X + "\" SELECT z_rv, " + cols + " FROM " + N + " WHERE z_rv=" + std::to_string(old));
            exec("DELETE FROM " + N + " WHERE z_rv=" + std::to_string(old));
        }
        exec("INSERT INTO \"z$rv$" + X + "\" (rid, txid) VALUES (" + blob(rid(r)) + ", " + std::to_string(txid) + ")");
        long long z = num("SELECT last_insert_rowid()");
        exec("INSERT INTO " + N + " (z_rv, " + cols + ") VALUES (" + std::to_string(z) + ", " + v + ")");
        exec("INSERT INTO \"z$rd$" + X + "\" (rv_add, rv_del, txid) VALUES (" + std::to_string(z) + ", " +
             (old == -999 ? std::string("NULL") : std::to_string(old)) + ", " + std::to_string(txid) + ")");
    }
    void del(const std::string& X, int r, long long txid)
    {
        std::string N = X == "t1" ? "clients" : "projects";
        std::string cols = X == "t1" ? "id, name" : "id, client, title";
        long long old = num("SELECT z_rv FROM " + N + " WHERE z_rv IN (SELECT z_rv FROM \"z$rv$" + X + "\" WHERE rid=" +
                            blob(rid(r)) + ")");
        exec("INSERT INTO \"z$old$" + X + "\" SELECT z_rv, " + cols + " FROM " + N + " WHERE z_rv=" + std::to_string(old));
        exec("DELETE FROM " + N + " WHERE z_rv=" + std::to_string(old));
        exec("INSERT INTO \"z$rd$" + X + "\" (rv_add, rv_del, txid) VALUES (NULL, " + std::to_string(old) + ", " +
             std::to_string(txid) + ")");
    }
    // Every txid in the change and version tables, sorted, for comparisons.
    std::string txids(const std::string& X)
    {
        return rows("SELECT 'rv', txid, hex(rid) FROM \"z$rv$" + X + "\" UNION ALL SELECT 'rd', txid, rv_add || '/' || "
                    "coalesce(rv_del,'-') FROM \"z$rd$" + X + "\" ORDER BY 1, 2, 3");
    }
    // The whole database as text: every table's rows in order (byte-equal
    // checks compare the file instead).
    std::string dumpAll()
    {
        std::string out;
        std::vector<std::string> names;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db(), "SELECT type || ':' || name, name, type FROM sqlite_master ORDER BY name", -1, &st,
                           nullptr);
        std::vector<std::pair<std::string, std::string>> objs;
        while (sqlite3_step(st) == SQLITE_ROW)
            objs.push_back({(const char*)sqlite3_column_text(st, 1), (const char*)sqlite3_column_text(st, 2)});
        sqlite3_finalize(st);
        for (auto& [name, type] : objs) {
            out += type + " " + name + "\n";
            if (type == "table")
                out += rows("SELECT * FROM \"" + name + "\" ORDER BY 1") + "\n";
        }
        return out;
    }
};

// Layout options of an older database.
struct Layout {
    int level = 3;          // t$v key 12; 0 means the key is absent
    bool ttx = false;       // the pre-v2.0 table t$tx (and t$s when ts)
    bool ts = false;
    long long Y = 0;        // key 1 before v2.0 (integer); 0: no key 1
    long long key8 = 0;     // key 8 (0: absent)
    bool pending = false;   // key 4
    long long newest = 0;   // the newest t$tx txid (the open local transaction)
};

// A database of the older layout: server transactions 1..Y in t$tx (and a
// row per local transaction up to newest), key 1 as the integer Y.
inline void makeOld(Db& d, const Layout& l)
{
    d.createTables();
    if (l.level)
        d.exec("INSERT INTO t$v (k,v) VALUES (12, " + std::to_string(l.level) + ")");
    if (l.ttx) {
        d.exec("CREATE TABLE t$tx (txid INTEGER PRIMARY KEY, rstamp BLOB, rebaseid INTEGER)");
        for (long long t = 1; t <= l.newest; t++)
            d.exec("INSERT INTO t$tx VALUES (" + std::to_string(t) + ", " + blob(rid((int)t, 's')) + ", " +
                   std::to_string(t == 1 ? 0 : t - 1) + ")");
    }
    if (l.ts) {
        d.exec("CREATE TABLE t$s (txid INTEGER PRIMARY KEY, json TEXT)");
        // The newest schema of t$s differs in text from key 10, so that the
        // upgrade's copy into key 10 shows.
        d.exec("INSERT INTO t$s VALUES (1, " + q(std::string(schemaJson()) + " ") + ")");
    }
    if (l.Y)
        d.exec("INSERT INTO t$v (k,v) VALUES (1, " + std::to_string(l.Y) + ")");
    if (l.key8)
        d.exec("INSERT INTO t$v (k,v) VALUES (8, " + std::to_string(l.key8) + ")");
    if (l.pending)
        d.exec("INSERT INTO t$v (k,v) VALUES (4, 1)");
    d.exec(R"(INSERT INTO t$v (k,v) VALUES (11, '{"s":"{\"table\":\"users\",\"scheme_type\":\"table\"}","u":"ann"}'))");
}

// ---- server packages ----

// A legacy package file being written: p$tx and its rows, p$u$/p$rd$ tables.
class Pkg : public Sql {
public:
    Pkg(const std::string& path, bool upgrade) : Sql(path)
    {
        exec("PRAGMA page_size=512");
        exec(std::string("CREATE TABLE p$tx (txid INTEGER NOT NULL, scheme VARCHAR NULL, rstamp BLOB, rebaseid INTEGER") +
             (upgrade ? ", generation INTEGER)" : ")"));
        if (upgrade)
            exec("CREATE TABLE p$gen (generation INTEGER PRIMARY KEY, id INTEGER)");
    }
    // Header: version, last-sync token, filter base (text or an integer 0).
    void header(int version, const std::string& token, const std::string& filterBaseSql = "0")
    {
        exec("INSERT INTO p$tx (txid, scheme, rstamp, rebaseid) VALUES (0, " + std::to_string(version) + ", " + q(token) +
             ", " + filterBaseSql + ")");
    }
    void schema() { exec(std::string("INSERT INTO p$tx (txid, scheme) VALUES (-1, ") + q(schemaJson()) + ")"); }
    void tables(const std::string& X)
    {
        std::string cols = X == "t1" ? "\"id\", \"name\"" : "\"id\", \"client\", \"title\"";
        exec("CREATE TABLE \"p$u$" + X + "\" (z_rid BLOB NOT NULL, z_txid INTEGER NOT NULL, " + cols + ")");
        exec("CREATE TABLE \"p$rd$" + X + "\" (rid BLOB NOT NULL, txid_rec_add INTEGER NULL, txid_rec_del INTEGER NULL, txid INTEGER NOT NULL)");
    }
    // A row version and the change that made it.
    void change(const std::string& X, int r, long long txid, long long txidDel, const std::vector<std::string>& vals)
    {
        std::string v;
        for (auto& s : vals)
            v += ", " + s;
        if (!vals.empty())
            exec("INSERT INTO \"p$u$" + X + "\" VALUES (" + blob(rid(r)) + ", " + std::to_string(txid) + v + ")");
        exec("INSERT INTO \"p$rd$" + X + "\" VALUES (" + blob(rid(r)) + ", " +
             (vals.empty() ? std::string("NULL") : std::to_string(txid)) + ", " +
             (txidDel ? std::to_string(txidDel) : std::string("NULL")) + ", " + std::to_string(txid) + ")");
    }
    // The 244 row and the server's current versions of a table.
    void reply244(const std::string& json)
    {
        exec("INSERT INTO p$tx (txid, scheme) VALUES (" + q(json) + ", 'HTTP 244')");
    }
    void rv(const std::string& X, const std::string& headerJson, const std::vector<std::pair<int, long long>>& rows)
    {
        exec("CREATE TABLE IF NOT EXISTS \"p$rv$" + X + "\" (rid BLOB, txid)");
        // The header row sorts before every 16-byte row id.
        exec("INSERT INTO \"p$rv$" + X + "\" VALUES (X'00', " + q(headerJson) + ")");
        for (auto& [r, t] : rows)
            exec("INSERT INTO \"p$rv$" + X + "\" VALUES (" + blob(rid(r)) + ", " + std::to_string(t) + ")");
    }
};

} // namespace legacy
