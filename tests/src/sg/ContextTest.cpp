/*
 * Exercises the error context that library calls take as their first argument, from raising an
 * error to reading back its code, description and stack trace. The context holds one error per
 * level: a push hides the outer error behind a clean level and a pop brings it back. An error
 * stays held until it is reset, so tests reset between steps that must start clean. Callbacks,
 * cancellation and thread identity hang on the same context, and later tests show how these
 * interact with a held error.
 */
#include "SgTest.h"

#include <cstring>
#include <thread>

#include <unistd.h>

namespace {

class ContextTest : public SgTest {};

// A two-level call chain written the way library code is written.
void inner(SG_context* pCtx)
{
    // Raises the error and returns in one step, which records the innermost frame of the trace.
    SG_ERR_THROW_RETURN(SG_ERR_NOT_FOUND);
}
// The label is reached both by a jump from the check and by falling through, so the counter alone
// can't tell the two apart; the ADD_FAILURE between them does.
void outer(SG_context* pCtx, int* pCleanups)
{
    SG_ERR_CHECK(inner(pCtx));
    ADD_FAILURE() << "the failure must skip the rest";
fail:
    ++*pCleanups;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int countOf(const std::string& haystack, const std::string& needle)
{
    int n = 0;
    for (size_t p = haystack.find(needle); p != std::string::npos; p = haystack.find(needle, p + 1))
        ++n;
    return n;
}

TEST_F(ContextTest, FreshContextHoldsNothing)
{
    EXPECT_FALSE(SG_context__has_err(pCtx));
    EXPECT_FALSE(SG_context__top_level_has_err(pCtx));
    EXPECT_EQ(err(), SG_ERR_OK);
    EXPECT_EQ(description(), "");
    EXPECT_STREQ(SG_context__get_stack_trace(pCtx), "");
    EXPECT_FALSE(SG_context__stack_is_full(pCtx));
}

TEST_F(ContextTest, FailureRecordsFramesFromRaiseOutwardAndReachesCleanup)
{
    int cleanups = 0;
    outer(pCtx, &cleanups);
    EXPECT_EQ(cleanups, 1);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_NOT_FOUND));
    std::string trace = SG_context__get_stack_trace(pCtx);
    // Two frames (raise, then the caller), each path trimmed to begin at "src/".
    EXPECT_EQ(countOf(trace, "ContextTest.cpp:"), 2) << trace;
    // Each frame starts with a tab, so counting the tab together with "src/" proves that nothing
    // is left in front of the trimmed path.
    EXPECT_EQ(countOf(trace, "\tsrc/"), 2) << trace;
    EXPECT_EQ(trace.back(), '\n');

    SG_context__err_reset(pCtx);
    EXPECT_FALSE(SG_context__has_err(pCtx));
    EXPECT_STREQ(SG_context__get_stack_trace(pCtx), "");
}

TEST_F(ContextTest, NestedLevelLeavesOuterStateAlone)
{
    // The directories before "src/" are dropped, so "/x/y/src/core/sg/a.cpp" at 7 is recorded as
    // "src/core/sg/a.cpp:7".
    SG_context__err(pCtx, SG_ERR_EOF, "/x/y/src/core/sg/a.cpp", 7, "outer description");
    std::string traceBefore = SG_context__get_stack_trace(pCtx);
    EXPECT_EQ(traceBefore, "\tsrc/core/sg/a.cpp:7\n");

    SG_context__push_level(pCtx);
    EXPECT_FALSE(SG_context__has_err(pCtx));
    SG_context__err(pCtx, SG_ERR_INVALIDARG, "/q/src/b.cpp", 9, "inner description");
    EXPECT_TRUE(SG_context__has_err(pCtx));
    // Descriptions belong to the outermost level: this call must neither take effect here nor
    // overwrite "outer description", which is checked after the pop.
    SG_context__err_set_description(pCtx, "ignored %d", 1);
    // Starts non-null so that the check below passes only if the call really writes a null.
    const char* d = "not null";
    SG_context__err_get_description(pCtx, &d);
    EXPECT_EQ(d, nullptr) << "a nested level has no description";
    SG_context__pop_level(pCtx);

    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_EOF));
    EXPECT_EQ(description(), "outer description");
    EXPECT_EQ(std::string(SG_context__get_stack_trace(pCtx)), traceBefore);

    // An ignored clean-up on a clean context leaves it clean.
    SG_context__err_reset(pCtx);
    SG_ERR_IGNORE(SG_context__err__generic(pCtx, SG_ERR_EOF, __FILE__, __LINE__));
    EXPECT_FALSE(SG_context__has_err(pCtx));
}

