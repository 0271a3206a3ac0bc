/*
 * Turns bytes into base64 text and back in layers. The streaming coder takes its input in chunks
 * of any size and carries an unfinished group in its state: init comes first, then the block
 * calls, then for encoding a blockend that closes the text. The buffer functions work out the
 * space, check the caller's buffer against it and run the coder once. The zlib functions put a
 * length header in front of compressed data, and the map functions pass JSON text through them.
 * From the buffer functions upward, failures are reported in pCtx.
 */
#include "sg/sg_base64.h"

#include <cstring>
#include <zlib.h>

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_string.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_vhash.h"

namespace {

// The position is the value: A is 0, a is 26, 0 is 52. base64_decode_value computes the inverse
// from the same ranges, so the two must change together.
const char k_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr SG_uint32 k_max_zlib_length = 0xFFFFFF; // what the 3-byte length field holds

} // namespace

// ---------------------------------------------------------------- streaming coder

void base64_init_encodestate(base64_encodestate* state)
{
    state->step = 0;
    state->result = 0;
}

char base64_encode_value(char value)
{
    // Without the unsigned cast a negative char would pass the test below and index in front of
    // the table.
    unsigned char v = (unsigned char)value;
    return v > 63 ? '=' : k_alphabet[v];
}

// The switch jumps into the middle of the loop, so a call resumes at the byte of the group where
// the last one stopped. For "Man", 77 gives 19 (T) and leaves 16, 97 gives 22 (W) and leaves 4,
// and 110 gives 5 (F) and 46 (u): "TWFu". The caller's buffer needs room for the characters; no
// size is checked here.
int base64_encode_block(const char* plaintext, int length, char* code_out, base64_encodestate* state)
{
    const unsigned char* in = (const unsigned char*)plaintext;
    const unsigned char* end = in + length;
    char* out = code_out;
    unsigned char result = (unsigned char)state->result;
    unsigned char b;

    switch (state->step)
    {
        for (;;)
        {
        case 0:
            if (in == end)
            {
                state->result = (char)result;
                state->step = 0;
                return (int)(out - code_out);
            }
            b = *in++;
            *out++ = base64_encode_value((char)(b >> 2));
            result = (unsigned char)((b & 0x03) << 4);
            // fallthrough
        case 1:
            if (in == end)
            {
                state->result = (char)result;
                state->step = 1;
                return (int)(out - code_out);
            }
            b = *in++;
            *out++ = base64_encode_value((char)(result | (b >> 4)));
            result = (unsigned char)((b & 0x0f) << 2);
            // fallthrough
        case 2:
            if (in == end)
            {
                state->result = (char)result;
                state->step = 2;
                return (int)(out - code_out);
            }
            b = *in++;
            *out++ = base64_encode_value((char)(result | (b >> 6)));
            *out++ = base64_encode_value((char)(b & 0x3f));
            result = 0;
        }
    default:
        break;
    }
    return (int)(out - code_out);
}

// Writes the bits left over from the last block call and resets the state for a new text. After
// "M" alone the state holds 16, which gives "TQ=="; after "Ma" it holds 4, which gives "TWE=". At
// step 0 nothing is pending and nothing is written.
int base64_encode_blockend(char* code_out, base64_encodestate* state)
{
    char* out = code_out;
    switch (state->step)
    {
    case 1:
        *out++ = base64_encode_value(state->result);
        *out++ = '=';
        *out++ = '=';
        break;
    case 2:
        *out++ = base64_encode_value(state->result);
        *out++ = '=';
        break;
    default:
        break;
    }
    state->step = 0;
    state->result = 0;
    return (int)(out - code_out);
}

void base64_init_decodestate(base64_decodestate* state)
{
    state->step = 0;
    state->plainchar = 0;
}

int base64_decode_value(char value)
{
    unsigned char c = (unsigned char)value;
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    if (c == '=')
        return -2;
    return -1;
}

