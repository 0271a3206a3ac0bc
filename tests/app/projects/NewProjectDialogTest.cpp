// The project dialog: its controls, opening in both modes, the name and
// job-number coupling and rules, saving, the calendar panel, the help area,
// and the client, contacts and team controls.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "app/menubar/MenuBar1.h"
#include "integrations/calendar/ciCalPopup.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "platform/RuntimeException.h"
#include "settings/Colors.h"
#include "sync/cloud/DravikBase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/ColorPicker.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/ProjectMenuResponder.h"
#include "windows/projects/AddressBookPopup.h"
#include "windows/projects/ClientPopup.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/support/Open_Quit_win.h"

#include "tests/support/LayoutRules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <utility>

namespace {

using Answer = UserDialogs::Answer;

// Drives the project dialog through its widgets and checks the project, the preferences and the
// messages that result. The usual path is to add a project or none, open a dialog on it, set the
// controls as a user would, call CreateOrModifyProject or click a button, and read the project and
// dialogs.asked afterwards. Questions are answered from dialogs.answers, so a test fills that list
// before saving and empties dialogs.asked first when it checks the exact messages. Responder
// stands in for the caller that is told of each newly created project. Dialogs of one test share
// the stores and preferences, which is why several loops reset a preference, rename a project or
// delete it before the next row.
struct Responder : ProjectMenuResponder {
    void SetAllProjects() override {}
    void SetCurrentProject(const std::shared_ptr<Project>& p) override { told.push_back(p); }
    std::vector<std::shared_ptr<Project>> told;
};

class NewProjectDialogTest : public ProjectWindowsFixture {
protected:
    // Opens the dialog on p, or in new mode when p is null; creator, which may also be null, is
    // the one told of a created project. Deleting on close is turned off because the tests go on
    // reading the fields after OK or Cancel has closed the window; TearDown deletes the dialog
    // instead.
    NewProjectDialog* open(const std::shared_ptr<Project>& p = nullptr, ProjectMenuResponder* creator = nullptr) {
        auto* d = new NewProjectDialog(creator, p);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        dialogsMade << d;
        return d;
    }
    // Deletes the dialogs before the base class tears down its own state. The fault hook is static
    // and outlives the test, so it is reset here even when a test ends early on a failed ASSERT;
    // otherwise the next dialog to save would throw too.
    void TearDown() override {
        for (const auto& d : dialogsMade)
            delete d.data();
        NewProjectDialog::FaultBetweenWritesForTests() = nullptr;
        ProjectWindowsFixture::TearDown();
    }
    // Guarded pointers: one whose dialog is already destroyed reads as null, and deleting null
    // does nothing.
    QList<QPointer<NewProjectDialog>> dialogsMade;
};

// Compares the opened dialog with the table NewProjectDialog::Controls() returns, finding each
// widget by its object name. A control renamed in only one of the two places fails at the ASSERT.
TEST_F(NewProjectDialogTest, ControlsFollowTheTable) {
    NewProjectDialog* d = open();
    EXPECT_EQ(d->size(), QSize(511, 669));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    for (const auto& control : NewProjectDialog::Controls()) {
        SCOPED_TRACE(control.name.toStdString());
        auto* w = d->findChild<QWidget*>(control.name);
        ASSERT_NE(w, nullptr);
        // Checked ahead of the exceptions below, so the four controls that skip the state checks
        // still have their place and size compared.
        EXPECT_EQ(w->geometry(), control.frame);
        if (control.name == "AddAnotherBut" || control.name == "ReadOnlybut" || control.name == "ReadAllBut" ||
            control.name == "ReadOnlyButLine2")
            continue;  // opening changes these (new mode keeps AddAnotherBut)
        EXPECT_EQ(w->isEnabled(), control.enabled);
        // isHidden is used because the dialog is not shown here: isVisible would be false for
        // every child of an unshown window, whatever its own setting.
        EXPECT_EQ(!w->isHidden(), control.visible);
    }
    EXPECT_TRUE(d->OK->isDefault());
    EXPECT_EQ(d->IntegrateCheckBox->text(), "Sync with " + NewProjectDialog::kCalendarAppName);
    EXPECT_EQ(NewProjectDialog::kCalendarAppName, "Calendar");
}

TEST_F(NewProjectDialogTest, NewModeOpensEmptyAndEditModeShowsTheProject) {
    // The preference is emptied before GetColors is asked and again before the dialog opens, so
    // the expected colour and the one the dialog picks start from the same state.
    app->Prefs->LastProjectColorUsed = QString();
    const QColor next = Colors::GetColors().first().second;
    app->Prefs->LastProjectColorUsed = QString();
    NewProjectDialog* d = open();
    EXPECT_EQ(d->windowTitle(), "Create New Project");
    EXPECT_EQ(d->Name_f->text(), "Untitled Project");
    // The placeholder name is selected as well as shown, so that the first key typed replaces it.
    EXPECT_EQ(d->Name_f->selectedText(), "Untitled Project");
    EXPECT_EQ(d->theColorPicker->MyColor.rgb(), next.rgb());
    EXPECT_EQ(d->ClientPop->currentText(), "None");
    EXPECT_EQ(d->tfBudget->text(), "");
    EXPECT_EQ(d->pmKind->currentText(), "Hours");
    EXPECT_EQ(d->CatPop->currentText(), "No Category");
    EXPECT_FALSE(d->IntegrateCheckBox->isChecked());
    EXPECT_FALSE(d->AddAnotherBut->isHidden());
    EXPECT_EQ(d->btnAddEditTeam->text(), "Add Team Members");

    // Edit mode: the name is written without the job-number reaction.
    auto site = add("Site [77]");
    // The group id is set before opening because the button's text is checked straight after: Edit
    // Team... here, Add Team Members on the new project above.
    site->SetGroup_id(12);
    NewProjectDialog* e = open(site);
    EXPECT_EQ(e->windowTitle(), "Edit Project Site [77]");
    EXPECT_EQ(e->Name_f->text(), "Site [77]");
    EXPECT_EQ(e->JobNumberField->text(), "");
    EXPECT_TRUE(e->AddAnotherBut->isHidden());
    EXPECT_EQ(e->btnAddEditTeam->text(), "Edit Team...");
}

// Which budget the field shows, and what is withheld without the right to see money. Hours win
// when both are stored: 12.5 hours and 250 in money show 12.5 and Hours. Money shows only when the
// hours are 0, as $250 and Cost. Without the right the field stays empty although both amounts are
// stored.
TEST_F(NewProjectDialogTest, BudgetsAndWithheldMoneyRightsOnOpening) {
    struct Case {
        const char* name;
        double hours;
        int64_t dollars;
        bool allowed;
        QString text;
        QString kind;
    } cases[] = {
        {"both", 12.5, 250, true, "12.5", "Hours"},
        {"money only", 0, 250, true, "$250", "Cost"},
        {"neither", 0, 0, true, "", "Hours"},
        {"withheld", 12.5, 250, false, "", "Hours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = add(QString::fromLatin1(c.name));
        p->SetBudgetedHours(c.hours);
        p->SetBudgetedMoney(Currency::fromUnits(c.dollars));
        // Has to be set before the dialog opens, because opening is when the fields are filled and
        // disabled.
        p->AllowedToSeeMoney = c.allowed;
        NewProjectDialog* d = open(p);
        EXPECT_EQ(d->tfBudget->text(), c.text);
        EXPECT_EQ(d->pmKind->currentText(), c.kind);
        EXPECT_EQ(d->tfBudget->isEnabled(), c.allowed);
        EXPECT_EQ(d->pmKind->isEnabled(), c.allowed);
        EXPECT_EQ(d->ClientPop->isEnabled(), c.allowed);
        // The reason for a disabled control is given on its label as well as on the control, and
        // both tips are empty when the right is there.
        const QString budgetTip =
            c.allowed ? QString() : "The team owner has not given you permission to modify the project budget.";
        const QString clientTip =
            c.allowed ? QString() : "The team owner has not given you permission to see this project's client.";
        EXPECT_EQ(d->tfBudget->toolTip(), budgetTip);
        EXPECT_EQ(d->lBudget->toolTip(), budgetTip);
        EXPECT_EQ(d->pmKind->toolTip(), budgetTip);
        EXPECT_EQ(d->ClientPop->toolTip(), clientTip);
        EXPECT_EQ(d->lClient->toolTip(), clientTip);
    }
}

TEST_F(NewProjectDialogTest, ClientMissingFromThePopupAndBoundCalendarsOnOpening) {
    auto gone = std::make_shared<Client>(QStringLiteral("Gone Ltd"));
    auto p = add("Website");
    // The popup has no row for a client outside the store, so it falls back to None.
    p->SetClient(gone);  // never in the client store
    NewProjectDialog* d = open(p);
    EXPECT_EQ(d->ClientPop->currentText(), "None");

    putCalendar("h", "Home");
    putCalendar("w", "Work");
    auto bound = add("Bound");
    // The three flags after the calendar's title and key are read, write and read all, in that
    // order. The bound project therefore opens with ReadBox on, WriteBox off and ReadAllBut
    // chosen.
    bound->SetCalendar("Work", "w", true, false, true, std::nullopt);
    NewProjectDialog* b = open(bound);
    EXPECT_TRUE(b->IntegrateCheckBox->isChecked());
    EXPECT_EQ(b->iCalPop->GetSelection(), "Work");
    EXPECT_FALSE(b->WriteBox->isChecked());
    EXPECT_TRUE(b->ReadBox->isChecked());
    EXPECT_TRUE(b->ReadAllBut->isChecked());
    EXPECT_EQ(b->ReadOnlyLine2Grey(), 0);

    // An empty stored name keeps what filling the list chose.
    auto nameless = add("Nameless");
    // The write flag alone is enough for the sync box to open checked, with no calendar name
    // stored. Two calendars exist, so the list stays at Select Calendar; with a single one the
    // dialog would choose it, as CalendarPanelStates shows.
    nameless->SetiCalWrite(true);
    NewProjectDialog* n = open(nameless);
    EXPECT_TRUE(n->IntegrateCheckBox->isChecked());
    EXPECT_EQ(n->iCalPop->GetSelection(), "Select Calendar");
}

// One form used for two projects: name, budget, colour and client start afresh, while job number
// and budget kind stay for the next entry. The first project is saved as [J-1] First because
// typing the job number put the tag into the name.
TEST_F(NewProjectDialogTest, SaveAddAnotherClearsSomeFieldsAndKeepsTheRest) {
    Responder responder;
    NewProjectDialog* d = open(nullptr, &responder);
    d->Name_f->setText("First");
    d->JobNumberField->setText("J-1");
    d->tfBudget->setText("3");
    d->pmKind->setCurrentIndex(1);
    const QColor firstColour = d->theColorPicker->MyColor;
    d->AddAnotherBut->click();
    ASSERT_EQ(responder.told.size(), 1u);
    EXPECT_EQ(responder.told[0]->Name(), "[J-1] First");
    EXPECT_EQ(d->windowTitle(), "Create New Project");
    EXPECT_EQ(d->Name_f->text(), "Untitled Project");
    EXPECT_EQ(d->tfBudget->text(), "");
    EXPECT_NE(d->theColorPicker->MyColor, firstColour);
    EXPECT_EQ(d->ClientPop->currentText(), "None");
    EXPECT_EQ(d->JobNumberField->text(), "J-1");
    EXPECT_EQ(d->pmKind->currentText(), "Cost");
    // A null project means that the next save creates another one instead of changing the one just
    // saved.
    EXPECT_EQ(d->theProject, nullptr);

    // A refused form neither closes nor clears.
    d->show();
    // The three assignments work on each other: the bracket sets the job number, clearing the job
    // number takes the tag out of the name, and the last line writes the saved project's exact
    // name. Name and job number then both clash, and the message about the name is the one
    // expected last.
    d->Name_f->setText("First [J-1]");
    d->JobNumberField->setText("");
    d->Name_f->setText("[J-1] First");
    d->OK->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Name_f->text(), "[J-1] First");
    EXPECT_TRUE(dialogs.asked.last().startsWith("You already have a project called [J-1] First."));
    // Still one: a refused save does not notify the responder.
    EXPECT_EQ(responder.told.size(), 1u);
}

// What the keyboard does after "Save, Add Another", pressed as a person
// presses it: with the mouse (the click gives the button the focus) or with
// Tab and the space bar. The next name typed, spaces included, is the next
// project's; no "Untitled Project" is made.
TEST_F(NewProjectDialogTest, AfterSaveAddAnotherTheNextNameIsTypedIntoTheNameField) {
    const struct {
        const char* name;
        bool byMouse;
    } rows[] = {{"clicked", true}, {"Tab then space", false}};
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new responder for each row, so told counts from zero again.
        Responder responder;
        NewProjectDialog* d = open(nullptr, &responder);
        d->show();
        QApplication::setActiveWindow(d);
        // Keyboard focus exists only in an active window, so the focus checks below have to wait
        // until the window system has activated the dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        ASSERT_EQ(QApplication::focusWidget(), d->Name_f);
        const QString first = QStringLiteral("Harbour Map %1").arg(++made);
        // With a null target QTest sends the keys to the widget that has the focus, so they go
        // astray if the focus is wrong, as a person's typing would. The cast chooses between the
        // widget and window overloads.
        QTest::keyClicks(static_cast<QWidget*>(nullptr), first);
        if (row.byMouse) {
            QTest::mouseClick(d->AddAnotherBut, Qt::LeftButton);
        } else {
            // Puts the focus on the button as Tab would, so that the space bar below presses it.
            // Here the button is the focus widget when the form is cleared, and the dialog has to
            // bring the focus back itself.
            d->AddAnotherBut->setFocus(Qt::TabFocusReason);
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
        }
        ASSERT_EQ(responder.told.size(), 1u);
        EXPECT_EQ(responder.told[0]->Name(), first);
        EXPECT_EQ(QApplication::focusWidget(), d->Name_f) << "the keyboard is on the name field";
        // The selection matters as much as the focus: without it the next name would be added to
        // Untitled Project instead of replacing it.
        EXPECT_EQ(d->Name_f->selectedText(), "Untitled Project");
        if (row.byMouse) {
            const QString shots = TestFiles::binaryDir() + QStringLiteral("/screenshots");
            QDir().mkpath(shots);
            EXPECT_TRUE(d->grab().save(shots + "/project-dialog-after-save-add-another.png"));
        }
        // made runs on across the rows, giving Harbour Map 1 and 2 to the mouse and 3 and 4 to the
        // keyboard, so no name clashes with an earlier one.
        const QString second = QStringLiteral("Harbour Map %1").arg(++made);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), second);
        EXPECT_EQ(d->Name_f->text(), second) << "the typing replaced the selected name";
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);  // OK, the default button
        EXPECT_FALSE(d->isVisible());
        ASSERT_EQ(responder.told.size(), 2u);
        EXPECT_EQ(responder.told[1]->Name(), second);
    }
    QStringList names;
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        if (p->Name().startsWith(QStringLiteral("Harbour")) || p->Name().startsWith(QStringLiteral("Untitled")))
            names << p->Name();
    // Sorted so that the comparison does not depend on the store's order. Names starting with
    // Untitled are collected too, which makes a project saved under the placeholder show up as an
    // extra entry.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Harbour Map 1", "Harbour Map 2", "Harbour Map 3", "Harbour Map 4"}));
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
}

