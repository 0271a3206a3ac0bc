// The minutes an away window offers and books, worked out by hand from the
// moments the user left and came back, over midnight and the nights the
// clocks change; a second absence while the window shows; an absence that
// ends in the machine's sleep; the threshold at its edges.
#include "tests/app/away/AwayFixture.h"

#include "tests/support/ScopedTZ.h"
#include "windows/preferences/Pref_win.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QRadioButton>

namespace {

class AwayMinutesWorkedOutByTheClock : public AwayFixture {
public:
    static qint64 utcMs(int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
    }
};

// c09–c12: the user leaves at `leftUtc` and is back at `backUtc` (Berlin).
TEST_F(AwayMinutesWorkedOutByTheClock, TheAnswerTakesTheMinutesThatPassed) {
    ScopedTZ berlin("Europe/Berlin");
    struct Case {
        const char* id;
        qint64 leftUtc, backUtc;
        int minutes;
        const char* words;
        enum { Subtract, Move, Keep } answer;
        int startHourOnTheClock;  // the moved session's start, Berlin time
    };
    const Case cases[] = {
        {"c09 23:40 to 00:25 over midnight, Subtract", utcMs(2026, 3, 10, 22, 40), utcMs(2026, 3, 10, 23, 25), 45,
         "45 minutes", Case::Subtract, 23},
        {"c10 the same, Move", utcMs(2026, 3, 10, 22, 40), utcMs(2026, 3, 10, 23, 25), 45, "45 minutes", Case::Move, 23},
        {"c13 the same, Keep", utcMs(2026, 3, 10, 22, 40), utcMs(2026, 3, 10, 23, 25), 45, "45 minutes", Case::Keep,
         23},
        {"c11 02:40 summer time to 02:20 winter time", utcMs(2026, 10, 25, 0, 40), utcMs(2026, 10, 25, 1, 20), 40,
         "40 minutes", Case::Move, 2},
        {"c11 02:10 summer time to 02:50 winter time", utcMs(2026, 10, 25, 0, 10), utcMs(2026, 10, 25, 1, 50), 100,
         "1 hour and 40 minutes", Case::Subtract, 2},
        {"c12 01:50 to 03:10 over the spring gap", utcMs(2026, 3, 29, 0, 50), utcMs(2026, 3, 29, 1, 10), 20,
         "20 minutes", Case::Move, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto print = project(QStringLiteral("Print"));
        clock->setNow(c.leftUtc - 600 * 1000);
        auto s = timing(web, 0);
        work(600);
        tick(0, 0);
        const double away = double(c.backUtc - c.leftUtc) / 1000;
        tick(away, away);
        tick(0, 0);
        ASSERT_EQ(clock->nowMSecsSinceEpoch(), c.backUtc);
        Away_win* w = onlyWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->myMinutes, c.minutes);
        EXPECT_EQ(w->SubtractRadio->text(), QStringLiteral("&Subtract %1.").arg(QLatin1String(c.words)));
        if (c.answer == Case::Move)
            w->SetCurrentProject(print);
        if (c.answer == Case::Keep)
            w->pbKeep->click();
        else
            w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        EXPECT_EQ(s->GetTimeUnrounded(), c.answer == Case::Keep ? 600 + c.minutes * 60 : 600);
        ASSERT_TRUE(s->AwayWindowLastClosed());
        EXPECT_EQ(qint64(s->AwayWindowLastClosed()->UnixSeconds()), c.backUtc / 1000);
        std::vector<std::shared_ptr<Session>> moved;
        for (const auto& m : print->GetAllSessions())
            if (!m->Deleted() && !m->Invisible())
                moved.push_back(m);
        if (c.answer == Case::Move) {
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(moved[0]->GetTimeUnrounded(), c.minutes * 60);
            EXPECT_EQ(qint64(moved[0]->TheDate().UnixSeconds()), c.leftUtc / 1000);
            EXPECT_EQ(moved[0]->TheDate().Hour(), c.startHourOnTheClock);
        } else {
            EXPECT_TRUE(moved.empty());
        }
        s->StopTiming(true, true);
        deleteAwayWindows();
        app->ProjectKeeper->Delete(print, Date::now(), false);
    }
}

// c14: the user leaves again, for 20 minutes, while the window of a
// 10-minute absence is up: one window, counting from the first leaving.
TEST_F(AwayMinutesWorkedOutByTheClock, ASecondAbsenceWhileTheWindowShowsCountsOnFromTheFirst) {
    auto s = timedThenAway(600, 600);
    ASSERT_EQ(awayWindows().size(), 1);
    absence(1200);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    w->UpdateText();
    EXPECT_EQ(w->myMinutes, 30);
    w->OK_Action();
    deliver();
    EXPECT_EQ(s->GetTimeUnrounded(), 600);
    EXPECT_TRUE(awayWindows().isEmpty());
}

// c14b: a second timer started while the first one's window is up, then a
// 20-minute absence: the first window counts on from the first leaving, the
// new timer is asked only about the 20 minutes.
TEST_F(AwayMinutesWorkedOutByTheClock, ASecondTimerIsAskedOnlyAboutTheSecondAbsence) {
    auto web1 = timedThenAway(600, 600);
    ASSERT_EQ(awayWindows().size(), 1);
    auto print = project(QStringLiteral("Print"));
    auto print1 = timing(print, 0);
    work(300);
    absence(1200);
    const auto list = awayWindows();
    ASSERT_EQ(list.size(), 2);
    for (Away_win* w : list) {
        w->UpdateText();
        SCOPED_TRACE(w->mySession()->myProject()->Name().toStdString());
        EXPECT_EQ(w->myMinutes, w->mySession() == web1 ? 35 : 20);
    }
    for (Away_win* w : list)
        w->OK_Action();
    deliver();
    EXPECT_EQ(web1->GetTimeUnrounded(), 2700 - 2100);
    EXPECT_EQ(print1->GetTimeUnrounded(), 300);
}

// c15: the machine sleeps 40 minutes with the timer on; the user is back
// at the wake. The whole 40 minutes are asked about.
TEST_F(AwayMinutesWorkedOutByTheClock, AnAbsenceSpentAsleepIsAskedAboutWhole) {
    auto s = timing(web, 0);
    work(600);
    tick(0, 0);
    keeper().mSleepNotifier->GoingToSleep();
    tick(0, 2400);  // no poll counts while asleep
    EXPECT_TRUE(awayWindows().isEmpty());
    keeper().mSleepNotifier->WakeUp(2400);
    tick(0, 1);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->myMinutes, 40);
    w->OK_Action();
    deliver();
    EXPECT_EQ(s->GetTimeUnrounded(), 601);
}

