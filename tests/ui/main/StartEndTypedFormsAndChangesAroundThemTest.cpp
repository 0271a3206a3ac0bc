// The start-end field against the forms people type (markers glued to the
// digits, a 24-hour start with a bare end, ranges over midnight), its own
// text in other locales read back, and the session changed elsewhere (its
// day, its start, its end, or deleted) while the user is in the field.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QLineEdit>

namespace {

class StartEndTypedForms : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 260, 24);
        field->Init(&state);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 50, 100, 24);
    }
    void retype(const QString& typed) {
        field->selectAll();
        TypeText(field, typed);
    }
    void focusField() {
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return field->GotFocus; }));
    }
    static Date at(int d, int h, int mi) { return wallClockDate(QDate(2026, 12, d), QTime(h, mi)); }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
    QLineEdit* other = nullptr;
};

// P1-P4: a session of 15 December 9:00-10:30, the clock at 14:07.
TEST_F(StartEndTypedForms, FormsPeopleTypeOnBothClocks) {
    const struct {
        const char* id;
        const char* typed;
        const char* expected;
        int64_t seconds;
    } rows[] = {
        {"P1", "9:15am-1pm", "15 09:15-15 13:00", 13500},
        {"P1", "9:15 am - 1 pm", "15 09:15-15 13:00", 13500},
        {"P2", "13:00 - 2", "15 13:00-16 02:00", 46800},
        {"P3", "10:30 PM - 1:15 AM", "15 22:30-16 01:15", 9900},
        {"P4", "23:00", "15 23:00-16 00:30", 5400},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.id) + " " + row.typed + (h24 ? " (24-hour)" : " (12-hour)"));
            auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
            field->SetSession(s);
            retype(QString::fromUtf8(row.typed));
            field->UpdateSessionFromUserText();
            deliver(s);
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
            dialogs.asked.clear();
        }
    }
}

// Added after reading: more forms a person types or pastes, on a session of
// 15 December 9:00-10:30, read the same on both clocks.
TEST_F(StartEndTypedForms, MoreFormsTypedOrPasted) {
    const struct {
        const char* typed;
        const char* expected;
        int64_t seconds;
        bool refused = false;  // with a message; the session as it was
    } rows[] = {
        // Four digits are no time of day the field reads: told, never misread.
        {"0900-1700", "15 09:00-15 10:30", 5400, true},
        {"9.15-13.00", "15 09:15-15 13:00", 13500},
        {"12:30-1:30", "15 12:30-15 13:30", 3600},
        {"11:45pm-12:15am", "15 23:45-16 00:15", 1800},
        {"23:30-0:30", "15 23:30-16 00:30", 3600},
        {" 9 - 5 ", "15 09:00-15 17:00", 8 * 3600},
        {"9\u00A0-\u00A05", "15 09:00-15 17:00", 8 * 3600},
        {"9:15\u202FAM-1:00\u202FPM", "15 09:15-15 13:00", 13500},
        {"\u0669-\u0665", "15 09:00-15 17:00", 8 * 3600},
        {"noon-2pm", "15 12:00-15 14:00", 7200},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.typed) + (h24 ? " (24-hour)" : " (12-hour)"));
            auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
            field->SetSession(s);
            retype(QString::fromUtf8(row.typed));
            field->UpdateSessionFromUserText();
            deliver(s);
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            EXPECT_EQ(dialogs.asked.size(), row.refused ? 1 : 0) << dialogs.asked.join(" | ").toStdString();
            dialogs.asked.clear();
        }
    }
}

// P5: the field's own text, visited (a key that reaches the text) and left,
// is read back as the same range in every locale's digits and markers.
TEST_F(StartEndTypedForms, ItsOwnTextInOtherLocalesIsTheSameRange) {
    const struct {
        int hour, minute;
        int64_t seconds;
        const char* expected;
    } sessions[] = {
        {9, 0, 5400, "15 09:00-15 10:30"},
        {12, 30, 3600, "15 12:30-15 13:30"},
        {22, 0, 14400, "15 22:00-16 02:00"},
        {0, 15, 2700, "15 00:15-15 01:00"},
    };
    for (const char* name : {"en_US", "en_AU", "de_DE", "fr_FR", "fi_FI", "ko_KR", "ja_JP", "zh_CN", "ar_EG",
                             "fa_IR", "hi_IN", "en_IN", "es_MX", "bn_BD"}) {
        const ScopedLocale locale(QString::fromLatin1(name));
        for (const auto& row : sessions) {
            auto s = sessionAt(2026, 12, 15, row.hour, row.minute, row.seconds);
            field->SetSession(s);
            const QString shown = field->text();
            SCOPED_TRACE(std::string(name) + " shown " + shown.toStdString());
            field->end(false);
            TypeText(field, QStringLiteral("x"));
            QTest::keyClick(field, Qt::Key_Backspace);
            ASSERT_EQ(field->text(), shown);
            field->UpdateSessionFromUserText();
            deliver(s);
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
            dialogs.asked.clear();
            field->SetSession(nullptr);
        }
    }
}

// Added after reading: P5 over every locale the platform knows, its own
// digits, markers and separators: a visit that leaves the text as shown
// stores nothing new and asks nothing.
TEST_F(StartEndTypedForms, ItsOwnTextInEveryLocaleIsTheSameRange) {
    QStringList misread;
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& l : locales) {
        const ScopedLocale locale(l.name());
        for (int hour : {9, 22}) {
            auto s = sessionAt(2026, 12, 15, hour, 0, 5400);
            const QString expected = span(s);
            field->SetSession(s);
            const QString shown = field->text();
            field->end(false);
            TypeText(field, QStringLiteral("x"));
            QTest::keyClick(field, Qt::Key_Backspace);
            field->UpdateSessionFromUserText();
            deliver(s);
            if (span(s) != expected || !dialogs.asked.isEmpty())
                misread << l.name() + QStringLiteral(" \"") + shown + QStringLiteral("\" -> ") + span(s) +
                               (dialogs.asked.isEmpty() ? QString() : QStringLiteral(" (refused)"));
            dialogs.asked.clear();
            field->SetSession(nullptr);
        }
    }
    EXPECT_TRUE(misread.isEmpty()) << misread.size() << ": " << misread.join(QStringLiteral(" | ")).toStdString();
}

