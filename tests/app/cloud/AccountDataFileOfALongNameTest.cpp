// Signing in as another account puts the open file away and saves the new
// account's records in a file named after the old one and the account. The
// file system takes at most 255 bytes a name: an old file of a long name, or
// a long address, must still give a file that can be made, or the new
// account's work is never saved.
#include "tests/app/cloud/CloudShellFixture.h"

#include "sync/cloud/SyncKeeper.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {

class AccountDataFileOfALongName : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
    }
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
    }
};

// Case B8 (added after reading the switch): Ann's file has a name of 244
// bytes; Bo signs in, answers Yes to "Switch users?", works and saves. Bo's
// work is in a file beside Ann's that the next run opens, and Ann's file is
// as she left it.
TEST_F(AccountDataFileOfALongName, TheSwitchedAccountsWorkIsSaved) {
    const QString stem = QStringLiteral("Hours of the workshop ") + QString(218, QLatin1Char('w'));  // 240 bytes
    const QString annsPath = dir->path() + QLatin1Char('/') + stem + QStringLiteral(".bwd");
    ASSERT_EQ(QFileInfo(annsPath).fileName().toUtf8().size(), 244);
    app->Prefs->FilePath = FolderItem(annsPath);
    auto web = loadNewFile();
    SyncKeeper::LastLoggedInUserName = kAnn;
    ASSERT_TRUE(File::SaveFile());
    ASSERT_TRUE(QFileInfo::exists(annsPath));

    dialogs.answers = {UserDialogs::Answer::Yes};
    ASSERT_TRUE(d->Login(kBo, standins::UserNamed(kBo).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(askedAbout(QStringLiteral("Switch users?")));
    ASSERT_NO_FATAL_FAILURE(settle());
    const QString bosPath = loadedPath();
    EXPECT_NE(bosPath, annsPath);
    EXPECT_LE(QFileInfo(bosPath).fileName().toUtf8().size(), 255) << bosPath.toStdString();
    EXPECT_EQ(QFileInfo(bosPath).absolutePath(), dir->path());

    auto p = std::make_shared<Project>(QStringLiteral("Bo Work"), QString());
    app->ProjectKeeper->AddNewProject(p, true, false);
    addSession(p, 600, QStringLiteral("bo notes"));
    EXPECT_TRUE(File::SaveFileAndPrefs()) << "Bo's work could not be saved";
    d->Logout(false, true);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_TRUE(File::SaveFileAndPrefs());
    File::CloseWithoutSaving(false);
    SyncKeeper::LastLoggedInUserName.clear();

    ASSERT_TRUE(File::ReadFile(bosPath, ImportStyle::Open(), false)) << bosPath.toStdString();
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("bo notes")});
    File::CloseWithoutSaving(false);
    SyncKeeper::LastLoggedInUserName.clear();
    ASSERT_TRUE(File::ReadFile(annsPath, ImportStyle::Open(), false));
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
    File::CloseWithoutSaving(false);
}

// Case B9: Ann signs in over her own file of a 244-byte name; the sign-in's
// copy of it is made first, among the backups, and reads back as her work.
TEST_F(AccountDataFileOfALongName, TheBackupBeforeTheSignInIsMade) {
    const QString stem = QStringLiteral("Hours of the workshop ") + QString(218, QLatin1Char('w'));
    const QString annsPath = dir->path() + QLatin1Char('/') + stem + QStringLiteral(".bwd");
    app->Prefs->FilePath = FolderItem(annsPath);
    loadNewFile();
    SyncKeeper::LastLoggedInUserName = kAnn;
    ASSERT_TRUE(File::SaveFile());

    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_NO_FATAL_FAILURE(settle());
    const QString backups = app->Prefs->GetBackupPath().nativePath();
    const QStringList made = QDir(backups).entryList(
        {QStringLiteral("Hours of the workshop * (backup prior to login).bwd")}, QDir::Files);
    ASSERT_EQ(made.size(), 1) << "no copy of Ann's file before the sign-in";
    const QString backupPath = backups + QLatin1Char('/') + made.first();
    d->Logout(false, true);
    ASSERT_NO_FATAL_FAILURE(settle());
    File::CloseWithoutSaving(false);
    SyncKeeper::LastLoggedInUserName.clear();
    ASSERT_TRUE(File::ReadFile(backupPath, ImportStyle::Open(), false));
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
    File::CloseWithoutSaving(false);
    QFile::remove(backupPath);
}

