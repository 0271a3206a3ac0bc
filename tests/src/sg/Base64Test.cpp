#include "SgTest.h"

#include "sg/sg_base64.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_vhash.h"

#include <random>
#include <string>
#include <vector>

namespace {

class Base64 : public SgTest
{
protected:
    std::string encode(const std::string& bin)
    {
        SG_uint32 need = 0;
        SG_base64__space_needed_for_encode(pCtx, (SG_uint32)bin.size(), &need);
        std::vector<char> buf(need);
        SG_base64__encode(pCtx, (const SG_byte*)bin.data(), (SG_uint32)bin.size(), buf.data(), need);
        EXPECT_NO_SG_ERR();
        return buf.data();
    }
    std::string decode(const std::string& text)
    {
        SG_uint32 need = 0;
        SG_base64__space_needed_for_decode(pCtx, text.c_str(), &need);
        std::vector<SG_byte> buf(need + 1);
        SG_uint32 n = 0;
        SG_base64__decode(pCtx, text.c_str(), buf.data(), need, &n);
        EXPECT_NO_SG_ERR();
        return std::string((const char*)buf.data(), n);
    }
};

TEST_F(Base64, KnownEncodingsAndPadding)
{
    const struct
    {
        const char* bin;
        const char* text;
    } rows[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(encode(r.bin), r.text);
        EXPECT_EQ(decode(r.text), r.bin);
    }
    EXPECT_EQ(encode(std::string("\xff\xfe\x00", 3)), "//4A");
    EXPECT_EQ(base64_encode_value(64), '=');
    EXPECT_EQ(base64_decode_value('='), -2);
    EXPECT_EQ(base64_decode_value('{'), -1);
}

TEST_F(Base64, DecodingSkipsEverythingOutsideTheAlphabet)
{
    EXPECT_EQ(decode("Zm9v\nYm Fy"), "foobar");
    EXPECT_EQ(decode("Z=m9vY=g=="), "foob");
    EXPECT_EQ(decode("{"), "");
}

TEST_F(Base64, BuffersThatAreTooSmall)
{
    char buf[5];
    SG_base64__encode(pCtx, (const SG_byte*)"abc", 3, buf, 4);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    SG_base64__encode(pCtx, (const SG_byte*)"abc", 3, buf, 5);
    EXPECT_NO_SG_ERR();
    EXPECT_STREQ(buf, "YWJj");
    SG_byte out[2];
    SG_uint32 n = 0;
    SG_base64__decode(pCtx, "YWJj", out, 2, &n);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    SG_base64__encode(pCtx, nullptr, 3, buf, 5);
    EXPECT_EQ(description(), "p_binary is null");
}

TEST_F(Base64, StreamingInPiecesGivesTheSameText)
{
    std::mt19937 rng(7);
    std::string bin;
    for (int i = 0; i < 100; i++)
        bin += (char)rng();
    std::string whole = encode(bin);
    base64_encodestate st;
    base64_init_encodestate(&st);
    std::vector<char> out(200);
    int n = 0;
    for (size_t pos = 0; pos < bin.size(); pos += 7)
        n += base64_encode_block(bin.data() + pos, (int)std::min<size_t>(7, bin.size() - pos), out.data() + n, &st);
    n += base64_encode_blockend(out.data() + n, &st);
    EXPECT_EQ(std::string(out.data(), n), whole);
}

TEST_F(Base64, ZlibFormRoundTripsAndCarriesItsLength)
{
    std::string data = "hello hello hello hello";
    char* psz = nullptr;
    sg_to_base64zlib(pCtx, (const SG_byte*)data.data(), (SG_uint32)data.size(), &psz);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(std::string(psz, 4), encode(std::string("\x00\x00\x17", 3)));
    SG_byte* back = nullptr;
    SG_uint32 len = 0;
    sg_from_base64zlib(pCtx, psz, &back, &len);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(std::string((const char*)back, len), data);
    _sg_free(pCtx, back);
    _sg_free(pCtx, psz);

    sg_to_base64zlib(pCtx, (const SG_byte*)"abcde", 5, &psz);
    EXPECT_EQ(std::string(psz, 4), "AAAF");
    _sg_free(pCtx, psz);
}

// A text that cannot hold its own length header, or whose data is not as long
// as the header says, is refused instead of handing out made-up bytes.
TEST_F(Base64, ZlibFormRefusesTextsThatDisagreeWithTheirHeader)
{
    SG_byte* back = nullptr;
    SG_uint32 len = 0;
    sg_from_base64zlib(pCtx, "", &back, &len);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    sg_from_base64zlib(pCtx, "AA", &back, &len); // one byte: no room for the 3-byte header
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    EXPECT_EQ(back, nullptr);

    // The data of "abc" with a header that claims 10 bytes, then 2 bytes.
    SG_byte* z = nullptr;
    SG_uint32 zlen = 0;
    SG_zlib__deflate__memory(pCtx, (const SG_byte*)"abc", 3, &z, &zlen);
    ASSERT_NO_SG_ERR();
    for (SG_byte claimed : {10, 2})
    {
        std::string raw = std::string("\x00\x00", 2) + (char)claimed + std::string((const char*)z, zlen);
        std::string text = encode(raw);
        sg_from_base64zlib(pCtx, text.c_str(), &back, &len);
        EXPECT_EQ(SG_ERR_DOMAIN(takeErr()), SG_ERR_DOMAIN_ZLIB) << (int)claimed;
        EXPECT_EQ(back, nullptr);
    }
    _sg_free(pCtx, z);

    char* psz = nullptr;
    std::vector<SG_byte> big(16777216);
    sg_to_base64zlib(pCtx, big.data(), (SG_uint32)big.size(), &psz);
    EXPECT_EQ(takeErr(), SG_ERR_LIMIT_EXCEEDED) << "the length field has 24 bits";
    EXPECT_EQ(psz, nullptr);
}

} // namespace

