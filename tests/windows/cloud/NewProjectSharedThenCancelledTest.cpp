// The project dialog's sharing button makes the new project, and the team
// window shares it: the account service has made its group and told the
// invited people, and the team rows go to every copy with the next cycle.
// Cancel in the project dialog after that must not leave a deleted project
// that still has a team (every copy would list it as a team's project again,
// and the team's people would go on seeing its name): either the project
// stays, and the user is told why, or it goes together with its team.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "windows/projects/NewProjectDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using NewProjectSharedThenCancelled = TeamWindow;

// Case C18: a new project named, shared with dana by the
// sharing button (OK in the team window, or Cancel there for the row
// where nothing was shared), then the project dialog cancelled.
TEST_F(NewProjectSharedThenCancelled, LeavesNoDeletedProjectWithATeam) {
    const struct {
        const char* id;
        bool teamSaved;
    } cases[] = {
        {"C18 team saved, dialog cancelled", true},
        {"C18 team window cancelled, dialog cancelled", false},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ++k;
        const QString name = QStringLiteral("Orion %1").arg(k);
        auto* dialog = new NewProjectDialog(nullptr, nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->setAttribute(Qt::WA_DontShowOnScreen);
        dialog->show();
        dialog->Name_f->setText(name);

        bool seen = false;
        QTimer drive;
        QObject::connect(&drive, &QTimer::timeout, [&] {
            AddEditProjectTeam* team = nullptr;
            for (QWidget* w : QApplication::allWidgets())
                // Open once its list holds the signed-in user's own row.
                if (auto* t = qobject_cast<AddEditProjectTeam*>(w);
                    t && t->isVisible() && t->ccAddEditTeam1->RowCount() > 0)
                    team = t;
            if (seen || !team)
                return;
            seen = true;
            drive.stop();
            if (!c.teamSaved) {
                team->pbClose->click();
                return;
            }
            team->ccAddEditTeam1->txtEmailAddress->setText(QStringLiteral("dana@example.org"));
            team->ccAddEditTeam1->btnAdd->click();
            team->pbOk->click();
            // A save that was refused leaves the window open: close it, the
            // checks below then say what happened.
            if (!team->Saved)
                team->reject();
        });
        drive.start(5);
        dialogs.asked.clear();
        dialog->btnAddEditTeam->click();
        drive.stop();
        ASSERT_TRUE(seen) << "no team window opened: " << dialogs.asked.join('\n').toStdString();
        const std::shared_ptr<Project> made = dialog->theProject;
        ASSERT_TRUE(made);
        if (c.teamSaved)
            ASSERT_FALSE(rows(made).isEmpty()) << dialogs.asked.join('\n').toStdString();
        else
            ASSERT_TRUE(rows(made).isEmpty());

        dialogs.asked.clear();
        dialog->Cancel->click();
        flush();

        if (c.teamSaved) {
            // Shared: either kept, with its team, or gone with it.
            if (made->Deleted())
                EXPECT_EQ(rows(made), QStringList()) << "a deleted project still has its team";
            else {
                EXPECT_EQ(rowsWithoutGroup(made),
                          QStringList({"ann@example.org|1|1|-", "dana@example.org|1|1|-"}));
                EXPECT_TRUE(dialogs.asked.join('\n').contains(QStringLiteral("The project ") + name +
                                                                QStringLiteral(" was kept")))
                    << "kept without a word: " << dialogs.asked.join('\n').toStdString();
            }
        } else {
            // Nothing shared: Cancel takes the new project back.
            EXPECT_TRUE(made->Deleted());
            EXPECT_EQ(rows(made), QStringList());
        }
        delete dialog;
    }
}

}  // namespace
