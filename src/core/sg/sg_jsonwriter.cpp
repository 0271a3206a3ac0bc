/*
 * Turns a sequence of calls into JSON text, appended piece by piece to a string that the caller
 * supplies. Open objects and arrays form a linked stack on the writer, and two flags record
 * whether a begun pair or element awaits its value and whether the top value has been written;
 * calls that do not fit this state fail with SG_ERR_JSON_NOT_WELLFORMED. A pair or element is
 * begun first, which writes the comma and any name, and then exactly one value fills it. Variants
 * and arrays recurse through the same calls, and the whole-value functions at the end wrap a
 * short-lived writer around one value.
 */
#include "sg/sg_jsonwriter.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <charconv>
#include <cmath>
#include <cstring>

#define SG_JSON_KIND_OBJECT 1
#define SG_JSON_KIND_ARRAY 2

// One open object or array. The writer's p_head points at the innermost one and p_next leads
// outwards, so closing a container is a pop from the front of the list.
struct _sg_jsonwriter_container
{
    // SG_JSON_KIND_OBJECT or SG_JSON_KIND_ARRAY; it decides whether pairs or elements are accepted
    // and which end call may close the container.
    SG_uint8 kind;
    SG_uint8 depth; // 1 for the outermost container
    // Comma logic tests this only against zero, so it has to be raised after the comma decision
    // for an item, not before.
    SG_int32 count; // pairs or elements written so far
    sg_jsonwriter_container* p_next;
};

// The writer's text reaches the destination string through this one function. The length is
// explicit, so callers may pass buffers that have no terminating NUL.
static void sg_jsonwriter__append(SG_context* pCtx, SG_jsonwriter* pjson, const char* psz, SG_uint32 len)
{
    SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pjson->p_string, (const SG_byte*)psz, len));
}

static void sg_jsonwriter__append_sz(SG_context* pCtx, SG_jsonwriter* pjson, const char* psz)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, psz, (SG_uint32)strlen(psz)));
}

// The writer borrows pDest and does not free it, so the string has to outlive the writer.
// *ppResult is set only once the writer is filled in; on failure it keeps its old value.
static void sg_jsonwriter__alloc(SG_context* pCtx, SG_jsonwriter** ppResult, SG_string* pDest, SG_bool bPretty)
{
    SG_jsonwriter* pjson = NULL;

    SG_NULLARGCHECK_RETURN(ppResult);
    SG_NULLARGCHECK_RETURN(pDest);
    SG_ERR_CHECK_RETURN(SG_alloc1(pCtx, pjson));
    pjson->b_pretty = bPretty ? 1 : 0;
    pjson->p_string = pDest;
    pjson->p_head = NULL;
    *ppResult = pjson;
}

void SG_jsonwriter__alloc(SG_context* pCtx, SG_jsonwriter** ppResult, SG_string* pDest)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__alloc(pCtx, ppResult, pDest, SG_FALSE));
}

void SG_jsonwriter__alloc__pretty_print_NOT_for_storage(SG_context* pCtx, SG_jsonwriter** ppResult, SG_string* pDest)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__alloc(pCtx, ppResult, pDest, SG_TRUE));
}

// Accepts NULL, which lets cleanup code call it whether or not the writer was created. Containers
// still on the stack, as after an error halfway through, are released too; the destination string
// is left to its owner.
void SG_jsonwriter__free(SG_context* pCtx, SG_jsonwriter* pjson)
{
    if (!pjson)
        return;
    while (pjson->p_head)
    {
        // The link has to be read before the node that holds it is freed.
        sg_jsonwriter_container* pNext = pjson->p_head->p_next;
        _sg_free(pCtx, pjson->p_head);
        pjson->p_head = pNext;
    }
    _sg_free(pCtx, pjson);
}

// One tab per level of the innermost open container's depth.
static void sg_jsonwriter__indent(SG_context* pCtx, SG_jsonwriter* pjson)
{
    static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    SG_uint32 depth = pjson->p_head ? pjson->p_head->depth : 0;
    while (depth)
    {
        // Depths beyond the 16 tabs of the literal are written in slices: depth 20 appends 16
        // tabs, then 4. With no container open the depth is 0 and nothing is written.
        SG_uint32 n = depth > 16 ? 16 : depth;
        SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, tabs, n));
        depth -= n;
    }
}

