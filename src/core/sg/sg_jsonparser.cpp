// JSON event parser (a character-class table and a state machine over them)
// and the tree builder that turns its events into maps and arrays.
#include "sg/sg_jsonparser.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_strpool.h"
#include "sg/sg_utf_convert.h"
#include "sg/sg_varpool.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>
#include <cstring>

namespace
{

// ---- character classes ----
enum : SG_uint8
{
    C_SPACE, // space
    C_WHITE, // tab, line feed, carriage return
    C_LCURB, C_RCURB, C_LSQRB, C_RSQRB, C_COLON, C_COMMA, C_QUOTE, C_BACKS, C_SLASH,
    C_PLUS, C_MINUS, C_POINT, C_STAR,
    C_ZERO, C_DIGIT, // "0"; "1" to "9"
    // is_hex_class tests the range from C_LOW_A to C_LOW_F, so these six must stay together and in
    // this order.
    C_LOW_A, C_LOW_B, C_LOW_C, C_LOW_D, C_LOW_E, C_LOW_F, C_LOW_L, C_LOW_N, C_LOW_R, C_LOW_S, C_LOW_T, C_LOW_U,
    C_ABCDF, // A B C D F
    C_E,     // E
    C_ETC,   // every other byte from 32 up, and every byte of 128 or more
    C_ERR    // the remaining control bytes: an error everywhere
};

// Maps a byte to its class and is filled at compile time, so the state machine can decide on a few
// classes instead of 256 byte values.
struct ClassTable
{
    SG_uint8 c[256];
    constexpr void set(const char* chars, SG_uint8 cls)
    {
        // The cast keeps a byte of 128 or more from becoming a negative index.
        for (; *chars; chars++)
            c[(unsigned char)*chars] = cls;
    }
    constexpr ClassTable() : c()
    {
        // The defaults go in first and the calls below override them: tab is 9, so it starts as
        // C_ERR and then becomes C_WHITE.
        for (int i = 0; i < 256; i++)
            c[i] = i < 32 ? C_ERR : C_ETC;
        set(" ", C_SPACE);
        set("\t\n\r", C_WHITE);
        set("{", C_LCURB);
        set("}", C_RCURB);
        set("[", C_LSQRB);
        set("]", C_RSQRB);
        set(":", C_COLON);
        set(",", C_COMMA);
        set("\"", C_QUOTE);
        set("\\", C_BACKS);
        set("/", C_SLASH);
        set("+", C_PLUS);
        set("-", C_MINUS);
        set(".", C_POINT);
        set("*", C_STAR);
        set("0", C_ZERO);
        set("123456789", C_DIGIT);
        set("a", C_LOW_A);
        set("b", C_LOW_B);
        set("c", C_LOW_C);
        set("d", C_LOW_D);
        set("e", C_LOW_E);
        set("f", C_LOW_F);
        set("l", C_LOW_L);
        set("n", C_LOW_N);
        set("r", C_LOW_R);
        set("s", C_LOW_S);
        set("t", C_LOW_T);
        set("u", C_LOW_U);
        set("ABCDF", C_ABCDF);
        set("E", C_E);
    }
};
constexpr ClassTable ascii_class;

// Bytes that stand for themselves inside a string: not quote, backslash or a
// control byte.
struct PlainStringTable
{
    bool ok[256];
    constexpr PlainStringTable() : ok()
    {
        // Tab, line feed and carriage return are below 32 and so end a plain run, which lets state
        // S_ST see and refuse them.
        for (int i = 0; i < 256; i++)
            ok[i] = i >= 32 && i != '"' && i != '\\';
    }
};
constexpr PlainStringTable plain_string_byte;

// ---- states ----
enum : SG_int8
{
    S_GO, // start
    S_OK, // after value
    S_OB, // object open
    S_KE, // key expected
    S_CO, // colon expected
    S_VA, // value expected
    S_AR, // array open
    S_ST, // in string
    S_ES, // escape
    // SG_jsonparser__chars steps through these four with state++, so they must stay consecutive.
    S_U1, S_U2, S_U3, S_U4, // hex digits of \u
    S_MI, // minus
    S_ZE, // zero
    S_IN, // integer
    S_PT, // point
    S_FR, // fraction
    S_E1, // exponent mark
    S_E2, // exponent sign
    S_E3, // exponent digits
    S_T1, S_T2, S_T3, // t-r-u-e
    S_F1, S_F2, S_F3, S_F4, // f-a-l-s-e
    S_N1, S_N2, S_N3, // n-u-l-l
    S_C1, // comment slash
    S_C2, // comment body
    S_C3, // comment star
    S_D1, // backslash expected after a high surrogate
    S_D2  // u expected after a high surrogate
};

// ---- modes of the container stack ----
enum : SG_int8
{
    // The bottom entry of the stack is MODE_DONE, and above it lies one entry for each open
    // container. An object's entry changes to MODE_OBJECT at the colon and back to MODE_KEY at the
    // comma, which is how a string is known to be a key or a value.
    MODE_ARRAY = 1,
    MODE_DONE = 2,
    MODE_KEY = 3,   // object expecting a key
    MODE_OBJECT = 4 // object after a key
};

inline bool is_hex_class(SG_uint8 c)
{
    return c == C_ZERO || c == C_DIGIT || (c >= C_LOW_A && c <= C_LOW_F) || c == C_ABCDF || c == C_E;
}

// For characters that is_hex_class has accepted: the last line takes whatever is left as "A" to
// "F".
inline unsigned hex_value(unsigned char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return ch - 'A' + 10;
}

} // namespace

#define JSON_SYNTAX_ERROR() SG_ERR_THROW(SG_ERR_JSONPARSER_SYNTAX)

// ---- parse buffer ----

static void sg_jsonparser__buffer_reserve(SG_context* pCtx, SG_jsonparser* jc, SG_uint64 more)
{
    char* pNew = NULL;
    SG_uint64 cap = jc->parse_buffer_capacity;

    // The extra byte is for the NUL that is written behind the text before the callback sees it.
    if (jc->parse_buffer_count + more + 1 <= cap)
        return;
    // With 60 bytes held, a capacity of 64 and 100 more to come, 161 are needed, so 64 grows to
    // 128 and then to 256. The capacity must not be zero, or doubling would get nowhere.
    while (jc->parse_buffer_count + more + 1 > cap)
        cap *= 2;
    // The allocation size is passed as 32 bits, so a larger capacity is refused before the cast
    // could cut it.
    if (cap > 0xffffffffu)
        SG_ERR_THROW_RETURN(SG_ERR_LIMIT_EXCEEDED);
    SG_ERR_CHECK_RETURN(_sg_malloc(pCtx, (SG_uint32)cap, &pNew));
    memcpy(pNew, jc->parse_buffer, jc->parse_buffer_count);
    // The first buffer is part of the parser's own block and must not be freed by itself; a later
    // one has its own heap block.
    if (jc->parse_buffer != jc->inline_buffer)
        _sg_free(pCtx, jc->parse_buffer);
    jc->parse_buffer = pNew;
    jc->parse_buffer_capacity = cap;
}

