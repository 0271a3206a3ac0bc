/*
 * Exercises the growable byte string: how its buffer grows, which input it refuses, and how it
 * edits, searches, splits and hands over its content. The fixture keeps one string in s, which a
 * test allocates through make or an SG_string__alloc call and TearDown releases. Failures are
 * reported through the shared pCtx, so a test that provokes one clears it, with takeErr or
 * SG_context__err_reset, before it checks the next call. Strings allocated beside s must be
 * released by the test itself.
 */
#include "SgTest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class StringTest : public SgTest {
protected:
    void TearDown() override
    {
        // Comes before the base TearDown because the call still uses pCtx, which the base class
        // provides. The split test never fills s, so this also runs with null.
        SG_string__free(pCtx, s);
        SgTest::TearDown();
    }
    // Does not release what s held before, so a test that calls it again must free s first, as the
    // replace test does. Without text the result is an empty string.
    void make(const char* text = nullptr)
    {
        SG_string__alloc__sz(pCtx, &s, text);
        ASSERT_NO_SG_ERR();
    }
    // Built from pointer and length, so a zero byte inside the content does not cut the result
    // short.
    std::string text() const { return std::string(SG_string__sz(s), SG_string__length_in_bytes(s)); }
    SG_string* s = nullptr;
};

TEST_F(StringTest, GrowthFollowsChunksThenDoublingThenFourMegabyteSteps)
{
    SG_string__alloc(pCtx, &s);
    EXPECT_EQ(SG_string__bytes_allocated(s), 256u);
    std::string a252(252, 'a');
    SG_string__append__sz(pCtx, s, a252.c_str());
    EXPECT_EQ(SG_string__bytes_allocated(s), 256u) << "252 bytes + NUL + spare still fit";
    // With the terminator and spare bytes, 253 characters no longer fit in 256. Doubling would
    // give 512, the next multiple of the chunk gives 1024, and the larger one is taken.
    SG_string__append__sz(pCtx, s, "b");
    EXPECT_EQ(SG_string__bytes_allocated(s), 1024u) << "the next chunk multiple beats doubling";
    // Still 1020 with 253 bytes in use: this is the allocation less 4, not the room that is left.
    EXPECT_EQ(SG_string__bytes_avail_before_grow(s), 1020u);
    EXPECT_NO_SG_ERR();

    // The first two rows fill the buffer up to 4 bytes short of its end, so a single byte more
    // forces growth: 3000000 doubles, while 5000000 gains 4194304. In the third, doubling 1024
    // gives only 2048, too little for 5000 bytes, so the size becomes 5 * 1024 = 5120.
    struct Row {
        SG_uint32 reserved;
        SG_uint32 fill;
        SG_uint32 add;
        SG_uint32 expected;
    } rows[] = {
        {3000000, 2999996, 1, 6000000},   // doubling below 4 MiB
        {5000000, 4999996, 1, 9194304},   // + 4 MiB above it
        {1024, 0, 5000, 5120},            // rounded up to the chunk beats doubling
    };
    for (const Row& r : rows) {
        SG_string* g = nullptr;
        SG_string__alloc__reserve(pCtx, &g, r.reserved);
        // Asking for room that is already there must not enlarge the buffer: 2999996 + 4 is just
        // the 3000000 reserved.
        SG_string__make_space(pCtx, g, r.fill);
        EXPECT_EQ(SG_string__bytes_allocated(g), r.reserved);
        std::string fill(r.fill, 'f');
        SG_string__append__buf_len(pCtx, g, (const SG_byte*)fill.data(), r.fill);
        std::string add(r.add, 'g');
        SG_string__append__buf_len(pCtx, g, (const SG_byte*)add.data(), r.add);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(SG_string__bytes_allocated(g), r.expected) << r.reserved;
        EXPECT_EQ(SG_string__length_in_bytes(g), r.fill + r.add);
        SG_string__free(pCtx, g);
    }

    // The size asked for is not taken as it is: 100 ends up as 1024.
    SG_string__setChunkSize(s, 100);
    EXPECT_EQ(s->m_uiChunkSize, 1024u);
}