static void sg_jsonwriter__write_comma_if_needed(SG_context* pCtx, SG_jsonwriter* pjson)
{
    // The first item needs no separator, and in the pretty form its new line and tabs were already
    // written when the container was opened. Later items get the line break here, after the comma.
    if (pjson->p_head && pjson->p_head->count != 0)
    {
        if (pjson->b_pretty)
        {
            SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, ",\n", 2));
            SG_ERR_CHECK_RETURN(sg_jsonwriter__indent(pCtx, pjson));
        }
        else
            SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, ",", 1));
    }
}

// A value may be written where a pair or element has begun, or as the one top
// value of the text. Claims that place.
static void sg_jsonwriter__check_value_slot(SG_context* pCtx, const SG_jsonwriter* pjson)
{
    // Inside a container a begun pair or element must be waiting; outside, no top value may have
    // been written yet. This only tests the state, and the caller below changes it.
    if (pjson->p_head ? !pjson->b_value_expected : pjson->b_top_written)
        SG_ERR_THROW_RETURN(SG_ERR_JSON_NOT_WELLFORMED);
}

// The waiting flag is cleared before any text of the value is appended, so a second value for the
// same pair or element is refused. At top level b_top_written is set instead, which limits one
// writer to one top value.
static void sg_jsonwriter__take_value_slot(SG_context* pCtx, SG_jsonwriter* pjson)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__check_value_slot(pCtx, pjson));
    pjson->b_value_expected = 0;
    if (!pjson->p_head)
        pjson->b_top_written = 1;
}

// Opening a container counts as writing a value, so it fills the waiting pair or element of the
// enclosing container, or the top place. The pretty form relies on when the new node is linked:
// tabs written before that use the enclosing depth, tabs after it use the new depth. An object as
// the value of "a" in the top object thus gives a line break, one tab and "{", then a line break
// and two tabs.
static void sg_jsonwriter__start(SG_context* pCtx, SG_jsonwriter* pjson, SG_uint8 kind)
{
    sg_jsonwriter_container* pNew = NULL;

    SG_NULLARGCHECK_RETURN(pjson);
    SG_ERR_CHECK_RETURN(sg_jsonwriter__take_value_slot(pCtx, pjson));
    // Depth is kept in eight bits, so 255 is the deepest level; without this test the next
    // container's depth would wrap to 0.
    if (pjson->p_head && pjson->p_head->depth == 255)
        SG_ERR_THROW_RETURN(SG_ERR_LIMIT_EXCEEDED);
    SG_ERR_CHECK_RETURN(SG_alloc1(pCtx, pNew));
    pNew->kind = kind;
    pNew->depth = (SG_uint8)(pjson->p_head ? pjson->p_head->depth + 1 : 1);
    pNew->count = 0;
    pNew->p_next = pjson->p_head;

    // In the pretty form an object or array that is the value of a pair
    // starts on a new line at the enclosing object's depth.
    if (pjson->b_pretty && pjson->p_head && pjson->p_head->kind == SG_JSON_KIND_OBJECT)
    {
        SG_ERR_CHECK(sg_jsonwriter__append(pCtx, pjson, "\n", 1));
        SG_ERR_CHECK(sg_jsonwriter__indent(pCtx, pjson));
    }
    SG_ERR_CHECK(sg_jsonwriter__append(pCtx, pjson, kind == SG_JSON_KIND_OBJECT ? "{" : "[", 1));
    // From here the writer's stack owns the node. Later failures therefore return directly instead
    // of going to fail, which would free a node that is still linked.
    pjson->p_head = pNew;
    if (pjson->b_pretty)
    {
        SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, "\n", 1));
        SG_ERR_CHECK_RETURN(sg_jsonwriter__indent(pCtx, pjson));
    }
    return;

// Reached only on errors before the node was linked, while this function is still its owner.
fail:
    _sg_free(pCtx, pNew);
}

