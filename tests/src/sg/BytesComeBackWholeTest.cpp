// What the helper encodes, compresses, deltifies or writes as JSON comes back
// byte for byte whatever the bytes are, and a text or file that is cut or out
// of range is refused rather than read as other data.
#include "SgTest.h"
#include "TempDir.h"

#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_base64.h"
#include "sg/sg_hash.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_vcdiff.h"
#include "sg/sg_vcdiff_encoder.h"
#include "sg/sg_vhash.h"

#include <rapidcheck/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class BytesWhole : public SgTest {};

// A fresh error context for one run of a property.
struct Ctx {
    Ctx() { SG_context__alloc(&p); }
    ~Ctx() { SG_context__free(p); }
    SG_error err() const
    {
        SG_error e = SG_ERR_OK;
        SG_context__get_err(p, &e);
        return e;
    }
    SG_error take()
    {
        SG_error e = err();
        SG_context__err_reset(p);
        return e;
    }
    SG_context* p = nullptr;
};

std::string base64Of(Ctx& c, const std::vector<SG_byte>& bytes)
{
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    static const SG_byte none = 0;  // an empty vector has no buffer at all
    SG_base64__encode(c.p, bytes.empty() ? &none : bytes.data(), (SG_uint32)bytes.size(), text.data(), (SG_uint32)text.size());
    text.resize(strlen(text.c_str()));
    return text;
}

std::vector<SG_byte> bytesOfBase64(Ctx& c, const std::string& text)
{
    std::vector<SG_byte> out((text.size() + 3) / 4 * 3 + 1);
    SG_uint32 n = 0;
    SG_base64__decode(c.p, text.c_str(), out.data(), (SG_uint32)out.size(), &n);
    out.resize(n);
    return out;
}

// B1, B2: base64 of any bytes has four characters per started group of three,
// and decodes to the same bytes, also when wrapped in CR LF lines of 76.
RC_GTEST_PROP(BytesComeBackWhole, Base64OfAnyBytes, (const std::vector<SG_byte>& bytes))
{
    Ctx c;
    const std::string text = base64Of(c, bytes);
    RC_ASSERT(c.take() == SG_ERR_OK);
    RC_ASSERT(text.size() == (bytes.size() + 2) / 3 * 4);
    RC_ASSERT(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
              std::string::npos);
    RC_ASSERT(bytesOfBase64(c, text) == bytes);

    std::string wrapped;
    for (size_t i = 0; i < text.size(); i += 76)
        wrapped += text.substr(i, 76) + "\r\n";
    RC_ASSERT(bytesOfBase64(c, wrapped) == bytes);
    RC_ASSERT(c.take() == SG_ERR_OK);
}

// B3: the compressed base64 form carries any bytes, tiny and large alike.
RC_GTEST_PROP(BytesComeBackWhole, Base64ZlibOfAnyBytes, ())
{
    const auto bytes = *rc::gen::oneOf(rc::gen::container<std::vector<SG_byte>>(rc::gen::arbitrary<SG_byte>()),
                                       rc::gen::container<std::vector<SG_byte>>(
                                           *rc::gen::inRange(16000, 70000), rc::gen::inRange<SG_byte>(0, 4)));
    Ctx c;
    char* text = nullptr;
    sg_to_base64zlib(c.p, bytes.data(), (SG_uint32)bytes.size(), &text);
    RC_ASSERT(c.take() == SG_ERR_OK);
    SG_byte* back = nullptr;
    SG_uint32 len = 12345;
    sg_from_base64zlib(c.p, text, &back, &len);
    const SG_error e = c.take();
    _sg_free(c.p, text);
    const std::vector<SG_byte> got = back ? std::vector<SG_byte>(back, back + len) : std::vector<SG_byte>();
    _sg_free(c.p, back);
    RC_ASSERT(e == SG_ERR_OK);
    RC_ASSERT(len == bytes.size());
    RC_ASSERT(got == bytes);
}