// Closing through Close_Action differs from Cancel: a project that EditTeam had to create stays in
// the store. The test also covers the Quit item and a dialog opened without a responder.
TEST_F(NewProjectDialogTest, CloseItemAndQuitAndNoResponder) {
    NewProjectDialog* d = open();
    d->show();
    d->Name_f->setText("Teamed");
    d->EditTeam();  // made for its team, then refused: not signed in
    ASSERT_NE(d->theProject, nullptr);
    const auto made = d->theProject;
    EXPECT_TRUE(d->Close_Action());
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(made->Deleted());
    EXPECT_EQ(app->ProjectKeeper->FindProject("Teamed"), made);

    // Quit stays available while the dialog is in front.
    ASSERT_NE(app->MenuBar, nullptr);
    QAction* quit = app->MenuBar->Lookup(QStringLiteral("FileQuit"));
    ASSERT_NE(quit, nullptr);
    // Disabled by hand first, so that the enabled state afterwards can only come from
    // EnableMenuItems.
    quit->setEnabled(false);
    d->EnableMenuItems();
    EXPECT_TRUE(quit->isEnabled());

    // No responder: creating tells nobody (nothing to crash on either).
    NewProjectDialog* e = open();
    e->Name_f->setText("Quiet");
    EXPECT_TRUE(e->CreateOrModifyProject());
    EXPECT_NE(app->ProjectKeeper->FindProject("Quiet"), nullptr);
}

// ---------------------------------------------------------------- names

