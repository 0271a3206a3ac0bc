// The time change arrows over real sessions: typed keys as one table of
// cases delivered through the clicks bus on a later turn, the arrows'
// clicks with Shift recorded or held, and keys still queued when the arrows
// lose focus.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/Broadcaster.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/KeyState.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Monday 2026-03-09 as day 0.
Date at(int day, int hour, int minute) {
    return Date::fromLocalFields(2026, 3, 9 + day, hour, minute, 0);
}

class ChangeArrowsKeys : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
        clicks = std::make_shared<Broadcaster>();
        window = std::make_unique<QWidget>();
        arrows = new ChangeArrows(window.get());
        window->show();
    }
    void TearDown() override {
        KeyState::setSources({}, {});
        QLocale::setDefault(QLocale::system());
        window.reset();
        CloudRecordsFixture::TearDown();
    }
    std::shared_ptr<Session> session(const Date& start, int64_t seconds) {
        auto s = newSession(acme, seconds, QString());
        s->SetTheDate(start);
        s->SetTime(seconds);
        s->SetDoNotRound(true);
        return s;
    }
    // "d HH:MM" of a moment, the day counted from Monday.
    static QString text(const Date& d) {
        const int day = qRound((Date::fromLocalFields(d.Year(), d.Month(), d.Day()).UnixSeconds() -
                                Date::fromLocalFields(2026, 3, 9).UnixSeconds()) /
                               86400.0);
        return QStringLiteral("%1 %2:%3")
            .arg(day)
            .arg(d.Hour(), 2, 10, QLatin1Char('0'))
            .arg(d.Minute(), 2, 10, QLatin1Char('0'));
    }
    QString state(const std::shared_ptr<Session>& s) const {
        return text(s->TheDate()) + QStringLiteral(" - ") + text(s->GetEndTimeUnrounded());
    }
    // Posts the key as the list does and lets the bus deliver it.
    void type(const QString& key) {
        clicks->Broadcast(key, nullptr, QString());
        ASSERT_TRUE(waitUntil([this] { return clicks->QueuedKeys().isEmpty(); }, 2000));
    }

    std::shared_ptr<Project> acme;
    std::shared_ptr<Broadcaster> clicks;
    std::unique_ptr<QWidget> window;
    ChangeArrows* arrows = nullptr;
};

