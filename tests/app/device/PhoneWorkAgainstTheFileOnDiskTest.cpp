// A phone's work against the data file on disk. The phone syncs while the
// file refuses writes (marked read-only or immutable, a full disk): the phone
// is told nothing either way, so what it brought must stay in memory, the
// failed save must say so and leave the file on disk as it was, and the
// phone's sync date and its sessions must reach the file together. A file
// reopened from disk, or an older copy of it (a backup) opened in its place,
// then asks the phone again for what it does not hold, and takes it once.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"
#include "tests/support/ImmutableMark.h"

#include <QDir>

#include <cmath>
#include <optional>

namespace {

class PhoneWorkAgainstTheFileOnDisk : public LifeCycleFixture {
public:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        if (HasFatalFailure())
            return;
        app->Prefs->WarnMe = false;
        app->Prefs->WinPrefSyncCloud = false;
        app->Prefs->SetWinPrefsSyncWifi(true);
        web = loadNewFile();
        ASSERT_TRUE(web);
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-P"), QStringLiteral("My Phone"));
        auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-P"));
        ASSERT_TRUE(phone);
        phone->SyncAllowed = SyncDevice::Yes;
        lastSynced = std::floor(Date::now().UnixSeconds()) - 3600;
        phone->SetLastSynced(Date::fromUnixSeconds(lastSynced, 0));
        ASSERT_TRUE(File::SaveFile());
        until = qint64(lastSynced) + 3000;
    }
    void TearDown() override {
        web.reset();
        LifeCycleFixture::TearDown();
    }

    std::shared_ptr<SyncDevice> phone() const {
        return app->SyncKeyKeeper ? app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-P")) : nullptr;
    }
    // Two sessions of Web made on the phone, its changes from `since` (the
    // date the desktop asked them from; its last sync date by default) up
    // to `until`.
    QByteArray phoneDocument(std::optional<qint64> since = std::nullopt) const {
        QByteArray sessions;
        for (int i = 1; i <= 2; ++i)
            sessions += "<s uid=\"P-ro-" + QByteArray::number(i) + "\"><notes>phone ro " + QByteArray::number(i) +
                        "</notes><projectUID>" + web->UID().toUtf8() + "</projectUID><rate>10</rate><date>" +
                        QByteArray::number(until - 7200) +
                        "</date><duration>1800</duration><billed>False</billed><lastModified>" +
                        QByteArray::number(until - 600) + "</lastModified></s>";
        return "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"" +
               QByteArray::number(since.value_or(qint64(lastSynced))) +
               "\" changesUntil=\"" + QByteArray::number(until) + "\"><categories/><projects/><sessions>" + sessions +
               "</sessions><expenses/><deleted-objects/></bellwick-sync>";
    }
    std::shared_ptr<XMLParser> applyFromThePhone(std::optional<qint64> since = std::nullopt) {
        auto reader = std::make_shared<XMLParser>(phoneDocument(since), phone(), nullptr, 0);
        reader->RunHere();
        return reader;
    }
    int phoneSessionsLoaded() const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && !s->Invisible() && s->Comment().startsWith(QStringLiteral("phone ro ")))
                ++n;
        return n;
    }
    void reopen() {
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << fileMessages.join('\n').toStdString();
        web = app->ProjectKeeper->FindProjectByName(QStringLiteral("Web"));
        ASSERT_TRUE(web);
    }

    std::shared_ptr<Project> web;
    double lastSynced = 0;
    qint64 until = 0;
};

// C1: the save after the phone's sync fails; once the file takes writes
// again the phone's sessions and its sync date are saved together.
TEST_F(PhoneWorkAgainstTheFileOnDisk, TheFailedSaveSaysSoAndTheNextOneKeepsBoth) {
    const QByteArray before = bytesOf(dataPath());
    {
        ImmutableMark held(dataPath());
        if (!held.held())
            GTEST_SKIP() << "no immutable mark on this file system";
        EXPECT_TRUE(applyFromThePhone()->Applied);
        EXPECT_EQ(phoneSessionsLoaded(), 2);
        EXPECT_FALSE(File::SaveFile()) << "a refused save reported as done";
        EXPECT_EQ(bytesOf(dataPath()), before) << "the refused save changed the file";
        EXPECT_EQ(phoneSessionsLoaded(), 2) << "the phone's work left memory with the failed save";
    }
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(phoneSessionsLoaded(), 2);
    ASSERT_TRUE(phone());
    EXPECT_EQ(qint64(phone()->LastSynced().UnixSeconds()), until);
}

// C2, B5: the save fails and the user closes without saving; reopened from
// disk the file has neither the sessions nor the newer sync date, and the
// phone's same document, sent again, brings each session once.
TEST_F(PhoneWorkAgainstTheFileOnDisk, DiscardedAfterTheFailureThePhoneBringsItAgainOnce) {
    {
        ImmutableMark held(dataPath());
        if (!held.held())
            GTEST_SKIP() << "no immutable mark on this file system";
        EXPECT_TRUE(applyFromThePhone()->Applied);
        EXPECT_FALSE(File::SaveFile());
    }
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(phoneSessionsLoaded(), 0);
    ASSERT_TRUE(phone());
    EXPECT_EQ(qint64(phone()->LastSynced().UnixSeconds()), qint64(lastSynced));
    EXPECT_EQ(phone()->SyncAllowed, SyncDevice::Yes);

    EXPECT_TRUE(applyFromThePhone()->Applied);
    EXPECT_TRUE(applyFromThePhone()->Applied);
    EXPECT_EQ(phoneSessionsLoaded(), 2);
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(phoneSessionsLoaded(), 2);
    EXPECT_EQ(qint64(phone()->LastSynced().UnixSeconds()), until);
}

