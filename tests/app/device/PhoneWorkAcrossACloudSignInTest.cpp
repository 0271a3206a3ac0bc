// A phone's work and the desktop's cloud account. Device sync and cloud sync
// take turns: a sign-in switches device sync off, a sign-out "to Wi-Fi"
// switches it on. What the phone brought while the desktop was signed out
// must reach the account at the next sign-in, and a sign-in that comes while
// a phone's document is being applied must neither lose the rest of that
// document (the phone is asked for it again) nor keep what was applied from
// the account.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"

#include <QDir>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace {

class PhoneWorkAcrossACloudSignIn : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
        app->Prefs->WarnMe = false;
        web = loadNewFile();
        ASSERT_TRUE(web);
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-P"), QStringLiteral("My Phone"));
        phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-P"));
        ASSERT_TRUE(phone);
        phone->SyncAllowed = SyncDevice::Yes;
        lastSynced = Date::fromUnixSeconds(std::floor(Date::now().UnixSeconds()) - 3600, 0);
        phone->SetLastSynced(lastSynced);
    }
    void TearDown() override {
        web.reset();
        phone.reset();
        CloudShellFixture::TearDown();
    }

    // The phone's document: `count` sessions of one hour on Web, notes
    // "<prefix> <n>", made on the phone ten minutes ago.
    QByteArray phoneDocument(const QString& prefix, int count) const {
        const qint64 now = qint64(Date::now().UnixSeconds());
        QByteArray sessions;
        for (int i = 0; i < count; ++i)
            sessions += "<s uid=\"P-" + prefix.toUtf8() + "-" + QByteArray::number(i) + "\"><notes>" +
                        prefix.toUtf8() + " " + QByteArray::number(i) + "</notes><projectUID>" +
                        web->UID().toUtf8() + "</projectUID><rate>10</rate><date>" +
                        QByteArray::number(now - 7200) +
                        "</date><duration>3600</duration><billed>False</billed><lastModified>" +
                        QByteArray::number(now - 600) + "</lastModified></s>";
        return "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"" +
               QByteArray::number(qint64(lastSynced.UnixSeconds())) + "\" changesUntil=\"" +
               QByteArray::number(now) + "\"><categories/><projects/><sessions>" + sessions +
               "</sessions><expenses/><deleted-objects/></bellwick-sync>";
    }
    // Sessions loaded whose notes begin with the prefix, each counted once.
    int loadedWith(const QString& prefix) const {
        int n = 0;
        if (File::FileLoaded)
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Deleted() && !s->Invisible() && s->Comment().startsWith(prefix + QLatin1Char(' ')))
                    ++n;
        return n;
    }
    // Sessions of the account's database whose notes begin with the prefix.
    static int inAnnsDatabase(const QString& prefix) {
        LocalSyncDB db;
        QString error;
        if (!db.open(DravikBase::LocalDBPath(kAnn), &error, 10000))
            return -1;
        const DBResult r = db.exec(QStringLiteral("SELECT count(*) FROM session WHERE notes LIKE ?"),
                                   {SQLiteValue::ofText(prefix + QStringLiteral(" %"))});
        return r.ok() ? int(r.firstInteger()) : -1;
    }
    // Applies the phone's document as a sync does, in slices on the main
    // thread after its parse on a worker; waits for its end.
    std::shared_ptr<XMLParser> applyFromThePhone(const QByteArray& xml,
                                                 std::function<void(const QString&)> beforeStep = {}) {
        bool done = false;
        auto reader = std::make_shared<XMLParser>(xml, phone, [&done] { done = true; }, 0);
        reader->BeforeStep = std::move(beforeStep);
        reader->Run();
        EXPECT_TRUE(waitUntil([&] { return done; }, 60000)) << "the phone's pass never ended";
        reader->NotifyWhenDone = {};
        return reader;
    }

    // One more cycle, as the periodic timer would run it.
    void oneMoreCycle() {
        d->PauseSyncing = false;
        d->SyncNow();
        ASSERT_TRUE(settledAfterChanges());
    }
    int onTheServer(const QString& prefix) {
        int n = 0;
        for (const QJsonObject& cols : syncServer.rows("t5"))
            if (cols.value("notes").toString().startsWith(prefix + QLatin1Char(' ')))
                ++n;
        return n;
    }

    std::shared_ptr<Project> web;
    std::shared_ptr<SyncDevice> phone;
    Date lastSynced;
};

// A9: signed in, the user switches to phone sync, the phone brings two
// sessions, and the user signs in to the same account again: both sessions
// are in the account, once each, and still in the data file.
TEST_F(PhoneWorkAcrossACloudSignIn, WorkBroughtWhileSignedOutReachesTheAccount) {
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(settledAfterChanges());
    SyncKeeper::SetSyncToWifi(true);
    ASSERT_TRUE(settled());
    ASSERT_FALSE(app->Prefs->WinPrefSyncCloud);
    ASSERT_TRUE(app->Prefs->WinPrefsSyncWifi);

    const auto reader = applyFromThePhone(phoneDocument(QStringLiteral("phone away"), 2));
    EXPECT_TRUE(reader->Applied) << reader->Error.toStdString();
    ASSERT_EQ(loadedWith(QStringLiteral("phone away")), 2);

    ASSERT_NO_FATAL_FAILURE(signInAs(kAnn));
    EXPECT_FALSE(app->Prefs->WinPrefsSyncWifi) << "a sign-in switches device sync off";
    EXPECT_EQ(loadedWith(QStringLiteral("phone away")), 2);
    EXPECT_EQ(inAnnsDatabase(QStringLiteral("phone away")), 2);
    ASSERT_NO_FATAL_FAILURE(oneMoreCycle());
    EXPECT_EQ(onTheServer(QStringLiteral("phone away")), 2);
}

