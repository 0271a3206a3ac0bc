// A server's compressed package is rebuilt exactly whatever its length, and a
// package whose checksum is wrong is never taken as rebuilt.
#include "SgTest.h"
#include "TempDir.h"

#include "sg/sg_misc_utils.h"

#include <random>
#include <string>
#include <zlib.h>

namespace {

std::string randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = (char)rng();
    return s;
}

std::string compressed(const std::string& in, int level)
{
    uLongf len = compressBound(in.size());
    std::string out(len, '\0');
    EXPECT_EQ(compress2((Bytef*)out.data(), &len, (const Bytef*)in.data(), in.size(), level), Z_OK);
    out.resize(len);
    return out;
}

// Random bytes whose stored (level 0) stream is exactly `streamLength` long.
std::string dataWhoseStreamIs(size_t streamLength, unsigned seed)
{
    for (size_t n = streamLength; n > streamLength - 200; n--) {
        std::string data = randomBytes(n, seed);
        if (compressed(data, 0).size() == streamLength)
            return data;
    }
    ADD_FAILURE() << "no input gives a stream of " << streamLength;
    return {};
}

class PackageStreamEdges : public SgTest {
protected:
    SG_error inflate(const std::string& name, const std::string& stream)
    {
        const std::string in = dir.write(name + ".z", stream);
        SG_zlib__inflate__file(pCtx, in.c_str(), dir.file(name).c_str());
        return takeErr();
    }
    TempDir dir;
};

// Z2: streams that end exactly at the end of a 16 KiB piece read.
TEST_F(PackageStreamEdges, StreamsOfWholePiecesAreRebuilt)
{
    for (size_t length : {size_t(16384), size_t(32768), size_t(16383), size_t(16385)}) {
        SCOPED_TRACE(length);
        const std::string data = dataWhoseStreamIs(length, (unsigned)length);
        const std::string stream = compressed(data, 0);
        ASSERT_EQ(stream.size(), length);
        const std::string name = "p" + std::to_string(length);
        EXPECT_EQ(inflate(name, stream), SG_ERR_OK);
        EXPECT_EQ(dir.read(name), data);
    }
}

// Z3: every byte was rebuilt but the checksum disagrees: the rebuilt file
// cannot be trusted.
TEST_F(PackageStreamEdges, AWrongChecksumIsAnError)
{
    const std::string data = randomBytes(40000, 3) + std::string(40000, 'q');
    std::string stream = compressed(data, 6);
    stream[stream.size() - 1] = (char)(stream[stream.size() - 1] ^ 0x01);
    EXPECT_EQ(inflate("bad", stream), SG_ERR_ZLIB(Z_DATA_ERROR));

    SG_byte out[80000];
    SG_zlib__inflate__memory(pCtx, (const SG_byte*)stream.data(), (SG_uint32)stream.size(), out, sizeof out);
    EXPECT_EQ(takeErr(), SG_ERR_ZLIB(Z_DATA_ERROR));
}

} // namespace
