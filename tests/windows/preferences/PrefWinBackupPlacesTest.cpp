// Where the backups go and which of them are made, as the Backups page leaves
// them for the next opening and the next start: the switch turned off, a
// place chosen without a data file, a folder that goes away while the window
// is open, and the Trash reached through a link.

#include "tests/windows/preferences/BackupsPageFixture.h"

#include "core/utils/UtilsFiles.h"
#include "storage/datafile/FileKeeper.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PrefWinBackupPlaces : public BackupsPageFixture {
protected:
    static QList<bool> kinds(const Preferences_o& p) {
        return {bool(p.BackupCurrent), bool(p.BackupDaily), bool(p.BackupWeekly), bool(p.BackupMonthly)};
    }
    static QList<bool> ticks(Pref_win* w) {
        return {w->cbKeepCurrent->isChecked(), w->cbKeepDay->isChecked(), w->cbKeepWeekly->isChecked(),
                w->cbKeepMonthly->isChecked()};
    }
};

const QList<bool> kAllFour{true, true, true, true};
const QList<bool> kNone{false, false, false, false};

// 39r4-B2: backups switched off reach the file; the next opening shows the
// four kinds unticked and disabled, and switching on again makes all four,
// also after a start that read the file.
TEST_F(PrefWinBackupPlaces, SwitchedOffIsWhatTheNextOpeningShows) {
    Pref_win* w = open();
    w->cbKeepMonthly->click();
    w->cbKeepBackups->click();
    EXPECT_EQ(ticks(w), (QList<bool>{true, true, true, false})) << "the boxes keep their ticks";
    auto next = closeAndStartAgain(w);
    EXPECT_FALSE(next->Backup);
    EXPECT_EQ(kinds(*next), kNone);
    delete w;

    w = open();
    EXPECT_FALSE(w->cbKeepBackups->isChecked());
    EXPECT_EQ(ticks(w), kNone);
    for (QCheckBox* box : {w->cbKeepCurrent, w->cbKeepDay, w->cbKeepWeekly, w->cbKeepMonthly})
        EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(app->Prefs->Backup) << "opening stores nothing";
    EXPECT_EQ(kinds(*app->Prefs), kNone);
    w->cbKeepBackups->click();
    EXPECT_EQ(ticks(w), kAllFour);
    next = closeAndStartAgain(w);
    EXPECT_TRUE(next->Backup);
    EXPECT_EQ(kinds(*next), kAllFour);
}

// 39r4-B7: with no data file known, "Backups Folder" stores the folder and
// leaves the data-file flag as it was; "Same Folder" has no folder to name.
TEST_F(PrefWinBackupPlaces, PlacesWithNoDataFile) {
    Preferences_o& p = *app->Prefs;
    p.FilePath = FolderItem();
    p.BackupToSaveFolder = true;
    const QString elsewhere = data->path() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    p.BackupPath = elsewhere.toUtf8();
    Pref_win* w = open();
    EXPECT_EQ(place(w), QStringLiteral("Same Folder as Data File"));
    EXPECT_EQ(w->FolderLocation->text(), QString()) << "no data file, no folder";
    w->RadioBackupToBackupFolder->click();
    EXPECT_EQ(QString::fromUtf8(p.BackupPath), backups.nativePath());
    EXPECT_TRUE(p.BackupToSaveFolder) << "no data file to compare with: the flag stays";
    EXPECT_EQ(w->FolderLocation->text(), QStringLiteral("Backups"));
    // The flag on sends the backups nowhere while no data file is known.
    EXPECT_TRUE(p.GetBackupPath().isNil());
}

// 39r4-B8: the chosen folder deleted while the window is open. The page then
// names the folder the backups go to now (the data file's), and Show Backups
// opens that one.
TEST_F(PrefWinBackupPlaces, AChosenFolderDeletedWhileTheWindowIsOpen) {
    Preferences_o& p = *app->Prefs;
    QTemporaryDir chosen(TestHome::path() + QStringLiteral("/Chosen-XXXXXX"));
    ASSERT_TRUE(chosen.isValid());
    Pref_win* w = open();
    dialogs.folders = {FolderItem(chosen.path())};
    w->ChooseFolder_Action();
    ASSERT_EQ(QString::fromUtf8(p.BackupPath), chosen.path());
    EXPECT_FALSE(p.BackupToSaveFolder);
    EXPECT_EQ(w->FolderLocation->text(), QDir(chosen.path()).dirName());
    ASSERT_TRUE(chosen.remove());

    EXPECT_EQ(p.GetBackupPath().nativePath(), data->path());
    w->RadioBackupSame->click();
    w->RadioBackupSpecific->click();
    EXPECT_EQ(w->FolderLocation->text(), dataFolderName());
    app->FileKeeper = std::make_shared<FileKeeper>();
    const auto noKeeper = qScopeGuard([this] { app->FileKeeper.reset(); });
    shell.openedFolders.clear();
    w->ChooseFolder1_Action();
    EXPECT_EQ(shell.openedFolders, QStringList{data->path()});
    delete w;
    p.BackupToSaveFolder = false;
    w = open();
    EXPECT_EQ(place(w), QStringLiteral("Specific Place"));
    EXPECT_EQ(w->FolderLocation->text(), dataFolderName());
}

// 39r4-B10: the Trash is refused however the chosen path reaches it: a link
// to the Trash, a link to a folder in it, a path with a trailing slash or a
// ".." in it. A folder beside the Trash through a link is taken.
TEST_F(PrefWinBackupPlaces, TheTrashReachedAnotherWayIsRefused) {
    Preferences_o& p = *app->Prefs;
    const QString trash = Utils::GetTrashFolder().nativePath();
    const QString inside = trash + QStringLiteral("/files/Old Backups");
    ASSERT_TRUE(QDir().mkpath(inside));
    const QString beside = QFileInfo(trash).absolutePath() + QStringLiteral("/Kept Backups");
    ASSERT_TRUE(QDir().mkpath(beside));
    const QString links = data->path() + QStringLiteral("/links");
    ASSERT_TRUE(QDir().mkpath(links));
    ASSERT_TRUE(QFile::link(trash, links + QStringLiteral("/to-trash")));
    ASSERT_TRUE(QFile::link(inside, links + QStringLiteral("/to-old")));
    ASSERT_TRUE(QFile::link(beside, links + QStringLiteral("/to-kept")));
    struct Row {
        QString chosen;
        bool refused;
    };
    const Row rows[] = {
        {links + QStringLiteral("/to-trash"), true},
        {links + QStringLiteral("/to-old"), true},
        {trash + QStringLiteral("/"), true},
        {inside + QStringLiteral("/"), true},
        {beside + QStringLiteral("/../") + QFileInfo(trash).fileName() + QStringLiteral("/files"), true},
        {links + QStringLiteral("/to-kept"), false},
    };
    Pref_win* w = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen.toStdString());
        p.BackupPath = backups.nativePath().toUtf8();
        dialogs.asked.clear();
        dialogs.folders = {FolderItem(row.chosen)};
        w->ChooseFolder_Action();
        if (row.refused) {
            EXPECT_EQ(QString::fromUtf8(p.BackupPath), backups.nativePath());
            ASSERT_EQ(dialogs.asked.size(), 1);
            EXPECT_TRUE(dialogs.asked.first().startsWith(QStringLiteral("That location is in the Trash")));
        } else {
            EXPECT_NE(QString::fromUtf8(p.BackupPath), backups.nativePath());
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        }
    }
    QDir(inside).removeRecursively();
    QDir(beside).removeRecursively();
}

}  // namespace
