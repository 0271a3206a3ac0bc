// The team mates to tell of a change are handed over at the end of the cycle
// after the change was written, whether or not that cycle got it to the
// server. A cycle that uploaded nothing (it failed, or it left the upload to
// the cycle right after it for a change queued meanwhile) writes no status
// object, but the change is still to go up: its team mates are told once the
// cycle that uploads it ends, never before and never not at all.
#include "tests/sync/cloud/ChangeWatcherFixture.h"

using watcher::settle;

namespace {

// Team mates' keys the store was asked to write from request number `from`
// on, sorted.
QStringList teamKeysWritten(const standins::ObjectStore& store, qsizetype from) {
    QStringList out;
    const QStringList all = store.requests();
    for (qsizetype i = from; i < all.size(); ++i) {
        const QString& r = all[i];
        if (!r.startsWith(QStringLiteral("PUT /bwsync/")))
            continue;
        const QString key = r.mid(12).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('?'), 0, 0);
        if (key != QStringLiteral("1042/status.txt"))
            out << key;
    }
    out.sort();
    return out;
}

struct Cycle {
    bool uploaded;                  // the cycle got local changes to the server
    std::vector<int64_t> toTell;    // the team mates the controller hands over
    QStringList writtenAfterTick;   // team objects the next team-write tick writes
    bool ownRefused = false;        // the store refuses the cycle's own write
};

}  // namespace

TEST_F(ChangeWatcher, TeamMatesOfAChangeAreToldWhenItIsUploaded) {
    const QString t2077 = QStringLiteral("2077/status.txt");
    const QString t3001 = QStringLiteral("3001/status.txt");
    const QString t4004 = QStringLiteral("4004/status.txt");
    struct Row {
        const char* name;
        std::vector<Cycle> cycles;
    };
    const Row rows[] = {
        {"an upload in the first cycle", {{true, {2077}, {t2077}}}},
        {"a failed cycle, then the upload", {{false, {2077}, {}}, {true, {}, {t2077}}}},
        {"two cycles without an upload, then one with its own mates",
         {{false, {2077}, {}}, {false, {3001, 2077}, {}}, {true, {4004}, {t2077, t3001, t4004}}}},
        {"nothing ever uploaded tells no one", {{false, {2077}, {}}, {false, {}, {}}}},
        {"mates told once are not told again", {{false, {2077}, {}}, {true, {}, {t2077}}, {true, {}, {}}}},
        // The own write still owed from a cycle that did upload is made at
        // the failed cycle's end; that tells the user's other copies of the
        // earlier changes, not the mates of the change still to go up.
        {"an own write owed, then a failed cycle",
         {{true, {}, {}, true}, {false, {2077}, {}}, {true, {}, {t2077}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        int n = 0;
        for (const Cycle& c : row.cycles) {
            SCOPED_TRACE(++n);
            const qsizetype before = store.requests().size();
            // The end of the cycle, on the sync thread.
            S3::SetSecretSource([&c](const QString&) -> std::optional<QString> {
                return QString::fromLatin1(c.ownRefused ? "wrong" : ObjectStore::kSecret);
            });
            std::thread([&] {
                if (c.uploaded)
                    w->DidUploadChangesToCloud();
                w->SyncFinished(c.toTell);
            }).join();
            settle();
            S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QString(ObjectStore::kSecret); });
            EXPECT_EQ(w->NeedToNotifyServerWeHaveChanges(), c.ownRefused) << "the own write owed";
            w->WriteOtherEmployees();
            ASSERT_TRUE(waitWorkers());
            EXPECT_EQ(teamKeysWritten(store, before).join(' '), c.writtenAfterTick.join(' '));
        }
    }
}
