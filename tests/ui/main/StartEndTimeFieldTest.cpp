// The start-end field: reading typed ranges into the session, the arrow and
// page steps by the rounding increment, what it shows per view state, focus
// and the keys it passes on.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDurations.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QSignalSpy>

class StartEndTimeFieldTest : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 200, 24);
        field->Init(&state);
    }
    // Types the text over the field's own (which marks it as waiting), then
    // parses it.
    void typeAndParse(const QString& typed) {
        field->selectAll();
        TypeText(field, typed);
        field->UpdateSessionFromUserText();
        deliver(field->BoundSession());
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
};

TEST_F(StartEndTimeFieldTest, TypedRangesOnASessionOfFifteenDecemberNineToHalfPastTen) {
    struct Row {
        const char* typed;
        const char* expected24;
        const char* expected12;
        bool refused = false;  // with a message; the session as it was
    };
    const char* const asItWas = "15 09:00-15 10:30";
    const Row rows[] = {
        {"10-11", "15 10:00-15 11:00", "15 10:00-15 11:00"},
        {"10:00-11:45", "15 10:00-15 11:45", "15 10:00-15 11:45"},
        {"10 to 11:45", "15 10:00-15 11:45", "15 10:00-15 11:45"},
        {"10 \u2013 11", "15 10:00-15 11:00", "15 10:00-15 11:00"},
        {"10\u201411", "15 10:00-15 11:00", "15 10:00-15 11:00"},  // an em dash
        {"10 \u2212 11:30", "15 10:00-15 11:30", "15 10:00-15 11:30"},  // a minus sign
        {"8h15-10h45", "15 08:15-15 10:45", "15 08:15-15 10:45"},
        {"\uFF11\uFF10\uFF1A\uFF10\uFF10-\uFF11\uFF11", "15 10:00-15 11:00", "15 10:00-15 11:00"},
        {"13:00", "15 13:00-15 14:30", "15 13:00-15 14:30"},
        {"1 PM", "15 13:00-15 14:30", "15 13:00-15 14:30"},
        {"10 AM - 11", "15 10:00-15 11:00", "15 10:00-15 11:00"},
        {"10:05-11:15", "15 10:05-15 11:15", "15 10:05-15 11:15"},
        {"10 PM to 3AM", "15 22:00-16 03:00", "15 22:00-16 03:00"},
        {"9-5", "15 09:00-15 17:00", "15 09:00-15 17:00"},
        {"8-4", "15 08:00-15 16:00", "15 08:00-15 16:00"},
        {"11-1", "15 11:00-15 13:00", "15 11:00-15 13:00"},
        {"11-12", "15 11:00-15 12:00", "15 11:00-15 12:00"},
        {"23-1", "15 23:00-16 01:00", "15 23:00-16 01:00"},
        {"10 PM - 11", "15 22:00-15 23:00", "15 22:00-15 23:00"},
        {"9-5 AM", "15 09:00-16 05:00", "15 09:00-16 05:00"},
        {"10 AM to 11 PM", "15 10:00-15 23:00", "15 10:00-15 23:00"},
        {"8-21", "15 08:00-15 21:00", "15 08:00-15 21:00"},
        {"10-", "15 10:00-15 11:30", "15 10:00-15 11:30"},
        {"Now", "15 14:07-15 15:37", "15 14:07-15 15:37"},
        {"12-1", "15 12:00-15 13:00", "15 12:00-15 13:00"},  // the lunch hour on either clock
        // Refused whole: nothing is taken for now, for the session's length
        // or for a session of no length.
        {"14-13", asItWas, asItWas, true},  // 23 hours: a slip
        {"-11", asItWas, asItWas, true},
        {"abc", asItWas, asItWas, true},
        {"10-abc", asItWas, asItWas, true},
        {"10-11-12", asItWas, asItWas, true},
        {"10 to 11-12", asItWas, asItWas, true},
        {"25:00-26:00", asItWas, asItWas, true},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.typed) + (h24 ? " (24-hour)" : " (12-hour)"));
            auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
            field->SetSession(s);
            dialogs.asked.clear();
            typeAndParse(QString::fromUtf8(row.typed));
            EXPECT_EQ(span(s), QString::fromLatin1(h24 ? row.expected24 : row.expected12));
            EXPECT_EQ(dialogs.asked.size(), row.refused ? 1 : 0);
            EXPECT_FALSE(field->CurrentEditsWaitingParsing);
            EXPECT_EQ(s->TheDate().Second(), 0);
            if (row.refused) {
                EXPECT_TRUE(dialogs.asked.value(0).startsWith(QLatin1Char('"') + QString::fromUtf8(row.typed) +
                                                              QLatin1Char('"')));
                EXPECT_EQ(field->text(), h24 ? QStringLiteral("09:00-10:30") : QStringLiteral("9:00 AM-10:30 AM"))
                    << "the field shows the session again";
            }
        }
    }
}

