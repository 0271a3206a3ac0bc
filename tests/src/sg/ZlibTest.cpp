/*
 * Packs and unpacks data through the SG_zlib file and memory calls and checks the results against
 * zlib's own compress2 and uncompress, so that a mistake made alike in both directions would still
 * show. Test data comes from sampleBytes, reference streams from zlibCompress, and files live in
 * the fixture's TempDir. Besides round trips, the tests cover broken streams, an output cap,
 * existing target files and a stream in the middle of an open file.
 */
#include "SgTest.h"
#include "TempDir.h"

#include "sg/sg_file.h"
#include "sg/sg_misc_utils.h"

#include <random>
#include <zlib.h>

namespace {

// The same n and seed give the same bytes. Blocks of 1000 alternate: with n = 1500, bytes 0 to 999
// repeat the 27-character text and bytes 1000 to 1499 are random.
std::string sampleBytes(size_t n, unsigned seed)
{
    // Half text-like (compressible), half random: exercises both kinds of blocks.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = (i / 1000) % 2 ? (char)rng() : "lorem ipsum dolor sit amet "[i % 27];
    return s;
}

std::string zlibCompress(const std::string& in, int level)
{
    // compressBound gives the largest size the stream can need; compress2 then sets len to the
    // size used, and the string is cut to it.
    uLongf len = compressBound(in.size());
    std::string out(len, '\0');
    EXPECT_EQ(compress2((Bytef*)out.data(), &len, (const Bytef*)in.data(), in.size(), level), Z_OK);
    out.resize(len);
    return out;
}

class ZlibTest : public SgTest {
protected:
    TempDir dir;
};

TEST_F(ZlibTest, FileRoundTripsAndInteropWithZlib)
{
    for (size_t size : {size_t(0), size_t(1), size_t(16384), size_t(16385), size_t(200000)}) {
        std::string data = sampleBytes(size, (unsigned)size);
        std::string name = std::to_string(size);
        std::string src = dir.write(name, data);
        std::string packed = dir.file(name + ".z");
        SG_zlib__deflate__file(pCtx, src.c_str(), packed.c_str());
        ASSERT_NO_SG_ERR() << size;

        // zlib's own decoder reads our stream...
        std::string z = dir.read(name + ".z");
        // One byte more than the data, so a stream that unpacks to too much is noticed and size 0
        // still has a buffer.
        std::string plain(size + 1, '\0');
        uLongf plainLen = plain.size();
        ASSERT_EQ(uncompress((Bytef*)plain.data(), &plainLen, (const Bytef*)z.data(), z.size()), Z_OK);
        plain.resize(plainLen);
        EXPECT_EQ(plain, data) << size;

        // ...and ours reads it back, as well as zlib's at other levels.
        SG_zlib__inflate__file(pCtx, packed.c_str(), dir.file(name + ".out").c_str());
        ASSERT_NO_SG_ERR();
        EXPECT_EQ(dir.read(name + ".out"), data);
        for (int level : {0, 1, 9}) {
            std::string theirs = dir.write(name + ".l" + std::to_string(level), zlibCompress(data, level));
            std::string out = theirs + ".out";
            SG_zlib__inflate__file(pCtx, theirs.c_str(), out.c_str());
            ASSERT_NO_SG_ERR() << level;
            EXPECT_EQ(TempDir::readPath(out), data);
        }
    }
}

TEST_F(ZlibTest, BrokenStreamsFailClearly)
{
    std::string data = sampleBytes(100000, 7);
    std::string z = zlibCompress(data, 6);
    // Cutting 10 bytes takes the closing checksum away too. The gzip row gives the length 4
    // because its bytes include a zero; 0x1f8b is 8075, not a multiple of 31, so zlib rejects it
    // as a header. The corrupt body overwrites bytes 20 to 69 and keeps the length.
    struct Row {
        const char* name;
        std::string bytes;
        SG_error expected;
    } rows[] = {
        {"truncated", z.substr(0, z.size() - 10), SG_ERR_EOF},
        {"empty", "", SG_ERR_EOF},
        {"garbage in the last piece is ignored", z + "tail", SG_ERR_OK},
        {"garbage beyond the last piece", z + std::string(20000, 'g'), SG_ERR_INCOMPLETEWRITE},
        {"gzip is not zlib", std::string("\x1f\x8b\x08\x00", 4) + z, SG_ERR_ZLIB(Z_DATA_ERROR)},
        {"corrupt body", z.substr(0, 20) + std::string(50, '\xff') + z.substr(70), SG_ERR_ZLIB(Z_DATA_ERROR)},
    };
    int i = 0;
    for (const Row& r : rows) {
        std::string in = dir.write("in" + std::to_string(i), r.bytes);
        std::string out = dir.file("out" + std::to_string(i++));
        SG_zlib__inflate__file(pCtx, in.c_str(), out.c_str());
        EXPECT_EQ(takeErr(), r.expected) << r.name;
    }
}

TEST_F(ZlibTest, OutputCapStopsABomb)
{
    std::string zeros(3 << 20, '\0');  // 3 MiB of zeros packs into a few KiB
    std::string in = dir.write("bomb", zlibCompress(zeros, 9));
    std::string out = dir.file("bomb.out");
    SG_zlib__inflate__file__limited(pCtx, in.c_str(), out.c_str(), 1 << 20);
    EXPECT_EQ(err(), SG_ERR_LIMIT_EXCEEDED);
    EXPECT_LE(dir.read("bomb.out").size(), (size_t)1 << 20) << "nothing beyond the cap reaches the disk";
    SG_context__err_reset(pCtx);
    // A new output name is needed, because inflating refuses a file that already exists. The cap
    // of 3145728 bytes equals the size of the data.
    SG_zlib__inflate__file__limited(pCtx, in.c_str(), dir.file("ok.out").c_str(), 3 << 20);
    EXPECT_NO_SG_ERR() << "exactly the cap is allowed";
}

TEST_F(ZlibTest, ExistingOutputIsLeftAlone)
{
    std::string src = dir.write("src", "data");
    std::string existing = dir.write("dest", "precious");
    // Packing and unpacking must both fail with EEXIST before they write, or the old bytes would
    // be lost.
    SG_zlib__deflate__file(pCtx, src.c_str(), existing.c_str());
    EXPECT_EQ(takeErr(), SG_ERR_ERRNO(EEXIST));
    std::string z = dir.write("z", zlibCompress("data", 6));
    SG_zlib__inflate__file(pCtx, z.c_str(), existing.c_str());
    EXPECT_EQ(takeErr(), SG_ERR_ERRNO(EEXIST));
    EXPECT_EQ(dir.read("dest"), "precious");
}

TEST_F(ZlibTest, AlreadyOpenReadsOnlyTheGivenLength)
{
    std::string z = zlibCompress("payload", 6);
    std::string path = dir.write("mixed", "HEAD" + z + "TRAILER");
    SG_file* f = nullptr;
    SG_file__open(pCtx, path.c_str(), SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &f);
    // Skips the four bytes of HEAD, so the stream starts at the file's position. The inflate call
    // gets z.size() and must stop there: the read below finds TRAILER directly behind the stream.
    SG_file__seek(pCtx, f, 4);
    SG_zlib__inflate__file__already_open(pCtx, f, z.size(), dir.file("p").c_str());
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(dir.read("p"), "payload");
    SG_byte next[7];
    SG_file__read(pCtx, f, 7, next, nullptr);
    EXPECT_EQ(std::string((char*)next, 7), "TRAILER");
    SG_file__close(pCtx, &f);
}

TEST_F(ZlibTest, MemoryRoundTripsIncludingTinyInputs)
{
    for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(100), size_t(70000)}) {
        std::string data = sampleBytes(size, 3);
        SG_byte* packed = nullptr;
        SG_uint32 packedLen = 0;
        SG_zlib__deflate__memory(pCtx, (const SG_byte*)data.data(), (SG_uint32)size, &packed, &packedLen);
        ASSERT_NO_SG_ERR() << size;
        std::string plain(size + 1, '\0');
        uLongf plainLen = plain.size();
        ASSERT_EQ(uncompress((Bytef*)plain.data(), &plainLen, packed, packedLen), Z_OK);
        EXPECT_EQ(plain.substr(0, plainLen), data);

        std::string back(size, '\0');
        SG_zlib__inflate__memory(pCtx, packed, packedLen, (SG_byte*)back.data(), (SG_uint32)size);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(back, data);
        if (size > 0) {
            SG_zlib__inflate__memory(pCtx, packed, packedLen, (SG_byte*)back.data(), (SG_uint32)size - 1);
            EXPECT_EQ(takeErr(), SG_ERR_ZLIB(Z_BUF_ERROR)) << "a buffer too small is zlib's buffer error";
            // Without its last byte the stream lacks part of the closing checksum, so it fails
            // although the data before it is whole.
            SG_zlib__inflate__memory(pCtx, packed, packedLen - 1, (SG_byte*)back.data(), (SG_uint32)size);
            EXPECT_TRUE(SG_IS_ERROR(takeErr())) << "a truncated stream fails";
        }
        // The deflate call allocated the packed buffer and left it to the caller, so each round
        // frees its own.
        _sg_free(pCtx, packed);
    }
}

} // namespace