TEST_F(ContextTest, FullStackTraceEndsWithOneMarkerUntilReset)
{
    SG_context__err__generic(pCtx, SG_ERR_UNSPECIFIED, "src/f.cpp", 1);
    // Frames of about 900 characters fill the trace in few calls. The bound of 2000 in the loop
    // ends the test with a failure, not a hang, if the trace never reports itself full.
    std::string longPath = "/src/" + std::string(900, 'p') + ".cpp";
    for (int i = 0; i < 2000 && !SG_context__stack_is_full(pCtx); i++)
        SG_context__err_stackframe_add(pCtx, longPath.c_str(), i);
    ASSERT_TRUE(SG_context__stack_is_full(pCtx));
    std::string full = SG_context__get_stack_trace(pCtx);
    // Strictly less, because the terminating zero needs a place in the buffer as well.
    EXPECT_LT(full.size(), (size_t)SG_CONTEXT_LEN_STACK_TRACE);
    EXPECT_EQ(full.substr(full.size() - 5), "\t...\n");
    EXPECT_EQ(countOf(full, "\t...\n"), 1);

    // Once the marker is written even a short frame is dropped, so the trace can't continue after
    // a gap.
    SG_context__err_stackframe_add(pCtx, "src/later.cpp", 3);
    EXPECT_EQ(std::string(SG_context__get_stack_trace(pCtx)), full);

    SG_context__err_reset(pCtx);
    EXPECT_FALSE(SG_context__stack_is_full(pCtx));
    // Reset also clears the full state, and a frame can be added although no error is held.
    SG_context__err_stackframe_add(pCtx, "src/later.cpp", 3);
    EXPECT_STREQ(SG_context__get_stack_trace(pCtx), "\tsrc/later.cpp:3\n");
}

TEST_F(ContextTest, ReplaceNeedsAnErrorAndANonZeroCode)
{
    // Misuse is reported through the return value; the context itself stays clean, with no error
    // and no frame.
    EXPECT_EQ(SG_context__err_replace(pCtx, SG_ERR_EOF, "src/a.cpp", 1), SG_ERR_CTX_NEEDS_ERR);
    EXPECT_FALSE(SG_context__has_err(pCtx));
    EXPECT_STREQ(SG_context__get_stack_trace(pCtx), "");

    SG_context__err__generic(pCtx, SG_ERR_EOF, "src/a.cpp", 1);
    // The refused call must leave an error in place, or the next replace would return
    // SG_ERR_CTX_NEEDS_ERR instead of succeeding.
    EXPECT_EQ(SG_context__err_replace(pCtx, SG_ERR_SGLIB(0), "src/a.cpp", 2), SG_ERR_INVALIDARG);
    EXPECT_EQ(SG_context__err_replace(pCtx, SG_ERR_NOT_FOUND, "src/a.cpp", 3), SG_ERR_OK);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_NOT_FOUND));
}

// An interrupt raised inside a nested level does not show there; it appears once the pop returns
// to the outermost level. Code running under a push therefore can't swallow it by discarding its
// own level.
TEST_F(ContextTest, SigintGoesToTheOutermostLevel)
{
    SG_context__push_level(pCtx);
    SG_context__err__SIGINT(pCtx, "src/a.cpp", 1);
    EXPECT_FALSE(SG_context__has_err(pCtx));
    SG_context__pop_level(pCtx);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_SIGINT));
}