TEST_F(ChangeArrowsKeys, TypedKeysTable) {
    struct Case {
        const char* what;
        const char* locale;
        int changeWhat, amount;
        Date start;
        int64_t seconds;
        QStringList keys;
        QStringList after;  // the session after each key
    };
    const Case cases[] = {
        {"start minutes 4 5 7 9", "de_DE", ChangeArrows::Start, 60, at(0, 9, 0), 7200, {"4", "5", "7", "9"},
         {"0 09:04 - 0 11:00", "0 09:45 - 0 11:00", "0 09:57 - 0 11:00", "0 09:09 - 0 11:00"}},
        {"start minutes 6 0: the next hour", "de_DE", ChangeArrows::Start, 60, at(0, 9, 0), 7200, {"6", "0"},
         {"0 09:06 - 0 11:00", "0 10:00 - 0 11:00"}},
        {"start hour after the end", "de_DE", ChangeArrows::Start, 3600, at(0, 9, 0), 7200, {"1", "3"},
         {"0 01:00 - 0 11:00", "0 13:00 - 0 13:00"}},
        // C9: on a 12-hour clock the hour typed on an afternoon start is an
        // afternoon hour; the end stays.
        {"start hour, 12-hour clock, afternoon", "en_US", ChangeArrows::Start, 3600, at(0, 14, 0), 3600, {"1", "2"},
         {"0 13:00 - 0 15:00", "0 12:00 - 0 15:00"}},
        {"start hour, 12-hour clock, morning", "en_US", ChangeArrows::Start, 3600, at(0, 9, 0), 7200, {"8"},
         {"0 08:00 - 0 11:00"}},
        {"end hour, 12-hour clock", "en_US", ChangeArrows::End, 3600, at(0, 13, 0), 7200, {"1", "2"},
         {"0 13:00 - 0 13:00", "0 13:00 - 1 00:00"}},
        {"end hour, 24-hour clock, same day: 14 is 14", "de_DE", ChangeArrows::End, 3600, at(0, 1, 0), 3600,
         {"1", "4"}, {"0 01:00 - 0 01:00", "0 01:00 - 0 14:00"}},
        {"end hour, 24-hour clock, next day", "de_DE", ChangeArrows::End, 3600, at(0, 9, 0), 3600, {"2", "2"},
         {"0 09:00 - 1 02:00", "0 09:00 - 0 22:00"}},
        {"end hour of a session over a day", "de_DE", ChangeArrows::End, 3600, at(0, 9, 0), 26 * 3600, {"8"},
         {"0 09:00 - 2 08:00"}},
        {"end minutes", "de_DE", ChangeArrows::End, 60, at(0, 9, 0), 3600, {"3", "7", "9"},
         {"0 09:00 - 0 10:03", "0 09:00 - 0 10:37", "0 09:00 - 0 10:09"}},
        {"start AM/PM: p, a and the arrows flip, a digit changes nothing", "en_US", ChangeArrows::StartAmPm, 0,
         at(0, 9, 0), 3600, {"p", "A", QString(QChar(30)), "5"},
         {"0 21:00 - 0 22:00", "0 09:00 - 0 10:00", "0 21:00 - 0 22:00", "0 21:00 - 0 22:00"}},
        {"end AM/PM", "en_US", ChangeArrows::EndAmPm, 0, at(0, 9, 0), 3600, {"P", QString(QChar(31))},
         {"0 09:00 - 0 22:00", "0 09:00 - 0 10:00"}},
        {"keys that mean nothing", "de_DE", ChangeArrows::Start, 60, at(0, 9, 0), 3600,
         {"x", "\r", "\t", QString(QChar(27)), QString(QChar(8)), "12"},
         {"0 09:00 - 0 10:00", "0 09:00 - 0 10:00", "0 09:00 - 0 10:00", "0 09:00 - 0 10:00", "0 09:00 - 0 10:00",
          "0 09:00 - 0 10:00"}},
        {"up and down keys on the start", "de_DE", ChangeArrows::Start, 60, at(0, 9, 0), 3600,
         {"+", "=", QString(QChar(29)), QString(QChar(11)), "-", "_", QString(QChar(28)), QString(QChar(12))},
         {"0 09:01 - 0 10:00", "0 09:02 - 0 10:00", "0 09:03 - 0 10:00", "0 09:04 - 0 10:00", "0 09:03 - 0 10:00",
          "0 09:02 - 0 10:00", "0 09:01 - 0 10:00", "0 09:00 - 0 10:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        auto s = session(c.start, c.seconds);
        arrows->Init(s, c.changeWhat, c.amount, clicks);
        EXPECT_TRUE(arrows->isVisible());
        ASSERT_EQ(c.keys.size(), c.after.size());
        for (int i = 0; i < c.keys.size(); ++i) {
            const QString before = state(s);
            clicks->Broadcast(c.keys[i], nullptr, QString());
            EXPECT_EQ(state(s), before) << "delivered on a later turn, not at once";
            type(QString());  // waits for the delivery
            EXPECT_EQ(state(s), c.after[i]) << "after key " << i << " '" << c.keys[i].toStdString() << "'";
        }
        arrows->LoseFocus();
    }
}

TEST_F(ChangeArrowsKeys, DurationDigitsTable) {
    struct Case {
        const char* what;
        int amount;
        int64_t seconds;
        QStringList keys;
        std::vector<int64_t> after;
        bool initFirst = true;
    };
    const Case cases[] = {
        {"minutes, 60 step: .25 then 7", 60, 5400, {".", "2", "5", "7"}, {5400, 3600 + 720, 3600 + 900, 3600 + 57 * 60}},
        {"minutes, 60 step without separator; 61 and above start again", 60, 600, {"4", "7", "1"},
         {4 * 60, 47 * 60, 1 * 60}},
        {"minutes, 180 step: .25", 180, 3600, {",", "2", "5"}, {3600, 3600 + 720, 3600 + 900}},
        {"minutes, 180 step: 3 alone", 180, 3600, {"3"}, {3600 + 107}},
        // Every digit counts: a duration of a hundred hours and more is typed
        // as it is shown. One that would pass the longest time a session
        // holds (876,600 hours) starts the hours again.
        {"hours 1 2 9: 129", 3600, 1200, {"1", "2", "9"}, {3600 + 1200, 12 * 3600 + 1200, 129 * 3600 + 1200}},
        {"hours of nines up to the longest time, then again", 3600, 1200, {"9", "9", "9", "9", "9", "9", "9"},
         {9 * 3600 + 1200, 99 * 3600 + 1200, 999 * 3600 + 1200, 9999 * 3600 + 1200, 99999 * 3600 + 1200,
          9 * 3600 + 1200, 99 * 3600 + 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(at(0, 9, 0), c.seconds);
        arrows->Init(s, ChangeArrows::Duration, c.amount, clicks);
        for (size_t i = 0; i < c.after.size(); ++i) {
            type(c.keys[int(i)]);
            EXPECT_EQ(s->GetTimeUnrounded(), c.after[i]) << "after key " << i;
            EXPECT_EQ(text(s->TheDate()), QStringLiteral("0 09:00")) << "the start stays";
        }
        arrows->LoseFocus();
    }
}

// Digits typed on the nights the clocks change set a clock reading: the end
// or start is the moment the clock showed it, the end at its own offset, also
// when the end hour typed lies on the next day, over the change.
TEST_F(ChangeArrowsKeys, DigitsOnTheNightsTheClocksChange) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    struct Case {
        const char* what;
        int changeWhat;
        const char* from;  // the session lasts 20 minutes from here
        const char* key;
        const char* start;
        const char* end;
        int64_t seconds;
    };
    const Case cases[] = {
        {"end hour 4 is summer time", ChangeArrows::End, "2026-03-29 01:30:00 +01:00", "4",
         "2026-03-29 01:30:00 +01:00", "2026-03-29 04:50:00 +02:00", 8400},
        {"start hour 1 is winter time, the end stays", ChangeArrows::Start, "2026-03-29 03:40:00 +02:00", "1",
         "2026-03-29 01:40:00 +01:00", "2026-03-29 04:00:00 +02:00", 4800},
        // 13r4-E1, 13r4-E2: 3 o'clock lies before the start, so on the next
        // day, a day of 23 or of 25 hours.
        {"end hour 3 the next morning, over the skipped hour", ChangeArrows::End, "2026-03-28 22:00:00 +01:00", "3",
         "2026-03-28 22:00:00 +01:00", "2026-03-29 03:20:00 +02:00", 15600},
        {"end hour 3 the next morning, over the repeated hour", ChangeArrows::End, "2026-10-24 22:00:00 +02:00", "3",
         "2026-10-24 22:00:00 +02:00", "2026-10-25 03:20:00 +01:00", 22800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(localDate(QString::fromLatin1(c.from)), 1200);
        arrows->Init(s, c.changeWhat, 3600, clicks);
        type(QString::fromLatin1(c.key));
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(c.start));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(c.end));
        EXPECT_EQ(s->GetTimeUnrounded(), c.seconds);
        arrows->LoseFocus();
    }
}

// C27-C30: minutes typed on the nights the clocks change move the time
// within the hour it lies in: in the repeated hour the typed minute keeps the
// offset the clock showed (the first 02:xx or the second), and "60" carries
// into the hour after it, over the skipped hour too.
TEST_F(ChangeArrowsKeys, MinutesTypedOnTheNightsTheClocksChangeStayInTheirHour) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    struct Case {
        const char* what;
        int changeWhat;
        const char* start;
        const char* end;
        QStringList keys;
        const char* startAfter;
        const char* endAfter;
        int64_t seconds;
    };
    const Case cases[] = {
        {"C27 end minutes in the second 02:xx", ChangeArrows::End, "2026-10-25 01:50:00 +02:00",
         "2026-10-25 02:40:00 +01:00", {"1", "5"}, "2026-10-25 01:50:00 +02:00", "2026-10-25 02:15:00 +01:00", 5100},
        {"C27 end minutes in the first 02:xx", ChangeArrows::End, "2026-10-25 01:50:00 +02:00",
         "2026-10-25 02:40:00 +02:00", {"1", "5"}, "2026-10-25 01:50:00 +02:00", "2026-10-25 02:15:00 +02:00", 1500},
        {"C28 start minutes in the second 02:xx, the end stays", ChangeArrows::Start, "2026-10-25 02:10:00 +01:00",
         "2026-10-25 03:00:00 +01:00", {"4", "0"}, "2026-10-25 02:40:00 +01:00", "2026-10-25 03:00:00 +01:00", 1200},
        {"C29 end minutes 60 from the first 01:xx", ChangeArrows::End, "2026-10-25 01:00:00 +02:00",
         "2026-10-25 01:50:00 +02:00", {"6", "0"}, "2026-10-25 01:00:00 +02:00", "2026-10-25 02:00:00 +02:00", 3600},
        {"C30 start minutes 60 over the skipped hour", ChangeArrows::Start, "2026-03-29 01:10:00 +01:00",
         "2026-03-29 04:00:00 +02:00", {"6", "0"}, "2026-03-29 03:00:00 +02:00", "2026-03-29 04:00:00 +02:00", 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Date start = localDate(QString::fromLatin1(c.start));
        const int64_t seconds =
            int64_t(localTextMs(QString::fromLatin1(c.end)) - localTextMs(QString::fromLatin1(c.start))) / 1000;
        auto s = session(start, seconds);
        ASSERT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(c.end)) << "the fixture's own session";
        arrows->Init(s, c.changeWhat, 60, clicks);
        for (const QString& key : c.keys)
            type(key);
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(c.startAfter));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(c.endAfter));
        EXPECT_EQ(s->GetTimeUnrounded(), c.seconds);
        arrows->LoseFocus();
    }
}

