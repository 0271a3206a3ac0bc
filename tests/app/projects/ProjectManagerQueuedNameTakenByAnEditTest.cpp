// A project queued for deletion in the project manager, then another project
// renamed in the same window, through Edit, to the queued project's name in
// another letter case or to the very name: the queued project still exists
// until OK, so the name is refused, and OK deletes the queued project and
// nothing of the other one, read back after a save and reopen.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerQueuedNameTakenByAnEdit : public ProjectManagerFixture {};

// D5: X 1 h and Y 2 h; X deleted in the window, then Y renamed.
TEST_F(ProjectManagerQueuedNameTakenByAnEdit, OKDeletesTheQueuedProjectOnly) {
    struct Case {
        const char* newName;
    } cases[] = {{"x"}, {"X"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        app->ProjectKeeper->EraseAll();
        make({{"X", 1}, {"Y", 2}});
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, {"X"});
        dialogs.answers = {Answer::Yes};
        w->DeleteButton_Action();
        ASSERT_EQ(rows(w->ActiveBox), QStringList{"Y"});
        select(w->ActiveBox, {"Y"});
        bool accepted = true;
        QTimer::singleShot(0, [&] {
            auto* d = w->findChild<NewProjectDialog*>();
            ASSERT_NE(d, nullptr);
            d->Name_f->setText(QString::fromLatin1(c.newName));
            d->OK->click();
            if (d->isVisible()) {  // the name refused: the rename is not made
                accepted = false;
                d->Cancel->click();
            }
        });
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes};  // a name like another project's, used all the same
        w->ActiveBox->EditProject();
        const QStringList askedByTheDialog = dialogs.asked;
        dialogs.answers = {Answer::Yes, Answer::Yes};
        w->OKBut_Action();
        flush();
        delete w;
        flush();
        const QString name = QString::fromLatin1(c.newName);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(askedByTheDialog.join("|").replace("\r\n", "\n").toStdString(),
                  ("You already have a project called " + name + ".\n\nTry '" + name + " - Project 2' instead.\n\n"
                   "If you have recently deleted a project with this name, you may need to restart Bellwick.")
                      .toStdString());
        EXPECT_EQ(stored(), QStringList{"Y 2h"}) << dialogs.asked.join(" | ").toStdString();

        // Once OK has deleted X, its name is free for Y at once, without a
        // restart; the file then keeps Y's hours under it.
        ProjectManager_w* again = manager();
        again->ActiveBoxFocus = true;
        select(again->ActiveBox, {"Y"});
        accepted = true;
        QTimer::singleShot(0, [&] {
            auto* d = again->findChild<NewProjectDialog*>();
            ASSERT_NE(d, nullptr);
            d->Name_f->setText(name);
            d->OK->click();
            if (d->isVisible()) {
                accepted = false;
                d->Cancel->click();
            }
        });
        dialogs.asked.clear();
        again->ActiveBox->EditProject();
        EXPECT_TRUE(accepted) << dialogs.asked.join(" | ").toStdString();
        again->OKBut_Action();
        flush();
        closeAndReopen(again);
        EXPECT_EQ(stored(), QStringList{name + " 2h"});
    }
}

}  // namespace