// B1: File > New after the phone's sync. The new file never held
// the phone's work: it knows no phone, so the phone's next hello is a new
// pairing, asked of the user and asked for everything, not only for what the
// phone did since its sync into the other file.
TEST_F(PhoneWorkAgainstTheFileOnDisk, ANewFileAsksThePhoneForEverything) {
    EXPECT_TRUE(applyFromThePhone()->Applied);
    ASSERT_TRUE(File::SaveFile());
    dialogs.files = {FolderItem(dir->path() + QStringLiteral("/New.bwd"))};
    ASSERT_TRUE(app->mFileNew(true)) << fileMessages.join('\n').toStdString();
    ASSERT_NE(QDir::cleanPath(loadedPath()), QDir::cleanPath(dataPath()));
    EXPECT_EQ(phoneSessionsLoaded(), 0);
    // The new file knows no phone: the next hello is a new pairing, asked
    // of the user and asked for everything.
    EXPECT_FALSE(phone());
    EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 0) << "the other file's pairing came along";
}

// D3: a second phone that has not synced since the first brought
// its work keeps its earlier next-sync date across a save and reopen, so
// that its next document still holds that work.
TEST_F(PhoneWorkAgainstTheFileOnDisk, TheOtherPhonesNextSyncDateOutlivesAReopen) {
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-Q"), QStringLiteral("Other Phone"));
    auto other = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-Q"));
    ASSERT_TRUE(other);
    other->SyncAllowed = SyncDevice::Yes;
    other->SetLastSynced(Date::fromUnixSeconds(lastSynced + 60, 0));
    EXPECT_TRUE(applyFromThePhone()->Applied);
    const double pending = other->GetMinDateForNextSync().UnixSeconds();
    EXPECT_LE(pending, lastSynced);
    ASSERT_TRUE(File::SaveFile());
    other.reset();
    ASSERT_NO_FATAL_FAILURE(reopen());
    other = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-Q"));
    ASSERT_TRUE(other);
    EXPECT_EQ(qint64(other->GetMinDateForNextSync().UnixSeconds()), qint64(pending));
    EXPECT_EQ(qint64(other->LastSynced().UnixSeconds()), qint64(lastSynced) + 60);
}

struct Opened {
    const char* name;
    bool throughTheMenu;  // File > Open; else opened by its path, as at a start
    friend void PrintTo(const Opened& r, std::ostream* os) { *os << r.name; }
};

class ABackupCopyOpenedInItsPlace : public PhoneWorkAgainstTheFileOnDisk,
                                    public ::testing::WithParamInterface<Opened> {};

// D2: a copy of the file made before the phone's sync, opened in
// its place as a backup is restored: the copy holds neither session. Opened
// by its path it keeps the phone's older sync date; through File > Open the
// phone is asked again, and for everything. Either way the phone sends both
// sessions again, and each lands once, after a save and reopen too.
TEST_P(ABackupCopyOpenedInItsPlace, AsksThePhoneAgainAndTakesItsWorkOnce) {
    const Opened& row = GetParam();
    const QString copy = dir->path() + QStringLiteral("/Work copy.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), copy));
    EXPECT_TRUE(applyFromThePhone()->Applied);
    EXPECT_EQ(phoneSessionsLoaded(), 2);
    ASSERT_TRUE(File::SaveFile());

    if (row.throughTheMenu) {
        ASSERT_TRUE(app->mFileOpen(FolderItem(copy))) << fileMessages.join('\n').toStdString();
    } else {
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy))) << fileMessages.join('\n').toStdString();
    }
    web = app->ProjectKeeper->FindProjectByName(QStringLiteral("Web"));
    ASSERT_TRUE(web);
    EXPECT_EQ(phoneSessionsLoaded(), 0);
    ASSERT_TRUE(phone());
    if (row.throughTheMenu) {
        EXPECT_EQ(phone()->SyncAllowed, SyncDevice::Ask);
        EXPECT_EQ(phone()->LastSynced().TotalSeconds(), 0) << "the phone is not asked for everything";
    } else {
        EXPECT_EQ(phone()->SyncAllowed, SyncDevice::Yes);
        EXPECT_EQ(qint64(phone()->LastSynced().UnixSeconds()), qint64(lastSynced));
    }

    // The phone's next hello: the date its changes are asked from (the zero
    // date asks for everything).
    const Date askedFrom = phone()->HelloAccepted();
    if (row.throughTheMenu)
        EXPECT_EQ(askedFrom.TotalSeconds(), 0);
    else
        EXPECT_EQ(qint64(askedFrom.UnixSeconds()), qint64(lastSynced));
    // The phone sends what it was asked for: everything after File > Open.
    EXPECT_TRUE(applyFromThePhone(row.throughTheMenu ? std::optional<qint64>(0) : std::nullopt)->Applied);
    EXPECT_EQ(phoneSessionsLoaded(), 2);
    EXPECT_EQ(qint64(phone()->LastSynced().UnixSeconds()), until);
    ASSERT_TRUE(File::SaveFile());
    const QString saved = app->Prefs->FilePath.nativePath();
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(saved))) << fileMessages.join('\n').toStdString();
    EXPECT_EQ(phoneSessionsLoaded(), 2);
    ASSERT_TRUE(phone());
    EXPECT_EQ(qint64(phone()->LastSynced().UnixSeconds()), until);
}

INSTANTIATE_TEST_SUITE_P(Opened, ABackupCopyOpenedInItsPlace,
                         ::testing::Values(Opened{"ByItsPath", false}, Opened{"ThroughFileOpen", true}),
                         [](const ::testing::TestParamInfo<Opened>& info) { return std::string(info.param.name); });

}  // namespace
