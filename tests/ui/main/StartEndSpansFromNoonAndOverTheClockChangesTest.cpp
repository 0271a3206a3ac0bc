// The start-end field against ranges that start at noon and end just after
// midnight, spans over midnight on both clocks, the days before the clocks
// change (where twelve hours of seconds are not twelve hours of the wall),
// the field's own text in French, Korean, Persian and Arabic read back, and
// any text at all: the start stays on the session's day and the length
// between nothing and twenty hours, through a save and a reopen.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QRegularExpression>

#include <rapidcheck/gtest.h>

namespace {

class StartEndSpans : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 260, 24);
        field->Init(&state);
    }
    // Focuses the field, types over its text and leaves it.
    void typeAndLeave(const std::shared_ptr<Session>& s, const QString& typed) {
        field->SetSession(s);
        TypeOver(field, typed);
        deliver(s);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
};

// A1, A4-A7: a session of 15 December 9:00-10:30, the clock at 14:07. A
// start at noon with an end just after midnight is a span into the night,
// never a negative length; the spans over midnight and the separators.
TEST_F(StartEndSpans, SpansFromNoonAndOverMidnightOnBothClocks) {
    const struct {
        const char* id;
        int clock;  // 24, 12, or 0 for both
        const char* typed;
        const char* expected;
        int64_t seconds;
        bool refused = false;  // told, the session as it was
    } rows[] = {
        {"A1", 24, "22:30-01:15", "15 22:30-16 01:15", 9900},
        {"A1", 24, "00:00-08:00", "15 00:00-15 08:00", 8 * 3600},
        {"A4", 24, "12:30-0:10", "15 12:30-16 00:10", 11 * 3600 + 40 * 60},
        {"A4", 24, "12:45-0:15", "15 12:45-16 00:15", 11 * 3600 + 30 * 60},
        {"A4", 24, "12:05-00:04", "15 12:05-16 00:04", 11 * 3600 + 59 * 60},
        {"A4", 24, "12:00-0:00", "15 12:00-16 00:00", 12 * 3600},
        // On a 12-hour clock a lone 12:30 is half past midnight, and 0:10
        // twenty hours before it: told, the session as it was.
        {"A4", 12, "12:30-0:10", "15 09:00-15 10:30", 5400, true},
        {"A5", 12, "12:45 PM-12:15 AM", "15 12:45-16 00:15", 11 * 3600 + 30 * 60},
        {"A5", 12, "12:45 PM-0:15", "15 12:45-16 00:15", 11 * 3600 + 30 * 60},
        {"A6", 12, "11:30 PM-12:30 AM", "15 23:30-16 00:30", 3600},
        {"A6", 12, "9 PM-5", "15 21:00-16 05:00", 8 * 3600},
        {"A6", 12, "9:15pm-1:45am", "15 21:15-16 01:45", 4 * 3600 + 30 * 60},
        {"A7", 0, "9-5", "15 09:00-15 17:00", 8 * 3600},
        {"A7", 0, " 9 - 5 ", "15 09:00-15 17:00", 8 * 3600},
        {"A7", 0, "9 to 5", "15 09:00-15 17:00", 8 * 3600},
        {"A7", 0, "9 \u2013 5", "15 09:00-15 17:00", 8 * 3600},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            if (row.clock != 0 && (row.clock == 24) != h24)
                continue;
            SCOPED_TRACE(std::string(row.id) + " " + row.typed + (h24 ? " (24-hour)" : " (12-hour)"));
            auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
            typeAndLeave(s, QString::fromUtf8(row.typed));
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            EXPECT_GE(s->GetEndTimeUnrounded().TotalSeconds(), s->TheDate().TotalSeconds()) << "never negative";
            EXPECT_EQ(dialogs.asked.size(), row.refused ? 1 : 0) << dialogs.asked.join(" | ").toStdString();
            dialogs.asked.clear();
            field->SetSession(nullptr);
        }
    }
}

// A11-A13: Berlin, the days on and before the nights the clocks change in
// 2027 (28 March and 31 October). The end of a range over midnight keeps
// the clock time typed, the length is the time that passes, and 9-5 on the
// Saturday before is nine to five on that Saturday's wall clock.
TEST_F(StartEndSpans, RangesOnAndBeforeTheNightsTheClocksChange) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const struct {
        const char* id;
        int mo, d;
        const char* typed;
        const char* expected;
        int64_t seconds;
    } rows[] = {
        {"A11 spring", 3, 27, "22-6", "27 22:00-28 06:00", 7 * 3600},
        {"A11 spring", 3, 28, "1-4", "28 01:00-28 04:00", 2 * 3600},
        {"A11 autumn", 10, 30, "22-6", "30 22:00-31 06:00", 9 * 3600},
        {"A11 autumn", 10, 31, "1-4", "31 01:00-31 04:00", 4 * 3600},
        {"A12 spring", 3, 27, "9-5", "27 09:00-27 17:00", 8 * 3600},
        {"A12 spring", 3, 27, "8-4", "27 08:00-27 16:00", 8 * 3600},
        {"A12 spring", 3, 27, "11-1", "27 11:00-27 13:00", 2 * 3600},
        {"A13 autumn", 10, 30, "9-5", "30 09:00-30 17:00", 8 * 3600},
        {"A13 autumn", 10, 30, "8-4", "30 08:00-30 16:00", 8 * 3600},
        {"A13 autumn", 10, 30, "11-1", "30 11:00-30 13:00", 2 * 3600},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.id) + " " + row.typed + (h24 ? " (24-hour)" : " (12-hour)"));
            clock->setNow(msecs(2027, row.mo, row.d, 12, 0));
            auto s = sessionAt(2027, row.mo, row.d, 9, 0, 5400);
            typeAndLeave(s, QString::fromUtf8(row.typed));
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            field->SetSession(nullptr);
        }
    }
}

