// The retroactive timing panel on a main window with a fixed clock: what
// Show puts in its fields, minutes typed in every form, the arrows, and
// Start, Stop and Switch as a table, including moments across midnight,
// after now, before the session's start and unreadable ones.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/utils/UtilsDates.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/ui/controls/RetroactiveWindow.h"
#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UpDownArrows.h"
#include "ui/main/ProjectDisplayWin.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <optional>

namespace {

class RetroactivePanel : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));  // 24-hour "10:15"
        setClock(0, 10, 30, 0);
        acme = newProject(QStringLiteral("Acme"));
        window = std::make_unique<TimingWindow>(acme);
        panel = window->panel;
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        QLocale::setDefault(QLocale::system());
        CloudRecordsFixture::TearDown();
    }
    // That wall-clock time, day 0 being 2026-03-10, at the local offset then.
    static Date at(int day, int h, int m, int s) {
        return wallClockDate(QDate(2026, 3, 10).addDays(day), QTime(h, m, s));
    }
    void setClock(int day, int h, int m, int s) {
        clock->setNow(qint64(at(day, h, m, s).UnixSeconds()) * 1000);
    }
    QString hhmm(const Date& d) const { return Utils::ShortTimeWorking(d); }
    void typeInto(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // A session timed since the given start, current in the window.
    std::shared_ptr<Session> timingSince(const Date& start) {
        clock->setNow(qint64(start.UnixSeconds()) * 1000);
        window->StartTiming(nullptr);
        auto s = window->CurrentSession();
        EXPECT_EQ(s->TheDate().UnixSeconds(), start.UnixSeconds());
        return s;
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    std::shared_ptr<Project> acme;
    std::unique_ptr<TimingWindow> window;
    RetroactiveTimeEdit* panel = nullptr;
};

TEST_F(RetroactivePanel, ShowAtHalfPastTen) {
    const struct {
        const char* mode;
        const char* label;
    } modes[] = {{"Start At", "Start timer at"}, {"Stop At", "Stop timer at"}, {"Switch", "Switch timers at"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        window->choose(QString::fromLatin1(m.mode));
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->geometry().topLeft(), QPoint(71, 0));
        EXPECT_EQ(panel->tfStartTime->text(), QStringLiteral("10:15"));
        EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("15"));
        EXPECT_EQ(panel->tfMinutes->selectedText(), QStringLiteral("15"));
        EXPECT_TRUE(panel->tfMinutes->hasFocus());
        EXPECT_TRUE(panel->ArrowMinutesAgo->isVisible());
        EXPECT_FALSE(panel->ArrowStartTime->isVisible());
        EXPECT_EQ(panel->lMinutesAgo->text(), QStringLiteral("minutes ago"));
        EXPECT_EQ(panel->lStartStopTimer->text(), QString::fromLatin1(m.label));
        EXPECT_EQ(panel->StartTime().UnixSeconds(), at(0, 10, 15, 0).UnixSeconds());

        // Shown again while visible: a note, nothing changes.
        typeInto(panel->tfMinutes, QStringLiteral("20"));
        LogCapture log;
        panel->Show();
        EXPECT_TRUE(log.debugLog().join(QLatin1Char('\n')).contains(
            QStringLiteral("RetroactiveTimeEdit.Show called but already visible.")));
        EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("20"));
        EXPECT_EQ(panel->tfStartTime->text(), QStringLiteral("10:10"));
        panel->Cancel();
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(window->TheUIState()->MainAreaShowRetroactiveEdit());
    }
}