// 13r6-A8: digits typed on a keyboard of another script (Arabic-Indic,
// Devanagari, full-width) set the time as the same digits in ASCII do;
// signs that only look like numbers (superscripts, fractions) set nothing.
TEST_F(ChangeArrowsKeys, DigitsOfEveryScriptSetTheTime) {
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    struct Case {
        const char* what;
        int changeWhat, amount;
        QStringList keys;
        const char* after;
        int64_t seconds;
    };
    const Case cases[] = {
        {"Arabic-Indic start minutes", ChangeArrows::Start, 60, {"\u0664", "\u0665"}, "0 09:45 - 0 10:00", 900},
        {"Devanagari end minutes", ChangeArrows::End, 60, {"\u0968", "\u096A"}, "0 09:00 - 0 10:24", 5040},
        {"full-width duration hours", ChangeArrows::Duration, 3600, {"\uFF11", "\uFF12"}, "0 09:00 - 0 21:00",
         12 * 3600},
        {"Persian end hour", ChangeArrows::End, 3600, {"\u06F1", "\u06F1"}, "0 09:00 - 0 11:00", 7200},
        {"superscript two and a half are no digits", ChangeArrows::Start, 60, {"\u00B2", "\u00BD"},
         "0 09:00 - 0 10:00", 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(at(0, 9, 0), 3600);
        arrows->Init(s, c.changeWhat, c.amount, clicks);
        for (const QString& k : c.keys)
            type(k);
        EXPECT_EQ(state(s), QString::fromLatin1(c.after));
        EXPECT_EQ(s->GetTimeUnrounded(), c.seconds);
        arrows->LoseFocus();
    }
}

TEST_F(ChangeArrowsKeys, ValuesThatAreNoKeys) {
    auto s = session(at(0, 9, 0), 3600);
    arrows->Init(s, ChangeArrows::Start, 60, clicks);
    LogCapture log;
    EXPECT_FALSE(arrows->ReceiveBC(QVariant(42)));
    EXPECT_FALSE(arrows->ReceiveBC(QVariant()));
    EXPECT_FALSE(arrows->ReceiveBC(QVariant(QStringLiteral("x"))));
    const QString logged = log.debugLog().join(QLatin1Char('\n'));
    EXPECT_TRUE(logged.contains(QStringLiteral("non string"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("received nil")));
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Number got : x")));
    EXPECT_EQ(state(s), QStringLiteral("0 09:00 - 0 10:00"));
    // A digit with no session bound fails and is not used.
    arrows->LoseFocus();
    EXPECT_FALSE(arrows->ReceiveBC(QVariant(QStringLiteral("5"))));
}

TEST_F(ChangeArrowsKeys, ArrowClicksWithShiftRecordedOrHeld) {
    Qt::KeyboardModifiers recorded = Qt::NoModifier;
    Qt::KeyboardModifiers live = Qt::NoModifier;
    KeyState::setSources([&] { return recorded; }, [&] { return live; });
    struct Case {
        const char* what;
        int changeWhat, amount;
        int64_t seconds;
        bool up, recordedShift, liveShift;
        const char* after;
    };
    const Case cases[] = {
        {"start up: the end stays", ChangeArrows::Start, 600, 3600, true, false, false, "0 09:10 - 0 10:00"},
        {"start up, Shift held now: all moves", ChangeArrows::Start, 600, 3600, true, false, true, "0 09:10 - 0 10:10"},
        {"start up, Shift only recorded: the end stays", ChangeArrows::Start, 600, 3600, true, true, false,
         "0 09:10 - 0 10:00"},
        {"start up past a short duration: duration 0", ChangeArrows::Start, 3600, 1800, true, false, false,
         "0 10:00 - 0 10:00"},
        {"start down", ChangeArrows::Start, 3600, 1800, false, false, false, "0 08:00 - 0 09:30"},
        {"end up", ChangeArrows::End, 60, 3600, true, false, false, "0 09:00 - 0 10:01"},
        {"end down, Shift held now: all moves", ChangeArrows::End, 3600, 3600, false, false, true,
         "0 08:00 - 0 09:00"},
        {"duration up", ChangeArrows::Duration, 3600, 3600, true, false, false, "0 09:00 - 0 11:00"},
        {"duration up, Shift recorded: the start moves back", ChangeArrows::Duration, 3600, 3600, true, true, false,
         "0 08:00 - 0 10:00"},
        {"duration up, Shift only held now: the start stays", ChangeArrows::Duration, 3600, 3600, true, false, true,
         "0 09:00 - 0 11:00"},
        {"duration down never below 0", ChangeArrows::Duration, 3600, 1800, false, false, false, "0 09:00 - 0 09:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(at(0, 9, 0), c.seconds);
        arrows->Init(s, c.changeWhat, c.amount, clicks);
        recorded = c.recordedShift ? Qt::ShiftModifier : Qt::NoModifier;
        live = c.liveShift ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(6, c.up ? 4 : 19));
        EXPECT_EQ(state(s), QString::fromLatin1(c.after));
        arrows->LoseFocus();
    }
}

// 13r8-A3: a click on the arrows on the nights the clocks change moves the
// time by the step itself: over the skipped hour the clock jumps two, over
// the repeated one it shows the same time again at the later offset, and
// the time that stays is where it was.
TEST_F(ChangeArrowsKeys, ArrowClicksOnTheNightsTheClocksChange) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    Qt::KeyboardModifiers live = Qt::NoModifier;
    KeyState::setSources([] { return Qt::KeyboardModifiers(); }, [&] { return live; });
    struct Case {
        const char* what;
        int changeWhat;
        bool up, shift;
        const char* from;
        int64_t seconds;
        const char* start;
        const char* end;
        int64_t after;
    };
    const Case cases[] = {
        {"start hour up over the skipped hour", ChangeArrows::Start, true, false, "2026-03-29 01:30:00 +01:00", 5400,
         "2026-03-29 03:30:00 +02:00", "2026-03-29 04:00:00 +02:00", 1800},
        {"end hour down over the skipped hour", ChangeArrows::End, false, false, "2026-03-29 01:00:00 +01:00", 5400,
         "2026-03-29 01:00:00 +01:00", "2026-03-29 01:30:00 +01:00", 1800},
        {"whole session up over the skipped hour", ChangeArrows::Start, true, true, "2026-03-29 01:30:00 +01:00",
         1800, "2026-03-29 03:30:00 +02:00", "2026-03-29 04:00:00 +02:00", 1800},
        {"end hour up into the repeated hour", ChangeArrows::End, true, false, "2026-10-25 01:00:00 +02:00", 5400,
         "2026-10-25 01:00:00 +02:00", "2026-10-25 02:30:00 +01:00", 9000},
        {"start hour down out of the repeated hour", ChangeArrows::Start, false, false, "2026-10-25 02:30:00 +01:00",
         1800, "2026-10-25 02:30:00 +02:00", "2026-10-25 03:00:00 +01:00", 5400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(localDate(QString::fromLatin1(c.from)), c.seconds);
        arrows->Init(s, c.changeWhat, 3600, clicks);
        live = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(6, c.up ? 4 : 19));
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(c.start));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(c.end));
        EXPECT_EQ(s->GetTimeUnrounded(), c.after);
        arrows->LoseFocus();
    }
}