// A3, A8-A10: the field's own text in locales that write hours with "h",
// put the marker first or use other digits, visited with an edit undone at
// once and left, is the range it was: no change, no post. And
// the forms people of those locales type.
TEST_F(StartEndSpans, OwnTextReadBackAndTypedInOtherWritings) {
    const struct {
        const char* id;
        const char* locale;
        int h, mi;
        int64_t seconds;
        const char* expected;
    } shown[] = {
        {"A3", "de_DE", 0, 0, 8 * 3600, "15 00:00-15 08:00"},
        {"A8", "fr_CA", 10, 0, 6300, "15 10:00-15 11:45"},
        {"A8", "fr_CA", 14, 30, 2700, "15 14:30-15 15:15"},
        {"A9", "ko_KR", 14, 30, 8100, "15 14:30-15 16:45"},
        {"A9", "zh_TW", 0, 30, 3600, "15 00:30-15 01:30"},
        {"A10", "fa_IR", 12, 30, 4500, "15 12:30-15 13:45"},
        {"A10", "ar_EG", 12, 30, 4500, "15 12:30-15 13:45"},
        {"A10", "ar_SA", 23, 15, 4500, "15 23:15-16 00:30"},
    };
    for (const auto& row : shown) {
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        auto s = sessionAt(2026, 12, 15, row.h, row.mi, row.seconds);
        field->SetSession(s);
        const QString text = field->text();
        SCOPED_TRACE(std::string(row.id) + " " + row.locale + " shows " + text.toStdString());
        SendFocus(field, true);
        field->end(false);
        TypeText(field, QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_Backspace);
        ASSERT_EQ(field->text(), text);
        ASSERT_TRUE(field->CurrentEditsWaitingParsing) << "an edit marks the text, though undone";
        SendFocus(field, false);
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_TRUE(onBus.posted.isEmpty()) << "nothing changed, nothing posted";
        EXPECT_EQ(field->text(), text);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        field->SetSession(nullptr);
    }

    const struct {
        const char* id;
        const char* locale;
        const char* typed;
        const char* expected;
        int64_t seconds;
    } typed[] = {
        {"A8", "fr_FR", "14h30-16h15", "15 14:30-15 16:15", 6300},
        {"A8", "fr_CA", "10 h 00-11 h 45", "15 10:00-15 11:45", 6300},
        {"A8", "fr_CA", "9h-17h", "15 09:00-15 17:00", 8 * 3600},
        {"A10", "fa_IR", "\u06F1\u06F0-\u06F1\u06F1", "15 10:00-15 11:00", 3600},
        {"A10", "ar_EG", "\u0661\u0660:\u0663\u0660-\u0661\u0662:\u0660\u0660", "15 10:30-15 12:00", 5400},
    };
    for (const auto& row : typed) {
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        SCOPED_TRACE(std::string(row.id) + " " + row.locale + " typed " + row.typed);
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        typeAndLeave(s, QString::fromUtf8(row.typed));
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        field->SetSession(nullptr);
    }
}

// A14: whatever is typed, the start stays on the session's day, the length
// lies between nothing and twenty hours, and the data file saved and read
// again holds the same start and length.
RC_GTEST_FIXTURE_PROP(StartEndSpans, AnyTextLeavesASessionTheFileKeeps, ()) {
    static const std::vector<std::string> pieces = {
        "0", "1", "5", "9", "12", "13", "23", "24", "25", "59", "60", "99", "930", "99999999999", "-99",
        ":", ".", ":", "-", "-", " to ", "\u2013", " ", "  ", "AM", "pm", "a", "p", "a.m.", "Now", "abc",
        "\u00A0", "\u0669", "\u06F1", "h", "1e9", "NaN", ",", "+"};
    const auto picks = *rc::gen::container<std::vector<std::string>>(rc::gen::elementOf(pieces));
    const bool h24 = *rc::gen::arbitrary<bool>();
    use24Hour(h24);
    std::string typed;
    for (const auto& p : picks)
        typed += p;
    RC_TAG(typed);
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    typeAndLeave(s, QString::fromStdString(typed));
    const Date start = s->TheDate();
    RC_ASSERT(start.Year() == 2026);
    RC_ASSERT(start.Month() == 12);
    RC_ASSERT(start.Day() == 15);
    const int64_t length = s->GetTimeUnrounded();
    RC_ASSERT(length >= 0);
    RC_ASSERT(length <= 20 * 3600);
    field->SetSession(nullptr);

    // Its block of the data file, read back as another session's.
    DiskIO out;
    RC_ASSERT(s->Write(out));
    QStringList lines = out.Lines();
    const QString uid = QStringLiteral("S-read-back");
    RC_ASSERT(lines.count(s->UID) == 1);
    lines.replaceInStrings(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(s->UID) +
                                              QStringLiteral("$")),
                           uid);
    DiskIO in;
    for (const QString& line : QStringList{QStringLiteral("1")} + lines)
        in.Append(line, false);
    in.ResetCursor();
    auto back = newProject(QStringLiteral("Read back"));
    RC_ASSERT(back->ReadSessions(in, 24, ImportStyle{}));
    const auto again = app->SessionKeeper->GetSession(uid);
    RC_ASSERT(again != nullptr);
    RC_ASSERT(again->TheDate().TotalSeconds() == start.TotalSeconds());
    RC_ASSERT(again->GetTimeUnrounded() == length);
    again->Delete(false, nullptr, false, false);
    s->Delete(false, nullptr, false, false);
    app->ProjectKeeper->Delete(back);
    flush();
}

}  // namespace