static void sg_jsonwriter__end(SG_context* pCtx, SG_jsonwriter* pjson, SG_uint8 kind)
{
    sg_jsonwriter_container* pOld = NULL;

    SG_NULLARGCHECK_RETURN(pjson);
    // Refuses an end call with nothing open, one of the wrong kind, such as closing an array as an
    // object, and one that follows a name whose value is missing.
    if (!pjson->p_head || pjson->p_head->kind != kind || pjson->b_value_expected)
        SG_ERR_THROW_RETURN(SG_ERR_JSON_NOT_WELLFORMED);
    pOld = pjson->p_head;
    // Popping comes before the indentation so that the closing bracket lines up with the enclosing
    // level: an object at depth 2 closes behind one tab, the top object behind none.
    pjson->p_head = pOld->p_next;
    _sg_free(pCtx, pOld);
    if (pjson->b_pretty)
    {
        SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, "\n", 1));
        SG_ERR_CHECK_RETURN(sg_jsonwriter__indent(pCtx, pjson));
    }
    SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, kind == SG_JSON_KIND_OBJECT ? "}" : "]", 1));
    // A pretty top-level object ends with a line feed; a top-level array does not.
    if (pjson->b_pretty && !pjson->p_head && kind == SG_JSON_KIND_OBJECT)
        SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, "\n", 1));
}

void SG_jsonwriter__write_start_object(SG_context* pCtx, SG_jsonwriter* pjson)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__start(pCtx, pjson, SG_JSON_KIND_OBJECT));
}

void SG_jsonwriter__write_end_object(SG_context* pCtx, SG_jsonwriter* pjson)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__end(pCtx, pjson, SG_JSON_KIND_OBJECT));
}

void SG_jsonwriter__write_start_array(SG_context* pCtx, SG_jsonwriter* pjson)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__start(pCtx, pjson, SG_JSON_KIND_ARRAY));
}

void SG_jsonwriter__write_end_array(SG_context* pCtx, SG_jsonwriter* pjson)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__end(pCtx, pjson, SG_JSON_KIND_ARRAY));
}

static bool sg_jsonwriter__does_string_need_to_be_escaped(const char* psz)
{
    // Bytes are read as unsigned because, where char is signed, UTF-8 bytes of 128 and above would
    // be negative and count as control characters.
    for (const unsigned char* p = (const unsigned char*)psz; *p; p++)
    {
        if (*p < 32 || *p == '"' || *p == '\\')
            return true;
    }
    return false;
}

static void sg_jsonwriter__write_unescaped_string__sz(SG_context* pCtx, SG_jsonwriter* pjson, const char* psz)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, "\"", 1));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__append_sz(pCtx, pjson, psz));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, "\"", 1));
}

// Copies stretches of plain bytes in one append each and breaks them only where an escape is
// needed. For a"b it appends a, then the two-byte escape, then b. Bytes of 128 and above pass
// through unchanged.
static void sg_jsonwriter__write_escaped_string__sz(SG_context* pCtx, SG_jsonwriter* pjson, const char* psz)
{
    static const char hex[] = "0123456789abcdef";
    const unsigned char* p = (const unsigned char*)psz;
    // Start of the plain bytes not yet appended; the bytes from here up to p are still owed to the
    // output.
    const unsigned char* run = p;

    SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, "\"", 1));
    for (; *p; p++)
    {
        char esc[7];
        SG_uint32 n = 0;
        if (*p == '\t')
        {
            esc[0] = '\\'; esc[1] = 't'; n = 2;
        }
        else if (*p == '\n')
        {
            esc[0] = '\\'; esc[1] = 'n'; n = 2;
        }
        else if (*p == '\r')
        {
            esc[0] = '\\'; esc[1] = 'r'; n = 2;
        }
        else if (*p == '"' || *p == '\\')
        {
            esc[0] = '\\'; esc[1] = (char)*p; n = 2;
        }
        else if (*p < 32)
        {
            esc[0] = '\\'; esc[1] = 'u'; esc[2] = '0'; esc[3] = '0';
            esc[4] = hex[*p >> 4]; esc[5] = hex[*p & 15]; n = 6;
        }
        else
            continue;
        if (p > run)
            SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, (const char*)run, (SG_uint32)(p - run)));
        SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, esc, n));
        // The next plain stretch begins after the escaped byte, so two escapes in a row leave an
        // empty stretch that is skipped.
        run = p + 1;
    }
    // Plain text after the last escape is still pending when the loop stops at the NUL.
    if (p > run)
        SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, (const char*)run, (SG_uint32)(p - run)));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, "\"", 1));
}