TEST_F(RetroactivePanel, MinutesTypedInEveryForm) {
    const struct {
        const char* typed;
        const char* start;
        const char* label;
    } cases[] = {
        {"90", "09:00", "minutes ago (1h 30m)"}, {"1.5", "09:00", "minutes ago (1h 30m)"},
        {"1:30", "09:00", "minutes ago (1h 30m)"}, {"45m", "09:45", "minutes ago"},
        {"60", "09:30", "minutes ago"},           {"61", "09:29", "minutes ago (1h 1m)"},
        {"0", "10:15", "minutes ago"},            {"", "10:15", "minutes ago"},
        {"junk", "10:15", "minutes ago"},
    };
    window->choose(QStringLiteral("Start At"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        panel->SetStartTime(at(0, 10, 15, 0));
        typeInto(panel->tfMinutes, QString::fromLatin1(c.typed));
        EXPECT_EQ(panel->tfMinutes->text(), QString::fromLatin1(c.typed)) << "the field keeps what is typed";
        EXPECT_EQ(panel->tfStartTime->text(), QString::fromLatin1(c.start));
        EXPECT_EQ(hhmm(panel->StartTime()), QString::fromLatin1(c.start));
        EXPECT_EQ(panel->lMinutesAgo->text(), QString::fromLatin1(c.label));
    }
    // A time typed in the start-time field sets the start and the minutes.
    typeInto(panel->tfStartTime, QStringLiteral("9:50"));
    EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("40"));
    EXPECT_EQ(panel->tfStartTime->text(), QStringLiteral("9:50"));
    EXPECT_TRUE(panel->ArrowStartTime->isVisible());
    EXPECT_FALSE(panel->ArrowMinutesAgo->isVisible());
}

// C2: forms of "minutes ago" people type with blanks, units in
// words, marks of direction or a range: each is the time meant, never
// another number of minutes.
TEST_F(RetroactivePanel, MinutesTypedWithBlanksWordsAndMarks) {
    const struct {
        const char* locale;
        const char* typed;
        const char* start;
    } cases[] = {
        {"de_DE", "1 30", "09:00"},          {"de_DE", "1h 30m", "09:00"},   {"de_DE", "90 min", "09:00"},
        {"de_DE", "90\u00A0", "09:00"},      {"de_DE", "\u200F90", "09:00"}, {"de_DE", " 90 ", "09:00"},
        {"de_DE", "9-10", "09:30"},  // a range is its length, an hour (as every duration field reads it)
        {"en_US", "1,5", "09:00"},      {"en_US", "1.5h", "09:00"},
        {"de_DE", "\uFF19\uFF10", "09:00"},
    };
    window->choose(QStringLiteral("Start At"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " [" + c.typed + "]");
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        panel->SetStartTime(at(0, 10, 15, 0));
        RetypeText(panel->tfMinutes, QString::fromUtf8(c.typed));
        EXPECT_EQ(Utils::ShortTimeWorking(panel->StartTime()),
                  Utils::ShortTimeWorking(at(0, QString::fromLatin1(c.start).left(2).toInt(),
                                             QString::fromLatin1(c.start).mid(3).toInt(), 0)));
    }
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
}

