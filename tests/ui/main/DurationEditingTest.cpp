// The duration edit field: typed durations, changes and amounts written into
// the session, the keys and arrows that step it, and its Dirty flag.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/TypeText.h"

#include "platform/desktop/UserDialogs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedLocale.h"
#include "ui/controls/KeyState.h"
#include "ui/controls/UIState.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"

#include <QSignalSpy>

class DurationEditingTest : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        arrows = new DurationAdjustmentArrows(window.get());
        arrows->hide();
        field = new MainDurationEditing(window.get());
        field->setGeometry(10, 10, 120, 22);
    }
    void TearDown() override {
        KeyState::setSources({}, {});
        SessionFieldsFixture::TearDown();
    }
    // Types the text and leaves the field, as far as the field can tell.
    void typeAndLeave(const QString& typed) {
        field->setText(typed);
        if (field->Dirty)
            field->UpdateSession();
        flush();
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DurationAdjustmentArrows* arrows = nullptr;
    MainDurationEditing* field = nullptr;
};

TEST_F(DurationEditingTest, TypedTextsOnASessionOlderThanTwoMinutes) {
    struct Row {
        const char* typed;
        int64_t seconds;
        int unreadable;  // "Unable to parse duration" messages (each with a beep)
    };
    const Row rows[] = {
        {"1:30", 5400, 0}, {"1.5", 5400, 0}, {"90", 5400, 0}, {"1h30", 5400, 0}, {"1h 30m", 5400, 0},
        {"1 hour 30 minutes", 5400, 0}, {"45s", 45, 0}, {"0", 0, 0}, {"+15m", 4500, 0}, {"-1:30", 0, 0},
        {" +15m", 900, 0},
        // B1: a day and more, as such a duration is shown
        {"25:00", 90000, 0}, {"100:30", 361800, 0}, {"1000:00", 3600000, 0},
        // full-width, Arabic-Indic, Devanagari and mixed digits read as typed
        {"\uFF19\uFF10", 5400, 0}, {"\u0669\u0660", 5400, 0}, {"\u0967:\u0969\u0966", 5400, 0},
        {"\uFF11h \u0663\u0660m", 5400, 0},
        {"abc", 3600, 2},
    };
    LogCapture log;
    for (const Row& row : rows) {
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        s->SetExpenseAmount(Currency::fromUnits(3));
        field->Init(s, arrows, &state);
        dialogs.beeps = 0;
        typeAndLeave(QString::fromUtf8(row.typed));
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds) << row.typed;
        EXPECT_EQ(s->TheDate().SQLDateTime(), QStringLiteral("2026-12-15 09:00:00")) << row.typed;
        // A duration typed clears the amount; a refused text stores nothing.
        EXPECT_EQ(s->ExpenseAmount(), row.unreadable ? Currency::fromUnits(3) : Currency()) << row.typed;
        EXPECT_EQ(dialogs.asked.size(), row.unreadable ? 1 : 0) << row.typed;
        dialogs.asked.clear();
        // The parser's own beep goes to the system; the field's to the dialogs.
        EXPECT_EQ(log.msgs().count(QStringLiteral("Unable to parse duration")), row.unreadable) << row.typed;
        EXPECT_EQ(dialogs.beeps, row.unreadable ? 1 : 0) << row.typed;
        EXPECT_EQ(field->text(), QString::fromUtf8(row.typed)) << "never reverted";
    }
}

TEST_F(DurationEditingTest, ARecentSessionKeepsItsEndAndSignsAreIgnored) {
    for (const char* typed : {"20m", "+20m"}) {
        auto s = sessionAt(2026, 12, 15, 14, 6, 93);  // ends at 14:07:33, now
        field->Init(s, arrows, &state);
        typeAndLeave(QString::fromLatin1(typed));
        EXPECT_EQ(s->GetTimeUnrounded(), 1200) << typed;
        EXPECT_EQ(s->GetEndTimeUnrounded().SQLDateTime(), QStringLiteral("2026-12-15 14:07:33")) << typed;
        EXPECT_EQ(s->TheDate().SQLDateTime(), QStringLiteral("2026-12-15 13:47:33")) << typed;
        EXPECT_FALSE(field->Dirty);
        EXPECT_TRUE(onBus.posted.contains(s->UID));
    }
}