// c16: the threshold is strictly passed, also when it has a fraction.
TEST_F(AwayMinutesWorkedOutByTheClock, TheThresholdIsPassedOnlyBeyondIt) {
    struct Case {
        const char* id;
        int64_t ticks;
        double away;
        bool asked;
    };
    const Case cases[] = {
        {"c16 5 minutes, away 300 s", 18000, 300, false},
        {"c16 5 minutes, away 301 s", 18000, 301, true},
        {"c17 7.5 minutes, away 450 s", 27000, 450, false},
        {"c17 7.5 minutes, away 451 s", 27000, 451, true},
        {"c17 a tick past 7.5 minutes, away 450 s", 27001, 450, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->Prefs->WarnIdleTicks = c.ticks;
        auto s = timedThenAway(60, c.away);
        EXPECT_EQ(awayWindows().size(), c.asked ? 1 : 0);
        s->StopTiming(true, true);
        deliver();
        deleteAwayWindows();
    }
}

// c17: the threshold typed in the preferences in the user's locale, read
// back as typed, holds for the next absence.
TEST_F(AwayMinutesWorkedOutByTheClock, TheThresholdTypedInTheUsersLocaleHolds) {
    struct Case {
        const char* id;
        const char* locale;
        const char* typed;
        int64_t ticks;
        const char* readBack;
    };
    const Case cases[] = {
        {"c17 de_DE", "de_DE", "7,5", 27000, "7,5"},
        {"c17 fr_FR", "fr_FR", "7,5", 27000, "7,5"},
        {"c17 en_IN", "en_IN", "7.5", 27000, "7.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        app->Prefs->WarnIdleTicks = 18000;
        Pref_win* w = Pref_win::Instance();
        w->show();
        w->PressButton(QStringLiteral("tbNotifications"), true);
        w->tfIdleMinutes->setText(QString::fromLatin1(c.typed));
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w->tfIdleMinutes, &out);
        EXPECT_EQ(app->Prefs->WarnIdleTicks, c.ticks);
        delete w;
        w = Pref_win::Instance();
        w->show();
        w->PressButton(QStringLiteral("tbNotifications"), true);
        EXPECT_EQ(w->tfIdleMinutes->text().toStdString(), std::string(c.readBack));
        delete w;
        for (const double away : {450.0, 451.0}) {
            auto s = timedThenAway(60, away);
            EXPECT_EQ(awayWindows().size(), away > 450 ? 1 : 0) << away;
            s->StopTiming(true, true);
            deliver();
            deleteAwayWindows();
        }
    }
}

}  // namespace
