// The helper's byte plumbing at its ends: streams read and written up to and
// past their limits, Base64 with blanks, padding, wrong lengths and foreign
// bytes, the base64-with-zlib form whose length field lies, hexadecimal of the
// wrong length or with foreign characters, and zlib data cut short, foreign or
// larger than its buffer. Expected bytes are written out by hand; compressed
// inputs are made with the system's zlib, not with the code under test.
#include "SgTest.h"
#include "TempDir.h"

#include "sg/sg_base64.h"
#include "sg/sg_hex.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_stream.h"

#include <rapidcheck/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<SG_byte>;

Bytes zlibOf(const std::string& text)
{
    uLongf n = compressBound((uLong)text.size());
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, (const Bytef*)text.data(), (uLong)text.size(), Z_DEFAULT_COMPRESSION), Z_OK);
    out.resize(n);
    return out;
}

Bytes gzipOf(const std::string& text)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(text.size() + 64);
    z.next_in = (Bytef*)text.data();
    z.avail_in = (uInt)text.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A test source for the generic read stream: the bytes of a text in order.
struct TextSource {
    std::string bytes;
    size_t pos = 0;
};
void readText(SG_context*, void* p, SG_uint32 wanted, SG_byte* buf, SG_uint32* got)
{
    auto* src = (TextSource*)p;
    const size_t n = std::min<size_t>(wanted, src->bytes.size() - src->pos);
    memcpy(buf, src->bytes.data() + src->pos, n);
    src->pos += n;
    *got = (SG_uint32)n;
}

class EndsOfStreams : public SgTest {
protected:
    std::string base64(const Bytes& bytes)
    {
        std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
        static const SG_byte none = 0;
        SG_base64__encode(pCtx, bytes.empty() ? &none : bytes.data(), (SG_uint32)bytes.size(), text.data(),
                          (SG_uint32)text.size());
        EXPECT_NO_SG_ERR();
        text.resize(strlen(text.c_str()));
        return text;
    }
    // Decodes into a buffer of exactly the size asked for; "<refused>" on error.
    std::string decode(const std::string& text)
    {
        SG_uint32 need = 0;
        SG_base64__space_needed_for_decode(pCtx, text.c_str(), &need);
        std::vector<SG_byte> buf(need + 8, 0xEE);
        SG_uint32 n = 0;
        SG_base64__decode(pCtx, text.c_str(), buf.data(), need, &n);
        if (takeErr() != SG_ERR_OK)
            return "<refused>";
        for (SG_uint32 k = need; k < need + 8; ++k)
            EXPECT_EQ(buf[k], 0xEE) << "decoded past the buffer";
        return std::string((const char*)buf.data(), n);
    }
    // sg_from_base64zlib: the data, or "<refused>".
    std::string unzip64(const std::string& text)
    {
        SG_byte* data = nullptr;
        SG_uint32 len = 12345;
        sg_from_base64zlib(pCtx, text.c_str(), &data, &len);
        SG_error e = takeErr();
        if (e != SG_ERR_OK) {
            EXPECT_EQ(data, nullptr) << "a refusal handed out data";
            return "<refused>";
        }
        std::string out((const char*)data, len);
        _sg_free(pCtx, data);
        return out;
    }
};

