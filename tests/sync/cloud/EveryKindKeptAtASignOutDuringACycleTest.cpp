// Changes of every kind of record made while a cycle runs, then a sign-out
// that turns cloud sync off before the cycle ends, then more edits in the
// data file while signed out. The sign-out keeps what was changed for the
// account and one more cycle sends it: the other computer of the account
// must hold each record exactly as it stood at the sign-out, once, never
// the edits made afterwards. The account's next sign-in here then sends the
// file as it stands, and the other computer ends with those values, still
// once each. Two whole programs, the real sync helper and the stand-ins.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class EveryKindKeptAtASignOutDuringACycle : public TwoComputers {};

struct KeptCase {
    const char* id;
    QStringList before;   // made and sent before the cycle
    QStringList during;   // made while the cycle runs, before the sign-out
    QStringList after;    // made while signed out
    QStringList atSignOut;   // what the other computer holds after the owed cycle
    QStringList atSignIn;    // what it holds after the next sign-in here
};

// Every record of a case is named after its id; the lines below say "%1"
// for "<id>-".
QStringList named(const QStringList& lines, const QString& id) {
    QStringList out;
    for (const QString& l : lines)
        out << QString(l).replace(QStringLiteral("%1"), id + QLatin1Char('-'));
    return out;
}

const QStringList kBase{"category|%1Cat|1000", "project|%1Work"};

std::vector<KeptCase> keptCases() {
    return {
        {"c01", kBase + QStringList{"session|%1a|%1Work|%1Cat"},
         {"notes|%1a|%1b", "notes|%1b|%1c"},
         {"notes|%1c|%1offline"},
         {"category Cat 1000", "project Work", "session c|Work|Cat|1000|open"},
         {"category Cat 1000", "project Work", "session offline|Work|Cat|1000|open"}},
        {"c02", kBase,
         {"session|%1new|%1Work|%1Cat"},
         {"notes|%1new|%1offline"},
         {"category Cat 1000", "project Work", "session new|Work|Cat|1000|open"},
         {"category Cat 1000", "project Work", "session offline|Work|Cat|1000|open"}},
        {"c03", kBase + QStringList{"session|%1s|%1Work|%1Cat"},
         {"rename-project|%1Work|%1Renamed"},
         {"rename-project|%1Renamed|%1Offline"},
         {"category Cat 1000", "project Renamed", "session s|Renamed|Cat|1000|open"},
         {"category Cat 1000", "project Offline", "session s|Offline|Cat|1000|open"}},
        {"c04", kBase + QStringList{"session|%1s|%1Work|%1Cat"},
         {"category-rate|%1Cat|2500"},
         {"category-rate|%1Cat|3000"},
         {"category Cat 2500", "project Work", "session s|Work|Cat|2500|open"},
         {"category Cat 3000", "project Work", "session s|Work|Cat|3000|open"}},
        {"c05", kBase,
         {"client|%1Acme", "project-client|%1Work|%1Acme"},
         {"client|%1Later"},
         {"category Cat 1000", "client Acme", "project Work of Acme"},
         {"category Cat 1000", "client Acme", "client Later", "project Work of Acme"}},
        {"c06", kBase + QStringList{"session|%1gone|%1Work|%1Cat", "session|%1stays|%1Work|%1Cat"},
         {"delete|%1gone"},
         {},
         {"category Cat 1000", "project Work", "session stays|Work|Cat|1000|open"},
         {"category Cat 1000", "project Work", "session stays|Work|Cat|1000|open"}},
        {"c07", kBase,
         {"session|%1brief|%1Work|%1Cat", "delete|%1brief"},
         {},
         {"category Cat 1000", "project Work"},
         {"category Cat 1000", "project Work"}},
        {"c08", kBase + QStringList{"session|%1s|%1Work|%1Cat"},
         {"done|%1s"},
         {},
         {"category Cat 1000", "project Work", "session s|Work|Cat|1000|done"},
         {"category Cat 1000", "project Work", "session s|Work|Cat|1000|done"}},
        {"c09", kBase + QStringList{"project|%1Other", "session|%1s|%1Work|%1Cat"},
         {"move|%1s|%1Other"},
         {"move|%1s|%1Work"},
         {"category Cat 1000", "project Other", "project Work", "session s|Other|Cat|1000|open"},
         {"category Cat 1000", "project Other", "project Work", "session s|Work|Cat|1000|open"}},
        {"c10", kBase + QStringList{"session|%1s|%1Work|%1Cat"},
         {"archive|%1Work"},
         {},
         {"category Cat 1000", "project Work archived", "session s|Work|Cat|1000|open"},
         {"category Cat 1000", "project Work archived", "session s|Work|Cat|1000|open"}},
        {"c11", kBase + QStringList{"project|%1Into", "session|%1s|%1Work|%1Cat"},
         {"merge-project|%1Work|%1Into"},
         {},
         {"category Cat 1000", "project Into", "session s|Into|Cat|1000|open"},
         {"category Cat 1000", "project Into", "session s|Into|Cat|1000|open"}},
        {"c12", kBase + QStringList{"project|%1Old"},
         {"delete-project|%1Old"},
         {},
         {"category Cat 1000", "project Work"},
         {"category Cat 1000", "project Work"}},
        {"c13", kBase + QStringList{"session|%1s|%1Work|%1Cat"},
         {"rename-category|%1Cat|%1Dev"},
         {"rename-category|%1Dev|%1Offline"},
         {"category Dev 1000", "project Work", "session s|Work|Dev|1000|open"},
         {"category Offline 1000", "project Work", "session s|Work|Offline|1000|open"}},
    };
}

