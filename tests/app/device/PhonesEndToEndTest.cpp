// Two phones and the whole program: the real App on a data file, device sync
// switched on, announced through the Avahi stand-in on a private bus where
// the scripted phones find its port; syncs both ways, a save, a quit and a
// second run on the saved file, two phones at once with clocks of their own,
// and a phone passing on the withdrawal of an archived project.
#include "app/Shell.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/sync/device/PeerFixture.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "app/FileLifeCycle.h"
#include "platform/Clock.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/dnssd/AvahiDnsSd.h"
#include "storage/datafile/File.h"

#include <QDBusReply>
#include <QDir>
#include <QScopeGuard>

namespace {

using namespace step;

// One base moment per run of the program (the test's clocks stand still).
constexpr qint64 kFirstRun = CloudRecordsFixture::kStartMs / 1000 + 600;
constexpr qint64 kSecondRun = kFirstRun + 3600;

struct Phone {
    QString name;
    QString key;
    qint64 skew;
    QString dump;  // its records after the last run ("" before the first)
};

struct PhoneRun {
    int exitCode = -1;
    QString output;
    QJsonObject store;
    QByteArray received;
};

class Phones {
public:
    explicit Phones(const QString& folder) : mFolder(folder) {}

    // Starts the phone on the script at the desktop's moment `now`; it finds
    // the desktop through the DNS-SD state file.
    QProcess* start(Phone& phone, const QJsonArray& script, qint64 now) {
        const QString n = QString::number(++mRuns);
        const QString scriptPath = mFolder + QStringLiteral("/script-") + n + QStringLiteral(".json");
        TestFiles::writeFile(scriptPath, QJsonDocument(script).toJson());
        const QString dump = mFolder + QStringLiteral("/dump-") + n + QStringLiteral(".json");
        QStringList args{TestFiles::fixtures(QStringLiteral("../peers/mobile_peer.py")),
                         QStringLiteral("--script"), scriptPath, QStringLiteral("--dump"), dump,
                         QStringLiteral("--dnssd-state"), mFolder + QStringLiteral("/dnssd.json"),
                         QStringLiteral("--now"), QString::number(now), QStringLiteral("--skew"),
                         QString::number(phone.skew)};
        if (!phone.dump.isEmpty())
            args << QStringLiteral("--store") << phone.dump;
        phone.dump = dump;
        auto* p = new QProcess;
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setProperty("dump", dump);
        p->start(QStringLiteral("python3"), args);
        mProcesses.emplace_back(p);
        return p;
    }

    static PhoneRun finish(QProcess* p) {
        PhoneRun run;
        const bool done = waitUntil([&] { return p->state() == QProcess::NotRunning; }, 120000);
        if (!done) {
            p->kill();  // the phone this test started
            p->waitForFinished(5000);
        }
        run.output = QString::fromUtf8(p->readAll());
        run.exitCode = done ? p->exitCode() : -1;
        const QString dump = p->property("dump").toString();
        run.store = QJsonDocument::fromJson(TestFiles::readFile(dump)).object();
        run.received = TestFiles::readFile(dump + QStringLiteral(".received.xml"));
        return run;
    }

    PhoneRun run(Phone& phone, const QJsonArray& script, qint64 now) { return finish(start(phone, script, now)); }