// The same name rule for every account an address can be: a file the system
// can make, one per account, beside the old file.
TEST(AccountDataFileNames, EveryAccountGetsAFileTheSystemCanMake) {
    QTemporaryDir dir;
    const QString longAddress = QString(64, QLatin1Char('a')) + QLatin1Char('@') + QString(63, QLatin1Char('b')) +
                                QLatin1Char('.') + QString(63, QLatin1Char('c')) + QLatin1Char('.') +
                                QString(57, QLatin1Char('d')) + QStringLiteral(".org");
    ASSERT_EQ(longAddress.size(), 254);
    const struct {
        const char* name;
        QString left;  // the old file's name
        QString user;
    } rows[] = {
        {"a short file, the longest address", QStringLiteral("Bellwick Data.bwd"), longAddress},
        {"the longest address, differing at its end", QStringLiteral("Bellwick Data.bwd"),
         longAddress.chopped(5) + QStringLiteral("e.org")},
        {"a long file, a short address", QString(240, QLatin1Char('w')) + QStringLiteral(".bwd"), CloudShellFixture::kBo},
        {"a file of non-ASCII letters, a short address",
         QString(120, QChar(0x00E9)) + QStringLiteral(".bwd"), CloudShellFixture::kBo},  // 240 bytes
    };
    QSet<QString> made;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const FolderItem f =
            DravikBase::DataFileForAccount(FolderItem(dir.filePath(row.left)), QStringLiteral("ann@example.org"), row.user);
        const QFileInfo info(f.nativePath());
        EXPECT_EQ(info.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".bwd")));
        QFile file(info.filePath());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << info.fileName().toStdString() << ": "
                                                     << file.errorString().toStdString();
        made.insert(info.fileName());
    }
    EXPECT_EQ(made.size(), std::size(rows)) << "two accounts would share one file";

    // Back from the long address's file to Ann: her part replaces its part.
    const FolderItem longs =
        DravikBase::DataFileForAccount(FolderItem(dir.filePath(QStringLiteral("Bellwick Data.bwd"))),
                                       QStringLiteral("ann@example.org"), longAddress);
    EXPECT_EQ(QFileInfo(DravikBase::DataFileForAccount(longs, longAddress, QStringLiteral("ann@example.org"))
                            .nativePath())
                  .fileName(),
              QStringLiteral("Bellwick Data (ann@example.org).bwd"));
}

// Case B9: the backup made before a sign-in, for a data file of any name.
TEST(AccountDataFileNames, TheBackupBeforeASignInHasANameTheSystemCanMake) {
    QTemporaryDir dir;
    const QString suffix = QStringLiteral(" (backup prior to login).bwd");
    const struct {
        const char* name;
        QString file;
    } rows[] = {
        {"short", QStringLiteral("Bellwick Data.bwd")},
        {"244 bytes", QString(240, QLatin1Char('w')) + QStringLiteral(".bwd")},
        {"244 bytes, another end", QString(239, QLatin1Char('w')) + QStringLiteral("v.bwd")},
        {"non-ASCII letters", QString(120, QChar(0x00E9)) + QStringLiteral(".bwd")},
    };
    QSet<QString> names;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = SyncKeeper::BackupNameFor(row.file);
        EXPECT_TRUE(name.endsWith(suffix)) << name.toStdString();
        EXPECT_TRUE(name.startsWith(row.file.chopped(4).left(100))) << name.toStdString();
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        names.insert(name);
    }
    EXPECT_EQ(SyncKeeper::BackupNameFor(QStringLiteral("Bellwick Data.bwd")),
              QStringLiteral("Bellwick Data (backup prior to login).bwd"));
    EXPECT_EQ(names.size(), std::size(rows)) << "two files would share one backup";
}

}  // namespace
