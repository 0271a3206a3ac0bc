/*
 * Turns error values into text for people and builds the report text of a context. A value is
 * split into a domain and a code: the library's own codes are looked up in a static table, system
 * error numbers go to strerror_r, and the rest get a numbered form. The report joins that message
 * with a version tag, the recorded description and, on request, the stack trace. It is built
 * inside a nested context level, and its own failures come back as the return value, so the
 * recorded error stays as it was.
 */
#include "sg/sg_error.h"

#include "sg/sg_context.h"
#include "sg/sg_str_utils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct sg_error_text {
    SG_uint32 code;
    const char* text;
};

// Codes are sparse and the search is linear, so the order of entries carries no meaning. With a
// duplicate code the first entry would win.
static const sg_error_text s_sglib_messages[] = {
    {1, "Unspecified error"},
    {2, "Invalid argument"},
    {3, "Not implemented"},
    {4, "Uninitialized"},
    {5, "Memory allocation failed"},
    {6, "Incomplete write"},
    {8, "Unsupported SQL result"},
    {11, "Not a file"},
    {12, "Collection full"},
    {15, "Cannot get parent directory of root directory"},
    {16, "A fixed limit has been exceeded"},
    {17, "Overlapping buffers in memory copy"},
    {20, "Buffer too small"},
    {25, "Index out of range"},
    {27, "UTF-8 string invalid"},
    {29, "End of File"},
    {30, "Incomplete read"},
    {36, "Assert failed"},
    {44, "The JSON is not well-formed"},
    {45, "JSON syntax error in parser"},
    {46, "The vhash key already exists"},
    {47, "vhash key could not be found"},
    {48, "Invalid variant type"},
    {49, "A file was found where a directory was expected"},
    {50, "Varray index out of bounds"},
    {55, "An argument is outside the valid range"},
    {62, "The requested object could not be found"},
    {74, "File lock failed"},
    {77, "Unmappable unicode character"},
    {78, "Illegal charset character"},
    {90, "Deadlock victim"},
    {91, "Busy retry required"},
    {95, "A spawned process terminated abnormally"},
    {104, "Integer overflow"},
    {106, "Already initialized"},
    {109, "Not allowed"},
    {110, "The context object already indicates an error state"},
    {111, "The context object does not indicate an error state"},
    {118, "Value is of a type that cannot be serialized to JSON"},
    {121, "Directory already exists"},
    {122, "A parent directory in the pathname does not exist"},
    {131, "Format of GID not valid"},
    {136, "The date could not be parsed.  Please provide either \"YYYY-MM-DD HH:MM:SS\"\nor \"YYYY-MM-DD\""},
    {137, "Invalid integer string"},
    {159, "The directory is not empty"},
    {194, "Cannot make a relative path using the given pathnames"},
    {248, "Wrong type of JSON object"},
    {251, "The operation was cancelled"},
    {255, "A mutex operation failed"},
    {278, "File already exists"},
    {295, "The process received an interrupt signal"},
    {302, "Hook Compile Exception"},
    {303, "Hook Exception"},
    {304, "Conflicts not resolved within a reasonable number of iterations"},
    {305, "Cannot execute hook because hooks are not enabled on this server"},
    {306, "Local dbfile is not a clone of the server dbfile specified"},
    {307, "Server dbfile has been rolled back to a version earlier than this client's last sync"},
    {308, "Unable to convert SQL types"},
    {311, "Corruption detected in client databased due to use of INSERT OR REPLACE without PRAGMA recursive_triggers=ON"},
    {312, "Dravik Server Misconfiguration"},
};

// Returns NULL for a code without an entry, such as 7, and the caller then prints the bare number.
static const char* sg_error__sglib_text(SG_uint32 code)
{
    for (const sg_error_text& e : s_sglib_messages)
        if (e.code == code)
            return e.text;
    return NULL;
}

// strerror_r comes in two shapes (XSI returns int, GNU returns char*).
[[maybe_unused]] static const char* sg_strerror_pick(int rc, const char* buf)
{
    // A nonzero result means the buffer may hold no usable message, so a fixed text replaces it.
    return rc == 0 ? buf : "Unknown error";
}
// Overload resolution on the return type of strerror_r picks one of these two helpers. The other
// stays uncalled in that build, hence maybe_unused.
[[maybe_unused]] static const char* sg_strerror_pick(const char* r, const char*)
{
    // The GNU form may return a pointer to a static string and leave the buffer untouched, so only
    // the returned pointer counts.
    return r;
}

// Shortens the string in place. A string made only of these characters ends up empty, because n >
// 0 stops the loop before index -1.
static void sg_error__trim_trailing(char* pBuf)
{
    size_t n = strlen(pBuf);
    while (n > 0 && (pBuf[n - 1] == '\n' || pBuf[n - 1] == '\r' || pBuf[n - 1] == ' ' || pBuf[n - 1] == '.'))
        pBuf[--n] = 0;
}

