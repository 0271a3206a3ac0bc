// The version-1 window's timer across midnight, the year's turn and into 29
// February: the session keeps the time that passed and the day and minute it
// began on. (A wall clock set by hand while a timer runs is the session's
// own rule, held with the session record.)
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/DataFileOwner.h"
#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"

#include <QDateTime>

using ProjectWinTimingAcrossTheClock = ProjectWinFixture;

// C6
TEST_F(ProjectWinTimingAcrossTheClock, TheSessionKeepsTheTimeThatPassed) {
    struct Row {
        const char* what;
        QDate day;
        QTime start;
        int minutes;  // timed
    };
    const Row rows[] = {
        {"over midnight", QDate(2026, 3, 10), QTime(23, 55), 15},
        {"over the year's turn", QDate(2026, 12, 31), QTime(23, 50), 20},
        {"into 29 February", QDate(2028, 2, 28), QTime(23, 58), 4},
        {"through 29 February", QDate(2028, 2, 29), QTime(23, 40), 30},
    };
    app->Prefs->Rounding = QStringLiteral("none");
    clock->followSystemZone();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QDateTime started(row.day, row.start);  // local time
        clock->setNow(started.toMSecsSinceEpoch());
        const auto shown = newProject(QStringLiteral("Clock ") + QString::fromLatin1(row.what));
        ProjectWin* w = openInFront(shown);
        w->StartStop();
        const auto session = w->CurrentSession;
        ASSERT_TRUE(session);
        ASSERT_TRUE(session->IsTiming());
        advance(row.minutes * 60);
        micros += qint64(row.minutes) * 60'000'000;
        flushAll();
        w->StopTiming(nullptr);
        flushAll();
        EXPECT_FALSE(w->Running || w->Paused);
        EXPECT_TRUE(session->isStopped());
        EXPECT_EQ(session->GetTimeUnrounded(), int64_t(row.minutes) * 60);
        const Date begun = session->TheDate();
        EXPECT_EQ(QDate(begun.Year(), begun.Month(), begun.Day()), row.day) << "the day it began on";
        EXPECT_EQ(QTime(begun.Hour(), begun.Minute()), row.start);
        delete w;
        flushAll();
    }
}
