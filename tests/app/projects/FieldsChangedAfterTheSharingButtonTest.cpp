// A new project that the sharing button made before the user finished the
// form: what is changed afterwards and confirmed (OK, or "Save, Add
// Another") is written into that one project, every field of it.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/ColorPicker.h"
#include "windows/projects/ClientPopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using FieldsChangedAfterTheSharingButton = ProjectWindowsFixture;

TEST_F(FieldsChangedAfterTheSharingButton, ReachTheProjectItMade) {
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);
    for (const bool addAnother : {false, true}) {
        SCOPED_TRACE(addAnother ? "Save, Add Another" : "OK");
        const QString first = addAnother ? QStringLiteral("Beta") : QStringLiteral("Alpha");
        const QString renamed = first + QStringLiteral(" Site");
        const auto before = app->ProjectKeeper->GetAllProjects().size();
        NewProjectDialog* d = dialogOn();
        d->show();
        d->JobAddToName->setChecked(false);
        d->Name_f->setText(first);
        d->tfBudget->setText("10");
        d->EditTeam();  // made, then refused: no connection here
        ASSERT_NE(d->theProject, nullptr);
        const auto project = d->theProject;
        EXPECT_DOUBLE_EQ(project->BudgetedHours(), 10);

        d->Name_f->setText(renamed);
        d->JobNumberField->setText("J-5" + first);
        d->tfBudget->setText("20");
        d->ClientPop->SetPopupToThis(acme);
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        (addAnother ? d->AddAnotherBut : d->OK)->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), before + 1);
        EXPECT_EQ(project->Name(), renamed);
        EXPECT_EQ(project->JobNumber(), "J-5" + first);
        EXPECT_DOUBLE_EQ(project->BudgetedHours(), 20);
        EXPECT_EQ(project->Client(), acme);
        EXPECT_EQ(project->IconColor(), 0x123456u);
        EXPECT_EQ(app->ProjectKeeper->FindProject(first, true), nullptr);
    }
}

}  // namespace