// Shared by names and string values. It does not touch the value slot, because a name is written
// before its pair starts waiting for a value.
static void sg_jsonwriter__write_string_literal(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8)
{
    SG_NULLARGCHECK_RETURN(putf8);
    if (sg_jsonwriter__does_string_need_to_be_escaped(putf8))
        SG_ERR_CHECK_RETURN(sg_jsonwriter__write_escaped_string__sz(pCtx, pjson, putf8));
    else
        SG_ERR_CHECK_RETURN(sg_jsonwriter__write_unescaped_string__sz(pCtx, pjson, putf8));
}

void SG_jsonwriter__write_string__sz(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8)
{
    SG_NULLARGCHECK_RETURN(pjson);
    SG_NULLARGCHECK_RETURN(putf8);
    // Claimed after the NULL checks, so a NULL text leaves the pair or element still waiting for
    // its value.
    SG_ERR_CHECK_RETURN(sg_jsonwriter__take_value_slot(pCtx, pjson));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_string_literal(pCtx, pjson, putf8));
}

// Names are not remembered, so the same name given twice is written twice. The count and the
// waiting flag change only after the comma, name and colon have all been appended.
void SG_jsonwriter__write_begin_pair(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name)
{
    SG_NULLARGCHECK_RETURN(pjson);
    SG_NULLARGCHECK_RETURN(putf8Name);
    if (!pjson->p_head || pjson->p_head->kind != SG_JSON_KIND_OBJECT || pjson->b_value_expected)
        SG_ERR_THROW_RETURN(SG_ERR_JSON_NOT_WELLFORMED);
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_comma_if_needed(pCtx, pjson));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_string_literal(pCtx, pjson, putf8Name));
    if (pjson->b_pretty)
        SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, " : ", 3));
    else
        SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, ":", 1));
    pjson->p_head->count++;
    pjson->b_value_expected = 1;
}

// Writes at most a comma with its line break; the element's own text comes from the value call
// that has to follow.
void SG_jsonwriter__write_begin_element(SG_context* pCtx, SG_jsonwriter* pjson)
{
    SG_NULLARGCHECK_RETURN(pjson);
    if (!pjson->p_head || pjson->p_head->kind != SG_JSON_KIND_ARRAY || pjson->b_value_expected)
        SG_ERR_THROW_RETURN(SG_ERR_JSON_NOT_WELLFORMED);
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_comma_if_needed(pCtx, pjson));
    pjson->p_head->count++;
    pjson->b_value_expected = 1;
}

// A number, literal or other text that is one whole value.
static void sg_jsonwriter__write_scalar(SG_context* pCtx, SG_jsonwriter* pjson, const char* psz, SG_uint32 len)
{
    SG_ERR_CHECK_RETURN(sg_jsonwriter__take_value_slot(pCtx, pjson));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__append(pCtx, pjson, psz, len));
}

static void sg_jsonwriter__write_int64(SG_context* pCtx, SG_jsonwriter* pjson, SG_int64 v)
{
    // Ample for any 64-bit integer: the longest, the minimum value, takes 20 characters with its
    // sign. The text is not terminated, so its length is passed on.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), v);
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, buf, (SG_uint32)(res.ptr - buf)));
}

// Size that a buffer given to the formatter must have. The largest finite double in fixed form
// needs 309 digits, a point, six decimals and perhaps a sign, 317 characters in all.
#define SG_JSON_DOUBLE_TEXT_MAX 400

