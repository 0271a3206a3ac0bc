// VCDIFF decoder: any delta decodes or fails cleanly and never writes past the
// output buffer. The first byte picks the form of the input:
//  - even: the next two bytes give the source length (the source is a fixed
//    pattern) and the rest is the delta, taken as it is;
//  - odd: the input describes one well-framed window (source and target
//    sizes, section lengths, then the section bytes), so that the fuzzer
//    spends its time in the instructions rather than in the framing checks.
#include "sg/sg.h"
#include "sg/sg_vcdiff.h"

#include <sanitizer/asan_interface.h>

#include <vector>

// The longest source either form names (two bytes of length; the framed
// form's is at most 255 + 127), and the output room.
static const size_t kLongestSource = 0xFFFF;
static const size_t kOutput = 1u << 16;

static void varint(std::vector<SG_byte>& out, SG_uint64 v)
{
    SG_byte tmp[10];
    int n = 0;
    tmp[n++] = (SG_byte)(v & 0x7f);
    for (v >>= 7; v; v >>= 7)
        tmp[n++] = (SG_byte)(0x80 | (v & 0x7f));
    while (n)
        out.push_back(tmp[--n]);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1u << 20))
        return 0;
    // One context for the whole run (it is over half a megabyte); each input
    // starts from a clean state.
    static SG_context* pCtx = NULL;
    if (!pCtx && SG_context__alloc(&pCtx) != SG_ERR_OK)
        return 0;
    SG_context__err_reset(pCtx);

    size_t lenSource = 0;
    std::vector<SG_byte> delta;
    if (data[0] & 1)
    {
        if (size < 8)
            return 0;
        SG_uint32 S = data[1];
        SG_uint32 T = ((SG_uint32)data[2] << 8) | data[3];
        SG_uint32 lenData = data[4], lenInst = data[5];
        const uint8_t* rest = data + 6;
        size_t lenRest = size - 6;
        if (lenData > lenRest)
            lenData = (SG_uint32)lenRest;
        if (lenInst > lenRest - lenData)
            lenInst = (SG_uint32)(lenRest - lenData);
        SG_uint32 lenAddr = (SG_uint32)(lenRest - lenData - lenInst);
        lenSource = S + (data[0] >> 1); // sometimes longer than the segment
        std::vector<SG_byte> body;
        varint(body, T);
        body.push_back(0);
        varint(body, lenData);
        varint(body, lenInst);
        varint(body, lenAddr);
        body.insert(body.end(), rest, rest + lenRest);
        delta = {0xD6, 0xC3, 0xC4, 0, 0, 0x01};
        varint(delta, S);
        varint(delta, 0);
        varint(delta, body.size());
        delta.insert(delta.end(), body.begin(), body.end());
    }
    else
    {
        lenSource = ((size_t)data[1] << 8) | data[2];
        delta.assign(data + 3, data + size);
    }

    // The source is the end of one pattern made once and the output one
    // buffer made once: filling and zeroing 64 KiB for every input took most
    // of the run. The part of the pattern before the source is poisoned, so
    // a read on either side of the source is caught as it would be in a
    // buffer of its own, and so is a write past the output's end.
    static std::vector<SG_byte> pattern = [] {
        std::vector<SG_byte> p(kLongestSource);
        for (size_t i = 0; i < p.size(); i++)
            p[i] = (SG_byte)(i * 31 + 7);
        return p;
    }();
    static std::vector<SG_byte> out(kOutput);
    const SG_byte* source = pattern.data() + pattern.size() - lenSource;
    ASAN_POISON_MEMORY_REGION(pattern.data(), pattern.size() - lenSource);
    SG_uint32 written = 0;
    SG_vcdiff__undeltify__in_memory(pCtx, source, (SG_uint32)lenSource, out.data(), (SG_uint32)out.size(),
                                    delta.data(), (SG_uint32)delta.size(), &written);
    ASAN_UNPOISON_MEMORY_REGION(pattern.data(), pattern.size());
    if (!SG_context__has_err(pCtx) && written > out.size())
        __builtin_trap();
    SG_context__err_reset(pCtx);
    return 0;
}
