/*
 * Checks the SHA-1 functions against known digests and pins down who owns the handle. A digest is
 * made by init, any number of updates and one final, which writes hex text and consumes the
 * handle; abort is the other way to end it. These functions return their error codes directly, so
 * no context is needed.
 */
#include "SgTest.h"

#include "sg/sg_hash.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Hashes data in pieces of pieceLen bytes; 0 means all in one piece. An empty input gets length 1,
// so the step of the loop is not 0.
std::string sha1(const std::string& data, size_t pieceLen = 0)
{
    SGHASH_handle* h = nullptr;
    EXPECT_EQ(SGHASH_init(&h), SG_ERR_OK);
    if (pieceLen == 0)
        pieceLen = data.size() ? data.size() : 1;
    for (size_t i = 0; i < data.size(); i += pieceLen) {
        // The last piece may be shorter: 55 bytes in pieces of 7 are seven full ones and one of 6.
        size_t n = std::min(pieceLen, data.size() - i);
        EXPECT_EQ(SGHASH_update(h, (const SG_byte*)data.data() + i, (SG_uint32)n), SG_ERR_OK);
    }
    // An update of no bytes, even from a null pointer, must succeed and leave the digest as it is.
    EXPECT_EQ(SGHASH_update(h, nullptr, 0), SG_ERR_OK);
    // 40 hex digits and the NUL.
    char hex[41];
    EXPECT_EQ(SGHASH_final(&h, hex, sizeof(hex)), SG_ERR_OK);
    EXPECT_EQ(h, nullptr);
    return hex;
}

TEST(Sha1, FipsVectorsAndPaddingBoundaries)
{
    struct Row {
        std::string input;
        const char* digest;
    } rows[] = {
        // FIPS 180 examples
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // around the padding boundaries
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(sha1(r.input), r.digest) << r.input.size() << " bytes in one piece";
        // 7 does not divide the 64-byte block, so pieces straddle block edges. Padding takes at
        // least 9 bytes: 55 + 9 = 64 fills one block, while 56 needs a second.
        EXPECT_EQ(sha1(r.input, 7), r.digest) << r.input.size() << " bytes in 7-byte pieces";
    }
    EXPECT_EQ(sha1("abc", 1), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Sha1, ArgumentsAndHandleOwnership)
{
    SG_uint32 len = 0;
    EXPECT_EQ(SGHASH_get_hash_length(&len), SG_ERR_OK);
    EXPECT_EQ(len, 40u);
    EXPECT_EQ(SGHASH_get_hash_length(nullptr), SG_ERR_INVALIDARG);
    EXPECT_EQ(SGHASH_init(nullptr), SG_ERR_INVALIDARG);
    EXPECT_EQ(SGHASH_update(nullptr, (const SG_byte*)"x", 1), SG_ERR_INVALIDARG);
    EXPECT_STREQ(SGHASH_alg__sha1.pszName, "SHA1/160");

    SGHASH_handle* h = nullptr;
    ASSERT_EQ(SGHASH_init(&h), SG_ERR_OK);
    // One byte short of the 41 needed, as the NUL has no room.
    char small[40];
    memset(small, 'x', sizeof(small));
    EXPECT_EQ(SGHASH_final(&h, small, sizeof(small)), SG_ERR_INVALIDARG);
    EXPECT_EQ(h, nullptr) << "freed even when the buffer is too small";
    EXPECT_EQ(small[0], 'x') << "nothing written";
    EXPECT_EQ(SGHASH_final(&h, small, sizeof(small)), SG_ERR_INVALIDARG);

    ASSERT_EQ(SGHASH_init(&h), SG_ERR_OK);
    SGHASH_abort(&h);
    EXPECT_EQ(h, nullptr);
    SGHASH_abort(&h);
    SGHASH_abort(nullptr);
}

} // namespace