static inline void sg_jsonparser__buffer_append(SG_context* pCtx, SG_jsonparser* jc, const char* p, SG_uint32 n)
{
    // A failed reserve returns before the copy, so the bytes collected so far and their count stay
    // as they were.
    if (jc->parse_buffer_count + n + 1 > jc->parse_buffer_capacity)
        SG_ERR_CHECK_RETURN(sg_jsonparser__buffer_reserve(pCtx, jc, n));
    memcpy(jc->parse_buffer + jc->parse_buffer_count, p, n);
    jc->parse_buffer_count += n;
}

static inline void sg_jsonparser__buffer_clear(SG_jsonparser* jc)
{
    // The capacity is kept, so a buffer that grew for one long string also serves the values after
    // it.
    jc->parse_buffer_count = 0;
    jc->parse_buffer[0] = 0;
}

// ---- mode stack ----

static void sg_jsonparser__push(SG_context* pCtx, SG_jsonparser* jc, SG_int8 mode)
{
    // Entry 0 is taken by MODE_DONE, so at most SG_JSONPARSER_STACK_DEPTH - 1 containers can be
    // open at once.
    if (jc->top + 1 >= SG_JSONPARSER_STACK_DEPTH)
        SG_ERR_THROW2_RETURN(SG_ERR_JSONPARSER_SYNTAX, "JSON nested too deeply");
    jc->stack[++jc->top] = mode;
}

static void sg_jsonparser__pop(SG_context* pCtx, SG_jsonparser* jc, SG_int8 mode)
{
    // Refuses a bracket that closes the wrong kind: in {"a":1] the top entry is MODE_OBJECT and
    // not MODE_ARRAY.
    if (jc->top < 0 || jc->stack[jc->top] != mode)
        SG_ERR_THROW_RETURN(SG_ERR_JSONPARSER_SYNTAX);
    jc->top--;
}

// ---- events ----

static void sg_jsonparser__event(SG_context* pCtx, SG_jsonparser* jc, int type, const SG_jsonparser_value* pValue)
{
    // Without a callback the text is still checked for structure but nothing is reported. An error
    // raised by the callback stops the parse.
    if (jc->pfn_callback)
        SG_ERR_CHECK_RETURN(jc->pfn_callback(pCtx, jc->p_user_data, type, pValue));
}

