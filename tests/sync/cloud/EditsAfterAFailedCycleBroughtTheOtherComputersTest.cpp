// A's cycle brings B's change of a session into A's local sync database and
// then fails, so A's records have not taken it yet. A's user then changes the
// same session, while no cycle runs. Once both have synced, a change of
// another field stands beside B's, and a change of the same field, made
// later than B's, stands over it, on both copies.
#include "tests/sync/cloud/TwoComputers.h"

#include <QFile>

namespace {

class EditsAfterAFailedCycleBroughtTheOtherComputers : public TwoComputers {};

TEST_F(EditsAfterAFailedCycleBroughtTheOtherComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by EditsAfterAFailedCycleBroughtTheOtherComputers.TheLaterEditStands";
    serveAsOther();
}

// C27-C29
TEST_F(EditsAfterAFailedCycleBroughtTheOtherComputers, TheLaterEditStands) {
    if (isOther())
        GTEST_SKIP();
    const struct Crossing {
        const char* name;
        const char* onB;  // "{}" for the case's prefix
        const char* onA;  // after A's failed cycle
        const char* want;
    } crossings[] = {
        {"C27 B notes, A Mark Done", "notes|{}s|{}sB", "done|{}s", "session sB|P|X|5000|done"},
        {"C28 B notes, A notes later", "notes|{}s|{}sB", "notes|{}s|{}sA", "session sA|P|X|5000|open"},
        {"C29 B Mark Done, A notes", "done|{}s", "notes|{}s|{}sA", "session sA|P|X|5000|done"},
    };
    const int n = int(std::size(crossings));
    const auto prefix = [](int k) { return QStringLiteral("F%1 ").arg(k); };
    const auto fill = [&](const char* line, int k) { return QString::fromUtf8(line).replace("{}", prefix(k)); };

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(100);
    for (int k = 0; k < n; ++k) {
        const QString t = prefix(k);
        onThis({"project|" + t + "P", "category|" + t + "X|5000", "session|" + t + "s|" + t + "P|" + t + "X"});
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("EditsAfterAFailedCycleBroughtTheOtherComputers.OtherComputer");
    QStringList onB{"sync", "at|1000"};
    for (int k = 0; k < n; ++k)
        onB << fill(crossings[k].onB, k);
    onB << "sync";
    ASSERT_EQ(onOther(onB).join('\n'), "synced\nsynced");

    // The real helper runs whole, then the cycle is told it failed.
    const QString realHelper = dravik->Settings.HelperPath;
    const QString script = files.filePath(QStringLiteral("fails-after.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n\"") + realHelper.toUtf8() +
                "\" \"$@\" > /dev/null 2>&1\necho 'Error: 5 network_connection_failed'\nexit 1\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    at(1100);
    dravik->Settings.HelperPath = script;
    ASSERT_TRUE(cycle(false));
    dravik->Settings.HelperPath = realHelper;
    ASSERT_TRUE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    // The failed cycle's pull is in the database: B's notes of C28's session.
    ASSERT_EQ(dravik->DB.exec(QStringLiteral("SELECT count(*) FROM session WHERE notes = ?"),
                              {SQLiteValue::ofText(prefix(1) + "sB")})
                  .firstInteger(),
              1);

    at(1200);
    for (int k = 0; k < n; ++k) {
        // A's records may or may not show B's change yet; A's user acts on the
        // session as shown.
        QStringList f = fill(crossings[k].onA, k).split('|');
        if (!sessionWithNotes(f[1]))
            f[1] = prefix(k) + "sB";
        const QString line = f.join('|');
        ASSERT_TRUE(onThis({line}).isEmpty()) << line.toStdString();
    }
    at(1300);
    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 3, 1400));

    const auto check = [&](const char* when) {
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(std::string(crossings[k].name) + ", " + when);
            const std::string want = std::string("category X 5000\nproject P\n") + crossings[k].want;
            EXPECT_EQ(recordsNamed(prefix(k)).join('\n').toStdString(), want) << "on A";
            EXPECT_EQ(onOther({"describe|" + prefix(k)}).join('\n').toStdString(), want) << "on B";
        }
    };
    check("after both synced");
    ASSERT_TRUE(onThis({"quit-and-start"}).isEmpty());
    ASSERT_TRUE(onOther({"quit-and-start"}).isEmpty());
    check("after a quit and a start of both");
    stopOther();
}

}  // namespace
