// Bytes a server or a damaged file can hand the helper below the JSON level:
// VCDIFF deltas written byte by byte whose windows, copies and addresses
// point outside their source or target, sizes that overflow, deltas cut
// short; UTF-8/16/32 of overlong forms, lone continuation bytes and values
// past U+10FFFF; Base64 and hex with blanks, padding, wrong lengths and
// foreign characters; compressed data cut short. Every expected value is
// worked out by hand.
#include "SgTest.h"
#include "TempDir.h"

#include "sg/sg_base64.h"
#include "sg/sg_hex.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_utf_convert.h"
#include "sg/sg_vhash.h"
#include "sg/sg_vcdiff.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<SG_byte>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes kHeader = {0xD6, 0xC3, 0xC4, 0x00, 0x00};

class DeltaFromOutside : public SgTest {
protected:
    // Applies the delta in memory into a buffer of the given capacity; bytes
    // past the capacity are guards that must stay untouched.
    SG_error apply(const std::string& source, const Bytes& delta, std::string* out, SG_uint32 capacity = 300000)
    {
        std::vector<SG_byte> buf(capacity + 16, 0xEE);
        SG_uint32 written = 0;
        SG_vcdiff__undeltify__in_memory(pCtx, (const SG_byte*)source.data(), (SG_uint32)source.size(), buf.data(),
                                        capacity, delta.data(), (SG_uint32)delta.size(), &written);
        SG_error e = takeErr();
        for (SG_uint32 i = capacity; i < capacity + 16; ++i)
            EXPECT_EQ(buf[i], 0xEE) << "wrote past the output buffer at " << i;
        if (out)
            *out = e == SG_ERR_OK ? std::string((const char*)buf.data(), written) : "<refused>";
        return e;
    }
    std::string result(const std::string& source, const Bytes& delta, SG_uint32 capacity = 300000)
    {
        std::string out;
        apply(source, delta, &out, capacity);
        return out;
    }
};

// V1: source "ABCDEFGH"; COPY 4 from 2 (opcode 20), ADD "xyz" (opcode 4).
const Bytes kCopyAdd = kHeader + Bytes{0x01, 0x08, 0x00, 0x0B, 0x07, 0x00, 0x03, 0x02, 0x01,
                                       'x',  'y',  'z',  0x14, 0x04, 0x02};

