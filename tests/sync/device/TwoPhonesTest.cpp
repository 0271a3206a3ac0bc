// Phones paired to one data file sync in turn and at once, and a pass fails
// part-way: every session one phone brings reaches the others.
#include "tests/sync/device/PeerFixture.h"

#include <map>
#include <set>

namespace {

const QString kFirst = QStringLiteral("HelloBWv1");
const QString kAgain = QStringLiteral("HelloAgainBWv1");

// A phone's document with one session of P-acme, edited at `edited`.
QString sessionDocument(const QString& uid, qint64 since, qint64 edited, qint64 until) {
    return QStringLiteral(
               "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"%1\" changesUntil=\"%2\">"
               "<categories/><projects/><sessions><s uid=\"%3\"><notes>from %3</notes><projectUID>P-acme</projectUID>"
               "<date>%4</date><duration>600</duration><lastModified>%4</lastModified></s></sessions>"
               "<expenses/><deleted-objects/></bellwick-sync>")
        .arg(since)
        .arg(until)
        .arg(uid)
        .arg(edited);
}

}  // namespace

class TwoPhones : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
        app->ProjectKeeper->AddNewProject(acme, true, false);
        pair(QStringLiteral("K-1"), QStringLiteral("Phone One"), SyncDevice::Yes);
        pair(QStringLiteral("K-2"), QStringLiteral("Phone Two"), SyncDevice::Yes);
        startServer();
    }
    // One phone's next sync, asking for what changed since its last one.
    QByteArray nextSync(const char* key, const char* name, qint64 since) {
        using namespace step;
        const PeerRun run = runPeer({hello(kAgain, key, name), expect(kFirst), tellClock(), ask(since), goodbye()});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.received;
    }
    std::shared_ptr<Project> acme;
};

// Phones sync in turn and at once, the test deciding what happens when: "A1"
// phone one asks for the desktop's changes, "S1" phone one's document is
// applied. A phone is sent another phone's session in the document it asks
// for next if the other phone's pass ended before it asked, and at its next
// sync otherwise, whatever the order and the overlap.
struct Overlap {
    const char* name;
    int phones;
    std::vector<const char*> events;
    friend void PrintTo(const Overlap& o, std::ostream* os) { *os << o.name; }
};

class PhonesAtOnce : public TwoPhones, public ::testing::WithParamInterface<Overlap> {
protected:
    void SetUp() override {
        TwoPhones::SetUp();
        pair(QStringLiteral("K-3"), QStringLiteral("Phone Three"), SyncDevice::Yes);
    }
    QString gate(const QString& what, int phone) const {
        return work.filePath(what + QString::number(phone));
    }
};