    // Writes what the stand-in announces where the phones look for it.
    bool publish(PrivateDesktop& bus) {
        const QDBusReply<QStringList> reply = bus.control->call(QStringLiteral("Announced"));
        if (!reply.isValid() || reply.value().size() != 1)
            return false;
        const QStringList f = reply.value().first().split(QLatin1Char('\t'));
        QJsonObject service{{"name", f[3]}, {"type", f[4]}, {"port", f[7].toInt()}};
        TestFiles::writeFile(mFolder + QStringLiteral("/dnssd.json"),
                             QJsonDocument(QJsonObject{{"services", QJsonArray{service}}}).toJson());
        return true;
    }

private:
    QString mFolder;
    int mRuns = 0;
    std::vector<std::unique_ptr<QProcess>> mProcesses;
};

QStringList keys(const QJsonObject& store, const char* kind) {
    QStringList k = store.value(QLatin1String(kind)).toObject().keys();
    k.sort();
    return k;
}

qint64 dateOf(const std::shared_ptr<Session>& s) {
    return s ? qint64(s->TheDate().UnixSeconds()) : -1;
}

QStringList announced(PrivateDesktop& bus) {
    const QDBusReply<QStringList> reply = bus.control->call(QStringLiteral("Announced"));
    return reply.isValid() ? reply.value() : QStringList{QStringLiteral("no answer")};
}

void startProgram(Shell& app) {
    app.Prefs = std::make_shared<Preferences_o>();
    app.Prefs->UserName = QStringLiteral("Ann Smith");
    app.Prefs->UserInitials = QStringLiteral("AS");
    app.Init(Shell::Options{false});
    // Every project, billed work withdrawn from the phones.
    app.Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
    app.Prefs->WinPrefiPhoneIncludeInvoiced = false;
}

// Delivers what the buses still hold, before the records go.
void flushBuses(Shell& app) {
    for (const auto& bus : {app.SessionBroadcaster, app.ChangeKeeper->GetBroadcaster(), app.ProjectKeeper->myBroadcaster,
                            app.CatKeeper->myBroadcaster})
        bus->ProcessQueue(true);
}

// After the quit: the records go, the buses emptied first.
void endRun(Shell& app) {
    flushBuses(app);
    app.SessionKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
    app.CatKeeper->EraseAll();
    File::FileLoaded = false;
}

// Device sync switched on as the Sync page does, on loopback only.
void switchOn(Shell& app) {
    app.Server->Address = QHostAddress::LocalHost;
    app.Prefs->SetWinPrefsSyncWifi(true);
}

}  // namespace

