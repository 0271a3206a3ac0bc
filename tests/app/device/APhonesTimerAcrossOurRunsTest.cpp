// A session the phone is timing, first seen here at 10 min, then the desktop
// quits and starts again before the phone stops it: the stopped length
// reaches the same session in the next run, an older copy of the running
// one does not set it back, and the data file keeps what was applied.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"

namespace {
class APhonesTimerAcrossOurRuns : public LifeCycleFixture {
protected:
    bool phoneSends(const QString& projectUid, qint64 duration, qint64 edited) {
        app->Prefs->WinPrefsSyncWifi = true;
        if (!app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone")))
            app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-phone"), QStringLiteral("Phone"));
        const QByteArray doc =
            "<bellwick-sync changesSince=\"1\" changesUntil=\"1773000000\"><categories/><projects/><sessions>"
            "<s uid=\"S-phone-timer\"><notes>timed on the phone</notes><projectUID>" + projectUid.toUtf8() +
            "</projectUID><date>1773100000</date><duration>" + QByteArray::number(duration) +
            "</duration><rate>0</rate><lastModified>" + QByteArray::number(edited) +
            "</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>";
        auto reader =
            std::make_shared<XMLParser>(doc, app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone")), [] {}, 0);
        reader->RunHere();
        return reader->Error.isEmpty();
    }
    void saveAndStartAgain() {
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    std::shared_ptr<Session> phones() const { return app->SessionKeeper->GetSession(QStringLiteral("S-phone-timer")); }
};
}  // namespace

// D2: 600 s at 10 min; quit and start; stopped there at 25 min (1500 s); the
// 10 min copy once more; quit and start: 1500 s, one session, not timing.
TEST_F(APhonesTimerAcrossOurRuns, TheStoppedLengthReachesTheNextRunAndStays) {
    auto web = loadNewFile();
    const QString project = web->UID();
    const qsizetype before = sessionCount();
    ASSERT_TRUE(phoneSends(project, 600, 1773000000));
    ASSERT_TRUE(phones());
    EXPECT_EQ(phones()->DurationNotIncludingRunningTimer(), 600);
    saveAndStartAgain();
    ASSERT_TRUE(phones());
    EXPECT_EQ(phones()->DurationNotIncludingRunningTimer(), 600);

    ASSERT_TRUE(phoneSends(project, 1500, 1773000900));
    ASSERT_TRUE(phoneSends(project, 600, 1773000000));
    EXPECT_EQ(phones()->DurationNotIncludingRunningTimer(), 1500);
    saveAndStartAgain();
    const auto s = phones();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1500);
    EXPECT_EQ(s->Comment(), QStringLiteral("timed on the phone"));
    EXPECT_FALSE(s->IsTiming() || s->IsPaused());
    EXPECT_EQ(sessionCount(), before + 1);
}
