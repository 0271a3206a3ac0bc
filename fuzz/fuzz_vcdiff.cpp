// VCDIFF decoder: the first two bytes give the source length (the source is
// a fixed pattern), the rest is the delta. Any delta decodes or fails cleanly
// and never writes past the output buffer.
#include "sg/sg.h"
#include "sg/sg_vcdiff.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    SG_context* pCtx = NULL;
    if (SG_context__alloc(&pCtx) != SG_ERR_OK)
        return 0;
    size_t lenSource = ((size_t)data[0] << 8) | data[1];
    std::vector<SG_byte> source(lenSource);
    for (size_t i = 0; i < lenSource; i++)
        source[i] = (SG_byte)(i * 31 + 7);
    std::vector<SG_byte> out(1u << 16);
    SG_uint32 written = 0;
    SG_vcdiff__undeltify__in_memory(pCtx, source.data(), (SG_uint32)lenSource, out.data(), (SG_uint32)out.size(),
                                    data + 2, (SG_uint32)(size - 2), &written);
    if (!SG_context__has_err(pCtx) && written > out.size())
        __builtin_trap();
    SG_context__free(pCtx);
    return 0;
}
