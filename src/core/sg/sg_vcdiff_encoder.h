// VCDIFF (RFC 3284) encoder: writes a delta from which the decoder in
// sg_vcdiff rebuilds the target from the source. Windows take their COPY
// sources from the source file only; no secondary compression, no checksum,
// the default code table and address cache.
#pragma once

#include "sg/sg_defines.h"

typedef struct _SG_readstream SG_readstream;
typedef struct _SG_writestream SG_writestream;
typedef struct _SG_seekreader SG_seekreader;

// Parameters of one of the encoder's two hash tables.
struct sg_vcdiff_hash_params
{
    SG_uint32 bucket_depth; // positions kept per bucket
    SG_uint32 bucket_count;
    SG_uint16 hash_len;    // bytes hashed per position
    SG_uint16 index_step;  // distance between indexed source positions
    SG_uint16 good_len;    // match length at which the search stops early
};

#define SG_VCDIFF_ENCODER_MAX_WINDOW 131072

// Writes the delta of the target file against the source file into a new
// file at psz_delta. An empty source is refused (code 35). On failure the
// partial delta file is removed.
void SG_vcdiff__deltify__files(SG_context* pCtx, const char* psz_source, const char* psz_target,
                               const char* psz_delta);

// The same over streams: the source is read at random, the target in order.
void SG_vcdiff__deltify__streams(SG_context* pCtx, SG_seekreader* psr_source, SG_readstream* pstrm_target,
                                 SG_writestream* pstrm_delta);

// The same over memory: the delta is written into a caller's buffer of
// len_delta_buf bytes (code 20 when it does not fit), its length in *plen_delta.
void SG_vcdiff__deltify__in_memory(SG_context* pCtx, const SG_byte* p_source, SG_uint32 len_source,
                                   const SG_byte* p_target, SG_uint32 len_target, SG_byte* p_delta_buf,
                                   SG_uint32 len_delta_buf, SG_uint32* plen_delta);

void sg_vcdiff__deltify(SG_context* pCtx, SG_seekreader* psr_source, SG_readstream* pstrm_target,
                        SG_writestream* pstrm_delta, SG_uint32 max_window, const sg_vcdiff_hash_params* p_source,
                        const sg_vcdiff_hash_params* p_target);
