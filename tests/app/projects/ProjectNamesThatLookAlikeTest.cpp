// Names a user cannot tell apart on the screen are one name to the project
// dialog; a name typed with characters outside the BMP keeps every character
// up to the field's limit; a move question cancelled and then the dialog
// cancelled leave the project as it was; and a project whose name or job
// number has a twin in another letter case can still be edited.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "integrations/calendar/ciCalPopup.h"
#include "ui/controls/ColorPicker.h"
#include "windows/projects/ClientPopup.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

using ProjectNamesThatLookAlike = ProjectWindowsFixture;

QString duplicateMessage(const QString& name) {
    return "You already have a project called " + name + ".\n\nTry '" + name +
           " - Project 2' instead.\n\nIf you have recently deleted a project with this name, you may "
           "need to restart Bellwick.";
}

// P2: a new name that shows on the screen as an existing one is refused as a
// duplicate, and no second project is made.
TEST_F(ProjectNamesThatLookAlike, ANameThatLooksLikeAnotherIsADuplicate) {
    add("Web site");
    add(QString::fromUtf8("Caf\xC3\xA9"));  // é as one character
    struct Case {
        const char* id;
        QString typed;
        QString shownAs;  // the name the message quotes
    } cases[] = {
        {"P2 other case", "WEB SITE", "WEB SITE"},
        {"P2 no-break space", QString::fromUtf8("Web\xC2\xA0site"), "Web site"},
        {"P2 pasted CR LF", "Web\r\nsite", "Web site"},
        {"P2 pasted lone CR", "Web\rsite", "Web site"},
        {"P2 trailing space", "web site ", "web site"},
        // e followed by a combining acute accent: the same word on the screen.
        {"P2 decomposed accent", QString::fromUtf8("Cafe\xCC\x81"), QString::fromUtf8("Cafe\xCC\x81")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const size_t before = app->ProjectKeeper->GetAllProjects().size();
        NewProjectDialog* d = dialogOn();
        d->Name_f->setText(c.typed);
        d->JobNumberField->clear();
        dialogs.asked.clear();
        EXPECT_FALSE(d->CreateOrModifyProject());
        dialogs.asked.replaceInStrings("\r\n", "\n");
        EXPECT_EQ(dialogs.asked, QStringList{duplicateMessage(c.shownAs)});
        EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), before);
    }
}

// P1: the name field's limit of 100 counts characters a user sees: a hundred
// characters outside the BMP are all kept as they are typed, the hundred and
// first is not, and the name is saved whole.
TEST_F(ProjectNamesThatLookAlike, TypingCountsCharactersNotHalves) {
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    NewProjectDialog* d = dialogOn();
    d->show();
    d->Name_f->clear();
    d->Name_f->setFocus();
    for (int i = 0; i < 101; ++i)
        d->Name_f->insert(face);
    EXPECT_EQ(d->Name_f->text(), face.repeated(100));
    d->JobNumberField->clear();
    dialogs.asked.clear();
    ASSERT_TRUE(d->CreateOrModifyProject());
    EXPECT_TRUE(dialogs.asked.isEmpty());
    saveAndReopen();
    EXPECT_NE(app->ProjectKeeper->FindProject(face.repeated(100), true), nullptr);
}

// S4: Cancel on the move question and then Cancel on the dialog: the user
// has taken back every edit, so the project keeps its name, job number and
// calendar, after a save and reopen too.
TEST_F(ProjectNamesThatLookAlike, CancellingTheMoveAndTheDialogLeavesTheProject) {
    putCalendar("w", "Work");
    putCalendar("h", "Home");
    auto p = add("Alpha", "J1");
    p->SetCalendar("Work", "w", false, true, false, std::nullopt);
    ASSERT_TRUE(p->HasCalendar());
    const QString uid = p->UID();
    NewProjectDialog* d = dialogOn(p);
    d->show();
    d->Name_f->setText("Beta");
    d->JobNumberField->setText("J2");
    d->iCalPop->CurrentCalendar = "Home";
    d->iCalPop->SetSelectiontoCurrent();
    dialogs.asked.clear();
    dialogs.answers = {Answer::Cancel};
    EXPECT_FALSE(d->CreateOrModifyProject());
    EXPECT_EQ(dialogs.asked.size(), 1);
    d->Cancel->click();
    flush();
    EXPECT_EQ(p->Name(), "Alpha");
    EXPECT_EQ(p->JobNumber(), "J1");
    EXPECT_EQ(p->iCalName(), "Work");
    saveAndReopen();
    auto back = byUID(uid);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), "Alpha");
    EXPECT_EQ(back->JobNumber(), "J1");
    EXPECT_EQ(app->ProjectKeeper->FindProject("Beta", true), nullptr);
}

// P4b: a job number that shows as an existing one, ignoring letter case and
// white space a paste brings along, is refused, and no project is made.
TEST_F(ProjectNamesThatLookAlike, AJobNumberThatLooksLikeAnotherIsRefused) {
    add("Alpha", "J-17");
    const QString message = "You already have a project with that job number. The other project is Alpha.";
    const QString typed[] = {" J-17 ", QString::fromUtf8("J-17\xC2\xA0"), "J-17\r\n", "\tj-17"};
    for (const QString& job : typed) {
        SCOPED_TRACE(job.toStdString());
        const size_t before = app->ProjectKeeper->GetAllProjects().size();
        NewProjectDialog* d = dialogOn();
        d->JobAddToName->setChecked(false);
        d->Name_f->setText("Beta");
        d->JobNumberField->setText(job);
        dialogs.asked.clear();
        EXPECT_FALSE(d->CreateOrModifyProject());
        EXPECT_EQ(dialogs.asked, QStringList{message});
        EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), before);
    }
}

// P7: two projects whose names (or job numbers) differ only in letter case
// came from elsewhere (a sync, an older file); the user edits the second one
// and keeps its name and job number: it saves, and the first is untouched.
TEST_F(ProjectNamesThatLookAlike, ACaseTwinKeepsItsOwnNameAndJobNumber) {
    struct Row {
        const char* id;
        QString firstName, firstJob, secondName, secondJob;
    } rows[] = {
        {"P7 name", "Design", "", "design", ""},
        {"P7 job", "Print", "ab", "Press", "AB"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto first = add(r.firstName, r.firstJob);
        auto second = std::make_shared<Project>(r.secondName, QString());
        if (!r.secondJob.isEmpty())
            second->SetJobNumber(r.secondJob);
        app->ProjectKeeper->AddNewProject(second, false, false);
        ASSERT_EQ(second->Name(), r.secondName);
        NewProjectDialog* d = dialogOn(second);
        d->theColorPicker->MyColor = QColor(0x65, 0x43, 0x21);
        dialogs.asked.clear();
        EXPECT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_TRUE(dialogs.asked.isEmpty());
        EXPECT_EQ(second->IconColor(), 0x654321u);
        EXPECT_EQ(second->Name(), r.secondName);
        EXPECT_EQ(second->JobNumber(), r.secondJob);
        EXPECT_EQ(first->Name(), r.firstName);
        EXPECT_EQ(first->JobNumber(), r.firstJob);
    }
}

}  // namespace