TEST_F(NewProjectDialogTest, JobNumberInTheName) {
    // One action on the dialog and what the name and job number fields must hold right after it.
    // The steps of a case run on the same dialog, so each starts from the state the one before it
    // left.
    struct Step {
        const char* what;
        std::function<void(NewProjectDialog*)> act;
        QString name;
        QString job;
    };
    struct Case {
        const char* title;
        QString start;
        std::vector<Step> steps;
    };
    // The tag is the bracketed job number inside the name. A change replaces everything from the
    // first opening to the last closing bracket, so A [x] B [y] with job z becomes A [z]. Clearing
    // the job number drops the spaces around the tag, A [J] B to AB, while unchecking the box
    // keeps both spaces and the job number. Brackets within a job number are left out of the tag
    // but stay in the field, and $1 or \1 goes in as plain text, not as a reference to matched
    // text.
    const std::vector<Case> cases = {
        {"Website J-17 sequence",
         "Website",
         {{"type J-17", [](auto* d) { d->JobNumberField->setText("J-17"); }, "[J-17] Website", "J-17"},
          {"check end", [](auto* d) { d->JobAddToEnd->setChecked(true); }, "Website [J-17]", "J-17"},
          {"uncheck add", [](auto* d) { d->JobAddToName->setChecked(false); }, "Website", "J-17"}}},
        {"in place",
         "[J-17] Website",
         {{"J-18", [](auto* d) { d->JobNumberField->setText("J-18"); }, "[J-18] Website", "J-18"}}},
        {"brackets in a job number",
         "Website",
         {{"A[1]", [](auto* d) { d->JobNumberField->setText("A[1]"); }, "[A1] Website", "A[1]"}}},
        {"clearing", "[J-17] Website", {{"clear", [](auto* d) { d->JobNumberField->setText(""); }, "Website", ""}}},
        {"clearing inside", "A [J] B", {{"clear", [](auto* d) { d->JobNumberField->setText(""); }, "AB", ""}}},
        {"unchecking inside",
         "A [J] B",
         {{"uncheck", [](auto* d) { d->JobAddToName->setChecked(false); }, "A  B", "J"}}},
        {"first to last bracket",
         "A [x] B [y]",
         {{"z", [](auto* d) { d->JobNumberField->setText("z"); }, "A [z]", "z"}}},
        {"literal tag",
         "Website",
         {{"$1", [](auto* d) { d->JobNumberField->setText("$1"); }, "[$1] Website", "$1"},
          {"\\1", [](auto* d) { d->JobNumberField->setText("\\1"); }, "[\\1] Website", "\\1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Both settings are put back for each case because the checkboxes write to the
        // preferences, and the unchecking done in one case would otherwise decide how the next
        // dialog opens.
        app->Prefs->NewProjectWinAddJobNumberToName = true;
        app->Prefs->NewProjectWinAddJobNumberToEnd = false;
        NewProjectDialog* d = open();
        // A starting name with brackets also fills the job number field, which is how the cases
        // starting with [J-17] Website have a job number to replace or clear.
        d->Name_f->setText(c.start);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.what);
            s.act(d);
            EXPECT_EQ(d->Name_f->text(), s.name);
            EXPECT_EQ(d->JobNumberField->text(), s.job);
        }
    }
    // Unchecking disables "Add to end".
    NewProjectDialog* d = open();
    d->JobAddToName->setChecked(false);
    EXPECT_FALSE(d->JobAddToEnd->isEnabled());
    EXPECT_FALSE(app->Prefs->NewProjectWinAddJobNumberToName);
    // A typed bracket sets the job number even unchecked; "[]" does not.
    d->JobNumberField->setText("5");
    d->Name_f->setText("Site [77]");
    EXPECT_EQ(d->JobNumberField->text(), "77");
    d->Name_f->setText("Site []");
    EXPECT_EQ(d->JobNumberField->text(), "77");
    // Reading takes the first pair of brackets and gives x, unlike replacing, which spans from the
    // first to the last bracket.
    d->Name_f->setText("A [x] B [y]");
    EXPECT_EQ(d->JobNumberField->text(), "x");
}

// Checks each rule and which one speaks first when a name breaks two. The stored project named ###
// shows this: the same name typed again gets the message about an existing project, not the one
// about the reserved start. Names and job numbers are compared without regard to case, and a
// trailing space does not make a name different: "website " clashes with Website.
TEST_F(NewProjectDialogTest, NameRulesInOrder) {
    add("Website");
    add("###", "");
    auto jobbed = add("Jobbed", "ab");
    const QString dup = "You already have a project called ";
    struct Case {
        QString name;
        QString job;
        QString message;  // empty: accepted
    } cases[] = {
        {"", "", "Please enter a project name."},
        {QString(100, 'a'), "", ""},
        {QString(101, 'a'), "", "That's a very descriptive project. Please make the name a bit shorter."},
        // Characters as a person counts them: an emoji is one, not two.
        {QString::fromUtf8("\U0001F680").repeated(100), "", ""},
        {QString::fromUtf8("\U0001F680").repeated(101), "",
         "That's a very descriptive project. Please make the name a bit shorter."},
        {"website ", "", dup + "website .\n\nTry 'website  - Project 2' instead.\n\nIf you have recently deleted a "
                              "project with this name, you may need to restart Bellwick."},
        {"New", "AB", "You already have a project with that job number. The other project is Jobbed."},
        {"###", "", dup + "###.\n\nTry '### - Project 2' instead.\n\nIf you have recently deleted a project with "
                          "this name, you may need to restart Bellwick."},
        {"###Plan", "", "Sorry.  You can't have a project that starts with \"###\"."},
        {"Plan", "###1", "Sorry.  You can't have a job number that starts with \"###\"."},
        {"Plan^R", "", QString("Sorry.  You can't use the reserved words ^r, \\n or ") + QChar(0x2202) + " in your name."},
        {"x\\ny", "", QString("Sorry.  You can't use the reserved words ^r, \\n or ") + QChar(0x2202) + " in your name."},
        {"Tom & Jerry", "", "Sorry.  You can't use '&' in your project name. Try 'and' instead."},
        {"Two", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        NewProjectDialog* d = open();
        // Keeps the job number out of the name. With the box on, New and AB would give [AB] New,
        // and the name checked would not be the one in the row.
        d->JobAddToName->setChecked(false);
        d->Name_f->setText(c.name);
        d->JobNumberField->setText(c.job);
        dialogs.asked.clear();
        EXPECT_EQ(d->VerifyProjectName(), c.message.isEmpty());
        // value(0) returns an empty string when nothing was asked, which matches the empty message
        // of an accepted row.
        EXPECT_EQ(dialogs.asked.value(0), c.message);
    }
    // Typing stops at 100 characters, emoji counted as one each.
    const QString rocket = QString::fromUtf8("\U0001F680");
    // Typing has its own limit apart from the check on saving: setText put 101 characters into the
    // field above, whereas keys stop at 100. The events carry the emoji as their text, since no
    // key stands for it. After 60 and 45 presses 100 remain, which are 200 UTF-16 units, so a
    // limit counted in units would stop halfway.
    NewProjectDialog* typed = open();
    typed->Name_f->clear();
    const auto typeRockets = [&](int n) {
        for (int i = 0; i < n; ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, rocket);
            QCoreApplication::sendEvent(typed->Name_f, &key);
        }
    };
    typeRockets(60);
    EXPECT_EQ(typed->Name_f->text(), rocket.repeated(60)) << "60 emoji are 120 UTF-16 units";
    typeRockets(45);
    EXPECT_EQ(typed->Name_f->text(), rocket.repeated(100));
    // An edited project keeps its own name and job number.
    NewProjectDialog* e = open(jobbed);
    // The project's own name and job number are in the store as well, so the duplicate checks have
    // to pass over the project being edited.
    EXPECT_TRUE(e->VerifyProjectName());
    // 97 characters with the job '12' added: 102, refused on saving.
    NewProjectDialog* f = open();
    f->JobAddToName->setChecked(true);
    f->Name_f->setText(QString(97, 'b'));
    f->JobNumberField->setText("12");
    // The tag [12] and the space beside it add five characters: 97 + 5 = 102. The limit applies to
    // the name with its tag, not to the part the user typed.
    EXPECT_EQ(f->Name_f->text().size(), 102);
    dialogs.asked.clear();
    EXPECT_FALSE(f->CreateOrModifyProject());
    EXPECT_EQ(dialogs.asked.value(0), "That's a very descriptive project. Please make the name a bit shorter.");
}

// Focus events are sent straight to the field, so the test does not depend on the window being
// active. The hint is decided anew each time the field gets the focus: the preference changes
// after the dialog opened, and the next focus shows it.
TEST_F(NewProjectDialogTest, LastJobHint) {
    NewProjectDialog* d = open();
    d->show();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(d->JobNumberField, &in);
    EXPECT_TRUE(d->LastJobLabel->isHidden());
    EXPECT_EQ(d->HelpText->text(), "Optional: \nJob numbers can be numbers or letters.");
    app->Prefs->LastJobNumber = "J-9";
    QCoreApplication::sendEvent(d->JobNumberField, &in);
    EXPECT_FALSE(d->LastJobLabel->isHidden());
    EXPECT_EQ(d->LastJobLabel->text(), "Last job number was J-9");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(d->JobNumberField, &out);
    EXPECT_TRUE(d->LastJobLabel->isHidden());
}

// ---------------------------------------------------------------- saving

TEST_F(NewProjectDialogTest, CreatingTidiesAndWritesTheForm) {
    Responder responder;
    NewProjectDialog* d = open(nullptr, &responder);
    d->JobAddToName->setChecked(false);
    d->Name_f->setText(QString("  Web") + QChar(0x2014) + "site  ");
    d->JobNumberField->setText(QString(49, 'j'));
    d->tfBudget->setText("12.5");
    EXPECT_TRUE(d->CreateOrModifyProject());
    auto p = app->ProjectKeeper->FindProject("Web-site", true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(d->Name_f->text(), "Web-site");
    // 49 characters is the longest job number accepted; the next dialog tries 50.
    EXPECT_EQ(p->JobNumber(), QString(49, 'j'));
    EXPECT_EQ(app->Prefs->LastJobNumber, QString(49, 'j'));
    EXPECT_DOUBLE_EQ(p->BudgetedHours(), 12.5);
    EXPECT_EQ(p->Client(), nullptr);
    EXPECT_EQ(p->Contact->NameOfPerson, "");
    ASSERT_EQ(responder.told.size(), 1u);
    EXPECT_EQ(responder.told[0], p);

    // 50 characters are refused; nothing more is written.
    NewProjectDialog* e = open();
    e->JobAddToName->setChecked(false);
    e->Name_f->setText("Long");
    e->JobNumberField->setText(QString(50, 'j'));
    dialogs.asked.clear();
    EXPECT_FALSE(e->CreateOrModifyProject());
    EXPECT_EQ(dialogs.asked.value(0), "Please choose a job number less than 50 characters long.");
    EXPECT_EQ(app->ProjectKeeper->FindProject("Long"), nullptr);

    // A stored name and job number the user leaves alone are not tidied
    // (they may come from a sync or another program).
    const QString stored = QString("Site") + QChar(0x2014) + "2  ";
    auto synced = add(stored, QStringLiteral(" j7"));
    NewProjectDialog* untouched = open(synced);
    untouched->JobAddToName->setChecked(false);
    EXPECT_TRUE(untouched->CreateOrModifyProject());
    EXPECT_EQ(synced->Name(), stored);
    EXPECT_EQ(synced->JobNumber(), QStringLiteral(" j7"));

    // Changing a project tells nobody.
    NewProjectDialog* f = open(p, &responder);
    f->Name_f->setText("Web-site 2");
    EXPECT_TRUE(f->CreateOrModifyProject());
    EXPECT_EQ(p->Name(), "Web-site 2");
    // The responder was passed to this dialog too, but the count stays at one because the save
    // changed an existing project.
    EXPECT_EQ(responder.told.size(), 1u);
}

// Budgets typed in the user's number format, its grouping (Indian grouping
// included) and decimal mark, are stored as typed and read back unchanged by
// an untouched OK; a text the format does not read is refused with a message
// and nothing is written.
TEST_F(NewProjectDialogTest, BudgetsReadBackInEveryLocale) {
    // Each row has an hours text, a cost text and a text that must be refused in that locale.
    // Grouping has to fit the locale exactly: 1,23,456 is refused in en_US, while $1,23,456 is
    // read as 123456 in en_IN, where 123,456 is refused in turn.
    const struct {
        const char* locale;
        const char* hoursText;
        double hours;
        const char* costText;
        const char* cost;
        const char* refused;  // no number in this format
    } rows[] = {
        {"en_US", "1,000.5", 1000.5, "$123,456.75", "123456.75", "1,23,456"},
        {"en_IN", "1,00,000.5", 100000.5, "$1,23,456", "123456", "123,456"},
        {"de_DE", "1.000,5", 1000.5, "$1.234.567,89", "1234567.89", "1.2.5"},
        {"fr_FR", "1 000,5", 1000.5, "$100\u202F000", "100000", "1.000,5"},
        {"de_CH", "1'000.5", 1000.5, "$100'000.25", "100000.25", "1,000.5"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.locale);
        // Set before any dialog of the row opens, since the format is needed both for showing the
        // stored budget and for reading the typed one.
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        auto p = add(QString("Budget ") + r.locale);
        NewProjectDialog* d = open(p);
        d->tfBudget->setText(QString::fromUtf8(r.hoursText));
        d->pmKind->setCurrentIndex(0);
        ASSERT_TRUE(d->CreateOrModifyProject());
        EXPECT_DOUBLE_EQ(p->BudgetedHours(), r.hours);
        // A project has one kind of budget at a time: saving hours leaves the money at zero, and
        // saving a cost further down sets the hours to 0.
        EXPECT_EQ(p->BudgetedMoney(), Currency());
        // Open and OK leaves it as it was.
        NewProjectDialog* again = open(p);
        ASSERT_TRUE(again->CreateOrModifyProject());
        EXPECT_DOUBLE_EQ(p->BudgetedHours(), r.hours);

        Currency cost;
        // The expected amount is parsed from plain text with a point, so the comparison is with an
        // exact Currency and not with a rounded floating-point value.
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(r.cost), &cost));
        NewProjectDialog* money = open(p);
        money->tfBudget->setText(QString::fromUtf8(r.costText));
        money->pmKind->setCurrentIndex(1);
        ASSERT_TRUE(money->CreateOrModifyProject());
        EXPECT_DOUBLE_EQ(p->BudgetedHours(), 0);
        EXPECT_EQ(p->BudgetedMoney(), cost);
        NewProjectDialog* moneyAgain = open(p);
        ASSERT_TRUE(moneyAgain->CreateOrModifyProject());
        EXPECT_EQ(p->BudgetedMoney(), cost);

        // Both kinds are tried because hours and money are read from the same field. The name is
        // changed as well: if it were written before the budget was checked, the refused form
        // would leave a renamed project behind.
        for (const int kind : {0, 1}) {
            NewProjectDialog* bad = open(p);
            bad->Name_f->setText(QString("Renamed ") + r.locale);
            bad->tfBudget->setText(QString::fromUtf8(r.refused));
            bad->pmKind->setCurrentIndex(kind);
            dialogs.asked.clear();
            EXPECT_FALSE(bad->CreateOrModifyProject()) << kind;
            EXPECT_EQ(dialogs.asked, QStringList{"Please enter a number for your budget."});
            EXPECT_EQ(p->BudgetedMoney(), cost);
            EXPECT_DOUBLE_EQ(p->BudgetedHours(), 0);
            EXPECT_EQ(p->Name(), QString("Budget ") + r.locale) << "a refused form writes nothing";
        }
    }
}

