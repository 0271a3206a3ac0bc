/*
 * Decodes a VCDIFF delta window by window, each window holding a slice of the source followed by
 * the target bytes rebuilt from it. Begin allocates fixed buffers and checks the header, chunk
 * reads one window and runs its instructions, and end frees the decoder; chunk is called until it
 * yields NULL. The instruction, data and address sections are consumed through separate positions
 * in the decoder, and the address cache starts afresh for each window that is applied. Output
 * points into the shared window buffer, so it must be used before the next chunk. The stream,
 * memory and file entry points wrap this loop.
 */
#include "sg/sg_vcdiff.h"

#include "sg/sg_context.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"

#include <cstring>

// NOOP must stay 0, because table entries that are never filled in count as "no instruction", and
// COPY must stay the highest, because larger types are rejected by comparing with it.
#define VCD_INST_NOOP 0
#define VCD_INST_ADD 1
#define VCD_INST_RUN 2
#define VCD_INST_COPY 3

#define VCD_SOURCE 0x01
#define VCD_TARGET 0x02

// These sizes fix the meaning of the address modes: 0 and 1 need no cache, 2-5 pick one of the 4
// near slots, 6-8 one of the 3 same blocks. The COPY decoder has those mode numbers written out,
// so they must change together.
#define VCD_NEAR_SIZE 4
#define VCD_SAME_SIZE 3
#define VCD_SAME_SLOTS (VCD_SAME_SIZE * 256)

namespace
{

// The default instruction code table of RFC 3284 section 5.6.
struct CodeTable
{
    // The opcode byte is the index. One opcode stands for up to two instructions, the first
    // described by the "1" arrays and the second by the "2" arrays. A size of 0 on a real
    // instruction means that the size follows in the instruction section.
    SG_byte Type1[256], Size1[256], Mode1[256];
    SG_byte Type2[256], Size2[256], Mode2[256];

    // Clearing all arrays first lets the table be built at compile time and leaves NOOP in the
    // second half of every single-instruction opcode.
    constexpr CodeTable() : Type1(), Size1(), Mode1(), Type2(), Size2(), Mode2()
    {
        // The running index is the opcode, so the order of the loops is part of the format. RUN is
        // 0, ADD 1-18, COPY 19-162, ADD then COPY 163-234 and 235-246, COPY then ADD 247-255.
        int i = 0;
        // RUN, size from the instructions section.
        Type1[i] = VCD_INST_RUN;
        i++;
        // ADD sizes 0 (explicit) and 1-17.
        for (int size = 0; size <= 17; size++, i++)
        {
            // The opcode is the size plus one here, so opcode 3 is ADD of 2 bytes and opcode 1 is
            // ADD with an explicit size.
            Type1[i] = VCD_INST_ADD;
            Size1[i] = (SG_byte)size;
        }
        // COPY modes 0-8, sizes 0 (explicit) and 4-18.
        for (int mode = 0; mode <= 8; mode++)
        {
            // Each mode takes 16 opcodes. Mode 0 starts at 19 with the explicit size, so 20 is
            // COPY of 4 bytes and mode 1 starts at 35.
            Type1[i] = VCD_INST_COPY;
            Size1[i] = 0;
            Mode1[i] = (SG_byte)mode;
            i++;
            for (int size = 4; size <= 18; size++, i++)
            {
                Type1[i] = VCD_INST_COPY;
                Size1[i] = (SG_byte)size;
                Mode1[i] = (SG_byte)mode;
            }
        }
        // ADD 1-4 followed by COPY 4-6, modes 0-5.
        for (int mode = 0; mode <= 5; mode++)
            for (int addSize = 1; addSize <= 4; addSize++)
                for (int copySize = 4; copySize <= 6; copySize++, i++)
                {
                    // For example, opcode 163 adds 1 byte and then copies 4 with mode 0; 164
                    // differs only in copying 5.
                    Type1[i] = VCD_INST_ADD;
                    Size1[i] = (SG_byte)addSize;
                    Type2[i] = VCD_INST_COPY;
                    Size2[i] = (SG_byte)copySize;
                    Mode2[i] = (SG_byte)mode;
                }
        // ADD 1-4 followed by COPY 4, modes 6-8.
        for (int mode = 6; mode <= 8; mode++)
            for (int addSize = 1; addSize <= 4; addSize++, i++)
            {
                Type1[i] = VCD_INST_ADD;
                Size1[i] = (SG_byte)addSize;
                Type2[i] = VCD_INST_COPY;
                Size2[i] = 4;
                Mode2[i] = (SG_byte)mode;
            }
        // COPY 4, modes 0-8, followed by ADD 1.
        for (int mode = 0; mode <= 8; mode++, i++)
        {
            Type1[i] = VCD_INST_COPY;
            Size1[i] = 4;
            Mode1[i] = (SG_byte)mode;
            Type2[i] = VCD_INST_ADD;
            Size2[i] = 1;
        }
    }
};
constexpr CodeTable g_codeTable;
// Holds only if the loops fill exactly 256 entries: 1 + 18 + 144 + 72 + 12 + 9. A shorter fill
// would leave entry 255 as NOOP, and a longer one cannot be evaluated at compile time.
static_assert(g_codeTable.Type1[255] == VCD_INST_COPY && g_codeTable.Mode1[255] == 8, "code table has 256 entries");

} // namespace

