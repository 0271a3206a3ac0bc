// Sessions copied, cut and pasted, duplicated and dropped in the session
// lists of a signed-in computer: after both computers have synced, the other
// holds what this one holds. A cut brought back by its paste is one session
// on both (its deletion and its return travel together), a copy is a session
// of its own, and a drop moves the session without deleting it anywhere.
// Two whole programs, the real sync helper and the stand-in servers.
#include "tests/app/WithShell.h"
#include "tests/app/SessionListListing.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QItemSelectionModel>

namespace {

class SessionsPastedWhileSignedInOnTwoComputers : public WithShell<TwoComputers> {
protected:
    void SetUp() override {
        WithShell<TwoComputers>::SetUp();
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->UserName = QStringLiteral("Ann Cloud");
        app->Prefs->UserInitials = QStringLiteral("AC");
        File::SetCurrentEmployee(QStringLiteral("Ann Cloud"), QStringLiteral("AC"));
        File::FileLoaded = true;
    }
    void TearDown() override {
        lists.clear();
        SessionBoxMessages::setPresenter({});
        WithShell<TwoComputers>::TearDown();
    }
    SessionBox_o* listOf(const std::vector<std::shared_ptr<Project>>& projects) {
        lists.push_back(projectsSessionList(state, projects));
        return lists.back().get();
    }
    int rowOf(SessionBox_o& list, const QString& notes) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (!list.IsRowASubtotal(i))
                if (const auto s = list.GetSession(i); s && s->Comment() == notes)
                    return i;
        return -1;
    }
    bool select(SessionBox_o& list, const QString& notes) {
        list.clearSelection();
        const int row = rowOf(list, notes);
        if (row < 0)
            return false;
        list.selectionModel()->select(list.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    }
    void deliver() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            s->Bus()->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
        flush();
    }

    UIState state;
    std::vector<std::unique_ptr<SessionBox_o>> lists;
    ScriptedUserDialogs dialogs;
};

}  // namespace

// Computer B: A's commands.
TEST_F(SessionsPastedWhileSignedInOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of SessionsPastedWhileSignedInOnTwoComputers";
    serveAsOther();
}

