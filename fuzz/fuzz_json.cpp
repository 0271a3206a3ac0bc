// JSON parser and writer: any input either parses or fails cleanly; a parsed
// tree written as compact JSON parses again and writes the same text.
#include "sg/sg.h"
#include "sg/sg_jsonparser.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstring>
#include <string>

static std::string toJson(SG_context* pCtx, SG_vhash* pvh, SG_varray* pva, bool* pOk)
{
    SG_string* s = NULL;
    std::string out;
    SG_string__alloc(pCtx, &s);
    if (pvh)
        SG_vhash__to_json(pCtx, pvh, s);
    else
        SG_varray__to_json(pCtx, pva, s);
    *pOk = !SG_context__has_err(pCtx);
    if (s)
        out.assign(SG_string__sz(s), SG_string__length_in_bytes(s));
    SG_string__free(pCtx, s);
    SG_context__err_reset(pCtx);
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    // One context for the whole run (it is over half a megabyte); each input
    // starts from a clean state.
    static SG_context* pCtx = NULL;
    if (!pCtx && SG_context__alloc(&pCtx) != SG_ERR_OK)
        return 0;
    SG_context__err_reset(pCtx);

    for (int fix = 0; fix < 2; fix++)
    {
        SG_vhash* pvh = NULL;
        SG_varray* pva = NULL;
        // The repairing parse changes its input's copies only.
        if (fix)
            SG_veither__parse_json__buflen__utf8_fix(pCtx, (const char*)data, (SG_uint32)size, &pvh, &pva);
        else
            SG_veither__parse_json__buflen(pCtx, (const char*)data, (SG_uint32)size, &pvh, &pva);
        if (SG_context__has_err(pCtx))
        {
            if (pvh || pva)
                __builtin_trap(); // a failed parse hands nothing out
            SG_context__err_reset(pCtx);
            continue;
        }
        if (!pvh == !pva)
            __builtin_trap(); // exactly one of the two
        bool ok = false;
        std::string text1 = toJson(pCtx, pvh, pva, &ok);
        // Writing may refuse values JSON cannot hold (infinity) or that do
        // not fit the number buffer; anything written must read back.
        if (ok)
        {
            SG_vhash* pvh2 = NULL;
            SG_varray* pva2 = NULL;
            SG_veither__parse_json__buflen(pCtx, text1.data(), (SG_uint32)text1.size(), &pvh2, &pva2);
            if (SG_context__has_err(pCtx))
                __builtin_trap();
            bool ok2 = false;
            std::string text2 = toJson(pCtx, pvh2, pva2, &ok2);
            if (!ok2 || text1 != text2)
                __builtin_trap();
            SG_vhash__free(pCtx, pvh2);
            SG_varray__free(pCtx, pva2);
        }
        SG_vhash__free(pCtx, pvh);
        SG_varray__free(pCtx, pva);
    }
    SG_context__err_reset(pCtx);
    return 0;
}