typedef struct
{
    // Near is a ring of the last four COPY addresses, with next_slot naming the one to overwrite
    // next. Same is a table indexed by the address modulo 768, where a later address replaces an
    // earlier one with the same remainder.
    SG_uint32 near_[VCD_NEAR_SIZE];
    SG_uint32 next_slot;
    SG_uint32 same[VCD_SAME_SLOTS];
} sg_vcdiff_instrcache;

struct _sg_vcdiff_decoder
{
    // Both streams are borrowed: the decoder never closes them, so they must stay open until it
    // has ended.
    SG_seekreader* psrSource;
    SG_readstream* pstrmDelta;
    sg_vcdiff_window window;
    // The first three count consumed bytes of their own sections. ndx_target counts from the start
    // of the window buffer, source segment included, so it is also the "current position" that
    // COPY addresses are measured against.
    SG_uint32 ndx_inst;
    SG_uint32 ndx_addr;
    SG_uint32 ndx_data;
    SG_uint32 ndx_target;
    sg_vcdiff_instrcache cache;
};

// ---------------------------------------------------------------------------
// Reading the delta
// ---------------------------------------------------------------------------

// One byte of the delta; the end of the delta is code 30 here (a field cut
// short), except where the caller expects it.
static void sg_vcdiff__read_byte(SG_context* pCtx, SG_readstream* pstrm, SG_byte* pb)
{
    SG_uint32 got = 0;
    SG_readstream__read(pCtx, pstrm, 1, pb, &got);
    // The end-of-file error is cleared before the new one is raised, so callers see a truncated
    // field and not a normal end.
    if (SG_context__err_equals(pCtx, SG_ERR_EOF))
    {
        SG_context__err_reset(pCtx);
        SG_ERR_THROW_RETURN(SG_ERR_INCOMPLETEREAD);
    }
    SG_ERR_CHECK_RETURN_CURRENT;
    if (got != 1)
        SG_ERR_THROW_RETURN(SG_ERR_INCOMPLETEREAD);
}

// Fills the buffer completely, across short reads.
static void sg_vcdiff__read_exact(SG_context* pCtx, SG_readstream* pstrm, SG_uint32 len, SG_byte* pBuf)
{
    SG_uint32 done = 0;
    // A length of 0 returns without touching the stream, which is what an empty section needs.
    while (done < len)
    {
        SG_uint32 got = 0;
        SG_readstream__read(pCtx, pstrm, len - done, pBuf + done, &got);
        if (SG_context__err_equals(pCtx, SG_ERR_EOF))
        {
            SG_context__err_reset(pCtx);
            SG_ERR_THROW_RETURN(SG_ERR_INCOMPLETEREAD);
        }
        SG_ERR_CHECK_RETURN_CURRENT;
        // A read that succeeds with no bytes would otherwise repeat this loop forever.
        if (got == 0)
            SG_ERR_THROW_RETURN(SG_ERR_INCOMPLETEREAD);
        done += got;
    }
}

