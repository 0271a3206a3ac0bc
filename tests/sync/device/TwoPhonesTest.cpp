// Two paired phones sync at the same moment, and a pass fails part-way:
// every session one phone brings reaches the other at its next sync.
#include "tests/sync/device/PeerFixture.h"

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

TEST_F(TwoPhones, SyncingAtOnceInEitherOrderEachGetsTheOthersSession) {
    using namespace step;
    const qint64 now = nowUnix();
    for (const bool oneFirst : {true, false}) {
        SCOPED_TRACE(oneFirst ? "phone one's document first" : "phone two's document first");
        const QString one = QStringLiteral("S-one-%1").arg(oneFirst);
        const QString two = QStringLiteral("S-two-%1").arg(oneFirst);
        // Both phones have asked for the desktop's changes before either
        // document arrives; the pause decides whose is applied first.
        auto first = startPeer({hello(kAgain, "K-1", "Phone One"), expect(kFirst), tellClock(), ask(now - 100),
                                pause(oneFirst ? 300 : 2500),
                                with(send(), "document", sessionDocument(one, now - 100, now - 50, now)), goodbye()});
        auto second = startPeer({hello(kAgain, "K-2", "Phone Two"), expect(kFirst), tellClock(), ask(now - 100),
                                 pause(oneFirst ? 2500 : 300),
                                 with(send(), "document", sessionDocument(two, now - 100, now - 40, now)), goodbye()});
        const PeerRun a = finish(*first);
        const PeerRun b = finish(*second);
        ASSERT_EQ(a.exitCode, 0) << a.output.toStdString();
        ASSERT_EQ(b.exitCode, 0) << b.output.toStdString();
        ASSERT_TRUE(waitUntil([&] { return app->SessionKeeper->GetSession(one) && app->SessionKeeper->GetSession(two); },
                              20000));

        // Each phone's next sync asks from the end of its last one.
        EXPECT_TRUE(nextSync("K-2", "Phone Two", now).contains(one.toUtf8()));
        EXPECT_TRUE(nextSync("K-1", "Phone One", now).contains(two.toUtf8()));
    }
}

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
