/*
 * Checks the General page of the preferences window and where its settings go. Loading normally
 * leaves the stored values alone and asks for no refresh; a change to a setting is stored while
 * the window is open, and the name and initials reach the team member when it closes. Some changes
 * go further, to the session lists, views and greetings of the open main windows, or to the saved
 * views the next one reads. Refresh requests are counted in a shared counter, which a test sets to
 * zero before the step it measures.
 */
#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/QtPrinters.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/Hello.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"
#include "core/utils/UtilsFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinGeneral : public PrefWinFixture {
protected:
    void SetUp() override {
        PrefWinFixture::SetUp();
        app->Prefs->SetDefaultProject(website);
        // Counts from setup onwards, so requests made while a window opens are in it too until a
        // test zeroes it.
        QObject::connect(app.get(), &App::allWindowsUpdateRequested, [this] { ++refreshes; });
    }
    void TearDown() override {
        // Main windows the tests made with new are deleted here, ahead of the fixture's own
        // teardown. topLevelWidgets() returns a list of its own, so deleting a window doesn't
        // disturb the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(w))
                delete main;
        // The default locale belongs to the whole process; one left over from a currency row would
        // change number formats in later tests.
        QLocale::setDefault(QLocale::c());
        PrefWinFixture::TearDown();
    }
    // Replaces the field's text as a user would: select all, delete, type. An empty text sends no
    // keys and leaves the field empty, which is how the tests clear a name. One character of 128
    // or above, such as the euro sign, sends the whole text through insert().
    void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        field->del();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(field, text);
        else
            field->insert(text);  // Qt Test types only ASCII
    }
    int refreshes = 0;
};

