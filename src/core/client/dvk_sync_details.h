// The per-sync record of the sync-details option: what a sync captured and,
// when logging is on, the prepared statement that writes its log lines. Null
// when the option is off; every operation accepts null and then does nothing.
#pragma once

#include "client/sg_dbi.h"
#include "sg/sg_defines.h"

typedef struct _SG_vhash SG_vhash;

struct dvk_sync_details
{
    SG_vhash* pvh_capture_tables; // user table name -> capture table name
    SG_vhash* pvh_capture_views;  // user table name -> capture view name
    SG_vhash* pvh_discard;        // user table name -> bool
    SG_uint32 sync_id;
    sg_dbi_stmt log_stmt; // "INSERT INTO t$sync_details_log ..."; pStmt null when logging is off
};

// Writes one line to the sync's log when the record and its log statement
// exist. A failure at any point drops the line: logging never fails a sync.
void dvk_sync_details__log(SG_context* pCtx, dvk_sync_details* pDetails, const char* psz_format, ...)
    __attribute__((format(printf, 3, 4)));
