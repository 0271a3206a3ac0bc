// The two job-number check boxes move the tag in the name or take it out;
// they never change the job number itself. A job number holding brackets of
// its own ("A[1]", shown in the name as "[A1]") is stored as typed, whichever
// box the user ticks before saving, in a new project and in an existing one.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/stores/ProjectKeeper_o.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QLineEdit>

#include <functional>

namespace {

class JobNumberBoxesKeepTheTypedJobNumber : public ProjectWindowsFixture {};

struct BoxSteps {
    const char* what;
    std::function<void(NewProjectDialog*)> act;
    QString name;  // the name shown afterwards
};

const BoxSteps kSteps[] = {
    {"Add to end ticked", [](NewProjectDialog* d) { d->JobAddToEnd->setChecked(true); }, "Website [A1]"},
    {"Add to end ticked and unticked",
     [](NewProjectDialog* d) {
         d->JobAddToEnd->setChecked(true);
         d->JobAddToEnd->setChecked(false);
     },
     "[A1] Website"},
    {"Add to Project Name unticked and ticked again",
     [](NewProjectDialog* d) {
         d->JobAddToName->setChecked(false);
         d->JobAddToName->setChecked(true);
     },
     "[A1] Website"},
};

// A new project: the job number typed, then a box ticked, then OK.
TEST_F(JobNumberBoxesKeepTheTypedJobNumber, InANewProject) {
    QStringList uids;
    for (const BoxSteps& step : kSteps) {
        SCOPED_TRACE(step.what);
        app->Prefs->NewProjectWinAddJobNumberToName = true;
        app->Prefs->NewProjectWinAddJobNumberToEnd = false;
        NewProjectDialog* d = dialogOn();
        d->Name_f->setText(QStringLiteral("Website"));
        d->JobNumberField->setText(QStringLiteral("A[1]"));
        step.act(d);
        EXPECT_EQ(d->Name_f->text(), step.name);
        EXPECT_EQ(d->JobNumberField->text(), QStringLiteral("A[1]"));
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(d->theProject->Name(), step.name);
        EXPECT_EQ(d->theProject->JobNumber(), QStringLiteral("A[1]"));
        uids << d->theProject->UID();
        // The next row makes a project of the same name and job number.
        app->ProjectKeeper->Delete(d->theProject, std::nullopt, true, nullptr);
    }
    // A kept one, read back from the file.
    NewProjectDialog* d = dialogOn();
    d->Name_f->setText(QStringLiteral("Website"));
    d->JobNumberField->setText(QStringLiteral("B[2]"));
    d->JobAddToEnd->setChecked(true);
    ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
    const QString uid = d->theProject->UID();
    saveAndReopen();
    const auto back = byUID(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name(), QStringLiteral("Website [B2]"));
    EXPECT_EQ(back->JobNumber(), QStringLiteral("B[2]"));
}

// An existing project showing its bracketed job number at the start: the
// box ticked in its dialog, OK.
TEST_F(JobNumberBoxesKeepTheTypedJobNumber, InAnExistingProject) {
    for (const BoxSteps& step : kSteps) {
        SCOPED_TRACE(step.what);
        auto p = add(QStringLiteral("placeholder"), QStringLiteral("A[1]"));
        p->SetName(QStringLiteral("[A1] Website"));
        NewProjectDialog* d = dialogOn(p);
        ASSERT_TRUE(d->JobAddToName->isChecked());
        step.act(d);
        EXPECT_EQ(d->JobNumberField->text(), QStringLiteral("A[1]"));
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(p->Name(), step.name);
        EXPECT_EQ(p->JobNumber(), QStringLiteral("A[1]"));
        app->ProjectKeeper->Delete(p, std::nullopt, true, nullptr);
    }
}

}  // namespace