void SG_error__get_message(SG_error err, SG_bool bDetailed, char* pBuf, SG_uint32 lenBuf)
{
    if (!pBuf || lenBuf == 0)
        return;
    // Gives code 0 its result, an empty string, which the report builder takes as "no message".
    memset(pBuf, 0, lenBuf);
    SG_uint32 code = SG_ERR_CODE(err);
    if (code == 0)
        return;
    SG_uint32 domain = SG_ERR_DOMAIN(err);

    // Library code 2 gives "Error 2 (sglib): Invalid argument" when detailed and "Error: Invalid
    // argument" otherwise. This branch returns before the trimming below, so table texts keep
    // their own ending.
    if (domain == SG_ERR_DOMAIN_SGLIB) {
        const char* text = sg_error__sglib_text(code);
        if (!text)
            snprintf(pBuf, lenBuf, "Error %d (sglib)", (int)code);
        else if (bDetailed)
            snprintf(pBuf, lenBuf, "Error %d (sglib): %s", (int)code, text);
        else
            snprintf(pBuf, lenBuf, "Error: %s", text);
        return;
    }
    if (domain == SG_ERR_DOMAIN_ERRNO) {
        char work[1025] = {0};
        const char* text = sg_strerror_pick(strerror_r((int)code, work, sizeof(work)), work);
        snprintf(pBuf, lenBuf, "%s", text ? text : "");
    } else if (domain == SG_ERR_DOMAIN_SQLITE) {
        snprintf(pBuf, lenBuf, "Error %d (sqlite)", (SG_int32)code);
    } else {
        snprintf(pBuf, lenBuf, "Error %d (zlib)", (SG_int32)code);
    }
    // The report puts a tag and its own punctuation right after the message, so a trailing line
    // break or full stop from the system text has to go.
    sg_error__trim_trailing(pBuf);
}

// Tests nothing itself: each call records an error, so the condition belongs to the caller.
void SG_assert__release(SG_context* pCtx, const char* szText, const char* szFile, int line)
{
    SG_context__err(pCtx, SG_ERR_ASSERT, szFile, line, szText);
}

SG_error SG_context__err_to_string_v2(SG_context* pCtx, const char* szDetail, SG_bool bDetailed,
                                      SG_string** ppString)
{
    char szMessage[SG_ERROR_BUFFER_SIZE];
    char* szTag = NULL;
    SG_string* pStr = NULL;
    SG_error errResult = SG_ERR_OK;

    // Failures are returned rather than recorded in the context, because the context still holds
    // the error being reported.
    if (!ppString)
        return SG_ERR_INVALIDARG;
    if (pCtx->level != 0 || pCtx->overflow_levels) {
        *ppString = NULL;
        return SG_ERR_OK;
    }

    // Index 0 is the outermost level, the only one that can be current after the check above.
    SG_error__get_message(pCtx->err_values[0], bDetailed, szMessage, sizeof(szMessage));

    const char* D = pCtx->buf_description;
    const char* M = szMessage;
    // With the detail "x" the tag reads "DSS 3.1.0.3780 + x". If no string comes back, the plain
    // version serves as the tag.
    if (szDetail)
        szTag = SG_mprintf("DSS %s + %s", SG_LIBRARY_VERSION, szDetail);
    const char* tag = szTag ? szTag : SG_LIBRARY_VERSION;

    // Work inside a nested level, so that nothing here touches the recorded error.
    SG_context__push_level(pCtx);
    {
        // The brackets, colon, space and line break added below need at most five characters,
        // which the extra 102 bytes cover. The trace counts only when it will be appended.
        SG_uint64 reserve = strlen(M) + strlen(tag) + strlen(D) + 102
                            + (bDetailed ? (SG_uint64)pCtx->len_stack_trace : 0);
        SG_string__alloc__reserve(pCtx, &pStr, (SG_uint32)reserve);
        // Inside the nested level this sees only failures of the report itself. Each later append
        // is guarded the same way, so the first failure skips the rest.
        if (!SG_context__has_err(pCtx)) {
            // Without a message the description stands alone, with no tag.
            if (!*M) {
                SG_string__append__sz(pCtx, pStr, D[0] == '\r' ? D + 1 : D);
            } else if (D[0] == '\r') {
                // A leading carriage return in the description is a marker: the text after it
                // replaces both message and tag, and the marker itself is dropped.
                SG_string__append__sz(pCtx, pStr, D + 1);
            } else {
                // Library code 11 with the description "a.txt", not detailed, gives "Error: Not a
                // file[3.1.0.3780]: a.txt". With an empty description the line ends in a full stop
                // instead.
                SG_string__append__sz(pCtx, pStr, M);
                if (!SG_context__has_err(pCtx))
                    SG_string__append__format(pCtx, pStr, "[%s]", tag);
                if (!SG_context__has_err(pCtx)) {
                    if (*D) {
                        SG_string__append__sz(pCtx, pStr, ": ");
                        if (!SG_context__has_err(pCtx))
                            SG_string__append__sz(pCtx, pStr, D);
                    } else {
                        SG_string__append__sz(pCtx, pStr, ".");
                    }
                }
            }
            if (bDetailed && !SG_context__has_err(pCtx)) {
                // The line break only separates, so a report holding nothing but the trace does
                // not start with an empty line.
                if (*M || *D)
                    SG_string__append__sz(pCtx, pStr, "\n");
                if (!SG_context__has_err(pCtx))
                    SG_string__append__sz(pCtx, pStr, pCtx->buf_stack_trace);
            }
        }
        // Must run before the pop, since the error it fetches belongs to the nested level.
        SG_context__get_err(pCtx, &errResult);
    }
    SG_context__pop_level(pCtx);

    // tag may point into szTag, so this has to stay after the last append.
    free(szTag);
    if (SG_IS_ERROR(errResult)) {
        // A partly built string is dropped here, and *ppString is left unset on this path.
        SG_string__free__no_ctx(pStr);
        return errResult;
    }
    *ppString = pStr;
    return SG_ERR_OK;
}

SG_error SG_context__err_to_string(SG_context* pCtx, SG_bool bDetailed, SG_string** ppString)
{
    // Without a detail the tag is the library version alone.
    return SG_context__err_to_string_v2(pCtx, NULL, bDetailed, ppString);
}