// Each character brings 6 bits, so the first of a group only fills plain and each of the next
// three completes a byte. For "TWFu", T leaves 76, and W (22) adds its top bits to make 77, the
// "M".
int base64_decode_block(const char* code_in, int length, char* plaintext_out, base64_decodestate* state)
{
    const char* in = code_in;
    const char* end = code_in + length;
    unsigned char* out = (unsigned char*)plaintext_out;
    unsigned char plain = (unsigned char)state->plainchar;
    int step = state->step;

    for (; in < end; in++)
    {
        // Padding is skipped just like a line break and does not close the group. After "TQ==" the
        // state stays at step 2, so a separate text needs base64_init_decodestate first.
        int v = base64_decode_value(*in);
        if (v < 0)
            continue;
        switch (step)
        {
        case 0:
            plain = (unsigned char)(v << 2);
            step = 1;
            break;
        case 1:
            *out++ = (unsigned char)(plain | (v >> 4));
            plain = (unsigned char)((v & 0x0f) << 4);
            step = 2;
            break;
        case 2:
            *out++ = (unsigned char)(plain | (v >> 2));
            plain = (unsigned char)((v & 0x03) << 6);
            step = 3;
            break;
        default:
            *out++ = (unsigned char)(plain | v);
            plain = 0;
            step = 0;
            break;
        }
    }
    state->step = step;
    state->plainchar = (char)plain;
    return (int)((char*)out - plaintext_out);
}

// ---------------------------------------------------------------- buffers

// The block coders count in int: longer data or text is refused, as is data
// whose text would not fit a 32-bit size (the size would wrap around and a
// small buffer pass for a large one).
constexpr SG_uint64 k_max_block = 0x7FFFFFFF;

void SG_base64__space_needed_for_encode(SG_context* pCtx, SG_uint32 len_binary, SG_uint32* p)
{
    SG_NULLARGCHECK_RETURN(p);
    // Every started group of 3 bytes takes 4 characters, and one more byte holds the NUL: 0 bytes
    // need 1, 3 need 5, 4 need 9. The sum is done in 64 bits so that it cannot wrap before the
    // limit is tested.
    const SG_uint64 needed = ((SG_uint64)len_binary + 2) / 3 * 4 + 1;
    if (needed > k_max_block)
        SG_ERR_THROW2_RETURN(SG_ERR_LIMIT_EXCEEDED, "data too long for a base64 text");
    *p = (SG_uint32)needed;
}

void SG_base64__encode(SG_context* pCtx, const SG_byte* p_binary, SG_uint32 len_binary, char* buf,
                       SG_uint32 len_buf)
{
    SG_uint32 needed = 0;
    base64_encodestate state;
    int n;

    SG_NULLARGCHECK_RETURN(p_binary);
    SG_NULLARGCHECK_RETURN(buf);
    // This check also bounds len_binary, which makes the cast to int for the block coder below
    // lossless.
    SG_ERR_CHECK_RETURN(SG_base64__space_needed_for_encode(pCtx, len_binary, &needed));
    if (len_buf < needed)
        SG_ERR_THROW_RETURN(SG_ERR_BUFFERTOOSMALL);
    base64_init_encodestate(&state);
    n = base64_encode_block((const char*)p_binary, (int)len_binary, buf, &state);
    // The padding goes right behind the block's characters, and the NUL follows at the new end.
    n += base64_encode_blockend(buf + n, &state);
    buf[n] = 0;
}

// Gives an upper bound, not the exact length, because padding and skipped characters are counted
// too: "TQ==" asks for 3 bytes but decodes to 1. A last group without padding is rounded up to a
// whole one.
void SG_base64__space_needed_for_decode(SG_context* pCtx, const char* p_encoded, SG_uint32* p)
{
    SG_NULLARGCHECK_RETURN(p_encoded);
    SG_NULLARGCHECK_RETURN(p);
    const SG_uint64 len = strlen(p_encoded);
    if (len > k_max_block)
        SG_ERR_THROW2_RETURN(SG_ERR_LIMIT_EXCEEDED, "base64 text too long");
    *p = (SG_uint32)((len + 3) / 4 * 3);
}

