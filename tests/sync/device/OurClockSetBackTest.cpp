// Our clock set right by hand after a sync made while it ran ahead: the
// phone is asked for its changes from the end of the last document it sent,
// on its own clock, so the work it did since reaches the desktop.
#include "tests/sync/device/PeerFixture.h"

#include "model/project/Project.h"

namespace {

const QString kFirst = QStringLiteral("HelloBWv1");
const QString kAgain = QStringLiteral("HelloAgainBWv1");

class OurClockSetBack : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
        app->ProjectKeeper->AddNewProject(acme, true, false);
        phone = pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
    }
    // One sync of the phone; it adds a session on its clock before it sends.
    PeerRun sync(const QString& uid, qint64 editedOnThePhone, double skew) {
        using namespace step;
        const QJsonObject edit{{"do", "edit"},
                               {"add_session", QJsonObject{{"uid", uid},
                                                           {"notes", uid},
                                                           {"projectUID", "P-acme"},
                                                           {"duration", "600"},
                                                           {"date", QString::number(editedOnThePhone)},
                                                           {"lastModified", QString::number(editedOnThePhone)}}}};
        return runPeer({hello(kAgain, QStringLiteral("K-1"), QStringLiteral("My Phone")), expect(kFirst), tellClock(),
                        ask(0), edit, send(), goodbye()},
                       {QStringLiteral("--skew"), QString::number(skew)});
    }
    std::shared_ptr<Project> acme;
    std::shared_ptr<SyncDevice> phone;
};

}  // namespace

// K1 (added): the first sync runs with our clock an hour ahead of the
// phone's (the phone's clock is right); our clock is then set right, and the
// session the phone records five minutes after the first sync must arrive at
// the second.
TEST_F(OurClockSetBack, ThePhonesWorkSinceTheLastSyncStillArrives) {
    const struct {
        const char* name;
        qint64 setBackBy;      // seconds our clock is set back between the syncs
        qint64 between;        // true seconds between the two syncs
    } rows[] = {
        {"set back past the last sync", 3600, 600},
        {"set back by less than the time since", 3600, 7200},
        {"not set back", 0, 600},
    };
    // The phone's clock is right: it reads P0 at the first sync.
    const qint64 p0 = nowUnix();
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ++k;
        phone->SetLastSynced(std::nullopt);
        // First sync: our clock runs setBackBy seconds ahead.
        clock->setNow((p0 + row.setBackBy) * 1000);
        startServer();
        const PeerRun first = sync(QStringLiteral("S-first-%1").arg(k), p0 - 60, 0);
        EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
        ASSERT_TRUE(waitUntil([&] { return app->SessionKeeper->GetSession(QStringLiteral("S-first-%1").arg(k)) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return phone->LastSynced() != Date(); }));
        server.reset();
        flush();

        // `between` seconds later our clock has been set right; the phone
        // sends the session it recorded five minutes after the first sync.
        clock->setNow((p0 + row.between) * 1000);
        startServer();
        const QString later = QStringLiteral("S-later-%1").arg(k);
        const PeerRun second = sync(later, p0 + 300, double(row.between));
        EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
        EXPECT_TRUE(waitUntil([&] { return app->SessionKeeper->GetSession(later) != nullptr; }, 5000))
            << second.output.toStdString();
        server.reset();
        flush();
    }
}