// Formats a double with six digits after the point (the form the server
// reads), or, when that text would not read back as the same number (tiny
// values that would become 0.000000, or lost digits), the shortest text that
// does. Locale-independent, so a decimal comma can never appear. JSON has no
// spelling for infinities and NaN: they are refused with code 118. A text
// longer than lenBuf - 1 bytes is code 20.
static void sg_jsonwriter__format_double(SG_context* pCtx, double v, SG_uint32 lenBuf,
                                         char* buf, SG_uint32* pLen)
{
    // Examples: 0.5 becomes 0.500000 and is kept. 1e-7 becomes 0.000000, which reads back as 0, so
    // 1e-07 is used instead. One third reads back differently from 0.333333 and becomes
    // 0.3333333333333333.
    std::to_chars_result res;
    double back = 0;

    if (!std::isfinite(v))
        SG_ERR_THROW2_RETURN(SG_ERR_JSON_WRONG_TYPE_FOR_SERIALIZE, "Infinity and NaN cannot be written as JSON");
    // The conversion is bounded by SG_JSON_DOUBLE_TEXT_MAX and not by lenBuf, so buf must have
    // that full size whatever limit the caller passes.
    res = std::to_chars(buf, buf + SG_JSON_DOUBLE_TEXT_MAX, v, std::chars_format::fixed, 6);
    if (res.ec != std::errc())
        SG_ERR_THROW_RETURN(SG_ERR_BUFFERTOOSMALL);
    // lenBuf limits the text, counting one byte for a terminator that is not written. The fixed
    // form is tested before the shorter form is tried: 1e60 takes 68 characters, too long for a
    // limit of 63 but fine for 255.
    if ((SG_uint32)(res.ptr - buf) + 1 > lenBuf)
        SG_ERR_THROW_RETURN(SG_ERR_BUFFERTOOSMALL);
    std::from_chars(buf, res.ptr, back);
    if (back != v)
    {
        res = std::to_chars(buf, buf + SG_JSON_DOUBLE_TEXT_MAX, v);
        if (res.ec != std::errc() || (SG_uint32)(res.ptr - buf) + 1 > lenBuf)
            SG_ERR_THROW_RETURN(SG_ERR_BUFFERTOOSMALL);
    }
    *pLen = (SG_uint32)(res.ptr - buf);
}

// Limits on the length of a double's text, not buffer sizes. The variant writers apply the element
// limit to pairs as well, so a large double may pass as a variant where the plain double pair
// refuses it.
#define SG_JSON_DOUBLE_BUF_PAIR 63
#define SG_JSON_DOUBLE_BUF_ELEMENT 255

// Writes a variant's value; a double is formatted by the caller beforehand
// (pszDouble), so that a refused double leaves no pair or element behind.
static void sg_jsonwriter__write_variant(SG_context* pCtx, SG_jsonwriter* pjson, const SG_variant* pv,
                                         const char* pszDouble, SG_uint32 lenDouble)
{
    char buf[32];

    SG_NULLARGCHECK_RETURN(pv);
    switch (pv->type)
    {
    case SG_VARTYPE_NULL:
        SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, "null", 4));
        break;
    case SG_VARTYPE_BOOL:
        if (pv->value.val_bool)
            SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, "true", 4));
        else
            SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, "false", 5));
        break;
    case SG_VARTYPE_INT64:
        // Beyond 32 bits an integer travels as a decimal string, which the
        // variant getters read back as the number.
        if (pv->value.val_int64 >= INT32_MIN && pv->value.val_int64 <= INT32_MAX)
            SG_ERR_CHECK_RETURN(sg_jsonwriter__write_int64(pCtx, pjson, pv->value.val_int64));
        else
        {
            // One byte is held back for the NUL, since the string writer needs terminated text.
            // 2147483647 is thus written as bare digits, while 2147483648 appears in quotes.
            auto res = std::to_chars(buf, buf + sizeof(buf) - 1, pv->value.val_int64);
            *res.ptr = 0;
            SG_ERR_CHECK_RETURN(SG_jsonwriter__write_string__sz(pCtx, pjson, buf));
        }
        break;
    case SG_VARTYPE_DOUBLE:
        SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, pszDouble, lenDouble));
        break;
    case SG_VARTYPE_SZ:
        SG_ERR_CHECK_RETURN(SG_jsonwriter__write_string__sz(pCtx, pjson, pv->value.psz));
        break;
    case SG_VARTYPE_VHASH:
        SG_ERR_CHECK_RETURN(SG_vhash__write_json(pCtx, pv->value.pvh, pjson));
        break;
    case SG_VARTYPE_VARRAY:
        SG_ERR_CHECK_RETURN(SG_varray__write_json(pCtx, pv->value.pva, pjson));
        break;
    default:
        SG_ERR_THROW_RETURN(SG_ERR_UNSPECIFIED);
    }
}

