// dravik_test_sqlite_functions: every entry of the SQLite function table run
// against the real library, in a private folder that is removed afterwards.
#include "client/dravik.h"

#include "client/dvk_sync.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"
#include "sg/sg_string.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The zero byte in the middle matters: code that treated the blob as a C string would stop after
// two bytes, and the later check for all 6 would fail.
const unsigned char k_blob[6] = {0x12, 0x34, 0x00, 0x56, 0x78, 0x9a};
// Too large for 32 bits, so a binding, copy or read that narrows the value is caught when it is
// compared again.
const int64_t k_big = 1153537249640869896LL;
// Quotes, a backslash and a question mark go through a bound parameter, so the text has to come
// back unchanged, with nothing in it read as SQL.
const char k_text[] = "'He\\llo]!.?\"++";

// One run of the checks, with the handles it opens. The helpers return true to go on, or store a
// message and return false, so run can chain them with || and stop at the first failure. Whatever
// is still open then is left to the destructor. The number given to each helper marks the failing
// check in the message.
struct selftest
{
    const dvk_sqlite_functions* psql = dvk__get_sqlite_functions();
    sqlite3* pFile = NULL;
    sqlite3* pMem = NULL;
    sqlite3* pCopy = NULL;
    sqlite3_stmt* pA = NULL;
    sqlite3_stmt* pB = NULL;
    char* psz_msg = NULL;

    // Statements go before their connections, because SQLite's plain close refuses a connection
    // that still has unfinalized statements. Handles never opened are null, which run itself
    // checks that finalize and close accept.
    ~selftest()
    {
        psql->finalize(pA);
        psql->finalize(pB);
        psql->close(pFile);
        psql->close(pMem);
        psql->close(pCopy);
        free(psz_msg);
    }
    // The result is false so that a caller can write return fail(...). Meant to be reached once
    // per run: a second call would overwrite psz_msg without freeing it. The format is argument 2
    // in the attribute because the hidden this counts as argument 1.
    bool fail(const char* psz_format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list ap;
        va_start(ap, psz_format);
        // After a failed vasprintf the pointer's content is not defined, so it is set to null
        // before the destructor or the caller can use it.
        if (vasprintf(&psz_msg, psz_format, ap) < 0)
            psz_msg = NULL;
        va_end(ap);
        return false;
    }
    // A failing call: its code and text, with the connection's message when one is open.
    bool fail_call(int where, const char* psz_call, int rc, sqlite3* db, const char* psz_suffix = "")
    {
        // The connection's message describes its most recent call, so it has to be read before
        // anything else uses db. Callers pass null where no connection is usable, as after a
        // failed open.
        if (db)
            return fail("[0.0.0.0 @ %d]: %s() returned %d ('%s')%s.\nFurther details include:\n%s", where, psz_call, rc,
                        psql->errstr(rc), psz_suffix, psql->errmsg(db));
        return fail("[0.0.0.0 @ %d]: %s() returned %d ('%s')%s", where, psz_call, rc, psql->errstr(rc), psz_suffix);
    }
    // Replaces whatever statement *pp held, which lets pA and pB be reused from one check to the
    // next without finalizing them by hand. The slot is nulled first, so a failed prepare can't
    // leave the old, freed statement there.
    bool prepare(int where, sqlite3* db, const char* psz_sql, sqlite3_stmt** pp)
    {
        psql->finalize(*pp);
        *pp = NULL;
        int rc = psql->prepare_v2(db, psz_sql, pp);
        return rc == 0 || fail_call(where, "prepare_v2", rc, db);
    }
    // For statements that yield no rows: a single step must end in SQLITE_DONE. It takes up two
    // check numbers, where for the prepare and where + 1 for the step, so callers count in twos:
    // 601 covers 601 and 602, and the next call starts at 603.
    bool exec(int where, sqlite3* db, const char* psz_sql)
    {
        sqlite3_stmt* p = NULL;
        int rc = psql->prepare_v2(db, psz_sql, &p);
        if (rc != 0)
            return fail_call(where, "prepare_v2", rc, db);
        rc = psql->step(p);
        psql->finalize(p);
        return rc == SQLITE_DONE || fail_call(where + 1, "step", rc, db);
    }
    bool step(int where, sqlite3* db, sqlite3_stmt* p, int expected)
    {
        int rc = psql->step(p);
        return rc == expected || fail_call(where, "step", rc, db);
    }
    // Takes the result of a bind that has already run. In the || chains a failed bind ends the
    // evaluation, so the binds and the step after it are not executed.
    bool bind(int where, sqlite3* db, int rc)
    {
        return rc == 0 || fail_call(where, "bind", rc, db);
    }

