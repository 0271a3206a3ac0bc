/*
 * Turns a target stream into a VCDIFF delta against a seekable source, one window at a time. Each
 * round of sg_vcdiff__deltify reads a source segment and the next target bytes into one buffer, so
 * an index into that buffer is also a COPY address. process_window_buffer walks the target part,
 * looks for matches in two hash tables and appends to three sections (data, instructions,
 * addresses), which write_window sends out behind their lengths. Section lengths, opcode position
 * and address caches live in one encoder object and are reset before each window, because a
 * decoder starts every window afresh.
 */
#include "sg/sg_vcdiff_encoder.h"

#include <cstring>

#include "sg/sg_context.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"
#include "sg/sg_stream.h"
#include "sg/sg_vcdiff.h"

// Format constants shared with the decoder.
#define VCD_SOURCE 0x01
#define VCD_NOOP 0
#define VCD_ADD 1
#define VCD_RUN 2
#define VCD_COPY 3
#define VCD_NEAR_SIZE 4
// Three blocks of 256 entries: a hit is stored as one byte, and the block number goes into the
// mode (6, 7 or 8).
#define VCD_SAME_SIZE 768

namespace {

// In field order: 4 positions per bucket, 32768 buckets, 4 bytes hashed, every position indexed,
// search ends at a match of 1024 bytes. The target table differs in the last value only and
// settles for 32 bytes.
const sg_vcdiff_hash_params k_source_params = {4, 32768, 4, 1, 1024};
const sg_vcdiff_hash_params k_target_params = {4, 32768, 4, 1, 32};

// ---------------------------------------------------------------- code table

// The default instruction code table of RFC 3284 section 5.6, built once.
struct code_table
{
    // An opcode stands for one or two instructions; type2 stays VCD_NOOP when there is one. A size
    // of 0 means that the size follows the opcode as a number.
    SG_byte type1[256], size1[256], mode1[256];
    SG_byte type2[256], size2[256], mode2[256];
};

// Fills the entries in opcode order, with op running on through all loops: 1 + 18 + 144 + 72 + 12
// + 9 = 256. The search tables below hold start indexes into this exact layout, so the loops
// cannot be reordered or resized alone.
code_table build_code_table()
{
    code_table t;
    memset(&t, 0, sizeof(t));
    int op = 0;
    t.type1[op] = VCD_RUN; // 0: RUN, size follows
    op++;
    for (int size = 0; size <= 17; size++, op++) // 1-18: ADD 0..17
    {
        t.type1[op] = VCD_ADD;
        t.size1[op] = (SG_byte)size;
    }
    for (int mode = 0; mode <= 8; mode++) // 19-162: COPY size 0, 4..18 per mode
    {
        // The unsized entry leads each mode's block of 16 and so sits at 19 + 16 * mode, for
        // example 51 for mode 2.
        t.type1[op] = VCD_COPY;
        t.mode1[op] = (SG_byte)mode;
        op++;
        for (int size = 4; size <= 18; size++, op++)
        {
            t.type1[op] = VCD_COPY;
            t.size1[op] = (SG_byte)size;
            t.mode1[op] = (SG_byte)mode;
        }
    }
    for (int mode = 0; mode <= 5; mode++) // 163-234: ADD 1..4 + COPY 4..6, modes 0..5
        for (int add = 1; add <= 4; add++)
            for (int copy = 4; copy <= 6; copy++, op++)
            {
                t.type1[op] = VCD_ADD;
                t.size1[op] = (SG_byte)add;
                t.type2[op] = VCD_COPY;
                t.size2[op] = (SG_byte)copy;
                t.mode2[op] = (SG_byte)mode;
            }
    for (int mode = 6; mode <= 8; mode++) // 235-246: ADD 1..4 + COPY 4, modes 6..8
        for (int add = 1; add <= 4; add++, op++)
        {
            t.type1[op] = VCD_ADD;
            t.size1[op] = (SG_byte)add;
            t.type2[op] = VCD_COPY;
            t.size2[op] = 4;
            t.mode2[op] = (SG_byte)mode;
        }
    for (int mode = 0; mode <= 8; mode++, op++) // 247-255: COPY 4 + ADD 1
    {
        t.type1[op] = VCD_COPY;
        t.size1[op] = 4;
        t.mode1[op] = (SG_byte)mode;
        t.type2[op] = VCD_ADD;
        t.size2[op] = 1;
    }
    return t;
}

const code_table& table()
{
    // Built on the first call; C++ runs the initialiser of a local static once even when several
    // threads arrive together.
    static const code_table t = build_code_table();
    return t;
}

// Search tables, indexed by type or by type + mode (COPY modes 0-8 give 3-11).
const SG_uint32 MaxSize[4] = {0, 17, 0, 18};
const SG_uint32 StartSearch[12] = {0, 1, 0, 19, 35, 51, 67, 83, 99, 115, 131, 147};
const SG_uint32 SearchLength[4] = {0, 18, 1, 16};
const SG_uint32 UnsizedInstruction[12] = {0, 1, 0, 19, 35, 51, 67, 83, 99, 115, 131, 147};
// Size limits for merging two instructions into one opcode: this table is indexed by the earlier
// instruction's type, SquashNextSize by the later one's. ADD 1-4 can take a COPY of 4-6 and COPY 4
// an ADD 1; the zeros keep RUN out.
const SG_uint32 SquashLastSize[4] = {0, 4, 0, 4};
const SG_uint32 SquashNextSize[4] = {0, 1, 0, 6};
// COPY modes 0-5 have 12 merged entries each, modes 6-8 have 4 (from 235, 239 and 243). The common
// search length of 12 overruns those short blocks, which is why squash compares all fields of an
// entry.
const SG_uint32 SquashStartSearch[12] = {0, 247, 0, 163, 175, 187, 199, 211, 223, 235, 239, 243};
const SG_uint32 SquashSearchLength[4] = {0, 9, 0, 12};

// ---------------------------------------------------------------- hash tables

struct vc_hash
{
    sg_vcdiff_hash_params params;
    const SG_byte* base;
    SG_uint32 candidate_end; // candidates must start before this
    SG_uint32 extend_end;    // matched bytes may run up to this
    // Bucket b owns the bucket_depth places from b * bucket_depth on, of which the first fill[b]
    // are in use. The values are indexes into base.
    SG_uint32* positions;    // bucket_count * bucket_depth
    SG_uint16* fill;         // bucket_count
};

void hash_alloc(SG_context* pCtx, const sg_vcdiff_hash_params* p, vc_hash* ph)
{
    // Cleared before the first allocation, so that hash_free finds null pointers if one of the two
    // fails.
    memset(ph, 0, sizeof(*ph));
    ph->params = *p;
    SG_ERR_CHECK_RETURN(_sg_alloc(pCtx, p->bucket_count * p->bucket_depth, sizeof(SG_uint32), &ph->positions));
    SG_ERR_CHECK_RETURN(_sg_alloc(pCtx, p->bucket_count, sizeof(SG_uint16), &ph->fill));
}

void hash_free(SG_context* pCtx, vc_hash* ph)
{
    SG_NULLFREE(pCtx, ph->positions);
    SG_NULLFREE(pCtx, ph->fill);
}

// Points the table at a new window. Clearing the fill counts is enough: stale positions lie beyond
// them and are overwritten before they are read.
void hash_init(vc_hash* ph, const SG_byte* base, SG_uint32 candidate_end, SG_uint32 extend_end)
{
    ph->base = base;
    ph->candidate_end = candidate_end;
    ph->extend_end = extend_end;
    memset(ph->fill, 0, ph->params.bucket_count * sizeof(SG_uint16));
}

// Reads hash_len bytes from pos, so these must lie inside the buffer. The bytes 1, 2, 3, 4 give 1,
// 35, 1158 and 38218 in turn, which with 32768 buckets is bucket 5450.
SG_uint32 hash_bucket(const vc_hash* ph, SG_uint32 pos)
{
    SG_uint32 h = 0;
    for (SG_uint32 i = 0; i < ph->params.hash_len; i++)
        h = h * 33 + ph->base[pos + i];
    return h % ph->params.bucket_count;
}

// A full bucket keeps its earliest positions and drops the new one, which bounds the work of a
// lookup by bucket_depth.
void hash_add(vc_hash* ph, SG_uint32 pos)
{
    SG_uint32 b = hash_bucket(ph, pos);
    if (ph->fill[b] < ph->params.bucket_depth)
        ph->positions[b * ph->params.bucket_depth + ph->fill[b]++] = pos;
}

// Number of equal bytes from candidate c and from x; c runs up to the end of
// the candidate region (the source segment) or, for the target table, up to
// the end of the window like x.
SG_uint32 compare_forward(const vc_hash* ph, SG_uint32 c, SG_uint32 x, SG_uint32 c_limit)
{
    SG_uint32 n = 0;
    while (c + n < c_limit && x + n < ph->extend_end && ph->base[c + n] == ph->base[x + n])
        n++;
    return n;
}

// The longest match for x among the bucket's positions (the first wins ties),
// stopping early at the table's good length. Whether it reaches min_len.
bool find_match(const vc_hash* ph, SG_uint32 x, SG_uint32 c_limit, SG_uint32 min_len, SG_uint32* p_addr,
                SG_uint32* p_len)
{
    // Different bytes can share a bucket, so the hash merely proposes candidates and
    // compare_forward finds the true length. When the result is false, the outputs still hold the
    // best short match, or zeros.
    SG_uint32 b = hash_bucket(ph, x);
    SG_uint32 best_len = 0;
    SG_uint32 best_addr = 0;
    for (SG_uint32 i = 0; i < ph->fill[b]; i++)
    {
        SG_uint32 c = ph->positions[b * ph->params.bucket_depth + i];
        if (c >= ph->candidate_end)
            continue;
        SG_uint32 len = compare_forward(ph, c, x, c_limit);
        if (len > best_len)
        {
            best_len = len;
            best_addr = c;
            if (len >= ph->params.good_len)
                break;
        }
    }
    *p_addr = best_addr;
    *p_len = best_len;
    return best_len >= min_len;
}

bool all_bytes_the_same(const SG_byte* p, SG_uint32 len)
{
    for (SG_uint32 i = 1; i < len; i++)
        if (p[i] != p[0])
            return false;
    return true;
}

// ---------------------------------------------------------------- encoder state

struct encoder
{
    SG_uint32 max_window;
    // The window record shared with the decoder; its buffers are allocated
    // once: window buffer, data and instructions 2w, addresses 4w.
    sg_vcdiff_window win;
    // Index of the latest opcode byte, not of a size number behind it, because squash rewrites
    // that byte in place. Meaningful only while has_last_opcode is true.
    SG_uint32 last_opcode_pos;
    bool has_last_opcode;
    // The last four COPY addresses as a ring, with next_slot at the oldest. Both caches must pass
    // through the same states as the decoder's, or the written modes would decode to other
    // addresses.
    SG_uint32 near_cache[VCD_NEAR_SIZE];
    SG_uint32 next_slot;
    SG_uint32 same_cache[VCD_SAME_SIZE];
    vc_hash source_hash;
    vc_hash target_hash;
    // The three streams are borrowed; the encoder does not close them.
    SG_seekreader* psr_source;
    SG_readstream* pstrm_target;
    SG_writestream* pstrm_delta;
};

// Must agree with encode_number, since write_window adds up these lengths before the numbers are
// written. 127 takes one byte, 128 takes two.
SG_uint32 encoded_number_length(SG_uint64 v)
{
    SG_uint32 n = 1;
    while (v >= 128)
    {
        v >>= 7;
        n++;
    }
    return n;
}

// Writes v as a VCDIFF integer into buf (at most 10 bytes); the length.
SG_uint32 encode_number(SG_uint64 v, SG_byte* buf)
{
    // The 7-bit groups come out lowest first and are reversed below. 300 yields 44 and 2 and is
    // written as 0x82 0x2C, with the high bit set on all bytes but the last. The do-while gives 0
    // its one byte.
    SG_byte tmp[10];
    SG_uint32 n = 0;
    do
    {
        tmp[n++] = (SG_byte)(v & 0x7f);
        v >>= 7;
    } while (v);
    for (SG_uint32 i = 0; i < n; i++)
        buf[i] = (SG_byte)(tmp[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
    return n;
}

void put_bytes(SG_context* pCtx, SG_byte* section, SG_uint32 cap, SG_uint32* plen, const SG_byte* p, SG_uint32 n)
{
    // Compared by subtraction because *plen stays within cap, while *plen + n could wrap.
    if (n > cap - *plen)
        SG_ERR_THROW2_RETURN(SG_ERR_LIMIT_EXCEEDED, "VCDIFF section buffer overflow");
    memcpy(section + *plen, p, n);
    *plen += n;
}

void put_number(SG_context* pCtx, SG_byte* section, SG_uint32 cap, SG_uint32* plen, SG_uint64 v)
{
    SG_byte buf[10];
    SG_uint32 n = encode_number(v, buf);
    SG_ERR_CHECK_RETURN(put_bytes(pCtx, section, cap, plen, buf, n));
}

void update_cache(encoder* pe, SG_uint32 addr)
{
    pe->near_cache[pe->next_slot] = addr;
    pe->next_slot = (pe->next_slot + 1) % VCD_NEAR_SIZE;
    pe->same_cache[addr % VCD_SAME_SIZE] = addr;
}

// Writes the COPY address in the shortest mode the cache allows and updates
// the cache; the mode used.
void write_address(SG_context* pCtx, encoder* pe, SG_uint32 addr, SG_uint32* pmode)
{
    // Address 1300 has slot 532; if the cache holds 1300 there, the result is mode 8 and the
    // single byte 20. A cleared cache holds 0 in slot 0, so address 0 hits at once.
    SG_uint32 slot = addr % VCD_SAME_SIZE;
    if (pe->same_cache[slot] == addr)
    {
        SG_byte b = (SG_byte)(slot % 256);
        *pmode = 6 + slot / 256;
        SG_ERR_CHECK_RETURN(put_bytes(pCtx, pe->win.p_addr, 4 * pe->max_window, &pe->win.len_addr, &b, 1));
    }
    else
    {
        // Mode 0, the plain address, is the fallback. Mode 1 of the format is not produced here.
        SG_uint32 mode = 0;
        SG_uint32 value = addr;
        for (SG_uint32 i = 0; i < VCD_NEAR_SIZE; i++)
        {
            // The unsigned difference turns an address below the cached one into a huge value, so
            // one test covers both directions. Under 128 it fits in one byte, and no later slot
            // could do better. Address 1040 with 1000 in slot 1, and no hit in slot 0, gives mode
            // 3 and value 40.
            SG_uint32 diff = addr - pe->near_cache[i];
            if (diff < 128)
            {
                mode = 2 + i;
                value = diff;
                break;
            }
        }
        *pmode = mode;
        SG_ERR_CHECK_RETURN(put_number(pCtx, pe->win.p_addr, 4 * pe->max_window, &pe->win.len_addr, value));
    }
    update_cache(pe, addr);
}

// Tries to fold the new instruction into the previous opcode byte so that it costs nothing. ADD 1
// is opcode 2; when COPY 4 in mode 0 follows, the search starts at 163, matches there, and the
// byte 2 becomes 163.
bool squash(encoder* pe, SG_uint32 type, SG_uint32 size, SG_uint32 mode)
{
    const code_table& t = table();
    if (pe->win.len_inst == 0 || !pe->has_last_opcode)
        return false;
    SG_byte last = pe->win.p_inst[pe->last_opcode_pos];
    // Opcodes from 163 on already hold two instructions. A size1 of 0 means a size number follows
    // the opcode, while the merged entries have fixed sizes.
    if (last >= 163 || t.size1[last] == 0 || t.size1[last] > SquashLastSize[t.type1[last]])
        return false;
    if (size > SquashNextSize[type])
        return false;
    SG_uint32 start = SquashStartSearch[type + (type == VCD_COPY ? mode : 0)];
    for (SG_uint32 op = start; op < start + SquashSearchLength[type] && op < 256; op++)
    {
        if (t.type1[op] == t.type1[last] && t.size1[op] == t.size1[last] && t.mode1[op] == t.mode1[last]
            && t.type2[op] == type && t.size2[op] == size && t.mode2[op] == mode)
        {
            pe->win.p_inst[pe->last_opcode_pos] = (SG_byte)op;
            return true;
        }
    }
    return false;
}

// Tries the cheapest form first: merged, then an opcode with a built-in size, then an opcode plus
// a number. COPY 18 in mode 2 becomes opcode 66 alone, COPY 20 becomes opcode 51 followed by 20.
void write_instruction(SG_context* pCtx, encoder* pe, SG_uint32 type, SG_uint32 size, SG_uint32 mode)
{
    const code_table& t = table();
    SG_uint32 ndx = type + (type == VCD_COPY ? mode : 0);
    SG_uint32 opcode = UnsizedInstruction[ndx];

    if (squash(pe, type, size, mode))
        return;
    if (size <= MaxSize[type])
    {
        SG_uint32 start = StartSearch[ndx];
        for (SG_uint32 op = start; op < start + SearchLength[type] && op < 163; op++)
            if (t.type1[op] == type && t.size1[op] == size && t.mode1[op] == mode && t.type2[op] == VCD_NOOP)
            {
                opcode = op;
                break;
            }
    }
    SG_byte b = (SG_byte)opcode;
    // Taken before put_bytes advances len_inst, so it is the index of the opcode about to be
    // written.
    pe->last_opcode_pos = pe->win.len_inst;
    pe->has_last_opcode = true;
    SG_ERR_CHECK_RETURN(put_bytes(pCtx, pe->win.p_inst, 2 * pe->max_window, &pe->win.len_inst, &b, 1));
    // Asks the chosen opcode rather than MaxSize, so a small size without an entry of its own,
    // such as COPY 3, also gets its number.
    if (t.size1[opcode] == 0)
        SG_ERR_CHECK_RETURN(put_number(pCtx, pe->win.p_inst, 2 * pe->max_window, &pe->win.len_inst, size));
}

void emit_copy(SG_context* pCtx, encoder* pe, SG_uint32 addr, SG_uint32 size)
{
    // The address goes first because its mode selects the opcode.
    SG_uint32 mode = 0;
    SG_ERR_CHECK_RETURN(write_address(pCtx, pe, addr, &mode));
    SG_ERR_CHECK_RETURN(write_instruction(pCtx, pe, VCD_COPY, size, mode));
}

// ---------------------------------------------------------------- one window

void process_window_buffer(SG_context* pCtx, encoder* pe)
{
    // The buffer holds the source segment in [0, S) and the target window in [S, E); x walks the
    // second part. T must be above 0, which encoder_create_window checks.
    const SG_uint32 S = pe->win.len_source_segment;
    const SG_uint32 T = pe->win.len_target_window;
    const SG_uint32 E = S + T;
    const SG_byte* buf = pe->win.p_window_buffer;
    const SG_uint32 hash_len = pe->source_hash.params.hash_len;
    const SG_uint32 target_hash_len = pe->target_hash.params.hash_len;
    SG_uint32 x = S;
    SG_uint32 pending = 0; // bytes of the pending ADD, already in the data section

    if (S == T && memcmp(buf, buf + S, S) == 0)
    {
        // SELF mode, address 0: the cache is not consulted.
        SG_ERR_CHECK_RETURN(put_number(pCtx, pe->win.p_addr, 4 * pe->max_window, &pe->win.len_addr, 0));
        update_cache(pe, 0);
        SG_ERR_CHECK_RETURN(write_instruction(pCtx, pe, VCD_COPY, S, 0));
        return;
    }

    // The bound keeps the hashed bytes inside the segment. Constant stretches are left out because
    // the loop below codes them as RUN before it looks anything up, and they would crowd one
    // bucket.
    for (SG_uint32 p = 0; p + hash_len < S; p += pe->source_hash.params.index_step)
        if (!all_bytes_the_same(buf + p, hash_len))
            hash_add(&pe->source_hash, p);

    while (x < E)
    {
        // Too few bytes remain to hash, so they join the pending ADD. The steps below read
        // target_hash_len bytes at x, so that length must not exceed the source table's hash_len.
        if (E - x < hash_len)
        {
            SG_ERR_CHECK_RETURN(put_bytes(pCtx, pe->win.p_data, 2 * pe->max_window, &pe->win.len_data, buf + x, E - x));
            pending += E - x;
            SG_ERR_CHECK_RETURN(write_instruction(pCtx, pe, VCD_ADD, pending, 0));
            return;
        }
        if (all_bytes_the_same(buf + x, target_hash_len))
        {
            // The pending bytes already lie in the data section, so their ADD has to come before
            // the RUN for the decoder to consume the data in order.
            if (pending)
            {
                SG_ERR_CHECK_RETURN(write_instruction(pCtx, pe, VCD_ADD, pending, 0));
                pending = 0;
            }
            SG_uint32 run = target_hash_len;
            while (x + run < E && buf[x + run] == buf[x])
                run++;
            SG_ERR_CHECK_RETURN(put_bytes(pCtx, pe->win.p_data, 2 * pe->max_window, &pe->win.len_data, buf + x, 1));
            SG_ERR_CHECK_RETURN(write_instruction(pCtx, pe, VCD_RUN, run, 0));
            x += run;
            continue;
        }
        SG_uint32 addr = 0;
        SG_uint32 len = 0;
        // The source is asked first, and the target table only if that fails. A target match may
        // run up to E and overlap the bytes being produced, which VCDIFF permits.
        bool found = find_match(&pe->source_hash, x, S, hash_len, &addr, &len);
        if (!found)
            found = find_match(&pe->target_hash, x, E, target_hash_len, &addr, &len);
        if (!found)
        {
            // Added after both lookups, or x would match itself. Positions covered by a COPY or
            // RUN are not indexed.
            hash_add(&pe->target_hash, x);
            SG_ERR_CHECK_RETURN(put_bytes(pCtx, pe->win.p_data, 2 * pe->max_window, &pe->win.len_data, buf + x, 1));
            pending++;
            x++;
            continue;
        }
        if (pending)
        {
            SG_ERR_CHECK_RETURN(write_instruction(pCtx, pe, VCD_ADD, pending, 0));
            pending = 0;
        }
        SG_ERR_CHECK_RETURN(emit_copy(pCtx, pe, addr, len));
        x += len;
    }
    if (pending)
        SG_ERR_CHECK_RETURN(write_instruction(pCtx, pe, VCD_ADD, pending, 0));
}

void write_all(SG_context* pCtx, SG_writestream* pstrm, const SG_byte* p, SG_uint32 len)
{
    // The stream may accept fewer bytes than offered. A write of zero bytes is an error, since the
    // loop would otherwise not end.
    while (len > 0)
    {
        SG_uint32 written = 0;
        SG_ERR_CHECK_RETURN(SG_writestream__write(pCtx, pstrm, len, p, &written));
        if (written == 0)
            SG_ERR_THROW_RETURN(SG_ERR_INCOMPLETEWRITE);
        p += written;
        len -= written;
    }
}

void write_number(SG_context* pCtx, SG_writestream* pstrm, SG_uint64 v)
{
    SG_byte buf[10];
    SG_uint32 n = encode_number(v, buf);
    SG_ERR_CHECK_RETURN(write_all(pCtx, pstrm, buf, n));
}

void write_window(SG_context* pCtx, encoder* pe)
{
    SG_byte indicator = VCD_SOURCE;
    SG_byte delta_indicator = 0;
    // Counts what follows this number in the window: four numbers, the one-byte delta indicator
    // and the sections. With a target of 100 bytes and sections of 10, 5 and 3 it is 18 + 4 + 1 =
    // 23.
    SG_uint32 len_delta = pe->win.len_delta_encoding = pe->win.len_data + pe->win.len_inst + pe->win.len_addr + encoded_number_length(pe->win.len_target_window)
                          + encoded_number_length(pe->win.len_data) + encoded_number_length(pe->win.len_inst)
                          + encoded_number_length(pe->win.len_addr) + 1;
    SG_ERR_CHECK_RETURN(write_all(pCtx, pe->pstrm_delta, &indicator, 1));
    SG_ERR_CHECK_RETURN(write_number(pCtx, pe->pstrm_delta, pe->win.len_source_segment));
    SG_ERR_CHECK_RETURN(write_number(pCtx, pe->pstrm_delta, pe->win.pos_source_segment));
    SG_ERR_CHECK_RETURN(write_number(pCtx, pe->pstrm_delta, len_delta));
    SG_ERR_CHECK_RETURN(write_number(pCtx, pe->pstrm_delta, pe->win.len_target_window));
    SG_ERR_CHECK_RETURN(write_all(pCtx, pe->pstrm_delta, &delta_indicator, 1));
    SG_ERR_CHECK_RETURN(write_number(pCtx, pe->pstrm_delta, pe->win.len_data));
    SG_ERR_CHECK_RETURN(write_number(pCtx, pe->pstrm_delta, pe->win.len_inst));
    SG_ERR_CHECK_RETURN(write_number(pCtx, pe->pstrm_delta, pe->win.len_addr));
    SG_ERR_CHECK_RETURN(write_all(pCtx, pe->pstrm_delta, pe->win.p_data, pe->win.len_data));
    SG_ERR_CHECK_RETURN(write_all(pCtx, pe->pstrm_delta, pe->win.p_inst, pe->win.len_inst));
    SG_ERR_CHECK_RETURN(write_all(pCtx, pe->pstrm_delta, pe->win.p_addr, pe->win.len_addr));
}

// Reads exactly len source bytes at pos.
void read_source(SG_context* pCtx, SG_seekreader* psr, SG_uint64 pos, SG_byte* p, SG_uint32 len)
{
    while (len > 0)
    {
        SG_uint32 got = 0;
        SG_ERR_CHECK_RETURN(SG_seekreader__read(pCtx, psr, pos, len, p, &got));
        if (got == 0)
            SG_ERR_THROW_RETURN(SG_ERR_INCOMPLETEREAD);
        pos += got;
        p += got;
        len -= got;
    }
}

// Reads up to len target bytes; the end of the target is not an error.
void read_target(SG_context* pCtx, SG_readstream* pstrm, SG_byte* p, SG_uint32 len, SG_uint32* pgot)
{
    SG_uint32 total = 0;
    while (total < len)
    {
        SG_uint32 got = 0;
        // Called without the checking macro so that the end of the stream can be told from a real
        // failure; the bytes read before it still count.
        SG_readstream__read(pCtx, pstrm, len - total, p + total, &got);
        if (SG_context__err_equals(pCtx, SG_ERR_EOF))
        {
            SG_context__err_reset(pCtx);
            break;
        }
        SG_ERR_CHECK_RETURN_CURRENT;
        if (got == 0)
            break;
        total += got;
    }
    *pgot = total;
}

void encoder_create_window(SG_context* pCtx, encoder* pe, SG_uint64 target_offset, SG_uint64 source_length)
{
    const SG_uint32 w = pe->max_window;
    SG_uint32 S;
    SG_uint64 pos;
    SG_uint32 T = 0;

    if (!pe->psr_source)
        SG_ERR_THROW_RETURN(SG_ERR_VCDIFF_UNSUPPORTED);
    if (source_length < w)
    {
        pos = 0;
        S = (SG_uint32)source_length;
    }
    else
    {
        // The segment follows the target offset and falls back to the start once the source is
        // exhausted. With a source of 200000 bytes and w = 131072, the windows at 0, 131072 and
        // 262144 use position 0 with 131072 bytes, 131072 with 68928, and 0 again.
        pos = target_offset < source_length ? target_offset : 0;
        S = (SG_uint32)((source_length - pos) < w ? (source_length - pos) : w);
    }
    pe->win.pos_source_segment = pos;
    pe->win.len_source_segment = S;
    SG_ERR_CHECK_RETURN(read_source(pCtx, pe->psr_source, pos, pe->win.p_window_buffer, S));
    // Read directly behind the source bytes. S and T are each at most w, so the buffer of 2w holds
    // both.
    SG_ERR_CHECK_RETURN(read_target(pCtx, pe->pstrm_target, pe->win.p_window_buffer + S, w, &T));
    pe->win.len_target_window = T;
    pe->win.len_window_buffer = S + w;
    memset(pe->win.p_window_buffer + S + T, 0, w - T);
    // No target bytes are left; the zero length tells sg_vcdiff__deltify to stop.
    if (T == 0)
        return;
    hash_init(&pe->source_hash, pe->win.p_window_buffer, S, S + T);
    hash_init(&pe->target_hash, pe->win.p_window_buffer, S + T, S + T);
    SG_ERR_CHECK_RETURN(process_window_buffer(pCtx, pe));
}

} // namespace

void sg_vcdiff__deltify(SG_context* pCtx, SG_seekreader* psr_source, SG_readstream* pstrm_target,
                        SG_writestream* pstrm_delta, SG_uint32 max_window, const sg_vcdiff_hash_params* p_source,
                        const sg_vcdiff_hash_params* p_target)
{
    static const SG_byte k_header[5] = {0xD6, 0xC3, 0xC4, 0x00, 0x00};
    encoder* pe = NULL;
    SG_uint64 source_length = 0;
    SG_uint64 t = 0;

    SG_NULLARGCHECK(pstrm_target);
    SG_NULLARGCHECK(pstrm_delta);
    SG_NULLARGCHECK(p_source);
    SG_NULLARGCHECK(p_target);
    SG_ARGCHECK(max_window > 0 && max_window <= SG_VCDIFF_ENCODER_MAX_WINDOW, max_window);
    // Refused before the header is written, so the delta stream stays untouched.
    if (!psr_source)
        SG_ERR_THROW2(SG_ERR_VCDIFF_UNSUPPORTED, "no source");
    SG_ERR_CHECK(SG_seekreader__length(pCtx, psr_source, &source_length));
    if (source_length == 0)
        SG_ERR_THROW2(SG_ERR_VCDIFF_UNSUPPORTED, "empty source");

    SG_ERR_CHECK(SG_alloc1(pCtx, pe));
    pe->max_window = max_window;
    pe->psr_source = psr_source;
    pe->pstrm_target = pstrm_target;
    pe->pstrm_delta = pstrm_delta;
    SG_ERR_CHECK(_sg_alloc(pCtx, 2 * max_window, 1, &pe->win.p_window_buffer));
    SG_ERR_CHECK(_sg_alloc(pCtx, 2 * max_window, 1, &pe->win.p_data));
    SG_ERR_CHECK(_sg_alloc(pCtx, 2 * max_window, 1, &pe->win.p_inst));
    SG_ERR_CHECK(_sg_alloc(pCtx, 4 * max_window, 1, &pe->win.p_addr));
    SG_ERR_CHECK(hash_alloc(pCtx, p_source, &pe->source_hash));
    SG_ERR_CHECK(hash_alloc(pCtx, p_target, &pe->target_hash));
    SG_ERR_CHECK(write_all(pCtx, pstrm_delta, k_header, sizeof(k_header)));

    for (;;)
    {
        // A new window means new sections, so the old opcode position must not be merged into, and
        // RFC 3284 restarts the address caches with zeros.
        pe->win.len_data = pe->win.len_inst = pe->win.len_addr = 0;
        pe->win.len_target_window = 0;
        pe->has_last_opcode = false;
        pe->last_opcode_pos = 0;
        memset(pe->near_cache, 0, sizeof(pe->near_cache));
        memset(pe->same_cache, 0, sizeof(pe->same_cache));
        pe->next_slot = 0;
        // An empty target ends here in the first round, which leaves a delta of just the header.
        SG_ERR_CHECK(encoder_create_window(pCtx, pe, t, source_length));
        if (pe->win.len_target_window == 0)
            break;
        SG_ERR_CHECK(write_window(pCtx, pe));
        t += pe->win.len_target_window;
    }

// Reached by the normal end of the loop as well as by errors; pe is still null if an argument was
// refused.
fail:
    if (pe)
    {
        hash_free(pCtx, &pe->source_hash);
        hash_free(pCtx, &pe->target_hash);
        SG_NULLFREE(pCtx, pe->win.p_window_buffer);
        SG_NULLFREE(pCtx, pe->win.p_data);
        SG_NULLFREE(pCtx, pe->win.p_inst);
        SG_NULLFREE(pCtx, pe->win.p_addr);
        SG_NULLFREE(pCtx, pe);
    }
}

void SG_vcdiff__deltify__streams(SG_context* pCtx, SG_seekreader* psr_source, SG_readstream* pstrm_target,
                                 SG_writestream* pstrm_delta)
{
    SG_ERR_CHECK_RETURN(sg_vcdiff__deltify(pCtx, psr_source, pstrm_target, pstrm_delta, SG_VCDIFF_ENCODER_MAX_WINDOW,
                                           &k_source_params, &k_target_params));
}

void SG_vcdiff__deltify__files(SG_context* pCtx, const char* psz_source, const char* psz_target,
                               const char* psz_delta)
{
    SG_seekreader* psr = NULL;
    SG_readstream* pstrm_target = NULL;
    SG_writestream* pstrm_delta = NULL;
    // Ensures that a failure before the delta file was opened does not delete a file already
    // present at that path.
    bool b_delta_opened = false;

    SG_NULLARGCHECK(psz_source);
    SG_NULLARGCHECK(psz_target);
    SG_NULLARGCHECK(psz_delta);
    SG_ERR_CHECK(SG_seekreader__alloc__for_file(pCtx, psz_source, 0, &psr));
    SG_ERR_CHECK(SG_readstream__alloc__for_file(pCtx, psz_target, &pstrm_target));
    SG_ERR_CHECK(SG_writestream__alloc__for_file(pCtx, psz_delta, &pstrm_delta));
    b_delta_opened = true;
    SG_ERR_CHECK(SG_vcdiff__deltify__streams(pCtx, psr, pstrm_target, pstrm_delta));
    SG_ERR_CHECK(SG_seekreader__close(pCtx, psr));
    psr = NULL;
    SG_ERR_CHECK(SG_readstream__close(pCtx, pstrm_target));
    pstrm_target = NULL;
    SG_ERR_CHECK(SG_writestream__close(pCtx, pstrm_delta));
    pstrm_delta = NULL;
    return;

fail:
    // The streams are closed before the removal, because some platforms refuse to delete an open
    // file.
    SG_ERR_IGNORE(SG_seekreader__close(pCtx, psr));
    SG_ERR_IGNORE(SG_readstream__close(pCtx, pstrm_target));
    SG_ERR_IGNORE(SG_writestream__close(pCtx, pstrm_delta));
    if (b_delta_opened)
        SG_ERR_IGNORE(SG_fsobj__remove(pCtx, psz_delta));
}

void SG_vcdiff__deltify__in_memory(SG_context* pCtx, const SG_byte* p_source, SG_uint32 len_source,
                                   const SG_byte* p_target, SG_uint32 len_target, SG_byte* p_delta_buf,
                                   SG_uint32 len_delta_buf, SG_uint32* plen_delta)
{
    SG_seekreader* psr = NULL;
    SG_readstream* pstrm_target = NULL;
    SG_writestream* pstrm_delta = NULL;
    SG_uint64 written = 0;

    SG_NULLARGCHECK(plen_delta);
    SG_ERR_CHECK(SG_seekreader__alloc__for_buflen(pCtx, p_source, len_source, &psr));
    SG_ERR_CHECK(SG_readstream__alloc__for_buflen(pCtx, p_target, len_target, &pstrm_target));
    SG_ERR_CHECK(SG_writestream__alloc__for_buflen(pCtx, p_delta_buf, len_delta_buf, &pstrm_delta));
    SG_ERR_CHECK(SG_vcdiff__deltify__streams(pCtx, psr, pstrm_target, pstrm_delta));
    SG_ERR_CHECK(SG_writestream__get_count(pCtx, pstrm_delta, &written));
    *plen_delta = (SG_uint32)written;

// Success falls through to here too, so the streams are closed on both paths; *plen_delta is set
// on success only.
fail:
    SG_ERR_IGNORE(SG_seekreader__close(pCtx, psr));
    SG_ERR_IGNORE(SG_readstream__close(pCtx, pstrm_target));
    SG_ERR_IGNORE(SG_writestream__close(pCtx, pstrm_delta));
}