// Checks a variant before anything of its pair or element is written: the
// type is known and a double has its text.
static void sg_jsonwriter__prepare_variant(SG_context* pCtx, const SG_variant* pv, char* bufDouble, SG_uint32* pLenDouble)
{
    // Only the variant itself is examined, not what a hash or array contains. An infinity deep
    // inside a nested array is therefore found later, when the text before it has already been
    // appended.
    SG_NULLARGCHECK_RETURN(pv);
    // bufDouble must hold SG_JSON_DOUBLE_TEXT_MAX bytes. For the other types neither the buffer
    // nor the length is touched.
    if (pv->type == SG_VARTYPE_DOUBLE)
        SG_ERR_CHECK_RETURN(sg_jsonwriter__format_double(pCtx, pv->value.val_double, SG_JSON_DOUBLE_BUF_ELEMENT, bufDouble, pLenDouble));
    else if (pv->type != SG_VARTYPE_NULL && pv->type != SG_VARTYPE_BOOL && pv->type != SG_VARTYPE_INT64 &&
             pv->type != SG_VARTYPE_SZ && pv->type != SG_VARTYPE_VHASH && pv->type != SG_VARTYPE_VARRAY)
        SG_ERR_THROW_RETURN(SG_ERR_UNSPECIFIED);
}

// ---- pairs ----

void SG_jsonwriter__write_pair__variant(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, const SG_variant* pv)
{
    char buf[SG_JSON_DOUBLE_TEXT_MAX];
    SG_uint32 len = 0;
    // Has to come before the name is written; otherwise a refused value would leave a name without
    // a value in the output.
    SG_ERR_CHECK_RETURN(sg_jsonwriter__prepare_variant(pCtx, pv, buf, &len));
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_pair(pCtx, pjson, putf8Name));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_variant(pCtx, pjson, pv, buf, len));
}

void SG_jsonwriter__write_pair__string__sz(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, const char* putf8Value)
{
    // Tested before the pair begins, so a NULL value fails with no comma or name written.
    SG_NULLARGCHECK_RETURN(putf8Value);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_pair(pCtx, pjson, putf8Name));
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_string__sz(pCtx, pjson, putf8Value));
}

// Writes bare digits for the whole 64-bit range, unlike a variant holding the same integer, which
// turns into a quoted string beyond 32 bits.
void SG_jsonwriter__write_pair__int64(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, SG_int64 v)
{
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_pair(pCtx, pjson, putf8Name));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_int64(pCtx, pjson, v));
}

void SG_jsonwriter__write_pair__double(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, double v)
{
    char buf[SG_JSON_DOUBLE_TEXT_MAX];
    SG_uint32 len = 0;
    // Formatting first means that infinity, NaN or an overlong text is refused while the object is
    // still unchanged.
    SG_ERR_CHECK_RETURN(sg_jsonwriter__format_double(pCtx, v, SG_JSON_DOUBLE_BUF_PAIR, buf, &len));
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_pair(pCtx, pjson, putf8Name));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, buf, len));
}

void SG_jsonwriter__write_pair__bool(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, SG_bool v)
{
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_pair(pCtx, pjson, putf8Name));
    // The length has to match the literal chosen, as the scalar writer does not measure its text.
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, v ? "true" : "false", v ? 4 : 5));
}