    bool run(const char* psz_dir)
    {
        std::string db_path = std::string(psz_dir) + "/test.db";
        std::string copy_path = std::string(psz_dir) + "/test-db-copy.db";
        int rc = 0;

        if (strcmp(psql->errstr(0), "not an error") != 0)
            return fail("[0.0.0.0 @ %d]: errstr() returned '%s' instead of 'not an error'", 101, psql->errstr(0));
        if (strcmp(psql->errstr(7), "out of memory") != 0)
            return fail("[0.0.0.0 @ %d]: errstr() returned '%s' instead of 'out of memory'", 102, psql->errstr(7));

        rc = psql->open_v2(":memory:", &pMem, 6);
        if (rc != 0)
            return fail_call(201, "open_v2", rc, NULL);
        if (!prepare(202, pMem, "PRAGMA foreign_keys=ON", &pA))
            return false;
        rc = psql->finalize(pA);
        // Cleared before the result is looked at, since the destructor would otherwise finalize
        // the same statement again.
        pA = NULL;
        if (rc != 0)
            return fail_call(203, "finalize", rc, pMem);
        rc = psql->close(pMem);
        pMem = NULL;
        if (rc != 0)
            return fail_call(204, "close", rc, NULL);
        // Null has to be accepted with result 0, here and for close below; prepare and the
        // destructor both depend on it.
        if ((rc = psql->finalize(NULL)) != 0)
            return fail_call(205, "finalize", rc, NULL);
        if ((rc = psql->close(NULL)) != 0)
            return fail_call(206, "close", rc, NULL);

        if ((rc = psql->open_v2(db_path.c_str(), &pFile, 6)) != 0)
            return fail_call(401, "open_v2", rc, NULL);
        if ((rc = psql->open_v2(":memory:", &pMem, 6)) != 0)
            return fail_call(501, "open_v2", rc, NULL);
        if (!exec(601, pFile, "DROP TABLE IF EXISTS abc")
            || !exec(603, pFile, "CREATE TABLE abc (id INTEGER PRIMARY KEY, a, b, c)")
            || !exec(605, pMem, "CREATE TABLE xyz (id INTEGER PRIMARY KEY, x, y, z)"))
            return false;

        // Parameters count from 1, while result columns count from 0. This first row is x = the 6
        // bytes, y = 7, z = k_big.
        if (!prepare(701, pMem, "INSERT INTO xyz (x, y, z) VALUES (?, ?, ?)", &pA)
            || !bind(702, pMem, psql->bind_blob(pA, 1, k_blob, 6)) || !bind(703, pMem, psql->bind_int(pA, 2, 7))
            || !bind(704, pMem, psql->bind_int64(pA, 3, k_big)) || !step(705, pMem, pA, SQLITE_DONE))
            return false;
        if (psql->changes(pMem) != 1)
            return fail("[0.0.0.0 @ %d]: changes() returned %d instead of 1", 706, (int)psql->changes(pMem));
        if (psql->last_insert_rowid(pMem) != 1)
            return fail("[0.0.0.0 @ %d]: last_insert_rowid() returned %lld instead of 1", 707,
                        (long long)psql->last_insert_rowid(pMem));
        // SQLite rejects new bindings on a statement that has been stepped and not reset, so the
        // reset must come before the second row's values.
        if ((rc = psql->reset(pA)) != 0)
            return fail_call(708, "reset", rc, pMem);
        if ((rc = psql->clear_bindings(pA)) != 0)
            return fail_call(709, "clear_bindings", rc, pMem);
        // The second row holds the remaining kinds of value: null, text and a blob of 5 zero
        // bytes.
        if (!bind(710, pMem, psql->bind_null(pA, 1)) || !bind(711, pMem, psql->bind_text(pA, 2, k_text))
            || !bind(712, pMem, psql->bind_zeroblob(pA, 3, 5)) || !step(713, pMem, pA, SQLITE_DONE))
            return false;
        if (psql->changes(pMem) != 1)
            return fail("[0.0.0.0 @ %d]: changes() returned %d instead of 1", 714, (int)psql->changes(pMem));
        if (psql->last_insert_rowid(pMem) != 2)
            return fail("[0.0.0.0 @ %d]: last_insert_rowid() returned %lld instead of 2", 715,
                        (long long)psql->last_insert_rowid(pMem));

        if (!prepare(801, pMem, "SELECT COUNT(*) FROM xyz", &pA) || !step(802, pMem, pA, SQLITE_ROW))
            return false;
        if (psql->column_int(pA, 0) != 2)
            return fail("[0.0.0.0 @ %d]: column_int() returned %d instead of 2", 803, (int)psql->column_int(pA, 0));

        // Sorting by id makes the copied rows arrive in abc as ids 1 and 2 in their original
        // order, which the reads further down expect.
        if (!prepare(901, pMem, "SELECT x, y, z FROM xyz ORDER BY id ASC", &pA)
            || !prepare(902, pFile, "INSERT INTO abc (a, b, c) VALUES (?, ?, ?)", &pB))
            return false;
        {
            int rc_from = 0, rc_to = 0;
            // Reading and writing happen on different connections, so each side has its own result
            // code, and each is reported with the message of its own database.
            psql->loop_stmt_to_stmt(pA, pB, &rc_from, &rc_to);
            if (rc_from != 0)
                return fail_call(903, "loop_stmt_to_stmt", rc_from, pMem, " for rc_from");
            if (rc_to != 0)
                return fail_call(904, "loop_stmt_to_stmt", rc_to, pFile, " for rc_to");
        }

        if (!prepare(1001, pMem, "SELECT 15, 13, 11, 9, 7, 5, 3, 1", &pA) || !step(1002, pMem, pA, SQLITE_ROW)
            || !prepare(1003, pFile, "INSERT INTO abc (a, b, c) VALUES (?, 8, ?)", &pB))
            return false;
        // Both positions count from 0 here, even for the target's parameters. Two values starting
        // at source column 3, which are 9 and 7, go to the two placeholders, giving the row a = 9,
        // b = 8, c = 7 once pB is stepped.
        if ((rc = psql->stmt_to_stmt(pA, 3, pB, 0, 2)) != 0)
            return fail_call(1004, "stmt_to_stmt", rc, pFile);
        if (!step(1005, pFile, pB, SQLITE_DONE))
            return false;

        if (!prepare(1101, pFile, "SELECT id AS pk, a, b, c FROM abc ORDER BY id ASC", &pA))
            return false;
        if (psql->column_count(pA) != 4)
            return fail("[0.0.0.0 @ %d]: column_count() returned %d instead of 4", 1102, (int)psql->column_count(pA));
        if (!psql->column_name(pA, 0) || strcmp(psql->column_name(pA, 0), "pk") != 0)
            return fail("[0.0.0.0 @ %d]: column_name() returned '%s' instead of 'pk'", 1103,
                        psql->column_name(pA, 0) ? psql->column_name(pA, 0) : "(null)");
        if (!step(1104, pFile, pA, SQLITE_ROW))
            return false;
        // The type and length are tested first, so memcmp runs only when there really are 6 bytes
        // to compare.
        if (psql->column_type(pA, 1) != SQLITE_BLOB || psql->column_bytes(pA, 1) != 6
            || memcmp(psql->column_blob(pA, 1), k_blob, 6) != 0)
            return fail("[0.0.0.0 @ %d]: column_blob() returned %d bytes instead of the 6 bound", 1105,
                        (int)psql->column_bytes(pA, 1));
        if (psql->column_int(pA, 2) != 7)
            return fail("[0.0.0.0 @ %d]: column_int() returned %d instead of 7", 1106, (int)psql->column_int(pA, 2));
        if (psql->column_int64(pA, 3) != k_big)
            return fail("[0.0.0.0 @ %d]: column_int64() returned %lld instead of %lld", 1107,
                        (long long)psql->column_int64(pA, 3), (long long)k_big);
        if (!step(1108, pFile, pA, SQLITE_ROW))
            return false;
        if (psql->column_type(pA, 1) != SQLITE_NULL)
            return fail("[0.0.0.0 @ %d]: column_type() returned %d instead of 5", 1109, psql->column_type(pA, 1));
        if (!psql->column_text(pA, 2) || strcmp(psql->column_text(pA, 2), k_text) != 0)
            return fail("[0.0.0.0 @ %d]: column_text() returned '%s' instead of '%s'", 1110,
                        psql->column_text(pA, 2) ? psql->column_text(pA, 2) : "(null)", k_text);
        if (psql->column_type(pA, 3) != SQLITE_BLOB || psql->column_bytes(pA, 3) != 5)
            return fail("[0.0.0.0 @ %d]: column_bytes() returned %d instead of 5", 1111, (int)psql->column_bytes(pA, 3));
        if (!step(1112, pFile, pA, SQLITE_ROW))
            return false;
        // Column 0 is pk, so 1 and 3 are a and c, the two values moved by stmt_to_stmt.
        if (psql->column_int(pA, 1) != 9 || psql->column_int(pA, 3) != 7)
            return fail("[0.0.0.0 @ %d]: column_int() returned %d and %d instead of 9 and 7", 1113,
                        (int)psql->column_int(pA, 1), (int)psql->column_int(pA, 3));
        // Both statements belong to pFile and must be gone before it can close. The database is
        // closed here because its file is next read as plain bytes.
        psql->finalize(pA);
        psql->finalize(pB);
        pA = pB = NULL;
        if ((rc = psql->close(pFile)) != 0)
            return fail_call(1114, "close", rc, pFile);
        pFile = NULL;

        struct stat st1, st2;
        if (stat(db_path.c_str(), &st1) != 0)
            return fail("[0.0.0.0 @ %d]: stat() failed on '%s'", 1201, db_path.c_str());
        // SQLite's incremental blob access can't change a blob's length, so the row is first
        // created with a zero-filled blob of exactly the file's size, and the file's content is
        // then written into it.
        if (!prepare(1202, pMem, "INSERT INTO xyz (x, y, z) VALUES (?, NULL, NULL)", &pA)
            || !bind(1203, pMem, psql->bind_zeroblob(pA, 1, (int32_t)st1.st_size)) || !step(1204, pMem, pA, SQLITE_DONE))
            return false;
        int64_t rowid = psql->last_insert_rowid(pMem);
        if ((rc = psql->insert_blob_from_file(pMem, db_path.c_str(), "xyz", "x", rowid)) != 0)
            return fail_call(1205, "insert_blob_from_file", rc, pMem);
        unlink(copy_path.c_str());
        if ((rc = psql->fetch_blob_into_file(pMem, copy_path.c_str(), "xyz", "x", rowid)) != 0)
            return fail_call(1206, "fetch_blob_into_file", rc, pMem);
        if (stat(copy_path.c_str(), &st2) != 0 || st2.st_size != st1.st_size)
            return fail("[0.0.0.0 @ %d]: fetch_blob_into_file() wrote %lld bytes instead of %lld", 1207,
                        (long long)st2.st_size, (long long)st1.st_size);

        // Equal sizes don't prove equal content, so the copy is opened as a database and must
        // still give k_big in its first row.
        if ((rc = psql->open_v2(copy_path.c_str(), &pCopy, 6)) != 0)
            return fail_call(1301, "open_v2", rc, NULL);
        if (!prepare(1302, pCopy, "SELECT c FROM abc ORDER BY id ASC", &pA) || !step(1303, pCopy, pA, SQLITE_ROW))
            return false;
        if (psql->column_int64(pA, 0) != k_big)
            return fail("[0.0.0.0 @ %d]: column_int64() returned %lld instead of %lld", 1304,
                        (long long)psql->column_int64(pA, 0), (long long)k_big);
        return true;
    }
};

} // namespace