// A5, A4: signed out with phone sync on, the phone's document
// of 400 sessions is being applied when the user signs in. Every session the
// pass applied is in the account; the ones it did not are asked of the phone
// again (its sync date stays), and once the user goes back to phone sync and
// the phone sends the same document, all 400 are there once each.
TEST_F(PhoneWorkAcrossACloudSignIn, ASignInDuringThePhonesPassLosesNothing) {
    app->Prefs->WinPrefSyncCloud = false;
    app->Prefs->SetWinPrefsSyncWifi(true);
    constexpr int kSessions = 400;
    const QString prefix = QStringLiteral("phone during sign-in");
    const QByteArray xml = phoneDocument(prefix, kSessions);

    bool signedIn = false;
    const auto reader = applyFromThePhone(xml, [&](const QString& step) {
        if (step != QLatin1String("Sessions"))
            return;
        // The user's sign-in, between two slices of the pass.
        QTimer::singleShot(0, [&] {
            standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn);
            signedIn = true;
        });
    });
    ASSERT_TRUE(waitUntil([&] { return signedIn; }, 60000));
    ASSERT_FALSE(HasFatalFailure());
    // The sign-in's upload of the file's records done.
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settledAfterChanges());
    ASSERT_TRUE(d->isLoggedIn());

    ASSERT_NO_FATAL_FAILURE(oneMoreCycle());
    const int applied = loadedWith(prefix);
    EXPECT_EQ(inAnnsDatabase(prefix), applied) << "sessions applied during the sign-in kept from the account";
    if (applied < kSessions) {
        EXPECT_FALSE(reader->Applied);
        EXPECT_EQ(phone->LastSynced().UnixSeconds(), lastSynced.UnixSeconds())
            << "the phone would not be asked again for the sessions not applied";
    }

    // Back to phone sync; the phone sends what it was asked for again.
    SyncKeeper::SetSyncToWifi(true);
    ASSERT_TRUE(settled());
    const auto again = applyFromThePhone(xml);
    EXPECT_TRUE(again->Applied) << again->Error.toStdString();
    EXPECT_EQ(loadedWith(prefix), kSessions);
    ASSERT_NO_FATAL_FAILURE(signInAs(kAnn));
    EXPECT_EQ(loadedWith(prefix), kSessions);
    EXPECT_EQ(inAnnsDatabase(prefix), kSessions);
    ASSERT_NO_FATAL_FAILURE(oneMoreCycle());
    EXPECT_EQ(onTheServer(prefix), kSessions);
}

// A10: the data file was last used with Bo's account; the
// user signed out to phone sync, and signs in as Ann ("Switch users?": Yes)
// while the phone's document is being applied. The switch puts Bo's file
// away: none of the phone's sessions lands in Ann's file or account, and
// Bo's file holds each session it took once, with the phone's sync date
// left where it was unless every session was taken (and moved on then).
TEST_F(PhoneWorkAcrossACloudSignIn, ASwitchOfAccountsDuringThePhonesPassKeepsItsWorkInItsFile) {
    SyncKeeper::LastLoggedInUserName = kBo;
    app->Prefs->WinPrefSyncCloud = false;
    app->Prefs->SetWinPrefsSyncWifi(true);
    ASSERT_TRUE(File::SaveFile());
    constexpr int kSessions = 400;
    const QString prefix = QStringLiteral("phone at a switch");
    bool answered = false;
    bool signedIn = false;
    const auto reader = applyFromThePhone(phoneDocument(prefix, kSessions), [&](const QString& step) {
        if (step != QLatin1String("Sessions"))
            return;
        QTimer::singleShot(0, [&] {
            dialogs.answers = {UserDialogs::Answer::Yes};
            signedIn = d->Login(kAnn, standins::UserNamed(kAnn).password);
            answered = true;
        });
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }, 60000));
    ASSERT_TRUE(signedIn) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settledAfterChanges());
    ASSERT_NO_FATAL_FAILURE(oneMoreCycle());
    EXPECT_NE(QDir::cleanPath(loadedPath()), QDir::cleanPath(dataPath()));
    EXPECT_EQ(loadedWith(prefix), 0) << "the phone's work landed in Ann's file";
    EXPECT_EQ(inAnnsDatabase(prefix), 0);
    EXPECT_EQ(onTheServer(prefix), 0);

    // Bo's file, opened again.
    d->PauseSyncing = true;
    d->Logout(false, true);
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false)) << fileMessages.join('\n').toStdString();
    // Read, not loaded: counted in the stores.
    QStringList notes;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Deleted() && !s->Invisible() && s->Comment().startsWith(prefix + QLatin1Char(' ')))
            notes << s->Comment();
    const qsizetype kept = notes.size();
    EXPECT_EQ(QSet<QString>(notes.begin(), notes.end()).size(), kept) << "a session of the phone twice";
    const auto paired = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-P"));
    ASSERT_TRUE(paired);
    if (kept < kSessions)
        EXPECT_EQ(qint64(paired->LastSynced().UnixSeconds()), qint64(lastSynced.UnixSeconds()))
            << kept << " of " << kSessions << " kept, and the phone would not be asked for the rest";
    else
        EXPECT_GT(qint64(paired->LastSynced().UnixSeconds()), qint64(lastSynced.UnixSeconds()))
            << "every session kept and the phone asked for them again";
    File::CloseWithoutSaving(false);
}

}  // namespace