// A VCDIFF integer: big-endian base 128, at most 10 bytes, and it must fit
// in 64 bits. *pnBytes (may be NULL) receives the number of bytes read.
static void sg_vcdiff__read_uint64(SG_context* pCtx, SG_readstream* pstrm, SG_uint64* pValue, SG_uint32* pnBytes)
{
    // Each byte gives 7 bits, highest first, and a set top bit means another byte follows. The
    // bytes 0x81 0x00 give 1, then 1 * 128 + 0 = 128.
    SG_uint64 v = 0;
    SG_byte b = 0;
    SG_uint32 n = 0;
    do
    {
        if (n == 10)
            SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_NUMBER, "VCDIFF integer longer than 10 bytes");
        SG_ERR_CHECK_RETURN(sg_vcdiff__read_byte(pCtx, pstrm, &b));
        n++;
        // Tested before the shift: a value of 2^57 or more would lose its top bits when moved up
        // by 7.
        if (v >> 57)
            SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_NUMBER, "VCDIFF integer too large");
        v = (v << 7) | (b & 0x7f);
    } while (b & 0x80);
    *pValue = v;
    if (pnBytes)
        *pnBytes = n;
}

static void sg_vcdiff__read_uint32(SG_context* pCtx, SG_readstream* pstrm, SG_uint32* pValue, SG_uint32* pnBytes)
{
    SG_uint64 v = 0;
    // The byte count is passed on because the window reader must add up how long each length field
    // was, and the same number can be written with leading 0x80 bytes.
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_uint64(pCtx, pstrm, &v, pnBytes));
    if (v > 0xffffffffu)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_NUMBER, "VCDIFF size of 2^32 or more");
    *pValue = (SG_uint32)v;
}

// An integer of a section in memory: at most 10 bytes, inside the section,
// below 2^32 (every such integer is a size or an address).
static void sg_vcdiff__decode_number(SG_context* pCtx, const SG_byte* pBuf, SG_uint32 len, SG_uint32* pNdx, SG_uint32* pValue)
{
    SG_uint64 v = 0;
    // Works on a local copy, so the caller's position moves only when the whole number has been
    // accepted.
    SG_uint32 ndx = *pNdx;
    SG_uint32 n = 0;
    SG_byte b = 0;
    do
    {
        if (ndx >= len || n == 10)
            SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_NUMBER, "VCDIFF integer runs past its section");
        b = pBuf[ndx++];
        n++;
        v = (v << 7) | (b & 0x7f);
        // Checking after each byte keeps the value below 2^32 before the next shift, so the 64-bit
        // accumulator cannot overflow.
        if (v > 0xffffffffu)
            SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_NUMBER, "VCDIFF size of 2^32 or more");
    } while (b & 0x80);
    *pNdx = ndx;
    *pValue = (SG_uint32)v;
}

static void sg_vcdiff__read_header(SG_context* pCtx, SG_readstream* pstrm)
{
    SG_byte hdr[4];
    SG_byte indicator = 0;

    SG_ERR_CHECK_RETURN(sg_vcdiff__read_exact(pCtx, pstrm, 4, hdr));
    if (hdr[0] != 0xD6 || hdr[1] != 0xC3 || hdr[2] != 0xC4)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "not a VCDIFF delta");
    if (hdr[3] != 0)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_UNSUPPORTED, "unsupported VCDIFF version");
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_byte(pCtx, pstrm, &indicator));
    // Secondary compressors and application code tables (and any bit not
    // defined) would change how the rest is read.
    if (indicator & ~0x04)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_UNSUPPORTED, "unsupported VCDIFF header indicator");
    // An application header is the encoder's own business: its length, then
    // that many bytes, skipped a piece at a time.
    if (indicator & 0x04)
    {
        // The length may be anything below 2^32. Reading through a small fixed buffer keeps memory
        // use constant, and a header cut short still fails in the exact read.
        SG_uint32 len = 0;
        SG_byte buf[256];
        SG_ERR_CHECK_RETURN(sg_vcdiff__read_uint32(pCtx, pstrm, &len, NULL));
        while (len)
        {
            SG_uint32 n = len < sizeof(buf) ? len : (SG_uint32)sizeof(buf);
            SG_ERR_CHECK_RETURN(sg_vcdiff__read_exact(pCtx, pstrm, n, buf));
            len -= n;
        }
    }
}

static void sg_vcdiff_window__reset(sg_vcdiff_window* pw)
{
    // The buffer pointers are deliberately left out, since the buffers are allocated once and
    // reused for every window.
    pw->len_source_segment = 0;
    pw->pos_source_segment = 0;
    pw->len_delta_encoding = 0;
    pw->len_target_window = 0;
    pw->len_window_buffer = 0;
    pw->b_data_compressed = SG_FALSE;
    pw->b_inst_compressed = SG_FALSE;
    pw->b_addr_compressed = SG_FALSE;
    pw->len_data = 0;
    pw->len_inst = 0;
    pw->len_addr = 0;
}