// Added after reading: in every locale, the range another session shows
// (a later end, in the locale's own digits and markers) typed over this
// session's is read as that range: the end piece is read by the parser, not
// kept as shown.
TEST_F(StartEndTypedForms, ARangeInEveryLocalesOwnFormIsRead) {
    QStringList misread;
    const struct {
        int hour;
        int64_t before, after;
        const char* expected;
    } rows[] = {
        {9, 5400, 8100, "15 09:00-15 11:15"},
        {22, 5400, 6300, "15 22:00-15 23:45"},
        {14, 1800, 4500, "15 14:00-15 15:15"},
    };
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& l : locales) {
        const ScopedLocale locale(l.name());
        for (const auto& row : rows) {
            auto model = sessionAt(2026, 12, 15, row.hour, 0, row.after);
            field->SetSession(model);
            const QString wanted = field->text();
            auto s = sessionAt(2026, 12, 15, row.hour, 0, row.before);
            field->SetSession(s);
            retype(wanted);
            field->UpdateSessionFromUserText();
            deliver(s);
            if (span(s) != QLatin1String(row.expected) || !dialogs.asked.isEmpty())
                misread << l.name() + QStringLiteral(" \"") + wanted + QStringLiteral("\" -> ") + span(s) +
                               (dialogs.asked.isEmpty() ? QString() : QStringLiteral(" (refused)"));
            dialogs.asked.clear();
            field->SetSession(nullptr);
        }
    }
    EXPECT_TRUE(misread.isEmpty()) << misread.size() << ": " << misread.join(QStringLiteral(" | ")).toStdString();
}

// P7: the session moved to another day elsewhere while the user types a
// range: the other side's day and the user's hours both stand.
TEST_F(StartEndTypedForms, ADayMovedElsewhereWhileTypingKeepsBoth) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    showActive();
    focusField();
    retype(QStringLiteral("10-11"));
    s->SetDate(at(10, 9, 0));
    deliver(s);
    ASSERT_EQ(field->text(), QStringLiteral("10-11"));
    other->setFocus();
    deliver(s);
    EXPECT_EQ(span(s), QStringLiteral("10 10:00-10 11:00"));
    EXPECT_EQ(s->TheDate().Month(), 12);
    EXPECT_EQ(field->text(), QStringLiteral("10:00-11:00"));
}

// P8: a change arrives while the field has the focus and the user types
// nothing; once the field is left it shows the session as it now is.
TEST_F(StartEndTypedForms, LeftWithoutTypingItShowsTheChangeMadeMeanwhile) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    showActive();
    focusField();
    s->SetDate(at(15, 11, 0));
    deliver(s);
    ASSERT_EQ(field->text(), QStringLiteral("09:00-10:30")) << "no refresh under the caret";
    other->setFocus();
    deliver(s);
    EXPECT_EQ(span(s), QStringLiteral("15 11:00-15 12:30"));
    EXPECT_EQ(field->text(), QStringLiteral("11:00-12:30"));
}

// P9: an arrow step after the end was moved elsewhere acts on the stored
// times: the start steps, the other side's end stays.
TEST_F(StartEndTypedForms, AnArrowStepKeepsAnEndMovedElsewhere) {
    app->Prefs->Rounding = QStringLiteral("none");
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    showActive();
    focusField();
    s->SetEndTime(at(15, 12, 0));
    deliver(s);
    QTest::keyClick(field, Qt::Key_Up);
    deliver(s);
    EXPECT_EQ(span(s), QStringLiteral("15 09:05-15 12:00"));
    EXPECT_EQ(s->GetTimeUnrounded(), 10500);
}

// P10: the session is deleted elsewhere while the user types a range; leaving
// the field brings nothing back.
TEST_F(StartEndTypedForms, ARangeTypedIntoASessionDeletedMeanwhileWritesNothing) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    auto neighbour = sessionAt(2026, 12, 15, 11, 0, 600);
    field->SetSession(s);
    showActive();
    focusField();
    retype(QStringLiteral("10-11"));
    s->Delete(false, nullptr, false, false);
    deliver(s);
    clearRecorders();
    other->setFocus();
    deliver(s);
    flush();
    EXPECT_TRUE(s->Deleted());
    EXPECT_FALSE(app->SessionKeeper->GetSession(s->UID));
    EXPECT_EQ(recorded.posted.count(s->UID), 0) << recorded.posted.join(',').toStdString();
    EXPECT_EQ(onBus.posted.count(s->UID), 0);
    EXPECT_EQ(span(neighbour), QStringLiteral("15 11:00-15 11:10"));

    // The arrow keys step nothing of it either.
    field->setFocus();
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp})
        QTest::keyClick(field, key);
    QTest::keyClick(field, Qt::Key_Up, Qt::ShiftModifier);
    deliver(s);
    flush();
    EXPECT_EQ(span(s), QStringLiteral("15 09:00-15 10:30"));
    EXPECT_EQ(onBus.posted.count(s->UID), 0);
    EXPECT_EQ(recorded.posted.count(s->UID), 0);
}

}  // namespace
