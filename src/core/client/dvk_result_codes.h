// Result codes of the sync engine's public functions: 0 for success, a SQLite
// result code when SQLite failed, 7 for no memory, and otherwise 256 * n + 200
// with a name that the desktop program reads from the helper's output.
#pragma once

#include "sg/sg_defines.h"

// Library codes that the sync client raises and that map to named results.
#define DVK_ERR_DIFFERENT_CREDENTIALS SG_ERR_SGLIB(64)
#define DVK_ERR_PURGED_DATA_REFERENCED SG_ERR_SGLIB(71)
#define DVK_ERR_PACKAGE_REJECTED SG_ERR_SGLIB(72)
#define DVK_ERR_NETWORK_FAILED SG_ERR_SGLIB(73)
#define DVK_ERR_UNIQUE_CONSTRAINT SG_ERR_SGLIB(80)
#define DVK_ERR_CHECK_CONSTRAINT SG_ERR_SGLIB(81)
#define DVK_ERR_FOREIGN_KEY_CONSTRAINT SG_ERR_SGLIB(82)
#define DVK_ERR_CONSTRAINT SG_ERR_SGLIB(83)
#define DVK_ERR_DBFILE_NOT_FOUND SG_ERR_SGLIB(309)
#define DVK_ERR_HTTP(status) SG_ERR_SGLIB(status) // 400, 401, 403, 404, 406, 500, 502; 600 any other

#define DRAVIK_OK 0
#define DRAVIK_OUT_OF_MEMORY 7
#define DRAVIK_ERROR_INVALID_ARGUMENT 7880
#define DRAVIK_ERROR_INVALID_AUTH_SCHEME_STRING 13256
#define DRAVIK_ERROR_UNSUPPORTED 13512

// The result code of the context's current error, which is cleared. With
// ppsz_details the detailed error report (null when there is no error or no
// memory), freed by the caller with dravik_free.
SG_int32 get_dravik_error_code_from_sg_context(SG_context* pCtx, char** ppsz_details);

// The name of a result code; "unknown_error" for any code without one (0 and 7
// included). A static text.
const char* dravik_errstr(SG_int32 code);

// A result code written by the server (a reply header, a rollback's details):
// leading blanks, one sign and the digits up to the first other character.
// 0 when there are no digits or the number is outside the 32-bit range of the
// codes: cut to 32 bits or wrapped round 64 it would name some other code.
SG_int32 dvk_parse_server_code(const char* psz);

// Releases a text the engine handed out; null is accepted.
void dravik_free(void* p);