// The times typed are the times stored in every locale and on both clocks:
// AM and PM mean the same on each, a plainly marked long span stays long,
// and the field then shows what was stored.
TEST_F(StartEndTimeFieldTest, MidnightNoonAndLongSpansInEachLocaleAndClock) {
    struct Row {
        const char* typed;
        const char* expected;
        int64_t minutes;
    };
    const Row rows[] = {
        {"12 AM-1 AM", "15 00:00-15 01:00", 60},
        {"11:30 PM-12:30 AM", "15 23:30-16 00:30", 60},
        {"12 PM-1 PM", "15 12:00-15 13:00", 60},
        {"10 AM to 11 PM", "15 10:00-15 23:00", 13 * 60},
        {"8-21", "15 08:00-15 21:00", 13 * 60},
        {"7:30-20:15", "15 07:30-15 20:15", 12 * 60 + 45},
        {"9-5", "15 09:00-15 17:00", 8 * 60},
        {"noon-1", "15 12:00-15 13:00", 60},
        {"midnight-1 AM", "15 00:00-15 01:00", 60},
        {"00:00-01:00", "15 00:00-15 01:00", 60},
    };
    for (const char* name : {"en_US", "en_GB", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        ASSERT_EQ(Utils::is24HourTime(), QByteArray(name) != "en_US");
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(name) + " / " + row.typed);
            auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
            field->SetSession(s);
            typeAndParse(QString::fromUtf8(row.typed));
            EXPECT_EQ(span(s), QString::fromLatin1(row.expected));
            EXPECT_EQ(s->GetTimeUnrounded(), row.minutes * 60);
            const QString shown = field->text();
            field->SetSession(s);
            EXPECT_EQ(shown, field->text()) << "the field shows what was stored";
        }
    }
}

// Only an end that could be either half of the day is folded back; a lone
// start keeps a long session's length.
TEST_F(StartEndTimeFieldTest, ALoneStartKeepsALongSessionsLength) {
    auto s = sessionAt(2026, 12, 15, 6, 0, 13 * 3600);
    field->SetSession(s);
    typeAndParse(QStringLiteral("8"));
    EXPECT_EQ(span(s), QStringLiteral("15 08:00-15 21:00"));
    EXPECT_EQ(s->GetTimeUnrounded(), 13 * 3600);
}

// On the nights the clocks change a typed range lasts the time that passed
// between its two moments, as a timer over it would.
TEST_F(StartEndTimeFieldTest, RangesOverTheDaylightSavingNightsLastTheElapsedTime) {
    const ScopedTZ tz("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        int month, day;
        const char* typed;
        int64_t minutes;
    } rows[] = {
        {3, 29, "1:00-4:00", 120},   // 2:00 is skipped: two hours pass
        {10, 25, "1:00-4:00", 240},  // 2:00 to 3:00 comes twice
        {3, 28, "1:00-4:00", 180},   // an ordinary night
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.day) + " / " + row.typed);
        clock->setNow(msecs(2026, row.month, row.day, 12, 0));
        auto s = sessionAt(2026, row.month, row.day, 9, 0, 5400);
        field->SetSession(s);
        typeAndParse(QString::fromLatin1(row.typed));
        EXPECT_EQ(s->TheDate().Hour(), QString::fromLatin1(row.typed).section(QLatin1Char(':'), 0, 0).toInt());
        EXPECT_EQ(s->GetTimeUnrounded(), row.minutes * 60);
    }
}