// One row per control: what loading stores, what a user change stores and
// the refresh that follows.
TEST_F(PrefWinGeneral, HandlersTable) {
    // before() runs ahead of open() because the window reads the stored values as it loads; act()
    // and check() then get the open window.
    struct Row {
        const char* name;
        std::function<void()> before;         // the stored values at opening
        std::function<void(Pref_win*)> act;   // what the user does
        std::function<void(Pref_win*)> check;
        int refreshes;
    };
    Preferences_o& p = *app->Prefs;
    // The week start popup stores its index plus one, so days count from Sunday as 1 and index 3
    // is stored as 4, Wednesday. The duration and stop-others popups store the index itself.
    // Choosing the duration style already stored changes no index, so no signal and no refresh
    // follow. Rows with an empty act() check that loading alone writes nothing.
    const Row rows[] = {
        {"week start Wednesday", [&] { p.WeekStartDay = 1; },
         [](Pref_win* w) { w->WeeksPop->setCurrentIndex(3); },
         [&](Pref_win* w) {
             EXPECT_EQ(p.WeekStartDay, 4);
             EXPECT_EQ(w->Label11->text(), QStringLiteral("weekly reporting is 7 days starting Wednesday"));
         },
         // The lists' week rows are grouped by it.
         1},
        {"week start loaded", [&] { p.WeekStartDay = 2; }, [](Pref_win*) {},
         [&](Pref_win* w) {
             EXPECT_EQ(p.WeekStartDay, 2);
             EXPECT_EQ(w->Label11->text(), QStringLiteral("weekly reporting is 7 days starting Monday"));
         },
         0},
        {"week start outside the week", [&] { p.WeekStartDay = 9; }, [](Pref_win*) {},
         [&](Pref_win* w) {
             // A stored 9 would be index 8, which the popup doesn't have, so nothing is selected
             // (-1). The value must stay stored, since the user chose no other.
             EXPECT_EQ(w->WeeksPop->currentIndex(), -1);
             EXPECT_EQ(p.WeekStartDay, 9);
         },
         0},
        {"duration style already stored", [&] { p.ShowDurationAs = 1; },
         [](Pref_win* w) { w->pmDurationType->setCurrentIndex(1); },
         [&](Pref_win*) { EXPECT_EQ(p.ShowDurationAs, 1); }, 0},
        {"another duration style", [&] { p.ShowDurationAs = 1; },
         [](Pref_win* w) { w->pmDurationType->setCurrentIndex(2); },
         [&](Pref_win*) { EXPECT_EQ(p.ShowDurationAs, 2); }, 1},
        {"stop others", [&] { p.StopOthers = 2; }, [](Pref_win* w) { w->PopupMenu2->setCurrentIndex(1); },
         [&](Pref_win*) { EXPECT_EQ(p.StopOthers, 1); }, 0},
        {"bring to front, mute, tips",
         [&] {
             // Each of the three starts so that one click turns it over: the front and tips
             // settings go off, mute goes on.
             p.BringAppToFront = true;
             p.Mute = false;
             p.ShowTips = true;
         },
         [](Pref_win* w) {
             w->ToTheFront->click();
             w->CheckBox1->click();
             w->CheckBox3->click();
         },
         [&](Pref_win*) {
             EXPECT_FALSE(p.BringAppToFront);
             EXPECT_TRUE(p.Mute);
             EXPECT_FALSE(p.ShowTips);
         },
         0},
        {"relative dates loaded", [&] { p.ShowRelativeDates = false; }, [](Pref_win*) {},
         [&](Pref_win* w) {
             EXPECT_FALSE(w->cbRelativeDates->isChecked());
             EXPECT_FALSE(p.ShowRelativeDates);
         },
         0},
        {"relative dates changed", [&] { p.ShowRelativeDates = true; }, [](Pref_win* w) { w->cbRelativeDates->click(); },
         [&](Pref_win*) { EXPECT_FALSE(p.ShowRelativeDates); }, 1},
        {"Outlook row hidden, value kept", [&] { p.OutlookSync = false; }, [](Pref_win*) {},
         [&](Pref_win* w) {
             EXPECT_TRUE(w->cbOutlook1->isHidden());
             EXPECT_TRUE(w->lOutlook1->isHidden());
             EXPECT_FALSE(p.OutlookSync);
         },
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.before();
        Pref_win* w = open();
        // Zeroed between open() and act() so that requests made while loading don't count.
        refreshes = 0;
        row.act(w);
        row.check(w);
        EXPECT_EQ(refreshes, row.refreshes);
        delete w;
    }
}

TEST_F(PrefWinGeneral, CurrencySymbolExample) {
    struct Row {
        const char* locale;
        QString typed;
        QString example;
    };
    // The symbol goes straight in front of the number and the decimal separator comes from the
    // locale, so de_DE shows 32,00. An empty symbol leaves just the number, without an extra gap.
    const Row rows[] = {
        {"en_US", QStringLiteral("$"), QStringLiteral("Example: $32.00")},
        {"en_US", QString(), QStringLiteral("Example: 32.00")},
        {"en_US", QStringLiteral("\u20AC"), QStringLiteral("Example: \u20AC32.00")},
        {"de_DE", QStringLiteral("$"), QStringLiteral("Example: $32,00")},
        {"de_DE", QString(), QStringLiteral("Example: 32,00")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " '" << row.typed.toStdString() << "'");
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        // A start value that none of the rows types, so each row is a real change and can't pass
        // because its symbol was stored already.
        app->Prefs->MoneySymbol = QStringLiteral("kr");
        Pref_win* w = open();
        EXPECT_EQ(w->EditField2->text(), QStringLiteral("kr"));
        EXPECT_TRUE(w->Label13->text().startsWith(QStringLiteral("Example: kr")));
        type(w->EditField2, row.typed);
        EXPECT_EQ(app->Prefs->MoneySymbol, row.typed);
        EXPECT_EQ(w->Label13->text(), row.example);
        delete w;
    }
}

// The text size reaches the session lists of every main window; the sample
// shows only once the slider moved.
TEST_F(PrefWinGeneral, TextSize) {
    auto* a = new MainWindow(website);
    auto* b = new MainWindow(website);
    struct Row {
        int position;
        double size;
        int rowSize;
    };
    // The slider counts half points: position 11 is 5.5, 23 is 11.5 and 38 is 19. The session list
    // keeps that size in TextSize and a whole number in RowTextSize with the fraction dropped, so
    // 5.5 gives 5 and 11.5 gives 11.
    const Row rows[] = {{11, 5.5, 5}, {23, 11.5, 11}, {38, 19, 19}};
    app->Prefs->SetListBoxFontSize(11);
    Pref_win* w = open();
    // 11 points load as position 22. Setting the slider while loading must neither bring up the
    // sample nor change the stored size.
    EXPECT_EQ(w->sFontSize->value(), 22);
    EXPECT_EQ(w->lFontSizeVariable->text(), QString());
    EXPECT_EQ(app->Prefs->ListBoxFontSize(), 11.0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        w->sFontSize->setValue(row.position);
        EXPECT_EQ(app->Prefs->ListBoxFontSize(), row.size);
        EXPECT_EQ(w->lFontSizeVariable->text(), QStringLiteral("Sample"));
        EXPECT_EQ(w->lFontSizeVariable->font().pointSizeF(), row.size);
        for (MainWindow* m : {a, b}) {
            EXPECT_EQ(m->SessionBox()->TextSize, row.size);
            EXPECT_EQ(m->SessionBox()->RowTextSize, row.rowSize);
        }
    }
    delete w;
    // A stored 19 loads at the right end; a size beyond it shows the end and
    // stays stored.
    w = open();
    EXPECT_EQ(w->sFontSize->value(), 38);
    delete w;
    // 25 points would be position 50, past the end at 38. The slider's nearest position must not
    // be taken for a move by the user, which would store 19 over the 25 and bring up the sample.
    app->Prefs->SetListBoxFontSize(25);
    w = open();
    EXPECT_EQ(w->sFontSize->value(), 38);
    EXPECT_EQ(app->Prefs->ListBoxFontSize(), 25.0);
    EXPECT_EQ(w->lFontSizeVariable->text(), QString());
}

// Hiding done items and other team members reaches every non-report view of
// every main window; the reports mode keeps its own choices.
TEST_F(PrefWinGeneral, HidingOnTwoMainWindows) {
    auto* a = new MainWindow(website);
    auto* b = new MainWindow(website);
    app->Prefs->ProjectWinHideInvoicedSessions = false;
    app->Prefs->ShowAllEmployeesInProjectWindow = true;
    QList<ViewData*> reportViews;
    QList<ViewData*> timesheets;
    for (MainWindow* m : {a, b}) {
        ViewData* t = m->TheUIState()->GetCurrentState()->ViewData();
        ASSERT_NE(t, nullptr);
        timesheets << t;
        t->SetShowComplete(true);
        t->SetShowAllEmployees(true);
        // The reports mode's own view, made as the mode is visited.
        const int mode = m->TheUIState()->Mode();
        // Mode 5 is the reports mode. The window returns to its earlier mode below, so the clicks
        // find it in a non-report mode.
        m->TheUIState()->SetMode(5, false);
        ViewData* r = m->TheUIState()->GetCurrentState()->ViewData();
        ASSERT_NE(r, nullptr);
        // Both start out true, so a click that reached the reports view by mistake would show up
        // as false.
        r->SetShowComplete(true);
        r->SetShowAllEmployees(true);
        reportViews << r;
        m->TheUIState()->SetMode(mode, false);
    }
    Pref_win* w = open();
    // cbHideDone matches its setting directly, while cbHideOtherTeamMembers shows the opposite of
    // ShowAllEmployeesInProjectWindow. With false and true stored, both boxes start unticked.
    EXPECT_FALSE(w->cbHideDone->isChecked());
    EXPECT_FALSE(w->cbHideOtherTeamMembers->isChecked());

    w->cbHideDone->click();
    EXPECT_TRUE(app->Prefs->ProjectWinHideInvoicedSessions);
    for (ViewData* v : timesheets)
        EXPECT_FALSE(v->ShowComplete());
    for (ViewData* v : reportViews)
        EXPECT_TRUE(v->ShowComplete());

    refreshes = 0;
    w->cbHideOtherTeamMembers->click();
    EXPECT_FALSE(app->Prefs->ShowAllEmployeesInProjectWindow);
    for (ViewData* v : timesheets) {
        EXPECT_FALSE(v->ShowAllEmployees());
        // With the other members hidden the list holds one entry, the user: the view is narrowed,
        // not emptied.
        ASSERT_EQ(v->Employees().size(), 1u);
        EXPECT_EQ(v->Employees().front(), me());
    }
    for (ViewData* v : reportViews)
        EXPECT_TRUE(v->ShowAllEmployees());
    EXPECT_EQ(refreshes, 2);  // once per main window

    // Unticking shows done items and all members again.
    w->cbHideDone->click();
    w->cbHideOtherTeamMembers->click();
    for (ViewData* v : timesheets) {
        EXPECT_TRUE(v->ShowComplete());
        EXPECT_TRUE(v->ShowAllEmployees());
    }
}

// Chatter: stored as the opposite of the box, and every main window's
// greeting is worked out again.
TEST_F(PrefWinGeneral, ChatterUpdatesEveryGreeting) {
    auto* a = new MainWindow(website);
    auto* b = new MainWindow(website);
    app->Prefs->ShowChatter = true;
    Pref_win* w = open();
    EXPECT_FALSE(w->cbChattiness->isChecked());
    // Ticking comes first because the box starts unticked. setChecked() signals just on a change,
    // so in the other order the first round would do nothing and leave the stale text.
    for (bool tick : {true, false}) {
        SCOPED_TRACE(tick);
        // A marker of the test's own, so a greeting worked out again is noticed without knowing
        // its wording.
        for (MainWindow* m : {a, b})
            m->IdlePanel()->lHello->setText(QStringLiteral("stale"));
        w->cbChattiness->setChecked(tick);
        EXPECT_EQ(bool(app->Prefs->ShowChatter), !tick);
        for (MainWindow* m : {a, b})
            EXPECT_NE(m->IdlePanel()->lHello->text(), QStringLiteral("stale"));
    }
}

// Typing a name gives its initials; closing hands both to the team member.
TEST_F(PrefWinGeneral, NameAndInitialsTyping) {
    struct Row {
        QString name;
        QString initials;
    };
    // One letter is taken from each word in the case typed, so jo bo gives jb. A second blank in a
    // row adds nothing, and a single word gives one letter.
    const Row rows[] = {
        {QStringLiteral("Ann Lee"), QStringLiteral("AL")},
        {QStringLiteral("Ann  Marie Lee"), QStringLiteral("AML")},
        {QStringLiteral("jo bo"), QStringLiteral("jb")},
        {QStringLiteral("Ann"), QStringLiteral("A")},
    };
    Pref_win* w = open();
    EXPECT_EQ(w->NameField->text(), QStringLiteral("Ann Smith"));
    EXPECT_EQ(w->InitalsField->text(), QStringLiteral("AS"));
    EXPECT_FALSE(w->NameEdited);
    for (const Row& row : rows) {
        type(w->NameField, row.name);
        EXPECT_EQ(w->InitalsField->text(), row.initials) << row.name.toStdString();
        EXPECT_TRUE(w->NameEdited);
    }
}

TEST_F(PrefWinGeneral, NameAndInitialsAtClose) {
    // 60 letters, a blank and 89 letters make 150 characters. The member keeps the first 100: the
    // 60, the blank and 39 of the second word, which is why the row expects a last name of 39
    // letters.
    const QString longName = QString(60, QLatin1Char('a')) + QLatin1Char(' ') + QString(89, QLatin1Char('b'));
    struct Row {
        const char* name;
        std::function<void(Pref_win*)> act;
        QString fullName, first, last, initials;  // the member afterwards
        QString storedName, storedInitials;       // the preferences afterwards
    };
    // The full name is split at its first blank, so Marie Lee is the last name. An emptied field
    // never empties the member, who keeps the earlier name or initials. In the preferences the
    // name stays as well, but the initials do become empty.
    const Row rows[] = {
        {"a new name", [this](Pref_win* w) { type(w->NameField, QStringLiteral("Ann Marie Lee")); },
         QStringLiteral("Ann Marie Lee"), QStringLiteral("Ann"), QStringLiteral("Marie Lee"), QStringLiteral("AML"),
         QStringLiteral("Ann Marie Lee"), QStringLiteral("AML")},
        {"a 150-character name", [&](Pref_win* w) { w->NameField->setText(longName); }, longName.left(100),
         QString(60, QLatin1Char('a')), QString(39, QLatin1Char('b')), QStringLiteral("ab"), longName.left(100),
         QStringLiteral("ab")},
        {"initials only", [this](Pref_win* w) { type(w->InitalsField, QStringLiteral("XY")); },
         QStringLiteral("Ann Smith"), QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("XY"),
         QStringLiteral("Ann Smith"), QStringLiteral("XY")},
        {"initials cleared", [this](Pref_win* w) { type(w->InitalsField, QString()); }, QStringLiteral("Ann Smith"),
         QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("AS"), QStringLiteral("Ann Smith"), QString()},
        // The emptied name empties the initials field too: the member keeps
        // both, the stored initials follow the field as when cleared alone.
        {"name cleared", [this](Pref_win* w) { type(w->NameField, QString()); }, QStringLiteral("Ann Smith"),
         QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("AS"), QStringLiteral("Ann Smith"), QString()},
        {"name of blanks, new initials",
         [this](Pref_win* w) {
             // Blanks count as no name, so Ann Smith stays. The initials are typed second because
             // typing in the name field rewrites them, and they are taken even though the name is
             // not.
             type(w->NameField, QStringLiteral("   "));
             type(w->InitalsField, QStringLiteral("QQ"));
         },
         QStringLiteral("Ann Smith"), QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("QQ"),
         QStringLiteral("Ann Smith"), QStringLiteral("QQ")},
    };
    auto member = me();
    ASSERT_TRUE(member);
    // Made up front to hold on to the member. If closing put a new member in place of the old one,
    // the session would still have the old one and the checks below would fail.
    auto session = newSession(website, 600);
    ASSERT_EQ(session->Employee(), member);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        member->Rename(QStringLiteral("Ann Smith"), QStringLiteral("AS"), true);
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        Pref_win* w = open();
        row.act(w);
        w->close();
        EXPECT_EQ(member->FullName, row.fullName);
        EXPECT_EQ(member->FirstName, row.first);
        EXPECT_EQ(member->LastName, row.last);
        EXPECT_EQ(member->Initials(), row.initials);
        EXPECT_EQ(app->Prefs->UserName, row.storedName);
        EXPECT_EQ(app->Prefs->UserInitials, row.storedInitials);
        // Nothing is detached: the user is still the member of the session.
        EXPECT_EQ(me(), member);
        EXPECT_EQ(session->Employee(), member);
        delete w;
    }
    // Cleared initials come back as the initials of the name at the next load.
    app->Prefs->UserInitials.clear();
    Pref_win* w = open();
    EXPECT_EQ(w->InitalsField->text(), QStringLiteral("AS"));
}

