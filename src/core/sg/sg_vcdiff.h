// Reader of VCDIFF deltas (RFC 3284): rebuilds a target from a source and a
// delta. Supported: the standard header (version 0) without secondary
// compressor, application code table or application header; windows whose
// COPY sources come from the source (VCD_SOURCE), without checksum; the
// default code table and address cache; uncompressed sections. Everything
// else is refused, never misread.
//
// Error codes (sglib domain): 35 an unsupported or malformed header or window
// (unknown indicator bits, application header, checksum, compressed sections,
// sizes beyond the window buffers, a delta-encoding length that does not match
// the window); 70 wrong magic, bad instruction, data or address, no source,
// and a window whose instructions write outside it, copy from an address not
// yet produced, or produce fewer bytes than it declares; 176 a bad integer;
// 30 a delta cut short.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_stream.h"

#define SG_ERR_VCDIFF_UNSUPPORTED SG_ERR_SGLIB(35)
#define SG_ERR_VCDIFF_INVALID SG_ERR_SGLIB(70)
#define SG_ERR_VCDIFF_NUMBER SG_ERR_SGLIB(176)

#define SG_VCDIFF_MAX_WINDOW 262144

// One window: shared layout of the decoder's buffers.
typedef struct _sg_vcdiff_window
{
    SG_uint32 len_source_segment;
    SG_uint64 pos_source_segment;
    SG_uint32 len_delta_encoding;
    SG_uint32 len_target_window;
    SG_uint32 len_window_buffer;
    SG_bool b_data_compressed;
    SG_bool b_inst_compressed;
    SG_bool b_addr_compressed;
    SG_uint32 len_data;
    SG_uint32 len_inst;
    SG_uint32 len_addr;
    SG_byte* p_data;
    SG_byte* p_inst;
    SG_byte* p_addr;
    SG_byte* p_window_buffer;
} sg_vcdiff_window;

typedef struct _sg_vcdiff_decoder sg_vcdiff_decoder;

// Rebuilds the target into a new file at pszOutput (which must not exist);
// on failure the partial output is removed.
void SG_vcdiff__undeltify__files(SG_context* pCtx, const char* pszSource, const char* pszOutput, const char* pszDelta);
// The same over memory buffers. The target must fit lenOutput (else code 20);
// *piLenWritten (may be NULL) receives its length.
void SG_vcdiff__undeltify__in_memory(SG_context* pCtx, const SG_byte* pSource, SG_uint32 lenSource,
                                     SG_byte* pOutput, SG_uint32 lenOutput,
                                     const SG_byte* pDelta, SG_uint32 lenDelta, SG_uint32* piLenWritten);
void SG_vcdiff__undeltify__streams(SG_context* pCtx, SG_seekreader* psrSource, SG_writestream* pstrmOutput,
                                   SG_readstream* pstrmDelta);

void SG_vcdiff__undeltify__begin(SG_context* pCtx, SG_seekreader* psrSource, SG_readstream* pstrmDelta,
                                 sg_vcdiff_decoder** ppDecoder);
// The next window's target bytes (valid until the next call), or NULL and 0
// when no window remains.
void SG_vcdiff__undeltify__chunk(SG_context* pCtx, sg_vcdiff_decoder* pDecoder, const SG_byte** ppData, SG_uint32* piLen);
void SG_vcdiff__undeltify__end(SG_context* pCtx, sg_vcdiff_decoder* pDecoder);
