// The Wi-Fi page's options changed between two syncs of a phone, through the
// preferences window, against the scripted phone over loopback: the next
// sync sends the phone its whole data set under the new choice, the phone
// drops what it is no longer given, its echo of those withdrawals leaves our
// records whole, and choosing back gives the phone everything again.
#include "tests/sync/device/PeerFixture.h"

#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "windows/devicesync/wXMLTest.h"
#include "windows/preferences/Pref_win.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kAgain = QStringLiteral("HelloAgainBWv1");
const QString kFirst = QStringLiteral("HelloBWv1");

struct OptionChange {
    const char* name;
    // Clicks the window's control for the new choice, and back.
    std::function<void(Pref_win&)> choose;
    std::function<void(Pref_win&)> chooseBack;
    bool withdrawsOther;  // the project Other leaves the phone
    bool withdrawsDone;   // the Done session leaves the phone
    friend void PrintTo(const OptionChange& r, std::ostream* os) { *os << r.name; }
};

class PhoneOptionsChangedBetweenSyncs : public PeerFixture, public ::testing::WithParamInterface<OptionChange> {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        UserDialogs::setInstance(&userDialogs);
        DesktopShell::setInstance(&shell);
        File::FileLoaded = true;
    }
    void TearDown() override {
        delete Pref_win::Current();
        delete wXMLTest::Current();
        DesktopShell::setInstance(nullptr);
        UserDialogs::setInstance(nullptr);
        PeerFixture::TearDown();
    }

    // Fav (on the QuickStart menu) with "fav work" (2 h) and "done work"
    // (3 h, ticked Done), Other (not on the menu) with "other work"
    // (1 h 30), all last changed two hours ago; one allowed phone.
    void makeRecords() {
        const Date before = Date::fromUnixSeconds(nowUnix(-7200), 0);
        fav = newProject(QStringLiteral("Fav"));
        other = newProject(QStringLiteral("Other"));
        fav->SetMenuFavorite(true);
        other->SetMenuFavorite(false);
        f = newSession(fav, 7200, QStringLiteral("fav work"));
        d = newSession(fav, 10800, QStringLiteral("done work"));
        d->SetTicked(true);
        o = newSession(other, 5400, QStringLiteral("other work"));
        flush();
        for (const auto& s : {f, d, o})
            s->Update(false, false, before, true);
        fav->LastModified = before;
        other->LastModified = before;
        flush();
        pair(QStringLiteral("K-1"), QStringLiteral("Phone"), SyncDevice::Yes);
    }

    // One whole sync of the phone from its store of the last run; `since`
    // is the date it asks our changes from. Its document passes on the
    // deletions it received when `echo` is set.
    PeerRun sync(qint64 since, bool echo) {
        using namespace step;
        QStringList args;
        if (!lastStore.isEmpty())
            args << QStringLiteral("--store") << lastStore;
        const PeerRun run = runPeer({hello(kAgain, "K-1", "Phone"), expect(kFirst), tellClock(), ask(since), step::apply(),
                                     with(send(), "pass_on", echo), goodbye()},
                                    args);
        lastStore = work.filePath(QStringLiteral("store-%1.json").arg(++runs));
        TestFiles::writeFile(lastStore, QJsonDocument(run.store).toJson());
        waitUntil([&] { return logs.msgs().filter(QStringLiteral("Received changes until: ")).size() == runs; },
                  20000);
        flush();
        return run;
    }

    static bool holds(const PeerRun& run, const char* kind, const QString& uid) {
        return run.store.value(QLatin1String(kind)).toObject().contains(uid);
    }
    static bool sentAs(const PeerRun& run, const char* tag, const QString& uid) {
        return run.received.contains("<" + QByteArray(tag) + " uid=\"" + uid.toUtf8() + "\"");
    }

    ScriptedUserDialogs userDialogs;
    RecordingDesktopShell shell;
    std::shared_ptr<Project> fav, other;
    std::shared_ptr<Session> f, d, o;
    QString lastStore;
    int runs = 0;
};

}  // namespace