static void sg_vcdiff__read_window(SG_context* pCtx, SG_readstream* pstrm, sg_vcdiff_window* pw, SG_uint32 maxWindow,
                                   SG_bool* pbEndOfDelta)
{
    SG_byte winIndicator = 0;
    SG_byte deltaIndicator = 0;
    SG_uint32 got = 0;
    SG_uint32 nT = 0, nD = 0, nI = 0, nA = 0;

    // The end of the delta, where a window would begin, ends decoding.
    SG_readstream__read(pCtx, pstrm, 1, &winIndicator, &got);
    // Only a missing first byte counts as a clean end. Other read errors keep their code and are
    // returned below, and an end of data later in the window is reported as an incomplete read.
    if (SG_context__err_equals(pCtx, SG_ERR_EOF) || (!SG_context__has_err(pCtx) && got == 0))
    {
        SG_context__err_reset(pCtx);
        pw->len_target_window = 0;
        *pbEndOfDelta = SG_TRUE;
        return;
    }
    *pbEndOfDelta = SG_FALSE;
    SG_ERR_CHECK_RETURN_CURRENT;
    // Only source windows without a checksum or any other extension.
    if (winIndicator != VCD_SOURCE)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_UNSUPPORTED, "unsupported VCDIFF window indicator");

    SG_ERR_CHECK_RETURN(sg_vcdiff__read_uint32(pCtx, pstrm, &pw->len_source_segment, NULL));
    // The position is 64-bit, so a segment may lie beyond 4 GB in the source even though its
    // length is bounded by the window limit.
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_uint64(pCtx, pstrm, &pw->pos_source_segment, NULL));
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_uint32(pCtx, pstrm, &pw->len_delta_encoding, NULL));
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_uint32(pCtx, pstrm, &pw->len_target_window, &nT));
    // The sum is made in 64 bits so that two large sizes cannot wrap to a small one. With the
    // limit of 262144, a segment of 200000 allows a target of at most 62144.
    if ((SG_uint64)pw->len_source_segment + pw->len_target_window > maxWindow)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_UNSUPPORTED, "VCDIFF window larger than supported");
    pw->len_window_buffer = pw->len_source_segment + pw->len_target_window;

    SG_ERR_CHECK_RETURN(sg_vcdiff__read_byte(pCtx, pstrm, &deltaIndicator));
    // A window that gets past the check below has all three flags false.
    pw->b_data_compressed = (deltaIndicator & 0x01) != 0;
    pw->b_inst_compressed = (deltaIndicator & 0x02) != 0;
    pw->b_addr_compressed = (deltaIndicator & 0x04) != 0;
    // Compressed sections would be misread as plain ones.
    if (deltaIndicator != 0)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_UNSUPPORTED, "compressed VCDIFF sections are not supported");
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_uint32(pCtx, pstrm, &pw->len_data, &nD));
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_uint32(pCtx, pstrm, &pw->len_inst, &nI));
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_uint32(pCtx, pstrm, &pw->len_addr, &nA));
    // These limits must match the allocations in sg_vcdiff_decoder__init_window_buffer, because
    // the sections are read straight into those buffers. With the current maximum that is 524288
    // bytes for data and for instructions, and 1048576 for addresses.
    if (pw->len_data > 2 * maxWindow || pw->len_inst > 2 * maxWindow || pw->len_addr > 4 * maxWindow)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_UNSUPPORTED, "VCDIFF section larger than supported");
    // The delta encoding length covers everything from the target size on;
    // a mismatch means the window is not what it claims to be.
    if ((SG_uint64)nT + 1 + nD + nI + nA + pw->len_data + pw->len_inst + pw->len_addr != pw->len_delta_encoding)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_UNSUPPORTED, "VCDIFF delta encoding length does not match the window");

    // The order is fixed by the stream: data, instructions, addresses. All three are loaded before
    // any instruction runs, as decoding moves through them in parallel.
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_exact(pCtx, pstrm, pw->len_data, pw->p_data));
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_exact(pCtx, pstrm, pw->len_inst, pw->p_inst));
    SG_ERR_CHECK_RETURN(sg_vcdiff__read_exact(pCtx, pstrm, pw->len_addr, pw->p_addr));
}

