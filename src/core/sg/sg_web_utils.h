// Small text tools for web and connection texts: HTML escaping, URL query
// strings into maps, and the database attribute of an ODBC connection text.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_string.h"

typedef struct _SG_vhash SG_vhash;

// Empties pEncoded, then copies pRaw with ", &, < and > as entities; every
// other byte (the apostrophe included) unchanged.
void SG_htmlencode(SG_context* pCtx, const SG_string* pRaw, SG_string* pEncoded);
// One string pair per parameter of "a=1&b=x+y": names and values URL-decoded;
// at most 256 parameters; a name already in the map is code 46 (earlier pairs
// stay).
void SG_querystring_to_vhash(SG_context* pCtx, const char* pszParams, SG_vhash* pvh);
// URL-decodes one name or value into the emptied pOut: "+" is a space, "%"
// and two hex digits a byte; a "%" without two hex digits ends the text.
void _decodeString(SG_context* pCtx, const char* psz, SG_string* pOut);
// SG_int32__parse__strict whose code-137 description is the input, HTML-encoded.
void SG_int32__parse__strict__htmlesacpe(SG_context* pCtx, SG_int32* pValue, const char* psz);
// Sets the Database attribute of an ODBC connection text to {name}, braces in
// the name doubled so the name cannot end the value early. A NULL or empty
// name changes nothing; the text changes only when the new one is complete.
void sg_set_odbc_database(SG_context* pCtx, const char* pszDatabase, SG_string* pConnection);