TEST_F(ContextTest, PushesBeyondTheLimitFailCleanlyAndUnwind)
{
    SG_context__err__generic(pCtx, SG_ERR_EOF, "src/a.cpp", 1);
    // 150 is meant to exceed SG_CONTEXT_MAX_LEVELS. The level stops at the last slot, and the
    // failed pushes leave their error there.
    for (int i = 0; i < 150; i++)
        SG_context__push_level(pCtx);
    EXPECT_EQ(pCtx->level, (SG_uint32)SG_CONTEXT_MAX_LEVELS - 1);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_LIMIT_EXCEEDED));
    SG_context__err_reset(pCtx);  // work at the deepest level may still clear and retry
    for (int i = 0; i < 150; i++)
        SG_context__pop_level(pCtx);
    // The error and trace from before the pushes survive at level 0, without any frame from the
    // failed pushes.
    EXPECT_EQ(pCtx->level, 0u);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_EOF));
    EXPECT_STREQ(SG_context__get_stack_trace(pCtx), "\tsrc/a.cpp:1\n");

    // The slot that was deepest before the overflow gets its value back.
    SG_context__err_reset(pCtx);
    // Goes exactly to the last slot, so the EOF raised next sits in the slot that the following
    // two pushes overflow.
    for (int i = 0; i < SG_CONTEXT_MAX_LEVELS - 1; i++)
        SG_context__push_level(pCtx);
    SG_context__err__generic(pCtx, SG_ERR_EOF, "src/a.cpp", 1);
    SG_context__push_level(pCtx);
    SG_context__push_level(pCtx);
    // Pushes past the limit are counted, so each needs its own pop. After two excess pushes the
    // first pop still shows the limit error, and the second restores EOF.
    SG_context__pop_level(pCtx);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_LIMIT_EXCEEDED));
    SG_context__pop_level(pCtx);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_EOF));
}

// What the callback last received, plus a running count of calls. A non-null cancelDuringCall
// makes the callback cancel that context.
struct CallbackLog {
    int calls = 0;
    SG_int32 token = 0;
    SG_uint32 kind = 0;
    SG_uint64 a = 0, b = 0;
    SG_context* cancelDuringCall = nullptr;
};

// The last argument is the pointer given to SG_context__set_callback, so the log must outlive
// every call made through that context.
void recordCallback(SG_int32 token, SG_uint32 kind, SG_uint64 a, SG_uint64 b, void* p)
{
    auto* log = static_cast<CallbackLog*>(p);
    log->calls++;
    log->token = token;
    log->kind = kind;
    log->a = a;
    log->b = b;
    if (log->cancelDuringCall)
        SG_context__cancel(log->cancelDuringCall);
}

TEST_F(ContextTest, CallbackCarriesTokenAndValuesAndRespectsErrorsAndCancel)
{
    CallbackLog log;
    EXPECT_FALSE(SG_context__has_callback(pCtx));
    SG_context__set_callback(pCtx, recordCallback, &log);
    SG_context__set_cancellation_token(pCtx, 42);
    EXPECT_TRUE(SG_context__has_callback(pCtx));

    SG_context__callback(pCtx, SG_PROGRESS_UPLOADING, 10, 20);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.token, 42);
    EXPECT_EQ(log.kind, (SG_uint32)SG_PROGRESS_UPLOADING);
    EXPECT_EQ(log.a, 10u);
    EXPECT_EQ(log.b, 20u);

    SG_context__err__generic(pCtx, SG_ERR_EOF, "src/a.cpp", 1);
    SG_context__callback(pCtx, SG_PROGRESS_WAITING, 0, 0);
    EXPECT_EQ(log.calls, 1) << "no callback while an error is held";
    SG_context__err_reset(pCtx);

    // A cancel that arrives during the callback is seen right after it.
    log.cancelDuringCall = pCtx;
    SG_context__callback(pCtx, SG_PROGRESS_DOWNLOADING, 1, 2);
    // The count rises to 2, so the callback did run and the cancellation was noticed after it, not
    // before.
    EXPECT_EQ(log.calls, 2);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_CANCELLED));

    // Cancellation replaces whatever error the level held.
    SG_context__err_reset(pCtx);
    SG_context__err__generic(pCtx, SG_ERR_EOF, "src/a.cpp", 1);
    // No new cancel is made here: the request from inside the callback outlives
    // SG_context__err_reset, which clears the error but not the request.
    SG_context__check_cancellation(pCtx);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_CANCELLED));
}