// V1-V3: deltas that decode, to their bytes.
TEST_F(DeltaFromOutside, HandWrittenDeltasRebuildTheirTargets)
{
    struct Row {
        const char* name;
        std::string source;
        Bytes delta;
        std::string target;
    } rows[] = {
        {"copy and add", "ABCDEFGH", kCopyAdd, "CDEFxyz"},
        // COPY 2 from 0 (size after opcode 19), then COPY 6 from 2 overlapping what it writes.
        {"overlapping SELF copy", "AB",
         kHeader + Bytes{0x01, 0x02, 0x00, 0x0A, 0x08, 0x00, 0x00, 0x03, 0x02, 0x13, 0x02, 0x16, 0x00, 0x02},
         "ABABABAB"},
        // The second copy in HERE mode: here 4 minus 2.
        {"overlapping HERE copy", "AB",
         kHeader + Bytes{0x01, 0x02, 0x00, 0x0A, 0x08, 0x00, 0x00, 0x03, 0x02, 0x13, 0x02, 0x26, 0x00, 0x02},
         "ABABABAB"},
        {"run", "", kHeader + Bytes{0x01, 0x00, 0x00, 0x08, 0x05, 0x00, 0x01, 0x02, 0x00, 'z', 0x00, 0x05}, "zzzzz"},
        // The segment starts at source position 4.
        {"segment inside the source", "ABCDEFGH",
         kHeader + Bytes{0x01, 0x04, 0x04, 0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x14, 0x00}, "EFGH"},
        {"header alone", "ABC", kHeader, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(result(r.source, r.delta), r.target) << r.name;

    // SAME cache: COPY 4 from 1000 (87 68), then COPY 4 in mode 6 through slot 232 (1000 mod 768).
    std::string source(1008, '.');
    source.replace(1000, 4, "WXYZ");
    Bytes same = kHeader + Bytes{0x01, 0x87, 0x70, 0x00, 0x0A, 0x08, 0x00, 0x00, 0x02, 0x03,
                                 0x14, 0x74, 0x87, 0x68, 0xE8};
    EXPECT_EQ(result(source, same), "WXYZWXYZ");
}

// V4: copies and additions that point outside the window are refused, never
// taken from another place or written past the window.
TEST_F(DeltaFromOutside, AddressesAndSizesOutsideTheWindowAreRefused)
{
    struct Row {
        const char* name;
        std::string source;
        Bytes delta;
    } rows[] = {
        {"address equal to here", "ABCD",
         kHeader + Bytes{0x01, 0x04, 0x00, 0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x14, 0x04}},
        {"address 2^32", "ABCD",
         kHeader + Bytes{0x01, 0x04, 0x00, 0x0B, 0x04, 0x00, 0x00, 0x01, 0x05, 0x14, 0x90, 0x80, 0x80, 0x80, 0x00}},
        {"NEAR address wrapping past 2^32 to 0", "ABCDE",
         kHeader + Bytes{0x01, 0x05, 0x00, 0x0D, 0x08, 0x00, 0x00, 0x02, 0x06, 0x14, 0x34,
                         0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"HERE address before the start", "ABCDE",
         kHeader + Bytes{0x01, 0x05, 0x00, 0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x24, 0x06}},
        {"SAME byte missing from the address section", "ABCD",
         kHeader + Bytes{0x01, 0x04, 0x00, 0x08, 0x08, 0x00, 0x00, 0x02, 0x01, 0x14, 0x74, 0x00}},
        {"copy longer than the target", "ABCD",
         kHeader + Bytes{0x01, 0x04, 0x00, 0x07, 0x03, 0x00, 0x00, 0x01, 0x01, 0x14, 0x00}},
        {"add longer than the target", "",
         kHeader + Bytes{0x01, 0x00, 0x00, 0x09, 0x02, 0x00, 0x03, 0x01, 0x00, 'x', 'y', 'z', 0x04}},
        {"run longer than the target", "",
         kHeader + Bytes{0x01, 0x00, 0x00, 0x08, 0x02, 0x00, 0x01, 0x02, 0x00, 'z', 0x00, 0x05}},
        {"copy of size 2^32-1", "ABCD",
         kHeader + Bytes{0x01, 0x04, 0x00, 0x0C, 0x04, 0x00, 0x00, 0x06, 0x01, 0x13, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F,
                         0x00}},
        {"add of size 2^32-1", "",
         kHeader + Bytes{0x01, 0x00, 0x00, 0x0C, 0x01, 0x00, 0x01, 0x06, 0x00, 'x', 0x01, 0x8F, 0xFF, 0xFF, 0xFF,
                         0x7F}},
        {"segment past the source's end", "ABCDEFGH",
         kHeader + Bytes{0x01, 0x04, 0x06, 0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x14, 0x00}},
        {"segment longer than the source", "ABCD", kCopyAdd},
    };
    for (const auto& r : rows) {
        std::string out;
        EXPECT_NE(apply(r.source, r.delta, &out), SG_ERR_OK) << r.name << " gave " << out;
    }
}

// V5: window sizes at the limit, past it and wrapping.
TEST_F(DeltaFromOutside, WindowSizesAtAndPastTheLimit)
{
    // T = 262,144 (90 80 00) filled by one RUN: accepted.
    Bytes atLimit = kHeader + Bytes{0x01, 0x00, 0x00, 0x0C, 0x90, 0x80, 0x00, 0x00, 0x01, 0x04, 0x00,
                                    'a',  0x00, 0x90, 0x80, 0x00};
    std::string out;
    EXPECT_EQ(apply("", atLimit, &out, 262144), SG_ERR_OK);
    EXPECT_EQ(out, std::string(262144, 'a'));

    Bytes overLimit = kHeader + Bytes{0x01, 0x00, 0x00, 0x0C, 0x90, 0x80, 0x01, 0x00, 0x01, 0x04, 0x00,
                                      'a',  0x00, 0x90, 0x80, 0x01};
    EXPECT_EQ(apply("", overLimit, nullptr), SG_ERR_VCDIFF_UNSUPPORTED);

    // S = 2^32 - 1 and T = 1: S + T is 2^32, not 0.
    Bytes wraps = kHeader + Bytes{0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x07, 0x01, 0x00, 0x01, 0x01, 0x00,
                                  'q',  0x02};
    EXPECT_EQ(apply("ABCD", wraps, nullptr), SG_ERR_VCDIFF_UNSUPPORTED);

    // S = 2^32 does not fit 32 bits.
    Bytes tooWide = kHeader + Bytes{0x01, 0x90, 0x80, 0x80, 0x80, 0x00, 0x00, 0x07, 0x01, 0x00, 0x01, 0x01, 0x00,
                                    'q',  0x02};
    EXPECT_EQ(apply("ABCD", tooWide, nullptr), SG_ERR_VCDIFF_NUMBER);

    // A data section claiming 2^32 - 1 bytes.
    Bytes hugeData = kHeader + Bytes{0x01, 0x00, 0x00, 0x09, 0x01, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x02};
    EXPECT_NE(apply("", hugeData, nullptr), SG_ERR_OK);

    // An integer of eleven bytes.
    Bytes elevenBytes = kHeader + Bytes{0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00};
    EXPECT_EQ(apply("", elevenBytes, nullptr), SG_ERR_VCDIFF_NUMBER);
}

// V6, V7: a delta cut at every byte, sections too short for their
// instructions, and an output buffer smaller than the target.
TEST_F(DeltaFromOutside, TruncatedDeltasAndShortSectionsAreRefused)
{
    for (size_t cut = 0; cut < kCopyAdd.size(); ++cut) {
        Bytes part(kCopyAdd.begin(), kCopyAdd.begin() + cut);
        std::string out;
        SG_error e = apply("ABCDEFGH", part, &out);
        if (cut == 5)
            EXPECT_EQ(out, "") << "the header alone is an empty target";
        else
            EXPECT_NE(e, SG_ERR_OK) << "cut at " << cut << " gave " << out;
    }

    // ADD 3 over a data section of 2.
    EXPECT_EQ(apply("", kHeader + Bytes{0x01, 0x00, 0x00, 0x08, 0x03, 0x00, 0x02, 0x01, 0x00, 'x', 'y', 0x04}, nullptr),
              SG_ERR_VCDIFF_INVALID);
    // RUN with no data byte.
    EXPECT_EQ(apply("", kHeader + Bytes{0x01, 0x00, 0x00, 0x07, 0x03, 0x00, 0x00, 0x02, 0x00, 0x00, 0x03}, nullptr),
              SG_ERR_VCDIFF_INVALID);
    // ADD whose size should follow, as the section's last byte.
    EXPECT_EQ(apply("", kHeader + Bytes{0x01, 0x00, 0x00, 0x06, 0x03, 0x00, 0x00, 0x01, 0x00, 0x01}, nullptr),
              SG_ERR_VCDIFF_NUMBER);
    // A size integer running to the section's end.
    EXPECT_EQ(apply("", kHeader + Bytes{0x01, 0x00, 0x00, 0x07, 0x03, 0x00, 0x00, 0x02, 0x00, 0x01, 0x83}, nullptr),
              SG_ERR_VCDIFF_NUMBER);

    // The target needs 7 bytes; the caller has 4, then exactly 7.
    EXPECT_NE(apply("ABCDEFGH", kCopyAdd, nullptr, 4), SG_ERR_OK);
    EXPECT_EQ(result("ABCDEFGH", kCopyAdd, 7), "CDEFxyz");
    // Two windows of 7 into 10 bytes: the second does not fit.
    const Bytes window(kCopyAdd.begin() + 5, kCopyAdd.end());
    EXPECT_NE(apply("ABCDEFGH", kCopyAdd + window, nullptr, 10), SG_ERR_OK);
    EXPECT_EQ(result("ABCDEFGH", kCopyAdd + window, 14), "CDEFxyzCDEFxyz");
}

// Added after reading: a window whose instructions make fewer bytes than it
// declares is refused, rather than handing out bytes it never wrote (zeros,
// or what the window before it left in the buffer).
TEST_F(DeltaFromOutside, WindowThatMakesFewerBytesThanItDeclaresIsRefused)
{
    const Bytes addTwoOfFour = {0x01, 0x00, 0x00, 0x08, 0x04, 0x00, 0x02, 0x01, 0x00, 'x', 'y', 0x03};
    std::string out;
    EXPECT_NE(apply("", kHeader + addTwoOfFour, &out), SG_ERR_OK) << out;
    const Bytes first = {0x01, 0x08, 0x00, 0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x14, 0x04};
    EXPECT_NE(apply("ABCDEFGH", kHeader + first + addTwoOfFour, &out), SG_ERR_OK) << out;
    // No instructions at all for a window of 3 bytes.
    EXPECT_NE(apply("", kHeader + Bytes{0x01, 0x00, 0x00, 0x05, 0x03, 0x00, 0x00, 0x00, 0x00}, &out), SG_ERR_OK)
        << out;
}

// Added after reading: each window starts with an empty address cache, a
// zero-size window is passed over, and a failed file delta leaves no output.
TEST_F(DeltaFromOutside, EachWindowStartsAfreshAndAFailedFileDeltaLeavesNothing)
{
    // Window 1: COPY 4 from 4 ("EFGH"), caching 4 in near[0] and same[4].
    const Bytes first = {0x01, 0x08, 0x00, 0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x14, 0x04};
    // Window 2 in NEAR 0 with 0, and in SAME 0 with byte 4: both address 0 when the cache is empty.
    const Bytes nearNext = {0x01, 0x08, 0x00, 0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x34, 0x00};
    const Bytes sameNext = {0x01, 0x08, 0x00, 0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x74, 0x04};
    EXPECT_EQ(result("ABCDEFGH", kHeader + first + nearNext), "EFGHABCD");
    EXPECT_EQ(result("ABCDEFGH", kHeader + first + sameNext), "EFGHABCD");
    // A window of target size 0 is passed over (the windows after it are not
    // dropped), and the cache still starts empty in the next one.
    const Bytes empty = {0x01, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(result("ABCDEFGH", kHeader + first + empty + nearNext), "EFGHABCD");
    // A second window whose copy reaches into bytes it has not written yet
    // (stale bytes of the first window) is refused.
    const Bytes stale = {0x01, 0x00, 0x00, 0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x14, 0x02};
    EXPECT_NE(apply("ABCDEFGH", kHeader + first + stale, nullptr), SG_ERR_OK);

    TempDir dir;
    std::string src = dir.write("source", "ABCDEFGH");
    std::string good = dir.write("good.delta", std::string(kCopyAdd.begin(), kCopyAdd.end()));
    Bytes broken = kHeader + first + stale;
    std::string bad = dir.write("bad.delta", std::string(broken.begin(), broken.end()));
    SG_vcdiff__undeltify__files(pCtx, src.c_str(), dir.file("out").c_str(), good.c_str());
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(dir.read("out"), "CDEFxyz");
    SG_vcdiff__undeltify__files(pCtx, src.c_str(), dir.file("out2").c_str(), bad.c_str());
    EXPECT_NE(takeErr(), SG_ERR_OK);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out2")));
    // An output that exists already is refused and kept.
    SG_vcdiff__undeltify__files(pCtx, src.c_str(), dir.file("out").c_str(), good.c_str());
    EXPECT_NE(takeErr(), SG_ERR_OK);
    EXPECT_EQ(dir.read("out"), "CDEFxyz");
}

// Added after reading: source positions past 32 bits, or so large that the
// segment's end wraps past 2^64, never read another part of the source.
TEST_F(DeltaFromOutside, SourcePositionsFarPastTheSourceAreRefused)
{
    const struct {
        const char* name;
        Bytes pos;
    } rows[] = {
        {"2^32", {0x90, 0x80, 0x80, 0x80, 0x00}},
        {"2^32 + 2", {0x90, 0x80, 0x80, 0x80, 0x02}},
        {"2^64 - 2", {0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E}},
    };
    TempDir dir;
    std::string src = dir.write("source", "ABCDEFGH");
    for (const auto& r : rows) {
        // S = 4 at the position, T = 4, COPY 4 from 0.
        Bytes delta = kHeader + Bytes{0x01, 0x04} + r.pos + Bytes{0x07, 0x04, 0x00, 0x00, 0x01, 0x01, 0x14, 0x00};
        std::string out;
        EXPECT_NE(apply("ABCDEFGH", delta, &out), SG_ERR_OK) << r.name << " gave " << out;
        std::string path = dir.write(std::string("d") + r.name, std::string(delta.begin(), delta.end()));
        std::string outPath = dir.file(std::string("o") + r.name);
        SG_vcdiff__undeltify__files(pCtx, src.c_str(), outPath.c_str(), path.c_str());
        EXPECT_NE(takeErr(), SG_ERR_OK) << r.name;
        EXPECT_FALSE(std::filesystem::exists(outPath)) << r.name;
    }
}

// Added after reading: the streams under the decoder stay inside their
// buffers and windows whatever they are asked.
TEST_F(DeltaFromOutside, StreamsStayInsideTheirBuffersAndWindows)
{
    // A memory write stream of 4 bytes asked to write 10.
    SG_byte buf[12];
    std::memset(buf, 0xEE, sizeof buf);
    SG_writestream* w = nullptr;
    SG_writestream__alloc__for_buflen(pCtx, buf, 4, &w);
    ASSERT_NO_SG_ERR();
    SG_uint32 written = 0;
    SG_writestream__write(pCtx, w, 10, (const SG_byte*)"0123456789", &written);
    SG_error e = takeErr();
    EXPECT_TRUE(e != SG_ERR_OK || written <= 4) << written;
    for (int i = 4; i < 12; ++i)
        EXPECT_EQ(buf[i], 0xEE) << i;
    SG_writestream__close(pCtx, w);
    EXPECT_NO_SG_ERR();

    // A read stream limited to 10 over 16 bytes: 10 bytes, then end of file.
    const SG_byte sixteen[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    SG_readstream* r = nullptr;
    SG_readstream__alloc__for_buflen(pCtx, sixteen, 16, &r);
    ASSERT_NO_SG_ERR();
    SG_byte got[16] = {};
    SG_uint32 n = 0;
    SG_readstream__read(pCtx, r, 4, got, &n);
    EXPECT_EQ(n, 4u);
    SG_readstream__read(pCtx, r, 16, got, &n);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(n, 12u);
    EXPECT_EQ(got[11], 15);
    SG_readstream__read(pCtx, r, 1, got, &n);
    EXPECT_EQ(takeErr(), SG_ERR_EOF);
    SG_readstream__close(pCtx, r);

    // A file seek reader whose offset base lies past the end of the file has
    // no bytes to give.
    TempDir dir;
    std::string path = dir.write("ten", "0123456789");
    SG_seekreader* sr = nullptr;
    SG_seekreader__alloc__for_file(pCtx, path.c_str(), 20, &sr);
    if (takeErr() == SG_ERR_OK) {
        SG_uint64 len = 99;
        SG_seekreader__length(pCtx, sr, &len);
        EXPECT_EQ(len, 0u) << "a window past the end of the file";
        SG_seekreader__read(pCtx, sr, 0, 4, got, &n);
        EXPECT_NE(takeErr(), SG_ERR_OK);
        SG_seekreader__close(pCtx, sr);
    }
    SG_seekreader__alloc__for_file(pCtx, path.c_str(), 6, &sr);
    ASSERT_NO_SG_ERR();
    SG_uint64 len = 0;
    SG_seekreader__length(pCtx, sr, &len);
    EXPECT_EQ(len, 4u);
    std::memset(got, 0, sizeof got);
    SG_seekreader__read(pCtx, sr, 1, 3, got, &n);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string((char*)got, n), "789");
    SG_seekreader__close(pCtx, sr);
}

// Added after reading: an application header announced by the file header
// is passed over, and one that runs past the delta is refused.
TEST_F(DeltaFromOutside, ApplicationHeaderIsPassedOver)
{
    const Bytes window(kCopyAdd.begin() + 5, kCopyAdd.end());
    const Bytes withApp = Bytes{0xD6, 0xC3, 0xC4, 0x00, 0x04, 0x03, 'a', 'b', 'c'} + window;
    EXPECT_EQ(result("ABCDEFGH", withApp), "CDEFxyz");
    const Bytes emptyApp = Bytes{0xD6, 0xC3, 0xC4, 0x00, 0x04, 0x00} + window;
    EXPECT_EQ(result("ABCDEFGH", emptyApp), "CDEFxyz");
    const Bytes pastEnd = {0xD6, 0xC3, 0xC4, 0x00, 0x04, 0x20, 'a', 'b'};
    EXPECT_NE(apply("ABCDEFGH", pastEnd, nullptr), SG_ERR_OK);
    // Secondary compressor and application code table stay refused.
    EXPECT_EQ(apply("ABCDEFGH", Bytes{0xD6, 0xC3, 0xC4, 0x00, 0x01, 0x01} + window, nullptr),
              SG_ERR_VCDIFF_UNSUPPORTED);
    EXPECT_EQ(apply("ABCDEFGH", Bytes{0xD6, 0xC3, 0xC4, 0x00, 0x02} + window, nullptr), SG_ERR_VCDIFF_UNSUPPORTED);
    EXPECT_EQ(apply("ABCDEFGH", Bytes{0xD6, 0xC3, 0xC4, 0x01, 0x00} + window, nullptr), SG_ERR_VCDIFF_UNSUPPORTED);
    EXPECT_EQ(apply("ABCDEFGH", Bytes{0xD6, 0xC3, 0x44, 0x00, 0x00} + window, nullptr), SG_ERR_VCDIFF_INVALID);
}

// U1-U4: the conversions of ill-formed input.
class UtfFromOutside : public SgTest {};

TEST_F(UtfFromOutside, IllFormedUtf8IsRefusedByBothReaders)
{
    struct Row {
        Bytes in;
        ConversionResult result;
    } rows[] = {
        {{0xC0, 0x80}, sourceIllegal},             {{0xC1, 0xBF}, sourceIllegal},
        {{0xE0, 0x80, 0x80}, sourceIllegal},       {{0xE0, 0x9F, 0xBF}, sourceIllegal},
        {{0xF0, 0x80, 0x80, 0x80}, sourceIllegal}, {{0xF0, 0x8F, 0xBF, 0xBF}, sourceIllegal},
        {{0xED, 0xA0, 0x80}, sourceIllegal},       {{0xED, 0xBF, 0xBF}, sourceIllegal},
        {{0xF4, 0x90, 0x80, 0x80}, sourceIllegal}, {{0xF5, 0x80, 0x80, 0x80}, sourceIllegal},
        {{0x80}, sourceIllegal},                   {{0xBF, 0x41}, sourceIllegal},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, sourceIllegal}, {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, sourceIllegal},
        // A lead byte announcing more bytes than remain is "source exhausted"
        // before its legality is looked at; with its bytes present it is illegal.
        {{0xFE}, sourceExhausted},                 {{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80}, sourceIllegal},
        {{0xC3, 0x41}, sourceIllegal},             {{0xE2, 0x82, 0x41}, sourceIllegal},
        {{0xE2, 0x82}, sourceExhausted},           {{0xF0, 0x9F, 0x98}, sourceExhausted},
        {{0xC3}, sourceExhausted},
    };
    for (const auto& r : rows) {
        for (int strict = 0; strict < 2; ++strict) {
            ConversionFlags f = strict ? strictConversion : lenientConversion;
            UTF16 out16[8] = {};
            const UTF8* s = r.in.data();
            UTF16* t = out16;
            EXPECT_EQ(ConvertUTF8toUTF16(&s, r.in.data() + r.in.size(), &t, out16 + 8, f), r.result)
                << (int)r.in[0] << " len " << r.in.size();
            EXPECT_EQ(s, r.in.data());
            EXPECT_EQ(t, out16);
            UTF32 out32[8] = {};
            s = r.in.data();
            UTF32* t32 = out32;
            EXPECT_EQ(ConvertUTF8toUTF32(&s, r.in.data() + r.in.size(), &t32, out32 + 8, f), r.result)
                << (int)r.in[0] << " len " << r.in.size();
            EXPECT_EQ(s, r.in.data());
            // The legality test never looks past the end it is given.
            std::vector<UTF8> exact(r.in.begin(), r.in.end());
            EXPECT_FALSE(isLegalUTF8Sequence(exact.data(), exact.data() + exact.size()));
        }
    }

    const Bytes good = {0x41, 0xF4, 0x8F, 0xBF, 0xBF, 0xF0, 0x9F, 0x98, 0x80, 0xEF, 0xBF, 0xBF};
    UTF16 out16[8] = {};
    const UTF8* s = good.data();
    UTF16* t = out16;
    ASSERT_EQ(ConvertUTF8toUTF16(&s, good.data() + good.size(), &t, out16 + 8, strictConversion), conversionOK);
    ASSERT_EQ(t - out16, 6);
    const UTF16 want16[] = {0x0041, 0xDBFF, 0xDFFF, 0xD83D, 0xDE00, 0xFFFF};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out16[i], want16[i]) << i;
    UTF32 out32[8] = {};
    s = good.data();
    UTF32* t32 = out32;
    ASSERT_EQ(ConvertUTF8toUTF32(&s, good.data() + good.size(), &t32, out32 + 8, strictConversion), conversionOK);
    const UTF32 want32[] = {0x41, 0x10FFFF, 0x1F600, 0xFFFF};
    ASSERT_EQ(t32 - out32, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out32[i], want32[i]) << i;

    for (const Bytes& legal : {Bytes{0x41}, Bytes{0xC3, 0xA9}, Bytes{0xE2, 0x82, 0xAC}, Bytes{0xED, 0x9F, 0xBF},
                               Bytes{0xF0, 0x90, 0x80, 0x80}, Bytes{0xF4, 0x8F, 0xBF, 0xBF}}) {
        std::vector<UTF8> exact(legal.begin(), legal.end());
        EXPECT_TRUE(isLegalUTF8Sequence(exact.data(), exact.data() + exact.size())) << (int)legal[0];
    }

    // Added after reading: a pair that does not fit leaves the source cursor
    // at its high surrogate, not between the two.
    {
        const UTF16 pair[] = {0x41, 0xD83D, 0xDE00};
        UTF8 o8[4] = {};
        const UTF16* ps = pair;
        UTF8* pt = o8;
        EXPECT_EQ(ConvertUTF16toUTF8(&ps, pair + 3, &pt, o8 + 4, strictConversion), targetExhausted);
        EXPECT_EQ(ps, pair + 1);
        EXPECT_EQ(pt, o8 + 1);
        UTF32 o32[1] = {};
        ps = pair + 1;
        UTF32* pt32 = o32;
        EXPECT_EQ(ConvertUTF16toUTF32(&ps, pair + 3, &pt32, o32, strictConversion), targetExhausted);
        EXPECT_EQ(ps, pair + 1);
    }
    // The four-byte character into one free unit: target exhausted, nothing written.
    const Bytes emoji = {0xF0, 0x9F, 0x98, 0x80};
    s = emoji.data();
    t = out16;
    EXPECT_EQ(ConvertUTF8toUTF16(&s, emoji.data() + 4, &t, out16 + 1, strictConversion), targetExhausted);
    EXPECT_EQ(s, emoji.data());
    EXPECT_EQ(t, out16);
}

TEST_F(UtfFromOutside, Utf32PastTheLastCodePointAndSurrogates)
{
    // To UTF-8: 110000 becomes EF BF BD and the conversion goes on, result 3.
    {
        const UTF32 in[] = {0x110000, 0x41, 0x10FFFF};
        UTF8 out[16] = {};
        const UTF32* s = in;
        UTF8* t = out;
        EXPECT_EQ(ConvertUTF32toUTF8(&s, in + 3, &t, out + 16, strictConversion), sourceIllegal);
        EXPECT_EQ(std::string((char*)out, t - out), "\xEF\xBF\xBD" "A\xF4\x8F\xBF\xBF");
    }
    {
        const UTF32 in[] = {0xFFFFFFFF};
        UTF8 out[8] = {};
        const UTF32* s = in;
        UTF8* t = out;
        EXPECT_EQ(ConvertUTF32toUTF8(&s, in + 1, &t, out + 8, lenientConversion), sourceIllegal);
        EXPECT_EQ(std::string((char*)out, t - out), "\xEF\xBF\xBD");
    }
    {
        const UTF32 in[] = {0xD800, 0x41};
        UTF8 out[8] = {};
        const UTF32* s = in;
        UTF8* t = out;
        EXPECT_EQ(ConvertUTF32toUTF8(&s, in + 2, &t, out + 8, strictConversion), sourceIllegal);
        EXPECT_EQ(s, in);
        EXPECT_EQ(t, out);
        s = in;
        EXPECT_EQ(ConvertUTF32toUTF8(&s, in + 2, &t, out + 8, lenientConversion), conversionOK);
        EXPECT_EQ(std::string((char*)out, t - out), "\xED\xA0\x80" "A");
    }
    // To UTF-16: strict skips 110000 with result 3 and goes on; lenient writes FFFD.
    {
        const UTF32 in[] = {0x110000, 0x41, 0x10000};
        UTF16 out[8] = {};
        const UTF32* s = in;
        UTF16* t = out;
        EXPECT_EQ(ConvertUTF32toUTF16(&s, in + 3, &t, out + 8, strictConversion), sourceIllegal);
        ASSERT_EQ(t - out, 3);
        EXPECT_EQ(out[0], 0x41);
        EXPECT_EQ(out[1], 0xD800);
        EXPECT_EQ(out[2], 0xDC00);
        s = in;
        t = out;
        EXPECT_EQ(ConvertUTF32toUTF16(&s, in + 3, &t, out + 8, lenientConversion), conversionOK);
        ASSERT_EQ(t - out, 4);
        EXPECT_EQ(out[0], 0xFFFD);
        EXPECT_EQ(out[1], 0x41);
        // A surrogate value: strict stops at it, lenient writes FFFD.
        const UTF32 sur[] = {0x41, 0xDFFF, 0x42};
        s = sur;
        t = out;
        EXPECT_EQ(ConvertUTF32toUTF16(&s, sur + 3, &t, out + 8, strictConversion), sourceIllegal);
        EXPECT_EQ(s, sur + 1);
        EXPECT_EQ(t, out + 1);
        s = sur;
        t = out;
        EXPECT_EQ(ConvertUTF32toUTF16(&s, sur + 3, &t, out + 8, lenientConversion), conversionOK);
        ASSERT_EQ(t - out, 3);
        EXPECT_EQ(out[1], 0xFFFD);
        EXPECT_EQ(out[2], 0x42);
        // 10000 into one free unit.
        s = in + 2;
        t = out;
        EXPECT_EQ(ConvertUTF32toUTF16(&s, in + 3, &t, out + 1, strictConversion), targetExhausted);
        EXPECT_EQ(s, in + 2);
        EXPECT_EQ(t, out);
    }
    // UTF-16 readers: a lone low surrogate, a high one at the end.
    {
        const UTF16 in[] = {0xDC00, 0x41};
        UTF8 out8[8] = {};
        const UTF16* s = in;
        UTF8* t8 = out8;
        EXPECT_EQ(ConvertUTF16toUTF8(&s, in + 2, &t8, out8 + 8, strictConversion), sourceIllegal);
        EXPECT_EQ(s, in);
        s = in;
        t8 = out8;
        EXPECT_EQ(ConvertUTF16toUTF8(&s, in + 2, &t8, out8 + 8, lenientConversion), conversionOK);
        EXPECT_EQ(std::string((char*)out8, t8 - out8), "\xED\xB0\x80" "A");
        UTF32 out32[4] = {};
        s = in;
        UTF32* t32 = out32;
        EXPECT_EQ(ConvertUTF16toUTF32(&s, in + 2, &t32, out32 + 4, strictConversion), sourceIllegal);
        s = in;
        t32 = out32;
        EXPECT_EQ(ConvertUTF16toUTF32(&s, in + 2, &t32, out32 + 4, lenientConversion), conversionOK);
        EXPECT_EQ(out32[0], 0xDC00u);
        const UTF16 high[] = {0x41, 0xD83D};
        s = high;
        t32 = out32;
        EXPECT_EQ(ConvertUTF16toUTF32(&s, high + 2, &t32, out32 + 4, strictConversion), sourceExhausted);
        EXPECT_EQ(s, high + 1);
        EXPECT_EQ(t32, out32 + 1);
    }
}

// B1, B2: Base64 read leniently, written exactly, buffers checked.
class Base64FromOutside : public SgTest {
protected:
    std::string decode(const std::string& text)
    {
        SG_byte buf[64];
        std::memset(buf, 0, sizeof buf);
        SG_uint32 n = 0;
        SG_base64__decode(pCtx, text.c_str(), buf, sizeof buf, &n);
        EXPECT_NO_SG_ERR() << text;
        return std::string((char*)buf, n);
    }
};

TEST_F(Base64FromOutside, BlanksPaddingAndForeignCharactersAreSkipped)
{
    struct Row {
        std::string text, bytes;
    } rows[] = {
        {"TWFu", "Man"},        {"TW Fu\n", "Man"},  {"TWE=", "Ma"},   {"TQ==", "M"},
        {"TQ", "M"},            {"=TW=Fu==", "Man"}, {"T", ""},        {"{", ""},
        {"TW\xff" "Fu", "Man"}, {"\x80\xC3\xA9TWFu\xF0\x9F\x98\x80", "Man"},
        {"TWFu\r\nTWFu", "ManMan"}, {"-_-_", ""},   {"////", "\xFF\xFF\xFF"}, {"", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(decode(r.text), r.bytes) << r.text;
}

TEST_F(Base64FromOutside, EncodingLengthsAndBufferLimits)
{
    const char* want[] = {"", "AA==", "AAE=", "AAEC", "AAECAw==", "AAECAwQ="};
    const SG_byte bytes[] = {0, 1, 2, 3, 4};
    for (SG_uint32 n = 0; n <= 5; ++n) {
        char buf[16];
        SG_base64__encode(pCtx, bytes, n, buf, sizeof buf);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(std::string(buf), want[n]) << n;
    }
    char small[8];
    SG_base64__encode(pCtx, (const SG_byte*)"Man", 3, small, 4);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    SG_base64__encode(pCtx, (const SG_byte*)"Man", 3, small, 5);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string(small), "TWFu");
    SG_byte out[2];
    SG_uint32 n = 0;
    SG_base64__decode(pCtx, "TWFu", out, 2, &n);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);

    // Added after reading: data whose text would not fit the coder's sizes
    // is refused, not sized by a sum that wrapped around, and nothing of it
    // is read (3 GiB once passed as needing 1 byte).
    const struct {
        SG_uint32 len;
        SG_uint32 need; // 0: refused
    } sizes[] = {{1610612733u, 2147483645u}, {1610612734u, 0}, {0xC0000000u, 0}, {0xFFFFFFFEu, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& r : sizes) {
        SG_uint32 need = 0;
        SG_base64__space_needed_for_encode(pCtx, r.len, &need);
        if (r.need) {
            EXPECT_NO_SG_ERR();
            EXPECT_EQ(need, r.need) << r.len;
            continue;
        }
        EXPECT_EQ(takeErr(), SG_ERR_LIMIT_EXCEEDED) << r.len << " needs " << need;
        char eight[8] = {};
        SG_base64__encode(pCtx, (const SG_byte*)"Man", r.len, eight, sizeof eight);
        EXPECT_EQ(takeErr(), SG_ERR_LIMIT_EXCEEDED) << r.len;
    }
}

// Added after reading: the streaming decoder carries a group across calls.
TEST_F(Base64FromOutside, StreamingDecoderCarriesAGroupAcrossCalls)
{
    const char* pieces[] = {"T", "W", " F", "u\nT", "Q=", "="};
    base64_decodestate st;
    base64_init_decodestate(&st);
    char out[16] = {};
    int n = 0;
    for (const char* p : pieces)
        n += base64_decode_block(p, (int)std::strlen(p), out + n, &st);
    EXPECT_EQ(std::string(out, n), "ManM");

    base64_encodestate es;
    base64_init_encodestate(&es);
    char enc[16] = {};
    int m = base64_encode_block("Ma", 2, enc, &es);
    m += base64_encode_block("nM", 2, enc + m, &es);
    m += base64_encode_blockend(enc + m, &es);
    EXPECT_EQ(std::string(enc, m), "TWFuTQ==");
}

// Z1, Z3: compressed data cut short or claiming a size it does not have.
TEST_F(Base64FromOutside, CompressedDataCutShortOrMisSizedIsRefused)
{
    const std::string data = "the quick brown fox jumps over the lazy dog, twice: the quick brown fox";
    SG_byte* z = nullptr;
    SG_uint32 zlen = 0;
    SG_zlib__deflate__memory(pCtx, (const SG_byte*)data.data(), (SG_uint32)data.size(), &z, &zlen);
    ASSERT_NO_SG_ERR();
    std::vector<SG_byte> out(data.size() + 16, 0xEE);
    SG_zlib__inflate__memory(pCtx, z, zlen, out.data(), (SG_uint32)data.size());
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string((char*)out.data(), data.size()), data);
    for (SG_uint32 cut = 0; cut < zlen; ++cut) {
        std::fill(out.begin(), out.end(), 0xEE);
        SG_zlib__inflate__memory(pCtx, z, cut, out.data(), (SG_uint32)data.size());
        EXPECT_NE(takeErr(), SG_ERR_OK) << "cut at " << cut;
        EXPECT_EQ(out[data.size()], 0xEE);
    }
    // A buffer one byte short of the data.
    SG_zlib__inflate__memory(pCtx, z, zlen, out.data(), (SG_uint32)data.size() - 1);
    EXPECT_EQ(takeErr(), SG_ERR_ZLIB(-5));
    // A flipped byte in the middle breaks the checksum or the data.
    z[zlen / 2] ^= 0x55;
    SG_zlib__inflate__memory(pCtx, z, zlen, out.data(), (SG_uint32)data.size());
    EXPECT_NE(takeErr(), SG_ERR_OK);
    _sg_free(pCtx, z);

    // Base64 with zlib: a length field of 10 over 5 bytes, and of 3 over 5.
    char* text = nullptr;
    sg_to_base64zlib(pCtx, (const SG_byte*)"abcde", 5, &text);
    ASSERT_NO_SG_ERR();
    ASSERT_EQ(std::string(text, 4), "AAAF");
    for (const char* lie : {"AAAK", "AAAD", "AAAA"}) {
        std::string bad = std::string(lie) + (text + 4);
        SG_byte* back = nullptr;
        SG_uint32 len = 0;
        sg_from_base64zlib(pCtx, bad.c_str(), &back, &len);
        EXPECT_NE(takeErr(), SG_ERR_OK) << lie;
        if (back)
            _sg_free(pCtx, back);
    }
    for (size_t cut : {1u, 3u, 4u, 6u}) {
        std::string bad(text, cut);
        SG_byte* back = nullptr;
        SG_uint32 len = 0;
        sg_from_base64zlib(pCtx, bad.c_str(), &back, &len);
        EXPECT_NE(takeErr(), SG_ERR_OK) << "cut at " << cut;
        if (back)
            _sg_free(pCtx, back);
    }
    _sg_free(pCtx, text);
}

// H1: hex text of the wrong length, with foreign characters, cut short.
TEST_F(Base64FromOutside, HexOfWrongLengthsAndForeignCharactersIsRefused)
{
    SG_byte buf[4] = {};
    SG_uint32 count = 0;
    SG_hex__parse_hex_string(pCtx, "0aFF", 4, buf, 4, &count);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buf[0], 0x0A);
    EXPECT_EQ(buf[1], 0xFF);
    const struct {
        const char* text;
        SG_uint32 len, cap;
    } bad[] = {{"0g", 2, 4}, {"0aF", 3, 4}, {"0a0b0c", 6, 2}, {" 0a", 3, 4}, {"0a 0", 4, 4}, {"\xC3\xA9", 2, 4}};
    for (const auto& b : bad) {
        SG_hex__parse_hex_string(pCtx, b.text, b.len, buf, b.cap, &count);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << b.text;
    }

    SG_uint64 u64 = 0;
    SG_hex__parse_hex_uint64(pCtx, "FFFFFFFFFFFFFFFF", 16, &u64);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(u64, 0xFFFFFFFFFFFFFFFFull);
    SG_hex__parse_hex_uint64(pCtx, "FFFFFFFFFFFFFFF", 15, &u64);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    SG_uint32 u32 = 0;
    SG_hex__parse_hex_uint32(pCtx, "0x0000ff", 8, &u32);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    SG_hex__parse_hex_uint32(pCtx, "-00000ff", 8, &u32);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);

    // Texts shorter than a 128-bit value stop at their NUL (exact-size copies,
    // so a read past them shows in the sanitizer build).
    for (const char* shortText : {"", "00", "000102030405060708090a0b0c0d0e0", "0001-0203"}) {
        std::vector<char> exact(shortText, shortText + std::strlen(shortText) + 1);
        SG_int128 v;
        SG_int128__parse_hex(pCtx, exact.data(), &v);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << shortText;
        SG_int128__parse_idiotic_microsoft_formatted_uuid(pCtx, exact.data(), &v);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << shortText;
    }

    char a[] = "0ff", b[] = "ff", c[] = "a9", d[] = "F";
    SG_hex__add_one(pCtx, a);
    SG_hex__add_one(pCtx, b);
    SG_hex__add_one(pCtx, c);
    SG_hex__add_one(pCtx, d);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string(a), "100");
    EXPECT_EQ(std::string(b), "00");
    EXPECT_EQ(std::string(c), "aa");
    EXPECT_EQ(std::string(d), "0");
}

