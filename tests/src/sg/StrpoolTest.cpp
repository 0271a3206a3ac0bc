/*
 * Exercises the string pool, which packs small pieces into chunks and releases them all together
 * when the pool is freed. Tests read the pool's own counters and its current chunk to see when a
 * new chunk opens. Pieces belong to the pool, so no test frees one; TearDown frees the pool.
 */
#include "SgTest.h"

#include <cstring>

namespace {

class Strpool : public SgTest {
protected:
    void TearDown() override
    {
        SG_strpool__free(pCtx, pool);
        SgTest::TearDown();
    }
    SG_strpool* pool = nullptr;
};

TEST_F(Strpool, ChunksFillExactlyThenANewOneOpens)
{
    SG_strpool__alloc(pCtx, &pool, 1600);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(pool->countSubpools, 1u);
    const char* first = nullptr;
    const char* p = nullptr;
    // "abc" takes 4 bytes with its terminator, so 400 pieces fill the 1600 bytes with nothing left
    // over.
    for (int i = 0; i < 400; i++) {
        SG_strpool__add__sz(pCtx, pool, "abc", &p);
        if (i == 0)
            first = p;
    }
    EXPECT_EQ(pool->countSubpools, 1u);
    EXPECT_EQ(pool->totalBytes, 1600u);
    SG_strpool__add__sz(pCtx, pool, "xyz", &p);
    EXPECT_EQ(pool->countSubpools, 2u);
    EXPECT_EQ(pool->countItems, 401u);
    EXPECT_STREQ(first, "abc") << "pieces never move";
    EXPECT_STREQ(p, "xyz");
    EXPECT_NO_SG_ERR();
}

TEST_F(Strpool, OversizePieceGetsItsOwnChunk)
{
    SG_strpool__alloc(pCtx, &pool, 1600);
    SG_byte* big = nullptr;
    // A null source only reserves space. 5000 bytes exceed the chunk size of 1600, so a chunk of
    // just that size opens and becomes the current one.
    SG_strpool__add__buflen__binary(pCtx, pool, nullptr, 5000, &big);
    EXPECT_EQ(pool->countSubpools, 2u);
    EXPECT_EQ(pool->pCurrent->space, 5000u);
    for (int i = 0; i < 5000; i++)
        ASSERT_EQ(big[i], 0) << "reserved space is zeroed";
    const char* p = nullptr;
    // The big chunk is full, and the still empty first one is not gone back to, so a third opens
    // at the usual size.
    SG_strpool__add__sz(pCtx, pool, "abc", &p);
    EXPECT_EQ(pool->countSubpools, 3u);
    EXPECT_EQ(pool->pCurrent->space, 1600u);
    EXPECT_NO_SG_ERR();
}

TEST_F(Strpool, BufLenFormsAndAlignment)
{
    SG_strpool__alloc(pCtx, &pool, 256);
    const char* p = nullptr;
    // The length is an upper limit: 3 cuts "abcdef", 10 stops at the end of "ab", and 0 means the
    // whole string.
    SG_strpool__add__buflen__sz(pCtx, pool, "abcdef", 3, &p);
    EXPECT_STREQ(p, "abc");
    SG_strpool__add__buflen__sz(pCtx, pool, "ab", 10, &p);
    EXPECT_STREQ(p, "ab");
    SG_strpool__add__buflen__sz(pCtx, pool, "whole", 0, &p);
    EXPECT_STREQ(p, "whole");

    SG_byte* bin = nullptr;
    SG_byte* next = nullptr;
    const SG_byte four[] = {1, 2, 3, 4};
    SG_strpool__add__buflen__binary(pCtx, pool, four, 4, &bin);
    SG_strpool__add__buflen__binary(pCtx, pool, four, 1, &next);
    EXPECT_EQ(next, bin + 4) << "no terminator after binary pieces";
    EXPECT_EQ(memcmp(bin, four, 4), 0);
    EXPECT_EQ(((uintptr_t)next - (uintptr_t)pool->pCurrent->pBuf) % 4, 0u);

    SG_uint32 itemsBefore = pool->countItems, usedBefore = pool->pCurrent->used;
    char* empty = nullptr;
    // An empty piece counts as an item but uses no bytes.
    SG_strpool__add__len(pCtx, pool, 0, &empty);
    EXPECT_EQ(pool->countItems, itemsBefore + 1);
    EXPECT_EQ(pool->pCurrent->used, usedBefore);
    EXPECT_NO_SG_ERR();

    SG_strpool__free(pCtx, nullptr);
}

} // namespace