TEST_F(StringTest, OverlapIsRefusedAndLeavesStringUnchanged)
{
    make("hello");
    // Source and target share one buffer here, which an append could move or overwrite while it is
    // still being read.
    SG_string__append__string(pCtx, s, s);
    EXPECT_EQ(takeErr(), SG_ERR_OVERLAPPINGBUFFERS);
    // A pointer into the middle of the buffer counts as overlap too, not just one to its start.
    SG_string__set__sz(pCtx, s, SG_string__sz(s) + 1);
    EXPECT_EQ(takeErr(), SG_ERR_OVERLAPPINGBUFFERS);
    SG_string__insert__buf_len(pCtx, s, 0, (const SG_byte*)SG_string__sz(s), 2);
    EXPECT_EQ(takeErr(), SG_ERR_OVERLAPPINGBUFFERS);
    SG_string__append__sz(pCtx, s, SG_string__sz(s));
    EXPECT_EQ(takeErr(), SG_ERR_OVERLAPPINGBUFFERS);
    EXPECT_EQ(text(), "hello");

    // Setting a string to itself is the exception: it succeeds and changes nothing.
    SG_string__set__string(pCtx, s, s);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(text(), "hello");
}

TEST_F(StringTest, InvalidStringsAreRejected)
{
    make("abc");
    s->m_pBuf[3] = 'x';  // lose the terminator
    SG_string__append__sz(pCtx, s, "d");
    // Uses err and not takeErr, since the description of the same error is read next.
    EXPECT_EQ(err(), SG_ERR_INVALIDARG);
    EXPECT_EQ(description(), "pThis is invalid: (_sg_string__validate(pThis)) is false.");
    // Makes the string valid again before TearDown frees it.
    s->m_pBuf[3] = 0;
    SG_context__err_reset(pCtx);
    SG_string__append__sz(pCtx, nullptr, "d");
    EXPECT_EQ(description(), "pThis is invalid: (_sg_string__validate(pThis)) is false.");
}

TEST_F(StringTest, SetAppendInsertRemove)
{
    make("world");
    SG_string__insert__sz(pCtx, s, 0, "hello ");
    SG_string__append__format(pCtx, s, "%c%d", '!', 42);
    EXPECT_EQ(text(), "hello world!42");
    SG_string__remove(pCtx, s, 5, 6);
    EXPECT_EQ(text(), "hello!42");
    SG_string__insert__format(pCtx, s, 5, "[%s]", "x");
    EXPECT_EQ(text(), "hello[x]!42");
    const SG_byte withNul[] = {'a', 0, 'b'};
    SG_string__set__buf_len(pCtx, s, withNul, 3);
    EXPECT_EQ(text(), std::string("a\0b", 3));
    EXPECT_NO_SG_ERR();

    // The content is 3 bytes long. Insert takes offsets 0 to 3, where 3 means the end, so 4 is the
    // first one refused. Remove needs a byte at its offset, so 3 is already too far, and from
    // offset 1 a length of 3 would end at 4.
    SG_string__insert__sz(pCtx, s, 4, "x");
    EXPECT_EQ(description(), "byte_offset is invalid: (byte_offset <= pThis->m_uiSizeInUse) is false.");
    SG_context__err_reset(pCtx);
    SG_string__remove(pCtx, s, 3, 1);
    EXPECT_EQ(description(), "byte_offset is invalid: (byte_offset < pThis->m_uiSizeInUse) is false.");
    SG_context__err_reset(pCtx);
    SG_string__remove(pCtx, s, 1, 3);
    EXPECT_EQ(description(), "len is invalid: (byte_offset+len <= pThis->m_uiSizeInUse) is false.");
    SG_context__err_reset(pCtx);

    SG_string__clear(pCtx, s);
    EXPECT_EQ(text(), "");
    // This form takes no context and returns the error code, so there is nothing to reset
    // afterwards.
    EXPECT_EQ(SG_string__clear__err(nullptr), SG_ERR_INVALIDARG);
}

TEST_F(StringTest, NoGrowAppendFailsWithCode20)
{
    SG_string__alloc__reserve(pCtx, &s, 8);
    // Four characters and the 4 bytes kept spare fill the 8 exactly. A fifth would need 9, and
    // this form then fails and leaves the content alone.
    SG_string__append__sz__no_grow(pCtx, s, "abcd");
    EXPECT_NO_SG_ERR();
    SG_string__append__sz__no_grow(pCtx, s, "e");
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    EXPECT_EQ(text(), "abcd");
}