TEST_F(StartEndTimeFieldTest, SessionsOverMidnightAndOnTheLastDayOfTheYear) {
    struct Row {
        int month, day, hour, minutes;
        const char* typed;
        const char* expected;
    };
    const Row rows[] = {
        {12, 15, 22, 240, "10-11", "15 10:00-15 11:00"},
        {12, 15, 22, 240, "22-23", "15 22:00-15 23:00"},
        {12, 31, 9, 90, "9-5", "31 09:00-31 17:00"},
    };
    for (const Row& row : rows) {
        auto s = sessionAt(2026, row.month, row.day, row.hour, 0, row.minutes * 60);
        field->SetSession(s);
        typeAndParse(QString::fromLatin1(row.typed));
        EXPECT_EQ(span(s), QString::fromLatin1(row.expected)) << row.typed;
        EXPECT_EQ(s->TheDate().Month(), row.month);
    }
}

TEST_F(StartEndTimeFieldTest, OneUpdateForAChangeNoneWhenNothingDiffersAndBlanksWriteNothing) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    const Date stamped = s->GetLastModified();
    advance(60);

    typeAndParse(QStringLiteral("9:00-10:30"));
    EXPECT_TRUE(onBus.posted.isEmpty());
    EXPECT_EQ(s->GetLastModified(), stamped);
    EXPECT_FALSE(field->CurrentEditsWaitingParsing);

    typeAndParse(QStringLiteral("   "));
    EXPECT_TRUE(field->CurrentEditsWaitingParsing);  // blank: the guard keeps it waiting
    EXPECT_EQ(span(s), QStringLiteral("15 09:00-15 10:30"));

    typeAndParse(QStringLiteral("10-11"));
    EXPECT_EQ(onBus.posted, QStringList{s->UID});
    EXPECT_GT(s->GetLastModified(), stamped);
    EXPECT_FALSE(s->Freeze);
    // Not focused: the post refilled the text from the session.
    EXPECT_EQ(field->text(), QStringLiteral("10:00-11:00"));
}

TEST_F(StartEndTimeFieldTest, ArrowAndPageStepsByRoundingIncrement) {
    struct Row {
        const char* rounding;
        int increment;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool endShown;
        const char* expected;  // the session, from 10:07-10:37
    };
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto alt = Qt::AltModifier;
    const Row rows[] = {
        {"none", 15, Qt::Key_Up, none, true, "15 10:12-15 10:37"},
        {"none", 15, Qt::Key_Down, none, true, "15 10:02-15 10:37"},
        {"none", 15, Qt::Key_Up, shift, true, "15 10:07-15 10:42"},
        {"none", 15, Qt::Key_Up, none, false, "15 10:12-15 10:42"},
        {"down", 15, Qt::Key_Up, none, true, "15 10:15-15 10:37"},
        {"down", 15, Qt::Key_PageUp, none, true, "15 10:15-15 10:37"},
        {"down", 15, Qt::Key_Down, none, true, "15 10:00-15 10:37"},
        {"down", 15, Qt::Key_PageDown, alt, true, "15 10:07-15 10:30"},
        {"down", 15, Qt::Key_Up, shift, true, "15 10:07-15 10:45"},
        {"down", 15, Qt::Key_Down, none, false, "15 10:00-15 10:30"},
        {"down", 0, Qt::Key_Up, none, true, "15 10:07-15 10:37"},
        {"down", 0, Qt::Key_Down, shift, true, "15 10:07-15 10:37"},
        // Kept to 60: the next full hour, past the end (length zero).
        {"down", 90, Qt::Key_Up, none, true, "15 11:00-15 11:00"},
        {"down", 90, Qt::Key_Down, none, true, "15 10:00-15 10:37"},
        // The end steps back past the start: the duration stops at zero.
        {"down", 90, Qt::Key_Down, shift, true, "15 10:07-15 10:07"},
        // Kept to 1: a minute either way.
        {"down", -5, Qt::Key_Up, none, true, "15 10:08-15 10:37"},
        {"down", -5, Qt::Key_Down, none, true, "15 10:06-15 10:37"},
        {"down", -5, Qt::Key_Up, alt, true, "15 10:07-15 10:38"},
    };
    for (const Row& row : rows) {
        app->Prefs->Rounding = QString::fromLatin1(row.rounding);
        app->Prefs->RoundIncr = row.increment;
        auto s = sessionAt(2026, 12, 15, 10, 7, 1800);
        field->SetSession(s);
        if (!row.endShown)
            field->SetDisplayToDate(s->TheDate());
        QTest::keyClick(field, row.key, row.mods);
        flush();
        const QString what = QStringLiteral("%1 %2 key %3 mods %4 end %5")
                                 .arg(QString::fromLatin1(row.rounding))
                                 .arg(row.increment)
                                 .arg(row.key)
                                 .arg(int(row.mods))
                                 .arg(row.endShown);
        EXPECT_EQ(span(s), QString::fromLatin1(row.expected)) << what.toStdString();
        // One post a step; a step that moves nothing (an increment of 0) is
        // no change and posts nothing.
        const bool moved = std::string(row.expected) != "15 10:07-15 10:37";
        EXPECT_EQ(onBus.posted.size(), moved ? 1 : 0) << what.toStdString();
        EXPECT_FALSE(s->Freeze);
    }
}