// Reads the collected integer text: an optional "-" and digits. A number
// outside the signed 64-bit range is refused (false) rather than wrapped
// around: a server's 2^64 + 1 read as 1 would be another number, silently.
static bool sg_jsonparser__integer(const char* p, SG_uint64 n, SG_int64* pValue)
{
    // Holds the magnitude without its sign. It is unsigned because 2^63, the magnitude of the
    // smallest value, does not fit SG_int64; the sign is applied at the end as 0 - v, which is
    // well defined in unsigned arithmetic.
    SG_uint64 v = 0;
    SG_uint64 i = 0;
    bool neg = false;
    if (n && p[0] == '-')
    {
        neg = true;
        i = 1;
    }
    const SG_uint64 limit = neg ? (SG_uint64)1 << 63 : (SG_uint64)INT64_MAX;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; i++)
    {
        const SG_uint64 digit = (SG_uint64)(p[i] - '0');
        // Tested before multiplying, as v * 10 + digit could itself wrap. For 9223372036854775808
        // the last step has v = 922337203685477580 and digit 8; (limit - 8) / 10 is
        // 922337203685477579, so the number is refused. With a minus sign the limit is one higher,
        // the quotient equals v and the number passes.
        if (v > (limit - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    *pValue = (SG_int64)(neg ? (SG_uint64)0 - v : v);
    return true;
}

// Reports the value whose text has been collected, if any.
static void sg_jsonparser__flush(SG_context* pCtx, SG_jsonparser* jc)
{
    SG_jsonparser_value v;
    int type = jc->pending_type;

    // Finding nothing pending is normal: a string is flushed at its closing quote, and the comma
    // or bracket behind it calls this again.
    if (type == 0)
        return;
    // Cleared before the callback runs, so the value cannot be reported a second time.
    jc->pending_type = 0;
    if (jc->pfn_callback)
    {
        memset(&v, 0, sizeof(v));
        // Ends the text for strtod_l and for a callback that reads it as a C string. Room for this
        // byte was kept when the text was appended.
        jc->parse_buffer[jc->parse_buffer_count] = 0;
        switch (type)
        {
        case SG_JSONPARSER_TYPE_INTEGER:
            // The state machine has already checked the characters, so a refusal here means that
            // the number does not fit 64 bits.
            if (!sg_jsonparser__integer(jc->parse_buffer, jc->parse_buffer_count, &v.val_int64))
                SG_ERR_THROW_RETURN(SG_ERR_JSONPARSER_SYNTAX);
            SG_ERR_CHECK_RETURN(jc->pfn_callback(pCtx, jc->p_user_data, type, &v));
            break;
        case SG_JSONPARSER_TYPE_FLOAT:
        {
            // Locale-independent and correctly rounded; the grammar already
            // accepted the text, so the conversion only reads it.
            const char* first = jc->parse_buffer;
            const char* last = jc->parse_buffer + jc->parse_buffer_count;
            auto res = std::from_chars(first, last, v.val_double);
            // from_chars leaves v.val_double unmodified in this case, so the result has to come
            // from elsewhere: 1e999 becomes infinity and 1e-999 becomes zero.
            if (res.ec == std::errc::result_out_of_range)
            {
                // Beyond the range of a double: infinity or zero with its sign,
                // as the C library gives them, read in the "C" locale.
                static locale_t s_cLocale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
                // The locale object is made once, for the first number that gets here, and kept
                // until the process ends.
                if (s_cLocale)
                    v.val_double = strtod_l(first, NULL, s_cLocale);
                else
                {
                    // No locale object: a negative exponent means the value
                    // underflowed, anything else that it overflowed.
                    const char* e = (const char*)memchr(first, 'e', (size_t)(last - first));
                    if (!e)
                        e = (const char*)memchr(first, 'E', (size_t)(last - first));
                    // The bounds test must come before the read of the byte behind the mark. In
                    // "1e-999" that byte is "-", which gives zero; in "1e999" it is "9", which
                    // gives HUGE_VAL.
                    bool tiny = e && e + 1 < last && e[1] == '-';
                    v.val_double = tiny ? 0.0 : HUGE_VAL;
                    if (*first == '-')
                        v.val_double = -v.val_double;
                }
            }
            else if (res.ec != std::errc())
                SG_ERR_THROW_RETURN(SG_ERR_JSONPARSER_SYNTAX);
            SG_ERR_CHECK_RETURN(jc->pfn_callback(pCtx, jc->p_user_data, type, &v));
            break;
        }
        case SG_JSONPARSER_TYPE_STRING:
            // psz points into the parse buffer, which is cleared below and used again, so a
            // callback that wants to keep the text has to copy it before returning.
            v.psz = jc->parse_buffer;
            v.len = (SG_uint32)jc->parse_buffer_count;
            SG_ERR_CHECK_RETURN(jc->pfn_callback(pCtx, jc->p_user_data, type, &v));
            break;
        default:
            // true, false and null are told by the type alone, and the callback gets a null value
            // pointer.
            SG_ERR_CHECK_RETURN(jc->pfn_callback(pCtx, jc->p_user_data, type, NULL));
            break;
        }
    }
    sg_jsonparser__buffer_clear(jc);
}

// Appends the UTF-8 form of a \u escape (or of a surrogate pair).
static void sg_jsonparser__decode_unicode(SG_context* pCtx, SG_jsonparser* jc, SG_uint16 unit)
{
    UTF16 units[2];
    const UTF16* pSrc = units;
    UTF8 out[8];
    UTF8* pDst = out;
    int n = 0;

    if (jc->utf16_high)
    {
        jc->utf16_low = unit;
        units[0] = jc->utf16_high;
        units[1] = unit;
        n = 2;
    }
    else if (unit >= 0xD800 && unit <= 0xDBFF)
    {
        // A high surrogate waits for its low half, which must follow at once.
        jc->utf16_high = unit;
        jc->state = S_D1;
        return;
    }
    else
    {
        // A NUL inside a text would silently cut it for every later use.
        if (unit == 0)
            SG_ERR_THROW2_RETURN(SG_ERR_JSONPARSER_SYNTAX, "\\u0000 is not allowed in a JSON string");
        units[0] = unit;
        n = 1;
    }
    // Zero stands for "no high half is waiting", so this must be reset or the next escape would be
    // taken as the second half of a pair.
    jc->utf16_high = 0;
    jc->utf16_low = 0;
    // Strict conversion refuses a low half that stands alone as well as a high half followed by
    // something other than a low one, which is why the code above does not test the second unit's
    // range.
    if (ConvertUTF16toUTF8(&pSrc, units + n, &pDst, out + sizeof(out), strictConversion) != conversionOK)
        SG_ERR_THROW2_RETURN(SG_ERR_JSONPARSER_SYNTAX, "invalid \\u escape (unpaired surrogate)");
    SG_ERR_CHECK_RETURN(sg_jsonparser__buffer_append(pCtx, jc, (const char*)out, (SG_uint32)(pDst - out)));
    jc->state = S_ST;
}

static void sg_jsonparser__begin_comment(SG_jsonparser* jc)
{
    SG_int8 mode = jc->stack[jc->top];
    if ((mode == MODE_ARRAY || mode == MODE_OBJECT) && jc->state != S_VA && jc->state != S_AR)
        jc->state_before_comment = S_OK;
    else
        jc->state_before_comment = jc->state;
    jc->state = S_C1;
    jc->b_in_comment = 1;
}

// The characters that end a value, shared by every state that may end one:
// whitespace, "}", "]", "," and (where allowed) the "/" of a comment.
// *pbHandled tells whether the class was one of them.
static void sg_jsonparser__structural(SG_context* pCtx, SG_jsonparser* jc, SG_uint8 cls, bool bSlashAllowed,
                                      bool* pbHandled)
{
    *pbHandled = true;
    switch (cls)
    {
    // White space ends a number or a word without reporting it: pending_type stays set until the
    // next comma, bracket or comment. In "[1 2]" the space leads to S_OK, where the "2" is
    // refused, so the digits cannot join to 12.
    case C_SPACE:
    case C_WHITE:
        jc->state = S_OK;
        return;
    case C_RCURB:
        // The last value has to be reported before the end of the container that holds it.
        SG_ERR_CHECK_RETURN(sg_jsonparser__flush(pCtx, jc));
        SG_ERR_CHECK_RETURN(sg_jsonparser__event(pCtx, jc, SG_JSONPARSER_TYPE_OBJECT_END, NULL));
        // Both object modes may close: MODE_OBJECT after a value, MODE_KEY after a comma, so
        // {"a":1,} is accepted. The end event goes out before this check, so a callback may see an
        // end that does not match and has to test for it, as sg_vhash__json_cb does.
        if (jc->stack[jc->top] != MODE_KEY && jc->stack[jc->top] != MODE_OBJECT)
            SG_ERR_THROW_RETURN(SG_ERR_JSONPARSER_SYNTAX);
        jc->top--;
        jc->state = S_OK;
        return;
    case C_RSQRB:
        SG_ERR_CHECK_RETURN(sg_jsonparser__flush(pCtx, jc));
        SG_ERR_CHECK_RETURN(sg_jsonparser__event(pCtx, jc, SG_JSONPARSER_TYPE_ARRAY_END, NULL));
        SG_ERR_CHECK_RETURN(sg_jsonparser__pop(pCtx, jc, MODE_ARRAY));
        jc->state = S_OK;
        return;
    case C_COMMA:
        SG_ERR_CHECK_RETURN(sg_jsonparser__flush(pCtx, jc));
        if (jc->stack[jc->top] == MODE_ARRAY)
            jc->state = S_VA;
        else if (jc->stack[jc->top] == MODE_OBJECT)
        {
            // The object waits for a key again, so the next string is reported as
            // SG_JSONPARSER_TYPE_KEY.
            jc->stack[jc->top] = MODE_KEY;
            jc->state = S_KE;
        }
        else
            SG_ERR_THROW_RETURN(SG_ERR_JSONPARSER_SYNTAX);
        return;
    case C_SLASH:
        if (bSlashAllowed)
        {
            // A number that runs straight into a comment is complete and is reported before the
            // comment starts.
            SG_ERR_CHECK_RETURN(sg_jsonparser__flush(pCtx, jc));
            sg_jsonparser__begin_comment(jc);
            return;
        }
        break;
    default:
        break;
    }
    *pbHandled = false;
}

static void sg_jsonparser__begin_container(SG_context* pCtx, SG_jsonparser* jc, bool bObject)
{
    SG_ERR_CHECK_RETURN(sg_jsonparser__event(pCtx, jc, bObject ? SG_JSONPARSER_TYPE_OBJECT_BEGIN : SG_JSONPARSER_TYPE_ARRAY_BEGIN, NULL));
    SG_ERR_CHECK_RETURN(sg_jsonparser__push(pCtx, jc, bObject ? MODE_KEY : MODE_ARRAY));
    jc->state = bObject ? S_OB : S_AR;
}

static void sg_jsonparser__begin_value(SG_jsonparser* jc, SG_int8 pendingType, SG_int8 nextState)
{
    // Starts from an empty buffer, so the first character of a number has to be appended after
    // this call.
    sg_jsonparser__buffer_clear(jc);
    jc->pending_type = pendingType;
    jc->state = nextState;
}

// pUserData is passed on to the callback as it is and is not freed with the parser. pfn may be
// null.
void SG_jsonparser__alloc(SG_context* pCtx, SG_jsonparser** ppParser, SG_jsonparser_callback* pfn, void* pUserData)
{
    SG_jsonparser* jc = NULL;

    SG_NULLARGCHECK_RETURN(ppParser);
    SG_ERR_CHECK_RETURN(SG_alloc1(pCtx, jc));
    jc->pfn_callback = pfn;
    jc->p_user_data = pUserData;
    jc->state = S_GO;
    jc->top = 0;
    jc->stack[0] = MODE_DONE;
    // Points into the parser's own block, so the structure must not be copied or moved while in
    // use.
    jc->parse_buffer = jc->inline_buffer;
    jc->parse_buffer_capacity = SG_JSONPARSER_INLINE_BUFFER;
    jc->parse_buffer_count = 0;
    *ppParser = jc;
}

void SG_jsonparser__free(SG_context* pCtx, SG_jsonparser* jc)
{
    if (!jc)
        return;
    if (jc->parse_buffer != jc->inline_buffer)
        _sg_free(pCtx, jc->parse_buffer);
    _sg_free(pCtx, jc);
}

// Belongs after the last SG_jsonparser__chars, which does not complain about a text that just
// stops, such as "[1". Success takes MODE_DONE off the stack, so a second call finds top at -1 and
// fails.
void SG_jsonparser__done(SG_context* pCtx, SG_jsonparser* jc)
{
    SG_NULLARGCHECK_RETURN(jc);
    if (jc->state != S_OK || jc->top < 0 || jc->stack[jc->top] != MODE_DONE)
        SG_ERR_THROW2_RETURN(SG_ERR_UNSPECIFIED, "JSON text ended before its value was complete");
    jc->top--;
}

void SG_jsonparser__chars(SG_context* pCtx, SG_jsonparser* jc, const char* pBytes, SG_uint32 len)
{
    const unsigned char* p = (const unsigned char*)pBytes;
    const unsigned char* end = p + len;
    bool bHandled = false;

    SG_NULLARGCHECK(jc);
    if (len)
        SG_NULLARGCHECK(pBytes);

    while (p < end)
    {
        unsigned char ch = *p;
        // A NUL ends the piece: the bytes behind it are ignored without an error.
        if (ch == 0)
            break;
        SG_uint8 cls = ascii_class.c[ch];
        // Tested ahead of the state, so it also applies inside strings and comments.
        if (cls == C_ERR)
            SG_ERR_THROW2(SG_ERR_JSONPARSER_SYNTAX, "control character in JSON text");

        switch (jc->state)
        {
        // The outermost value must be an object or an array; a bare number or string is refused. A
        // comment in front of it returns to this state.
        case S_GO:
            if (cls == C_SPACE || cls == C_WHITE)
                break;
            if (cls == C_LCURB)
                SG_ERR_CHECK(sg_jsonparser__begin_container(pCtx, jc, true));
            else if (cls == C_LSQRB)
                SG_ERR_CHECK(sg_jsonparser__begin_container(pCtx, jc, false));
            else if (cls == C_SLASH)
                sg_jsonparser__begin_comment(jc);
            else
                JSON_SYNTAX_ERROR();
            break;

        case S_OK:
            // Outside the outermost container the top mode is MODE_DONE, for which the helper
            // refuses commas and closing brackets, so just white space and comments may follow.
            SG_ERR_CHECK(sg_jsonparser__structural(pCtx, jc, cls, true, &bHandled));
            if (!bHandled)
                JSON_SYNTAX_ERROR();
            break;

        case S_OB:
        case S_KE:
            if (cls == C_SPACE || cls == C_WHITE)
                break;
            if (cls == C_RCURB)
            {
                // S_OB comes right after "{", S_KE after a comma. The top mode is MODE_KEY in
                // both, which the shared code accepts for closing an object.
                if (jc->state == S_OB)
                {
                    // An empty object: nothing can be pending.
                    sg_jsonparser__buffer_clear(jc);
                    SG_ERR_CHECK(sg_jsonparser__event(pCtx, jc, SG_JSONPARSER_TYPE_OBJECT_END, NULL));
                    SG_ERR_CHECK(sg_jsonparser__pop(pCtx, jc, MODE_KEY));
                    jc->state = S_OK;
                }
                else
                    SG_ERR_CHECK(sg_jsonparser__structural(pCtx, jc, cls, false, &bHandled));
            }
            else if (cls == C_QUOTE)
                sg_jsonparser__begin_value(jc, SG_JSONPARSER_TYPE_STRING, S_ST);
            else if (cls == C_SLASH)
                sg_jsonparser__begin_comment(jc);
            else
                JSON_SYNTAX_ERROR();
            break;

        case S_CO:
            if (cls == C_SPACE || cls == C_WHITE)
                break;
            if (cls == C_COLON)
            {
                if (jc->stack[jc->top] != MODE_KEY)
                    JSON_SYNTAX_ERROR();
                // From here on a closing quote ends a value and no longer a key.
                jc->stack[jc->top] = MODE_OBJECT;
                jc->state = S_VA;
            }
            else if (cls == C_SLASH)
                sg_jsonparser__begin_comment(jc);
            else
                JSON_SYNTAX_ERROR();
            break;

        case S_VA:
        case S_AR:
            switch (cls)
            {
            case C_SPACE:
            case C_WHITE:
                break;
            case C_LCURB:
                SG_ERR_CHECK(sg_jsonparser__begin_container(pCtx, jc, true));
                break;
            case C_LSQRB:
                SG_ERR_CHECK(sg_jsonparser__begin_container(pCtx, jc, false));
                break;
            case C_RSQRB:
                // Closes "[]" and, after a comma, "[1,]". After a colon the top mode is
                // MODE_OBJECT, so the pop refuses the bracket.
                SG_ERR_CHECK(sg_jsonparser__structural(pCtx, jc, cls, false, &bHandled));
                break;
            case C_QUOTE:
                sg_jsonparser__begin_value(jc, SG_JSONPARSER_TYPE_STRING, S_ST);
                break;
            case C_MINUS:
                // A number starts out as an integer; a point or an exponent later changes
                // pending_type to a float.
                sg_jsonparser__begin_value(jc, SG_JSONPARSER_TYPE_INTEGER, S_MI);
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
                break;
            case C_ZERO:
                sg_jsonparser__begin_value(jc, SG_JSONPARSER_TYPE_INTEGER, S_ZE);
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
                break;
            case C_DIGIT:
                sg_jsonparser__begin_value(jc, SG_JSONPARSER_TYPE_INTEGER, S_IN);
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
                break;
            case C_LOW_T:
                // The letters of true, false and null are checked but not collected, because the
                // type says enough.
                sg_jsonparser__begin_value(jc, SG_JSONPARSER_TYPE_TRUE, S_T1);
                break;
            case C_LOW_F:
                sg_jsonparser__begin_value(jc, SG_JSONPARSER_TYPE_FALSE, S_F1);
                break;
            case C_LOW_N:
                sg_jsonparser__begin_value(jc, SG_JSONPARSER_TYPE_NULL, S_N1);
                break;
            case C_SLASH:
                sg_jsonparser__begin_comment(jc);
                break;
            default:
                JSON_SYNTAX_ERROR();
            }
            break;

        case S_ST:
            if (cls == C_QUOTE)
            {
                // A key is reported from here and not through sg_jsonparser__flush, which would
                // send it with the pending type, SG_JSONPARSER_TYPE_STRING.
                if (jc->stack[jc->top] == MODE_KEY)
                {
                    SG_jsonparser_value v;
                    memset(&v, 0, sizeof(v));
                    jc->parse_buffer[jc->parse_buffer_count] = 0;
                    v.psz = jc->parse_buffer;
                    v.len = (SG_uint32)jc->parse_buffer_count;
                    jc->pending_type = 0;
                    SG_ERR_CHECK(sg_jsonparser__event(pCtx, jc, SG_JSONPARSER_TYPE_KEY, &v));
                    sg_jsonparser__buffer_clear(jc);
                    jc->state = S_CO;
                }
                else if (jc->stack[jc->top] == MODE_ARRAY || jc->stack[jc->top] == MODE_OBJECT)
                {
                    // A string is complete at its closing quote and goes out at once, unlike
                    // numbers and words, which wait for a character behind them.
                    SG_ERR_CHECK(sg_jsonparser__flush(pCtx, jc));
                    jc->state = S_OK;
                }
                else
                    JSON_SYNTAX_ERROR();
            }
            else if (cls == C_BACKS)
                jc->state = S_ES;
            else if (cls == C_WHITE)
                SG_ERR_THROW2(SG_ERR_JSONPARSER_SYNTAX, "raw tab, line feed or carriage return in a JSON string");
            else
            {
                // Take the whole run of plain bytes in one step.
                const unsigned char* q = p + 1;
                // The run also stops where this piece of text ends, and the next call goes on in
                // S_ST. Bytes of 128 and more count as plain, so UTF-8 sequences are copied
                // without being checked here.
                while (q < end && plain_string_byte.ok[*q])
                    q++;
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, (SG_uint32)(q - p)));
                p = q;
                // p already stands on the first byte not taken, so the p++ at the end of the loop
                // has to be skipped.
                continue;
            }
            break;

        case S_ES:
        {
            // Stays zero for "u", which decodes nothing yet and goes on to the hex digits instead.
            char decoded = 0;
            switch (ch)
            {
            case '"': decoded = '"'; break;
            case '\\': decoded = '\\'; break;
            case '/': decoded = '/'; break;
            case 'b': decoded = 8; break;
            case 'f': decoded = 12; break;
            case 'n': decoded = 10; break;
            case 'r': decoded = 13; break;
            case 't': decoded = 9; break;
            case 'u':
                jc->utf16_low = 0;
                jc->state = S_U1;
                break;
            default:
                JSON_SYNTAX_ERROR();
            }
            if (decoded)
            {
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, &decoded, 1));
                jc->state = S_ST;
            }
            break;
        }

        case S_U1:
        case S_U2:
        case S_U3:
        case S_U4:
            if (!is_hex_class(cls))
                JSON_SYNTAX_ERROR();
            // utf16_low accumulates the four digits of the escape.
            jc->utf16_low = (SG_uint16)((jc->utf16_low << 4) | hex_value(ch));
            if (jc->state == S_U4)
                SG_ERR_CHECK(sg_jsonparser__decode_unicode(pCtx, jc, jc->utf16_low));
            else
                jc->state++;
            break;

        case S_D1:
            if (cls != C_BACKS)
                SG_ERR_THROW2(SG_ERR_JSONPARSER_SYNTAX, "invalid \\u escape (unpaired surrogate)");
            jc->state = S_D2;
            break;

        case S_D2:
            if (cls != C_LOW_U)
                SG_ERR_THROW2(SG_ERR_JSONPARSER_SYNTAX, "invalid \\u escape (unpaired surrogate)");
            // The second escape is read through the same four states. utf16_high stays set
            // meanwhile, which marks the coming unit as the low half.
            jc->utf16_low = 0;
            jc->state = S_U1;
            break;

        case S_MI:
            // A minus needs a digit behind it. Zero has its own state, so "-01" is refused just
            // like "01".
            if (cls == C_ZERO)
                jc->state = S_ZE;
            else if (cls == C_DIGIT)
                jc->state = S_IN;
            else
                JSON_SYNTAX_ERROR();
            SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
            break;

        case S_ZE:
        case S_IN:
            // In S_ZE a further digit is not taken: in "01" the "1" falls through to the
            // structural check, which does not know it, and the text is refused.
            if (jc->state == S_IN && (cls == C_ZERO || cls == C_DIGIT))
            {
                const unsigned char* q = p + 1;
                while (q < end && *q >= '0' && *q <= '9')
                    q++;
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, (SG_uint32)(q - p)));
                p = q;
                continue;
            }
            if (cls == C_POINT)
            {
                // The digits collected so far stay in the buffer, so "12.5" is converted as a
                // whole when it is flushed.
                jc->pending_type = SG_JSONPARSER_TYPE_FLOAT;
                jc->state = S_PT;
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
                break;
            }
            if (jc->state == S_IN && (cls == C_LOW_E || cls == C_E))
            {
                jc->pending_type = SG_JSONPARSER_TYPE_FLOAT;
                jc->state = S_E1;
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
                break;
            }
            // A number has no closing mark of its own, so the character behind it does two jobs:
            // in "[1]" the bracket first reports the 1 and then closes the array.
            SG_ERR_CHECK(sg_jsonparser__structural(pCtx, jc, cls, true, &bHandled));
            if (!bHandled)
                JSON_SYNTAX_ERROR();
            break;

        case S_PT:
        case S_FR:
            if (cls == C_ZERO || cls == C_DIGIT)
            {
                jc->state = S_FR;
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
                break;
            }
            if (cls == C_LOW_E || cls == C_E)
            {
                jc->state = S_E1;
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
                break;
            }
            // No comment right after a bare ".".
            SG_ERR_CHECK(sg_jsonparser__structural(pCtx, jc, cls, jc->state == S_FR, &bHandled));
            if (!bHandled)
                JSON_SYNTAX_ERROR();
            break;

        case S_E1:
            // The sign goes into the buffer with the digits and is read by the conversion. S_E2
            // then insists on a digit, so "1e+" is refused.
            if (cls == C_PLUS || cls == C_MINUS)
                jc->state = S_E2;
            else if (cls == C_ZERO || cls == C_DIGIT)
                jc->state = S_E3;
            else
                JSON_SYNTAX_ERROR();
            SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
            break;

        case S_E2:
            if (cls != C_ZERO && cls != C_DIGIT)
                JSON_SYNTAX_ERROR();
            jc->state = S_E3;
            SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
            break;

        case S_E3:
            if (cls == C_ZERO || cls == C_DIGIT)
            {
                SG_ERR_CHECK(sg_jsonparser__buffer_append(pCtx, jc, (const char*)p, 1));
                break;
            }
            // No comment right after an exponent.
            SG_ERR_CHECK(sg_jsonparser__structural(pCtx, jc, cls, false, &bHandled));
            if (!bHandled)
                JSON_SYNTAX_ERROR();
            break;

        // The last letter leads to S_OK with the word still pending. "true," is reported at the
        // comma, while "truex" is refused at the "x".
        case S_T1: if (cls != C_LOW_R) JSON_SYNTAX_ERROR(); jc->state = S_T2; break;
        case S_T2: if (cls != C_LOW_U) JSON_SYNTAX_ERROR(); jc->state = S_T3; break;
        case S_T3: if (cls != C_LOW_E) JSON_SYNTAX_ERROR(); jc->state = S_OK; break;
        case S_F1: if (cls != C_LOW_A) JSON_SYNTAX_ERROR(); jc->state = S_F2; break;
        case S_F2: if (cls != C_LOW_L) JSON_SYNTAX_ERROR(); jc->state = S_F3; break;
        case S_F3: if (cls != C_LOW_S) JSON_SYNTAX_ERROR(); jc->state = S_F4; break;
        case S_F4: if (cls != C_LOW_E) JSON_SYNTAX_ERROR(); jc->state = S_OK; break;
        case S_N1: if (cls != C_LOW_U) JSON_SYNTAX_ERROR(); jc->state = S_N2; break;
        case S_N2: if (cls != C_LOW_L) JSON_SYNTAX_ERROR(); jc->state = S_N3; break;
        case S_N3: if (cls != C_LOW_L) JSON_SYNTAX_ERROR(); jc->state = S_OK; break;

        case S_C1:
            if (cls != C_STAR)
                JSON_SYNTAX_ERROR();
            jc->state = S_C2;
            break;
        case S_C2:
            if (cls == C_STAR)
                jc->state = S_C3;
            break;
        case S_C3:
            if (cls == C_SLASH)
            {
                jc->b_in_comment = 0;
                jc->state = jc->state_before_comment;
            }
            else if (cls != C_STAR)
                jc->state = S_C2;
            break;

        default:
            JSON_SYNTAX_ERROR();
        }
        p++;
    }
    return;

