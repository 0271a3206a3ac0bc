/*
 * Drives a pair of linked date fields, their pop-up of named ranges, the expense field and the
 * calendar against a clock held at 14 May 2025, 15:20. A date typed into a range field or chosen
 * by range lands in the field's myDate and goes on to the list as its low or high bound, with a
 * flag that says whether the list rebuilds now. The pop-up shows "Custom" once a typed date is
 * accepted. Scripted dialogs and a recording list capture the messages, beeps and rebuilds that
 * the expectations read.
 */
#include "core/diagnostics/Debug.h"
#include "platform/Clock.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/TypeText.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/CalendarBev.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/DateFieldExpense.h"
#include "ui/controls/DateFieldHigh.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Datefield.h"
#include "ui/controls/DateBoundsList.h"

#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

// The session list's date bounds, as the fields set them.
class RecordingList : public DateBoundsList {
public:
    // A bound is stored even when refresh is false; the count of rebuilds alone tells a waiting
    // call from one that refreshes the list.
    void SetLowDate(const std::optional<Date>& date, bool refresh) override {
        low = date;
        rebuilds += refresh ? 1 : 0;
    }
    void SetHighDate(const std::optional<Date>& date, bool refresh) override {
        high = date;
        rebuilds += refresh ? 1 : 0;
    }
    std::optional<Date> low, high;
    int rebuilds = 0;
};

// Takes the fields as UTC, so msecsAt(2025, 5, 14, 15, 20) is the moment the expense field is
// expected to show as "2025-05-14 15:20:00".
qint64 msecsAt(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
}

// Gives the missing date a word of its own, so one string comparison covers both a wrong date and
// a date that should not be there.
QString text(const std::optional<Date>& date) {
    return date ? date->SQLDateTime() : QStringLiteral("none");
}

class DateFieldsTest : public ControlsFixture {
protected:
    // The fields need the pop-up and the pop-up needs the fields, so the three are built first and
    // joined by Init afterwards. The base SetUp has to come first because it creates the app and
    // the Prefs written below.
    void SetUp() override {
        ControlsFixture::SetUp();
        // Taken before setDefault, since a default-constructed QLocale is a copy of the current
        // default; TearDown puts it back for the tests that follow.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        DesktopShell::setInstance(&shell);
        app->Prefs->WeekStartDay = 2;  // Monday
        low = new Datefield(&window);
        high = new DateFieldHigh(&window);
        pop = new DatePop_o(&window);
        low->Init(&list, pop);
        high->Init(&list, pop);
        pop->Init(low, high);
    }
    // Takes the shell out while the member it points to still exists. The widgets are children of
    // window and go with the fixture object, which is after the base TearDown has reset the app.
    void TearDown() override {
        DesktopShell::setInstance(nullptr);
        QLocale::setDefault(previousLocale);
        ControlsFixture::TearDown();
    }

    // Types the text and presses Return, as the user does.
    static void type(Datefield* field, const QString& typed) {
        // Without this the new text would join the old. For an empty string nothing is typed, and
        // Return then acts on an empty field.
        field->clear();
        TypeText(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
    }

    QLocale previousLocale;
    ScriptedUserDialogs dialogs;
    // Declared after dialogs and therefore destroyed before it, so the installed pointer never
    // outlives the object behind it. The same order holds for clock and scopedClock.
    ScopedUserDialogs installed{&dialogs};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(msecsAt(2025, 5, 14, 15, 20), 0);
    ScopedClock scopedClock{clock};
    RecordingDesktopShell shell;
    // Must stay above window: members die in reverse order, so the fields, which were given this
    // list's address, are gone before the list is.
    RecordingList list;
    QWidget window;
    Datefield* low = nullptr;
    DateFieldHigh* high = nullptr;
    DatePop_o* pop = nullptr;
};

}  // namespace