TEST_F(StartEndTimeFieldTest, StepFormulaWithIncrementFifteen) {
    app->Prefs->Rounding = QStringLiteral("nearest");
    app->Prefs->RoundIncr = 15;
    struct Row {
        int minute;
        bool later;
        int64_t step;
    };
    for (const Row& r : {Row{7, true, 480}, Row{7, false, -420}, Row{15, true, 900}, Row{15, false, -900},
                         Row{0, false, -900}, Row{59, true, 60}}) {
        EXPECT_EQ(field->GetAdjustmentToRoundTime(Date::fromFields(2026, 12, 15, 10, r.minute, 42, 0), r.later),
                  r.step)
            << r.minute << (r.later ? " later" : " earlier");
    }
}

TEST_F(StartEndTimeFieldTest, ArrowKeysWithoutASessionChangeNothingAndAreNotConsumed) {
    const qsizetype before = Debug::WarningHistory().count(QStringLiteral("StartEndTimeTextField.KeyDown"));
    EXPECT_FALSE(field->KeyDown(30, Qt::NoModifier));
    EXPECT_EQ(Debug::WarningHistory().count(QStringLiteral("StartEndTimeTextField.KeyDown")), before + 1);
}

TEST_F(StartEndTimeFieldTest, ShownTextPerViewState) {
    auto s = sessionAt(2026, 12, 15, 10, 7, 20);  // start and end in one minute
    field->SetSession(s);
    struct Row {
        bool add, expense, play;
        const char* text;
    };
    for (const Row& r : {Row{true, false, false, "10:07-10:07"}, Row{false, true, false, "10:07"},
                         Row{false, false, true, "10:07"}, Row{false, false, false, "10:07-10:07"}}) {
        state.SetMainAreaShowingAdd(r.add);
        state.MainAreaShowingAddExpense = r.expense;
        state.SetMainAreaShowingPlay(r.play);
        field->UpdateDisplay();
        EXPECT_EQ(field->text(), QString::fromLatin1(r.text)) << r.add << r.expense << r.play;
    }
    state.SetMainAreaShowingAdd(false);
    state.MainAreaShowingAddExpense = false;
    state.SetMainAreaShowingPlay(true);
    auto longer = sessionAt(2026, 12, 15, 10, 7, 3600);
    field->SetSession(longer);
    EXPECT_EQ(field->text(), QStringLiteral("10:07-11:07"));
    use24Hour(false);
    field->UpdateDisplay();
    EXPECT_EQ(field->text(), QStringLiteral("10:07 AM-11:07 AM"));
    field->SetSession(nullptr);
    EXPECT_FALSE(field->StartTime.has_value());
}

