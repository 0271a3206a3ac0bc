// The text, date and record probes: input to output, the records they read
// and add, the calendar probes and the update-check date field.
#include "tests/app/tester/TesterFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "core/diagnostics/Debug.h"
#include "core/text/Globals.h"
#include "core/utils/UtilsDates.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/xml/xmlUtils.h"
#include "storage/datafile/FileKeeper.h"

#include <QSet>

#include <limits>

namespace {

// Each test sets up its own data, presses one of the bench's buttons by its object name and
// compares the output field, the recorded dialogs or the stores. The class adds only what these
// probes need beyond the shared fixture: the reset of process-wide state and a shorthand for
// probes that turn input into output.
class TesterRecords : public TesterFixture {
protected:
    // The calendar store and the bonus flag are global, so a value left behind would reach the
    // next test. gtest runs this after a failed ASSERT too, which is why the resets stand here and
    // not at the end of the tests. They come before the base's TearDown because app is still used.
    void TearDown() override {
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        app->SafeModeForCalendarSync = false;
        Globals::gShowBonusFeatures = false;
        TesterFixture::TearDown();
    }
    // Reads the output right after the press, without waiting, so it suits only probes that answer
    // before the click returns.
    QString outputFor(const char* button, const QString& in) {
        input(in);
        press(button);
        return output();
    }
};

}  // namespace

TEST_F(TesterRecords, FindProjectTrimsTheName) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    EXPECT_EQ(outputFor("PushButton3", " Design "), "Design");
    EXPECT_EQ(outputFor("PushButton3", "Nothing like it"), "No project found");
}

TEST_F(TesterRecords, GetMinutesTakesTheLeadingWholeNumber) {
    const qint64 most = std::numeric_limits<qint64>::max();
    // The expected hours are worked out in double, not in integers. 9223372036854775807 minutes
    // leave 7 over whole hours, and the exact quotient is 153722867280912930, but doubles of that
    // size lie 32 apart, so the text holds 153722867280912928. An integer division here would
    // expect a different number.
    const QString hugeHours = QString::number(qint64(std::trunc(double(most - 7) / 60.0)));
    // "1.9" gives 1 minute, so a fraction is cut off and not rounded. Leading spaces and trailing
    // words are passed over, and text without a number counts as 0. "1e30" is read with its
    // exponent; taken as digits only it would give 1 minute.
    struct Case {
        const char* in;
        QString out;
    } cases[] = {{"90", "1 hour and 30 minutes"},
                 {"1", "1 minute"},
                 {"abc", "0 minutes"},
                 {"1.9", "1 minute"},
                 {"0", "0 minutes"},
                 {"61", "1 hour and 1 minute"},
                 {"  125 min", "2 hours and 5 minutes"},
                 // Past the 64-bit range it stops at the limit.
                 {"1e30", hugeHours + " hours and 7 minutes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(outputFor("PushButton16", c.in), c.out);
    }
}

TEST_F(TesterRecords, Base64AndTheCipher) {
    // The two ^LINEFEED marks inside the encoded text must not change the result. "6fw=" stands
    // for the bytes E9 and FC, which are not valid UTF-8, so that row fails if the probe decodes
    // its result as UTF-8. Text that cannot be decrypted gives an empty output, not an error text.
    struct Case {
        const char* button;
        QString in;
        QString out;
    } cases[] = {
        {"PushButton19", "SGVsbG8sIHdvcmxk", "Hello, world"},
        {"PushButton19", "SGVsbG8s^LINEFEEDIHdv^LINEFEEDcmxk", "Hello, world"},
        // The bytes are shown as Latin-1: nothing is lost.
        {"PushButton19", "6fw=", QString::fromLatin1("\xe9\xfc")},
        {"PushButton36", "Grüße, café ✓ 日本", "Grüße, café ✓ 日本"},
        {"PushButton73", "not a stored text!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(outputFor(c.button, c.in), c.out);
    }
    // Encrypt shows the stored form; Decrypt turns it back.
    const QString stored = outputFor("PushButton72", "Grüße");
    // Without this check a pair of probes that merely echoed their input would pass the round trip
    // below.
    EXPECT_NE(stored, "Grüße");
    EXPECT_EQ(outputFor("PushButton73", stored), "Grüße");
}

TEST_F(TesterRecords, ExpenseShowsThePlainAmount) {
    // The amount is found between other words, a comma counts as a thousands separator, and
    // trailing zeros go: "£1,250.00" becomes 1250 and "$12.50" becomes 12.5. No amount at all
    // gives "0", not an empty output.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"Lunch $12.50", "12.5"}, {"Taxi 7€", "7"}, {"Hotel £1,250.00 [x]", "1250"}, {"nothing", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(outputFor("PushButton39", QString::fromUtf8(c.in)), c.out);
    }
}

TEST_F(TesterRecords, ListEmployeesOneNamePerLine) {
    app->EmployeeKeeper->EraseAll();
    // The old text has to vanish even when there is no employee to list, so the probe must replace
    // the output and not append to it.
    tester->eOutput->setPlainText("old");
    press("PushButton15");
    EXPECT_EQ(output(), "");
    app->EmployeeKeeper->AddEmployee(cEmployee::makeLocal("Ann Smith", "AS"));
    app->EmployeeKeeper->AddEmployee(cEmployee::makeLocal("Bo Lind", "BL"));
    press("PushButton15");
    EXPECT_EQ(output(), "Ann Smith\nBo Lind\n");
}

TEST_F(TesterRecords, ListCalendarsAppendsOneLinePerCalendar) {
    // No store (safe mode for calendar sync): the warning, nothing appended.
    app->SafeModeForCalendarSync = true;
    tester->eOutput->setPlainText("before\n");
    // The warning history runs on through the process; its length before the press marks where
    // this press's own entries begin.
    const qsizetype from = Debug::WarningHistory().size();
    press("PushButton33");
    EXPECT_TRUE(Debug::WarningHistory().mid(from).startsWith("EVENT: Tester.PushButton33.Action\n"));
    EXPECT_EQ(output(), "before\n");

    app->SafeModeForCalendarSync = false;
    const QString root = dir->path() + "/calendars";
    // Each folder below the root is one calendar. The folder's name is the second word of the
    // output line and the content of its displayname file, without the line end, is the first:
    // "Work work-cal".
    TestFiles::writeFile(root + "/work-cal/displayname", "Work\n");
    TestFiles::writeFile(root + "/home-cal/displayname", "Home\n");
    ALCalendarKit::detail::UseStoreForTests(FolderCalendarStore::Open(root));
    press("PushButton33");
    QStringList lines = output().split('\n');
    EXPECT_EQ(lines.takeFirst(), "before");
    EXPECT_EQ(lines.takeLast(), "") << "each line ends in a line end";
    // Compared as sets, so the test does not depend on the order in which the store lists its
    // folders.
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()), (QSet<QString>{"Work work-cal", "Home home-cal"}));
    press("PushButton33");
    // One line end from "before", two from the first press and two from the second make 5.
    EXPECT_EQ(output().count('\n'), 5) << "a second press appends two more";
}