// A stored name that reads NIL is treated as no name. Loading puts another, non-empty name in the
// field and in the preferences at once, without counting it as an edit by the user.
TEST_F(PrefWinGeneral, StoredNilNameIsReplaced) {
    app->Prefs->UserName = QStringLiteral("NIL");
    Pref_win* w = open();
    EXPECT_NE(w->NameField->text(), QStringLiteral("NIL"));
    EXPECT_FALSE(w->NameField->text().isEmpty());
    EXPECT_EQ(w->NameField->text(), app->Prefs->UserName);
    EXPECT_FALSE(w->NameEdited);
}

TEST_F(PrefWinGeneral, ChangeNameUnderCloudSync) {
    app->Prefs->WinPrefSyncCloud = true;
    Pref_win* w = open();
    EXPECT_FALSE(w->pbChangeName->isHidden());
    EXPECT_TRUE(w->NameField->isHidden());
    EXPECT_FALSE(w->NameField->isEnabled());
    EXPECT_EQ(w->NameField->toolTip(),
              QStringLiteral("To change your name, please contact ") + app->VendorSite.SupportMail);
    // The answer has to be in place before the click that brings up the dialog. Cancel must open
    // nothing; after Ok the one opened address is the login page.
    dialogs.answers = {UserDialogs::Answer::Cancel};
    w->pbChangeName->click();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0], QStringLiteral("You can change your name in your online Bellwick account."));
    EXPECT_TRUE(shell.openedUrls.isEmpty());
    dialogs.answers = {UserDialogs::Answer::Ok};
    w->pbChangeName->click();
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toString(), dravik->GetHost(DravikBase::CloudAPIType::LoginPage));
    app->Prefs->WinPrefSyncCloud = false;
}

