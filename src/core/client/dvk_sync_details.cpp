#include "client/dvk_sync_details.h"

#include <cstdarg>

#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_string.h"

void dvk_sync_details__log(SG_context* pCtx, dvk_sync_details* pDetails, const char* psz_format, ...)
{
    if (!pDetails || !pDetails->log_stmt.pStmt || !pDetails->log_stmt.psql)
        return;

    const dvk_sqlite_functions* psql = pDetails->log_stmt.psql;
    sqlite3_stmt* pStmt = pDetails->log_stmt.pStmt;
    SG_string* pstr = NULL;

    // Everything runs in a nested level, so whatever goes wrong is dropped with
    // the line and the caller's error state is never touched.
    SG_context__push_level(pCtx);
    {
        va_list ap;
        va_start(ap, psz_format);
        SG_string__alloc__vformat(pCtx, &pstr, psz_format, ap);
        va_end(ap);
        if (!SG_context__has_err(pCtx) && pstr)
        {
            // The statement is reset whatever the step gave: a log line that
            // failed (the database busy, say) must not leave the statement in
            // progress, or the engine's COMMIT would wait on it for ever.
            if (psql->clear_bindings(pStmt) == SQLITE_OK
                && psql->bind_text(pStmt, 1, SG_string__sz(pstr)) == SQLITE_OK)
            {
                psql->step(pStmt);
                psql->reset(pStmt);
            }
        }
        SG_string__free(pCtx, pstr);
    }
    SG_context__pop_level(pCtx);
}
