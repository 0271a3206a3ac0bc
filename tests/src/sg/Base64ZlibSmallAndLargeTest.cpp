// Values kept as base64 of compressed bytes come back whole, from nothing at
// all to a long text.
#include "SgTest.h"

#include "sg/sg_base64.h"
#include "sg/sg_vhash.h"

#include <string>

namespace {

using Base64ZlibSmallAndLarge = SgTest;

// B3
TEST_F(Base64ZlibSmallAndLarge, TinyInputsRoundTrip)
{
    for (const std::string data : {std::string(), std::string("x"), std::string("\0", 1), std::string("ab")}) {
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

// B3
TEST_F(Base64ZlibSmallAndLarge, MapsOfEmptyAndLongTextsRoundTrip)
{
    std::string longText;
    for (int i = 0; i < 5000; i++)
        longText += "\xf0\x9f\x98\x80" "a\r\n";
    const struct {
        const char* key;
        std::string value;
    } rows[] = {{"empty", ""}, {"long", longText}, {"\xc3\xa9", "\xd7\xa9"}};
    SG_vhash* src = nullptr;
    SG_vhash__alloc(pCtx, &src);
    for (const auto& row : rows)
        SG_vhash__add__string__sz(pCtx, src, row.key, row.value.c_str());
    char* text = nullptr;
    sg_vhash_to_base64zlib(pCtx, src, &text);
    ASSERT_NO_SG_ERR();
    SG_vhash* back = nullptr;
    sg_vhash_from_base64zlib(pCtx, text, &back);
    ASSERT_NO_SG_ERR();
    for (const auto& row : rows) {
        const char* v = nullptr;
        SG_vhash__get__sz(pCtx, back, row.key, &v);
        EXPECT_EQ(std::string(v ? v : "<none>"), row.value) << row.key;
    }
    EXPECT_NO_SG_ERR();
    SG_vhash__free(pCtx, back);
    SG_vhash__free(pCtx, src);
    _sg_free(pCtx, text);

    SG_vhash* empty = nullptr;
    SG_vhash__alloc(pCtx, &empty);
    sg_vhash_to_base64zlib(pCtx, empty, &text);
    sg_vhash_from_base64zlib(pCtx, text, &back);
    EXPECT_NO_SG_ERR();
    SG_uint32 n = 7;
    SG_vhash__count(pCtx, back, &n);
    EXPECT_EQ(n, 0u);
    SG_vhash__free(pCtx, back);
    SG_vhash__free(pCtx, empty);
    _sg_free(pCtx, text);
}

} // namespace