void SG_base64__decode(SG_context* pCtx, const char* p_encoded, SG_byte* buf, SG_uint32 len_buf,
                       SG_uint32* p_len_binary)
{
    SG_uint32 needed = 0;
    base64_decodestate state;

    SG_NULLARGCHECK_RETURN(p_encoded);
    SG_NULLARGCHECK_RETURN(p_len_binary);
    SG_ERR_CHECK_RETURN(SG_base64__space_needed_for_decode(pCtx, p_encoded, &needed));
    // The buffer is held against the upper bound, so one that would just fit the real data is
    // still refused. A null buffer passes only for an empty text.
    if (len_buf < needed || (!buf && needed))
        SG_ERR_THROW_RETURN(SG_ERR_BUFFERTOOSMALL);
    base64_init_decodestate(&state);
    *p_len_binary = (SG_uint32)base64_decode_block(p_encoded, (int)strlen(p_encoded), (char*)buf, &state);
}

// ---------------------------------------------------------------- base64 with zlib

void sg_to_base64zlib(SG_context* pCtx, const SG_byte* p, SG_uint32 len, char** ppsz)
{
    SG_byte header[3];
    SG_byte* p_compressed = NULL;
    SG_uint32 len_compressed = 0;
    char* psz = NULL;
    SG_uint32 needed = 0;

    SG_NULLARGCHECK(ppsz);
    // Null is accepted as empty data; the deflate call below then gets a non-null pointer with
    // length 0.
    if (!p && len)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "p is null");
    if (len > k_max_zlib_length)
        SG_ERR_THROW2(SG_ERR_LIMIT_EXCEEDED, "data too long for a base64zlib length field");

    // The length is stored with its highest byte first: 70000 becomes 1, 17, 112, which is 65536 +
    // 17 * 256 + 112. The limit above keeps the first byte within range.
    header[0] = (SG_byte)(len / 65536);
    header[1] = (SG_byte)((len / 256) % 256);
    header[2] = (SG_byte)(len % 256);

    SG_ERR_CHECK(SG_zlib__deflate__memory(pCtx, p ? p : (const SG_byte*)"", len, &p_compressed, &len_compressed));

    SG_ERR_CHECK(SG_base64__space_needed_for_encode(pCtx, (SG_uint32)len_compressed, &needed));
    // The extra 4 are the header's characters; needed already counts the NUL.
    SG_ERR_CHECK(_sg_alloc(pCtx, 4 + needed, 1, &psz));
    {
        // The header is encoded on its own. Its 3 bytes make one whole group without padding (1,
        // 17, 112 gives "ARFw"), so the reader can decode both parts in a single pass.
        base64_encodestate state;
        base64_init_encodestate(&state);
        int n = base64_encode_block((const char*)header, 3, psz, &state);
        n += base64_encode_blockend(psz + n, &state);
        (void)n; // always 4 characters
    }
    SG_ERR_CHECK(SG_base64__encode(pCtx, p_compressed, (SG_uint32)len_compressed, psz + 4, needed));
    *ppsz = psz;
    // The caller owns the text now; clearing the pointer keeps the shared clean-up from freeing
    // it.
    psz = NULL;

fail:
    SG_NULLFREE(pCtx, p_compressed);
    SG_NULLFREE(pCtx, psz);
}