TEST_F(PrefWinGeneral, NoDataFileDisablesIdentityAndProject) {
    // A static flag, so it has to be set before open() and put back at the end, or it would reach
    // the tests that follow. The mute box doesn't depend on a data file and stays enabled.
    File::FileLoaded = false;
    Pref_win* w = open();
    EXPECT_FALSE(w->NameField->isEnabled());
    EXPECT_FALSE(w->InitalsField->isEnabled());
    EXPECT_FALSE(w->DefaultProjPop->isEnabled());
    EXPECT_EQ(w->NameField->text(), QString());
    EXPECT_TRUE(w->CheckBox1->isEnabled());
    File::FileLoaded = true;
}

TEST_F(PrefWinGeneral, DefaultProject) {
    auto other = newProject(QStringLiteral("Garden"));
    Pref_win* w = open();
    EXPECT_EQ(w->DefaultProjPop->currentText(), QStringLiteral("Website"));
    EXPECT_TRUE(w->DefaultProjPop->Choose(QStringLiteral("Garden")));
    EXPECT_EQ(app->Prefs->GetDefaultProject(), other);
    EXPECT_EQ(w->DefaultProjPop->currentText(), QStringLiteral("Garden"));
    // A null project is refused with an exception, not taken as a way to clear the default.
    EXPECT_THROW(w->SetCurrentProject(nullptr), NilObjectException);
}

}  // namespace

