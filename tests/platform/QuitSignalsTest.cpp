#include "platform/QuitSignals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdlib>

#include <signal.h>
#include <unistd.h>

namespace {

// Each case runs in a process of its own: the handlers, the alarm and the
// one request they allow are the process's.
class QuitSignalsTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The first request reaches the event loop as quitRequested with its signal,
// once, and arms the bound; a signal ignored from the start (as nohup leaves
// SIGHUP) is no request.
TEST_F(QuitSignalsTest, ARequestReachesTheLoopOnceAndArmsTheBound) {
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            QuitSignals* signals = QuitSignals::Install();
            if (!signals || QuitSignals::Install() != signals)
                std::_Exit(1);
            QSignalSpy requests(signals, &QuitSignals::quitRequested);
            ::raise(SIGHUP);
            ::raise(SIGTERM);
            if (!requests.wait(30000) || requests.size() != 1 || requests.at(0).at(0).toInt() != SIGTERM)
                std::_Exit(2);
            const unsigned left = ::alarm(0);
            if (left == 0 || left > QuitSignals::kBoundSeconds)
                std::_Exit(3);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Asked twice, the program ends at once, by the signal as it would without
// the handler.
TEST_F(QuitSignalsTest, ASecondRequestEndsTheProgramAtOnce) {
    for (const int s : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(s);
        EXPECT_EXIT(
            {
                QuitSignals::Install();
                ::raise(s);
                ::raise(s);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(s), "");
    }
}

// The bound ends a quit that hangs through SIGALRM, whatever the program
// was started with.
TEST_F(QuitSignalsTest, TheBoundEndsTheProgramThroughTheAlarm) {
    EXPECT_EXIT(
        {
            ::signal(SIGALRM, SIG_IGN);
            QuitSignals::Install();
            QuitSignals::ArmBound();
            ::raise(SIGALRM);  // the moment the bound runs out
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGALRM), "");
}

}  // namespace