TEST_F(StringTest, SprintfGrowsForLongOutput)
{
    make();
    std::string longText(5000, 'z');
    SG_string__sprintf(pCtx, s, "<%s>", longText.c_str());
    EXPECT_EQ(text(), "<" + longText + ">");
    // Formatting replaces the content, so empty output leaves an empty string and not the 5002
    // bytes from before.
    SG_string__sprintf(pCtx, s, "%s", "");
    EXPECT_EQ(text(), "");
    char* p = nullptr;
    SG_alloc_sprintf(pCtx, &p, "%d-%s", 5, "x");
    EXPECT_STREQ(p, "5-x");
    _sg_free(pCtx, p);
    EXPECT_NO_SG_ERR();
}

TEST_F(StringTest, UrlEncoding)
{
    make();
    // A space becomes %20 and not a plus sign, the slash is encoded as well, and the hex digits
    // are lower case.
    SG_string__append_url_encoded__sz(pCtx, s, "a b/c?d=e");
    EXPECT_EQ(text(), "a%20b%2fc%3fd%3de");
    SG_string__clear(pCtx, s);
    SG_string__append_url_encoded__sz(pCtx, s, "-._!'()*");
    EXPECT_EQ(text(), "-._!'()*");
    SG_string__clear(pCtx, s);
    SG_string__append_url_encoded__sz(pCtx, s, "\"#$%&+,:;<>@[\\]^`{|}~");
    EXPECT_EQ(text(), "%22%23%24%25%26%2b%2c%3a%3b%3c%3e%40%5b%5c%5d%5e%60%7b%7c%7d%7e");
    EXPECT_NO_SG_ERR();
}

TEST_F(StringTest, ReplaceWithAndWithoutAdvance)
{
    // The advance flag decides whether the search goes on after the replacement or rescans it.
    // Without it "aaaa" shrinks to "aaa", "aa" and "a", three replacements; with it the first "a"
    // is passed over and only the remaining "aa" is replaced, which makes two. The count caps the
    // replacements, so a limit of 1 leaves the second dash in place.
    struct Row {
        const char* start;
        const char* find;
        const char* repl;
        bool advance;
        SG_uint32 count;
        const char* expected;
        SG_uint32 replaced;
    } rows[] = {
        {"aaaa", "aa", "a", false, 100, "a", 3},
        {"aaaa", "aa", "a", true, 100, "aa", 2},
        {"a-b-c", "-", "--", true, 100, "a--b--c", 2},
        {"a-b-c", "-", "", true, 1, "ab-c", 1},
        {"abab", "ab", "ab", false, 1000000, "abab", 2},  // equal replacement: no endless rescanning
        {"", "x", "y", true, 5, "", 0},
    };
    for (const Row& r : rows) {
        SG_string__free(pCtx, s);
        s = nullptr;
        make(r.start);
        // No row expects 99, so a count that was never written shows up.
        SG_uint32 n = 99;
        SG_string__replace_sz(pCtx, s, r.find, r.repl, r.count, r.advance, &n);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(text(), r.expected) << r.start << " " << r.find << " -> " << r.repl;
        EXPECT_EQ(n, r.replaced) << r.start;
    }
    SG_string__replace_sz(pCtx, s, "a", "b", 0, true, nullptr);
    EXPECT_EQ(description(), "count is invalid: (count > 0) is false.");
}

