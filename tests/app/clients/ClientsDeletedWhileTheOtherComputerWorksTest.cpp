// Clients deleted in the Edit Clients window on this computer while the
// other computer signed in to the same account works on their projects: a
// new session and new notes on a project of one, another project given to
// the other. Whichever syncs first, both copies end alike: the clients are
// gone, every project stays, without a client, with all of its sessions.
// Two whole programs, the real sync helper and the stand-in servers.
#include "tests/app/WithShell.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "windows/clients/wClientManager.h"

#include <QListWidget>

namespace {

using Answer = UserDialogs::Answer;

class ClientsDeletedWhileTheOtherComputerWorks : public WithShell<TwoComputers> {
protected:
    void SetUp() override {
        WithShell<TwoComputers>::SetUp();
        File::FileLoaded = true;
    }
    void makeRecordsOnBoth() {
        ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
        startOther("ClientsDeletedWhileTheOtherComputerWorks.OtherComputer");
        at(50);
        onThis({"category|k38-Cat|6000", "client|k38-Acme", "client|k38-Beta", "client|k38-Zeta", "project|k38-P1",
                "project|k38-P2", "project|k38-P3", "project|k38-P4", "project-client|k38-P1|k38-Acme",
                "project-client|k38-P2|k38-Beta", "project-client|k38-P4|k38-Zeta", "session|k38-s1|k38-P1|k38-Cat"});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({"at|60", "sync"}), QStringList{"synced"});
    }
    // The Edit Clients window: Acme and Beta selected, Delete, Yes.
    void deleteInTheWindow() {
        wClientManager w;
        w.show();
        w.lbClient->clearSelection();
        int picked = 0;
        for (int i = 0; i < w.lbClient->count(); ++i)
            if (w.lbClient->item(i)->text() == "k38-Acme" || w.lbClient->item(i)->text() == "k38-Beta") {
                w.lbClient->item(i)->setSelected(true);
                ++picked;
            }
        ASSERT_EQ(picked, 2);
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes};
        w.pbDelete_Action();
        EXPECT_EQ(dialogs.asked.size(), 1);
        flush();
    }
    static QStringList otherChanges() {
        return {"session|k38-s2|k38-P1|k38-Cat", "notes|k38-s1|k38-s1 new", "project-client|k38-P3|k38-Beta"};
    }
    static QStringList wanted() {
        QStringList w = {"category Cat 6000",
                         "client Zeta",
                         "project P1",
                         "project P2",
                         "project P3",
                         "project P4 of Zeta",
                         "session s1 new|P1|Cat|6000|open",
                         "session s2|P1|Cat|6000|open"};
        w.sort();
        return w;
    }
    ScriptedUserDialogs dialogs;
};

}  // namespace

TEST_F(ClientsDeletedWhileTheOtherComputerWorks, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ClientsDeletedWhileTheOtherComputerWorks";
    serveAsOther();
}

// C32, the other computer's work synced first, before this computer's
// window deletes the clients.
TEST_F(ClientsDeletedWhileTheOtherComputerWorks, C32_TheOtherComputersWorkSyncedFirst) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    ASSERT_NO_FATAL_FAILURE(makeRecordsOnBoth());
    ASSERT_EQ(onOther(QStringList{"at|150"} + otherChanges() + QStringList{"sync"}), QStringList{"synced"});
    at(200);
    ASSERT_NO_FATAL_FAILURE(deleteInTheWindow());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("k38-"), wanted(), 300));
}

// C32, the deletion synced first; the other computer's work was done on a
// copy that had not heard of it.
TEST_F(ClientsDeletedWhileTheOtherComputerWorks, C32_TheDeletionSyncedFirst) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    ASSERT_NO_FATAL_FAILURE(makeRecordsOnBoth());
    ASSERT_EQ(onOther(QStringList{"at|150"} + otherChanges()), QStringList{});
    at(200);
    ASSERT_NO_FATAL_FAILURE(deleteInTheWindow());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|250", "sync", "sync"}), (QStringList{"synced", "synced"}));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("k38-"), wanted(), 300));
}
