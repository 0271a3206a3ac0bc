// The copy of the data file made before a sign-in is what the user falls
// back on when the cloud's records, loaded into memory at the sign-in, are
// not what they expected. It must hold the data file as it was at this
// sign-in, also when the copy left by an earlier sign-in carries a later date
// than the data file: that happens only when the computer's clock was ahead
// then (set by hand, a wrong zone, a clock corrected after a dead battery),
// and keeping that copy would leave the user an older state of their work
// with nothing but a log line to say so.
#include "tests/sync/CloudRecordsFixture.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/TestFiles.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace {

class BackupBeforeSignInAfterAClockChange : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        scoped.emplace(&dialogs);
        File::SetAskerForTests([](const QString&, bool) { return false; });
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    }
    void TearDown() override {
        File::SetAskerForTests({});
        SyncKeeper::LoginInProcess = false;
        scoped.reset();
        CloudRecordsFixture::TearDown();
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

TEST_F(BackupBeforeSignInAfterAClockChange, TheCopyHoldsTheDataFileAsItIsNow) {
    QTemporaryDir dir;
    const QString dataPath = dir.filePath("Bellwick Data.bwd");
    const QString backupPath = dir.filePath("Bellwick Data (backup prior to login).bwd");
    app->Prefs->FilePath = FolderItem(dataPath);
    auto project = newProject(QStringLiteral("Harbour survey"));
    const qint64 hour = 3600;
    struct Row {
        const char* name;
        qint64 earlierCopyAhead;  // seconds the earlier copy's date lies past now
    };
    const Row rows[] = {
        {"an earlier copy from an hour ago", -hour},
        {"an earlier copy dated an hour ahead", hour},
        {"an earlier copy dated a day ahead", 24 * hour},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // New work since the earlier copy, then the sign-in's backup.
        ++n;
        newSession(project, 600 * n, QStringLiteral("work %1").arg(n));
        TestFiles::writeFile(backupPath, "the state at an earlier sign-in",
                             QDateTime::currentDateTime().addSecs(r.earlierCopyAhead));
        SyncKeeper::AboutToLogin();
        SyncKeeper::LoginInProcess = false;
        ASSERT_TRUE(QFile::exists(dataPath));
        const QByteArray data = TestFiles::readFile(dataPath);
        ASSERT_TRUE(data.contains(QStringLiteral("work %1").arg(n).toUtf8())) << "saved before the copy";
        const QByteArray backup = TestFiles::readFile(backupPath);
        EXPECT_TRUE(backup == data) << "the copy holds: " << backup.left(40).toStdString();
    }
}

}  // namespace