// Answers yes for any non-null handle, so the result shows whether the request handle was passed
// through.
SG_int32 serverWantsCancel(void* handle)
{
    return handle != nullptr;
}

// Goes through three states: no check function, a function without a handle, and both. Only the
// last one cancels.
TEST_F(ContextTest, ServerCancellationAsksWithTheRequestHandle)
{
    // Only the address of this variable matters; its value is never read.
    int request = 0;
    SG_context__check_server_cancellation(pCtx);
    EXPECT_NO_SG_ERR();
    SG_context__set_server_check_cancellation_function(pCtx, serverWantsCancel);
    SG_context__check_server_cancellation(pCtx);
    EXPECT_NO_SG_ERR() << "no request handle: the check says no";
    SG_context__set_request_handle(pCtx, &request);
    void* h = nullptr;
    SG_context__get_request_handle(pCtx, &h);
    EXPECT_EQ(h, &request);
    SG_context__check_server_cancellation(pCtx);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_CANCELLED));
}

TEST_F(ContextTest, CancelFromAnotherThreadIsSeen)
{
    std::thread t([this] { SG_context__cancel(pCtx); });
    // Joining first guarantees that the cancel has happened before the check, so the result does
    // not depend on timing.
    t.join();
    SG_context__check_cancellation(pCtx);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_CANCELLED));
}

TEST_F(ContextTest, ThreadIdsTellThreadsApart)
{
    SG_int32 me = 0, recorded = 0;
    SG_bool eq = SG_FALSE;
    SG_thread__get_current_thread(pCtx, &me);
    SG_context__get_thread(pCtx, &recorded);
    EXPECT_EQ(me, recorded);
    SG_thread__current_thread_equals(pCtx, me, &eq);
    EXPECT_TRUE(eq);
    SG_context__thread_equals(pCtx, me, &eq);
    EXPECT_TRUE(eq);

    // Starts true so that the check passes only if the call on the other thread wrote false. That
    // thread passes no context, leaving pCtx to the thread that runs the test.
    SG_bool otherEq = SG_TRUE;
    std::thread t([&] { SG_thread__current_thread_equals(nullptr, me, &otherEq); });
    t.join();
    EXPECT_FALSE(otherEq);

    SG_uint64 pid = 0;
    SG_context__get_process(pCtx, &pid);
    EXPECT_EQ(pid, (SG_uint64)getpid());
}

TEST_F(ContextTest, ThreadIdText)
{
    char buf[SG_THREAD_SZ_BUFLEN];
    SG_thread__sz(pCtx, 123, buf);
    EXPECT_NO_SG_ERR();
    EXPECT_STREQ(buf, "123");
    // Nine digits don't fit in SG_THREAD_SZ_BUFLEN. The buffer is left as an empty string rather
    // than a shortened number, which could pass for another thread's id.
    SG_thread__sz(pCtx, 123456789, buf);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_BUFFERTOOSMALL));
    EXPECT_STREQ(buf, "");
}

TEST(ContextAlloc, NullOutPointerIsReturnedNotRecorded)
{
    // With no out pointer there is no context to hold an error, so the return value is the only
    // way to report it.
    EXPECT_EQ(SG_context__alloc(nullptr), SG_ERR_INVALIDARG);
    SG_context* p = nullptr;
    ASSERT_EQ(SG_context__alloc(&p), SG_ERR_OK);
    EXPECT_EQ(SG_context__get_err(p, nullptr), SG_ERR_INVALIDARG);
    EXPECT_EQ(SG_context__err_get_description(p, nullptr), SG_ERR_INVALIDARG);
    SG_context__free(p);
    // Freeing null must be harmless; the test passes by not crashing.
    SG_context__free(nullptr);
}

} // namespace