// Returns 0 when every check passes, 1 when one fails, and otherwise an error code. The details
// text is heap memory that passes to the caller; ppsz_details may be null, and then no text is
// handed out.
SG_int32 dravik_test_sqlite_functions(const char* psz_key, const char* psz_tmp_dir, char** ppsz_details)
{
    SG_context* pCtx = NULL;
    char* psz_dir = NULL;
    int fd_tmp_lock = -1;
    SG_int32 result = 0;

    if (ppsz_details)
        *ppsz_details = NULL;
    // The system SQLite has no encryption: testing with a key would pass
    // without the key doing anything.
    if (psz_key)
    {
        if (ppsz_details)
            *ppsz_details = strdup("A cipher key was given, but this build's SQLite cannot encrypt a database.");
        return DRAVIK_ERROR_UNSUPPORTED;
    }
    if (SG_context__alloc(&pCtx) != SG_ERR_OK)
        return DRAVIK_OUT_OF_MEMORY;
    dvk_make_private_tempdir(pCtx, psz_tmp_dir, &psz_dir, &fd_tmp_lock);
    if (!SG_context__has_err(pCtx))
    {
        // The inner block ends t's life before the folder is removed, so its databases are closed
        // by then.
        selftest t;
        if (!t.run(psz_dir))
        {
            result = 1;
            if (ppsz_details)
            {
                *ppsz_details = t.psz_msg;
                // The message now belongs to the caller; without this the destructor would free it
                // too.
                t.psz_msg = NULL;
            }
        }
    }
    SG_ERR_IGNORE(dvk_remove_private_tempdir(pCtx, psz_dir, fd_tmp_lock));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_dir));
    // An error held in the context takes the place of the result. A failed check is not recorded
    // there, as run never sees the context, so it keeps its 1 and its message.
    if (SG_context__has_err(pCtx))
        result = get_dravik_error_code_from_sg_context(pCtx, ppsz_details);
    SG_context__free(pCtx);
    return result;
}
