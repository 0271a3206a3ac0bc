// Edit Projects chosen again while the project manager is open (the
// status-bar and Dock menus stay within reach of a modal window): the open
// window comes to the front with the user's edits, rather than a second one
// that shows the projects as the store still holds them, and whose OK or
// Cancel would stand beside the first one's.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "app/menubar/MenuBar1.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

using ProjectManagerOpenedOnce = ProjectManagerFixture;

QList<ProjectManager_w*> openManagers() {
    QList<ProjectManager_w*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<ProjectManager_w*>(w); m && m->isVisible())
            open << m;
    return open;
}

// R1, R2 (added after the first cases ran): the first window's deletion
// and move stand whichever command opens the manager again.
TEST_F(ProjectManagerOpenedOnce, AnotherEditProjectsBringsTheOpenWindowForward) {
    for (const char* again : {"EditEditProjects", "QuickStartEditMenu"}) {
        SCOPED_TRACE(again);
        app->ProjectKeeper->EraseAll();
        make({"A", "B", "C"});
        ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditEditProjects"), -1, nullptr, nullptr));
        ASSERT_EQ(openManagers().size(), 1);
        const QPointer<ProjectManager_w> first = openManagers().first();
        first->ActiveBoxFocus = true;
        select(first->ActiveBox, {"B"});
        dialogs.answers = {Answer::Yes};
        first->ActiveBox->Delete();
        select(first->ActiveBox, {"C"});
        first->MoveBut_Action();

        ASSERT_TRUE(MenuBar1::Route(QString::fromLatin1(again), -1, nullptr, nullptr));
        const QList<ProjectManager_w*> open = openManagers();
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open.first(), first.data());
        EXPECT_EQ(rows(first->ActiveBox), QStringList{"A"});
        EXPECT_EQ(rows(first->ArchiveBox), QStringList{"C"});

        first->OKBut->click();
        flush();
        EXPECT_TRUE(openManagers().isEmpty());
        saveAndReopen();
        EXPECT_EQ(stored(), (QStringList{"A 1h", "~C 1h"}));
        delete first.data();
    }
}

}  // namespace