// C26: on this computer, x1 copied and pasted on P2's list, x2 cut and
// pasted on P2's list, x3 duplicated, x4 dropped on P2's list; both
// computers synced.
TEST_F(SessionsPastedWhileSignedInOnTwoComputers, BothComputersHoldEachSessionOnceWhereItWasPut) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    QApplication::clipboard()->clear();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("SessionsPastedWhileSignedInOnTwoComputers.OtherComputer");

    at(50);
    onThis({"category|c26-Cat|6000", "project|c26-P1", "project|c26-P2", "session|c26-x1|c26-P1|c26-Cat",
            "session|c26-x2|c26-P1|c26-Cat", "session|c26-x3|c26-P1|c26-Cat", "session|c26-x4|c26-P1|c26-Cat"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|60", "sync"}), QStringList{"synced"});

    at(100);
    const auto p1 = projectNamed(QStringLiteral("c26-P1"));
    const auto p2 = projectNamed(QStringLiteral("c26-P2"));
    ASSERT_TRUE(p1 && p2);
    SessionBox_o* one = listOf({p1});
    SessionBox_o* two = listOf({p2});
    ASSERT_TRUE(select(*one, QStringLiteral("c26-x1")));
    ASSERT_TRUE(one->mEditCopy());
    two->mEditPaste();
    deliver();
    ASSERT_TRUE(select(*one, QStringLiteral("c26-x2")));
    ASSERT_TRUE(one->_EditCut_Action());
    deliver();
    two->mEditPaste();
    deliver();
    ASSERT_TRUE(select(*one, QStringLiteral("c26-x3")));
    ASSERT_TRUE(one->_EditDuplicateSession_Action());
    deliver();
    ASSERT_TRUE(select(*one, QStringLiteral("c26-x4")));
    {
        QDrag drag(one);
        ASSERT_TRUE(one->Event_DragRow(&drag, rowOf(*one, QStringLiteral("c26-x4"))));
        two->Event_DropObject(drag.mimeData(), Qt::MoveAction, one);
    }
    deliver();
    lists.clear();

    const QStringList expected = {"category Cat 6000",     "project P1",
                                  "project P2",            "session x1|P1|Cat|6000|open",
                                  "session x1|P2|Cat|6000|open", "session x2|P2|Cat|6000|open",
                                  "session x3|P1|Cat|6000|open", "session x3|P1|Cat|6000|open",
                                  "session x4|P2|Cat|6000|open"};
    auto sorted = expected;
    sorted.sort();
    ASSERT_EQ(recordsNamed(QStringLiteral("c26-")), sorted) << "this computer after the commands";
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(onOther({"at|120", "sync", "describe|c26-"}), QStringList{"synced"} + sorted)
        << "the other computer";
    at(140);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(recordsNamed(QStringLiteral("c26-")), sorted) << "this computer after the other synced";
    stopOther();
}

// C28: signed in, a of the account copied (or cut), File > Open of another
// data file of the user's (cloud sync turned off by the open), and the paste
// on that file's project: the copy is in the file opened, and the account
// the other computer syncs with keeps a, nothing of the other file, and no
// copy of the paste.
TEST_F(SessionsPastedWhileSignedInOnTwoComputers, APasteAfterAnOpenStaysOutOfTheAccount) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    QApplication::clipboard()->clear();
    // The other data file, written with cloud sync off before the sign-in.
    const QString other = files.filePath(QStringLiteral("Other.bwd"));
    app->Prefs->WinPrefSyncCloud = false;
    newSession(newProject(QStringLiteral("c28-OtherFile")), 600, QStringLiteral("c28-in the other file"));
    app->Prefs->FilePath = FolderItem(other);
    ASSERT_TRUE(File::SaveFile());
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    flush();
    app->Prefs->FilePath = FolderItem(files.filePath(QStringLiteral("Bellwick Data.bwd")));
    app->Prefs->WinPrefSyncCloud = true;

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("SessionsPastedWhileSignedInOnTwoComputers.OtherComputer");
    at(50);
    onThis({"category|c28-Cat|1000", "project|c28-Work", "session|c28-a|c28-Work|c28-Cat"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList account = {"category Cat 1000", "project Work", "session a|Work|Cat|1000|open"};
    ASSERT_EQ(onOther({"at|60", "sync", "describe|c28-"}), QStringList{"synced"} + account);

    at(100);
    SessionBox_o* work = listOf({projectNamed(QStringLiteral("c28-Work"))});
    ASSERT_TRUE(select(*work, QStringLiteral("c28-a")));
    ASSERT_TRUE(work->mEditCopy());
    lists.clear();
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
    ASSERT_TRUE(shellApp().mFileOpen(FolderItem(other))) << dialogs.asked.join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
    const auto there = projectNamed(QStringLiteral("c28-OtherFile"));
    ASSERT_TRUE(there);
    listOf({there})->mEditPaste();
    deliver();
    lists.clear();
    EXPECT_EQ(recordsNamed(QStringLiteral("c28-")),
              (QStringList{"project OtherFile", "session a|OtherFile|No Category|0|open",
                           "session in the other file|OtherFile|No Category|0|open"}))
        << "the file opened holds the copy";
    const QStringList b = onOther({"at|120", "sync", "sync", "describe|c28-"});
    ASSERT_EQ(b.mid(0, 2), (QStringList{"synced", "synced"})) << b.join('\n').toStdString();
    EXPECT_EQ(b.mid(2), account) << "the account after the paste";
    stopOther();
}

// C29 (hunt 45): a cut whose deletion has gone up, and reached the other
// computer, before its paste on P2's list: the paste brings the session back
// on both computers, in P2, once. y1 is pasted after a cycle of this
// computer only, y2 after the other computer synced the deletion too.
TEST_F(SessionsPastedWhileSignedInOnTwoComputers, ACutSyncedBeforeItsPasteComesBackOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    QApplication::clipboard()->clear();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("SessionsPastedWhileSignedInOnTwoComputers.OtherComputer");

    at(50);
    onThis({"category|c29-Cat|6000", "project|c29-P1", "project|c29-P2", "session|c29-y1|c29-P1|c29-Cat",
            "session|c29-y2|c29-P1|c29-Cat"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|60", "sync"}), QStringList{"synced"});

    const struct {
        const char* notes;
        bool otherSyncsTheCut;
        int at;
    } rows[] = {{"c29-y1", false, 100}, {"c29-y2", true, 200}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.notes);
        at(r.at);
        const auto p1 = projectNamed(QStringLiteral("c29-P1"));
        const auto p2 = projectNamed(QStringLiteral("c29-P2"));
        ASSERT_TRUE(p1 && p2);
        SessionBox_o* one = listOf({p1});
        ASSERT_TRUE(select(*one, QString::fromLatin1(r.notes)));
        ASSERT_TRUE(one->_EditCut_Action());
        deliver();
        lists.clear();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        if (r.otherSyncsTheCut)
            ASSERT_EQ(onOther({"at|" + QString::number(r.at + 10), "sync"}), QStringList{"synced"});
        at(r.at + 20);
        SessionBox_o* two = listOf({projectNamed(QStringLiteral("c29-P2"))});
        two->mEditPaste();
        deliver();
        lists.clear();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    }
    const QStringList expected = {"category Cat 6000", "project P1", "project P2", "session y1|P2|Cat|6000|open",
                                  "session y2|P2|Cat|6000|open"};
    ASSERT_EQ(recordsNamed(QStringLiteral("c29-")), expected) << "this computer after the pastes";
    EXPECT_EQ(onOther({"at|300", "sync", "describe|c29-"}), QStringList{"synced"} + expected)
        << "the other computer";
    at(320);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(recordsNamed(QStringLiteral("c29-")), expected) << "this computer after the other synced";
    stopOther();
}
