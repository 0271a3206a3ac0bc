// The current session's date field: its own text read back as the same day
// in every locale and at every time of the year, days that do not exist,
// "Yesterday" over the year's turn and 29 February, and the session changed
// or deleted elsewhere while the field or its calendar shows it.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"

#include <QPointer>

namespace {

class DateFieldReadsBack : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new DateTextField(window.get());
        field->setGeometry(10, 10, 200, 24);
        field->Init(&state, nullptr);
    }
    void setClock(int y, int mo, int d, int h, int mi) { clock->setNow(msecs(y, mo, d, h, mi)); }
    static QString start(const std::shared_ptr<Session>& s) { return s->TheDate().SQLDateTime(); }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DateTextField* field = nullptr;
};

// D1, D2: Return in the field, nothing typed, keeps the day it shows, in
// every locale and wherever the day lies from today. A day of the current
// year is shown without its year.
TEST_F(DateFieldReadsBack, ReturnOnItsOwnTextKeepsTheDayShown) {
    const struct {
        const char* id;
        int clockY, clockMo, clockD, clockH, clockMi;
        int y, mo, d;
        const char* expected;
    } rows[] = {
        {"D1 later this year", 2026, 6, 3, 10, 0, 2026, 12, 20, "2026-12-20 09:00:00"},
        {"D1 last year", 2026, 6, 3, 10, 0, 2025, 12, 20, "2025-12-20 09:00:00"},
        {"D1 earlier this year", 2026, 6, 3, 10, 0, 2026, 1, 10, "2026-01-10 09:00:00"},
        {"D2 early this year, at its end", 2026, 12, 28, 23, 55, 2026, 1, 2, "2026-01-02 09:00:00"},
        {"D2 next year, at this one's end", 2026, 12, 28, 23, 55, 2027, 1, 2, "2027-01-02 09:00:00"},
        {"D2 late last year, after the turn", 2027, 1, 1, 0, 10, 2026, 12, 31, "2026-12-31 09:00:00"},
        {"D2 late this year, after the turn", 2027, 1, 1, 0, 10, 2027, 12, 31, "2027-12-31 09:00:00"},
    };
    for (const char* name : {"en_US", "en_GB", "de_DE", "fr_FR", "en_IN", "ja_JP", "ko_KR", "zh_CN", "hu_HU",
                             "ar_EG", "fa_IR"}) {
        const ScopedLocale locale(QString::fromLatin1(name));
        for (const auto& row : rows) {
            setClock(row.clockY, row.clockMo, row.clockD, row.clockH, row.clockMi);
            auto s = sessionAt(row.y, row.mo, row.d, 9, 0, 3600);
            field->SetSession(s);
            const QString shown = field->text();
            SCOPED_TRACE(std::string(row.id) + " in " + name + ", shown " + shown.toStdString());
            dialogs.beeps = 0;
            dialogs.asked.clear();
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(start(s).toStdString(), row.expected);
            EXPECT_EQ(field->text(), shown);
            // The same text typed in again is the same day.
            field->selectAll();
            TypeText(field, shown);
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(start(s).toStdString(), row.expected) << "typed again";
            EXPECT_EQ(field->text(), shown);
            EXPECT_EQ(dialogs.beeps, 0);
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        }
    }
}

// Added after reading: D1 over every locale the platform knows, for a day
// shown without its year and one shown with it.
TEST_F(DateFieldReadsBack, ReturnOnItsOwnTextInEveryLocale) {
    setClock(2026, 6, 3, 10, 0);
    QStringList misread;
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& l : locales) {
        const ScopedLocale locale(l.name());
        for (int year : {2026, 2025}) {
            auto s = sessionAt(year, 12, 20, 9, 0, 3600);
            const QString expected = start(s);
            field->SetSession(s);
            const QString shown = field->text();
            QTest::keyClick(field, Qt::Key_Return);
            field->selectAll();
            TypeText(field, shown);
            QTest::keyClick(field, Qt::Key_Return);
            if (start(s) != expected || !dialogs.asked.isEmpty())
                misread << l.name() + QStringLiteral(" \"") + shown + QStringLiteral("\" -> ") + start(s);
            dialogs.asked.clear();
        }
    }
    EXPECT_TRUE(misread.isEmpty()) << misread.size() << ": " << misread.join(QStringLiteral(" | ")).toStdString();
}