fail:
    return;
}

// ---------------------------------------------------------------------------
// Tree builder
// ---------------------------------------------------------------------------

#define SG_JSONBUILDER_MAX_KEY 256

namespace
{

struct sg_jsonbuilder_frame
{
    bool bObject;
    // Borrowed pointers: the container belongs to its parent, or to the builder if it is the
    // outermost. The one that matches bObject is set and the other is null.
    SG_vhash* pvh;
    SG_varray* pva;
    // Set by a key event and cleared once its value is complete, which for a nested container is
    // at its end event.
    bool bKeyPending;
    // A copy, since the parser reuses its buffer for the value that follows the key.
    char szKey[SG_JSONBUILDER_MAX_KEY + 1];
};

struct sg_jsonbuilder
{
    int topKind; // 1 object, 2 array, 0 none yet
    // The outermost container belongs to the builder until sg_veither__parse_json hands it to its
    // caller.
    SG_vhash* pvhTop;
    SG_varray* pvaTop;
    SG_strpool* pStrPool;
    SG_varpool* pVarPool;
    bool bFixUtf8;
    SG_int32 depth; // open frames
    // The parser can have one container fewer open than there are frames. It sends the begin event
    // before its own depth check, so the container that breaks the limit still finds a frame here.
    sg_jsonbuilder_frame frames[SG_JSONPARSER_STACK_DEPTH];
};

} // namespace

