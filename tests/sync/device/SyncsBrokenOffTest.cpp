// A pairing or a sync the phone breaks off in the middle (out of range, app
// closed): nothing of the phone's half-sent work is taken, its sync date
// does not move, and the next whole sync brings that work. An answer to the
// pairing question given after the phone went away still holds for it.
#include "tests/sync/device/PeerFixture.h"

#include "model/project/Project.h"

namespace {

const QString kFirst = QStringLiteral("HelloBWv1");
const QString kAgain = QStringLiteral("HelloAgainBWv1");

class SyncsBrokenOff : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
        app->ProjectKeeper->AddNewProject(acme, true, false);
    }
    static QJsonObject edit(const QString& uid, qint64 edited) {
        return {{"do", "edit"},
                {"add_session", QJsonObject{{"uid", uid},
                                            {"notes", uid},
                                            {"projectUID", "P-acme"},
                                            {"duration", "600"},
                                            {"date", QString::number(edited)},
                                            {"lastModified", QString::number(edited)}}}};
    }
    std::shared_ptr<Project> acme;
};

}  // namespace

// B2, B3: the phone, last synced an hour ago, recorded a session ten
// minutes ago and breaks off at each point of the conversation.
TEST_F(SyncsBrokenOff, TheNextWholeSyncBringsWhatTheBrokenOneDidNot) {
    using namespace step;
    auto phone = pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
    const QJsonObject hi = hello(kAgain, QStringLiteral("K-1"), QStringLiteral("My Phone"));
    const QJsonObject close{{"do", "close"}};
    const struct {
        const char* where;
        QJsonArray after;  // the steps after the hello and the edit
    } rows[] = {
        {"after the hello", {expect(kFirst), close}},
        {"after the clock", {expect(kFirst), tellClock(), close}},
        {"while our document is built", {expect(kFirst), tellClock(), with(ask(nowUnix(-3600)), "together", true), close}},
        {"after our document", {expect(kFirst), tellClock(), ask(nowUnix(-3600)), close}},
        {"announcing more than it sends",
         {expect(kFirst), tellClock(), ask(nowUnix(-3600)), with(send(), "length", "50000"), close}},
        {"announcing its length alone",
         {expect(kFirst), tellClock(), ask(nowUnix(-3600)), with(send(), "no_body", true), close}},
    };
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        const QString uid = QStringLiteral("S-broken-%1").arg(++k);
        const Date lastSynced = Date::fromUnixSeconds(double(nowUnix(-3600)), 0);
        phone->SetLastSynced(lastSynced);
        startServer();
        QJsonArray broken{hi, edit(uid, nowUnix(-600))};
        for (const auto& s : row.after)
            broken.append(s);
        const PeerRun first = runPeer(broken);
        EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
        waitUntil([] { return false; }, 300);
        flush();
        EXPECT_FALSE(app->SessionKeeper->GetSession(uid)) << "half-sent work taken";
        EXPECT_EQ(phone->LastSynced().UnixSeconds(), lastSynced.UnixSeconds());

        // The whole sync, on a new connection.
        const PeerRun second =
            runPeer({hi, edit(uid, nowUnix(-600)), expect(kFirst), tellClock(), ask(nowUnix(-3600)), send(), goodbye()});
        EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
        ASSERT_TRUE(waitUntil([&] { return app->SessionKeeper->GetSession(uid) != nullptr; }, 5000))
            << second.output.toStdString();
        EXPECT_EQ(app->SessionKeeper->GetSession(uid)->DurationNotIncludingRunningTimer(), 600);
        server.reset();
        flush();
    }
}

// B1: the phone says hello for the first time and goes away while the user
// is asked. The answer then given is to a conversation that no longer
// exists: it pairs nothing and switches nothing (allowing would sign out of
// cloud sync for a phone that is gone). The phone's next hello is asked
// again, and allowed then, it syncs.
TEST_F(SyncsBrokenOff, APairingAnsweredAfterThePhoneLeftIsAskedAgain) {
    using namespace step;
    startServer();
    const QString name = QStringLiteral("Ann's Phone");
    const PeerRun gone = runPeer({hello(kFirst, QStringLiteral("K-2"), name), QJsonObject{{"do", "close"}}});
    EXPECT_EQ(gone.exitCode, 0) << gone.output.toStdString();
    ASSERT_TRUE(waitUntil([&] { return dialogs.waiting.size() == 1; }, 20000));
    waitUntil([] { return false; }, 200);
    dialogs.waiting.front()(DeviceSyncDialogs::Answer::Sync);
    dialogs.waiting.clear();
    flush();
    EXPECT_FALSE(app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-2")));

    dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}};
    const PeerRun back = runPeer({hello(kFirst, QStringLiteral("K-2"), name), expect(kFirst), tellClock(), ask(0),
                                  edit(QStringLiteral("S-ann"), nowUnix(-60)), send(), goodbye()});
    EXPECT_EQ(back.exitCode, 0) << back.output.toStdString();
    EXPECT_EQ(dialogs.asked, (QStringList{name, name}));
    const auto device = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-2"));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->SyncAllowed, SyncDevice::Yes);
    EXPECT_TRUE(waitUntil([&] { return app->SessionKeeper->GetSession(QStringLiteral("S-ann")) != nullptr; }, 5000))
        << back.output.toStdString();
}