TEST_F(ChangeArrowsKeys, KeysQueuedBeforeLosingFocusAreNotApplied) {
    auto s = session(at(0, 9, 0), 3600);
    arrows->Init(s, ChangeArrows::Start, 60, clicks);
    clicks->Broadcast(QStringLiteral("+"), nullptr, QString());
    arrows->LoseFocus();
    EXPECT_FALSE(arrows->isVisible());
    EXPECT_EQ(arrows->MySession, nullptr);
    EXPECT_EQ(clicks->MemberCount(), 0);
    type(QStringLiteral("+"));
    EXPECT_EQ(state(s), QStringLiteral("0 09:00 - 0 10:00"));
    arrows->LoseFocus();  // hidden: nothing happens

    // GetFocus twice registers once; a new Init starts the digit pairing.
    arrows->Init(s, ChangeArrows::Start, 60, clicks);
    arrows->GetFocus();
    EXPECT_EQ(clicks->MemberCount(), 1);
    type(QStringLiteral("1"));
    arrows->Init(s, ChangeArrows::Start, 60, clicks);
    type(QStringLiteral("2"));
    EXPECT_EQ(text(s->TheDate()), QStringLiteral("0 09:02"));
}

// The session the arrows stand beside is deleted elsewhere (another window,
// a sync) while they show: no key and no click changes it, posts it or hands
// it on for the cloud again; each one beeps.
TEST_F(ChangeArrowsKeys, ASessionDeletedWhileTheArrowsShowIsLeftAlone) {
    ScriptedUserDialogs scripted;
    ScopedUserDialogs dialogs(&scripted);
    struct Case {
        const char* what;
        int changeWhat, amount;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"upper arrow on the duration", ChangeArrows::Duration, 60, [this] { arrows->Action(true); }},
        {"lower arrow on the start", ChangeArrows::Start, 3600,
         [this] { arrows->Action(false); }},
        {"AM/PM of the end", ChangeArrows::EndAmPm, 60, [this] { arrows->Action(true); }},
        {"up key on the end", ChangeArrows::End, 60, [this] { type(QStringLiteral("+")); }},
        {"hours typed on the duration", ChangeArrows::Duration, 3600,
         [this] { type(QStringLiteral("2")); }},
        {"minutes typed on the start", ChangeArrows::Start, 60,
         [this] { type(QStringLiteral("4")); }},
        {"hour typed on the end", ChangeArrows::End, 3600, [this] { type(QStringLiteral("3")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(at(0, 9, 0), 3600);
        arrows->Init(s, c.changeWhat, c.amount, clicks);
        s->Delete(true, nullptr, true, false);
        clearRecorders();
        const int beeps = scripted.beeps;
        c.act();
        flush();
        EXPECT_EQ(state(s), QStringLiteral("0 09:00 - 0 10:00"));
        EXPECT_TRUE(s->Deleted());
        EXPECT_FALSE(onBus.posted.contains(s->UID)) << "posted as changed";
        EXPECT_FALSE(recorded.posted.contains(s->UID)) << "handed on for the cloud";
        EXPECT_EQ(scripted.beeps, beeps + 1);
        arrows->LoseFocus();
    }
}

// W4: the arrows beside a session that starts in the first hour of 1970
// (UTC), the first moment every copy of the account holds: a click that
// would take the start before it beeps and changes nothing; one that ends
// at it or later, or leaves the start where it is, is taken.
TEST_F(ChangeArrowsKeys, ArrowsStopAtTheFirstMomentEveryCopyHolds) {
    ScriptedUserDialogs scripted;
    ScopedUserDialogs dialogs(&scripted);
    Qt::KeyboardModifiers shiftRecorded = Qt::NoModifier;
    Qt::KeyboardModifiers shiftLive = Qt::NoModifier;
    KeyState::setSources([&] { return shiftRecorded; }, [&] { return shiftLive; });
    struct Case {
        const char* what;
        int changeWhat, amount;
        bool up, recordedShift, liveShift;
        qint64 start;  // seconds since 1970, UTC
        qint64 startAfter;
        int64_t secondsAfter;  // from 3600
        bool refused;
    };
    const Case cases[] = {
        {"W4 start an hour down past it", ChangeArrows::Start, 3600, false, false, false, 1800, 1800, 3600, true},
        {"W4 start a minute down onto it", ChangeArrows::Start, 60, false, false, false, 60, 0, 3660, false},
        {"W4 start a minute down from it", ChangeArrows::Start, 60, false, false, false, 0, 0, 3600, true},
        {"W4 whole session down past it", ChangeArrows::End, 3600, false, false, true, 1800, 1800, 3600, true},
        {"W4 end down, the start stays on it", ChangeArrows::End, 60, false, false, false, 0, 0, 3540, false},
        {"W4 duration up with the start back past it", ChangeArrows::Duration, 3600, true, true, false, 1800, 1800,
         3600, true},
        {"W4 start up from it", ChangeArrows::Start, 60, true, false, false, 0, 60, 3540, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(Date::fromQDateTime(QDateTime::fromSecsSinceEpoch(c.start)), 3600);
        arrows->Init(s, c.changeWhat, c.amount, clicks);
        shiftRecorded = c.recordedShift ? Qt::ShiftModifier : Qt::NoModifier;
        shiftLive = c.liveShift ? Qt::ShiftModifier : Qt::NoModifier;
        flush();
        clearRecorders();
        const int beeps = scripted.beeps;
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(6, c.up ? 4 : 19));
        flush();
        EXPECT_EQ(qint64(std::floor(s->TheDate().UnixSeconds())), c.startAfter);
        EXPECT_EQ(s->GetTimeUnrounded(), c.secondsAfter);
        EXPECT_EQ(scripted.beeps > beeps, c.refused);
        if (c.refused) {
            EXPECT_FALSE(onBus.posted.contains(s->UID)) << "posted as changed";
            EXPECT_FALSE(recorded.posted.contains(s->UID)) << "handed on for the cloud";
        }
        arrows->LoseFocus();
    }
}

// C4: the same at the other end, beside a session that starts in the last
// hour of the year 9999 (UTC), the last moment every copy of the account
// holds: a click that would take the start past it beeps and changes
// nothing; one that ends at it or before, or leaves the start where it is
// (the end may lie past it), is taken.
TEST_F(ChangeArrowsKeys, ArrowsStopAtTheLastMomentEveryCopyHolds) {
    constexpr qint64 last = 253402300799;  // 9999-12-31 23:59:59 UTC
    ScriptedUserDialogs scripted;
    ScopedUserDialogs dialogs(&scripted);
    Qt::KeyboardModifiers shiftRecorded = Qt::NoModifier;
    Qt::KeyboardModifiers shiftLive = Qt::NoModifier;
    KeyState::setSources([&] { return shiftRecorded; }, [&] { return shiftLive; });
    struct Case {
        const char* what;
        int changeWhat, amount;
        bool up, recordedShift, liveShift;
        qint64 start;  // seconds since 1970, UTC
        qint64 startAfter;
        int64_t secondsAfter;  // from 3600
        bool refused;
    };
    const Case cases[] = {
        {"C4 start an hour up past it", ChangeArrows::Start, 3600, true, false, false, last - 1800, last - 1800,
         3600, true},
        {"C4 start a minute up onto it", ChangeArrows::Start, 60, true, false, false, last - 60, last, 3540, false},
        {"C4 start a minute up from it", ChangeArrows::Start, 60, true, false, false, last, last, 3600, true},
        {"C4 whole session up past it", ChangeArrows::End, 3600, true, false, true, last - 1800, last - 1800, 3600,
         true},
        {"C4 end up, the start stays on it", ChangeArrows::End, 60, true, false, false, last, last, 3660, false},
        {"C4 duration down with the start on past it", ChangeArrows::Duration, 3600, false, true, false,
         last - 1800, last - 1800, 3600, true},
        {"C4 start down from it", ChangeArrows::Start, 60, false, false, false, last, last - 60, 3660, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(Date::fromQDateTime(QDateTime::fromSecsSinceEpoch(c.start)), 3600);
        ASSERT_EQ(qint64(std::floor(s->TheDate().UnixSeconds())), c.start);
        arrows->Init(s, c.changeWhat, c.amount, clicks);
        shiftRecorded = c.recordedShift ? Qt::ShiftModifier : Qt::NoModifier;
        shiftLive = c.liveShift ? Qt::ShiftModifier : Qt::NoModifier;
        flush();
        clearRecorders();
        const int beeps = scripted.beeps;
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(6, c.up ? 4 : 19));
        flush();
        EXPECT_EQ(qint64(std::floor(s->TheDate().UnixSeconds())), c.startAfter);
        EXPECT_EQ(s->GetTimeUnrounded(), c.secondsAfter);
        EXPECT_EQ(scripted.beeps > beeps, c.refused);
        if (c.refused) {
            EXPECT_FALSE(onBus.posted.contains(s->UID)) << "posted as changed";
            EXPECT_FALSE(recorded.posted.contains(s->UID)) << "handed on for the cloud";
        }
        arrows->LoseFocus();
    }
}

// C30: a click that moves nothing (the length stepped down on a session of
// no length) records no change: nothing posted, nothing handed on for the
// cloud and the stamp kept, so that a change made meanwhile on a phone or
// another computer stays the newer copy. A click that moves something is
// one change.
TEST_F(ChangeArrowsKeys, AClickThatMovesNothingRecordsNoChange) {
    KeyState::setSources([] { return Qt::NoModifier; }, [] { return Qt::NoModifier; });
    struct Case {
        const char* what;
        int changeWhat;
        bool up;
        int64_t seconds;
        const char* after;
        int64_t secondsAfter;
        bool changed;
    };
    const Case cases[] = {
        {"C30 length down at no length", ChangeArrows::Duration, false, 0, "0 09:00 - 0 09:00", 0, false},
        {"C30 end down at no length", ChangeArrows::End, false, 0, "0 09:00 - 0 09:00", 0, false},
        {"C30 length up at no length", ChangeArrows::Duration, true, 0, "0 09:00 - 0 09:01", 60, true},
        {"C30 end down", ChangeArrows::End, false, 600, "0 09:00 - 0 09:09", 540, true},
        {"C30 start up", ChangeArrows::Start, true, 600, "0 09:01 - 0 09:10", 540, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(at(0, 9, 0), c.seconds);
        s->Update(false, false, Date::fromUnixSeconds(std::floor(Date::now().UnixSeconds()) - 100, 0), true);
        arrows->Init(s, c.changeWhat, 60, clicks);
        flush();
        clearRecorders();
        const double stamp = s->GetLastModified().UnixSeconds();
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(6, c.up ? 4 : 19));
        flush();
        EXPECT_EQ(state(s), QString::fromLatin1(c.after));
        EXPECT_EQ(s->GetTimeUnrounded(), c.secondsAfter);
        EXPECT_EQ(s->GetLastModified().UnixSeconds() != stamp, c.changed) << "stamped";
        EXPECT_EQ(onBus.posted.count(s->UID), c.changed ? 1 : 0) << "posted once a click";
        EXPECT_EQ(recorded.posted.contains(s->UID), c.changed) << "handed on for the cloud";
        arrows->LoseFocus();
    }
}

// W4: the start's half of the day turned, in Berlin, beside a session of
// 1 January 1970: 12:30 there turned to the night's is 00:30, before 1970 in
// UTC, a start no other copy of the account holds. Refused with a beep; the
// night's 01:30 turned to the afternoon's is taken.
TEST_F(ChangeArrowsKeys, TheStartsHalfOfTheDayTurnedStopsAtTheFirstMoment) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    ScriptedUserDialogs scripted;
    ScopedUserDialogs dialogs(&scripted);
    struct Case {
        const char* what;
        qint64 start;  // seconds since 1970, UTC
        qint64 startAfter;
        bool refused;
    };
    const Case cases[] = {
        {"W4 12:30 turned to the night's", 41400, 41400, true},
        {"W4 01:30 turned to the afternoon's", 1800, 45000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = session(Date::fromQDateTime(QDateTime::fromSecsSinceEpoch(c.start)), 3600);
        arrows->Init(s, ChangeArrows::StartAmPm, 60, clicks);
        const int beeps = scripted.beeps;
        arrows->Action(true);
        flush();
        EXPECT_EQ(qint64(std::floor(s->TheDate().UnixSeconds())), c.startAfter)
            << localText(s->TheDate()).toStdString();
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        EXPECT_EQ(scripted.beeps > beeps, c.refused);
        arrows->LoseFocus();
    }
}

// W4: the hour typed on the start, in Berlin, beside a session of 1 January
// 1970 at 01:30: the hour 0 is 00:30 there, before 1970 in UTC, and would
// reach every other computer as 01:00. It is refused; the session keeps its
// start and its length.
TEST_F(ChangeArrowsKeys, AnHourTypedOnTheStartStopsAtTheFirstMoment) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    auto s = session(Date::fromQDateTime(QDateTime::fromSecsSinceEpoch(1800)), 3600);
    arrows->Init(s, ChangeArrows::Start, 3600, clicks);
    type(QStringLiteral("0"));
    flush();
    EXPECT_EQ(qint64(std::floor(s->TheDate().UnixSeconds())), 1800) << localText(s->TheDate()).toStdString();
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    arrows->LoseFocus();
}

TEST_F(ChangeArrowsKeys, PlacedBesideTheRow) {
    auto* list = new SessionBox_o({QStringLiteral("Start")}, window.get());
    list->setGeometry(10, 30, 200, 200);
    for (int i = 0; i < 10; ++i)
        list->AddRow({QStringLiteral("row")}, nullptr);
    arrows->SetY(list, 3);
    const int header = list->HeaderHeight();
    EXPECT_EQ(arrows->y(), static_cast<int>(30 + header + 3 * 20 + 10 - 11.5) + header);
    list->header()->hide();
    arrows->SetY(list, 3);
    EXPECT_EQ(arrows->y(), static_cast<int>(30 + list->HeaderHeight() + 3 * 20 + 10 - 11.5));
}

}  // namespace