// S01: memory and limited read streams end with "End of File" after the
// last byte; a memory write stream never writes past its capacity; a seek
// reader never reads outside its window; a file write stream never replaces
// a file.
TEST_F(EndsOfStreams, S01_StreamsStopAtTheirEnds)
{
    const SG_byte four[] = {'a', 'b', 'c', 'd'};
    SG_readstream* rs = nullptr;
    SG_readstream__alloc__for_buflen(pCtx, four, 4, &rs);
    ASSERT_NO_SG_ERR();
    SG_byte buf[32] = {};
    SG_uint32 got = 99;
    SG_readstream__read(pCtx, rs, 10, buf, &got);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string((char*)buf, 4), "abcd");
    SG_readstream__read(pCtx, rs, 10, buf, &got);
    EXPECT_EQ(takeErr(), SG_ERR_EOF);
    SG_readstream__close(pCtx, rs);
    EXPECT_NO_SG_ERR();

    TextSource text{"0123456789ABCDEFGHIJ"};
    SG_readstream__alloc(pCtx, &text, readText, nullptr, 10, &rs);
    ASSERT_NO_SG_ERR();
    SG_readstream__read(pCtx, rs, 6, buf, &got);
    EXPECT_EQ(got, 6u);
    SG_readstream__read(pCtx, rs, 6, buf, &got);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string((char*)buf, 4), "6789");
    SG_readstream__read(pCtx, rs, 6, buf, &got);
    EXPECT_EQ(takeErr(), SG_ERR_EOF);
    SG_uint64 count = 0;
    SG_readstream__get_count(pCtx, rs, &count);
    EXPECT_EQ(count, 10u);
    SG_readstream__close(pCtx, rs);

    SG_byte sink[12];
    memset(sink, 0xEE, sizeof sink);
    SG_writestream* ws = nullptr;
    SG_writestream__alloc__for_buflen(pCtx, sink, 4, &ws);
    ASSERT_NO_SG_ERR();
    SG_uint32 wrote = 0;
    SG_writestream__write(pCtx, ws, 6, (const SG_byte*)"uvwxyz", &wrote);
    EXPECT_NE(takeErr(), SG_ERR_OK) << "six bytes into four";
    SG_writestream__write(pCtx, ws, 3, (const SG_byte*)"abc", &wrote);
    EXPECT_NO_SG_ERR();
    SG_writestream__write(pCtx, ws, 2, (const SG_byte*)"de", &wrote);
    EXPECT_NE(takeErr(), SG_ERR_OK) << "two bytes into the one left";
    SG_writestream__write(pCtx, ws, 1, (const SG_byte*)"d", &wrote);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string((char*)sink, 4), "abcd");
    for (int k = 4; k < 12; ++k)
        EXPECT_EQ(sink[k], 0xEE) << "wrote past the capacity at " << k;
    SG_writestream__get_count(pCtx, ws, &count);
    EXPECT_EQ(count, 4u);
    SG_writestream__close(pCtx, ws);

    SG_seekreader* sr = nullptr;
    SG_seekreader__alloc__for_buflen(pCtx, four, 4, &sr);
    ASSERT_NO_SG_ERR();
    SG_seekreader__read(pCtx, sr, 2, 10, buf, &got);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string((char*)buf, 2), "cd");
    for (SG_uint64 pos : {(SG_uint64)4, (SG_uint64)5, (SG_uint64)1 << 32, ((SG_uint64)1 << 32) + 1, ~(SG_uint64)0}) {
        buf[0] = 0;
        got = 0;
        SG_seekreader__read(pCtx, sr, pos, 1, buf, &got);
        EXPECT_NE(takeErr(), SG_ERR_OK) << "read at " << pos << " gave " << (char)buf[0];
    }
    SG_seekreader__close(pCtx, sr);

    TempDir dir;
    std::string file(104, '.');
    file.replace(100, 4, "WXYZ");
    const std::string path = dir.write("f", file);
    SG_seekreader__alloc__for_file(pCtx, path.c_str(), 100, &sr);
    ASSERT_NO_SG_ERR();
    SG_uint64 len = 0;
    SG_seekreader__length(pCtx, sr, &len);
    EXPECT_EQ(len, 4u);
    SG_seekreader__read(pCtx, sr, 1, 10, buf, &got);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string((char*)buf, got), "XYZ");
    SG_seekreader__read(pCtx, sr, 4, 1, buf, &got);
    EXPECT_NE(takeErr(), SG_ERR_OK) << "the byte past the window";
    SG_seekreader__close(pCtx, sr);
    SG_seekreader__alloc__for_file(pCtx, path.c_str(), 105, &sr);
    EXPECT_NE(takeErr(), SG_ERR_OK) << "a window starting past the file";

    ws = nullptr;
    SG_writestream__alloc__for_file(pCtx, path.c_str(), &ws);
    EXPECT_EQ(takeErr(), SG_ERR_ERRNO(EEXIST));
    EXPECT_EQ(ws, nullptr);
    EXPECT_EQ(dir.read("f"), file);
}