// Receives the parser's events and grows the tree. The top frame is the container being filled; a
// begin event adds a frame, an end event removes one, and in an object a key is held until its
// value arrives. The order of events is checked again here, as the parser sends end events before
// it has matched the bracket.
void sg_vhash__json_cb(SG_context* pCtx, void* pUserData, int type, const SG_jsonparser_value* value)
{
    sg_jsonbuilder* b = (sg_jsonbuilder*)pUserData;
    sg_jsonbuilder_frame* f = NULL;
    SG_vhash* pvhNew = NULL;
    SG_varray* pvaNew = NULL;
    SG_vhash* pvhRef = NULL;
    SG_varray* pvaRef = NULL;
    bool bObject = false;

    SG_NULLARGCHECK(b);
    // For a begin event this is the parent of the new container, otherwise the container the event
    // belongs to. It is null outside the outermost one.
    f = b->depth > 0 ? &b->frames[b->depth - 1] : NULL;

    switch (type)
    {
    case SG_JSONPARSER_TYPE_OBJECT_BEGIN:
    case SG_JSONPARSER_TYPE_ARRAY_BEGIN:
        bObject = type == SG_JSONPARSER_TYPE_OBJECT_BEGIN;
        if (b->depth >= SG_JSONPARSER_STACK_DEPTH)
            SG_ERR_THROW(SG_ERR_JSONPARSER_SYNTAX);
        if (f && f->bObject && !f->bKeyPending)
            SG_ERR_THROW(SG_ERR_JSONPARSER_SYNTAX);
        // A document has one outermost value, so a second one is refused.
        if (!f && b->topKind)
            SG_ERR_THROW(SG_ERR_JSONPARSER_SYNTAX);
        if (bObject)
        {
            SG_ERR_CHECK(SG_vhash__alloc__params(pCtx, &pvhNew, 0, b->pStrPool, b->pVarPool));
            pvhRef = pvhNew;
        }
        else
        {
            SG_ERR_CHECK(SG_varray__alloc__params(pCtx, &pvaNew, 4, b->pStrPool, b->pVarPool));
            pvaRef = pvaNew;
        }
        // The new container is attached before it is filled, so after a later failure the whole
        // tree can be freed from its top.
        if (!f)
        {
            b->topKind = bObject ? 1 : 2;
            b->pvhTop = pvhNew;
            b->pvaTop = pvaNew;
            pvhNew = NULL;
            pvaNew = NULL;
        }
        else if (!f->bObject)
        {
            if (bObject)
                SG_ERR_CHECK(SG_varray__append__vhash(pCtx, f->pva, &pvhNew));
            else
                SG_ERR_CHECK(SG_varray__append__varray(pCtx, f->pva, &pvaNew));
        }
        else
        {
            if (bObject)
                SG_ERR_CHECK(SG_vhash__add__vhash(pCtx, f->pvh, f->szKey, &pvhNew));
            else
                SG_ERR_CHECK(SG_vhash__add__varray(pCtx, f->pvh, f->szKey, &pvaNew));
        }
        // f moves on from the parent to the new container. pvhRef and pvaRef are stored because
        // pvhNew and pvaNew were meant for handing over and may no longer hold the pointer.
        f = &b->frames[b->depth++];
        f->bObject = bObject;
        f->pvh = pvhRef;
        f->pva = pvaRef;
        f->bKeyPending = false;
        f->szKey[0] = 0;
        break;

    case SG_JSONPARSER_TYPE_OBJECT_END:
    case SG_JSONPARSER_TYPE_ARRAY_END:
        if (!f || f->bObject != (type == SG_JSONPARSER_TYPE_OBJECT_END))
            SG_ERR_THROW(SG_ERR_JSONPARSER_SYNTAX);
        b->depth--;
        // The finished container was the value of the parent's key. In {"a":[1],"b":2} the key "a"
        // stays pending while the array is filled, and without this step "b" would be refused. For
        // a parent array the flag has no effect.
        if (b->depth > 0)
            b->frames[b->depth - 1].bKeyPending = false;
        break;

    case SG_JSONPARSER_TYPE_KEY:
        if (!f || !f->bObject || f->bKeyPending)
            SG_ERR_THROW(SG_ERR_JSONPARSER_SYNTAX);
        SG_NULLARGCHECK(value);
        // A key of exactly 256 bytes still fits, as szKey has one more for the NUL.
        if (value->len > SG_JSONBUILDER_MAX_KEY)
            SG_ERR_THROW2(SG_ERR_BUFFERTOOSMALL, "JSON object key longer than 256 bytes");
        memcpy(f->szKey, value->psz, value->len);
        f->szKey[value->len] = 0;
        f->bKeyPending = true;
        break;

    default:
        // A plain value needs an open container and, in an object, a key before it.
        if (!f || (f->bObject && !f->bKeyPending))
            SG_ERR_THROW(SG_ERR_JSONPARSER_SYNTAX);
        if (f->bObject)
        {
            switch (type)
            {
            case SG_JSONPARSER_TYPE_INTEGER:
                SG_ERR_CHECK(SG_vhash__add__int64(pCtx, f->pvh, f->szKey, value->val_int64));
                break;
            case SG_JSONPARSER_TYPE_FLOAT:
                SG_ERR_CHECK(SG_vhash__add__double(pCtx, f->pvh, f->szKey, value->val_double));
                break;
            case SG_JSONPARSER_TYPE_NULL:
                SG_ERR_CHECK(SG_vhash__add__null(pCtx, f->pvh, f->szKey));
                break;
            case SG_JSONPARSER_TYPE_TRUE:
            case SG_JSONPARSER_TYPE_FALSE:
                // The value comes from the type: the parser passes a null pointer for true, false
                // and null, so these cases must not read it.
                SG_ERR_CHECK(SG_vhash__add__bool(pCtx, f->pvh, f->szKey, type == SG_JSONPARSER_TYPE_TRUE));
                break;
            case SG_JSONPARSER_TYPE_STRING:
                // Works in place, before the text is added to the tree. The cast is possible
                // because psz points into the parser's own writable buffer. Keys do not come
                // through here.
                if (b->bFixUtf8)
                    SG_ERR_CHECK(SG_utf8__fix__sz(pCtx, (char*)value->psz));
                // The length is exact: the text holds no NUL (\u0000 is refused).
                if (value->len == 0)
                    SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, f->pvh, f->szKey, ""));
                else
                    SG_ERR_CHECK(SG_vhash__add__string__buflen(pCtx, f->pvh, f->szKey, value->psz, value->len));
                break;
            default:
                SG_ERR_THROW(SG_ERR_JSONPARSER_SYNTAX);
            }
            f->bKeyPending = false;
        }
        else
        {
            switch (type)
            {
            case SG_JSONPARSER_TYPE_INTEGER:
                SG_ERR_CHECK(SG_varray__append__int64(pCtx, f->pva, value->val_int64));
                break;
            case SG_JSONPARSER_TYPE_FLOAT:
                SG_ERR_CHECK(SG_varray__append__double(pCtx, f->pva, value->val_double));
                break;
            case SG_JSONPARSER_TYPE_NULL:
                SG_ERR_CHECK(SG_varray__append__null(pCtx, f->pva));
                break;
            case SG_JSONPARSER_TYPE_TRUE:
            case SG_JSONPARSER_TYPE_FALSE:
                SG_ERR_CHECK(SG_varray__append__bool(pCtx, f->pva, type == SG_JSONPARSER_TYPE_TRUE));
                break;
            case SG_JSONPARSER_TYPE_STRING:
                if (b->bFixUtf8)
                    SG_ERR_CHECK(SG_utf8__fix__sz(pCtx, (char*)value->psz));
                if (value->len == 0)
                    SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, f->pva, ""));
                else
                    SG_ERR_CHECK(SG_varray__append__string__buflen(pCtx, f->pva, value->psz, value->len));
                break;
            default:
                SG_ERR_THROW(SG_ERR_JSONPARSER_SYNTAX);
            }
        }
        break;
    }
    return;

