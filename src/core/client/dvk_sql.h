// Small SQL text helpers of the sync client. Names from the server's schema or
// from stored data only ever reach SQL through these.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_string.h"

// A new copy of the name with every double quote doubled, to be written
// between double quotes. The caller frees it with _sg_free.
void dvk_sql__ident(SG_context* pCtx, const char* psz_name, char** ppsz);
// A new copy of the text with every single quote doubled, to be written
// between single quotes. The caller frees it with _sg_free.
void dvk_sql__literal(SG_context* pCtx, const char* psz_text, char** ppsz);
// Appends the name as a quoted identifier: "name", inner double quotes doubled.
void dvk_sql__append_ident(SG_context* pCtx, SG_string* pstr, const char* psz_name);
