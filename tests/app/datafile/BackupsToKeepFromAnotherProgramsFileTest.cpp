// The count of backups to keep that another program (or a hand edit) left in
// the preferences file past the largest the program keeps: the next start's
// backup run keeps the copies there are, as it does for a number typed that
// large, instead of deleting all but the default 20.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "platform/UserFolders.h"

namespace {

class BackupsToKeepFromAnotherProgramsFile : public LifeCycleFixture {
protected:
    int dailyCopies() const {
        int n = 0;
        for (const QString& name : backups())
            n += name.startsWith(QStringLiteral("Work (Daily AutoBackup) ")) ? 1 : 0;
        return n;
    }
    void backupRun(const std::shared_ptr<Project>& web, int run) {
        Date longAgo = Date::now();
        longAgo.SetTotalSeconds(longAgo.TotalSeconds() - 40 * 86400);
        app->Prefs->BackupLastDaily = app->Prefs->BackupLastWeekly = app->Prefs->BackupLastMonthly = longAgo;
        addSession(web, 60, QStringLiteral("run ") + QString::number(run));
        ASSERT_TRUE(File::SaveFile());
        app->FileKeeper->DoBackups();
        advance(61);
    }
};

// 08-r16 A2, read by the auto-save keeper's backup runs.
TEST_F(BackupsToKeepFromAnotherProgramsFile, TheNextRunDeletesNoCopy) {
    auto web = loadNewFile();
    app->Prefs->BackupNumberToKeep = 10000;
    advance(3600);
    for (int run = 0; run < 24; ++run)
        ASSERT_NO_FATAL_FAILURE(backupRun(web, run));
    ASSERT_EQ(dailyCopies(), 24);
    ASSERT_TRUE(app->Prefs->WriteForUser());
    web.reset();

    const QString prefsFile = UserFolders::applicationSupport() + QStringLiteral("/Bellwick Version 2 Preferences.plist");
    QByteArray bytes = bytesOf(prefsFile);
    const QByteArray written = "<key>BackupNumberToKeep</key><integer>10000</integer>";
    ASSERT_TRUE(bytes.contains(written));
    writeText(prefsFile, bytes.replace(written, "<key>BackupNumberToKeep</key><integer>50000</integer>"));

    startAgain();
    EXPECT_EQ(app->Prefs->BackupNumberToKeep.load(), 10000);
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(app->Prefs->FilePath));
    auto again = app->ProjectKeeper->FindProject(QStringLiteral("Web"), false, nullptr);
    ASSERT_TRUE(again);
    ASSERT_NO_FATAL_FAILURE(backupRun(again, 24));
    EXPECT_EQ(dailyCopies(), 25);
}

}  // namespace