// Added after reading: days typed in the locale's own short form, with and
// without leading zeros and the year, and in the other order. The locale's
// order is read; the other order is refused, never read as another day, and
// the session keeps its own.
TEST_F(DateFieldReadsBack, DaysTypedInTheLocalesOrderAndInTheOther) {
    setClock(2026, 6, 3, 10, 0);
    const struct {
        const char* locale;
        const char* typed;
        const char* expected;  // nullptr: refused, the day kept
    } rows[] = {
        {"en_US", "12/20/2026", "2026-12-20 09:00:00"},
        {"en_US", "20/12/2026", nullptr},
        {"en_GB", "20/12/2026", "2026-12-20 09:00:00"},
        {"en_GB", "12/20/2026", nullptr},
        {"de_DE", "20.12.2026", "2026-12-20 09:00:00"},
        {"de_DE", "31.02.2026", nullptr},
        {"fr_FR", "20/12/2026", "2026-12-20 09:00:00"},
        {"ja_JP", "2026/12/20", "2026-12-20 09:00:00"},
        {"en_US", "4/1/2026", "2026-04-01 09:00:00"},
        {"en_GB", "4/1/2026", "2026-01-04 09:00:00"},
        {"en_GB", "4/1", "2026-01-04 09:00:00"},
        {"fr_FR", "4/1/2026", "2026-01-04 09:00:00"},
        {"de_DE", "4.1.2026", "2026-01-04 09:00:00"},
        {"de_DE", "4.1.", "2026-01-04 09:00:00"},
        {"de_DE", "20.5.", "2026-05-20 09:00:00"},
        {"de_DE", "20.05.", "2026-05-20 09:00:00"},
        {"fr_FR", "20/05", "2026-05-20 09:00:00"},
        {"en_US", "5/20", "2026-05-20 09:00:00"},
        {"ja_JP", "5/20", "2026-05-20 09:00:00"},
        {"zh_CN", "5/20", "2026-05-20 09:00:00"},
        {"ko_KR", "5. 20.", "2026-05-20 09:00:00"},
        {"hu_HU", "05. 20.", "2026-05-20 09:00:00"},
        {"de_DE", "32.05.", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        auto s = sessionAt(2026, 3, 15, 9, 0, 3600);
        field->SetSession(s);
        dialogs.asked.clear();
        field->selectAll();
        TypeText(field, QString::fromLatin1(row.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(start(s).toStdString(), row.expected ? row.expected : "2026-03-15 09:00:00");
        EXPECT_EQ(dialogs.asked.size(), row.expected ? 0 : 1);
    }
}

// D3: the field's own text for 28 February with the day made 29: a day of
// a leap year is taken; in a common year the day is refused and the session
// keeps its own.
TEST_F(DateFieldReadsBack, TheTwentyNinthOfFebruaryOnlyInALeapYear) {
    for (const char* name : {"en_US", "de_DE"}) {
        const ScopedLocale locale(QString::fromLatin1(name));
        for (int year : {2027, 2028}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(year));
            setClock(year, 6, 3, 10, 0);
            auto s = sessionAt(year, 2, 28, 9, 0, 3600);
            field->SetSession(s);
            const QString shown = field->text();
            ASSERT_TRUE(shown.contains(QStringLiteral("28"))) << shown.toStdString();
            dialogs.asked.clear();
            field->setFocus();
            field->selectAll();
            TypeText(field, QString(shown).replace(QStringLiteral("28"), QStringLiteral("29")));
            QTest::keyClick(field, Qt::Key_Return);
            if (year == 2028) {
                EXPECT_EQ(start(s), QStringLiteral("2028-02-29 09:00:00"));
                EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
            } else {
                EXPECT_EQ(start(s), QStringLiteral("2027-02-28 09:00:00"));
                EXPECT_EQ(dialogs.asked.size(), 1);
                EXPECT_EQ(field->text(), shown) << "the field shows the session's day again";
            }
        }
    }
}

// D8: "Yesterday" over the turn of the year and onto 29 February, in any
// letter case, keeps the session's time of day.
TEST_F(DateFieldReadsBack, YesterdayOverTheYearsTurnAndOntoTheLeapDay) {
    const struct {
        int y, mo, d;
        const char* typed;
        const char* expected;
    } rows[] = {
        {2027, 1, 1, "yesterday", "2026-12-31 09:00:00"},
        {2028, 3, 1, " YESTERDAY ", "2028-02-29 09:00:00"},
        {2027, 3, 1, "Yesterday", "2027-02-28 09:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        setClock(row.y, row.mo, row.d, 0, 10);
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->SetSession(s);
        field->selectAll();
        TypeText(field, QString::fromLatin1(row.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(start(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    }
}

// D6: a field nobody is typing in follows the session's day moved
// elsewhere, and Return then keeps the new day.
TEST_F(DateFieldReadsBack, AFieldLeftAloneFollowsADayMovedElsewhere) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
    field->SetSession(s);
    showActive();
    const QString before = field->text();
    s->SetDate(wallClockDate(QDate(2026, 12, 10), QTime(9, 0)));
    deliver(s);
    ASSERT_TRUE(waitUntil([&] { return field->text() != before; })) << before.toStdString();
    EXPECT_TRUE(field->text().contains(QStringLiteral("10"))) << field->text().toStdString();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(start(s), QStringLiteral("2026-12-10 09:00:00"));
}

// Added after reading: D6 with the focus in the field, and a day typed while
// the session's time of day is moved elsewhere: the other side's time and
// the user's day both stand.
TEST_F(DateFieldReadsBack, AFocusedFieldFollowsUntilTypedAndATypedDayKeepsATimeMovedElsewhere) {
    showActive();
    auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
    field->SetSession(s);
    field->setFocus();
    const QString before = field->text();
    s->SetDate(wallClockDate(QDate(2026, 12, 10), QTime(9, 0)));
    deliver(s);
    ASSERT_TRUE(waitUntil([&] { return field->text() != before; })) << before.toStdString();
    field->selectAll();
    TypeText(field, QStringLiteral("Dec 20"));
    s->SetDate(wallClockDate(QDate(2026, 12, 10), QTime(11, 30)));
    deliver(s);
    field->FollowSession();  // the field looks at its session: typed text stays
    EXPECT_EQ(field->text(), QStringLiteral("Dec 20"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(start(s), QStringLiteral("2026-12-20 11:30:00"));
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
}

// C3 (and D5 typed): a summer day moved into winter, and a winter day into
// summer, keeps the time on the wall in every zone of the clock matrix.
TEST_F(DateFieldReadsBack, ADayMovedAcrossTheSeasonsKeepsTheWallClock) {
    showActive();
    const struct {
        int fromMonth, toMonth;
    } rows[] = {{7, 12}, {12, 7}, {3, 10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.fromMonth) + " to " + std::to_string(row.toMonth));
        const QString expected = QStringLiteral("2026-%1-15 10:00:00").arg(row.toMonth, 2, 10, QLatin1Char('0'));
        {
            SCOPED_TRACE("picked");
            auto s = sessionAt(2026, row.fromMonth, 15, 10, 0, 3600);
            field->SetSession(s);
            field->ShowCalendar();
            QPointer<CalendarPicker> picker = field->myCalendar;
            ASSERT_TRUE(picker);
            picker->MonthButton_Action(row.toMonth - 1);
            picker->DayButton_Action(15 + picker->offset - 2);
            ASSERT_TRUE(waitUntil([&] { return !picker; }));
            EXPECT_EQ(localText(s->TheDate()).left(19), expected);
            EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        }
        {
            SCOPED_TRACE("typed");
            auto s = sessionAt(2026, row.fromMonth, 15, 10, 0, 3600);
            field->SetSession(s);
            field->selectAll();
            TypeText(field, QDate(2026, row.toMonth, 15).toString(QStringLiteral("MMM d yyyy")));
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(localText(s->TheDate()).left(19), expected);
            EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        }
    }
}

// C2, C4: the calendar is open on the session when it changes elsewhere: a
// pick takes the other side's time of day with the user's day; on a session
// deleted meanwhile a pick brings nothing back.
TEST_F(DateFieldReadsBack, APickAfterTheSessionChangedOrWentElsewhere) {
    showActive();
    {
        SCOPED_TRACE("C2 time moved elsewhere");
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        field->ShowCalendar();
        QPointer<CalendarPicker> picker = field->myCalendar;
        ASSERT_TRUE(picker);
        s->SetDate(wallClockDate(QDate(2026, 12, 15), QTime(11, 0)));
        deliver(s);
        picker->DayButton_Action(20 + picker->offset - 2);
        ASSERT_TRUE(waitUntil([&] { return !picker; }));
        EXPECT_EQ(start(s), QStringLiteral("2026-12-20 11:00:00"));
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
    }
    {
        SCOPED_TRACE("C4 deleted elsewhere");
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        auto neighbour = sessionAt(2026, 12, 16, 9, 0, 600);
        field->SetSession(s);
        field->ShowCalendar();
        QPointer<CalendarPicker> picker = field->myCalendar;
        ASSERT_TRUE(picker);
        s->Delete(false, nullptr, false, false);
        deliver(s);
        clearRecorders();
        if (picker)
            picker->DayButton_Action(20 + picker->offset - 2);
        flush();
        EXPECT_TRUE(s->Deleted());
        EXPECT_FALSE(app->SessionKeeper->GetSession(s->UID));
        EXPECT_EQ(recorded.posted.count(s->UID), 0) << recorded.posted.join(',').toStdString();
        EXPECT_EQ(start(neighbour), QStringLiteral("2026-12-16 09:00:00"));
        field->SetSession(nullptr);
    }
}

}  // namespace
