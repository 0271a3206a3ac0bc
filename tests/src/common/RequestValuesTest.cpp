// A user name or database name put into a pull or push URL arrives as it was
// typed, and a query string is read back into the same values.
#include "CommandOutput.h"
#include "SgTest.h"
#include "TempDir.h"

#include "common/dvk_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <string>

namespace {

class RequestValues : public SgTest {
protected:
    std::string encode(const std::string& text)
    {
        SG_string* s = nullptr;
        SG_string__alloc(pCtx, &s);
        SG_string__append_url_encoded__sz(pCtx, s, text.c_str());
        std::string out = s ? SG_string__sz(s) : "";
        SG_string__free(pCtx, s);
        return out;
    }
    // What a web server's own decoder (Python's) makes of the encoded value.
    std::string decodedByPython(const std::string& encoded)
    {
        const std::string in = dir.write("in.txt", encoded);
        return commandOutput("python3 -c \"import sys,urllib.parse; "
                             "sys.stdout.buffer.write(urllib.parse.unquote_to_bytes("
                             "open(sys.argv[1],'rb').read().decode('ascii')))\" " + in);
    }
    TempDir dir;
};

TEST_F(RequestValues, EncodedValuesDecodeToWhatWasTyped)
{
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } rows[] = {
        {"U1 plus and at", "a+b@x.com", "a%2bb%40x.com"},
        {"U1 percent, space, ampersand", "50% & co", "50%25%20%26%20co"},
        {"U1 equals, semicolon, hash", "x=y;z#", "x%3dy%3bz%23"},
        {"U2 a name with an accent", "Jos\xc3\xa9", "Jos%c3%a9"},
        {"U2 a name in another script", "\xd7\xa9\xf0\x9f\x98\x80", "%d7%a9%f0%9f%98%80"},
        {"U2 tab", "a\tb", "a%09b"},
        {"U2 CR LF", "a\r\nb", "a%0d%0ab"},
        {"U2 DEL", "a\x7f", "a%7f"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string encoded = encode(row.text);
        EXPECT_EQ(encoded, row.expected);
        EXPECT_EQ(decodedByPython(encoded), row.text);
        EXPECT_NO_SG_ERR();
    }
}

// U3: a query string is read back into its names and values.
TEST_F(RequestValues, QueryStringsDecodeEachValue)
{
    SG_varray* items = nullptr;
    parse_query_string(pCtx, "?a=1&b=x+y%2B%41&c=%e2%82%ac&d=50%", &items);
    ASSERT_NO_SG_ERR();
    SG_vhash* byName = nullptr;
    build_query_string_hash(pCtx, items, &byName);
    ASSERT_NO_SG_ERR();
    const struct {
        const char* name;
        const char* value;
    } rows[] = {{"a", "1"}, {"b", "x y+A"}, {"c", "\xe2\x82\xac"}, {"d", "50%"}};
    SG_uint32 count = 0;
    SG_vhash__count(pCtx, byName, &count);
    EXPECT_EQ(count, 4u);
    for (const auto& row : rows) {
        const char* v = nullptr;
        SG_vhash__get__sz(pCtx, byName, row.name, &v);
        EXPECT_STREQ(v, row.value) << row.name;
    }
    EXPECT_NO_SG_ERR();
    SG_vhash__free(pCtx, byName);
    SG_varray__free(pCtx, items);
}

} // namespace