TEST_F(TesterRecords, DateTestComesBackToTheSameTimeOfDay) {
    // The delta is shared by the whole process. It starts from zero here because the expected text
    // is the clock's own time, with no shift in it.
    xmlUtils::CurrentDelta = 0;
    press("PushButton48");
    EXPECT_EQ(dialogs.asked, QStringList{Utils::LongTimeWorking(Date::now())});
}

TEST_F(TesterRecords, BulkSessionsAddsTenThousandToTheFirstUsableProject) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    const auto project = app->ProjectKeeper->GetAProject();
    ASSERT_TRUE(project);
    // Counted first because a stored project already starts with an invisible session, so the
    // total is not simply 10000.
    const size_t before = project->GetAllSessions().size();
    // Loading may have left the flag set; cleared here, it can only come from the press. It is
    // waited for below, as it need not be set by the time the click returns.
    app->FileKeeper->Dirty = false;
    press("PushButton49");
    EXPECT_EQ(project->GetAllSessions().size(), before + 10000);
    EXPECT_TRUE(waitUntil([&] { return app->FileKeeper->Dirty; })) << "the data is marked changed";
    EXPECT_EQ(dialogs.asked, QStringList{"Took 0 seconds"}) << "the clock stood still";
}

TEST_F(TesterRecords, GUIDsAndUniqueIDsNeverRepeat) {
    press("PushButton63");
    press("PushButton63");
    QStringList lines = output().split('\n');
    EXPECT_EQ(lines.takeLast(), "");
    // Each press appends 1000 lines. Checking both batches in one set also catches a GUID that the
    // second press repeats from the first.
    EXPECT_EQ(lines.size(), 2000);
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), 2000);
    QSet<QString> ids;
    for (int i = 0; i < 3; ++i) {
        press("PushButton6");
        ids << output();
    }
    EXPECT_EQ(ids.size(), 3);
    // The output held the GUID lines before, so this also shows that PushButton6 replaces the text
    // where PushButton63 adds to it.
    EXPECT_TRUE(output().startsWith("BW"));
}

TEST_F(TesterRecords, TheUpdateCheckFieldBeepsAtNonDatesAndKeepsTheDate) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // the short date below
    const Date kept = Date::fromLocalFields(2026, 2, 1);
    app->Prefs->CheckUpdatesLastCheck = kept;
    // The field takes its text from the preference when the window is built, so a new window is
    // needed after the preference was set.
    tester = new Tester;
    tester->show();
    EXPECT_EQ(tester->EditField1->text(), QStringLiteral("2/1/26")) << "shown at open, moving nothing";
    EXPECT_EQ(*app->Prefs->CheckUpdatesLastCheck, kept);
    tester->EditField1->clear();
    tester->EditField1->setFocus();
    QTest::keyClicks(tester->EditField1, "zz");
    // One beep for "z" and one for "zz". The total is counted from the start of the test, so it
    // also shows that filling and clearing the field do not beep.
    EXPECT_EQ(dialogs.beeps, 2) << "a beep at every change";
    EXPECT_EQ(*app->Prefs->CheckUpdatesLastCheck, kept);
    tester->EditField1->clear();
    // The keys arrive one by one, so the field also sees unfinished dates such as "2026-03-0".
    // Only the value after the last key is checked.
    QTest::keyClicks(tester->EditField1, "2026-03-05");
    ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck);
    EXPECT_EQ(*app->Prefs->CheckUpdatesLastCheck, Date::fromLocalFields(2026, 3, 5));
}

TEST_F(TesterRecords, ShowBonusFeaturesFollowsTheBox) {
    press("CheckBox2");
    EXPECT_TRUE(Globals::gShowBonusFeatures);
    // Closed first, so that the new window's box can only get its state from the flag.
    tester->close();
    tester = new Tester;
    tester->show();
    EXPECT_TRUE(tester->CheckBox2->isChecked()) << "a new window shows the flag";
    press("CheckBox2");
    EXPECT_FALSE(Globals::gShowBonusFeatures);
}