// A3: every 64-bit integer kept in a map survives its JSON text.
RC_GTEST_PROP(BytesComeBackWhole, IntegersThroughJson, (SG_int64 any))
{
    const SG_int64 values[] = {any, INT64_MIN, INT64_MAX, -2147483649LL, -2147483648LL, 2147483647LL,
                               2147483648LL, 9007199254740993LL, 0};
    Ctx c;
    SG_vhash* map = nullptr;
    SG_vhash__alloc(c.p, &map);
    for (size_t i = 0; i < std::size(values); i++)
        SG_vhash__add__int64(c.p, map, ("n" + std::to_string(i)).c_str(), values[i]);
    SG_string* json = nullptr;
    SG_string__alloc(c.p, &json);
    SG_vhash__to_json(c.p, map, json);
    SG_vhash* back = nullptr;
    SG_vhash__alloc__from_json__sz(c.p, &back, SG_string__sz(json));
    RC_ASSERT(c.take() == SG_ERR_OK);
    for (size_t i = 0; i < std::size(values); i++) {
        SG_int64 v = 0;
        SG_vhash__get__int64(c.p, back, ("n" + std::to_string(i)).c_str(), &v);
        RC_ASSERT(c.take() == SG_ERR_OK);
        RC_ASSERT(v == values[i]);
    }
    SG_vhash__free(c.p, back);
    SG_vhash__free(c.p, map);
    SG_string__free(c.p, json);
}

// UTF-8 of a code point, to build valid texts for D1.
std::string utf8(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += (char)cp;
    } else if (cp < 0x800) {
        s += (char)(0xC0 | (cp >> 6));
        s += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += (char)(0xE0 | (cp >> 12));
        s += (char)(0x80 | ((cp >> 6) & 0x3F));
        s += (char)(0x80 | (cp & 0x3F));
    } else {
        s += (char)(0xF0 | (cp >> 18));
        s += (char)(0x80 | ((cp >> 12) & 0x3F));
        s += (char)(0x80 | ((cp >> 6) & 0x3F));
        s += (char)(0x80 | (cp & 0x3F));
    }
    return s;
}

// D1: repairing a valid text changes nothing, whatever its characters.
RC_GTEST_PROP(BytesComeBackWhole, RepairLeavesValidTextAlone, ())
{
    const auto points = *rc::gen::container<std::vector<char32_t>>(rc::gen::oneOf(
        rc::gen::element<char32_t>(U'\r', U'\n', U'\t', 0xA0, 0x2028, 0x05E9, 0xFEFF, 0x1F600, 0x10FFFF),
        rc::gen::inRange<char32_t>(1, 0xD800), rc::gen::inRange<char32_t>(0xE000, 0x110000)));
    std::string text;
    for (char32_t cp : points)
        text += utf8(cp);
    std::string repaired = text;
    Ctx c;
    SG_utf8__fix__sz(c.p, repaired.data());
    RC_ASSERT(c.take() == SG_ERR_OK);
    RC_ASSERT(repaired == text);
}

// D1: only the bytes that begin no whole sequence become "?".
TEST_F(BytesWhole, RepairMarksOnlyBrokenBytes)
{
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"ab\xf0\x9f\x98", "ab???"},              // an emoji cut at the end
        {"\xc3" "a\xc3\xa9", "?a\xc3\xa9"},        // a lead byte without its follower
        {"x\x80y", "x?y"},                        // a stray continuation byte
        {"\xf5\x80\x80\x80", "????"},             // past the last lead byte
    };
    for (const auto& r : rows) {
        std::string s = r.in;
        SG_utf8__fix__sz(pCtx, s.data());
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(s, r.out);
    }
}

// D2: a 32-bit number read from a counted buffer is refused past its range,
// never read as the number left after wrapping round.
TEST_F(BytesWhole, CountedNumbersPastTheirRangeAreRefused)
{
    const struct {
        const char* text;
        SG_error err;
        SG_int32 value;
    } rows[] = {
        {"2147483647", SG_ERR_OK, 2147483647},
        {"-2147483647", SG_ERR_OK, -2147483647},
        {"4294967297", SG_ERR_INTEGER_OVERFLOW, 0},   // would wrap to 1
        {"99999999999", SG_ERR_INTEGER_OVERFLOW, 0},  // would wrap to 1215752191
        {"-4294967297", SG_ERR_INTEGER_OVERFLOW, 0},
    };
    for (const auto& r : rows) {
        SG_int32 v = 0;
        SG_int32__parse__strict__buf_len(pCtx, &v, r.text, (SG_uint32)strlen(r.text));
        EXPECT_EQ(takeErr(), r.err) << r.text;
        if (r.err == SG_ERR_OK)
            EXPECT_EQ(v, r.value) << r.text;
    }
}