TEST_P(PhonesAtOnce, EachPhoneGetsEveryOtherPhonesSession) {
    using namespace step;
    const Overlap& overlap = GetParam();
    const qint64 now = nowUnix();
    const auto key = [](int i) { return QStringLiteral("K-%1").arg(i); };
    const auto uid = [](int i) { return QStringLiteral("S-phone-%1").arg(i); };
    const QStringList names{{}, QStringLiteral("Phone One"), QStringLiteral("Phone Two"), QStringLiteral("Phone Three")};
    // Each phone connects when told, asks, says it has the desktop's
    // document, and sends its own when told.
    std::vector<std::unique_ptr<QProcess>> peers(size_t(overlap.phones) + 1);
    for (int i = 1; i <= overlap.phones; ++i)
        peers[size_t(i)] = startPeer(
            {with(QJsonObject{{"do", "wait"}}, "file", gate("start-", i)), QJsonObject{{"do", "connect"}},
             hello(kAgain, key(i), names[i]), expect(kFirst), tellClock(), ask(now - 100),
             with(QJsonObject{{"do", "mark"}}, "file", gate("asked-", i)),
             with(QJsonObject{{"do", "wait"}}, "file", gate("go-", i)),
             with(send(), "document", sessionDocument(uid(i), now - 100, now - 60 + i, now)), goodbye()});
    // Whose passes had ended when each phone asked.
    std::map<int, std::set<int>> endedBeforeAsking;
    std::set<int> ended;
    for (const QString event : overlap.events) {
        const int i = event.mid(1).toInt();
        SCOPED_TRACE(event.toStdString());
        if (event.startsWith('A')) {
            TestFiles::writeFile(gate("start-", i), "1");
            ASSERT_TRUE(waitUntil([&] { return QFile::exists(gate("asked-", i)); }, 20000));
            endedBeforeAsking[i] = ended;
        } else {
            TestFiles::writeFile(gate("go-", i), "1");
            const auto device = app->SyncKeyKeeper->GetDeviceByKey(key(i));
            ASSERT_TRUE(waitUntil([&] { return app->SessionKeeper->GetSession(uid(i)) && device->LastSynced() != Date(); },
                                  20000));
            ended.insert(i);
        }
    }
    std::vector<QByteArray> first(size_t(overlap.phones) + 1);
    for (int i = 1; i <= overlap.phones; ++i) {
        const PeerRun run = finish(*peers[size_t(i)]);
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        first[size_t(i)] = run.received;
    }
    // Each phone's next sync asks from the end of its last one.
    for (int i = 1; i <= overlap.phones; ++i) {
        const QByteArray next = nextSync(qPrintable(key(i)), qPrintable(names[i]), now);
        for (int j = 1; j <= overlap.phones; ++j) {
            if (j == i)
                continue;
            SCOPED_TRACE(QStringLiteral("phone %1, session of phone %2").arg(i).arg(j).toStdString());
            const bool before = endedBeforeAsking[i].count(j) > 0;
            EXPECT_EQ(first[size_t(i)].contains(uid(j).toUtf8()), before) << first[size_t(i)].toStdString();
            if (!before)
                EXPECT_TRUE(next.contains(uid(j).toUtf8())) << next.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PhonesAtOnce,
    ::testing::Values(Overlap{"OneFirst", 2, {"A1", "A2", "S1", "S2"}},
                      Overlap{"TwoFirst", 2, {"A1", "A2", "S2", "S1"}},
                      Overlap{"TwoEntirelyBeforeOneAsks", 2, {"A2", "S2", "A1", "S1"}},
                      Overlap{"ThreeCrossed", 3, {"A1", "A2", "S2", "A3", "S1", "S3"}},
                      Overlap{"ThreeReversed", 3, {"A1", "A2", "A3", "S3", "S2", "S1"}},
                      Overlap{"ThreeInTurn", 3, {"A1", "S1", "A2", "S2", "A3", "S3"}}),
    [](const ::testing::TestParamInfo<Overlap>& info) { return std::string(info.param.name); });

TEST_F(TwoPhones, APassThatFailsPartWayPassesOnWhatItApplied) {
    const qint64 now = nowUnix();
    const auto edited = QString::number(now - 50);
    for (const char* failing : {"Deletions", "Categories", "Projects", "Sessions", "Expenses"}) {
        SCOPED_TRACE(failing);
        const QString tag = QString::fromLatin1(failing);
        // One element for every step, so that each step runs.
        const QString document =
            QStringLiteral("<bellwick-sync version=\"1\" master=\"no\" changesSince=\"%1\" changesUntil=\"%2\">"
                           "<categories><category uid=\"C-%3\"><name>Cat %3</name><lastModified>%4</lastModified>"
                           "</category></categories><projects><project uid=\"P-%3\"><name>Proj %3</name>"
                           "<lastModified>%4</lastModified></project></projects><sessions><s uid=\"S-%3\">"
                           "<notes>s</notes><projectUID>P-acme</projectUID><date>%4</date><duration>600</duration>"
                           "<lastModified>%4</lastModified></s></sessions><expenses><e uid=\"E-%3\"><notes>e</notes>"
                           "<projectUID>P-acme</projectUID><date>%4</date><amount>500</amount>"
                           "<lastModified>%4</lastModified></e></expenses><deleted-objects><o uid=\"X-none\"/>"
                           "</deleted-objects></bellwick-sync>")
                .arg(now - 100)
                .arg(now)
                .arg(tag, edited);
        // Phone two is up to date: its last sync ended now.
        auto two = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-2"));
        two->ChangesTaken();
        two->SetLastSynced(Date::fromUnixSeconds(now, 0));
        auto reader = apply(document.toUtf8(), 0, app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1")),
                            [failing](const QString& step) {
                                if (step == QLatin1String(failing))
                                    throw RuntimeException(QStringLiteral("injected"));
                            });
        EXPECT_EQ(reader->Error.isEmpty(), false);
        const QByteArray received = nextSync("K-2", "Phone Two", now);
        // What the pass applied before and after the failing step reaches
        // phone two.
        const QStringList uids{"C-" + tag, "P-" + tag, "S-" + tag, "E-" + tag};
        for (const QString& uid : uids) {
            const bool applied = uid.startsWith('C')   ? app->CatKeeper->FindCategoryByUID(uid) != nullptr
                                 : uid.startsWith('P') ? app->ProjectKeeper->FindProjectByUID(uid) != nullptr
                                                       : app->SessionKeeper->GetSession(uid) != nullptr;
            // Only the failing step's own element stays out.
            EXPECT_EQ(applied, !uid.startsWith(tag.left(1))) << uid.toStdString();
            if (applied)
                EXPECT_TRUE(received.contains(uid.toUtf8())) << uid.toStdString() << "\n" << received.toStdString();
        }
    }
}