// B01: encoding lengths and padding, and decoding that skips every character
// outside the alphabet, bytes of 128 and more too.
TEST_F(EndsOfStreams, B01_Base64PaddingBlanksAndForeignBytes)
{
    struct Enc {
        std::string bytes;
        std::string text;
    } enc[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xFF\xFE", 3), "AP/+"}, {"\xFB\xEF", "++8="},
    };
    for (const auto& r : enc) {
        EXPECT_EQ(base64(Bytes(r.bytes.begin(), r.bytes.end())), r.text);
        EXPECT_EQ(decode(r.text), r.bytes) << r.text;
    }
    struct Dec {
        std::string text;
        std::string bytes;
    } dec[] = {
        {"Zm9v\nYmFy", "foobar"},
        {"Zm9v\r\nYmFy\r\n", "foobar"},
        {" Zm 9v Yg = = ", "foob"},
        {"=Zg==", "f"},
        {"Zg", "f"},
        {"Zg=", "f"},
        {"Zm9vY", "foo"},
        {"Zm9v\xC3\xA9\x80\xFFYg==", "foob"},
        {"Zm\t9v-_Yg", "foob"},
        {"{", ""},
        {"====", ""},
        {"", ""},
        {"Zm9v====YmFy", "foobar"},
    };
    for (const auto& r : dec)
        EXPECT_EQ(decode(r.text), r.bytes) << r.text;
    for (int c = 128; c < 256; ++c)
        EXPECT_EQ(base64_decode_value((char)c), -1) << c;

    SG_byte out[8];
    SG_uint32 n = 0;
    SG_base64__decode(pCtx, "Zm9vYmFy", out, 5, &n);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    char text[8];
    SG_base64__encode(pCtx, (const SG_byte*)"foo", 3, text, 4);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    SG_base64__encode(pCtx, (const SG_byte*)"foo", 3, text, 5);
    EXPECT_NO_SG_ERR();
    EXPECT_STREQ(text, "Zm9v");
}