// D4: a name holding double quotes and a text holding single quotes reach a
// real database as they were typed.
TEST_F(BytesWhole, QuotedNamesAndTextsReachTheDatabaseAsTyped)
{
    const char* name = "Dana \"DL\" Lee";
    const char* text = "O'Brien's \"x\" '';--";
    char* n = nullptr;
    char* t = nullptr;
    SG_sz__escape_sql_identifier(pCtx, name, &n);
    SG_sz__escape_sql_string(pCtx, text, &t);
    ASSERT_NO_SG_ERR();
    const dvk_sqlite_functions* sql = dvk__get_sqlite_functions();
    sqlite3* db = nullptr;
    ASSERT_EQ(sql->open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
    const std::string q = std::string("\"") + n + "\"";
    sqlite_fun__exec(pCtx, sql, db, ("CREATE TABLE " + q + " (" + q + " text)").c_str());
    sqlite_fun__exec(pCtx, sql, db, ("INSERT INTO " + q + " VALUES ('" + std::string(t) + "')").c_str());
    EXPECT_NO_SG_ERR() << description();
    _sg_free(pCtx, n);
    _sg_free(pCtx, t);

    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sql->prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", &st), SQLITE_OK);
    ASSERT_EQ(sql->step(st), SQLITE_ROW);
    EXPECT_STREQ((const char*)sql->column_text(st, 0), name);
    sql->finalize(st);
    ASSERT_EQ(sql->prepare_v2(db, ("SELECT " + q + " FROM " + q).c_str(), &st), SQLITE_OK);
    ASSERT_EQ(sql->step(st), SQLITE_ROW);
    EXPECT_STREQ((const char*)sql->column_text(st, 0), text);
    sql->finalize(st);
    sql->close(db);
}

// B6, B7: a file of any size compresses and decompresses to itself; the same
// file cut anywhere inside its stream is refused, never taken as shorter.
RC_GTEST_PROP(BytesComeBackWhole, CompressedFilesWholeOrRefused, ())
{
    const size_t size = *rc::gen::oneOf(rc::gen::element<size_t>(0, 1, 16383, 16384, 16385, 32769),
                                        rc::gen::inRange<size_t>(0, 70000));
    const auto bytes = *rc::gen::container<std::string>(size, rc::gen::arbitrary<char>());
    TempDir dir;
    Ctx c;
    const std::string src = dir.write("src", bytes);
    SG_zlib__deflate__file(c.p, src.c_str(), dir.file("z").c_str());
    SG_zlib__inflate__file(c.p, dir.file("z").c_str(), dir.file("back").c_str());
    RC_ASSERT(c.take() == SG_ERR_OK);
    RC_ASSERT(dir.read("back") == bytes);

    const std::string z = dir.read("z");
    const size_t cut = *rc::gen::inRange<size_t>(1, z.size());
    const std::string cutPath = dir.write("cut", z.substr(0, cut));
    SG_zlib__inflate__file(c.p, cutPath.c_str(), dir.file("short").c_str());
    RC_ASSERT(c.take() != SG_ERR_OK);
}

// B8: a buffer too small for the data is a failure, not a cut copy.
TEST_F(BytesWhole, InflatingIntoTooSmallABufferFails)
{
    std::vector<SG_byte> data(1000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (SG_byte)(i * 7 + i / 13);
    SG_byte* z = nullptr;
    SG_uint32 zlen = 0;
    SG_zlib__deflate__memory(pCtx, data.data(), (SG_uint32)data.size(), &z, &zlen);
    ASSERT_NO_SG_ERR();
    std::vector<SG_byte> out(999);
    SG_zlib__inflate__memory(pCtx, z, zlen, out.data(), (SG_uint32)out.size());
    EXPECT_EQ(SG_ERR_DOMAIN(takeErr()), SG_ERR_DOMAIN_ZLIB);
    std::vector<SG_byte> whole(1000);
    SG_zlib__inflate__memory(pCtx, z, zlen, whole.data(), (SG_uint32)whole.size());
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(whole, data);
    _sg_free(pCtx, z);
}

// A target built from pieces of the source, runs and new bytes.
std::vector<SG_byte> editedCopy(const std::vector<SG_byte>& source)
{
    std::vector<SG_byte> target;
    const int pieces = *rc::gen::inRange(0, 40);
    for (int i = 0; i < pieces; i++) {
        switch (*rc::gen::inRange(0, 3)) {
        case 0:
            if (!source.empty()) {
                const size_t at = *rc::gen::inRange<size_t>(0, source.size());
                const size_t n = *rc::gen::inRange<size_t>(0, std::min<size_t>(source.size() - at, 20000) + 1);
                target.insert(target.end(), source.begin() + (long)at, source.begin() + (long)(at + n));
            }
            break;
        case 1:
            target.insert(target.end(), (size_t)*rc::gen::inRange(1, 3000), *rc::gen::arbitrary<SG_byte>());
            break;
        default: {
            const auto fresh = *rc::gen::container<std::vector<SG_byte>>(rc::gen::arbitrary<SG_byte>());
            target.insert(target.end(), fresh.begin(), fresh.end());
        }
        }
    }
    return target;
}

// C1: every delta rebuilds its target exactly.
RC_GTEST_PROP(BytesComeBackWhole, DeltasRebuildTheirTarget, ())
{
    auto source = *rc::gen::container<std::vector<SG_byte>>(rc::gen::arbitrary<SG_byte>());
    const auto repeat = *rc::gen::inRange(1, 400);
    std::vector<SG_byte> big;
    for (int i = 0; i < repeat; i++)
        big.insert(big.end(), source.begin(), source.end());
    big.push_back(1);
    source = big;
    const std::vector<SG_byte> target = editedCopy(source);

    Ctx c;
    std::vector<SG_byte> delta(target.size() * 2 + 4096);
    SG_uint32 dlen = 0;
    SG_vcdiff__deltify__in_memory(c.p, source.data(), (SG_uint32)source.size(), target.data(),
                                  (SG_uint32)target.size(), delta.data(), (SG_uint32)delta.size(), &dlen);
    RC_ASSERT(c.take() == SG_ERR_OK);
    std::vector<SG_byte> out(target.size() + 1);
    SG_uint32 written = 0;
    SG_vcdiff__undeltify__in_memory(c.p, source.data(), (SG_uint32)source.size(), out.data(),
                                    (SG_uint32)out.size(), delta.data(), dlen, &written);
    RC_ASSERT(c.take() == SG_ERR_OK);
    out.resize(written);
    RC_ASSERT(out == target);
}

// C2: a delta of one window cut anywhere inside that window is refused, and
// the file being rebuilt is removed.
TEST_F(BytesWhole, DeltaCutInsideItsWindowIsRefused)
{
    TempDir dir;
    std::string source, target;
    for (int i = 0; i < 2000; i++) {
        source += (char)('a' + i % 26);
        target += (char)(i % 100 == 0 ? '#' : 'a' + (i + i / 300) % 26);
    }
    const std::string s = dir.write("s", source);
    const std::string t = dir.write("t", target);
    SG_vcdiff__deltify__files(pCtx, s.c_str(), t.c_str(), dir.file("d").c_str());
    ASSERT_NO_SG_ERR();
    const std::string delta = dir.read("d");
    SG_vcdiff__undeltify__files(pCtx, s.c_str(), dir.file("whole").c_str(), dir.file("d").c_str());
    ASSERT_NO_SG_ERR();
    ASSERT_EQ(dir.read("whole"), target);
    // The header is the first 5 bytes; a header alone is an empty delta.
    for (size_t cut = 6; cut < delta.size(); cut++) {
        const std::string cutPath = dir.write("cut", delta.substr(0, cut));
        const std::string out = dir.file("out" + std::to_string(cut));
        SG_vcdiff__undeltify__files(pCtx, s.c_str(), out.c_str(), cutPath.c_str());
        EXPECT_NE(takeErr(), SG_ERR_OK) << "cut at " << cut << " of " << delta.size();
        EXPECT_FALSE(std::filesystem::exists(out)) << "cut at " << cut;
    }
}

// G1: a digest fed in pieces of any sizes is the digest of the whole.
TEST(Sha1InPieces, PiecesOfAnySizeGiveTheKnownDigest)
{
    const std::string million(1000000, 'a');
    const std::string abc56 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const struct {
        const std::string* text;
        std::vector<size_t> pieces;
        const char* digest;
    } rows[] = {
        {&million, {1, 63, 64, 65, 4096, 55, 56}, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {&million, {999999}, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {&abc56, {1, 1, 53}, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {&abc56, {55}, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    for (const auto& r : rows) {
        SGHASH_handle* h = nullptr;
        ASSERT_EQ(SGHASH_init(&h), SG_ERR_OK);
        size_t at = 0, i = 0;
        while (at < r.text->size()) {
            const size_t n = std::min(r.pieces[i++ % r.pieces.size()], r.text->size() - at);
            ASSERT_EQ(SGHASH_update(h, (const SG_byte*)r.text->data() + at, (SG_uint32)n), SG_ERR_OK);
            at += n;
        }
        char digest[41] = {};
        ASSERT_EQ(SGHASH_final(&h, digest, sizeof(digest)), SG_ERR_OK);
        EXPECT_STREQ(digest, r.digest);
    }
}

} // namespace