TEST_F(RetroactivePanel, TimesTypedInTheStartField) {
    const struct {
        const char* typed;
        const char* start;  // the panel's start afterwards
    } cases[] = {
        {"2:3", "02:03"},   // no PM given: early morning of the panel's day
        {" Now ", "10:30"}, // blanks around are ignored
        {"0", "00:00"},      {"0:00", "00:00"}, {"0.00", "00:00"},
        {"abc", "10:15"},   // no time: nothing changes
    };
    window->choose(QStringLiteral("Start At"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        panel->SetStartTime(at(0, 10, 15, 0));
        const QString minutesBefore = panel->tfMinutes->text();
        typeInto(panel->tfStartTime, QString::fromLatin1(c.typed));
        EXPECT_EQ(panel->tfStartTime->text(), QString::fromLatin1(c.typed)) << "typing is never rewritten";
        EXPECT_EQ(hhmm(panel->StartTime()), QString::fromLatin1(c.start));
        EXPECT_EQ(panel->StartTime().Day(), 10);
        if (QString::fromLatin1(c.start) == QLatin1String("10:15"))
            EXPECT_EQ(panel->tfMinutes->text(), minutesBefore);
    }
    // A refresh from elsewhere (the arrows) rewrites the field formatted.
    typeInto(panel->tfStartTime, QStringLiteral("9:5"));
    panel->MoveStartTime(60);
    EXPECT_EQ(panel->tfStartTime->text(), QStringLiteral("09:06"));
    // The arrows show only while the field has the focus.
    EXPECT_TRUE(panel->ArrowStartTime->isVisible());
    panel->tfMinutes->setFocus();
    EXPECT_TRUE(waitUntil([&] { return !panel->ArrowStartTime->isVisible(); }));
}

TEST_F(RetroactivePanel, Arrows) {
    window->choose(QStringLiteral("Start At"));
    const auto click = [](UpDownArrows* arrows, bool up) {
        arrows->show();
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(6, up ? 4 : 19));
    };
    click(panel->ArrowStartTime, true);
    EXPECT_EQ(panel->tfStartTime->text(), QStringLiteral("10:16"));
    EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("14"));
    click(panel->ArrowStartTime, false);
    click(panel->ArrowStartTime, false);
    EXPECT_EQ(panel->tfStartTime->text(), QStringLiteral("10:14"));
    click(panel->ArrowMinutesAgo, true);
    EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("17"));
    // Down below zero: the start lies in the future.
    panel->SetStartTime(at(0, 10, 30, 0));
    click(panel->ArrowMinutesAgo, false);
    EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("-1"));
    EXPECT_EQ(panel->tfStartTime->text(), QStringLiteral("10:31"));
}