// ---------------------------------------------------------------------------
// Applying instructions
// ---------------------------------------------------------------------------

static void sg_vcdiff_instrcache__update_cache(sg_vcdiff_instrcache* pCache, SG_uint32 addr)
{
    // The encoder is assumed to have made the same update after each COPY, so the slot order and
    // the modulo must not change, or later cached addresses would resolve to the wrong place.
    // Address 1000 goes to same slot 232.
    pCache->near_[pCache->next_slot] = addr;
    pCache->next_slot = (pCache->next_slot + 1) % VCD_NEAR_SIZE;
    pCache->same[addr % VCD_SAME_SLOTS] = addr;
}

static void sg_vcdiff_decoder__apply_copy_instruction(SG_context* pCtx, sg_vcdiff_decoder* pd, SG_uint32 size, SG_byte mode)
{
    sg_vcdiff_window* pw = &pd->window;
    // Addresses cover the source segment and the target as one range. With a segment of 100 bytes,
    // address 99 is its last byte and 100 the first target byte.
    SG_uint32 here = pd->ndx_target;
    SG_uint32 n = 0;
    SG_uint64 addr = 0;

    if (mode <= 5)
    {
        // Modes 0-5 read a number: the address itself, the distance back from here, or an offset
        // added to a near slot. With here = 500, mode 1 and a number of 20 give 480; mode 3 uses
        // near slot 1. The sums are 64-bit, so they cannot wrap past the check below.
        SG_ERR_CHECK_RETURN(sg_vcdiff__decode_number(pCtx, pw->p_addr, pw->len_addr, &pd->ndx_addr, &n));
        if (mode == 0)
            addr = n;
        else if (mode == 1)
        {
            if (n > here)
                SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF COPY address before the window");
            addr = (SG_uint64)here - n;
        }
        else
            addr = (SG_uint64)pd->cache.near_[mode - 2] + n;
    }
    else if (mode <= 8)
    {
        if (pd->ndx_addr >= pw->len_addr)
            SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF address section too short");
        // One raw byte picks a slot in the block chosen by the mode, so the index is at most 2 *
        // 256 + 255 = 767. Address 700, for example, is found again with mode 8 and byte 188.
        addr = pd->cache.same[(mode - 6) * 256 + pw->p_addr[pd->ndx_addr++]];
    }
    else
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF address mode above 8");

    // Only bytes already in the window (source segment or target produced so
    // far) may be copied; a copy may overlap what it is producing.
    if (addr >= here)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF COPY address not below the current position");
    // Runs for every accepted COPY, even one of size 0, and only after the range check, so a
    // refused address never enters the cache.
    sg_vcdiff_instrcache__update_cache(&pd->cache, (SG_uint32)addr);
    SG_byte* pBuf = pw->p_window_buffer;
    // Must stay a forward copy of single bytes. With "ab" at 8 and 9, here = 10, addr = 8 and size
    // 5, it writes "ababa" by reading bytes it has just produced; a block copy would not repeat
    // the pattern. The caller has already checked that size fits.
    for (SG_uint32 i = 0; i < size; i++)
        pBuf[here + i] = pBuf[addr + i];
    pd->ndx_target += size;
}

static void sg_vcdiff_decoder__apply_instruction(SG_context* pCtx, sg_vcdiff_decoder* pd, SG_byte type, SG_uint32 size, SG_byte mode)
{
    sg_vcdiff_window* pw = &pd->window;

    // The usual case for the second half of an opcode; it must return before the size and data
    // checks.
    if (type == VCD_INST_NOOP)
        return;
    if (type > VCD_INST_COPY)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "unknown instruction type");
    // ndx_target never exceeds the window length, so the subtraction cannot wrap, whereas adding
    // size to the position could. This one check covers the writes of ADD, RUN and COPY.
    if (size > pw->len_window_buffer - pd->ndx_target)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF instruction writes past the end of its window");

    switch (type)
    {
    case VCD_INST_ADD:
        // Again compared by subtraction, which holds because ndx_data never passes len_data.
        if (size > pw->len_data - pd->ndx_data)
            SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF data section too short for ADD");
        memcpy(pw->p_window_buffer + pd->ndx_target, pw->p_data + pd->ndx_data, size);
        pd->ndx_data += size;
        pd->ndx_target += size;
        break;
    case VCD_INST_RUN:
        // RUN takes exactly one data byte whatever its size, so a RUN of size 0 still needs that
        // byte and consumes it.
        if (pd->ndx_data >= pw->len_data)
            SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF data section too short for RUN");
        memset(pw->p_window_buffer + pd->ndx_target, pw->p_data[pd->ndx_data], size);
        pd->ndx_data++;
        pd->ndx_target += size;
        break;
    case VCD_INST_COPY:
        SG_ERR_CHECK_RETURN(sg_vcdiff_decoder__apply_copy_instruction(pCtx, pd, size, mode));
        break;
    }
}