fail:
    // A container not yet handed to a parent or to the builder is freed here;
    // handed-over ones are freed with the tree.
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvhNew));
    SG_ERR_IGNORE(SG_varray__free(pCtx, pvaNew));
}

// Parses a complete document into a tree. On success one of *ppvh and *ppva gets the tree and the
// other becomes null, depending on whether the text holds an object or an array; on failure
// neither is written.
static void sg_veither__parse_json(SG_context* pCtx, const char* pszJson, SG_uint32 len, bool bFix,
                                   SG_vhash** ppvh, SG_varray** ppva)
{
    sg_jsonbuilder* b = NULL;
    SG_jsonparser* jc = NULL;
    SG_strpool* pStrPool = NULL;
    SG_varpool* pVarPool = NULL;
    SG_uint32 varBlock = 0;

    SG_NULLARGCHECK(pszJson);
    SG_ARGCHECK(len != 0, len);
    SG_NULLARGCHECK(ppvh);
    SG_NULLARGCHECK(ppva);

    // One string pool and one variant pool for the whole document, sized from
    // the text so that a parse makes few allocations. The variant blocks are
    // capped: a value takes at least two bytes of text, and a huge text should
    // not reserve far more slots than it can fill.
    varBlock = len < 65535 ? len + 1 : 65536;
    // A text of 10 bytes asks for a variant block of 11, and from 65535 bytes on the figure stays
    // at 65536.
    SG_ERR_CHECK(SG_strpool__alloc(pCtx, &pStrPool, len));
    SG_ERR_CHECK(SG_varpool__alloc(pCtx, &pVarPool, varBlock));
    SG_ERR_CHECK(SG_alloc1(pCtx, b));
    b->pStrPool = pStrPool;
    b->pVarPool = pVarPool;
    b->bFixUtf8 = bFix;
    SG_ERR_CHECK(SG_jsonparser__alloc(pCtx, &jc, sg_vhash__json_cb, b));
    SG_ERR_CHECK(SG_jsonparser__chars(pCtx, jc, pszJson, len));
    // Catches a text that was cut off. Its success also means that a container was opened and
    // closed, so topKind is 1 or 2 below.
    SG_ERR_CHECK(SG_jsonparser__done(pCtx, jc));

    if (b->topKind == 1)
    {
        SG_ERR_CHECK(SG_vhash__steal_the_pools(pCtx, b->pvhTop));
        *ppvh = b->pvhTop;
        *ppva = NULL;
    }
    else
    {
        SG_ERR_CHECK(SG_varray__steal_the_pools(pCtx, b->pvaTop));
        *ppva = b->pvaTop;
        *ppvh = NULL;
    }
    // Success runs through the cleanup below as well, so whatever now belongs to the caller or to
    // the tree is cleared here to keep it from being freed.
    b->pvhTop = NULL;
    b->pvaTop = NULL;
    pStrPool = NULL;
    pVarPool = NULL;

fail:
    if (b)
    {
        // After a failure the partial tree is freed before the pools it was built on.
        SG_ERR_IGNORE(SG_vhash__free(pCtx, b->pvhTop));
        SG_ERR_IGNORE(SG_varray__free(pCtx, b->pvaTop));
    }
    SG_ERR_IGNORE(SG_jsonparser__free(pCtx, jc));
    _sg_free(pCtx, b);
    SG_ERR_IGNORE(SG_strpool__free(pCtx, pStrPool));
    SG_ERR_IGNORE(SG_varpool__free(pCtx, pVarPool));
}