TEST_F(StringTest, FindAndReadBytes)
{
    make("key=value;x");
    SG_uint32 idx = 0;
    char found = 0;
    SG_string__find__sz(pCtx, s, 0, false, "value", &idx);
    EXPECT_EQ(idx, 4u);
    SG_string__find__sz(pCtx, s, 5, false, "value", &idx);
    EXPECT_EQ(idx, SG_STRING_NOT_FOUND);
    SG_string__find__char(pCtx, s, 4, false, '=', &idx);
    EXPECT_EQ(idx, SG_STRING_NOT_FOUND);
    // The earliest position in the string wins, not the order in the set: '=' stands at 3, ';' at
    // 9.
    SG_string__find_any__char(pCtx, s, 0, false, ";=", &idx, &found);
    EXPECT_EQ(idx, 3u);
    EXPECT_EQ(found, '=');
    // 11 is the length, one past the last byte. The flag decides whether starting there means "not
    // found" or an error.
    SG_string__find__char(pCtx, s, 11, false, 'x', &idx);
    EXPECT_EQ(idx, SG_STRING_NOT_FOUND);
    EXPECT_NO_SG_ERR();
    SG_string__find__char(pCtx, s, 11, true, 'x', &idx);
    EXPECT_EQ(takeErr(), SG_ERR_INDEXOUTOFRANGE);

    SG_byte b = 0;
    SG_string__get_byte_l(pCtx, s, 0, &b);
    EXPECT_EQ(b, 'k');
    // Counts from the end, so index 0 is the last byte.
    SG_string__get_byte_r(pCtx, s, 0, &b);
    EXPECT_EQ(b, 'x');
    SG_string__get_byte_r(pCtx, s, 11, &b);
    EXPECT_EQ(description(), "ndx is invalid: (ndx < pThis->m_uiSizeInUse) is false.");
    SG_context__err_reset(pCtx);

    SG_bool ws = SG_TRUE;
    SG_string__contains_whitespace(pCtx, s, &ws);
    EXPECT_FALSE(ws);
    SG_string__append__sz(pCtx, s, "\t");
    SG_string__contains_whitespace(pCtx, s, &ws);
    EXPECT_TRUE(ws);
}

TEST_F(StringTest, SplitKeepsAtMostMaxPieces)
{
    // Pieces beyond the maximum are dropped, not joined to the last one: "a,b,c" with 2 loses the
    // "c". A trailing separator yields an empty last piece, and null input reads like an empty
    // string.
    struct Row {
        const char* in;
        SG_uint32 max;
        std::vector<std::string> pieces;
    } rows[] = {
        {"a,b,c", 2, {"a", "b"}},
        {"a,", 5, {"a", ""}},
        {"", 5, {""}},
        {nullptr, 3, {""}},
        {"x,y,z", 9, {"x", "y", "z"}},
    };
    for (const Row& r : rows) {
        char** pieces = nullptr;
        SG_uint32 count = 0;
        SG_string__split__sz_asciichar(pCtx, r.in, ',', r.max, &pieces, &count);
        ASSERT_NO_SG_ERR();
        std::vector<std::string> got(pieces, pieces + count);
        EXPECT_EQ(got, r.pieces) << (r.in ? r.in : "(null)");
        SG_stringlist__free(pCtx, pieces, count);
    }
    // Without a count the array ends with a NULL slot.
    char** pieces = nullptr;
    SG_string__split__sz_asciichar(pCtx, "p;q", ';', 4, &pieces, nullptr);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(pieces[0], "p");
    EXPECT_STREQ(pieces[1], "q");
    EXPECT_EQ(pieces[2], nullptr);
    SG_stringlist__free(pCtx, pieces, 3);  // frees NULL slot harmlessly

    SG_string__split__sz_asciichar(pCtx, "a", ',', 1, &pieces, nullptr);
    EXPECT_EQ(description(), "maxSubstrings is invalid: maxSubstrings >= 2 is false.");
}

TEST_F(StringTest, SizzleAdoptAndCopy)
{
    make("owned");
    SG_string* copy = nullptr;
    SG_string__alloc__copy(pCtx, &copy, s);
    SG_byte* buf = nullptr;
    SG_uint32 len = 0;
    // Hands the buffer to the caller and clears the pointer to the string, so buf is now the
    // test's to release or pass on.
    SG_string__sizzle(pCtx, &copy, &buf, &len);
    EXPECT_EQ(copy, nullptr);
    EXPECT_STREQ((char*)buf, "owned");
    EXPECT_EQ(len, 5u);

    SG_string* adopted = nullptr;
    char* raw = (char*)buf;
    // The reverse step: the new string takes over the buffer and raw is cleared, so freeing
    // adopted is the only release needed.
    SG_string__alloc__adopt_buf(pCtx, &adopted, &raw, 5);
    EXPECT_EQ(raw, nullptr);
    SG_string__append__sz(pCtx, adopted, "+more");
    EXPECT_STREQ(SG_string__sz(adopted), "owned+more");
    SG_string__free(pCtx, adopted);
    EXPECT_NO_SG_ERR();

    char* zero = SG_strdup_no_ctx("x");
    SG_string__alloc__adopt_buf(pCtx, &adopted, &zero, 0);
    EXPECT_EQ(description(), "\"len\" is invalid: len is false.");
    // The refused adoption left the buffer with the test.
    free(zero);
}

} // namespace