TEST_F(RetroactivePanel, StartStopAndSwitch) {
    enum Setup { Idle, Timing };
    struct Case {
        const char* what;
        const char* mode;
        Setup setup;
        int clockDay, clockH, clockM;
        const char* minutes;  // typed into the minutes field first (or null)
        const char* time;     // then typed into the start-time field (or null)
        Date expectStart;
        int64_t expectSeconds;  // the old (or only) session's duration; -1: unchanged
        bool expectTiming;
    };
    const Date sessionStart = at(0, 9, 5, 42);
    const Case cases[] = {
        {"start at 10:00", "Start At", Idle, 0, 10, 30, nullptr, "10:00", at(0, 10, 0, 0), 1800, true},
        {"start across midnight", "Start At", Idle, 1, 0, 30, "90", nullptr, at(0, 23, 0, 0), 5400, true},
        {"start at 12:30 AM, a quarter after midnight", "Start At", Idle, 1, 0, 45, nullptr, "12:30 AM",
         at(1, 0, 30, 0), 900, true},
        {"start at 12:30 PM", "Start At", Idle, 0, 12, 45, nullptr, "12:30 PM", at(0, 12, 30, 0), 900, true},
        {"start at 00:30", "Start At", Idle, 1, 0, 45, nullptr, "00:30", at(1, 0, 30, 0), 900, true},
        // A start is never ahead of now: a time still to come is yesterday's.
        {"start at a time still to come", "Start At", Idle, 0, 10, 30, nullptr, "11:00", at(-1, 11, 0, 0),
         23 * 3600 + 1800, true},
        {"start at midnight, more than 12 hours back", "Start At", Idle, 0, 14, 7, nullptr, "00:00",
         at(0, 0, 0, 0), 14 * 3600 + 7 * 60, true},
        {"start unreadable: nothing", "Start At", Idle, 0, 10, 30, nullptr, "zz", Date(), -1, false},
        {"minutes unreadable: nothing", "Start At", Idle, 0, 10, 30, "9-", nullptr, Date(), -1, false},
        {"stop at 10:20", "Stop At", Timing, 0, 10, 30, nullptr, "10:20", sessionStart, 75 * 60, false},
        {"stop before the start: ends now", "Stop At", Timing, 0, 10, 30, nullptr, "9:00", sessionStart,
         84 * 60 + 18, false},
        {"stop after now: ends now", "Stop At", Timing, 0, 10, 30, nullptr, "11:00", sessionStart, 84 * 60 + 18,
         false},
        {"stop unreadable: nothing", "Stop At", Timing, 0, 10, 30, nullptr, "zz", sessionStart, -1, true},
        {"switch at 10:20", "Switch", Timing, 0, 10, 30, nullptr, "10:20", sessionStart, 75 * 60, false},
        {"switch unreadable: nothing", "Switch", Timing, 0, 10, 30, nullptr, "zz", sessionStart, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->CreateEmptySession();
        setClock(0, 10, 30, 0);
        std::shared_ptr<Session> session =
            c.setup == Timing ? timingSince(sessionStart) : window->CurrentSession();
        setClock(c.clockDay, c.clockH, c.clockM, 0);
        const double startBefore = session->TheDate().UnixSeconds();
        const int64_t durationBefore = session->GetTimeUnrounded();
        window->choose(QString::fromLatin1(c.mode));
        ASSERT_TRUE(panel->isVisible());
        if (c.minutes)
            typeInto(panel->tfMinutes, QString::fromLatin1(c.minutes));
        if (c.time)
            typeInto(panel->tfStartTime, QString::fromLatin1(c.time));
        const bool playBefore = window->TheUIState()->MainAreaShowingPlay();
        clearRecorders();
        dialogs.asked.clear();
        QTest::keyClick(c.minutes && !c.time ? static_cast<QWidget*>(panel->tfMinutes) : panel->tfStartTime,
                        Qt::Key_Return);
        // A text that is no time is refused with a message, and the panel
        // stays for it to be mended.
        EXPECT_EQ(panel->isVisible(), c.expectSeconds < 0);
        EXPECT_EQ(dialogs.asked.size(), c.expectSeconds < 0 ? 1 : 0);

        if (c.expectSeconds < 0) {
            EXPECT_EQ(window->CurrentSession(), session);
            EXPECT_EQ(session->TheDate().UnixSeconds(), startBefore);
            EXPECT_EQ(session->GetTimeUnrounded(), durationBefore);
            EXPECT_EQ(session->IsTiming(), c.expectTiming);
            EXPECT_EQ(window->TheUIState()->MainAreaShowingPlay(), playBefore);
            panel->Cancel();
            window->StopTiming(nullptr);
            continue;
        }
        EXPECT_EQ(session->TheDate().UnixSeconds(), c.expectStart.UnixSeconds())
            << Utils::LongTimeWorking(session->TheDate()).toStdString();
        EXPECT_EQ(session->GetTimeUnrounded(), c.expectSeconds);
        EXPECT_GE(session->GetTimeUnrounded(), 0);
        EXPECT_EQ(session->IsTiming(), c.expectTiming);
        if (QString::fromLatin1(c.mode) == QLatin1String("Switch")) {
            const auto next = window->CurrentSession();
            ASSERT_NE(next, session);
            EXPECT_TRUE(next->IsTiming());
            EXPECT_EQ(next->TheDate().UnixSeconds(), session->GetEndTimeUnrounded().UnixSeconds())
                << "the two sessions meet";
            EXPECT_EQ(next->TheDate().UnixSeconds(), at(0, 10, 20, 42).UnixSeconds());
            EXPECT_EQ(next->GetTimeUnrounded(), 9 * 60 + 18);
            flush();
            EXPECT_TRUE(onBus.posted.contains(next->UID)) << "the new start is posted";
        }
        window->StopTiming(nullptr);
    }
}

// "Start as of" a typed time in each locale and on both clocks: AM and PM
// mean the same on each, and noon and midnight are those times.
TEST_F(RetroactivePanel, StartAtMidnightAndNoonInEachLocale) {
    struct Row {
        int clockDay, clockH, clockM;
        const char* typed;
        int startDay, startH, startM;
    };
    const Row rows[] = {
        {1, 0, 45, "12:30 AM", 1, 0, 30}, {1, 0, 45, "00:30", 1, 0, 30}, {1, 0, 45, "midnight", 1, 0, 0},
        {0, 12, 45, "12:30 PM", 0, 12, 30}, {0, 12, 45, "noon", 0, 12, 0}, {0, 23, 45, "11:30 PM", 0, 23, 30},
    };
    for (const char* name : {"en_US", "en_GB", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(name) + " / " + r.typed);
            window->CreateEmptySession();
            setClock(r.clockDay, r.clockH, r.clockM, 0);
            const auto session = window->CurrentSession();
            window->choose(QStringLiteral("Start At"));
            typeInto(panel->tfStartTime, QString::fromLatin1(r.typed));
            QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
            EXPECT_TRUE(session->IsTiming());
            EXPECT_EQ(session->TheDate().UnixSeconds(), at(r.startDay, r.startH, r.startM, 0).UnixSeconds())
                << Utils::LongTimeWorking(session->TheDate()).toStdString();
            window->StopTiming(nullptr);
        }
    }
}