TEST_F(EveryKindKeptAtASignOutDuringACycle, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by EveryKindKeptAtASignOutDuringACycle.ReachesTheAccountOnceAsAtTheSignOut";
    serveAsOther();
}

TEST_F(EveryKindKeptAtASignOutDuringACycle, ReachesTheAccountOnceAsAtTheSignOut) {
    if (isOther())
        GTEST_SKIP();
    const auto cases = keptCases();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(50);
    for (const auto& c : cases)
        onThis(named(c.before, c.id));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("EveryKindKeptAtASignOutDuringACycle.OtherComputer"));
    ASSERT_EQ(onOther({"at|60", "sync"}), QStringList{"synced"});

    // The cycle's pull is answered late, so that the changes wait behind it.
    at(100);
    server.request("/admin/fault", "{\"delay\": 4}");
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    for (const auto& c : cases)
        onThis(named(c.during, c.id));
    flush();
    ASSERT_TRUE(dravik->SyncInProgress.load()) << "the cycle ended before the sign-out";
    dravik->Logout(false, true);
    flush();
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    ASSERT_FALSE(DravikBase::ReadPendingRecords(user.name).empty()) << "nothing kept at the sign-out";
    at(120);
    for (const auto& c : cases)
        onThis(named(c.after, c.id));
    flush();

    // The running cycle, then the one the sign-out owed.
    ASSERT_TRUE(waitUntil([&] { return DravikBase::ReadPendingRecords(user.name).empty(); }, 120000))
        << "what the sign-out kept was never taken";
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
    flush();
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();

    ASSERT_EQ(onOther({"at|200", "sync"}), QStringList{"synced"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QStringList there = onOther({QStringLiteral("describe|%1-").arg(QLatin1String(c.id))});
        EXPECT_EQ(there.join('\n').toStdString(), c.atSignOut.join('\n').toStdString())
            << "the other computer after the cycle the sign-out owed";
    }

    // The next sign-in sends the data file as it stands.
    at(300);
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|400", "sync"}), QStringList{"synced"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QStringList there = onOther({QStringLiteral("describe|%1-").arg(QLatin1String(c.id))});
        EXPECT_EQ(there.join('\n').toStdString(), c.atSignIn.join('\n').toStdString())
            << "the other computer after the next sign-in here";
        EXPECT_EQ(recordsNamed(QStringLiteral("%1-").arg(QLatin1String(c.id))).join('\n').toStdString(),
                  c.atSignIn.join('\n').toStdString())
            << "this computer";
    }
    stopOther();
}

}  // namespace
