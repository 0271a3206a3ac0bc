// zlib wrappers: arbitrary bytes inflate or fail cleanly, within the output
// limit; anything deflated inflates back to itself, in memory and in files.
//
// Arbitrary bytes almost never pass the two-byte zlib header, so on their own
// they stop at the first check. Two further inputs reach the decoder proper:
// the data behind a valid header (inflated "raw"), and a real stream made from
// the data and then damaged, cut short or followed by extra bytes, as the
// first input byte says. Both run through the memory and the file forms with
// output limits that are sometimes too small.
#include "sg/sg.h"
#include "sg/sg_file.h"
#include "sg/sg_misc_utils.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string tempPath(const char* what)
{
    return "/tmp/bwsync-fuzz-zlib-" + std::to_string(getpid()) + "-" + what;
}

bool writeFile(const std::string& path, const SG_byte* p, size_t len)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(p, 1, len, f) == len;
    return fclose(f) == 0 && ok;
}

// Inflates the stream in memory and from a file, each with the given output
// limit; returns whether the file form succeeded. Every failure must be a
// clean error in the context.
bool inflateAllWays(SG_context* pCtx, const std::vector<SG_byte>& stream, SG_uint32 memLimit, SG_uint64 fileLimit,
                    SG_int64 lengthSkew, std::vector<SG_byte>* pOut)
{
    std::vector<SG_byte> out(memLimit ? memLimit : 1);
    SG_zlib__inflate__memory(pCtx, stream.data(), (SG_uint32)stream.size(), out.data(), memLimit);
    SG_context__err_reset(pCtx);

    std::string src = tempPath("src");
    std::string dst = tempPath("dst");
    bool ok = false;
    if (writeFile(src, stream.data(), stream.size()))
    {
        unlink(dst.c_str());
        SG_zlib__inflate__file__limited(pCtx, src.c_str(), dst.c_str(), fileLimit);
        ok = !SG_context__has_err(pCtx);
        SG_context__err_reset(pCtx);
        if (ok && pOut)
        {
            FILE* f = fopen(dst.c_str(), "rb");
            if (f)
            {
                SG_byte buf[4096];
                size_t n;
                while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
                    pOut->insert(pOut->end(), buf, buf + n);
                fclose(f);
            }
        }
        unlink(dst.c_str());

        // The same file with a stated length that is wrong: too short runs out
        // of input, too long leaves input unread.
        if (lengthSkew != 0)
        {
            SG_file* pFile = NULL;
            SG_file__open(pCtx, src.c_str(), SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &pFile);
            if (!SG_context__has_err(pCtx))
            {
                SG_int64 len = (SG_int64)stream.size() + lengthSkew;
                SG_zlib__inflate__file__already_open__limited(pCtx, pFile, len < 0 ? 0 : (SG_uint64)len,
                                                              dst.c_str(), fileLimit);
                SG_context__err_reset(pCtx);
                SG_file__close(pCtx, &pFile);
            }
            SG_context__err_reset(pCtx);
            unlink(dst.c_str());
        }
        unlink(src.c_str());
    }
    SG_context__err_reset(pCtx);
    return ok;
}

} // namespace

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

    // Arbitrary bytes as a compressed stream, in memory and as a file.
    std::vector<SG_byte> asIs(data, data + size);
    inflateAllWays(pCtx, asIs, 1u << 16, 1u << 20, 0, NULL);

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
    pDeflated = NULL;

    if (size < 1)
        return 0;
    const SG_byte ctl = data[0];
    const SG_byte* payload = data + 1;
    const size_t lenPayload = size - 1;

    // The data behind a valid header: the decoder reads it as deflate blocks.
    std::vector<SG_byte> raw = {0x78, 0x9c};
    raw.insert(raw.end(), payload, payload + lenPayload);
    inflateAllWays(pCtx, raw, (ctl & 1) ? 64 : (1u << 16), (ctl & 2) ? 100 : (1u << 20),
                   (ctl & 4) ? -1 : 0, NULL);

    // A real stream of the payload, repeated so that the output spans several
    // of the file form's pieces, then damaged as the control byte says.
    std::vector<SG_byte> plain;
    const size_t repeats = lenPayload ? 1 + ((ctl >> 4) & 7) * 8 : 0;
    for (size_t i = 0; i < repeats && plain.size() < (1u << 18); i++)
        plain.insert(plain.end(), payload, payload + lenPayload);
    SG_zlib__deflate__memory(pCtx, plain.data(), (SG_uint32)plain.size(), &pDeflated, &lenDeflated);
    if (SG_context__has_err(pCtx))
        __builtin_trap();
    std::vector<SG_byte> stream(pDeflated, pDeflated + lenDeflated);
    _sg_free(pCtx, pDeflated);

    const bool damaged = (ctl & 0x0f) != 0;
    SG_uint32 h = 2166136261u;  // positions come from the data, so the fuzzer steers them
    for (size_t i = 0; i < lenPayload; i++)
        h = (h ^ payload[i]) * 16777619u;
    switch (ctl & 3)
    {
    case 1: // flip a few bits
        for (int i = 0; i <= (ctl >> 2 & 3); i++)
        {
            stream[(h >> (i * 5)) % stream.size()] ^= (SG_byte)(1u << (h >> (i * 3 + 20) & 7));
        }
        break;
    case 2: // cut short
        stream.resize(h % stream.size());
        break;
    case 3: // extra bytes after the end
        stream.insert(stream.end(), payload, payload + (lenPayload < 16 ? lenPayload : 16));
        stream.push_back((SG_byte)h);
        break;
    default:
        break;
    }
    const SG_uint64 fileLimit = (ctl & 8) && !plain.empty() ? plain.size() / 2 + 1 : plain.size() + 1;
    const SG_int64 skew = (ctl & 4) ? ((ctl & 8) ? 3 : -3) : 0;
    std::vector<SG_byte> out;
    bool ok = inflateAllWays(pCtx, stream, (SG_uint32)plain.size() + 1, fileLimit, skew, &out);
    if (!damaged && (!ok || out != plain))
        __builtin_trap();  // an intact stream within its limit must come back whole
    if (ok && out.size() > fileLimit)
        __builtin_trap();  // the limit holds whatever the stream says
    SG_context__err_reset(pCtx);
    return 0;
}