// A1, A2, A3, B1, B2, B3, D5.
TEST_P(PhoneOptionsChangedBetweenSyncs, ThePhoneGetsTheNewChoiceWholeAndItsEchoKeepsOurWork) {
    const OptionChange& row = GetParam();
    makeRecords();
    startServer();

    // The first sync: everything, under "All projects" with Done work.
    const PeerRun first = sync(0, false);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    for (const auto& s : {f, d, o})
        ASSERT_TRUE(holds(first, "sessions", s->UID)) << s->Comment().toStdString();
    ASSERT_TRUE(holds(first, "projects", other->UID()));

    Pref_win* w = Pref_win::Instance();
    w->show();
    row.choose(*w);

    // The next sync asks only from the last one, and still gets the whole
    // set under the new choice.
    const qint64 lastSync = nowUnix();
    const qsizetype logMark = logs.msgs().size();
    const PeerRun second = sync(lastSync, true);
    ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(sentAs(second, "project", fav->UID())) << second.received.toStdString();
    EXPECT_TRUE(sentAs(second, "s", f->UID)) << second.received.toStdString();
    EXPECT_EQ(sentAs(second, "o", other->UID()), row.withdrawsOther) << second.received.toStdString();
    EXPECT_EQ(sentAs(second, "project", other->UID()), !row.withdrawsOther) << second.received.toStdString();
    EXPECT_EQ(sentAs(second, "o", d->UID), row.withdrawsDone) << second.received.toStdString();
    EXPECT_EQ(sentAs(second, "s", d->UID), !row.withdrawsDone) << second.received.toStdString();
    EXPECT_EQ(holds(second, "projects", other->UID()), !row.withdrawsOther);
    EXPECT_EQ(holds(second, "sessions", d->UID), !row.withdrawsDone);
    const QString syncLog = syncLogText();
    const QString messages = logs.msgs().mid(logMark).join(QLatin1Char('\n'));
    EXPECT_EQ(syncLog.contains(QStringLiteral("Archiving project and sending deletion of it Other")), row.withdrawsOther)
        << syncLog.toStdString();
    EXPECT_EQ(messages.contains(QStringLiteral("SESSION TO DELETE: done work")), row.withdrawsDone)
        << messages.toStdString();

    // The phone passed our withdrawals back as its deletions: our records
    // stay whole, hours, tick and project.
    ASSERT_EQ(app->ProjectKeeper->FindProjectByUID(other->UID()), other);
    EXPECT_FALSE(other->Deleted());
    EXPECT_FALSE(app->DeletedItems->HaveUID(other->UID()));
    const struct {
        std::shared_ptr<Session> s;
        int64_t seconds;
        bool ticked;
        std::shared_ptr<Project> project;
    } kept[] = {{f, 7200, false, fav}, {d, 10800, true, fav}, {o, 5400, false, other}};
    for (const auto& k : kept) {
        SCOPED_TRACE(k.s->Comment().toStdString());
        ASSERT_EQ(app->SessionKeeper->GetSession(k.s->UID), k.s);
        EXPECT_FALSE(k.s->Deleted());
        EXPECT_EQ(k.s->GetTimeUnrounded(), k.seconds);
        EXPECT_EQ(k.s->Ticked(), k.ticked);
        EXPECT_EQ(k.s->myProject(), k.project);
        EXPECT_TRUE(k.project->HaveSession(k.s));
        EXPECT_FALSE(app->DeletedItems->HaveUID(k.s->UID));
    }

    // Chosen back: the phone is given what it dropped, unchanged as it is.
    row.chooseBack(*w);
    const PeerRun third = sync(nowUnix(), false);
    ASSERT_EQ(third.exitCode, 0) << third.output.toStdString();
    EXPECT_TRUE(sentAs(third, "project", other->UID())) << third.received.toStdString();
    EXPECT_TRUE(sentAs(third, "s", o->UID)) << third.received.toStdString();
    EXPECT_TRUE(sentAs(third, "s", d->UID)) << third.received.toStdString();
    EXPECT_FALSE(third.received.contains("<o uid=")) << third.received.toStdString();
    EXPECT_TRUE(holds(third, "projects", other->UID()));
    for (const auto& s : {f, d, o})
        EXPECT_TRUE(holds(third, "sessions", s->UID)) << s->Comment().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Options, PhoneOptionsChangedBetweenSyncs,
    ::testing::Values(OptionChange{"QuickStartMenuProjectsOnly", [](Pref_win& w) { w.rbQuickStart->click(); },
                                   [](Pref_win& w) { w.rbAll->click(); }, true, false},
                      OptionChange{"SessionsMarkedDoneNotSynced", [](Pref_win& w) { w.cbInvoiced->click(); },
                                   [](Pref_win& w) { w.cbInvoiced->click(); }, false, true}),
    [](const ::testing::TestParamInfo<OptionChange>& info) { return std::string(info.param.name); });

// C1, C2: a phone whose store was emptied (the app installed
// again, under its old key) gets everything back only once "Do Full
// Sync..." is confirmed; Cancel leaves its next sync as it was.
TEST_F(PhoneOptionsChangedBetweenSyncs, DoFullSyncGivesAnEmptiedPhoneEverythingOnlyWhenConfirmed) {
    makeRecords();
    pair(QStringLiteral("K-2"), QStringLiteral("Pad"), SyncDevice::Yes);
    startServer();
    const PeerRun first = sync(0, false);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    Pref_win* w = Pref_win::Instance();
    w->show();
    ASSERT_TRUE(w->pbResync->isEnabled());

    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        // The pad synced a minute ago and is owed nothing.
        auto pad = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-2"));
        pad->ChangesTaken();
        pad->SetLastSynced(Date::fromUnixSeconds(nowUnix(-60), 0));
        ASSERT_GT(pad->GetMinDateForNextSync().TotalSeconds(), 0);
        userDialogs.answers = {confirm ? UserDialogs::Answer::Ok : UserDialogs::Answer::Cancel};
        w->pbResync->click();
        // The pad is owed the whole set exactly when confirmed.
        EXPECT_EQ(pad->GetMinDateForNextSync().TotalSeconds() == 0, confirm);
        ASSERT_EQ(userDialogs.asked.size(), confirm ? 2 : 1);
        EXPECT_TRUE(userDialogs.asked.last().startsWith(QStringLiteral("Ready to Sync Everything\n\n")));
        lastStore.clear();  // the emptied phone
        const PeerRun next = sync(nowUnix(), false);
        ASSERT_EQ(next.exitCode, 0) << next.output.toStdString();
        for (const auto& s : {f, d, o})
            EXPECT_EQ(holds(next, "sessions", s->UID), confirm) << s->Comment().toStdString();
        EXPECT_EQ(holds(next, "projects", other->UID()), confirm);
    }
}