// Loads the source segment and runs the window's instructions.
static void sg_vcdiff_decoder__apply(SG_context* pCtx, sg_vcdiff_decoder* pd)
{
    sg_vcdiff_window* pw = &pd->window;
    SG_uint32 done = 0;

    // Positions and cache belong to one window. Carrying cached addresses over would make modes
    // 2-8 resolve against the previous window.
    pd->ndx_inst = 0;
    pd->ndx_addr = 0;
    pd->ndx_data = 0;
    memset(&pd->cache, 0, sizeof(pd->cache));

    // Begin accepts a NULL source, so this is where it is refused: at the first window that has
    // target bytes.
    if (!pd->psrSource)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF window needs a source");
    // Fills the front of the window buffer across short reads; a segment of length 0 reads
    // nothing.
    while (done < pw->len_source_segment)
    {
        SG_uint32 got = 0;
        SG_ERR_CHECK_RETURN(SG_seekreader__read(pCtx, pd->psrSource, pw->pos_source_segment + done,
                                                pw->len_source_segment - done, pw->p_window_buffer + done, &got));
        if (got == 0)
            SG_ERR_THROW_RETURN(SG_ERR_INCOMPLETEREAD);
        done += got;
    }
    // Target bytes start right behind the source segment, which is what lets COPY treat both as
    // one address range.
    pd->ndx_target = pw->len_source_segment;

    while (pd->ndx_inst < pw->len_inst)
    {
        SG_byte op = pw->p_inst[pd->ndx_inst++];
        SG_uint32 size1 = g_codeTable.Size1[op];
        // The size comes from the instruction section itself, just after the opcode, so this read
        // also moves ndx_inst to the next opcode. Only the first instruction needs it, since no
        // table entry has a second instruction of size 0.
        if (size1 == 0 && g_codeTable.Type1[op] != VCD_INST_NOOP)
            SG_ERR_CHECK_RETURN(sg_vcdiff__decode_number(pCtx, pw->p_inst, pw->len_inst, &pd->ndx_inst, &size1));
        // The first instruction must finish before the second: it moves the target position that
        // the second writes at and may copy from.
        SG_ERR_CHECK_RETURN(sg_vcdiff_decoder__apply_instruction(pCtx, pd, g_codeTable.Type1[op], size1, g_codeTable.Mode1[op]));
        SG_ERR_CHECK_RETURN(sg_vcdiff_decoder__apply_instruction(pCtx, pd, g_codeTable.Type2[op], g_codeTable.Size2[op], g_codeTable.Mode2[op]));
    }
    // Bytes the instructions did not produce would be whatever the buffer
    // held before: refuse the window instead of handing them out.
    if (pd->ndx_target != pw->len_window_buffer)
        SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF window produced fewer bytes than it declares");
}

// ---------------------------------------------------------------------------
// Decoder life cycle
// ---------------------------------------------------------------------------

static void sg_vcdiff_window__free_buffers(SG_context* pCtx, sg_vcdiff_window* pw)
{
    _sg_free(pCtx, pw->p_data);
    _sg_free(pCtx, pw->p_inst);
    _sg_free(pCtx, pw->p_addr);
    _sg_free(pCtx, pw->p_window_buffer);
    pw->p_data = pw->p_inst = pw->p_addr = pw->p_window_buffer = NULL;
}

