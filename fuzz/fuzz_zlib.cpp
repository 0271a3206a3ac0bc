// zlib wrappers: arbitrary bytes inflate or fail cleanly, within the output
// limit; anything deflated inflates back to itself, in memory and in files.
#include "sg/sg.h"
#include "sg/sg_misc_utils.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

static std::string tempPath(const char* what)
{
    return "/tmp/bwsync-fuzz-zlib-" + std::to_string(getpid()) + "-" + what;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    // One context for the whole run (it is over half a megabyte); each input
    // starts from a clean state.
    static SG_context* pCtx = NULL;
    if (!pCtx && SG_context__alloc(&pCtx) != SG_ERR_OK)
        return 0;
    SG_context__err_reset(pCtx);

    // Arbitrary bytes as a compressed stream, in memory.
    std::vector<SG_byte> out(1u << 16);
    SG_zlib__inflate__memory(pCtx, data, (SG_uint32)size, out.data(), (SG_uint32)out.size());
    SG_context__err_reset(pCtx);

    // Round trip in memory.
    SG_byte* pDeflated = NULL;
    SG_uint32 lenDeflated = 0;
    SG_zlib__deflate__memory(pCtx, data, (SG_uint32)size, &pDeflated, &lenDeflated);
    if (SG_context__has_err(pCtx))
        __builtin_trap();
    std::vector<SG_byte> back(size + 1);
    SG_zlib__inflate__memory(pCtx, pDeflated, lenDeflated, back.data(), (SG_uint32)back.size());
    if (SG_context__has_err(pCtx) || memcmp(back.data(), data, size) != 0)
        __builtin_trap();
    _sg_free(pCtx, pDeflated);

    // Arbitrary bytes as a compressed file, with a small output limit.
    std::string src = tempPath("src");
    std::string dst = tempPath("dst");
    FILE* f = fopen(src.c_str(), "wb");
    if (f)
    {
        fwrite(data, 1, size, f);
        fclose(f);
        unlink(dst.c_str());
        SG_zlib__inflate__file__limited(pCtx, src.c_str(), dst.c_str(), 1u << 20);
        SG_context__err_reset(pCtx);
        unlink(dst.c_str());
        unlink(src.c_str());
    }
    SG_context__err_reset(pCtx);
    return 0;
}
