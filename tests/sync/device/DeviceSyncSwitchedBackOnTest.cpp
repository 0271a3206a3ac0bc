// Device sync switched off and on again while another program took the port
// it listened on, and the QuickStart choice between two case twins: what the
// phone then reaches, is announced and is given.
#include "tests/sync/device/PeerFixture.h"

#include <QTcpServer>

namespace {

const QString kAgain = QStringLiteral("HelloAgainBWv1");
const QString kFirst = QStringLiteral("HelloBWv1");

class DeviceSyncSwitchedBackOn : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        File::FileLoaded = true;
    }
};

}  // namespace

// D3, D4: the old port is another program's when device sync comes
// back on; the server listens elsewhere, announces that port, once, and a
// phone syncs through it.
TEST_F(DeviceSyncSwitchedBackOn, ThePortTakenMeanwhileIsLeftToItsProgram) {
    using namespace step;
    pair(QStringLiteral("K-1"), QStringLiteral("Phone"), SyncDevice::Yes);
    startServer();
    const quint16 first = server->Port();
    ASSERT_NE(first, 0);
    app->Prefs->SetWinPrefsSyncWifi(false);
    ASSERT_FALSE(server->Listening());
    EXPECT_FALSE(dnssd.announced);

    QTcpServer otherProgram;
    ASSERT_TRUE(otherProgram.listen(QHostAddress::LocalHost, first));
    const qsizetype registrations = dnssd.registered.size();
    const QString warningsMark = Debug::WarningHistory();
    app->Prefs->SetWinPrefsSyncWifi(true);
    ASSERT_TRUE(server->Listening()) << Debug::WarningHistory().mid(warningsMark.size()).toStdString();
    const quint16 second = server->Port();
    EXPECT_NE(second, first);
    EXPECT_NE(second, 0);
    EXPECT_TRUE(dnssd.announced);
    ASSERT_EQ(dnssd.registered.size(), registrations + 1);
    EXPECT_EQ(dnssd.registered.last().port, second);
    EXPECT_EQ(dnssd.registered.last().type, QStringLiteral("_bellwick-sync._tcp."));
    EXPECT_TRUE(otherProgram.isListening());

    const PeerRun run = runPeer({hello(kAgain, "K-1", "Phone"), expect(kFirst), tellClock(), ask(nowUnix()),
                                 send(), goodbye()});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.received.startsWith("<?xml")) << run.received.toStdString();
    EXPECT_FALSE(otherProgram.hasPendingConnections());
}

// A6: with only the QuickStart menu synced, of "Design" (on the
// menu) and "design" (not), the phone gets the first with its session, is
// told to drop the second, and a phone session naming Design's UID lands on
// Design alone.
TEST_F(DeviceSyncSwitchedBackOn, CaseTwinsUnderTheQuickStartChoice) {
    app->Prefs->WinPrefsSyncWifi = true;
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = true;
    auto upper = newProject(QStringLiteral("Design"));
    auto lower = newProject(QStringLiteral("design"));
    upper->SetMenuFavorite(true);
    lower->SetMenuFavorite(false);
    auto onUpper = newSession(upper, 3600, QStringLiteral("upper work"));
    auto onLower = newSession(lower, 1800, QStringLiteral("lower work"));
    flush();

    const QByteArray sent = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-60), 0), QStringLiteral("phone")).ToXML();
    EXPECT_TRUE(sent.contains("<project uid=\"" + upper->UID().toUtf8() + "\"")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("<s uid=\"" + onUpper->UID.toUtf8() + "\"")) << sent.toStdString();
    EXPECT_FALSE(sent.contains("<project uid=\"" + lower->UID().toUtf8() + "\"")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("<o uid=\"" + lower->UID().toUtf8() + "\"")) << sent.toStdString();
    EXPECT_FALSE(sent.contains("<s uid=\"" + onLower->UID.toUtf8() + "\"")) << sent.toStdString();
    EXPECT_FALSE(sent.contains("<o uid=\"" + upper->UID().toUtf8() + "\"")) << sent.toStdString();

    const QByteArray session = "<s uid=\"S-phone\"><notes>from the phone</notes><projectUID>" +
                               upper->UID().toUtf8() + "</projectUID><date>" + QByteArray::number(nowUnix(-7200)) +
                               "</date><duration>2700</duration><lastModified>" + QByteArray::number(nowUnix()) +
                               "</lastModified></s>";
    auto reader = apply(doc({}, {}, session));
    flush();
    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    const auto made = app->SessionKeeper->GetSession(QStringLiteral("S-phone"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->myProject(), upper);
    EXPECT_EQ(made->GetTimeUnrounded(), 2700);
    EXPECT_TRUE(upper->HaveSession(made));
    EXPECT_FALSE(lower->HaveSession(made));
    EXPECT_TRUE(lower->HaveSession(onLower));
    EXPECT_EQ(onLower->GetTimeUnrounded(), 1800);
}