static void sg_vcdiff_decoder__init_window_buffer(SG_context* pCtx, sg_vcdiff_window* pw, SG_uint32 maxWindow)
{
    // Sized once for the largest window accepted, so no window needs a new allocation. If a later
    // allocation fails, the earlier buffers are left for the caller's cleanup.
    SG_ERR_CHECK_RETURN(_sg_malloc(pCtx, 2 * maxWindow, &pw->p_window_buffer));
    SG_ERR_CHECK_RETURN(_sg_malloc(pCtx, 2 * maxWindow, &pw->p_data));
    SG_ERR_CHECK_RETURN(_sg_malloc(pCtx, 2 * maxWindow, &pw->p_inst));
    SG_ERR_CHECK_RETURN(_sg_malloc(pCtx, 4 * maxWindow, &pw->p_addr));
}

void SG_vcdiff__undeltify__begin(SG_context* pCtx, SG_seekreader* psrSource, SG_readstream* pstrmDelta,
                                 sg_vcdiff_decoder** ppDecoder)
{
    sg_vcdiff_decoder* pd = NULL;

    SG_NULLARGCHECK(pstrmDelta);
    SG_NULLARGCHECK(ppDecoder);
    SG_ERR_CHECK(SG_alloc1(pCtx, pd));
    pd->psrSource = psrSource;
    pd->pstrmDelta = pstrmDelta;
    SG_ERR_CHECK(sg_vcdiff_decoder__init_window_buffer(pCtx, &pd->window, SG_VCDIFF_MAX_WINDOW));
    SG_ERR_CHECK(sg_vcdiff__read_header(pCtx, pstrmDelta));
    *ppDecoder = pd;
    return;

fail:
    // pd may still be NULL here, which the end function accepts.
    SG_ERR_IGNORE(SG_vcdiff__undeltify__end(pCtx, pd));
}

void SG_vcdiff__undeltify__chunk(SG_context* pCtx, sg_vcdiff_decoder* pd, const SG_byte** ppData, SG_uint32* piLen)
{
    SG_NULLARGCHECK_RETURN(pd);
    SG_NULLARGCHECK_RETURN(ppData);
    SG_NULLARGCHECK_RETURN(piLen);

    // Only the end of the delta ends decoding: a window that makes no bytes
    // is passed over, so the windows after it are not silently dropped.
    for (;;)
    {
        SG_bool bEnd = SG_FALSE;
        // Clears the lengths of the last window but not its bytes; those are overwritten by the
        // reads and instructions that follow.
        sg_vcdiff_window__reset(&pd->window);
        SG_ERR_CHECK_RETURN(sg_vcdiff__read_window(pCtx, pd->pstrmDelta, &pd->window, SG_VCDIFF_MAX_WINDOW, &bEnd));
        if (bEnd)
        {
            *ppData = NULL;
            *piLen = 0;
            return;
        }
        if (pd->window.len_target_window != 0)
            break;
        // An empty window may name a source segment, which is then never loaded, but its three
        // sections must be empty too.
        if (pd->window.len_data || pd->window.len_inst || pd->window.len_addr)
            SG_ERR_THROW2_RETURN(SG_ERR_VCDIFF_INVALID, "VCDIFF window of no bytes carries instructions");
    }
    SG_ERR_CHECK_RETURN(sg_vcdiff_decoder__apply(pCtx, pd));
    *ppData = pd->window.p_window_buffer + pd->window.len_source_segment;
    *piLen = pd->window.len_target_window;
}

void SG_vcdiff__undeltify__end(SG_context* pCtx, sg_vcdiff_decoder* pd)
{
    if (!pd)
        return;
    // The buffers go first, since their pointers are stored inside the decoder.
    sg_vcdiff_window__free_buffers(pCtx, &pd->window);
    _sg_free(pCtx, pd);
}

void SG_vcdiff__undeltify__streams(SG_context* pCtx, SG_seekreader* psrSource, SG_writestream* pstrmOutput,
                                   SG_readstream* pstrmDelta)
{
    sg_vcdiff_decoder* pd = NULL;
    const SG_byte* pData = NULL;
    SG_uint32 len = 0;

    SG_NULLARGCHECK(pstrmOutput);
    SG_ERR_CHECK(SG_vcdiff__undeltify__begin(pCtx, psrSource, pstrmDelta, &pd));
    for (;;)
    {
        SG_ERR_CHECK(SG_vcdiff__undeltify__chunk(pCtx, pd, &pData, &len));
        // NULL is the end marker. The length alone would do as well, because windows without
        // target bytes are never returned.
        if (!pData)
            break;
        SG_uint32 done = 0;
        // The chunk is written out in full before the next call reuses the window buffer; a write
        // that makes no progress is an error, not a retry.
        while (done < len)
        {
            SG_uint32 written = 0;
            SG_ERR_CHECK(SG_writestream__write(pCtx, pstrmOutput, len - done, pData + done, &written));
            if (written == 0)
                SG_ERR_THROW(SG_ERR_INCOMPLETEWRITE);
            done += written;
        }
    }

fail:
    // Reached on success as well as on failure, so the decoder is released on both paths.
    SG_ERR_IGNORE(SG_vcdiff__undeltify__end(pCtx, pd));
}

