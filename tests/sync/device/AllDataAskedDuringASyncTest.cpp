// The user asks for all data to be synchronised again (the Sync page's
// button) while a phone's sync is under way: the phone's document in flight
// was asked for from its last sync, so its end must not stand for the full
// exchange the user was promised. The next sync still asks the phone for
// everything and sends it everything.
#include "tests/sync/device/PeerFixture.h"

namespace {

const QString kFirst = QStringLiteral("HelloBWv1");
const QString kAgain = QStringLiteral("HelloAgainBWv1");

struct AskedWhen {
    const char* name;
    bool duringTheSync;  // after the phone's hello; else before it
    friend void PrintTo(const AskedWhen& r, std::ostream* os) { *os << r.name; }
};

class AllDataAskedDuringASync : public PeerFixture, public ::testing::WithParamInterface<AskedWhen> {
protected:
    // What the Sync page's "synchronize all data" does once confirmed.
    void askForAllData() {
        app->SyncKeyKeeper->SetAllDevicesToAskForFullDataNextSync();
        Date zero;
        zero.SetTotalSeconds(0);
        app->SyncKeyKeeper->SetMinDateForNextSync(zero, QString());
    }
};

// The date the desktop asked the phone's changes from, as the phone read it.
QString askedFrom(const QStringList& transcript) {
    for (qsizetype i = 0; i + 1 < transcript.size(); ++i)
        if (transcript[i].startsWith(QLatin1String("< document ")))
            return transcript[i + 1].mid(2);  // after "< "
    return QStringLiteral("<no document>");
}

}  // namespace

// C22 (added after reading the code, kind 3).
TEST_P(AllDataAskedDuringASync, TheNextSyncIsStillAFullOne) {
    using namespace step;
    const AskedWhen& row = GetParam();
    const qint64 now = nowUnix();
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    app->ProjectKeeper->AddNewProject(acme, true, false);
    // Last week's work, which the phone was sent long ago.
    const auto old = acme->AddSession(Date::fromUnixSeconds(now - 7 * 86400, 0), 3600, QStringLiteral("old"), nullptr,
                                      Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                      false);
    old->UID = QStringLiteral("S-old");
    old->SetLastModified(Date::fromUnixSeconds(now - 7 * 86400, 0));
    const auto a = pair(QStringLiteral("K-A"), QStringLiteral("Phone A"), SyncDevice::Yes);
    a->SetLastSynced(Date::fromUnixSeconds(now - 600, 0));
    startServer();

    if (!row.duringTheSync)
        askForAllData();
    const QString go = work.filePath(QStringLiteral("go"));
    const QString asked = work.filePath(QStringLiteral("asked"));
    const QString document =
        QStringLiteral("<bellwick-sync version=\"1\" master=\"no\" changesSince=\"%1\" changesUntil=\"%2\">"
                       "<categories/><projects/><sessions/><expenses/><deleted-objects/></bellwick-sync>")
            .arg(now - 600)
            .arg(now);
    auto first = startPeer({hello(kAgain, "K-A", "Phone A"), expect(kFirst), tellClock(), ask(now - 600),
                            with(QJsonObject{{"do", "mark"}}, "file", asked),
                            with(QJsonObject{{"do", "wait"}}, "file", go), with(send(), "document", document),
                            goodbye()});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(asked); }, 20000));
    if (row.duringTheSync)
        askForAllData();
    TestFiles::writeFile(go, "1");
    const PeerRun run = finish(*first);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The phone's pass has ended.
    ASSERT_TRUE(waitUntil(
        [&] { return logs.msgs().filter(QStringLiteral("Received changes until: ")).size() == 1; }, 20000));
    // Asked before the hello, this sync was the full one: the phone was
    // asked for everything and sent everything.
    if (!row.duringTheSync) {
        EXPECT_EQ(askedFrom(run.transcript).toStdString(), "0");
        EXPECT_TRUE(run.received.contains("<s uid=\"S-old\"")) << run.received.toStdString();
    } else {
        EXPECT_EQ(askedFrom(run.transcript).toStdString(), std::to_string(now - 601));
        EXPECT_FALSE(run.received.contains("<s uid=\"S-old\"")) << run.received.toStdString();
    }

    const PeerRun next = runPeer({hello(kAgain, "K-A", "Phone A"), expect(kFirst), tellClock(), ask(now), goodbye()});
    ASSERT_EQ(next.exitCode, 0) << next.output.toStdString();
    // Asked during the sync: the next one is the full one.
    EXPECT_EQ(askedFrom(next.transcript).toStdString(), row.duringTheSync ? std::string("0") : std::to_string(now - 1));
    EXPECT_EQ(next.received.contains("<s uid=\"S-old\""), row.duringTheSync) << next.received.toStdString();
}

INSTANTIATE_TEST_SUITE_P(When, AllDataAskedDuringASync,
                         ::testing::Values(AskedWhen{"BeforeThePhonesHello", false},
                                           AskedWhen{"AfterThePhoneAsked", true}),
                         [](const ::testing::TestParamInfo<AskedWhen>& info) { return std::string(info.param.name); });
