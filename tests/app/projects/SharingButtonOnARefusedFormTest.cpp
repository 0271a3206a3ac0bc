// The sharing button pressed on a form the dialog refuses: nothing is made,
// and what the user saves afterwards is not taken back by Cancel.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class SharingButtonOnARefusedForm : public ProjectWindowsFixture {
protected:
    int named(const QString& name) const {
        int n = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            n += p->Name() == name && !p->Deleted() ? 1 : 0;
        return n;
    }
};

TEST_F(SharingButtonOnARefusedForm, MakesNothingAndCancelKeepsWhatWasSavedAfter) {
    const struct {
        const char* id;
        QString name, job;  // refused as typed
        QString message;
        QString fixedName, fixedJob;
    } rows[] = {
        {"T6 an ampersand", "Tom & Jerry", "", "Sorry.  You can't use '&' in your project name. Try 'and' instead.",
         "Tom and Jerry", ""},
        {"T6 a job number of 50 characters", "Ops", QString(50, QLatin1Char('7')),
         "Please choose a job number less than 50 characters long.", "Ops", QString(49, QLatin1Char('7'))},
    };
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const int before = app->ProjectKeeper->GetAllProjects().size();
        NewProjectDialog* d = dialogOn();
        d->JobAddToName->setChecked(false);  // the names stay as typed
        d->Name_f->setText(row.name);
        d->JobNumberField->setText(row.job);
        dialogs.asked.clear();
        d->btnAddEditTeam->click();
        EXPECT_EQ(dialogs.asked, QStringList{row.message});
        EXPECT_EQ(d->theProject, nullptr);
        EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), before);
        // Fixed and saved with "Save, Add Another"; Cancel on the next form.
        d->Name_f->setText(row.fixedName);
        d->JobNumberField->setText(row.fixedJob);
        d->AddAnotherBut->click();
        ASSERT_EQ(named(row.fixedName), 1);
        const auto saved = app->ProjectKeeper->FindProject(row.fixedName, true);
        uids << saved->UID();
        d->Cancel->click();
        flush();
        EXPECT_FALSE(saved->Deleted());
        EXPECT_EQ(named(row.fixedName), 1);
        EXPECT_EQ(named(QStringLiteral("Untitled Project")), 0);
    }
    saveAndReopen();
    for (const QString& uid : uids)
        EXPECT_NE(byUID(uid), nullptr);
}

}  // namespace
