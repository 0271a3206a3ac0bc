// The other computer of the account changes a session and syncs; then this
// computer changes another field of the same session while its cycle runs,
// and signs out (cloud sync off) before that cycle ends. The cycle brings
// the other computer's change down, and the cycle the sign-out owed sends
// this computer's one. Neither may undo the other: the account, and both
// computers, must end with both changes. Two whole programs, the real sync
// helper and the stand-ins.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class OtherComputersEditBehindASignOutDuringACycle : public TwoComputers {};

QStringList named(const QStringList& lines, const QString& prefix) {
    QStringList out;
    for (const QString& l : lines)
        out << QString(l).replace(QStringLiteral("%1"), prefix);
    return out;
}

TEST_F(OtherComputersEditBehindASignOutDuringACycle, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by OtherComputersEditBehindASignOutDuringACycle.BothChangesStay";
    serveAsOther();
}

TEST_F(OtherComputersEditBehindASignOutDuringACycle, BothChangesStay) {
    if (isOther())
        GTEST_SKIP();
    const struct Case {
        const char* id;
        const char* there;   // the other computer's change, synced first
        const char* here;    // this computer's, made while its cycle runs
        QStringList want;    // the records on both at the end
    } cases[] = {
        {"c17-", "done|%1s", "move|%1s|%1Other",
         {"category Cat 1000", "project Other", "project Work", "session s|Other|Cat|1000|done"}},
        {"c18-", "notes|%1s|%1t", "done|%1s",
         {"category Cat 1000", "project Other", "project Work", "session t|Work|Cat|1000|done"}},
        {"c19-", "move|%1s|%1Other", "notes|%1s|%1u",
         {"category Cat 1000", "project Other", "project Work", "session u|Other|Cat|1000|open"}},
        {"c20-", "category-rate|%1Cat|2500", "rename-category|%1Cat|%1Dev",
         {"category Dev 2500", "project Other", "project Work", "session s|Work|Dev|2500|open"}},
        // A project's archived state is among its private values, its name
        // among its public ones.
        {"c21-", "archive|%1Work", "rename-project|%1Work|%1Renamed",
         {"category Cat 1000", "project Other", "project Renamed archived", "session s|Renamed|Cat|1000|open"}},
        {"c22-", "rename-project|%1Work|%1Renamed", "archive|%1Work",
         {"category Cat 1000", "project Other", "project Renamed archived", "session s|Renamed|Cat|1000|open"}},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(50);
    for (const auto& c : cases)
        onThis(named({"category|%1Cat|1000", "project|%1Work", "project|%1Other", "session|%1s|%1Work|%1Cat"},
                     QString::fromLatin1(c.id)));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("OtherComputersEditBehindASignOutDuringACycle.OtherComputer"));
    QStringList there{"at|60", "sync", "at|70"};
    for (const auto& c : cases)
        there << named({QString::fromLatin1(c.there)}, QString::fromLatin1(c.id));
    there << "sync";
    ASSERT_EQ(onOther(there), (QStringList{"synced", "synced"}));

    at(100);
    server.request("/admin/fault", "{\"delay\": 4}");
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    for (const auto& c : cases)
        onThis(named({QString::fromLatin1(c.here)}, QString::fromLatin1(c.id)));
    flush();
    ASSERT_TRUE(dravik->SyncInProgress.load()) << "the cycle ended before the sign-out";
    dravik->Logout(false, true);
    flush();
    ASSERT_FALSE(DravikBase::ReadPendingRecords(user.name).empty()) << "nothing kept at the sign-out";
    ASSERT_TRUE(waitUntil([&] { return DravikBase::ReadPendingRecords(user.name).empty(); }, 120000))
        << "what the sign-out kept was never taken";
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
    flush();
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();

    ASSERT_EQ(onOther({"at|200", "sync"}), QStringList{"synced"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString prefix = QString::fromLatin1(c.id);
        EXPECT_EQ(onOther({"describe|" + prefix}).join('\n').toStdString(), c.want.join('\n').toStdString())
            << "the other computer";
        EXPECT_EQ(recordsNamed(prefix).join('\n').toStdString(), c.want.join('\n').toStdString()) << "this computer";
    }
    stopOther();
}

}  // namespace
