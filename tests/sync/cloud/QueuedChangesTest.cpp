// Changes that wait in the outbound queue when the program can't write them
// (a sync running at a sign-out, another program holding the database at a
// quit) are kept for their account: another user signs in and out on the
// same computer meanwhile, and at the account's next sign-in every kind of
// record (projects, categories, clients, sessions new, edited and deleted)
// reaches the records, the server and the other computer of the account.
#include "tests/sync/cloud/TwoComputers.h"


#include <sqlite3.h>

namespace {

class QueuedChanges : public TwoComputers {
protected:
    // The records go, as when the data file closes for another user, and
    // that user signs in with nothing loaded.
    void switchTo(const standins::User& who) {
        dravik->DB.close();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        dravik->ReSyncFlag = false;
        dravik->LastSyncFailed = false;
        dravik->HaveLocalChangesToUpload = false;
        dravik->CurrentUserID = 0;
        SyncKeeper::LastLoggedInUserName.clear();
        File::FileLoaded = false;
        signInAs(who, server.base, accounts.base);
        File::FileLoaded = true;
    }
    // The notes of the server's session rows that start with the prefix.
    QString serverNotes(const QString& prefix) {
        QStringList notes;
        for (const QJsonObject& cols : server.rows("t5")) {
            const QString n = cols["notes"].toString();
            if (n.startsWith(prefix))
                notes << n.mid(prefix.size());
        }
        notes.sort();
        return notes.join(';');
    }
};

TEST_F(QueuedChanges, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by QueuedChanges.ReachEverywhereAfterAnotherUserSignsInAndOut";
    serveAsOther();
}

TEST_F(QueuedChanges, ReachEverywhereAfterAnotherUserSignsInAndOut) {
    if (isOther())
        GTEST_SKIP();
    enum class Held { SyncRunningAtSignOut, BusyDatabaseAtQuit };
    const struct Case {
        const char* name;
        Held held;
        QString prefix;
    } cases[] = {{"a sync running at the sign-out", Held::SyncRunningAtSignOut, "S "},
                 {"another program holding the database at the quit", Held::BusyDatabaseAtQuit, "Q "}};
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    for (const Case& c : cases) {
        const QString& t = c.prefix;
        onThis({"project|" + t + "P", "category|" + t + "X|5000", "session|" + t + "a|" + t + "P|" + t + "X",
                "session|" + t + "b|" + t + "P|" + t + "X"});
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("QueuedChanges.OtherComputer");
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    const standins::User bo = standins::UserNamed(QStringLiteral("bo@example.org"));
    QProcess holder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString& t = c.prefix;
        const QStringList changes{"project|" + t + "P2",
                                  "category|" + t + "X2|4200",
                                  "client|" + t + "K",
                                  "project-client|" + t + "P2|" + t + "K",
                                  "session|" + t + "new|" + t + "P2|" + t + "X2",
                                  "notes|" + t + "a|" + t + "a edited",
                                  "delete|" + t + "b",
                                  "rename-project|" + t + "P|" + t + "P renamed"};
        if (c.held == Held::SyncRunningAtSignOut) {
            // The pull is answered late: the changes wait behind the cycle,
            // and the user signs out before it ends.
            server.request("/admin/fault", "{\"delay\": 3}");
            dravik->HaveLocalChangesToUpload = true;
            dravik->SyncNow();
            ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
            ASSERT_TRUE(onThis(changes).isEmpty());
            ASSERT_FALSE(dravik->QueueSnapshot().empty()) << "the changes wait behind the cycle";
            dravik->Logout(false, false);
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
            flush();
        } else {
            holder.setProgram(QStringLiteral("python3"));
            holder.setArguments({"-c",
                                 "import sqlite3, sys\n"
                                 "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                 "c.execute('BEGIN IMMEDIATE')\n"
                                 "print('held', flush=True)\n"
                                 "sys.stdin.readline()\n"
                                 "c.execute('COMMIT')\n",
                                 DravikBase::LocalDBPath(user.name)});
            holder.start();
            ASSERT_TRUE(waitUntil([&] { return holder.readAllStandardOutput().contains("held"); }, 10000))
                << holder.readAllStandardError().toStdString();
            sqlite3_busy_timeout(dravik->DB.handle(), 100);
            ASSERT_TRUE(onThis(changes).isEmpty());
            ASSERT_FALSE(dravik->QueueSnapshot().empty()) << "the busy database keeps the changes queued";
            // The quit: nothing can be written.
            dravik->FlushAllQueuesAndClose();
            holder.write("\n");
            holder.closeWriteChannel();
            ASSERT_TRUE(holder.waitForFinished(10000));
        }
        EXPECT_TRUE(dravik->QueueSnapshot().empty());
        EXPECT_FALSE(DravikBase::ReadPendingRecords(user.name).empty()) << "kept for Ann's next sign-in";

        // Bo, her team mate, signs in on this computer and out again: he sees
        // her records as the server has them, none of her waiting changes.
        ASSERT_NO_FATAL_FAILURE(switchTo(bo));
        EXPECT_EQ(recordsNamed(t).join('\n').toStdString(),
                  "category X 5000\nproject P\nsession a|P|X|0|open\nsession b|P|X|0|open");
        dravik->Logout(false, false);
        EXPECT_TRUE(DravikBase::ReadPendingRecords(bo.name).empty());

        // Ann's next sign-in, with nothing loaded: her changes are in her
        // records, then on the server and on her other computer.
        ASSERT_NO_FATAL_FAILURE(switchTo(user));
        const std::string want = "category X 5000\ncategory X2 4200\nclient K\nproject P renamed\nproject P2 of K\n"
                                 "session a edited|P renamed|X|5000|open\nsession new|P2|X2|4200|open";
        EXPECT_EQ(recordsNamed(t).join('\n').toStdString(), want) << "Ann's records";
        EXPECT_TRUE(DravikBase::ReadPendingRecords(user.name).empty());
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_EQ(serverNotes(t).toStdString(), "a edited;new");
        EXPECT_EQ(onOther({"sync", "describe|" + t}).join('\n').toStdString(), "synced\n" + want)
            << "Ann's other computer";
    }
    stopOther();
}

}  // namespace