// On the night the clocks go forward, a timer stopped as of a time before
// the change, while the clock already shows summer time, lasts the time that
// passed from its start to that time.
TEST_F(RetroactivePanel, StopAtATimeBeforeTheClocksWentForward) {
    const ScopedTZ tz("Europe/Berlin");
    clock->followSystemZone();
    // 00:30 local (winter time) on 29 March 2026; the clocks go from 2:00 to 3:00.
    const qint64 started = QDateTime(QDate(2026, 3, 28), QTime(23, 30), Qt::UTC).toSecsSinceEpoch();
    window->CreateEmptySession();
    clock->setNow(started * 1000);
    window->StartTiming(nullptr);
    auto session = window->CurrentSession();
    ASSERT_EQ(session->TheDate().Hour(), 0);
    clock->setNow((started + 3 * 3600) * 1000);  // 04:30 summer time
    ASSERT_EQ(Date::now().Hour(), 4);
    window->choose(QStringLiteral("Stop At"));
    typeInto(panel->tfStartTime, QStringLiteral("1:45"));
    QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
    EXPECT_FALSE(session->IsTiming());
    EXPECT_EQ(session->GetTimeUnrounded(), 75 * 60);
    window->StopTiming(nullptr);
}

// C7: where the clocks go back half an hour (Lord Howe Island, 5 April 2026:
// 02:00 at +11:00 becomes 01:30 at +10:30), a timer stopped as of minutes
// ago from the second pass of the repeated half hour ends that long before
// now, in the first pass, though the time of day it shows came round again.
TEST_F(RetroactivePanel, StopAsOfMinutesAgoInTheRepeatedHalfHour) {
    const ScopedTZ tz("Australia/Lord_Howe");
    clock->followSystemZone();
    const qint64 started = QDateTime(QDate(2026, 4, 4), QTime(14, 0), Qt::UTC).toSecsSinceEpoch();  // 01:00 +11:00
    for (const char* mode : {"Stop At", "Switch"}) {
        SCOPED_TRACE(mode);
        window->CreateEmptySession();
        clock->setNow(started * 1000);
        window->StartTiming(nullptr);
        auto session = window->CurrentSession();
        ASSERT_EQ(session->TheDate().Hour(), 1);
        clock->setNow((started + 80 * 60) * 1000);  // 01:50 +10:30, the second 01:50
        ASSERT_EQ(Date::now().Hour(), 1);
        ASSERT_EQ(Date::now().Minute(), 50);
        window->choose(QString::fromLatin1(mode));
        typeInto(panel->tfMinutes, QStringLiteral("30"));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        EXPECT_FALSE(session->IsTiming());
        EXPECT_EQ(session->GetTimeUnrounded(), 50 * 60);
        EXPECT_EQ(session->GetEndTimeUnrounded().UnixSeconds(), double(started + 50 * 60));
        window->StopTiming(nullptr);
    }
}