void SG_jsonwriter__write_pair__null(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name)
{
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_pair(pCtx, pjson, putf8Name));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, "null", 4));
}

void SG_jsonwriter__write_pair__vhash(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, const SG_vhash* pvh)
{
    // Without this early test a NULL hash would be noticed only after the name had been written.
    SG_NULLARGCHECK_RETURN(pvh);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_pair(pCtx, pjson, putf8Name));
    SG_ERR_CHECK_RETURN(SG_vhash__write_json(pCtx, pvh, pjson));
}

void SG_jsonwriter__write_pair__varray(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, const SG_varray* pva)
{
    SG_NULLARGCHECK_RETURN(pva);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_pair(pCtx, pjson, putf8Name));
    SG_ERR_CHECK_RETURN(SG_varray__write_json(pCtx, pva, pjson));
}

// ---- elements ----

void SG_jsonwriter__write_element__variant(SG_context* pCtx, SG_jsonwriter* pjson, const SG_variant* pv)
{
    char buf[SG_JSON_DOUBLE_TEXT_MAX];
    SG_uint32 len = 0;
    // As with pairs, the value is vetted before the comma, so a refused variant leaves the array
    // ready for another element.
    SG_ERR_CHECK_RETURN(sg_jsonwriter__prepare_variant(pCtx, pv, buf, &len));
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_element(pCtx, pjson));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_variant(pCtx, pjson, pv, buf, len));
}

void SG_jsonwriter__write_element__string__sz(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Value)
{
    SG_NULLARGCHECK_RETURN(putf8Value);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_element(pCtx, pjson));
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_string__sz(pCtx, pjson, putf8Value));
}

// Bare digits at any size, as in the pair form; only the variant route quotes large integers.
void SG_jsonwriter__write_element__int64(SG_context* pCtx, SG_jsonwriter* pjson, SG_int64 v)
{
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_element(pCtx, pjson));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_int64(pCtx, pjson, v));
}

void SG_jsonwriter__write_element__double(SG_context* pCtx, SG_jsonwriter* pjson, double v)
{
    char buf[SG_JSON_DOUBLE_TEXT_MAX];
    SG_uint32 len = 0;
    // Uses the wider limit of 255, so doubles too long for a plain pair can still be array
    // elements.
    SG_ERR_CHECK_RETURN(sg_jsonwriter__format_double(pCtx, v, SG_JSON_DOUBLE_BUF_ELEMENT, buf, &len));
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_element(pCtx, pjson));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, buf, len));
}

void SG_jsonwriter__write_element__bool(SG_context* pCtx, SG_jsonwriter* pjson, SG_bool v)
{
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_element(pCtx, pjson));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, v ? "true" : "false", v ? 4 : 5));
}

void SG_jsonwriter__write_element__null(SG_context* pCtx, SG_jsonwriter* pjson)
{
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_element(pCtx, pjson));
    SG_ERR_CHECK_RETURN(sg_jsonwriter__write_scalar(pCtx, pjson, "null", 4));
}

void SG_jsonwriter__write_element__vhash(SG_context* pCtx, SG_jsonwriter* pjson, const SG_vhash* pvh)
{
    SG_NULLARGCHECK_RETURN(pvh);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_element(pCtx, pjson));
    SG_ERR_CHECK_RETURN(SG_vhash__write_json(pCtx, pvh, pjson));
}

void SG_jsonwriter__write_element__varray(SG_context* pCtx, SG_jsonwriter* pjson, const SG_varray* pva)
{
    SG_NULLARGCHECK_RETURN(pva);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_begin_element(pCtx, pjson));
    SG_ERR_CHECK_RETURN(SG_varray__write_json(pCtx, pva, pjson));
}

// ---- whole values ----

void SG_sz__to_json(SG_context* pCtx, const char* sz, SG_string** ppJson)
{
    SG_string* pStr = NULL;
    SG_jsonwriter* pjson = NULL;

    SG_NULLARGCHECK(sz);
    SG_NULLARGCHECK(ppJson);
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pStr));
    SG_ERR_CHECK(SG_jsonwriter__alloc(pCtx, &pjson, pStr));
    SG_ERR_CHECK(SG_jsonwriter__write_string__sz(pCtx, pjson, sz));
    *ppJson = pStr;
    // Ownership has passed to the caller. Success also runs through the cleanup below, and
    // clearing the pointer keeps the returned string from being freed there.
    pStr = NULL;