// Two projects of one name and job number, and two that differ only in case:
// each is budgeted and renamed through its own dialog; only a name or job
// number that is the other's and not its own is refused.
TEST_F(NewProjectDialogTest, EachOfTwoSameNamedProjectsIsEditedThroughItsOwnDialog) {
    int round = 0;
    for (const char* secondName : {"Website", "website"}) {
        SCOPED_TRACE(secondName);
        ++round;
        const QString job = QString("J-%1").arg(round);
        auto first = add("Website", job);
        auto second = add(QString::fromLatin1(secondName), job.toLower());
        // Both must really be in the store as separate projects, otherwise the checks below would
        // compare a project with itself.
        ASSERT_NE(first, second);
        for (const auto& [p, hours] : {std::pair{first, 10.0}, std::pair{second, 20.0}}) {
            NewProjectDialog* d = open(p);
            d->JobAddToName->setChecked(false);
            d->tfBudget->setText(QString::number(hours));
            d->pmKind->setCurrentIndex(0);
            dialogs.asked.clear();
            EXPECT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
            EXPECT_DOUBLE_EQ(p->BudgetedHours(), hours);
        }
        EXPECT_DOUBLE_EQ(first->BudgetedHours(), 10.0) << "each its own budget";

        // Onto the other's name, or its job number when it is not its own:
        // refused.
        NewProjectDialog* onto = open(second);
        onto->JobAddToName->setChecked(false);
        // The spelling differs from the project's own name, so it counts as a new name, and it
        // equals the other project's name apart from case.
        onto->Name_f->setText("WEBSITE");
        dialogs.asked.clear();
        EXPECT_FALSE(onto->CreateOrModifyProject());
        EXPECT_TRUE(dialogs.asked.value(0).startsWith("You already have a project called WEBSITE."));
        NewProjectDialog* otherJob = open(second);
        otherJob->JobAddToName->setChecked(false);
        otherJob->Name_f->setText(QString("Second %1").arg(round));
        otherJob->JobNumberField->setText(job + "x");
        // The number is given to the first project after the second's dialog has opened, so the
        // check has to look at the store when saving. The typed name is unused, which leaves the
        // job number as the only reason to refuse.
        first->SetJobNumber(job + "x");
        dialogs.asked.clear();
        EXPECT_FALSE(otherJob->CreateOrModifyProject());
        EXPECT_EQ(dialogs.asked.value(0),
                  "You already have a project with that job number. The other project is Website.");
        EXPECT_EQ(second->Name(), QString::fromLatin1(secondName));

        // A name of its own: renamed, the other left as it was.
        NewProjectDialog* renamed = open(second);
        renamed->JobAddToName->setChecked(false);
        renamed->Name_f->setText(QString("Second %1").arg(round));
        EXPECT_TRUE(renamed->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(second->Name(), QString("Second %1").arg(round));
        EXPECT_EQ(first->Name(), "Website");
        // Frees the name Website for the next round, which starts again by adding two projects of
        // that name.
        first->SetName(QString("First %1").arg(round));
    }
}

// A field the user may not see opens empty or at None, and saving must not take that for the
// user's choice. The first half keeps client and budget on OK while still storing the new colour;
// the second half has the right, so None then does remove the client.
TEST_F(NewProjectDialogTest, WithheldRightsKeepBudgetAndClientAndNoneClearsTheClient) {
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);
    auto p = add("Shared");
    p->SetClient(acme);
    p->SetBudgetedHours(7);
    p->AllowedToSeeMoney = false;
    NewProjectDialog* d = open(p);
    d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
    ASSERT_TRUE(d->CreateOrModifyProject());
    EXPECT_EQ(p->Client(), acme);
    EXPECT_DOUBLE_EQ(p->BudgetedHours(), 7);
    EXPECT_EQ(p->IconColor(), 0x123456u);

    p->AllowedToSeeMoney = true;
    NewProjectDialog* e = open(p);
    EXPECT_EQ(e->ClientPop->currentText(), "Acme");
    // Row 0 of the client popup is None.
    e->ClientPop->setCurrentIndex(0);
    ASSERT_TRUE(e->CreateOrModifyProject());
    EXPECT_EQ(p->Client(), nullptr);
}