TEST_F(DurationEditingTest, AmountsAndDurationsThatLookLikeAmounts) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
    field->Init(s, arrows, &state);
    typeAndLeave(QStringLiteral("$12.50"));
    EXPECT_EQ(s->ExpenseAmount(), Currency::fromCents(1250));
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    field->Update();
    EXPECT_EQ(field->text(), QStringLiteral("$12.50"));
    EXPECT_TRUE(field->IsShowingExpense());
    // A text without a money sign clears the amount and is a duration again.
    typeAndLeave(QStringLiteral("12.50"));
    EXPECT_EQ(s->ExpenseAmount(), Currency());
    EXPECT_EQ(s->GetTimeUnrounded(), 45000);

    // Amount steps are one unit, whatever the modifiers; no lower bound.
    state.MainAreaShowingAddExpense = true;
    auto e = sessionAt(2026, 12, 15, 9, 0, 0);
    field->Init(e, arrows, &state);
    EXPECT_EQ(field->text(), QStringLiteral("$0"));
    QTest::keyClick(field, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("$-1.00"));
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromUnits(-1));
    // A text that is no amount is refused with a beep and keeps the amount;
    // a grouped one is read in the user's number format.
    dialogs.beeps = 0;
    field->setText(QStringLiteral("nothing"));
    field->UpdateSession();
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromUnits(-1));
    EXPECT_EQ(dialogs.beeps, 1);
    QLocale::setDefault(QLocale(QStringLiteral("en_IN")));
    field->setText(QStringLiteral("$1,23,456.50"));
    field->UpdateSession();
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromCents(12345650));
    EXPECT_EQ(dialogs.beeps, 1);
}

TEST_F(DurationEditingTest, KeysAndArrowsStepAndWriteAtOnce) {
    struct Row {
        const char* text;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* shown;
        int64_t seconds;
    };
    const Row rows[] = {
        {"1h 30m 15s", Qt::Key_Up, Qt::NoModifier, "1h 31m", 5460},
        {"1h", Qt::Key_Up, Qt::ShiftModifier, "2h", 7200},
        {"1h", Qt::Key_PageUp, Qt::AltModifier, "2h", 7200},
        {"0m", Qt::Key_Down, Qt::NoModifier, "0m", 0},
        {"1h", Qt::Key_PageDown, Qt::NoModifier, "59m", 3540},
        {"", Qt::Key_Up, Qt::NoModifier, "1h 1m", 3660},  // from the session's hour, after a beep
    };
    for (const Row& row : rows) {
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        field->setText(QString::fromLatin1(row.text));
        LogCapture log;
        QTest::keyClick(field, row.key, row.mods);
        EXPECT_EQ(field->text(), QString::fromLatin1(row.shown)) << row.text;
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds) << row.text;
        EXPECT_EQ(log.msgs().size(), *row.text ? 0 : 1) << row.text;
    }

    // The arrows: Alt does nothing on the up arrow, makes the down arrow an hour.
    auto s = sessionAt(2026, 12, 15, 9, 0, 7200);
    field->Init(s, arrows, &state);
    arrows->SetTextField(field);
    KeyState::setSources([] { return Qt::KeyboardModifiers(Qt::AltModifier); }, {});
    arrows->Event_Up();
    EXPECT_EQ(s->GetTimeUnrounded(), 7260);
    arrows->Event_Down();
    EXPECT_EQ(s->GetTimeUnrounded(), 3660);
}

