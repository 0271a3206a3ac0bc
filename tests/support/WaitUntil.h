#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

// Runs the main thread's event loop until the condition holds or the time is
// up; returns the condition's last value. Wrap it in ASSERT_TRUE/EXPECT_TRUE:
// Qt Test's QTRY_ and QVERIFY macros report to Qt Test, not to GoogleTest, so
// in our tests a timeout of theirs just leaves the test body and it passes.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(1);
    }
    return true;
}