TEST_F(DateFieldsTest, TypedTextInARangeField) {
    // The rows build on each other. A refused row expects the date left by the row before it:
    // "3/2/2200" still gives 2199-03-02, and "31/2/2025" keeps 2025-03-06. Moving a row changes
    // what its neighbours must expect.
    struct Row {
        const char* typed;
        const char* date;  // what the field then holds
        bool refused;      // with a message: the date held before stays
    };
    const Row rows[] = {
        {"3/2/1919", "none", true},  // too early
        {"3/2/1920", "1920-03-02 00:00:00", false},
        {"3/2/2030", "2030-03-02 00:00:00", false},
        {"3/2/2031", "2031-03-02 00:00:00", false},
        {"3/2/2199", "2199-03-02 00:00:00", false},
        {"3/2/2200", "2199-03-02 00:00:00", true},
        {"3/2/24", "2024-03-02 00:00:00", false},  // the locale's own short form
        {"Tuesday, March 4, 2025", "2025-03-04 00:00:00", false},
        {"no date", "2025-03-04 00:00:00", true},
        {" 2025-03-05 ", "2025-03-05 00:00:00", false},
        {"\uFF13/\uFF16/\uFF12\uFF15", "2025-03-06 00:00:00", false},  // full-width digits
        {"31/2/2025", "2025-03-06 00:00:00", true},
        {"", "none", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // The shell and the dialogs live for the whole test, so their records are emptied for each
        // row; the spy below is new each time and starts at zero.
        shell.beeps = 0;
        dialogs.beeps = 0;
        dialogs.asked.clear();
        QSignalSpy changed(low, &Datefield::DateChanged);
        type(low, QString::fromUtf8(row.typed));
        EXPECT_EQ(text(low->myDate), row.date);
        // A refusal beeps once through the dialogs and not through the shell, which is why the two
        // counters are checked apart.
        EXPECT_EQ(shell.beeps, 0);
        EXPECT_EQ(dialogs.beeps, row.refused ? 1 : 0);
        const QString said = QLatin1Char('"') + QString::fromUtf8(row.typed) +
                             QStringLiteral("\" is not a date. Please type it as 3/7/24 or 2024-03-07.");
        EXPECT_EQ(dialogs.asked, row.refused ? QStringList{said} : QStringList());
        EXPECT_EQ(changed.count(), row.refused ? 0 : 1);
        EXPECT_EQ(text(list.low), row.date) << "the list's low date";
        // The short form with the whole year: "3/2/1920", never "3/2/20".
        EXPECT_EQ(low->text(), low->myDate ? QLocale().toString(low->myDate->toQDateTime().date(), "M/d/yyyy")
                                           : QString());
        // Refused rows are left out because they set no date: before the first row is accepted,
        // the pop-up still stands on the "All Dates" that Init gave it.
        if (!row.refused)
            EXPECT_EQ(pop->currentText(), "Custom");
        // Return settles the text either way. After a refusal the field shows the earlier date
        // again, so no unread text remains.
        EXPECT_FALSE(low->Dirty);
    }
    // A typed day starts at midnight in the end field too; 23:59:59 comes from the named ranges or
    // from AdjustDate.
    type(high, "3/2/2030");
    EXPECT_EQ(text(list.high), "2030-03-02 00:00:00") << "the end field sets the high date";
}

// C37, C38: the date a field shows is the date it holds in every locale:
// Return on the untouched text, or the text typed again, keeps that day
// (never today, never day and month swapped, never a message); and the
// short forms each locale's people type are read in its own order.
TEST_F(DateFieldsTest, AFieldsOwnTextAndTheLocalesShortFormsReadAsTheDayMeant) {
    // A null typed, as for ar_EG, skips the short form, while the round trip of the field's own
    // text still runs for that locale.
    struct Row {
        const char* locale;
        const char* typed;  // the locale's own short form of 1 March 2025
    };
    const Row rows[] = {
        {"en_US", "3/1/25"},     {"en_GB", "01/03/2025"}, {"de_DE", "01.03.25"},   {"fr_FR", "01/03/2025"},
        {"fr_CH", "01.03.25"},   {"en_IN", "01/03/25"},   {"ja_JP", "2025/03/01"}, {"hi_IN", "1/3/25"},
        {"de_CH", "01.03.25"},   {"nl_NL", "01-03-2025"}, {"ko_KR", "25. 3. 1."},  {"ar_EG", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        // The fields were built under en_US, so they pass only if they look up the default locale
        // when they show and read text, not once at construction.
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        // Each day catches a different slip: 2025-03-01 would turn into 3 January with day and
        // month swapped, 2031-12-31 has no swapped reading, and 2024-02-29 exists only in a leap
        // year.
        for (const char* iso : {"2025-03-01", "2031-12-31", "2024-02-29"}) {
            SCOPED_TRACE(iso);
            const QDate day = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
            dialogs.asked.clear();
            dialogs.beeps = 0;
            for (Datefield* field : {static_cast<Datefield*>(low), static_cast<Datefield*>(high)}) {
                field->SetDate(Date::fromFields(day.year(), day.month(), day.day(), 0, 0, 0, 0));
                // Kept before Return is pressed, so the second pass types what the field showed
                // for the date it was given, not a text rewritten by the first pass.
                const QString shown = field->text();
                QTest::keyClick(field, Qt::Key_Return);
                ASSERT_TRUE(field->myDate) << shown.toStdString();
                EXPECT_EQ(field->myDate->toQDateTime().date(), day) << "Return on " << shown.toStdString();
                type(field, shown);
                ASSERT_TRUE(field->myDate) << shown.toStdString();
                EXPECT_EQ(field->myDate->toQDateTime().date(), day) << "typed again: " << shown.toStdString();
            }
            EXPECT_EQ(dialogs.asked, QStringList());
            EXPECT_EQ(dialogs.beeps, 0);
            DateFieldExpense expense(&window);
            expense.SetDate(Date::fromFields(day.year(), day.month(), day.day(), 9, 30, 0, 0));
            // The expense field gets no Return here; GetDate below does the reading. The 9:30
            // given above plays no part, as only the day is compared.
            expense.setText(expense.text());
            const std::optional<Date> read = expense.GetDate();
            ASSERT_TRUE(read) << expense.text().toStdString();
            EXPECT_EQ(read->toQDateTime().date(), day) << expense.text().toStdString();
        }
        if (row.typed) {
            type(low, QString::fromUtf8(row.typed));
            ASSERT_TRUE(low->myDate) << row.typed;
            EXPECT_EQ(low->myDate->toQDateTime().date(), QDate(2025, 3, 1)) << row.typed;
        }
    }
}

TEST_F(DateFieldsTest, TypedTextInTheExpenseField) {
    DateFieldExpense field(&window);
    EXPECT_EQ(text(field.myDate), "2025-05-14 15:20:00") << "a new expense field shows today";
    EXPECT_EQ(field.text(), "5/14/2025");
    struct Row {
        const char* typed;
        const char* date;
    };
    const Row rows[] = {
        {"3/2/1919", "none"},
        {"3/2/1920", "1920-03-02 00:00:00"},
        {"3/2/2030", "2030-03-02 00:00:00"},
        {"3/2/2031", "2031-03-02 00:00:00"},  // next years' expenses are entered too
        {"3/2/2199", "2199-03-02 00:00:00"},
        {"3/2/2200", "none"},
        {"no date", "none"},  {"", "none"},
    };
    for (const Row& row : rows) {
        // Gives the field a valid date before each row. A "none" afterwards therefore means that
        // the unreadable text removed the date, whereas a range field keeps its earlier one.
        field.SetDate(Date::now());
        field.setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(text(field.GetDate()), row.date) << row.typed << ": GetDate reads the typed text";
        EXPECT_EQ(shell.beeps, 0) << row.typed;
        // Picks the rows with text that gave no date, such as "3/2/2200". The empty row also ends
        // without a date but has no text to mend.
        if (!field.myDate && *row.typed) {
            EXPECT_EQ(field.text(), QString::fromLatin1(row.typed)) << "the text stays for the user to mend";
            EXPECT_TRUE(field.Dirty);
            EXPECT_FALSE(field.GetDate()) << "read again, still nothing";
        }
    }
}

TEST_F(DateFieldsTest, NamedRangesOnTheFourteenthOfMay2025) {
    // The 14th is a Wednesday and weeks start on Monday here, so "This Week" runs from the 12th to
    // the 18th. Ends are the last second of the day, which keeps sessions later on the final day
    // within the range.
    struct Row {
        const char* range;
        const char* start;
        const char* end;
    };
    const Row rows[] = {
        {"This Week", "2025-05-12 00:00:00", "2025-05-18 23:59:59"},
        {"Last Week", "2025-05-05 00:00:00", "2025-05-11 23:59:59"},
        {"This Month", "2025-05-01 00:00:00", "2025-05-31 23:59:59"},
        {"Last Month", "2025-04-01 00:00:00", "2025-04-30 23:59:59"},
        {"This Year", "2025-01-01 00:00:00", "2025-12-31 23:59:59"},
        {"Last Year", "2024-01-01 00:00:00", "2024-12-31 23:59:59"},
        // The whole day, also in the fields: a time of now at a whole hour
        // would keep the list from the morning.
        {"Today", "2025-05-14 00:00:00", "2025-05-14 23:59:59"},
        {"Yesterday", "2025-05-13 00:00:00", "2025-05-13 23:59:59"},
        {"All Dates", "none", "none"},
    };
    for (const Row& row : rows) {
        list.rebuilds = 0;
        // Qt reports a new index only when it differs from the current one. The pop-up starts on
        // "All Dates", so that row stands last, where choosing it is a real change.
        pop->setCurrentIndex(pop->findText(QString::fromLatin1(row.range)));  // as the user's choice
        EXPECT_EQ(text(low->myDate), row.start) << row.range;
        EXPECT_EQ(text(high->myDate), row.end) << row.range;
        EXPECT_EQ(text(list.low), row.start) << row.range;
        EXPECT_EQ(text(list.high), row.end) << row.range;
        EXPECT_EQ(list.rebuilds, 1) << row.range << ": the first field waits, the second rebuilds";
        EXPECT_EQ(pop->currentText(), QString::fromLatin1(row.range)) << "a named range stays, not Custom";
    }

    // "Custom" sets nothing.
    pop->SetDate("This Month");
    // Cleared after SetDate, so the rebuild caused by "This Month" isn't counted against "Custom".
    list.rebuilds = 0;
    pop->setCurrentIndex(pop->findText("Custom"));
    EXPECT_EQ(text(low->myDate), "2025-05-01 00:00:00");
    EXPECT_EQ(list.rebuilds, 0);

    // A name that is no row: a warning, the fields as they were, "Custom" shown.
    pop->SetDate("Next Week");
    EXPECT_TRUE(Debug::WarningHistory().contains("Internal Error: DatePop couldn't find Next Week"));
    EXPECT_EQ(text(low->myDate), "2025-05-01 00:00:00");
    EXPECT_EQ(pop->currentText(), "Custom");
}

TEST_F(DateFieldsTest, WeeksFollowWeekStartDayAndLastMonthCrossesTheYear) {
    clock->setNow(msecsAt(2026, 1, 18, 9, 0));  // a Sunday in January
    // The preference changes between calls without a new Init, so the pop-up has to read it each
    // time it works out a week.
    app->Prefs->WeekStartDay = 1;
    pop->SetDate("This Week");
    EXPECT_EQ(text(low->myDate), "2026-01-18 00:00:00") << "weeks from Sunday start that Sunday";
    app->Prefs->WeekStartDay = 2;
    pop->SetDate("This Week");
    EXPECT_EQ(text(low->myDate), "2026-01-12 00:00:00") << "weeks from Monday start six days earlier";
    pop->SetDate("Last Month");
    EXPECT_EQ(text(low->myDate), "2025-12-01 00:00:00");
    EXPECT_EQ(text(high->myDate), "2025-12-31 23:59:59");
    // The 29th of February has no counterpart in 2023, so "Last Year" must come from the year
    // number and not from the same day a year earlier.
    clock->setNow(msecsAt(2024, 2, 29, 9, 0));
    pop->SetDate("Last Year");
    EXPECT_EQ(text(low->myDate), "2023-01-01 00:00:00");
    EXPECT_EQ(text(high->myDate), "2023-12-31 23:59:59");
}

TEST_F(DateFieldsTest, InitShowsAllDatesAndLeavesTheFields) {
    low->SetDate(Date::fromFields(2025, 1, 2, 0, 0, 0, 0));
    // A second Init, now with a date in the low field: the pop-up goes back to its first state but
    // must not clear that date to match "All Dates".
    pop->Init(low, high);
    EXPECT_EQ(pop->currentText(), "All Dates");
    EXPECT_EQ(text(low->myDate), "2025-01-02 00:00:00");
    // Separators take up an index too, so rows are looked up with findText and not by a fixed
    // position.
    EXPECT_EQ(pop->count(), 15) << "nine ranges and six separators";
}

TEST_F(DateFieldsTest, WaitThenSetRebuildsTheListOnce) {
    // Drops whatever the set-up counted. After that, SetDateandWait hands over the low bound
    // without a rebuild, and the SetDate of the other field makes the one rebuild that serves
    // both.
    list.rebuilds = 0;
    low->SetDateandWait(Date::fromFields(2025, 1, 2, 0, 0, 0, 0));
    EXPECT_EQ(list.rebuilds, 0);
    high->SetDate(Date::fromFields(2025, 1, 9, 0, 0, 0, 0));
    EXPECT_EQ(list.rebuilds, 1);
    EXPECT_EQ(text(list.low), "2025-01-02 00:00:00");
}

TEST_F(DateFieldsTest, PendingTextIsReadOnDemandAndNotWhileClosing) {
    // No Return follows, so the text is merely pending: Dirty is set, and myDate takes the new day
    // when GetDate is called.
    low->setText("6/1/2025");
    EXPECT_TRUE(low->Dirty);
    EXPECT_EQ(text(low->GetDate()), "2025-06-01 00:00:00") << "GetDate reads the typed text";

    low->setText("7/1/2025");
    low->PrepareToClose();
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // The window is never shown and has no real focus to lose, so the event is sent by hand;
    // sendEvent returns after the field has handled it. The expected date is the June one read
    // above, not the pending July one.
    QCoreApplication::sendEvent(low, &out);
    EXPECT_EQ(text(low->myDate), "2025-06-01 00:00:00") << "a focus loss while closing reads nothing";

    high->setText("7/1/2025");
    // PrepareToClose was called on the low field alone, so this field still answers the same event
    // by reading its text.
    QCoreApplication::sendEvent(high, &out);
    EXPECT_EQ(text(high->myDate), "2025-07-01 00:00:00") << "an ordinary focus loss reads the text";
}

TEST_F(DateFieldsTest, AdjustDateMovesToTheEdgesOfTheDay) {
    low->SetDate(Date::fromFields(2025, 5, 14, 14, 37, 12, 0));
    high->SetDate(Date::fromFields(2025, 5, 14, 14, 37, 12, 0));
    // The same moment, 14:37:12, goes down to 00:00:00 in the low field and up to 23:59:59 in the
    // high one. A field without a date has no day to round and stays empty.
    low->AdjustDate();
    high->AdjustDate();
    EXPECT_EQ(text(low->myDate), "2025-05-14 00:00:00");
    EXPECT_EQ(text(high->myDate), "2025-05-14 23:59:59");
    low->SetDate(std::nullopt);
    low->AdjustDate();
    EXPECT_FALSE(low->myDate);
}

TEST_F(DateFieldsTest, TheCalendarButtonOpensTheFieldsCalendar) {
    CalendarBev button(&window);
    button.Init(low);
    EXPECT_FALSE(low->myDate);
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    CalendarWindow* calendar = nullptr;
    // The calendar is a top-level window that the field doesn't hand out, so it is searched for.
    // Checking isVisible passes over one that is closed but not yet deleted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<CalendarWindow*>(w); c && c->isVisible())
            calendar = c;
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->day, 14) << "opened on today";
    calendar->CancelBut_Action();
    // Objects given to deleteLater wait for an event loop that doesn't run here, so their deletion
    // is carried out now. The calendar pointer must not be used after this, hence the reset before
    // the next search.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(low->myDate) << "a cancelled calendar leaves the field without a date";

    low->ShowCalendar();
    calendar = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<CalendarWindow*>(w); c && c->isVisible())
            calendar = c;
    ASSERT_TRUE(calendar);
    // The button of day d has the index offset - 2 + d: day 1 is at offset - 1, and day 20, picked
    // here, at offset + 18.
    calendar->DayButton_Action(calendar->offset - 2 + 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The field had no date, so the 15:20 is the clock's time of day; a typed day would have given
    // 00:00:00.
    EXPECT_EQ(text(low->myDate), "2025-05-20 15:20:00") << "a pick keeps the time of day";
    EXPECT_EQ(pop->currentText(), "Custom");
}