TEST_F(DurationEditingTest, TabEscapeAndDirtyOnFocus) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
    auto* other = new QLineEdit(window.get());
    other->setGeometry(10, 60, 100, 22);
    field->Init(s, arrows, &state);
    showActive();

    field->setFocus();
    EXPECT_TRUE(arrows->isVisible());
    EXPECT_EQ(arrows->x(), field->x() + field->width());
    ASSERT_TRUE(waitUntil([&] { return field->hasSelectedText(); }));
    QSignalSpy tabs(field, &MainDurationEditing::TabPressed);
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_FALSE(tabs.at(0).at(0).toBool());
    EXPECT_TRUE(tabs.at(1).at(0).toBool());
    EXPECT_EQ(field->text(), QStringLiteral("1h"));
    EXPECT_FALSE(field->KeyDown(27, Qt::NoModifier));

    // A relative write leaves Dirty set: the next focus keeps the text,
    // unselected, and leaving again writes nothing more.
    field->setText(QStringLiteral("+15m"));
    other->setFocus();
    EXPECT_EQ(s->GetTimeUnrounded(), 4500);
    EXPECT_FALSE(arrows->isVisible());
    EXPECT_TRUE(field->Dirty);
    field->show();
    field->setFocus();
    QTest::qWait(250);
    EXPECT_EQ(field->text(), QStringLiteral("+15m"));
    EXPECT_FALSE(field->hasSelectedText());
    other->setFocus();
    EXPECT_EQ(s->GetTimeUnrounded(), 4500);
}

// A correction entered into a timer: the duration becomes the value entered,
// whatever part of it was stored before the timer last started, and a timer
// that runs counts on from there. A timer started less than two minutes ago
// keeps its end (now) and moves its start back by the duration it took. The
// clock moves only when the test moves it.
TEST_F(DurationEditingTest, ATimerTakesTheCorrectionAndCountsOnFromIt) {
    enum class Timer { Fresh, JustStarted, Paused, Resumed };
    enum class Entry { Typed, Arrow, ShiftArrow };
    struct Value {
        const char* name;
        int64_t seconds;
    };
    struct Kind {
        const char* name;
        Timer timer;
        bool runs;
        std::vector<Value> values;
    };
    const Kind kinds[] = {
        {"fresh, run 10m", Timer::Fresh, true,
         {{"0 (the stored part)", 0}, {"the running total", 600}, {"more", 1500}, {"less", 300}}},
        {"started a minute ago", Timer::JustStarted, true,
         {{"0 (the stored part)", 0}, {"the running total", 60}, {"more", 900}}},
        {"paused at 30m", Timer::Paused, false,
         {{"0", 0}, {"the stored part (the total)", 1800}, {"more", 2700}, {"less", 1200}}},
        {"paused at 30m, resumed for 10m", Timer::Resumed, true,
         {{"0", 0}, {"the stored part", 1800}, {"the running total", 2400}, {"more", 3300}, {"less", 2100}}},
    };
    const struct {
        const char* name;
        Entry entry;
    } entries[] = {{"typed", Entry::Typed}, {"arrow", Entry::Arrow}, {"Shift+arrow", Entry::ShiftArrow}};

    const auto minutes = [](int64_t seconds) { return QStringLiteral("%1m").arg(seconds / 60); };
    const auto makeTimer = [&](Timer timer) {
        clock->setNow(msecs(2026, 12, 15, 13, 0));
        auto s = sessionAt(2026, 12, 15, 13, 0, 0);
        s->StartTiming(false);
        switch (timer) {
        case Timer::Fresh:
            advance(600);
            break;
        case Timer::JustStarted:
            advance(60);
            break;
        case Timer::Paused:
            advance(1800);
            s->Pause(true, true);
            advance(300);  // a pause does not count
            break;
        case Timer::Resumed:
            advance(1800);
            s->Pause(true, true);
            advance(300);
            s->Resume(true, true);
            advance(600);
            break;
        }
        return s;
    };

    for (const Kind& kind : kinds) {
        for (const Value& value : kind.values) {
            for (const auto& e : entries) {
                SCOPED_TRACE(std::string(kind.name) + ", " + value.name + ", " + e.name);
                auto s = makeTimer(kind.timer);
                const Date now = Date::now();
                field->Init(s, arrows, &state);
                switch (e.entry) {
                case Entry::Typed:
                    typeAndLeave(minutes(value.seconds));
                    break;
                case Entry::Arrow:
                    field->setText(minutes(value.seconds + 60));
                    QTest::keyClick(field, Qt::Key_Down);
                    break;
                case Entry::ShiftArrow:
                    field->setText(minutes(value.seconds + 3600));
                    QTest::keyClick(field, Qt::Key_Down, Qt::ShiftModifier);
                    break;
                }
                EXPECT_EQ(field->text(), minutes(value.seconds));
                EXPECT_EQ(s->GetTimeUnrounded(), value.seconds) << "after the edit";
                // A recent start moves so that the end stays now; any other stays.
                Date start = Date::fromFields(2026, 12, 15, 13, 0, 0, 0);
                if (kind.timer == Timer::JustStarted)
                    start.SetTotalSeconds(now.TotalSeconds() - double(value.seconds));
                EXPECT_EQ(s->TheDate().SQLDateTime(), start.SQLDateTime());
                EXPECT_EQ(s->IsTiming(), kind.runs);
                EXPECT_EQ(s->IsPaused(), !kind.runs);

                advance(60);
                EXPECT_EQ(s->GetTimeUnrounded(), value.seconds + (kind.runs ? 60 : 0)) << "a minute later";
                EXPECT_EQ(s->TheDate().SQLDateTime(), start.SQLDateTime()) << "a minute later";
                s->StopTiming(true, true);
            }
        }
    }
}