void SG_veither__parse_json__buflen(SG_context* pCtx, const char* pszJson, SG_uint32 len, SG_vhash** ppvh, SG_varray** ppva)
{
    SG_ERR_CHECK_RETURN(sg_veither__parse_json(pCtx, pszJson, len, false, ppvh, ppva));
}

// String values pass through SG_utf8__fix__sz before they are stored; otherwise the same as
// SG_veither__parse_json__buflen.
void SG_veither__parse_json__buflen__utf8_fix(SG_context* pCtx, const char* pszJson, SG_uint32 len, SG_vhash** ppvh, SG_varray** ppva)
{
    SG_ERR_CHECK_RETURN(sg_veither__parse_json(pCtx, pszJson, len, true, ppvh, ppva));
}

// ---------------------------------------------------------------------------
// Arrays from JSON
// ---------------------------------------------------------------------------

void SG_varray__alloc__from_json__buflen(SG_context* pCtx, SG_varray** ppva, const char* pszJson, SG_uint32 len)
{
    // Receives the tree when the text turns out to be an object. The call then ends in
    // SG_ERR_JSON_WRONG_TYPE and the object is freed at fail.
    SG_vhash* pvh = NULL;
    SG_varray* pva = NULL;

    SG_NULLARGCHECK(ppva);
    SG_ERR_CHECK(SG_veither__parse_json__buflen(pCtx, pszJson, len, &pvh, &pva));
    if (!pva)
        SG_ERR_THROW(SG_ERR_JSON_WRONG_TYPE);
    *ppva = pva;
    // The array belongs to the caller now; clearing pva keeps the shared exit from freeing it.
    pva = NULL;

fail:
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvh));
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
}

void SG_varray__alloc__from_json__sz(SG_context* pCtx, SG_varray** ppva, const char* pszJson)
{
    // An empty text passes this check and is refused later for its zero length.
    SG_NULLARGCHECK_RETURN(pszJson);
    SG_ERR_CHECK_RETURN(SG_varray__alloc__from_json__buflen(pCtx, ppva, pszJson, (SG_uint32)strlen(pszJson)));
}

void SG_varray__alloc__from_json__string(SG_context* pCtx, SG_varray** ppva, const SG_string* pJson)
{
    SG_NULLARGCHECK_RETURN(pJson);
    SG_ERR_CHECK_RETURN(SG_varray__alloc__from_json__buflen(pCtx, ppva, SG_string__sz(pJson), SG_string__length_in_bytes(pJson)));
}
