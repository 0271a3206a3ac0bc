/*
 * Checks a recursive mutex, the bool parser, the integer and double range tests, the sleep, the
 * sort with a context, and the exit report. Tests that need a context and its error state use the
 * fixture, while the plain ones call the helpers directly. The mutex test probes the lock from a
 * second thread, because the owner of a recursive mutex could take it again and would prove
 * nothing.
 */
#include "SgTest.h"

#include "sg/sg_misc_utils.h"
#include "sg/sg_mutex.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

class MutexTest : public SgTest {};

TEST_F(MutexTest, RecursiveLockBlocksOtherThreadsUntilFullyUnlocked)
{
    SG_mutex m;
    SG_mutex__init(pCtx, &m);
    SG_mutex__lock(pCtx, &m);
    SG_mutex__lock(pCtx, &m);
    ASSERT_NO_SG_ERR();

    // Returns whether a new thread could take the mutex. The thread uses its own context, so its
    // errors stay apart from those in pCtx, and it is joined before got is read.
    auto otherTry = [&m] {
        SG_bool got = SG_FALSE;
        std::thread t([&] {
            SG_context* c = nullptr;
            SG_context__alloc(&c);
            SG_mutex__trylock(c, &m, &got);
            // Only the owning thread may unlock, so a successful try is undone here, before the
            // thread ends.
            if (got)
                SG_mutex__unlock(c, &m);
            EXPECT_FALSE(SG_context__has_err(c));
            SG_context__free(c);
        });
        t.join();
        return got;
    };
    EXPECT_FALSE(otherTry());
    SG_mutex__unlock(pCtx, &m);
    EXPECT_FALSE(otherTry()) << "still held once";
    SG_mutex__unlock(pCtx, &m);
    EXPECT_TRUE(otherTry());
    EXPECT_NO_SG_ERR();
    SG_mutex__destroy(&m);

    SG_mutex__lock(pCtx, nullptr);
    EXPECT_EQ(err(), SG_ERR_INVALIDARG);
    EXPECT_EQ(description(), "pm is null");
}

TEST_F(MutexTest, FailureNamesOperationAndNumber)
{
    SG_mutex m;
    SG_mutex__init(pCtx, &m);
    SG_mutex__unlock(pCtx, &m);  // not held: a recursive mutex says EPERM
    EXPECT_EQ(err(), SG_ERR_MUTEX_FAILED);
    EXPECT_EQ(description(), "unlock: " + std::to_string(EPERM));
    SG_mutex__destroy(&m);
}

TEST(MiscUtils, ParseBool)
{
    // Letter case is ignored but the whole word must match, so "yess" is false, and so is "2"
    // although it is not zero.
    for (const char* yes : {"true", "T", "YES", "y", "On", "1"})
        EXPECT_TRUE(SG_parse_bool(yes)) << yes;
    for (const char* no : {"0", "no", "2", "yess", "true1", "", "off"})
        EXPECT_FALSE(SG_parse_bool(no)) << no;
    EXPECT_FALSE(SG_parse_bool(nullptr));
}

TEST(MiscUtils, RangeTests)
{
    const SG_int64 p53 = (SG_int64)1 << 53;
    EXPECT_TRUE(SG_int64__fits_in_double(p53));
    // A double has 53 significant bits, so 2^53 + 1 would round to 2^53. INT64_MIN fits because it
    // is a power of two.
    EXPECT_FALSE(SG_int64__fits_in_double(p53 + 1));
    EXPECT_FALSE(SG_int64__fits_in_double(INT64_MAX));
    EXPECT_TRUE(SG_int64__fits_in_double(INT64_MIN));
    EXPECT_FALSE(SG_double__fits_in_int64(0.5));
    EXPECT_FALSE(SG_double__fits_in_int64(9.3e18));
    // This is 2^63, one more than INT64_MAX; its negative is exactly INT64_MIN and fits.
    EXPECT_FALSE(SG_double__fits_in_int64(9223372036854775808.0));
    EXPECT_FALSE(SG_double__fits_in_int64(std::nan("")));
    EXPECT_TRUE(SG_double__fits_in_int64(-9223372036854775808.0));
    EXPECT_TRUE(SG_int64__fits_in_int32(INT32_MIN));
    EXPECT_FALSE(SG_int64__fits_in_int32((SG_int64)INT32_MAX + 1));
    EXPECT_TRUE(SG_int64__fits_in_uint32(UINT32_MAX));
    EXPECT_FALSE(SG_int64__fits_in_uint32(-1));
    EXPECT_FALSE(SG_int64__fits_in_uint64(-1));
    EXPECT_TRUE(SG_uint64__fits_in_int32(INT32_MAX));
    EXPECT_FALSE(SG_uint64__fits_in_int32((SG_uint64)INT32_MAX + 1));
    EXPECT_FALSE(SG_uint64__fits_in_uint32((SG_uint64)UINT32_MAX + 1));
}

TEST(MiscUtils, SleepWaitsAtLeastTheTime)
{
    // The steady clock is not moved by changes to the system time. Only the lower bound is
    // checked, as a busy machine may wake the thread late.
    auto t0 = std::chrono::steady_clock::now();
    SG_sleep_ms(100);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
}

// Counts its calls through pUser and raises an error whenever 13 is compared, yet still returns a
// proper order. Comparing instead of subtracting cannot overflow: 5 and 3 give 1 - 0 = 1.
int compareInts(SG_context* pCtx, const void* a, const void* b, void* pUser)
{
    ++*static_cast<int*>(pUser);
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    if (x == 13 || y == 13)
        SG_context__err__generic(pCtx, SG_ERR_INVALIDARG, __FILE__, __LINE__);
    return (x > y) - (x < y);
}

TEST_F(MutexTest, QsortPassesContextAndUserDataAndKeepsErrors)
{
    std::vector<int> v = {5, 3, 9, 1, 7};
    int calls = 0;
    SG_qsort(pCtx, v.data(), v.size(), sizeof(int), compareInts, &calls);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(v, (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_GT(calls, 0);
    // No sort can place 13 among six values without comparing it, so the error is certain to be
    // raised.
    v.push_back(13);
    SG_qsort(pCtx, v.data(), v.size(), sizeof(int), compareInts, &calls);
    EXPECT_EQ(err(), SG_ERR_INVALIDARG) << "the comparison's error is left for the caller";
}

TEST(MiscUtils, EndOfMainReportsOnlyErrors)
{
    SG_context* c = nullptr;
    SG_context__alloc(&c);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SG_end_of_main(c), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    SG_context__alloc(&c);
    SG_context__err(c, SG_ERR_CANCELLED, "/x/src/m.cpp", 4, "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(SG_end_of_main(c), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error 251 (sglib): The operation was cancelled[3.1.0.3780].\n\tsrc/m.cpp:4\n\n");
}

} // namespace