// Case 15r2-A2: an amount no one means (not a number, past what money holds,
// exponent form) typed over a session that costs 3.00 is refused with a
// beep and the amount stays, instead of billing a wrong sum.
TEST_F(DurationEditingTest, AnAmountPastWhatMoneyHoldsKeepsTheAmount) {
    const char* const rows[] = {
        "$nan", "$NaN", "$inf", "$-inf", "$1e999", "$99999999999999999999", "$-99999999999999999999",
    };
    for (const char* typed : rows) {
        SCOPED_TRACE(typed);
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        s->SetExpenseAmount(Currency::fromUnits(3));
        field->Init(s, arrows, &state);
        dialogs.beeps = 0;
        field->setText(QString::fromLatin1(typed));
        field->UpdateSession();
        EXPECT_EQ(s->ExpenseAmount(), Currency::fromUnits(3));
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        EXPECT_EQ(dialogs.beeps, 1);
    }
}

// Case 15r2-A3: amounts typed in the user's own number format, the sign after
// the figure as German and French users write it.
TEST_F(DurationEditingTest, AnAmountInTheUsersNumberFormat) {
    struct Row {
        const char* locale;
        const char* typed;
        int64_t cents;
    };
    const Row rows[] = {
        {"de_DE", "12,50 \u20AC", 1250},
        {"de_DE", "\u20AC1.234,50", 123450},
        {"fr_FR", "1\u202F234,50 \u20AC", 123450},
        {"en_US", "$1,234.50", 123450},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        field->setText(QString::fromUtf8(row.typed));
        field->UpdateSession();
        EXPECT_EQ(s->ExpenseAmount(), Currency::fromCents(row.cents));
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    }
}

