// Bytes kept as base64 of compressed bytes come back whole, from nothing at
// all to two bytes (too few for the first guess of the compressed size).
#include "SgTest.h"

#include "sg/sg_base64.h"

#include <string>

namespace {

using Base64ZlibTinyInputs = SgTest;

// B3
TEST_F(Base64ZlibTinyInputs, TinyInputsRoundTrip)
{
    for (const std::string& data : {std::string(), std::string("x"), std::string("\0", 1), std::string("ab")}) {
        SCOPED_TRACE(data.size());
        char* text = nullptr;
        sg_to_base64zlib(pCtx, (const SG_byte*)data.data(), (SG_uint32)data.size(), &text);
        ASSERT_NO_SG_ERR();
        SG_byte* back = nullptr;
        SG_uint32 len = 99;
        sg_from_base64zlib(pCtx, text, &back, &len);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(len, data.size());
        EXPECT_EQ(std::string((const char*)back, back ? len : 0), data);
        _sg_free(pCtx, back);
        _sg_free(pCtx, text);
        SG_context__err_reset(pCtx);
    }
}

} // namespace
