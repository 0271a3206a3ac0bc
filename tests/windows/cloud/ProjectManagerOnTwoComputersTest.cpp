// The project manager on one of the owner's two computers while the other
// works on the same projects: a merge, a merge of two projects whose names
// differ only in letter case, a deletion beside a case twin and an archive,
// with the other computer's new work, renames and the sync that brings them
// arriving while the window is open. Both copies end alike and every hour
// lands in the project the user sent it to; the other computer's work on a
// project deleted in the window is asked about at OK, not lost on both.
#include "tests/sync/cloud/TwoComputers.h"

#include "platform/desktop/UserDialogs.h"
#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
    }
    void TearDown() override {
        delete window.data();
        scoped.reset();
        TwoComputers::TearDown();
    }
    static void select(ManagerBox* list, const QStringList& names) {
        list->clearSelection();
        bool first = true;
        for (int i = 0; i < list->RowCount(); ++i)
            if (names.contains(list->Row(i)->text(1))) {
                if (first)
                    list->setCurrentItem(list->topLevelItem(i));
                first = false;
                list->topLevelItem(i)->setSelected(true);
            }
    }
    static QStringList rows(const ManagerBox* list) {
        QStringList out;
        for (int i = 0; i < list->RowCount(); ++i)
            out << list->Row(i)->text(1);
        return out;
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
    QPointer<ProjectManager_w> window;
};

// The other computer: started by
// TheWindowsCommandsAndTheOtherCopysWorkBothStand only.
TEST_F(ProjectManagerOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by "
                        "ProjectManagerOnTwoComputers."
                        "TheWindowsCommandsAndTheOtherCopysWorkBothStand";
    serveAsOther();
}

// S6, S7, M10, S10, D17: the window's commands on A against B's changes
// of the same projects, synced to A while the window is open.
TEST_F(ProjectManagerOnTwoComputers, TheWindowsCommandsAndTheOtherCopysWorkBothStand) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    at(100);
    QStringList setup{"category|M Dev|6000"};
    for (const char* name : {"M Keep", "M Build", "M Ops", "M Twin", "M twin", "M Cut", "M cut", "M Shelf"})
        setup << QStringLiteral("project|%1").arg(QString::fromUtf8(name));
    // The case twins stand under two clients: a copy signing in takes two
    // projects of one name under one client for one made on both copies.
    setup << "client|M Acme"
          << "client|M Beta"
          << "project-client|M Twin|M Acme"
          << "project-client|M twin|M Beta"
          << "project-client|M Cut|M Acme"
          << "project-client|M cut|M Beta";
    setup << "session|M k1|M Keep|M Dev"
          << "session|M b1|M Build|M Dev"
          << "session|M o1|M Ops|M Dev"
          << "session|M t1|M Twin|M Dev"
          << "session|M t2|M twin|M Dev"
          << "session|M c1|M Cut|M Dev"
          << "session|M c2|M cut|M Dev"
          << "session|M s1|M Shelf|M Dev";
    EXPECT_EQ(onThis(setup), QStringList());
    int order = 0;
    for (const char* name : {"M Keep", "M Build", "M Ops", "M Twin", "M twin", "M Cut", "M cut", "M Shelf"})
        projectNamed(QString::fromUtf8(name))->SetMenuOrder(order++);
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    flush();
    ASSERT_EQ(onThis({"sync"}), QStringList{"synced"});

    // B, synced first: new work on the projects A is about to merge, a
    // rename of the deleted project's case twin and of the one A archives.
    startOther(QStringLiteral("ProjectManagerOnTwoComputers.OtherComputer"));
    EXPECT_EQ(onOther({"sync", "at|200", "session|M late|M Ops|M Dev", "session|M late2|M twin|M Dev",
                       "session|M late3|M Cut|M Dev",
                       "rename-project|M cut|M Kept", "rename-project|M Shelf|M Shelf2", "sync"}),
              QStringList({"synced", "synced"}));

    // A, at 300, before its own sync: the window opens on the old names.
    at(300);
    window = new ProjectManager_w;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    flush();
    ASSERT_EQ(rows(window->ActiveBox),
              (QStringList{"M Keep", "M Build", "M Ops", "M Twin", "M twin", "M Cut", "M cut", "M Shelf"}));
    window->ActiveBoxFocus = true;
    select(window->ActiveBox, {"M Build", "M Ops"});
    dialogs.answers = {Answer::Yes};
    window->Merge_Action();
    select(window->ActiveBox, {"M Twin", "M twin"});
    dialogs.answers = {Answer::Yes};
    window->Merge_Action();
    select(window->ActiveBox, {"M Cut"});
    dialogs.answers = {Answer::Yes};
    window->DeleteButton_Action();
    select(window->ActiveBox, {"M Shelf"});
    window->MoveBut_Action();
    flush();
    // B's changes arrive while the window is open.
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(rows(window->ActiveBox), (QStringList{"M Keep", "M Build", "M Twin", "M Kept"}));
    EXPECT_EQ(rows(window->ArchiveBox), QStringList{"M Shelf2"});
    at(400);
    // The deleted project took in B's work: OK asks again, and No keeps it.
    dialogs.asked.clear();
    dialogs.answers = {Answer::No};
    window->OKBut_Action();
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(),
              "M Cut has received work since you deleted it here.\n\nDelete M Cut with all its sessions, that work "
              "included?\n");
    flush();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList want = {"category Dev 6000",
                        "client Acme",
                        "client Beta",
                        "project Build",
                        "project Cut of Acme",
                        "project Keep",
                        "project Kept of Beta",
                        "project Shelf2 archived",
                        "project Twin of Acme",
                        "session b1|Build|Dev|6000|open",
                        "session c1|Cut|Dev|6000|open",
                        "session late3|Cut|Dev|6000|open",
                        "session c2|Kept|Dev|6000|open",
                        "session k1|Keep|Dev|6000|open",
                        "session late|Build|Dev|6000|open",
                        "session late2|Twin|Dev|6000|open",
                        "session o1|Build|Dev|6000|open",
                        "session s1|Shelf2|Dev|6000|open",
                        "session t1|Twin|Dev|6000|open",
                        "session t2|Twin|Dev|6000|open"};
    want.sort();
    EXPECT_EQ(onThis({"describe|M "}).join('\n').toStdString(), want.join('\n').toStdString()) << "on A";
    EXPECT_EQ(onOther({"sync", "describe|M "}).join('\n').toStdString(),
              (QStringList{"synced"} + want).join('\n').toStdString())
        << "on B";
    stopOther();
}

}  // namespace