// C8, C9: "less than two minutes ago" is strict at 120 seconds, and a session
// kept at its end moves its start back over midnight and the year's turn onto
// the day before.
TEST_F(DurationEditingTest, ARecentSessionKeepsItsEndOverTheDaysTurn) {
    struct Row {
        const char* id;
        int now[6];    // the clock
        int start[5];  // the session's start (to the minute)
        int64_t seconds;
        const char* typed;
        const char* startAfter;
        const char* endAfter;
    };
    const Row rows[] = {
        {"C8 dated exactly 120 s ago", {2026, 12, 15, 14, 7, 0}, {2026, 12, 15, 14, 5}, 60, "20m",
         "2026-12-15 14:05:00", "2026-12-15 14:25:00"},
        {"C8 dated 119 s ago", {2026, 12, 15, 14, 6, 59}, {2026, 12, 15, 14, 5}, 60, "20m", "2026-12-15 13:46:00",
         "2026-12-15 14:06:00"},
        {"C9 midnight", {2026, 12, 16, 0, 0, 30}, {2026, 12, 15, 23, 59}, 90, "20m", "2026-12-15 23:40:30",
         "2026-12-16 00:00:30"},
        {"C9 midnight, a sign ignored", {2026, 12, 16, 0, 0, 30}, {2026, 12, 15, 23, 59}, 90, "+1:05",
         "2026-12-15 22:55:30", "2026-12-16 00:00:30"},
        {"C9 the year's turn", {2027, 1, 1, 0, 0, 30}, {2026, 12, 31, 23, 59}, 90, "1h", "2026-12-31 23:00:30",
         "2027-01-01 00:00:30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        clock->setNow(msecs(row.now[0], row.now[1], row.now[2], row.now[3], row.now[4], row.now[5]));
        auto s = sessionAt(row.start[0], row.start[1], row.start[2], row.start[3], row.start[4], row.seconds);
        field->Init(s, arrows, &state);
        typeAndLeave(QString::fromLatin1(row.typed));
        EXPECT_EQ(s->TheDate().SQLDateTime(), QString::fromLatin1(row.startAfter));
        EXPECT_EQ(s->GetEndTimeUnrounded().SQLDateTime(), QString::fromLatin1(row.endAfter));
    }
}

// C37: a money symbol made of letters that durations are written with (the
// rand's "R", the rupee's "Rs") does not turn a duration typed in words
// into an amount: the duration is set and no amount is billed.
TEST_F(DurationEditingTest, ADurationInWordsBesideALetterMoneySymbol) {
    struct Row {
        const char* symbol;
        const char* typed;
        int64_t seconds;
    };
    const Row rows[] = {
        {"R", "1 hour 30 minutes", 5400}, {"R", "2 hours", 7200}, {"Rs", "2 hours", 7200},
        {"Rs", "1 hrs 30 mins", 5400},    {"R ", "1h30", 5400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.symbol) + "|" + row.typed);
        app->Prefs->MoneySymbol = QString::fromLatin1(row.symbol);
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        typeAndLeave(QString::fromLatin1(row.typed));
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_EQ(s->ExpenseAmount(), Currency());
        EXPECT_FALSE(field->IsShowingExpense());
    }
}

// Keys typed at once on entering the field, before its text is selected for
// typing over, all stay: "1:30" typed fast is an hour and a half, never the
// half hour the last keys alone would be.
TEST_F(DurationEditingTest, KeysTypedRightAfterEnteringAreAllKept) {
    auto* other = new QLineEdit(window.get());
    other->setGeometry(10, 60, 100, 22);
    showActive();
    const struct {
        const char* first;
        const char* rest;
        int64_t seconds;
    } rows[] = {{"1", ":30", 5400}, {"2", "h 15m", 8100}, {"4", "5", 2700}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.first) + row.rest);
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        field->show();
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        TypeText(field, QString::fromLatin1(row.first));
        // The event loop runs on while the user reaches for the next key.
        const QString typed = QString::fromLatin1(row.first);
        waitUntil([&] { return field->selectedText() == typed; }, 400);
        TypeText(field, QString::fromLatin1(row.rest));
        EXPECT_EQ(field->text().toStdString(), std::string(row.first) + row.rest);
        other->setFocus();
        flush();
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
    }
}