// C31, C32: in the second pass of the repeated hour (Berlin, 25 October 2026,
// 02:20 at +01:00), half an hour ago is 02:50 of the first pass, a time of
// day later than the clock shows now but still in the past: Start, Stop and
// Switch as of it take that moment, not one on another day.
TEST_F(RetroactivePanel, MinutesAgoFromTheSecondPassReachBackIntoTheFirst) {
    const ScopedTZ tz("Europe/Berlin");
    clock->followSystemZone();
    const qint64 started = QDateTime(QDate(2026, 10, 24), QTime(23, 30), Qt::UTC).toSecsSinceEpoch();  // 01:30 +02:00
    const qint64 now = QDateTime(QDate(2026, 10, 25), QTime(1, 20), Qt::UTC).toSecsSinceEpoch();        // 02:20 +01:00
    const qint64 halfAnHourAgo = now - 30 * 60;                                                        // 02:50 +02:00
    for (const char* mode : {"Stop At", "Switch"}) {
        SCOPED_TRACE(mode);
        window->CreateEmptySession();
        clock->setNow(started * 1000);
        window->StartTiming(nullptr);
        auto session = window->CurrentSession();
        clock->setNow(now * 1000);
        ASSERT_EQ(localText(Date::now()), QStringLiteral("2026-10-25 02:20:00 +01:00"));
        window->choose(QString::fromLatin1(mode));
        typeInto(panel->tfMinutes, QStringLiteral("30"));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        EXPECT_FALSE(session->IsTiming());
        EXPECT_EQ(session->GetTimeUnrounded(), 80 * 60);
        EXPECT_EQ(localText(session->GetEndTimeUnrounded()), QStringLiteral("2026-10-25 02:50:00 +02:00"));
        if (QLatin1String(mode) == QLatin1String("Switch")) {
            auto next = window->CurrentSession();
            ASSERT_NE(next, session);
            EXPECT_EQ(next->TheDate().UnixSeconds(), double(halfAnHourAgo));
            EXPECT_EQ(next->GetTimeUnrounded(), 30 * 60);
        }
        window->StopTiming(nullptr);
    }
    window->CreateEmptySession();
    clock->setNow(now * 1000);
    window->choose(QStringLiteral("Start At"));
    typeInto(panel->tfMinutes, QStringLiteral("30"));
    QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
    auto started30 = window->CurrentSession();
    ASSERT_TRUE(started30->IsTiming());
    EXPECT_EQ(localText(started30->TheDate()), QStringLiteral("2026-10-25 02:50:00 +02:00"));
    EXPECT_EQ(started30->GetTimeUnrounded(), 30 * 60);
    window->StopTiming(nullptr);
}

