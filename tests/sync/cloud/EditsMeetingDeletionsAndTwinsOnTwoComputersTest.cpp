// Changes this computer makes before or while its cycle runs, meeting what
// the other computer of the account did meanwhile: a session the other
// deleted, edited here once or twice; two categories whose names differ only
// in letter case, each given its own rate here. Once both have synced, both
// copies hold the same records: the deletion stands over the edit, and each
// twin keeps the rate it was given.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class EditsMeetingDeletionsAndTwins : public TwoComputers {};

TEST_F(EditsMeetingDeletionsAndTwins, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by EditsMeetingDeletionsAndTwins.BothCopiesEndTheSame";
    serveAsOther();
}

// Cases c09 and c23.
TEST_F(EditsMeetingDeletionsAndTwins, BothCopiesEndTheSame) {
    if (isOther())
        GTEST_SKIP();
    const struct Row {
        const char* id;
        QStringList there;  // done on the other computer, which then syncs
        QStringList here;   // done here, before or while this computer's cycle runs
        bool whileItRuns;
        QStringList want;   // the records of the row's prefix on both
    } rows[] = {
        {"c09a", {"delete|{}s"}, {"notes|{}s|{}s edited"}, false, {"category {}X 5000", "category {}x 7000", "project {}P", "session {}t|{}P|{}x|7000|open"}},
        {"c09b", {"delete|{}s"}, {"notes|{}s|{}s edited"}, true, {"category {}X 5000", "category {}x 7000", "project {}P", "session {}t|{}P|{}x|7000|open"}},
        {"c09c", {"delete|{}s"}, {"notes|{}s|{}s one", "notes|{}s one|{}s two"}, true,
         {"category {}X 5000", "category {}x 7000", "project {}P", "session {}t|{}P|{}x|7000|open"}},
        {"c23a", {}, {"category-rate|{}X|6100", "category-rate|{}x|7200"}, false,
         {"category {}X 6100", "category {}x 7200", "project {}P", "session {}s|{}P|{}X|6100|open",
          "session {}t|{}P|{}x|7200|open"}},
        {"c23b", {}, {"category-rate|{}x|7300", "category-rate|{}X|6300"}, true,
         {"category {}X 6300", "category {}x 7300", "project {}P", "session {}s|{}P|{}X|6300|open",
          "session {}t|{}P|{}x|7300|open"}},
    };
    const auto withPrefix = [](QStringList lines, const QString& prefix) {
        for (QString& l : lines)
            l.replace(QStringLiteral("{}"), prefix);
        return lines;
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    for (const Row& row : rows) {
        const QString p = QLatin1String(row.id) + QLatin1Char(' ');
        onThis(withPrefix({"project|{}P", "category|{}X|5000", "category|{}x|7000", "session|{}s|{}P|{}X",
                           "session|{}t|{}P|{}x"},
                          p));
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("EditsMeetingDeletionsAndTwins.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    // The other computer's side, then this one's: first what is done before
    // the cycle, then what is done while it runs.
    QStringList there{"at|100"};
    for (const Row& row : rows)
        there << withPrefix(row.there, QLatin1String(row.id) + QLatin1Char(' '));
    ASSERT_EQ(onOther(there << "sync").join('\n'), "synced");
    at(200);
    for (const Row& row : rows)
        if (!row.whileItRuns)
            ASSERT_EQ(onThis(withPrefix(row.here, QLatin1String(row.id) + QLatin1Char(' '))), QStringList()) << row.id;
    server.request("/admin/fault", "{\"delay\": 2}");
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    for (const Row& row : rows)
        if (row.whileItRuns)
            ASSERT_EQ(onThis(withPrefix(row.here, QLatin1String(row.id) + QLatin1Char(' '))), QStringList()) << row.id;
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();
    at(300);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    qint64 t = 400;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const QString p = QLatin1String(row.id) + QLatin1Char(' ');
        ASSERT_NO_FATAL_FAILURE(expectBothHold(p, withPrefix(row.want, QString()), t += 10));
    }
    stopOther();
}

}  // namespace