void SG_vcdiff__undeltify__in_memory(SG_context* pCtx, const SG_byte* pSource, SG_uint32 lenSource,
                                     SG_byte* pOutput, SG_uint32 lenOutput,
                                     const SG_byte* pDelta, SG_uint32 lenDelta, SG_uint32* piLenWritten)
{
    SG_seekreader* psr = NULL;
    SG_writestream* pstrmOut = NULL;
    SG_readstream* pstrmDelta = NULL;
    SG_uint64 count = 0;

    SG_ERR_CHECK(SG_seekreader__alloc__for_buflen(pCtx, pSource, lenSource, &psr));
    SG_ERR_CHECK(SG_writestream__alloc__for_buflen(pCtx, pOutput, lenOutput, &pstrmOut));
    SG_ERR_CHECK(SG_readstream__alloc__for_buflen(pCtx, pDelta, lenDelta, &pstrmDelta));
    SG_ERR_CHECK(SG_vcdiff__undeltify__streams(pCtx, psr, pstrmOut, pstrmDelta));
    // The count is read while the output stream is still open. The target has to fit lenOutput, a
    // 32-bit length, so narrowing the count loses nothing.
    SG_ERR_CHECK(SG_writestream__get_count(pCtx, pstrmOut, &count));
    if (piLenWritten)
        *piLenWritten = (SG_uint32)count;

fail:
    // Success falls through to here too. After an early failure, the streams not yet opened are
    // still NULL.
    SG_ERR_IGNORE(SG_seekreader__close(pCtx, psr));
    SG_ERR_IGNORE(SG_writestream__close(pCtx, pstrmOut));
    SG_ERR_IGNORE(SG_readstream__close(pCtx, pstrmDelta));
}

void SG_vcdiff__undeltify__files(SG_context* pCtx, const char* pszSource, const char* pszOutput, const char* pszDelta)
{
    SG_seekreader* psr = NULL;
    SG_writestream* pstrmOut = NULL;
    SG_readstream* pstrmDelta = NULL;
    SG_bool bOutputOpened = SG_FALSE;

    SG_NULLARGCHECK(pszSource);
    SG_NULLARGCHECK(pszOutput);
    SG_NULLARGCHECK(pszDelta);
    SG_ERR_CHECK(SG_seekreader__alloc__for_file(pCtx, pszSource, 0, &psr));
    SG_ERR_CHECK(SG_writestream__alloc__for_file(pCtx, pszOutput, &pstrmOut));
    // Set only once the output has been opened, so a failure to open it, for instance because the
    // file already exists, does not delete that file.
    bOutputOpened = SG_TRUE;
    SG_ERR_CHECK(SG_readstream__alloc__for_file(pCtx, pszDelta, &pstrmDelta));
    SG_ERR_CHECK(SG_vcdiff__undeltify__streams(pCtx, psr, pstrmOut, pstrmDelta));
    // On success the closes are checked, as an error there also means failure and removes the
    // output. Each pointer is cleared after its close so that the failure path does not close it
    // again.
    SG_ERR_CHECK(SG_seekreader__close(pCtx, psr));
    psr = NULL;
    SG_ERR_CHECK(SG_writestream__close(pCtx, pstrmOut));
    pstrmOut = NULL;
    SG_ERR_CHECK(SG_readstream__close(pCtx, pstrmDelta));
    pstrmDelta = NULL;
    return;

fail:
    SG_ERR_IGNORE(SG_seekreader__close(pCtx, psr));
    SG_ERR_IGNORE(SG_writestream__close(pCtx, pstrmOut));
    SG_ERR_IGNORE(SG_readstream__close(pCtx, pstrmDelta));
    // Comes after the closes because some platforms refuse to remove a file that is still open.
    if (bOutputOpened)
        SG_ERR_IGNORE(SG_fsobj__remove(pCtx, pszOutput));
}