// H20-9/R3 (added after the first cases were run): with no main window
// open, the preferences' hiding switches still reach the views the next
// window reads; the saved views an earlier window left are of before the
// switch. The REPORTS segment keeps its own rule (every member, every done
// session).
TEST_F(PrefWinGeneral, HidingWithNoMainWindowOpenReachesTheNextOne) {
    const QString views = Utils::GetApplicationSupportFolder().child(QStringLiteral("Views")).nativePath();
    struct Row {
        const char* what;
        // A pointer to member, so the same loop body can click a different box in each row's own
        // window.
        QCheckBox* Pref_win::*box;
    };
    const Row rows[] = {{"Hide Items Marked 'Done'", &Pref_win::cbHideDone},
                        {"Hide Other Team Members", &Pref_win::cbHideOtherTeamMembers}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears views saved before this row, so the file found below must come from this row's
        // earlier window.
        QDir(views).removeRecursively();
        app->Prefs->ProjectWinHideInvoicedSessions = false;
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        // An earlier window saved its views, everything shown.
        QPointer<MainWindow> earlier = new MainWindow(website);
        earlier->TheUIState()->GetCurrentState()->SetSegmentedLabelState(5);
        earlier->close();
        delete earlier.data();
        // Without a saved file the next window would have no old views to read, and the checks
        // below would prove less.
        ASSERT_TRUE(QFile::exists(views + QStringLiteral("/TIMESHEET.json")));

        // No main window exists at this point, so the click has no open view to change; its effect
        // has to reach the next window by way of what is stored.
        Pref_win* w = open();
        (w->*row.box)->click();
        delete w;

        auto* next = new MainWindow(website);
        ModeState* timesheet = next->TheUIState()->GetCurrentState();
        for (const int64_t segment : {1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "segment " << segment);
            ViewData* v = timesheet->GetSegment(segment);
            // Expected values are read from the preferences, so the same lines serve both rows:
            // the first hides done items and shows all members, the second does the reverse. The
            // employee list is therefore checked in the second row.
            EXPECT_EQ(v->ShowComplete(), !app->Prefs->ProjectWinHideInvoicedSessions);
            EXPECT_EQ(v->ShowAllEmployees(), bool(app->Prefs->ShowAllEmployeesInProjectWindow));
            if (!v->ShowAllEmployees()) {
                ASSERT_EQ(v->Employees().size(), 1u);
                EXPECT_EQ(v->Employees().front(), me());
            }
        }
        ViewData* reports = timesheet->GetSegment(5);
        EXPECT_TRUE(reports->ShowComplete());
        EXPECT_TRUE(reports->ShowAllEmployees());
        next->close();
        delete next;
    }
    QDir(views).removeRecursively();
}
