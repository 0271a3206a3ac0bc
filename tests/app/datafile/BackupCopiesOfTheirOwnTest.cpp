// The backup copies a data file keeps: pruned to the number to keep in every
// language the dates of their names come in, never taking another data
// file's copies for its own, and due at once when the moment of the last one
// that the file brings along is no moment at all.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "core/utils/UtilsFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

class BackupCopies : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        loadNewFile();
    }
    // The contents of the copies in the backup folder whose names begin
    // with that text, sorted.
    QStringList contentsOf(const QString& start) const {
        QStringList out;
        for (const QString& name : backups())
            if (name.startsWith(start))
                out << QString::fromUtf8(bytesOf(backupPath() + QLatin1Char('/') + name));
        out.sort();
        return out;
    }
    void clearBackups() {
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
    }
};

// B1-B4: three runs a minute apart with two to keep leave the two newest
// "Current" copies, whatever digits and calendar the stamps are written in.
TEST_F(BackupCopies, PruningKeepsTheNewestCopiesInEveryLanguage) {
    app->Prefs->BackupNumberToKeep = 2;
    for (const char* locale : {"ja_JP", "de_DE", "ar_EG", "fa_IR", "hi_IN"}) {
        SCOPED_TRACE(locale);
        ScopedLocale scoped(QString::fromLatin1(locale));
        clearBackups();
        for (const char* run : {"run 1", "run 2", "run 3"}) {
            writeText(dataPath(), run);
            app->FileKeeper->DoBackups();
            advance(61);
        }
        EXPECT_EQ(contentsOf(QStringLiteral("Work (Current AutoBackup) ")), (QStringList{"run 2", "run 3"}))
            << backups().join(" | ").toStdString();
    }
}

// C6: two runs within one minute give one "Current" copy, and it holds the
// data file as the second run found it.
TEST_F(BackupCopies, TwoRunsInOneMinuteKeepTheLaterData) {
    clearBackups();
    writeText(dataPath(), "first run");
    app->FileKeeper->DoBackups();
    writeText(dataPath(), "second run");
    app->FileKeeper->DoBackups();
    EXPECT_EQ(contentsOf(QStringLiteral("Work (Current AutoBackup) ")), QStringList{"second run"})
        << backups().join(" | ").toStdString();
}

// C1, C2: two data files of one name but for the extension, in one folder,
// back up into one folder; each keeps its own copies and recovery copy.
TEST_F(BackupCopies, DataFilesThatDifferOnlyInTheirExtensionKeepTheirOwnCopies) {
    app->Prefs->BackupNumberToKeep = 2;
    const struct {
        const char* first;
        const char* second;
    } rows[] = {
        {"Bellwick Data.bwd", "Bellwick Data"},
        {"Work.bwd", "Work.txt"},
        // Two files on Linux, told apart only by the letter case of their
        // extension (C7, added after the first cases ran).
        {"Work.bwd", "Work.BWD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.second);
        clearBackups();
        const QString a = dir->path() + QLatin1Char('/') + QString::fromLatin1(row.first);
        const QString b = dir->path() + QLatin1Char('/') + QString::fromLatin1(row.second);
        writeText(a, "data of A");
        writeText(b, "data of B");
        for (const QString& source : {a, b})
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(app->FileKeeper->DoBackupThisType(QStringLiteral("Current"), FolderItem(source)));
                advance(61);
            }
        int ofA = 0, ofB = 0;
        for (const QString& name : backups()) {
            const QByteArray bytes = bytesOf(backupPath() + QLatin1Char('/') + name);
            ofA += bytes == "data of A" ? 1 : 0;
            ofB += bytes == "data of B" ? 1 : 0;
        }
        EXPECT_EQ(ofB, 2);
        EXPECT_EQ(ofA, 2) << "the second file's pruning left the first one's copies: "
                          << backups().join(" | ").toStdString();
        // Nor does one's recovery copy stand in the other's place.
        app->Prefs->FilePath = FolderItem(a);
        const QString recoveryA = app->FileKeeper->DoBackupsGetRecoveryFolder().nativePath();
        app->Prefs->FilePath = FolderItem(b);
        EXPECT_NE(app->FileKeeper->DoBackupsGetRecoveryFolder().nativePath(), recoveryA);
        app->Prefs->FilePath = FolderItem(dataPath());
    }
}

