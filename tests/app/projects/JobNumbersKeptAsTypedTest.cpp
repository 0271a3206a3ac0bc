// What the project dialog and the notes window are given is what a save and
// a reopen give back: job numbers in their letter case and with backslashes,
// carets and characters beyond the BMP; the job number's tag in the name
// taken literally; long names of such characters; notes holding "\n" and
// "^r" as text.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/stores/ProjectKeeper_o.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectNotes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class JobNumbersKeptAsTyped : public ProjectWindowsFixture {
protected:
    // The fixture deletes the dialogs left open.
    NewProjectDialog* open(const std::shared_ptr<Project>& p = nullptr) {
        auto* d = new NewProjectDialog(nullptr, p);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        return d;
    }
    std::shared_ptr<Project> reopened(const QString& uid) {
        saveAndReopen();
        return app->ProjectKeeper->FindProjectByUID(uid);
    }
};

const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // U+1D11E, two UTF-16 units

// C2, C3: an edited job number comes back from the data file exactly as
// typed, a tag in the name shows it the same way, and the last-job hint
// offers it.
TEST_F(JobNumbersKeptAsTyped, AnEditedJobNumberComesBackAsTyped) {
    struct Row {
        const char* what;
        QString name, before, typed;
        QString nameAfter;  // the name as saved; the tag follows the job number
    } rows[] = {
        {"letter case only", "Website", "ab", "AB", "Website"},
        {"letter case in the tag", "[cd] Website", "cd", "CD", "[CD] Website"},
        {"backslash n as text", "Site", "", "J\\n1", "Site"},
        {"caret r as text", "Plan", "J-1", "A^r7", "Plan"},
        {"beyond the BMP", "Score", "", clef + "-7", "Score"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto p = add(row.name, row.before);
        const QString uid = p->UID();
        app->Prefs->LastJobNumber = "J-0";
        NewProjectDialog* d = open(p);
        d->JobNumberField->setText(row.typed);
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(p->JobNumber(), row.typed);
        EXPECT_EQ(app->Prefs->LastJobNumber, row.typed);
        auto back = reopened(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->JobNumber(), row.typed);
        EXPECT_EQ(back->Name(), row.nameAfter);
    }
}

// B4: a tag already in the name is replaced by the new job number as it
// reads, whatever a regular expression would make of its characters.
TEST_F(JobNumbersKeptAsTyped, TheTagReplacedInPlaceReadsAsTheJobNumber) {
    struct Row {
        QString job, name;
    } rows[] = {
        {"\\0", "[\\0] Website"},
        {"$0", "[$0] Website"},
        {"\\\\", "[\\\\] Website"},
        {"7\\", "[7\\] Website"},
        {"$&x", "[$&x] Website"},
        {"\\1x", "[\\1x] Website"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.job.toStdString());
        app->Prefs->NewProjectWinAddJobNumberToName = true;
        app->Prefs->NewProjectWinAddJobNumberToEnd = false;
        NewProjectDialog* d = open();
        d->Name_f->setText("[J-17] Website");
        ASSERT_EQ(d->JobNumberField->text(), "J-17");
        d->JobNumberField->setText(row.job);
        EXPECT_EQ(d->Name_f->text(), row.name);
        EXPECT_EQ(d->JobNumberField->text(), row.job);
    }
}

// A1, A2: a name of characters beyond the BMP is counted by characters, and
// a new project takes it whole through a save and reopen.
TEST_F(JobNumbersKeptAsTyped, ANameBeyondTheBMPIsSavedWhole) {
    for (int n : {60, 100}) {
        SCOPED_TRACE(n);
        const QString name = clef.repeated(n);
        NewProjectDialog* d = open();
        d->JobAddToName->setChecked(false);
        d->Name_f->setText(name);
        EXPECT_EQ(d->Name_f->text(), name);
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        auto made = app->ProjectKeeper->FindProject(name, true);
        ASSERT_TRUE(made);
        const QString uid = made->UID();
        auto back = reopened(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Name(), name);
    }
}

// D3: notes holding "\n" and "^r" as text, typed into the notes window and
// confirmed, come back from the data file as typed.
TEST_F(JobNumbersKeptAsTyped, NotesWithEscapesAsTextComeBackAsTyped) {
    auto p = add("Website");
    const QString uid = p->UID();
    p->SetNotes("old");
    const QString typed = QStringLiteral("C:\\new\\reports ^r and ^R\nline\\n two");
    auto* w = new ProjectNotes;
    w->Init(p);
    w->show();
    w->taNotes->setPlainText(typed);
    w->pbOK->click();
    EXPECT_EQ(p->Notes(), typed);
    auto back = reopened(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Notes(), typed);
}

}  // namespace
