// Escape on the project dialog is its Cancel button: the project the sharing
// button made only so that a team could be attached goes again, as it does
// with Cancel, and an edit of an existing project is not saved. Checked
// after a save and reopen too.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "ui/controls/ColorPicker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using EscapeOnTheProjectDialog = ProjectWindowsFixture;

// C13 (added after the first cases were run, from the dialog's buttons: its
// tests press Cancel, never the key).
TEST_F(EscapeOnTheProjectDialog, TakesBackWhatCancelTakesBack) {
    // A new project made by the sharing button (refused: signed out), then
    // Escape.
    NewProjectDialog* d = dialogOn();
    d->show();
    d->Name_f->setText(QStringLiteral("Escaped Team Project"));
    d->EditTeam();
    ASSERT_NE(d->theProject, nullptr);
    const auto made = d->theProject;
    const QString madeUID = made->UID();
    ASSERT_FALSE(made->Deleted());
    d->Name_f->setFocus();
    QTest::keyClick(d->Name_f, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(made->Deleted()) << "Escape left the project the sharing button made";
    EXPECT_TRUE(app->DeletedItems->HaveUID(madeUID));

    // An existing project: a colour and a budget changed, then Escape.
    auto p = add(QStringLiteral("Kept As It Was"));
    p->SetIconColor(0x336699);
    const QString keptUID = p->UID();
    NewProjectDialog* e = dialogOn(p);
    e->show();
    e->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
    e->tfBudget->setText(QStringLiteral("40"));
    e->tfBudget->setFocus();
    QTest::keyClick(e->tfBudget, Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(p->IconColor(), 0x336699u);
    EXPECT_EQ(p->BudgetedHours(), 0.0);

    saveAndReopen();
    const auto gone = byUID(madeUID);
    EXPECT_TRUE(!gone || gone->Deleted());
    const auto kept = byUID(keptUID);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->IconColor(), 0x336699u);
    EXPECT_EQ(kept->BudgetedHours(), 0.0);
}

}  // namespace