// A project changed elsewhere (another window, a sync) while its dialog is
// open: OK writes what the user changed in the dialog and keeps the other
// side's change of every field the user left as shown; where both changed one
// field, the dialog's later edit stands.
TEST_F(NewProjectDialogTest, ChangesMadeElsewhereWhileTheDialogIsOpenStand) {
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    auto beta = std::make_shared<Client>(QStringLiteral("Beta"));
    app->ClientKeeper->AddClient(acme);
    app->ClientKeeper->AddClient(beta);
    auto meetings = Category::make(QStringLiteral("Meetings"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(meetings, false);
    // elsewhere changes the project directly and typed changes the dialog; the remaining fields
    // are what the project must hold after OK. The project starts as Start, 5 hours, colour
    // 0x102030, with no client and no category.
    struct Case {
        const char* what;
        std::function<void(Project&)> elsewhere;
        std::function<void(NewProjectDialog*)> typed;  // besides nothing
        QString name;
        double hours;
        QString client;  // empty: none
        unsigned colour;
        QString category;
    };
    auto rename = [](NewProjectDialog* d) { d->Name_f->setText("Renamed"); };
    // Example for the budget, opened at 5 hours: if it becomes 8 elsewhere and the user only
    // renames, 8 stays, although the dialog opened with 5. If the user typed 12 after that, 12 is
    // stored. So on saving, a field counts as edited when it differs from what was shown on
    // opening, not from what the project holds now.
    const std::vector<Case> cases = {
        {"budget elsewhere, rename here", [](Project& p) { p.SetBudgetedHours(8); }, rename, "Renamed", 8, "",
         0x102030, "No Category"},
        {"client elsewhere, rename here", [&](Project& p) { p.SetClient(acme); }, rename, "Renamed", 5, "Acme",
         0x102030, "No Category"},
        {"colour elsewhere, rename here", [](Project& p) { p.SetIconColor(0x00FF00); }, rename, "Renamed", 5, "",
         0x00FF00, "No Category"},
        {"category elsewhere, rename here", [&](Project& p) { p.SetDefaultCategory(meetings); }, rename, "Renamed",
         5, "", 0x102030, "Meetings"},
        {"budget on both sides", [](Project& p) { p.SetBudgetedHours(8); },
         [](NewProjectDialog* d) { d->tfBudget->setText("12"); }, "Start", 12, "", 0x102030, "No Category"},
        {"client on both sides", [&](Project& p) { p.SetClient(acme); },
         [&](NewProjectDialog* d) { d->ClientPop->SetPopupToThis(beta); }, "Start", 5, "Beta", 0x102030,
         "No Category"},
        {"nothing elsewhere, OK alone", [](Project&) {}, [](NewProjectDialog*) {}, "Start", 5, "", 0x102030,
         "No Category"},
        {"calendar bound elsewhere, rename here",
         [](Project& p) {
             // The dialog opened with sync off, so its untouched calendar panel must not clear a
             // binding that was made in the meantime.
             p.SetiCalName("Work");
             p.SetiCalRead(true);
         },
         rename, "Renamed", 5, "", 0x102030, "No Category"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = add("Start");
        p->SetBudgetedHours(5);
        p->SetIconColor(0x102030);
        NewProjectDialog* d = open(p);
        d->JobAddToName->setChecked(false);
        // The order is the point of the test: the dialog has already taken over the old values
        // when the project changes, and the user types afterwards.
        c.elsewhere(*p);
        flush();
        c.typed(d);
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(p->Name(), c.name);
        EXPECT_DOUBLE_EQ(p->BudgetedHours(), c.hours);
        EXPECT_EQ(p->Client() ? p->Client()->Name() : QString(), c.client);
        EXPECT_EQ(p->IconColor(), c.colour);
        EXPECT_EQ(p->DefaultCategory() ? p->DefaultCategory()->GetName() : QString(), c.category);
        // Only the last row binds a calendar, and it is recognised by the start of its
        // description. In the others the name must stay empty, which shows that OK alone does not
        // bind anything.
        const bool boundElsewhere = QString::fromLatin1(c.what).startsWith("calendar");
        EXPECT_EQ(p->iCalName(), boundElsewhere ? "Work" : "");
        EXPECT_EQ(p->iCalRead(), boundElsewhere);
        p->SetName(QString::fromLatin1(c.what));  // the next row's "Start" is its own
    }
}

// An OK without changes must not count as a rename, whereas a change of letter case must, although
// name and job number are otherwise compared without regard to case. The log keeps growing across
// both saves, so the check that the line is absent has to come first.
TEST_F(NewProjectDialogTest, RenamingAndTheJobNumberCase) {
    auto p = add("Website", "ab");
    NewProjectDialog* d = open(p);
    LogCapture log;
    ASSERT_TRUE(d->CreateOrModifyProject());
    EXPECT_FALSE(log.msgs().contains("Renaming project"));

    NewProjectDialog* e = open(p);
    e->Name_f->setText("website");
    e->JobNumberField->setText("AB");
    ASSERT_TRUE(e->CreateOrModifyProject());
    EXPECT_TRUE(log.msgs().contains("Renaming project"));
    EXPECT_EQ(p->Name(), "website");
    EXPECT_EQ(p->JobNumber(), "AB") << "kept in the letter case typed";
    // The list of names is kept by the store, so it has to follow the new spelling too.
    EXPECT_TRUE(app->ProjectKeeper->GetNameList(ProjectKeeper_o::MenuKind::Regular).contains("website"));
}

// What is asked when a new project shares a calendar with others. The four projects each take one
// role: SoloWriter and Writer only send events, SomeReader copies the matching ones and AllReader
// copies everything. Which text appears depends on what New wants to do and on the role it meets
// in that calendar.
TEST_F(NewProjectDialogTest, CalendarChecks) {
    putCalendar("w", "Work");
    // The third argument makes the calendar one that cannot be written to.
    putCalendar("r", "Readonly", false);
    putCalendar("s", "Solo");
    putCalendar("m", "Matching");
    auto soloWriter = add("SoloWriter");
    soloWriter->SetCalendar("Solo", "s", false, true, false, std::nullopt);
    auto someReader = add("SomeReader");
    someReader->SetCalendar("Matching", "m", true, false, false, std::nullopt);
    auto writer = add("Writer");
    writer->SetCalendar("Work", "w", false, true, false, std::nullopt);
    auto allReader = add("AllReader");
    allReader->SetCalendar("Work", "w", true, false, true, std::nullopt);
    const QString twoEOL = "\n\n";
    struct Case {
        const char* what;
        QString calendar;
        bool write, read, readAll;
        QList<Answer> answers;
        QStringList asked;
        bool stored;
    };
    const QString notice2 = "Bellwick will automatically avoid session duplication.\n\nThe project AllReader reads "
                            "events from this calendar but won't read in events made by this project. ";
    const QString warn3 = "The project AllReader already reads all events from this calendar. \n\nIf you continue, "
                          "only one of the projects will read all events from this calendar. ";
    const QString notice6 = "Bellwick will automatically copy the proper events into the correct projects.\n\nThe "
                            "project AllReader already copies all events from this calendar. \n\nIt will continue to "
                            "copy all events except for those with New in the title which this project will get.";
    // Work has both a writer and a project that reads all. A project that writes and reads all
    // there gets two questions, first the note on duplication, then the warning that only one
    // project will read all events, and each needs its own OK. Cancel stores no project. The
    // read-only calendar is refused outright, so that row needs no answer.
    const std::vector<Case> cases = {
        {"read only", "Readonly", true, false, false, {},
         {"The calendar Readonly is read only and Bellwick cannot copy sessions to it.\n\nChoose a different calendar "
          "or uncheck the Send my events to this calendar checkbox."},
         false},
        {"writes, cancel", "Work", true, false, false, {Answer::Cancel}, {notice2}, false},
        {"writes, ok", "Work", true, false, false, {Answer::Ok}, {notice2}, true},
        {"reads all after an ok", "Work", true, true, true, {Answer::Ok, Answer::Ok}, {notice2, warn3}, true},
        {"copies some", "Work", false, true, false, {Answer::Ok}, {notice6}, true},
        {"reads all beside a writer", "Solo", false, true, true, {Answer::Ok},
         {"Bellwick will automatically avoid session duplication.\n\nThe project SoloWriter writes its sessions to "
          "this calendar. To avoid duplication, those sessions will not be read into this project."},
         true},
        {"reads all beside a matching reader", "Matching", false, true, true, {Answer::Cancel},
         {"Bellwick will automatically copy the proper events into the correct projects.\n\nBellwick will copy all "
          "events from this calendar except for those claimed by the project SomeReader\n\nThe project SomeReader "
          "will get any entries with SomeReader in the title."},
         false},
        {"copies some beside a matching reader", "Matching", false, true, false, {}, {}, true},
        {"neither", "Work", false, false, false, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewProjectDialog* d = open();
        d->show();
        d->Name_f->setText("New");
        d->IntegrateCheckBox->setChecked(true);
        // Chooses the calendar by its title: the popup is told the name and then moves its
        // selection to it.
        d->iCalPop->CurrentCalendar = c.calendar;
        d->iCalPop->SetSelectiontoCurrent();
        d->WriteBox->setChecked(c.write);
        d->ReadBox->setChecked(c.read);
        (c.readAll ? static_cast<QRadioButton*>(d->ReadAllBut) : d->ReadOnlybut)->setChecked(true);
        dialogs.asked.clear();
        dialogs.answers = c.answers;
        EXPECT_EQ(d->CreateOrModifyProject(), c.stored);
        // The whole list is compared, so the order of the questions and the absence of further
        // ones are checked too.
        EXPECT_EQ(dialogs.asked, c.asked);
        auto made = app->ProjectKeeper->FindProject("New");
        EXPECT_EQ(made != nullptr, c.stored);
        if (made) {
            EXPECT_EQ(made->iCalName(), c.calendar);
            // The next row uses the name New again and expects the original four projects only;
            // one left behind would clash by name and add its own calendar binding to the
            // messages.
            app->ProjectKeeper->Delete(made);
        }
    }
    // "Select Calendar" with sync on.
    NewProjectDialog* d = open();
    d->show();
    d->Name_f->setText("Other");
    d->IntegrateCheckBox->setChecked(true);
    // Row 0 is the prompt Select Calendar and not a calendar, so sync is on with nothing chosen.
    d->iCalPop->setCurrentIndex(0);
    dialogs.asked.clear();
    EXPECT_FALSE(d->CreateOrModifyProject());
    EXPECT_EQ(dialogs.asked, QStringList{"Please choose a calendar to integrate with."});
}

// Cancel on the move question writes nothing and records nothing; OK then
// renames and moves, recorded once, and the rename reaches the saved file.
TEST_F(NewProjectDialogTest, CancelOnTheMoveQuestionRecordsTheChangeOnce) {
    putCalendar("w", "Work");
    putCalendar("h", "Home");
    auto p = add("Website");
    p->SetCalendar("Work", "w", false, true, false, std::nullopt);
    ASSERT_TRUE(p->HasCalendar());
    // Saves and flushes the starting state, then clears the counters, so that everything counted
    // afterwards comes from the dialog.
    ASSERT_TRUE(File::SaveFile());
    flush();
    recorded.clear();
    posts = 0;
    NewProjectDialog* d = open(p);
    d->show();
    d->Name_f->setText("Web shop");
    d->iCalPop->CurrentCalendar = "Home";
    d->iCalPop->SetSelectiontoCurrent();
    dialogs.asked.clear();
    dialogs.answers = {Answer::Cancel};
    EXPECT_FALSE(d->CreateOrModifyProject());
    EXPECT_EQ(dialogs.asked, QStringList{"Move all sessions to calendar Home?\n\nAll sessions that Bellwick has in "
                                         "this project will be moved from calendar Work to calendar Home in "
                                         "Calendar."});
    // The project must not stay frozen after the question is cancelled, or later changes to it
    // would be held back.
    EXPECT_FALSE(p->Freeze);
    EXPECT_EQ(p->Name(), "Website");
    EXPECT_EQ(p->iCalName(), "Work");
    EXPECT_EQ(recordedFor(p), 0);
    EXPECT_EQ(posts, 0);

    // OK on the question moves the events to the chosen calendar's key.
    dialogs.answers = {Answer::Ok};
    // The same dialog is confirmed again: the typed name and the chosen calendar are still in the
    // form after Cancel, so only the answer differs.
    EXPECT_TRUE(d->CreateOrModifyProject());
    EXPECT_EQ(p->Name(), "Web shop");
    EXPECT_EQ(p->iCalName(), "Home");
    // Rename and move together count as one recorded change, and the cancelled attempt has added
    // none.
    EXPECT_EQ(recordedFor(p), 1);
    ASSERT_TRUE(File::SaveFile());
    EXPECT_TRUE(bytesOf(dataPath()).contains("Web shop"));
}

// The question is about moving sessions already written to a calendar. It is left out when sync or
// writing is off, when no calendar was bound before, and when the final choice is the calendar the
// project already has.
TEST_F(NewProjectDialogTest, TheMoveQuestionIsNotAsked) {
    putCalendar("w", "Work");
    // Its title differs from Work only in case, so the last row has to choose by the exact title.
    putCalendar("x", "WORK");
    putCalendar("h", "Home");
    struct Case {
        const char* what;
        bool bound;
        std::function<void(NewProjectDialog*)> change;
    };
    auto choose = [](NewProjectDialog* d, const QString& title) {
        d->iCalPop->setCurrentIndex(d->iCalPop->findText(title, Qt::MatchExactly));
    };
    const std::vector<Case> cases = {
        {"sync turned off", true, [](NewProjectDialog* d) { d->IntegrateCheckBox->setChecked(false); }},
        {"only reading", true,
         [&](NewProjectDialog* d) {
             d->WriteBox->setChecked(false);
             d->ReadBox->setChecked(true);
             choose(d, "Home");
         }},
        {"not yet bound", false,
         [&](NewProjectDialog* d) {
             d->IntegrateCheckBox->setChecked(true);
             choose(d, "Home");
         }},
        {"the same calendar chosen again", true, [&](NewProjectDialog* d) {
             // What counts is the selection at the moment of saving: going to Home and back to
             // Work is no move.
             choose(d, "Home");
             choose(d, "Work");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = add(QString::fromLatin1(c.what));
        if (c.bound)
            p->SetCalendar("Work", "w", false, true, false, std::nullopt);
        NewProjectDialog* d = open(p);
        d->show();
        c.change(d);
        dialogs.asked.clear();
        EXPECT_TRUE(d->CreateOrModifyProject());
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join("|").toStdString();
    }
}

// A save that fails halfway is not undone. The colour written before the fault stays, and it has
// to be recorded once so that the stored project and the record of changes agree. The user gets a
// message, and the freeze set during the save is lifted although an exception ended it.
TEST_F(NewProjectDialogTest, AFaultInTheMiddleOfSavingLeavesFreezeClearAndTheChangeRecorded) {
    auto p = add("Website");
    flush();
    recorded.clear();
    NewProjectDialog* d = open(p);
    d->theColorPicker->MyColor = QColor(0x11, 0x22, 0x33);
    // Called in the middle of saving, between two writes to the project; the hook remains set
    // until TearDown clears it.
    NewProjectDialog::FaultBetweenWritesForTests() = [] { throw RuntimeException(QStringLiteral("injected")); };
    dialogs.asked.clear();
    EXPECT_FALSE(d->CreateOrModifyProject());
    EXPECT_EQ(dialogs.asked, QStringList{"An error occured. Unable to modify this project."});
    EXPECT_FALSE(p->Freeze);
    EXPECT_EQ(p->IconColor(), 0x112233u);
    EXPECT_EQ(recordedFor(p), 1);
}

// ---------------------------------------------------------------- calendar panel

TEST_F(NewProjectDialogTest, CalendarPanelStates) {
    putCalendar("w", "Work");
    NewProjectDialog* d = open();
    d->show();
    // Writes the panel as text. Of the two digits the first says whether the control is enabled
    // and the second whether it is checked; for the radios they are ReadOnlybut enabled and
    // ReadAllBut checked. Thus radios 01 means that both are out of use but reading all is still
    // the stored choice.
    auto state = [d] {
        return QStringList{d->IntegrateCheckBox->isChecked() ? "on" : "off",
                           QString("write %1%2").arg(d->WriteBox->isEnabled()).arg(d->WriteBox->isChecked()),
                           QString("read %1%2").arg(d->ReadBox->isEnabled()).arg(d->ReadBox->isChecked()),
                           QString("radios %1%2").arg(d->ReadOnlybut->isEnabled()).arg(d->ReadAllBut->isChecked()),
                           QString("line %1").arg(d->ReadOnlyLine2Grey()),
                           QString("pop %1").arg(d->iCalPop->isEnabled())};
    };
    EXPECT_EQ(state(), (QStringList{"off", "write 00", "read 00", "radios 00", "line 127", "pop 0"}));
    d->IntegrateCheckBox->setChecked(true);
    // Turning sync on checks writing and reading at once and starts with ReadOnlybut, not
    // ReadAllBut.
    EXPECT_EQ(state(), (QStringList{"on", "write 11", "read 11", "radios 10", "line 0", "pop 1"}));
    EXPECT_EQ(d->iCalPop->GetSelection(), "Work");  // the only calendar is chosen
    EXPECT_TRUE(d->HelpText->text().startsWith("Every session you record"));
    d->ReadAllBut->setChecked(true);
    d->ReadBox->setChecked(false);
    // Unchecking ReadBox disables the radios but keeps ReadAllBut chosen, so checking it again
    // brings the earlier choice back.
    EXPECT_EQ(state(), (QStringList{"on", "write 11", "read 10", "radios 01", "line 127", "pop 1"}));
    d->ReadBox->setChecked(true);
    EXPECT_EQ(state(), (QStringList{"on", "write 11", "read 11", "radios 11", "line 0", "pop 1"}));
    d->WriteBox->setChecked(false);
    d->IntegrateCheckBox->setChecked(false);
    EXPECT_EQ(state(), (QStringList{"off", "write 00", "read 00", "radios 01", "line 127", "pop 0"}));
    d->IntegrateCheckBox->setChecked(true);
    // WriteBox was unchecked before sync went off, yet it comes back checked: turning sync on sets
    // both boxes anew, and only the choice between the radios survives.
    EXPECT_EQ(state(), (QStringList{"on", "write 11", "read 11", "radios 11", "line 0", "pop 1"}));
}

// The second line under the radio button names what an event's title must contain: the project
// name without its tag, then the job number if there is one. Website [1234] gives Website or 1234.
// A name that is only a tag leaves the first part empty, and empty brackets are dropped. The
// second half checks which project the calendar note names.
TEST_F(NewProjectDialogTest, SecondLineAndCalendarHelp) {
    NewProjectDialog* d = open();
    d->JobAddToName->setChecked(false);
    struct Case {
        QString name, job, line;
    } cases[] = {{"Website [1234]", "1234", "Website or 1234"},
                 {"[1234]", "1234", " or 1234"},
                 {"Site []", "", "Site"}};
    for (const Case& c : cases) {
        // Set before the name to remove the previous row's number, since empty brackets would
        // leave it in place, and again afterwards in case the brackets in the name changed it.
        d->JobNumberField->setText(c.job);
        d->Name_f->setText(c.name);
        d->JobNumberField->setText(c.job);
        EXPECT_EQ(d->ReadOnlyButLine2->text(), c.line) << c.name.toStdString();
    }

    putCalendar("w", "Work");
    putCalendar("x", "Extra");
    auto a = add("Alpha");
    a->SetCalendar("Work", "w", true, false, true, std::nullopt);
    auto b = add("Beta");
    b->SetCalendar("Work", "w", true, true, true, std::nullopt);
    auto c = add("Gamma");
    c->SetCalendar("Work", "w", false, true, false, std::nullopt);
    // The expected note says that Beta writes and reads all, so the binding is confirmed first; a
    // wrong one would look like a mistake in the text.
    ASSERT_TRUE(b->iCalReadAll() && b->iCalRead() && b->iCalWrite()) << "Beta's binding";
    NewProjectDialog* e = open(a);
    e->show();
    e->iCalPop->CurrentCalendar = "Work";
    e->iCalPop->SetSelectiontoCurrent();
    e->HelpCalendar();
    // Alpha is edited: the note names Beta, which also writes.
    EXPECT_EQ(e->HelpText->text(), "(Work: Project Beta writes and reads all events from this calendar as well.)");
    // Renamed in the field, or typed as another project's name: Alpha is
    // still the project edited, passed over as itself, and Beta still named.
    for (const char* typed : {"Renamed", "Beta"}) {
        e->Name_f->setText(typed);
        e->HelpCalendar();
        EXPECT_EQ(e->HelpText->text(), "(Work: Project Beta writes and reads all events from this calendar as well.)")
            << typed;
    }
    // A new project has nothing to pass over, even with the name Beta typed in, so the note names
    // Alpha, the first project reading all events from Work.
    NewProjectDialog* f = open();
    f->show();
    f->Name_f->setText("Beta");
    f->IntegrateCheckBox->setChecked(true);
    f->iCalPop->CurrentCalendar = "Work";
    f->iCalPop->SetSelectiontoCurrent();
    f->HelpCalendar();
    EXPECT_EQ(f->HelpText->text(), "(Work: Project Alpha reads all events from this calendar as well.)");
    f->iCalPop->CurrentCalendar = "Extra";
    f->iCalPop->SetSelectiontoCurrent();
    // HelpCalendar is not called this time: changing the selection refreshes the text by itself,
    // and no project uses Extra, so the general prompt appears.
    EXPECT_EQ(f->HelpText->text().toStdString(), "Choose which calendar to integrate with.");
}

// ---------------------------------------------------------------- help area

TEST_F(NewProjectDialogTest, HelpOfEveryControl) {
    NewProjectDialog* d = open();
    d->show();
    const QString general = "Calendar integration is an easy way to see your time in Calendar or copy events from "
                            "Calendar to here. It works automatically in the background.";
    const QString budget = "Optional:\nOn the Projects tab, you can visually see how close this project is to budget.";
    const QString client = "Optional:\nGroup projects by client for ease of access and reporting.";
    const QString job = "Optional: \nJob numbers can be numbers or letters.";
    const QString team = "Optional.\nShare with others to send this project to them and get instant feedback on "
                         "hours being worked.";
    const QString cat = "This category and the category's hourly rate will be applied to any new session.  You can "
                        "always change it.";
    // A marker put into the help area before each event. If it is still there afterwards, the
    // control did not touch the text.
    const QString unchanged = "<unchanged>";
    struct Case {
        QWidget* control;
        QString onEnter;
        QString onFocus;
    } cases[] = {
        {d->CopyAddress, "Optional:\nChoose a contact to automatically fill in the name.",
         "Optional:\nChoose a contact to automatically fill in the name."},
        {d->lClient, client, unchanged},
        {d->ClientPop, client, unchanged},
        {d->Label5, cat, unchanged},
        {d->CatPop, cat, unchanged},
        {d->Label12, team, unchanged},
        {d->btnAddEditTeam, team, unchanged},
        {d->Label9, unchanged, unchanged},
        {d->lJobNumber, job, unchanged},
        {d->JobNumberField, job, job},
        {d->JobAddToName, "Showing the job number in the project name is for your reference only. It does not "
                          "affect how Bellwick behaves.",
         "Showing the job number in the project name is for your reference only. It does not affect how Bellwick "
         "behaves."},
        {d->lBudget, budget, unchanged},
        {d->tfBudget, budget, budget},
        {d->pmKind, budget, unchanged},
        {d->Label4, general, unchanged},
        {d->IntegrateCheckBox, general, general},
        {d->WriteBox,
         "Every session you record will appear in your favorite calendar. \nThis allows you to easily see gaps in "
         "your day in the calendar and where you have been spending your time.",
         "Every session you record will appear in your favorite calendar. \nThis allows you to easily see gaps in "
         "your day in the calendar and where you have been spending your time."},
        {d->ReadBox, unchanged, unchanged},  // calendar sync is off
        {d->ReadOnlybut, unchanged, unchanged},
        {d->Name_f, unchanged, unchanged},
        {d->theColorPicker, unchanged, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        for (int focus = 0; focus < 2; ++focus) {
            // Text and icon are reset for each event, so that help left by the previous control
            // cannot pass for this one's.
            d->HelpText->setText(unchanged);
            d->HelpTextInfoIcon->setVisible(false);
            if (focus) {
                QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
                QCoreApplication::sendEvent(c.control, &e);
            } else {
                QEvent e(QEvent::Enter);
                QCoreApplication::sendEvent(c.control, &e);
            }
            const QString expected = focus ? c.onFocus : c.onEnter;
            EXPECT_EQ(d->HelpText->text(), expected) << (focus ? "focus" : "enter");
            // The icon appears exactly when a help text was written. isVisible works here because
            // the dialog has been shown.
            EXPECT_EQ(d->HelpTextInfoIcon->isVisible(), expected != unchanged);
        }
    }
    // With sync on, the copy controls explain themselves.
    d->IntegrateCheckBox->setChecked(true);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(d->ReadOnlybut, &enter);
    EXPECT_EQ(d->HelpText->text(), "Bellwick will smartly copy only events that belong to this project.  \nYou can "
                                   "create other projects that copy other events from this calendar.");
    QCoreApplication::sendEvent(d->ReadAllBut, &enter);
    EXPECT_EQ(d->HelpText->text(), "Bellwick will copy everything from this calendar.\nOnly this project will be "
                                   "able to copy from this calendar.");
    QCoreApplication::sendEvent(d->ReadBox, &enter);
    EXPECT_EQ(d->HelpText->text(),
              "Create events in Calendar and they will be automatically copied to this project. \nA handy way to "
              "enter your missed time.");
    // Leaving a control keeps its text.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(d->ReadBox, &leave);
    EXPECT_TRUE(d->HelpText->text().startsWith("Create events in Calendar"));
    // The three buttons empty it.
    for (QPushButton* b : {d->OK, d->Cancel, d->AddAnotherBut}) {
        // Fills the help area first, since otherwise an area that was already empty would pass.
        d->HelpAddressBook();
        QCoreApplication::sendEvent(b, &enter);
        EXPECT_EQ(d->HelpText->text(), "");
        EXPECT_FALSE(d->HelpTextInfoIcon->isVisible());
    }
}

// ---------------------------------------------------------------- client, contacts, team

TEST_F(NewProjectDialogTest, ContactsFillTheNameOnly) {
    NewProjectDialog* d = open();
    d->JobNumberField->setText("J-3");
    d->tfBudget->setText("4");
    auto withCompany = std::make_shared<cAddressBookContactMemory>();
    withCompany->FullName = "Ann Smith";
    withCompany->Company = "Acme [UK]";
    withCompany->City = "Leeds";
    d->CopyAddress->Choose(withCompany);
    // The bracketed part of the copied name takes the job number's place.
    EXPECT_EQ(d->Name_f->text(), "Acme [J-3]");
    EXPECT_EQ(d->JobNumberField->text(), "J-3");
    EXPECT_EQ(d->tfBudget->text(), "4");
    d->JobAddToName->setChecked(false);
    auto person = std::make_shared<cAddressBookContactMemory>();
    person->FullName = "Bob Jones";
    d->CopyAddress->Choose(person);
    EXPECT_EQ(d->Name_f->text(), "Bob Jones");
    EXPECT_EQ(d->JobNumberField->text(), "J-3");
    // A new project takes the chosen contact's address.
    d->JobNumberField->setText("");
    d->CopyAddress->Choose(withCompany);
    ASSERT_TRUE(d->CreateOrModifyProject());
    // The contact keeps the company's name as it was chosen, brackets included; only the name
    // field is adapted to the job number.
    EXPECT_EQ(d->theProject->Contact->NameOfCompany, "Acme [UK]");
    EXPECT_EQ(d->theProject->Contact->City, "Leeds");
    // An existing project keeps its address.
    NewProjectDialog* e = open(d->theProject);
    e->CopyAddress->Choose(person);
    e->Name_f->setText("Acme");
    ASSERT_TRUE(e->CreateOrModifyProject());
    // The person chosen in the second dialog changed the name field at most; the stored address is
    // still the one from creation.
    EXPECT_EQ(e->theProject->Contact->NameOfPerson, "Ann Smith");
}

// Sharing needs a stored project, so EditTeam saves the form first and only then runs its own
// checks. For a new project the dialog remembers that it made it: Cancel deletes it again, while
// OK keeps it. Both refusals used here, the unnamed project and the lack of a connection, come
// after the save.
TEST_F(NewProjectDialogTest, SharingButtonMakesThenRefusesAndCancelDeletes) {
    ASSERT_NE(app->Dravik, nullptr);
    // "Untitled Project": made, then refused by the sharing check.
    NewProjectDialog* d = open();
    // Paused beforehand to show that EditTeam puts back the state it found instead of simply
    // switching syncing on again.
    app->Dravik->PauseSyncing = true;
    d->EditTeam();
    ASSERT_NE(d->theProject, nullptr);
    const auto made = d->theProject;
    EXPECT_TRUE(d->CancelShouldDeleteProject);
    EXPECT_EQ(dialogs.asked.last(), "Please name your project before sharing it.");
    EXPECT_TRUE(app->Dravik->PauseSyncing) << "a pause from before stays";
    EXPECT_FALSE(app->Freeze);
    app->Dravik->PauseSyncing = false;
    // Twice: still one project.
    d->EditTeam();
    // The second EditTeam works on the project the dialog already holds. Each match adds one,
    // because true counts as 1.
    int untitled = 0;
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        untitled += p->Name() == "Untitled Project";
    EXPECT_EQ(untitled, 1);
    // Cancel deletes it, recorded for the cloud.
    d->Cancel->click();
    EXPECT_TRUE(made->Deleted());
    // A deletion has to be listed here as well, so that it can be passed on to the cloud and not
    // only made locally.
    EXPECT_TRUE(app->DeletedItems->HaveUID(made->UID()));

    // OK keeps a project made for its team.
    NewProjectDialog* e = open();
    e->EditTeam();
    const auto kept = e->theProject;
    ASSERT_NE(kept, nullptr);
    e->OK->click();
    EXPECT_FALSE(kept->Deleted());

    // "Save, Add Another" after a team edit, then Cancel: the saved project
    // stays and the nil project is logged.
    NewProjectDialog* f = open();
    f->Name_f->setText("Saved");
    f->EditTeam();
    const auto saved = f->theProject;
    // Saves the project and lets go of it, so the Cancel below has no project to delete even
    // though EditTeam had created one in this dialog.
    f->AddAnotherBut->click();
    LogCapture log;
    f->Cancel->click();
    EXPECT_FALSE(saved->Deleted());
    EXPECT_TRUE(log.debugLog().join("\n").contains("NewProjectDialog.Cancel.Action nil project"));

    // On an existing project the fields are saved and survive Cancel.
    auto p = add("Existing");
    NewProjectDialog* g = open(p);
    g->tfBudget->setText("9");
    g->EditTeam();
    g->Cancel->click();
    // EditTeam wrote the budget at once, and Cancel does not take it back; a project that existed
    // before is not deleted either.
    EXPECT_DOUBLE_EQ(p->BudgetedHours(), 9);
    EXPECT_FALSE(p->Deleted());
    // Named projects pass the name checks and stop at the connection.
    EXPECT_EQ(dialogs.asked.last(), "Please connect to the internet first.");
    // No pause was set before these later calls, so none may be left behind after the refusal.
    EXPECT_FALSE(app->Dravik->PauseSyncing);
}

// With a client given, the popup loses its last blank row and the two commands, so that only None
// and the clients can be chosen. A null client leaves all six rows as they are.
TEST_F(NewProjectDialogTest, SetClientHidesTheCommandsAndSelectsTheClient) {
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);
    NewProjectDialog* d = open();
    auto rows = [d] {
        QStringList out;
        for (int i = 0; i < d->ClientPop->count(); ++i)
            out << d->ClientPop->itemText(i);
        return out;
    };
    EXPECT_EQ(rows(), (QStringList{"None", "", "Acme", "", "New Client...", "Edit Clients..."}));
    d->SetClient(nullptr);
    EXPECT_EQ(rows().size(), 6);
    d->SetClient(acme);
    EXPECT_EQ(rows(), (QStringList{"None", "", "Acme"}));
    EXPECT_EQ(d->ClientPop->currentText(), "Acme");
}

// Looks for text that is cut off or runs out of the window, with a name long enough to overflow
// the second line. Both modes are tried: editing fills the panel from the stored binding, while in
// new mode the test switches it on by hand.
TEST_F(NewProjectDialogTest, ALongNameStaysInsideTheDialog) {
    putCalendar("w", "Work");
    const QString longName = QStringLiteral("Quarterly accounts for the regional office and all of its branches");
    auto p = add(longName, "J-2041");
    p->SetCalendar("Work", "w", true, true, true, std::nullopt);
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "new");
        NewProjectDialog* d = open(editing ? p : nullptr);
        d->show();
        if (!editing) {
            // The second line belongs to the calendar panel, so sync and reading are on before the
            // long name is typed.
            d->IntegrateCheckBox->setChecked(true);
            d->ReadBox->setChecked(true);
            d->Name_f->setText(longName);
        }
        // Every label and button shows its whole text, and no text runs past
        // the dialog's right edge (the entry field scrolls its own).
        QList<QWidget*> shown;
        QStringList outside;
        // Only direct children are taken, because x() is relative to the parent and can be
        // compared with the dialog's width only for them.
        for (QWidget* w : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !qobject_cast<QLineEdit*>(w)) {
                shown << w;
                // Measures where the text ends, not the widget. In the 511 wide dialog a label at
                // 400 with a width of 200 passes if its text needs 80, since 480 is inside, but is
                // reported if it needs 150, which ends at 550. Text wider than its own widget is
                // cut there and is left to textsThatDontFit.
                const int textRight = w->x() + std::min(w->width(), LayoutRules::textRoom(w).need);
                if (textRight > d->width())
                    outside << LayoutRules::describe(w);
            }
        EXPECT_NO_FAULTS(LayoutRules::textsThatDontFit(shown));
        EXPECT_NO_FAULTS(outside);
        EXPECT_TRUE(d->ReadOnlyButLine2->isVisible());
        // The visible line may be shortened to fit, so the tip has to carry everything: the name,
        // and in edit mode also the job number J-2041.
        EXPECT_EQ(d->ReadOnlyButLine2->toolTip(), editing ? longName + " or J-2041" : longName)
            << "the whole name in the tip";
        LayoutRules::shoot(d, editing ? QStringLiteral("project-dialog-long-name-edit")
                                      : QStringLiteral("project-dialog-long-name-new"));
    }
}

// Stores pictures of three states for a person to look at: a new project, one with a calendar and
// its help text, and one with money rights withheld. Only the writing of the files is checked, not
// what they show.
TEST_F(NewProjectDialogTest, Screenshots) {
    putCalendar("w", "Work");
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    NewProjectDialog* d = open();
    d->show();
    EXPECT_TRUE(d->grab().save(folder + "/project-dialog-new.png"));
    auto p = add("Website [J-17]", "J-17");
    p->SetCalendar("Work", "w", true, true, false, std::nullopt);
    NewProjectDialog* e = open(p);
    e->show();
    e->HelpCalendar();
    EXPECT_TRUE(e->grab().save(folder + "/project-dialog-edit-calendar.png"));
    auto s = add("Shared");
    // Set before opening, together with the group id, so that the picture shows the disabled
    // fields and the team button of a shared project.
    s->AllowedToSeeMoney = false;
    s->SetGroup_id(4);
    NewProjectDialog* f = open(s);
    f->show();
    EXPECT_TRUE(f->grab().save(folder + "/project-dialog-withheld.png"));
}

}  // namespace
