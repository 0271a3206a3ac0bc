// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks) and the
// compact base64-with-zlib text form of data and of whole maps: a 4-character
// base64 of the 3-byte uncompressed length, then the base64 of the zlib data.
#pragma once

#include "sg/sg_defines.h"

typedef struct _SG_vhash SG_vhash;


// ---- streaming coder (no context; the caller provides large enough buffers) ----
struct base64_encodestate
{
    SG_int32 step; // bytes of the current 3-byte group taken so far
    char result;   // bits of the output character being built
};

struct base64_decodestate
{
    SG_int32 step; // which character of a group of four comes next
    char plainchar;
};

void base64_init_encodestate(base64_encodestate* state);
// The alphabet character of a value 0..63; "=" for a larger value.
char base64_encode_value(char value);
// Encodes the bytes, continuing the state's partial group; the number of
// characters written (no NUL, no line break).
int base64_encode_block(const char* plaintext, int length, char* code_out, base64_encodestate* state);
// Finishes a partial group with its padding; the number of characters written.
int base64_encode_blockend(char* code_out, base64_encodestate* state);

void base64_init_decodestate(base64_decodestate* state);
// The value 0..63 of a character; -2 for "="; -1 for every other character.
int base64_decode_value(char value);
// Decodes the characters, skipping those outside the alphabet, continuing the
// state's group; the number of complete bytes written.
int base64_decode_block(const char* code_in, int length, char* plaintext_out, base64_decodestate* state);

// ---- buffers ----
// Data whose text would pass 2,147,483,647 bytes, and texts that long, are
// refused with code 16 (the block coders count in int).
void SG_base64__space_needed_for_encode(SG_context* pCtx, SG_uint32 len_binary, SG_uint32* p);
void SG_base64__encode(SG_context* pCtx, const SG_byte* p_binary, SG_uint32 len_binary, char* buf,
                       SG_uint32 len_buf);
void SG_base64__space_needed_for_decode(SG_context* pCtx, const char* p_encoded, SG_uint32* p);
void SG_base64__decode(SG_context* pCtx, const char* p_encoded, SG_byte* buf, SG_uint32 len_buf,
                       SG_uint32* p_len_binary);

// ---- base64 with zlib ----
// The text in a new heap buffer (free with _sg_free). Data of 16,777,216
// bytes or more does not fit the length field and is refused (code 16).
void sg_to_base64zlib(SG_context* pCtx, const SG_byte* p, SG_uint32 len, char** ppsz);
// The data of a base64-with-zlib text in a new heap buffer of exactly the
// length its header gives. A text too short to hold the header, or whose data
// inflates to another length than the header gives, is refused.
void sg_from_base64zlib(SG_context* pCtx, const char* p, SG_byte** pp_data, SG_uint32* p_len);
// A map as the base64-with-zlib form of its compact JSON text (with its NUL),
// and back; the pairs keep their order.
void sg_vhash_to_base64zlib(SG_context* pCtx, const SG_vhash* pvh, char** ppsz);
void sg_vhash_from_base64zlib(SG_context* pCtx, const char* psz, SG_vhash** ppvh);
