// A phone the user stopped syncing with, or one paired again under a new key
// after its app was reinstalled, is let in again: what another phone brought
// while it was shut out reaches it at its first sync after.
#include "tests/sync/device/PeerFixture.h"

namespace {

const QString kFirst = QStringLiteral("HelloBWv1");
const QString kAgain = QStringLiteral("HelloAgainBWv1");

enum class ShutOut { Refused, AllStopped, Reinstalled };

struct PairedAgain {
    const char* name;
    ShutOut how;
    const char* keyAfter;  // the key phone A greets with when it comes back
    friend void PrintTo(const PairedAgain& r, std::ostream* os) { *os << r.name; }
};

class PhonesPairedAgain : public PeerFixture, public ::testing::WithParamInterface<PairedAgain> {};

}  // namespace

// C14, C15, C16.
TEST_P(PhonesPairedAgain, TheReturningPhoneGetsWhatTheOtherBroughtMeanwhile) {
    using namespace step;
    const PairedAgain& row = GetParam();
    const qint64 now = nowUnix();
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    app->ProjectKeeper->AddNewProject(acme, true, false);
    // Work of a day ago, which phone A already has.
    const auto own = acme->AddSession(Date::fromUnixSeconds(now - 86400, 0), 3600, QStringLiteral("own"), nullptr,
                                      Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                      false);
    own->UID = QStringLiteral("S-acme-own");
    own->SetLastModified(Date::fromUnixSeconds(now - 86400, 0));
    const auto a = pair(QStringLiteral("K-A"), QStringLiteral("Phone A"), SyncDevice::Yes);
    const auto b = pair(QStringLiteral("K-B"), QStringLiteral("Phone B"), SyncDevice::Yes);
    a->SetLastSynced(Date::fromUnixSeconds(now - 600, 0));
    startServer();

    switch (row.how) {
    case ShutOut::Refused:
        a->SyncAllowed = SyncDevice::No;
        break;
    case ShutOut::AllStopped:
        app->SyncKeyKeeper->StopAllSyncing();
        break;
    case ShutOut::Reinstalled:
        break;
    }
    // A shut out is not let in by its repeat hello.
    if (row.how != ShutOut::Reinstalled) {
        const PeerRun dropped = runPeer({hello(kAgain, "K-A", "Phone A"), closed()});
        EXPECT_EQ(dropped.exitCode, 0) << dropped.output.toStdString();
        EXPECT_TRUE(dialogs.asked.isEmpty());
    }
    // B, allowed again if it was stopped too, brings half an hour of work
    // it logged five minutes ago.
    dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}};
    const QString bDocument =
        QStringLiteral("<bellwick-sync version=\"1\" master=\"no\" changesSince=\"%1\" changesUntil=\"%2\">"
                       "<categories/><projects/><sessions><s uid=\"S-from-B\"><notes>from B</notes>"
                       "<projectUID>P-acme</projectUID><date>%3</date><duration>1800</duration>"
                       "<lastModified>%4</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>")
            .arg(now - 3600)
            .arg(now)
            .arg(now - 2400)
            .arg(now - 300);
    const PeerRun fromB =
        runPeer({hello(row.how == ShutOut::AllStopped ? kFirst : kAgain, "K-B", "Phone B"), expect(kFirst),
                 tellClock(), ask(now - 7200), with(send(), "document", bDocument), goodbye()});
    ASSERT_EQ(fromB.exitCode, 0) << fromB.output.toStdString();
    ASSERT_TRUE(waitUntil([&] { return app->SessionKeeper->GetSession(QStringLiteral("S-from-B")) != nullptr; }, 20000));

    // A comes back with a first-contact hello and the user lets it sync; it
    // asks from the end of its last sync.
    dialogs.asked.clear();
    dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}};
    const PeerRun back = runPeer({hello(kFirst, row.keyAfter, "Phone A"), expect(kFirst), tellClock(), ask(now - 600),
                                  goodbye()});
    ASSERT_EQ(back.exitCode, 0) << back.output.toStdString();
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Phone A")});
    EXPECT_TRUE(back.received.contains("<s uid=\"S-from-B\"")) << back.received.toStdString();
    if (row.how == ShutOut::Reinstalled) {
        // Known by its key alone: the reinstalled app is a new phone of the
        // same name, sent everything; the old record keeps its own dates.
        EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 3);
        const auto fresh = app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(row.keyAfter));
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->SyncAllowed, SyncDevice::Yes);
        EXPECT_EQ(a->SyncAllowed, SyncDevice::Yes);
        EXPECT_TRUE(back.received.contains("<s uid=\"S-acme-own\"")) << back.received.toStdString();
    } else {
        // Still the one record for A, allowed now, its last sync kept.
        EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 2);
        EXPECT_EQ(a->SyncAllowed, SyncDevice::Yes);
        EXPECT_FALSE(back.received.contains("<s uid=\"S-acme-own\"")) << back.received.toStdString();
    }
    EXPECT_EQ(a->LastSynced(), Date::fromUnixSeconds(now - 600, 0));
}

INSTANTIATE_TEST_SUITE_P(Ways, PhonesPairedAgain,
                         ::testing::Values(PairedAgain{"RefusedThenAllowed", ShutOut::Refused, "K-A"},
                                           PairedAgain{"AllStoppedThenPairedAgain", ShutOut::AllStopped, "K-A"},
                                           PairedAgain{"ReinstalledUnderANewKey", ShutOut::Reinstalled, "K-A-new"}),
                         [](const ::testing::TestParamInfo<PairedAgain>& info) { return std::string(info.param.name); });