namespace {

TEST_F(Base64, MapsRoundTripInOrder)
{
    std::string longText = "{\"empty\":\"\",\"long\":\"";
    for (int i = 0; i < 5000; i++)
        longText += "\xf0\x9f\x98\x80" "a\\r\\n";
    longText += "\",\"\xc3\xa9\":\"\xd7\xa9\"}";
    for (const std::string& json :
         {std::string("{\"z\":1,\"a\":[true,null,\"x\"],\"m\":{\"k\":-2.500000}}"), std::string("{}"), longText}) {
        SCOPED_TRACE(json.substr(0, 40));
        SG_vhash* pvh = nullptr;
        SG_vhash__alloc__from_json__sz(pCtx, &pvh, json.c_str());
        ASSERT_NO_SG_ERR();
        char* psz = nullptr;
        sg_vhash_to_base64zlib(pCtx, pvh, &psz);
        ASSERT_NO_SG_ERR();
        SG_vhash* back = nullptr;
        sg_vhash_from_base64zlib(pCtx, psz, &back);
        ASSERT_NO_SG_ERR();
        SG_string* a = nullptr;
        SG_string* b = nullptr;
        SG_string__alloc(pCtx, &a);
        SG_string__alloc(pCtx, &b);
        SG_vhash__to_json(pCtx, pvh, a);
        SG_vhash__to_json(pCtx, back, b);
        EXPECT_STREQ(SG_string__sz(b), SG_string__sz(a));
        EXPECT_STREQ(SG_string__sz(a), json.c_str()) << "the map as it was read";
        SG_string__free(pCtx, a);
        SG_string__free(pCtx, b);
        SG_vhash__free(pCtx, back);
        SG_vhash__free(pCtx, pvh);
        _sg_free(pCtx, psz);
    }

    SG_vhash* back = nullptr;
    char* psz = nullptr;
    // Data without its terminating NUL is no map text.
    sg_to_base64zlib(pCtx, (const SG_byte*)"{}", 2, &psz);
    sg_vhash_from_base64zlib(pCtx, psz, &back);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    _sg_free(pCtx, psz);
}

} // namespace