TEST_F(StartEndTimeFieldTest, FocusSelectionPostsWhileFocusedAndParsingOnLeaving) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    auto* other = new QLineEdit(window.get());
    other->setGeometry(10, 50, 100, 24);
    showActive();

    // The first focus after Init selects nothing; a later one all.
    field->setFocus();
    QTest::qWait(150);
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_TRUE(state.MainAreaIsEditing);
    other->setFocus();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasSelectedText(); }));

    // Typing, and a change from elsewhere while focused: the text stays.
    field->setText(QString());
    QTest::keyClicks(field, QStringLiteral("10-11"));
    s->AdjustDate(60);
    deliver(s);
    EXPECT_EQ(field->text(), QStringLiteral("10-11"));

    other->setFocus();
    deliver(s);
    EXPECT_FALSE(field->GotFocus);
    EXPECT_EQ(span(s), QStringLiteral("15 10:00-15 11:00"));
    EXPECT_EQ(field->text(), QStringLiteral("10:00-11:00"));
}

TEST_F(StartEndTimeFieldTest, TabIsConsumedAndParsesNothingEscapeOutsideAddMarksTheText) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    auto* other = new QLineEdit(window.get());
    other->setGeometry(10, 50, 100, 24);
    showActive();
    field->setFocus();
    QSignalSpy tabs(field, &StartEndTimeTextField::TabPressed);
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_FALSE(tabs.at(0).at(0).toBool());
    EXPECT_TRUE(tabs.at(1).at(0).toBool());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(field->CurrentEditsWaitingParsing);
    EXPECT_EQ(field->text(), QStringLiteral("09:00-10:30"));

    // Escape outside the add view is not the field's, and a key that
    // changes no text leaves nothing to read; a change of the text does.
    EXPECT_FALSE(field->KeyDown(27, Qt::NoModifier));
    QTest::keyClick(field, Qt::Key_End);
    EXPECT_FALSE(field->CurrentEditsWaitingParsing);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(field->CurrentEditsWaitingParsing);
}

// While the field has the focus, another window (or a sync) changes the
// session; the user then edits one end of the range shown before that
// change. The end the user left as shown takes the session's new time; an end
// both changed takes what the user typed, the later change.
TEST_F(StartEndTimeFieldTest, AChangeMadeElsewhereWhileFocusedStandsWhereTheUserTypedNothing) {
    struct Row {
        const char* what;
        int startH, startM, endH, endM;  // the session after the change elsewhere
        const char* typed;
        const char* expected;
    };
    const Row rows[] = {
        {"end elsewhere, start typed", 9, 0, 11, 0, "9:15-10:30", "15 09:15-15 11:00"},
        {"start elsewhere, end typed", 8, 30, 10, 30, "9:00-12:00", "15 08:30-15 12:00"},
        {"start both", 8, 30, 10, 30, "9:45-10:30", "15 09:45-15 10:30"},
        {"end both", 9, 0, 11, 0, "9:00-12:15", "15 09:00-15 12:15"},
        {"both elsewhere, start typed", 8, 45, 11, 15, "9:30-10:30", "15 09:30-15 11:15"},
    };
    showActive();
    for (const Row& row : rows) {
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return field->GotFocus; })) << row.what;
        ASSERT_EQ(field->text(), QStringLiteral("09:00-10:30")) << row.what;

        s->SetDate(Date::fromFields(2026, 12, 15, row.startH, row.startM, 0, 0));
        s->SetEndTime(Date::fromFields(2026, 12, 15, row.endH, row.endM, 0, 0));
        deliver(s);
        ASSERT_EQ(field->text(), QStringLiteral("09:00-10:30")) << row.what;

        typeAndParse(QString::fromLatin1(row.typed));
        EXPECT_EQ(span(s).toStdString(), row.expected) << row.what;
        field->clearFocus();
        field->SetSession(nullptr);
    }
}