// B03: the base64-with-zlib form is taken only when its length field names
// the length that the data inflates to; texts too short to hold the field are
// refused without reading past what they decode to.
TEST_F(EndsOfStreams, B03_Base64ZlibWithALyingLengthIsRefused)
{
    const std::string hello = base64(zlibOf("hello"));
    const std::string empty = base64(zlibOf(""));
    struct Row {
        std::string text;
        std::string data;
    } rows[] = {
        {"AAAF" + hello, "hello"},
        {"AAAA" + empty, ""},
        {"AABk" + hello, "<refused>"},  // claims 100
        {"AAAD" + hello, "<refused>"},  // claims 3
        {"AAAG" + hello, "<refused>"},  // claims 6
        {"////" + hello, "<refused>"},  // claims 16,777,215
        {"AAAF", "<refused>"},
        {"AAAA", "<refused>"},
        {"AA", "<refused>"},
        {"AAA", "<refused>"},
        {"{", "<refused>"},
        {"AAAF" + hello.substr(0, hello.size() - 4), "<refused>"},
        {"AAAF" + base64(gzipOf("hello")), "<refused>"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(unzip64(r.text), r.data) << r.text;

    for (const std::string& data : {std::string(), std::string("x"), std::string("\0\xFF", 2)}) {
        char* text = nullptr;
        sg_to_base64zlib(pCtx, (const SG_byte*)data.data(), (SG_uint32)data.size(), &text);
        ASSERT_NO_SG_ERR();
        EXPECT_EQ(std::string(text, 4), data.size() == 1 ? "AAAB" : data.empty() ? "AAAA" : "AAAC");
        EXPECT_EQ(unzip64(text), data);
        _sg_free(pCtx, text);
    }
}

// H01: hexadecimal of the wrong length or with foreign characters is refused,
// and a text shorter than a parser expects is not read past its NUL.
TEST_F(EndsOfStreams, H01_HexOfTheWrongShape)
{
    SG_byte bytes[4] = {};
    SG_uint32 n = 0;
    SG_hex__parse_hex_string(pCtx, "0aFF", 4, bytes, 4, &n);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    for (const char* bad : {"0g", " 0a", "0a0", "0x", "+1", "\xC3\xA9"}) {
        SG_hex__parse_hex_string(pCtx, bad, (SG_uint32)strlen(bad), bytes, 4, &n);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << bad;
    }
    SG_hex__parse_hex_string(pCtx, "00112233445566", 14, bytes, 4, &n);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << "seven bytes into four";

    SG_uint32 u32 = 0;
    SG_hex__parse_hex_uint32(pCtx, "000000FF", 8, &u32);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(u32, 255u);
    // A short text given with the full length: its NUL is a bad digit.
    char shortText[16] = "00ff";
    memset(shortText + 5, '0', sizeof shortText - 5);
    SG_hex__parse_hex_uint32(pCtx, shortText, 8, &u32);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    SG_uint64 u64 = 0;
    SG_hex__parse_hex_uint64(pCtx, "FFFFFFFFFFFFFFFF", 16, &u64);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(u64, ~(SG_uint64)0);
    SG_hex__parse_hex_uint64(pCtx, "-000000000000001", 16, &u64);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);

    SG_int128 v;
    char digits31[40];
    memset(digits31, 0, sizeof digits31);
    memset(digits31, 'a', 31);
    memset(digits31 + 32, 'a', 7);
    SG_int128__parse_hex(pCtx, digits31, &v);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    SG_int128__parse_hex(pCtx, "000102030405060708090a0b0c0d0e0F", &v);
    EXPECT_NO_SG_ERR();
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(v.v[k], k);

    struct Add {
        std::string in, out;
        SG_error e;
    } adds[] = {{"0ff", "100", SG_ERR_OK}, {"ff", "00", SG_ERR_OK}, {"a9", "aa", SG_ERR_OK},
                {"F", "0", SG_ERR_OK}, {"", "", SG_ERR_OK}, {"1g", "1g", SG_ERR_INVALIDARG}};
    for (const auto& r : adds) {
        std::string t = r.in;
        SG_hex__add_one(pCtx, t.data());
        EXPECT_EQ(takeErr(), r.e) << r.in;
        EXPECT_EQ(t, r.out) << r.in;
    }
}

// C01: zlib data cut short, foreign or larger than its buffer is refused, in
// memory and from files; data of 0 and 1 bytes comes back.
TEST_F(EndsOfStreams, C01_CompressedDataCutShortOrForeign)
{
    const Bytes z = zlibOf("hello, hello, hello");
    SG_byte out[64];
    SG_zlib__inflate__memory(pCtx, z.data(), (SG_uint32)z.size(), out, 19);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string((char*)out, 19), "hello, hello, hello");
    for (size_t cut : {(size_t)1, (size_t)4, z.size() / 2, z.size() - 1}) {
        SG_zlib__inflate__memory(pCtx, z.data(), (SG_uint32)cut, out, 19);
        EXPECT_NE(takeErr(), SG_ERR_OK) << "cut to " << cut;
    }
    SG_zlib__inflate__memory(pCtx, z.data(), (SG_uint32)z.size(), out, 3);
    EXPECT_EQ(takeErr(), SG_ERR_ZLIB(Z_BUF_ERROR));
    const Bytes gz = gzipOf("hello");
    SG_zlib__inflate__memory(pCtx, gz.data(), (SG_uint32)gz.size(), out, 5);
    EXPECT_EQ(takeErr(), SG_ERR_ZLIB(Z_DATA_ERROR));

    TempDir dir;
    struct Row {
        const char* name;
        std::string bytes;
        SG_error e;
    } rows[] = {
        {"whole", std::string(z.begin(), z.end()), SG_ERR_OK},
        {"cut by one", std::string(z.begin(), z.end() - 1), SG_ERR_EOF},
        {"cut to two", std::string(z.begin(), z.begin() + 2), SG_ERR_EOF},
        {"empty", "", SG_ERR_EOF},
        {"gzip", std::string(gz.begin(), gz.end()), SG_ERR_ZLIB(Z_DATA_ERROR)},
        {"two bytes of trailing junk", std::string(z.begin(), z.end()) + "!!", SG_ERR_OK},
    };
    int k = 0;
    for (const auto& r : rows) {
        const std::string src = dir.write("in" + std::to_string(k), r.bytes);
        const std::string dst = dir.file("out" + std::to_string(k));
        ++k;
        SG_zlib__inflate__file(pCtx, src.c_str(), dst.c_str());
        EXPECT_EQ(takeErr(), r.e) << r.name;
        if (r.e == SG_ERR_OK)
            EXPECT_EQ(TempDir::readPath(dst), "hello, hello, hello") << r.name;
    }

    for (const std::string& data : {std::string(), std::string("x")}) {
        SG_byte* packed = nullptr;
        SG_uint32 n = 0;
        SG_zlib__deflate__memory(pCtx, (const SG_byte*)data.data(), (SG_uint32)data.size(), &packed, &n);
        ASSERT_NO_SG_ERR();
        SG_byte back[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        SG_zlib__inflate__memory(pCtx, packed, n, back, (SG_uint32)data.size());
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(std::string((char*)back, data.size()), data);
        // The system's zlib reads it too.
        uLongf m = 4;
        EXPECT_EQ(uncompress(back, &m, packed, n), Z_OK);
        EXPECT_EQ(m, data.size());
        _sg_free(pCtx, packed);
    }
}

// B04 (added after reading the decoder): any bytes, encoded, with any
// characters outside the alphabet put anywhere (blanks, line ends, "=",
// bytes of 128 and more), decode to the same bytes, also when the text is
// fed to the streaming decoder in pieces cut anywhere.
RC_GTEST_PROP(Base64Whole, B04_ForeignCharactersAnywhereChangeNothing, ())
{
    const auto data = *rc::gen::container<std::string>(rc::gen::arbitrary<char>());
    SG_context* c = nullptr;
    SG_context__alloc(&c);
    std::string text((data.size() + 2) / 3 * 4 + 1, '\0');
    static const SG_byte none = 0;
    SG_base64__encode(c, data.empty() ? &none : (const SG_byte*)data.data(), (SG_uint32)data.size(), text.data(),
                      (SG_uint32)text.size());
    text.resize(strlen(text.c_str()));
    std::string noisy;
    for (char ch : text) {
        const int extra = *rc::gen::inRange(0, 3);
        for (int k = 0; k < extra; ++k)
            noisy += *rc::gen::element<char>(' ', '\n', '\r', '\t', '=', '-', '_', '.', '{', (char)0x80, (char)0xC3,
                                             (char)0xFF, '~', '"');
        noisy += ch;
    }
    std::vector<SG_byte> out(noisy.size() + 8);
    SG_uint32 n = 0;
    SG_base64__decode(c, noisy.c_str(), out.data(), (SG_uint32)out.size(), &n);
    SG_error e = SG_ERR_OK;
    SG_context__get_err(c, &e);
    SG_context__free(c);
    RC_ASSERT(e == SG_ERR_OK);
    RC_ASSERT(std::string((const char*)out.data(), n) == data);

    base64_decodestate st;
    base64_init_decodestate(&st);
    std::string pieces;
    size_t at = 0;
    while (at < noisy.size()) {
        const size_t len = *rc::gen::inRange<size_t>(1, noisy.size() - at + 1);
        std::vector<char> buf(len + 3);
        const int got = base64_decode_block(noisy.data() + at, (int)len, buf.data(), &st);
        pieces.append(buf.data(), (size_t)got);
        at += len;
    }
    RC_ASSERT(pieces == data);
}

}  // namespace
