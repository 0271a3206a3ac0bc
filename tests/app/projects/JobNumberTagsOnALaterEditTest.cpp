// A job number shown in the project's name keeps following the job number
// when the project is edited later, also when the job number holds the
// brackets that the tag in the name leaves out ("A[1]" shows as "[A1]").
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/stores/ProjectKeeper_o.h"
#include "tests/support/QtPrinters.h"
#include "windows/projects/NewProjectDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class JobNumberTagsOnALaterEdit : public ProjectWindowsFixture {};

TEST_F(JobNumberTagsOnALaterEdit, TheTagFollowsTheNewJobNumber) {
    struct Row {
        const char* what;
        bool atEnd;
        QString job, shown, nextJob, nextShown;
    } rows[] = {
        {"plain, at the start", false, "J-17", "[J-17] Website", "J-18", "[J-18] Website"},
        {"plain, at the end", true, "J-17", "Website [J-17]", "J-18", "Website [J-18]"},
        {"brackets, at the start", false, "A[1]", "[A1] Website", "A[2]", "[A2] Website"},
        {"brackets, at the end", true, "A[1]", "Website [A1]", "A[2]", "Website [A2]"},
        {"a closing bracket", false, "7]", "[7] Website", "8]", "[8] Website"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app->Prefs->NewProjectWinAddJobNumberToName = true;
        app->Prefs->NewProjectWinAddJobNumberToEnd = row.atEnd;
        NewProjectDialog* made = dialogOn();
        made->Name_f->setText("Website");
        made->JobNumberField->setText(row.job);
        ASSERT_TRUE(made->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        const std::shared_ptr<Project> p = made->theProject;
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Name(), row.shown);
        EXPECT_EQ(p->JobNumber(), row.job);
        const QString uid = p->UID();
        saveAndReopen();
        const std::shared_ptr<Project> back = byUID(uid);
        ASSERT_TRUE(back);

        NewProjectDialog* edit = dialogOn(back);
        EXPECT_TRUE(edit->JobAddToName->isChecked());
        EXPECT_EQ(edit->JobAddToEnd->isChecked(), row.atEnd);
        edit->JobNumberField->setText(row.nextJob);
        EXPECT_EQ(edit->Name_f->text(), row.nextShown);
        ASSERT_TRUE(edit->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(back->Name(), row.nextShown);
        EXPECT_EQ(back->JobNumber(), row.nextJob);
        // Opening a project leaves the choice for new projects as it was.
        EXPECT_TRUE(app->Prefs->NewProjectWinAddJobNumberToName);
        EXPECT_EQ(bool(app->Prefs->NewProjectWinAddJobNumberToEnd), row.atEnd);
        app->ProjectKeeper->Delete(back, std::nullopt, true, nullptr);
    }
}

// The line under "Copy only events containing" names what the calendar
// copies into the project: its name without the tag, or its job number.
TEST_F(JobNumberTagsOnALaterEdit, TheCopyLineLeavesOutTheTagAsShown) {
    struct Row {
        QString job, name, line;
    } rows[] = {
        {"J-17", "[J-17] Website", "Website or J-17"},
        {"A[1]", "[A1] Website", "Website or A[1]"},
        {"A[1]", "Website [A1]", "Website or A[1]"},
        {"7]", "[7] Website", "Website or 7]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        auto p = add(row.name, row.job);
        NewProjectDialog* d = dialogOn(p);
        EXPECT_EQ(d->ReadOnlyButLine2->text(), row.line);
        // Typed afresh in a new project's dialog, the line is the same.
        app->Prefs->NewProjectWinAddJobNumberToName = true;
        app->Prefs->NewProjectWinAddJobNumberToEnd = row.name.startsWith('W');
        NewProjectDialog* typed = dialogOn();
        typed->Name_f->setText("Website");
        typed->JobNumberField->setText(row.job);
        EXPECT_EQ(typed->Name_f->text(), row.name);
        EXPECT_EQ(typed->ReadOnlyButLine2->text(), row.line);
        app->ProjectKeeper->Delete(p, std::nullopt, true, nullptr);
    }
}

}  // namespace