// Added after reading: a map's base64-with-zlib text whose data does not end
// in the NUL the writer puts there is refused or read, never read past.
TEST_F(Base64FromOutside, MapTextWithoutItsClosingNulIsNotReadPast)
{
    for (const std::string payload : {std::string("{}"), std::string("{\"a\":1}"), std::string("{\"a\":\"b")}) {
        char* text = nullptr;
        sg_to_base64zlib(pCtx, (const SG_byte*)payload.data(), (SG_uint32)payload.size(), &text);
        ASSERT_NO_SG_ERR();
        SG_vhash* pvh = nullptr;
        sg_vhash_from_base64zlib(pCtx, text, &pvh);
        SG_error e = takeErr();
        if (e == SG_ERR_OK) {
            ASSERT_NE(pvh, nullptr);
            SG_uint32 n = 9;
            SG_vhash__count(pCtx, pvh, &n);
            EXPECT_EQ(n, payload == "{}" ? 0u : 1u) << payload;
        }
        if (payload == "{\"a\":\"b")
            EXPECT_NE(e, SG_ERR_OK);
        SG_VHASH_NULLFREE(pCtx, pvh);
        _sg_free(pCtx, text);
    }
}

// Z2: the file forms over a stream cut short, a gzip file and an output
// that already exists.
TEST_F(Base64FromOutside, CompressedFilesCutShortOrForeignAreRefused)
{
    TempDir dir;
    std::string plain;
    for (int i = 0; i < 3000; ++i)
        plain += "line " + std::to_string(i * 7919 % 10007) + "\n";
    std::string src = dir.write("plain", plain);
    SG_zlib__deflate__file(pCtx, src.c_str(), dir.file("z").c_str());
    ASSERT_NO_SG_ERR();
    std::string z = dir.read("z");
    SG_zlib__inflate__file(pCtx, dir.file("z").c_str(), dir.file("back").c_str());
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(dir.read("back"), plain);

    for (size_t cut : {size_t(0), size_t(2), z.size() / 2, z.size() - 4, z.size() - 1}) {
        std::string name = "cut" + std::to_string(cut);
        dir.write(name, z.substr(0, cut));
        SG_zlib__inflate__file(pCtx, dir.file(name).c_str(), dir.file(name + ".out").c_str());
        EXPECT_NE(takeErr(), SG_ERR_OK) << "cut at " << cut;
    }
    // gzip: magic 1F 8B, deflate, no flags, time 0, then an empty deflate block.
    dir.write("gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20));
    SG_zlib__inflate__file(pCtx, dir.file("gz").c_str(), dir.file("gz.out").c_str());
    EXPECT_EQ(takeErr(), SG_ERR_ZLIB(-3));
    // Bytes after the stream's end: refused when they reach past the piece
    // in which the stream ends.
    dir.write("trailing", z + std::string(40000, 'j'));
    SG_zlib__inflate__file(pCtx, dir.file("trailing").c_str(), dir.file("trailing.out").c_str());
    EXPECT_EQ(takeErr(), SG_ERR_INCOMPLETEWRITE);
    // An existing output is left as it was.
    dir.write("taken", "mine");
    SG_zlib__inflate__file(pCtx, dir.file("z").c_str(), dir.file("taken").c_str());
    EXPECT_EQ(takeErr(), SG_ERR_ERRNO(EEXIST));
    EXPECT_EQ(dir.read("taken"), "mine");
}

} // namespace