fail:
    SG_ERR_IGNORE(SG_jsonwriter__free(pCtx, pjson));
    SG_ERR_IGNORE(SG_string__free(pCtx, pStr));
}

// The result is JSON text, not the raw value: a string variant comes back in quotes with escapes,
// and an integer beyond 32 bits is quoted as well. The caller owns the new string, and *ppstr is
// set only on success.
void SG_variant__to_string(SG_context* pCtx, const SG_variant* pv, SG_string** ppstr)
{
    SG_string* pStr = NULL;
    SG_jsonwriter* pjson = NULL;

    SG_NULLARGCHECK(pv);
    SG_NULLARGCHECK(ppstr);
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pStr));
    SG_ERR_CHECK(SG_jsonwriter__alloc(pCtx, &pjson, pStr));
    {
        // These live in an inner block because the earlier checks jump to fail, and C++ does not
        // allow a jump past an initialised variable into its scope.
        char buf[SG_JSON_DOUBLE_TEXT_MAX];
        SG_uint32 len = 0;
        SG_ERR_CHECK(sg_jsonwriter__prepare_variant(pCtx, pv, buf, &len));
        SG_ERR_CHECK(sg_jsonwriter__write_variant(pCtx, pjson, pv, buf, len));
    }
    *ppstr = pStr;
    pStr = NULL;

fail:
    SG_ERR_IGNORE(SG_jsonwriter__free(pCtx, pjson));
    SG_ERR_IGNORE(SG_string__free(pCtx, pStr));
}

// ---- arrays (the map's writers are with the map) ----

void sg_varray__write_json_callback(SG_context* pCtx, void* pVoidData, const SG_varray* pva, SG_uint32 ndx, const SG_variant* pv)
{
    SG_UNUSED_PARAM(pva);
    SG_UNUSED_PARAM(ndx);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_element__variant(pCtx, (SG_jsonwriter*)pVoidData, pv));
}

// Fills the slot of an enclosing pair or element, or the top place. An empty array gives [] in the
// compact form. If an element fails, the array stays open on the stack until the writer is freed.
void SG_varray__write_json(SG_context* pCtx, const SG_varray* pva, SG_jsonwriter* pjson)
{
    SG_NULLARGCHECK_RETURN(pva);
    SG_NULLARGCHECK_RETURN(pjson);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_start_array(pCtx, pjson));
    SG_ERR_CHECK_RETURN(SG_varray__foreach(pCtx, pva, sg_varray__write_json_callback, pjson));
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_end_array(pCtx, pjson));
}

// Appends to the caller's string without clearing it, so earlier content stays in front, and after
// a failure the part already written remains. Only the temporary writer is freed here.
static void sg_varray__to_json(SG_context* pCtx, const SG_varray* pva, SG_string* pStr, SG_bool bPretty)
{
    SG_jsonwriter* pjson = NULL;

    SG_NULLARGCHECK(pva);
    SG_NULLARGCHECK(pStr);
    SG_ERR_CHECK(sg_jsonwriter__alloc(pCtx, &pjson, pStr, bPretty));
    SG_ERR_CHECK(SG_varray__write_json(pCtx, pva, pjson));

fail:
    SG_ERR_IGNORE(SG_jsonwriter__free(pCtx, pjson));
}

void SG_varray__to_json(SG_context* pCtx, const SG_varray* pva, SG_string* pStr)
{
    SG_ERR_CHECK_RETURN(sg_varray__to_json(pCtx, pva, pStr, SG_FALSE));
}

void SG_varray__to_json__pretty_print_NOT_for_storage(SG_context* pCtx, const SG_varray* pva, SG_string* pStr)
{
    SG_ERR_CHECK_RETURN(sg_varray__to_json(pCtx, pva, pStr, SG_TRUE));
}