// Decodes the whole text, takes the length from its first three bytes and inflates the rest into a
// buffer of that size. The outputs are set only after all checks have passed, so on failure they
// keep their old values.
void sg_from_base64zlib(SG_context* pCtx, const char* p, SG_byte** pp_data, SG_uint32* p_len)
{
    SG_byte* p_decoded = NULL;
    SG_byte* p_data = NULL;
    SG_uint32 len_decoded = 0;
    SG_uint32 needed = 0;
    SG_uint32 len_data = 0;
    z_stream zs;
    // Tells the clean-up whether inflateInit succeeded and inflateEnd has something to release.
    bool b_zs = false;
    int zrc;

    SG_NULLARGCHECK(p);
    if (!*p)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "*p is null");
    SG_NULLARGCHECK(pp_data);
    SG_NULLARGCHECK(p_len);

    SG_ERR_CHECK(SG_base64__space_needed_for_decode(pCtx, p, &needed));
    SG_ERR_CHECK(_sg_alloc(pCtx, needed ? needed : 1, 1, &p_decoded));
    SG_ERR_CHECK(SG_base64__decode(pCtx, p, p_decoded, needed, &len_decoded));
    // The first three bytes are the length; a text that does not even hold
    // them has no data to trust.
    if (len_decoded < 3)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "base64zlib text is shorter than its length header");
    len_data = ((SG_uint32)p_decoded[0] << 16) | ((SG_uint32)p_decoded[1] << 8) | p_decoded[2];

    // A header length of 0 still allocates one byte, so the caller gets a buffer to free in that
    // case too.
    SG_ERR_CHECK(_sg_alloc(pCtx, len_data ? len_data : 1, 1, &p_data));
    // Zeroed allocator fields make zlib use its own default allocation functions.
    memset(&zs, 0, sizeof(zs));
    zrc = inflateInit(&zs);
    if (zrc != Z_OK)
        SG_ERR_THROW(SG_ERR_ZLIB(zrc));
    b_zs = true;
    zs.next_in = p_decoded + 3;
    zs.avail_in = len_decoded - 3;
    zs.next_out = p_data;
    // Capping the output at the header's length keeps longer data from writing past p_data; such
    // data does not reach Z_STREAM_END and fails below.
    zs.avail_out = len_data;
    zrc = inflate(&zs, Z_FINISH);
    // Z_OK here means the stream has not ended. It is replaced because its value is 0, and an
    // error with code 0 would count as success.
    if (zrc != Z_STREAM_END)
        SG_ERR_THROW(SG_ERR_ZLIB(zrc == Z_OK ? Z_BUF_ERROR : zrc));
    // Data that inflates to fewer bytes than the header promises would leave
    // the rest of the buffer as zeros that the caller takes for data.
    if (zs.total_out != len_data)
        SG_ERR_THROW_FMT(SG_ERR_ZLIB(Z_DATA_ERROR), "base64zlib data is %lu bytes, its header says %u",
                         (unsigned long)zs.total_out, len_data);

    *pp_data = p_data;
    *p_len = len_data;
    p_data = NULL;

fail:
    if (b_zs)
        inflateEnd(&zs);
    SG_NULLFREE(pCtx, p_decoded);
    SG_NULLFREE(pCtx, p_data);
}

// The NUL counts toward the length limit, so the JSON text can have at most 16,777,214 bytes. A
// null ppsz is caught by sg_to_base64zlib.
void sg_vhash_to_base64zlib(SG_context* pCtx, const SG_vhash* pvh, char** ppsz)
{
    SG_string* pstr = NULL;
    SG_NULLARGCHECK(pvh);
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    SG_ERR_CHECK(SG_vhash__to_json(pCtx, pvh, pstr));
    // The terminating NUL is part of the data, so the reader gets a C string.
    SG_ERR_CHECK(sg_to_base64zlib(pCtx, (const SG_byte*)SG_string__sz(pstr), SG_string__length_in_bytes(pstr) + 1,
                                  ppsz));
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void sg_vhash_from_base64zlib(SG_context* pCtx, const char* psz, SG_vhash** ppvh)
{
    SG_byte* p_data = NULL;
    SG_uint32 len = 0;
    SG_vhash* pvh = NULL;

    SG_NULLARGCHECK(ppvh);
    SG_ERR_CHECK(sg_from_base64zlib(pCtx, psz, &p_data, &len));
    // The JSON reader gets only a pointer, no length, so the NUL must be proven to lie inside the
    // buffer before the call.
    if (len == 0 || p_data[len - 1] != 0)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "base64zlib map text does not end in its NUL");
    SG_ERR_CHECK(SG_vhash__alloc__from_json__sz(pCtx, &pvh, (const char*)p_data));
    *ppvh = pvh;
    pvh = NULL;
// Success passes here as well: the decoded text is released either way, while pvh is already null
// once the caller has the map.
fail:
    SG_NULLFREE(pCtx, p_data);
    SG_VHASH_NULLFREE(pCtx, pvh);
}