// C9 (added after the first cases ran): a file of the default name in the
// program's own folder and one of that name in the folder that holds the
// backups folder, one opened after the other, back up into one folder; each
// keeps its own copies and recovery copy.
TEST_F(BackupCopies, TheProgramsOwnFileAndANamesakeBesideTheBackupsKeepTheirOwnCopies) {
    app->Prefs->BackupNumberToKeep = 2;
    clearBackups();
    const QString own = Utils::GetApplicationSupportFolder().child(QStringLiteral("Work.bwd")).nativePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(own).path()));
    writeText(dataPath(), "data beside the backups");
    writeText(own, "data in the program's folder");
    for (const QString& source : {dataPath(), own})
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(app->FileKeeper->DoBackupThisType(QStringLiteral("Current"), FolderItem(source)));
            advance(61);
        }
    int beside = 0, inOwn = 0;
    for (const QString& name : backups()) {
        const QByteArray bytes = bytesOf(backupPath() + QLatin1Char('/') + name);
        beside += bytes == "data beside the backups" ? 1 : 0;
        inOwn += bytes == "data in the program's folder" ? 1 : 0;
    }
    EXPECT_EQ(inOwn, 2);
    EXPECT_EQ(beside, 2) << "the other file's pruning took these copies: " << backups().join(" | ").toStdString();
    app->Prefs->FilePath = FolderItem(dataPath());
    const QString recoveryBeside = app->FileKeeper->DoBackupsGetRecoveryFolder().nativePath();
    app->Prefs->FilePath = FolderItem(own);
    EXPECT_NE(app->FileKeeper->DoBackupsGetRecoveryFolder().nativePath(), recoveryBeside);
    app->Prefs->FilePath = FolderItem(dataPath());
    QFile::remove(own);
}

// A4, A5: the daily moment of the file's own settings block, as another
// program or a damaged disk left it: whatever the open makes of it, a day
// later a backup run makes the daily copy and sets the moment to now, and
// the next save writes a number.
TEST_F(BackupCopies, ADailyMomentInTheFileThatIsNoMomentStillComesDue) {
    const QByteArray legend =
        "### Unused, Last hourly, daily, weekly, monthly backup. Default project and category name.";
    const QByteArray rows[] = {"nan", "1e300", "-1e300", "inf", "abc"};
    for (const QByteArray& value : rows) {
        SCOPED_TRACE(value.toStdString());
        ASSERT_TRUE(File::SaveFile());
        QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
        const qsizetype at = lines.indexOf(legend);
        ASSERT_GT(at, 0);
        lines[at + 3] = value;  // after the invoice slot and the hourly moment
        writeText(dataPath(), lines.join('\n'));
        startNewShell();
        if (!File::OpenThisDocument(FolderItem(dataPath()))) {
            ADD_FAILURE() << "the file no longer opens";
            loadNewFile();
            continue;
        }
        clearBackups();
        advance(86401);

        app->FileKeeper->DoBackups();
        EXPECT_EQ(contentsOf(QStringLiteral("Work (Daily AutoBackup) ")).size(), 1) << backups().join(" | ").toStdString();
        ASSERT_TRUE(app->Prefs->BackupLastDaily);
        EXPECT_EQ(app->Prefs->BackupLastDaily->TotalSeconds(), Date::now().TotalSeconds());
        ASSERT_TRUE(File::SaveFile());
        lines = bytesOf(dataPath()).split('\n');
        ASSERT_GT(lines.indexOf(legend), 0);
        bool number = false;
        const double written = lines[lines.indexOf(legend) + 3].toDouble(&number);
        EXPECT_TRUE(number && std::isfinite(written)) << lines[lines.indexOf(legend) + 3].toStdString();
    }
}

// Backup Now pointed at the data file itself, or at a link to it: the data
// file keeps every session, and the next run opens it.
TEST_F(BackupCopies, BackupNowOntoTheDataFileItselfKeepsIt) {
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    ASSERT_TRUE(web);
    addSession(web, 120, QStringLiteral("typed since the save"));
    const QString link = dir->path() + QStringLiteral("/Link.bwd");
    ASSERT_TRUE(QFile::link(dataPath(), link));
    for (const QString& target : {dataPath(), link}) {
        SCOPED_TRACE(target.toStdString());
        dialogs.files = {FolderItem(target)};
        dialogs.answers = {UserDialogs::Answer::No};
        app->mBackupNow();
        EXPECT_TRUE(bytesOf(dataPath()).contains("typed since the save")) << bytesOf(dataPath()).size();
    }
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(visibleNotes(), (QStringList{"typed since the save", "work"}));
}

}  // namespace
