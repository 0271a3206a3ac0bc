// Error messages and the error report text of a context.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_string.h"

#define SG_ERROR_BUFFER_SIZE 1024
#define SG_LIBRARY_VERSION "3.1.0.3780"

// One line for people: the library's codes get their text, SQLite and zlib
// codes a numbered form, system error numbers the system's own text. Always
// NUL-terminated and cut to fit; a NULL buffer or a length of 0 does nothing.
void SG_error__get_message(SG_error err, SG_bool bDetailed, char* pBuf, SG_uint32 lenBuf);

// Raises code 36 "Assert failed" with szText as the description.
void SG_assert__release(SG_context* pCtx, const char* szText, const char* szFile, int line);

// The report text of the outermost error: message, version tag, description
// and (when detailed) the stack trace, in a new string the caller frees.
// szDetail, when given, is added to the version tag. At a nested level
// *ppString becomes NULL. Never changes the context's recorded error.
// Returns code 2 for a NULL ppString, or the failure that stopped it.
SG_error SG_context__err_to_string_v2(SG_context* pCtx, const char* szDetail, SG_bool bDetailed,
                                      SG_string** ppString);
SG_error SG_context__err_to_string(SG_context* pCtx, SG_bool bDetailed, SG_string** ppString);