TEST(DeviceSyncWithPhones, TwoRunsTwoPhones) {
    auto clock = std::make_shared<ManualClock>(kFirstRun * 1000, 0);
    ScopedClock scopedClock(clock);
    QTemporaryDir work(TestHome::path() + QStringLiteral("/phones-XXXXXX"));
    ASSERT_TRUE(work.isValid());
    // A home of its own for the program's folders and preferences.
    const QByteArray oldHome = qgetenv("BELLWICK_HOME");
    ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("home"))));
    qputenv("BELLWICK_HOME", work.filePath(QStringLiteral("home")).toUtf8());
    const auto restoreHome = qScopeGuard([&] { qputenv("BELLWICK_HOME", oldHome); });
    const QString path = work.filePath(QStringLiteral("home.bwd"));
    ASSERT_TRUE(QFile::copy(TestFiles::fixtures(QStringLiteral("devicesync/home.bwd")), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    PrivateDesktop bus(QStringLiteral("avahi"), QStringLiteral("avahi_standin"));
    REQUIRE_DESKTOP(bus);
    AvahiDnsSd avahi(*bus.bus);
    DnsSd::setInstance(&avahi);
    ScriptedDeviceSyncDialogs dialogs;
    DeviceSyncDialogs::setInstance(&dialogs);
    ScriptedUserDialogs userDialogs;
    UserDialogs::setInstance(&userDialogs);
    File::SetAskerForTests([](const QString&, bool) { return true; });
    Phones phones(work.path());
    LogCapture logs;
    Phone p1{QStringLiteral("Phone One"), QStringLiteral("K-P1"), 30, {}};
    Phone p2{QStringLiteral("Phone Two"), QStringLiteral("K-P2"), -3600, {}};
    Date p1LastSynced;

    // ---- First run: P1 pairs and syncs both ways. ----
    {
        Shell app;
        startProgram(app);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
        ASSERT_TRUE(app.ProjectKeeper->FindProjectByUID(QStringLiteral("P-archive"))->Archived());
        app.SessionKeeper->GetSession(QStringLiteral("S-run"))->StartTiming(false);
        EXPECT_FALSE(app.Server->Listening()) << "device sync is off by default";
        switchOn(app);
        ASSERT_TRUE(waitUntil([&] { return phones.publish(bus); }, 5000));

        dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}};
        const PhoneRun run = phones.run(
            p1,
            {QJsonObject{{"do", "connect"}}, hello(QStringLiteral("HelloBWv1"), p1.key, p1.name),
             expect(QStringLiteral("HelloBWv1")), with(tellClock(), "expect_offset", 30), ask(0), apply(),
             QJsonObject{{"do", "edit"},
                         {"add_session", QJsonObject{{"uid", "S-p1"}, {"notes", "from P1"}, {"projectUID", "P-design"},
                                                     {"categoryUID", "C-writing"}, {"duration", "900"}}}},
             QJsonObject{{"do", "edit"}, {"delete", "S-del"}},
             QJsonObject{{"do", "edit"}, {"rename_category", QJsonArray{"C-travel", "Trips"}}}, send(), goodbye()},
            kFirstRun);
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(dialogs.asked, QStringList{p1.name});

        // What the builder selects: Design's sessions, the billed one as a
        // deletion, nothing of the archived project but its withdrawal.
        EXPECT_EQ(keys(run.store, "projects"), QStringList{"P-design"});
        EXPECT_EQ(keys(run.store, "sessions"), (QStringList{"S-p1", "S-plain", "S-run"}));
        EXPECT_TRUE(run.store["deletions"].toObject().contains("S-billed"));
        EXPECT_TRUE(run.store["deletions"].toObject().contains("P-archive"));
        EXPECT_FALSE(run.received.contains("S-arch1")) << run.received.toStdString();

        std::shared_ptr<Session> fromP1;
        ASSERT_TRUE(waitUntil([&] { return (fromP1 = app.SessionKeeper->GetSession(QStringLiteral("S-p1"))) != nullptr; },
                              20000));
        // Made at the phone's second kFirstRun + 30, which is ours kFirstRun.
        EXPECT_EQ(dateOf(fromP1), kFirstRun);
        EXPECT_EQ(fromP1->Comment(), "from P1");
        EXPECT_EQ(fromP1->myProject()->UID(), "P-design");
        EXPECT_EQ(app.SessionKeeper->GetSession(QStringLiteral("S-del")), nullptr);
        EXPECT_EQ(app.CatKeeper->FindCategoryByUID(QStringLiteral("C-travel"))->Name(), "Trips");
        ASSERT_TRUE(waitUntil([&] { return app.SyncKeyKeeper->GetDeviceByKey(p1.key)->LastSynced().UnixSeconds() > 0; },
                              10000));
        p1LastSynced = app.SyncKeyKeeper->GetDeviceByKey(p1.key)->LastSynced();

        // File > Save, then quit: the announcement goes and the port closes.
        ASSERT_TRUE(File::SaveFile());
        EXPECT_FALSE(app.Event_CancelClose());
        EXPECT_FALSE(app.Server->Listening());
        EXPECT_TRUE(announced(bus).isEmpty());
        endRun(app);
    }

    // ---- Second run on the saved file. ----
    clock->setNow(kSecondRun * 1000);
    {
        Shell app;
        startProgram(app);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
        ASSERT_TRUE(app.SessionKeeper->GetSession(QStringLiteral("S-p1")));
        EXPECT_EQ(app.SessionKeeper->GetSession(QStringLiteral("S-del")), nullptr);
        EXPECT_EQ(app.CatKeeper->FindCategoryByUID(QStringLiteral("C-travel"))->Name(), "Trips");
        const auto paired = app.SyncKeyKeeper->GetDeviceByKey(p1.key);
        ASSERT_TRUE(paired);
        EXPECT_EQ(paired->SyncAllowed, SyncDevice::Yes);
        EXPECT_EQ(paired->LastSynced().UnixSeconds(), p1LastSynced.UnixSeconds());

        // One change on the desktop since P1's last sync.
        app.SessionKeeper->GetSession(QStringLiteral("S-plain"))->SetComment(QStringLiteral("sketches, revised"));
        switchOn(app);
        ASSERT_TRUE(waitUntil([&] { return phones.publish(bus); }, 5000));
        const QJsonObject again = hello(QStringLiteral("HelloAgainBWv1"), p1.key, p1.name);
        {
            const PhoneRun run = phones.run(
                p1, {QJsonObject{{"do", "connect"}}, again, expect(QStringLiteral("HelloBWv1")), tellClock(),
                     ask(qint64(p1LastSynced.UnixSeconds()) + 30 + 1), apply(), send(), goodbye()},
                kSecondRun);
            ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
            EXPECT_TRUE(run.received.contains("uid=\"S-plain\"")) << run.received.toStdString();
            EXPECT_FALSE(run.received.contains("uid=\"C-writing\"")) << run.received.toStdString();
            EXPECT_FALSE(run.received.contains("S-billed")) << run.received.toStdString();
            EXPECT_EQ(run.store["sessions"].toObject()["S-plain"].toObject()["notes"].toString(), "sketches, revised");
        }

        // P1 and P2 (an hour behind, new) at the same moment.
        dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}};
        QProcess* one = phones.start(
            p1,
            {QJsonObject{{"do", "connect"}}, again, expect(QStringLiteral("HelloBWv1")), tellClock(),
             ask(kSecondRun + 30), apply(),
             QJsonObject{{"do", "edit"},
                         {"add_session", QJsonObject{{"uid", "S-p1b"}, {"notes", "P1 again"}, {"projectUID", "P-design"},
                                                     {"duration", "300"}}}},
             send(), goodbye()},
            kSecondRun);
        QProcess* two = phones.start(
            p2,
            {QJsonObject{{"do", "connect"}}, hello(QStringLiteral("HelloBWv1"), p2.key, p2.name),
             expect(QStringLiteral("HelloBWv1")), with(tellClock(), "expect_offset", -3600), ask(0), apply(),
             QJsonObject{{"do", "edit"},
                         {"add_session", QJsonObject{{"uid", "S-p2"}, {"notes", "from P2"}, {"projectUID", "P-design"},
                                                     {"duration", "1200"}}}},
             send(), goodbye()},
            kSecondRun);
        const PhoneRun runOne = Phones::finish(one);
        const PhoneRun runTwo = Phones::finish(two);
        ASSERT_EQ(runOne.exitCode, 0) << runOne.output.toStdString();
        ASSERT_EQ(runTwo.exitCode, 0) << runTwo.output.toStdString();
        std::shared_ptr<Session> s1, s2;
        ASSERT_TRUE(waitUntil(
            [&] {
                s1 = app.SessionKeeper->GetSession(QStringLiteral("S-p1b"));
                s2 = app.SessionKeeper->GetSession(QStringLiteral("S-p2"));
                return s1 && s2;
            },
            20000));
        // Each phone's dates moved by its own offset onto our clock.
        EXPECT_EQ(dateOf(s1), kSecondRun);
        EXPECT_EQ(dateOf(s2), kSecondRun);
        EXPECT_TRUE(runTwo.store["deletions"].toObject().contains("P-archive"));

        // P2's next sync brings P1's session, in P2's clock; P2 passes the
        // deletions it received on, the archived project's withdrawal among
        // them: the project and its sessions stay.
        const PhoneRun next = phones.run(
            p2,
            {QJsonObject{{"do", "connect"}}, hello(QStringLiteral("HelloAgainBWv1"), p2.key, p2.name),
             expect(QStringLiteral("HelloBWv1")), tellClock(), ask(kSecondRun - 3600), apply(),
             with(send(), "pass_on", true), goodbye()},
            kSecondRun);
        ASSERT_EQ(next.exitCode, 0) << next.output.toStdString();
        const QJsonObject p1b = next.store["sessions"].toObject()["S-p1b"].toObject();
        EXPECT_EQ(p1b["notes"].toString(), "P1 again");
        EXPECT_EQ(p1b["date"].toString().toLongLong(), kSecondRun - 3600);
        ASSERT_TRUE(waitUntil(
            [&] { return !logs.msgs().filter("Ignored deletion of withdrawn record Archive P-archive").isEmpty(); },
            10000))
            << "the withdrawal came back";
        const auto archive = app.ProjectKeeper->FindProjectByUID(QStringLiteral("P-archive"));
        ASSERT_TRUE(archive);
        EXPECT_FALSE(archive->Deleted());
        EXPECT_TRUE(app.SessionKeeper->GetSession(QStringLiteral("S-arch1")));
        EXPECT_TRUE(app.SessionKeeper->GetSession(QStringLiteral("S-arch2")));
        EXPECT_TRUE(app.SessionKeeper->GetSession(QStringLiteral("S-billed")));

        EXPECT_FALSE(app.Event_CancelClose());
        endRun(app);
    }
    File::SetAskerForTests({});
    UserDialogs::setInstance(nullptr);
    DeviceSyncDialogs::setInstance(nullptr);
    NetworkUtils::Withdraw();
    DnsSd::setInstance(nullptr);
}