// C42, C43: the panel left open while the computer moves to another zone or
// past midnight: Done on the start it offered, untouched, starts or stops
// the timer that long ago, never hours away.
TEST_F(RetroactivePanel, AStartOfferedStaysThatMomentWhileThePanelStaysOpen) {
    const ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    const qint64 shownAt = QDateTime(QDate(2026, 6, 10), QTime(8, 30), Qt::UTC).toSecsSinceEpoch();  // 10:30 +02:00
    struct Row {
        const char* what;
        const char* mode;
        const char* zoneThen;  // nullptr: the zone stays
        qint64 later;          // seconds after Show that Done is pressed
    };
    const Row rows[] = {
        {"C42 start, moved to New York", "Start At", "America/New_York", 60},
        {"C42 start, moved to Kathmandu", "Start At", "Asia/Kathmandu", 60},
        {"C42 stop, moved to New York", "Stop At", "America/New_York", 60},
        {"C43 start, over midnight", "Start At", nullptr, 14 * 3600},
        {"C43 stop, over midnight", "Stop At", nullptr, 14 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        window->CreateEmptySession();
        std::shared_ptr<Session> timed;
        if (QLatin1String(row.mode) == QLatin1String("Stop At"))
            timed = timingSince(Date::fromUnixSeconds(double(shownAt - 3600), 2.0));
        clock->setNow(shownAt * 1000);
        window->choose(QString::fromLatin1(row.mode));
        ASSERT_EQ(panel->tfStartTime->text(), QStringLiteral("10:15"));
        std::optional<ScopedTZ> moved;
        if (row.zoneThen) {
            moved.emplace(row.zoneThen);
            clock->followSystemZone();
        }
        clock->setNow((shownAt + row.later) * 1000);
        ASSERT_NE(Date::now().Hour(), 10) << "the clock reads another hour now";
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        const qint64 offered = shownAt - 15 * 60;
        if (timed) {
            EXPECT_FALSE(timed->IsTiming());
            EXPECT_EQ(qint64(timed->GetEndTimeUnrounded().UnixSeconds()), offered);
            EXPECT_EQ(timed->GetTimeUnrounded(), 45 * 60);
        } else {
            auto started = window->CurrentSession();
            ASSERT_TRUE(started->IsTiming());
            EXPECT_EQ(qint64(started->TheDate().UnixSeconds()), offered);
            EXPECT_EQ(started->GetTimeUnrounded(), 15 * 60 + row.later);
        }
        window->StopTiming(nullptr);
        moved.reset();
        clock->followSystemZone();
    }
}

TEST_F(RetroactivePanel, KeysAndOtherModes) {
    window->choose(QStringLiteral("Start At"));
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(window->TheUIState()->MainAreaShowRetroactiveEdit());
    EXPECT_TRUE(window->TheUIState()->MainAreaShowingNothingTiming()) << "back to the idle panel";

    window->choose(QStringLiteral("Something else"));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->lStartStopTimer->text(), QStringLiteral("Start timer at")) << "an unknown mode keeps the label";
    QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(window->running);
    EXPECT_FALSE(window->CurrentSession()->IsTiming());
}

TEST_F(RetroactivePanel, Screenshot) {
    window->choose(QStringLiteral("Switch"));
    typeInto(panel->tfMinutes, QStringLiteral("90"));
    QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
    if (folder.isEmpty())
        folder = TestHome::path() + QStringLiteral("/shots");
    QDir().mkpath(folder);
    EXPECT_TRUE(panel->grab().save(folder + QStringLiteral("/retroactive-panel.png")));
}

}  // namespace

namespace {

// C1, C3: the start the panel writes in the locale's own short time format
// (the day half written first, digits of another script) is the start the
// actions take: Start as of the quarter Show offers starts 15 minutes ago,
// and Stop as of it ends a timer 15 minutes ago.
TEST_F(RetroactivePanel, TheStartShownIsTakenInEveryScriptAndDayHalfOrder) {
    const char* const locales[] = {"ko_KR", "zh_CN", "zh_TW", "fa_IR", "bn_BD", "mr_IN", "my_MM", "th_TH", "ar_SA"};
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));

        window->CreateEmptySession();
        setClock(0, 14, 30, 0);
        const auto started = window->CurrentSession();
        window->choose(QStringLiteral("Start At"));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(started->IsTiming());
        EXPECT_EQ(started->TheDate().UnixSeconds(), at(0, 14, 15, 0).UnixSeconds());
        EXPECT_EQ(started->GetTimeUnrounded(), 900);
        window->StopTiming(nullptr);

        window->CreateEmptySession();
        const auto stopped = timingSince(at(0, 13, 0, 0));
        setClock(0, 14, 30, 0);
        window->choose(QStringLiteral("Stop At"));
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(stopped->IsTiming());
        EXPECT_EQ(stopped->GetTimeUnrounded(), 75 * 60);
        panel->Cancel();
    }
}

}  // namespace
