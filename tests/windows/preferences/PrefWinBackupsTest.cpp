#include "tests/windows/preferences/BackupsPageFixture.h"

#include "core/utils/UtilsFiles.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PrefWinBackups : public BackupsPageFixture {};

TEST_F(PrefWinBackups, Loading) {
    Preferences_o& p = *app->Prefs;
    struct Row {
        const char* name;
        std::function<void()> before;
        bool master, kindsEnabled;
        QString place;
        std::function<QString()> label;
    };
    const Row rows[] = {
        {"defaults", [] {}, true, true, QStringLiteral("Backups Folder"), [] { return QStringLiteral("Backups"); }},
        {"backups off, kinds on", [&] { p.Backup = false; }, false, false, QStringLiteral("Backups Folder"),
         [] { return QStringLiteral("Backups"); }},
        {"same folder as the data file", [&] { p.BackupToSaveFolder = true; }, true, true,
         QStringLiteral("Same Folder as Data File"), [this] { return dataFolderName(); }},
        {"a chosen folder deleted since", [&] {
             p.BackupPath = (data->path() + QStringLiteral("/gone")).toUtf8();
         },
         true, true, QStringLiteral("Specific Place"), [this] { return dataFolderName(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        row.before();
        const QByteArray path = p.BackupPath;
        const bool same = p.BackupToSaveFolder;
        const bool master = p.Backup;
        Pref_win* w = open();
        EXPECT_EQ(w->cbKeepBackups->isChecked(), row.master);
        for (QCheckBox* box : {w->cbKeepCurrent, w->cbKeepDay, w->cbKeepWeekly, w->cbKeepMonthly}) {
            EXPECT_TRUE(box->isChecked());
            EXPECT_EQ(box->isEnabled(), row.kindsEnabled);
        }
        EXPECT_EQ(w->tfNumberBackupsToKeep->text(), QStringLiteral("20"));
        EXPECT_EQ(place(w), row.place);
        EXPECT_EQ(w->FolderLocation->text(), row.label());
        // Loading stores nothing.
        EXPECT_EQ(p.BackupPath, path);
        EXPECT_EQ(bool(p.BackupToSaveFolder), same);
        EXPECT_EQ(bool(p.Backup), master);
        EXPECT_TRUE(p.BackupCurrent && p.BackupDaily && p.BackupWeekly && p.BackupMonthly);
        EXPECT_EQ(p.BackupNumberToKeep, 20);
        delete w;
    }
}

TEST_F(PrefWinBackups, MasterSwitch) {
    Preferences_o& p = *app->Prefs;
    Pref_win* w = open();
    w->cbKeepBackups->click();
    EXPECT_FALSE(p.Backup);
    EXPECT_FALSE(p.BackupCurrent || p.BackupDaily || p.BackupWeekly || p.BackupMonthly);
    for (QCheckBox* box : {w->cbKeepCurrent, w->cbKeepDay, w->cbKeepWeekly, w->cbKeepMonthly}) {
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_FALSE(w->ChooseFolder->isEnabled());
    EXPECT_TRUE(w->tfNumberBackupsToKeep->isEnabled());
    w->cbKeepBackups->click();
    EXPECT_TRUE(p.Backup);
    EXPECT_TRUE(p.BackupCurrent && p.BackupDaily && p.BackupWeekly && p.BackupMonthly);
    EXPECT_TRUE(w->cbKeepDay->isEnabled());
    w->cbKeepWeekly->click();
    EXPECT_FALSE(p.BackupWeekly);
}

TEST_F(PrefWinBackups, Places) {
    Preferences_o& p = *app->Prefs;
    // Same, then Specific: nothing more stored; reopening shows Same.
    Pref_win* w = open();
    w->RadioBackupSame->click();
    EXPECT_TRUE(p.BackupToSaveFolder);
    EXPECT_EQ(w->FolderLocation->text(), dataFolderName());
    const QByteArray path = p.BackupPath;
    w->RadioBackupSpecific->click();
    EXPECT_TRUE(p.BackupToSaveFolder);
    EXPECT_EQ(p.BackupPath, path);
    delete w;
    w = open();
    EXPECT_EQ(place(w), QStringLiteral("Same Folder as Data File"));

    // Backups Folder after Same turns the data file's folder off...
    w->RadioBackupToBackupFolder->click();
    EXPECT_FALSE(p.BackupToSaveFolder);
    EXPECT_EQ(p.BackupPath, backups.nativePath().toUtf8());
    EXPECT_EQ(w->FolderLocation->text(), QStringLiteral("Backups"));
    delete w;
    // ...but not when the data file lies in that folder.
    p.FilePath = FolderItem(backups.nativePath() + QStringLiteral("/Work.bwd"));
    p.BackupToSaveFolder = true;
    w = open();
    w->RadioBackupToBackupFolder->click();
    EXPECT_TRUE(p.BackupToSaveFolder);
}

TEST_F(PrefWinBackups, ChooseFolder) {
    Preferences_o& p = *app->Prefs;
    Pref_win* w = open();
    // Cancelled: nothing.
    const QByteArray path = p.BackupPath;
    w->ChooseFolder_Action();
    EXPECT_EQ(dialogs.folderRequests, 1);
    EXPECT_EQ(p.BackupPath, path);
    EXPECT_EQ(place(w), QStringLiteral("Backups Folder"));
    // The data file's folder: stored, "Specific Place" shown.
    dialogs.folders = {FolderItem(data->path())};
    w->ChooseFolder_Action();
    EXPECT_EQ(QString::fromUtf8(p.BackupPath), data->path());
    EXPECT_TRUE(p.BackupToSaveFolder);
    EXPECT_EQ(place(w), QStringLiteral("Specific Place"));
    EXPECT_EQ(w->FolderLocation->text(), dataFolderName());
    delete w;
    w = open();
    EXPECT_EQ(place(w), QStringLiteral("Same Folder as Data File"));
    // A folder that differs from "Backups" only in letter case is another one.
    const QString other = QFileInfo(backups.nativePath()).absolutePath() + QStringLiteral("/backups");
    ASSERT_TRUE(QDir().mkpath(other));
    p.BackupPath = other.toUtf8();
    p.BackupToSaveFolder = false;
    delete w;
    w = open();
    EXPECT_EQ(place(w), QStringLiteral("Specific Place"));
    EXPECT_EQ(w->FolderLocation->text(), QStringLiteral("backups"));
    QDir(other).removeRecursively();
}

// The Trash, or a folder in it, is no place for backups: emptying it would
// delete them all. Nothing is stored and the user is told.
TEST_F(PrefWinBackups, AFolderInTheTrashIsRefused) {
    Preferences_o& p = *app->Prefs;
    Pref_win* w = open();
    const QString trash = Utils::GetTrashFolder().nativePath();
    const QString inside = trash + QStringLiteral("/files/Old Backups");
    ASSERT_TRUE(QDir().mkpath(inside));
    const QByteArray path = p.BackupPath;
    const bool sameFolder = p.BackupToSaveFolder;
    for (const QString& chosen : {trash, inside}) {
        SCOPED_TRACE(chosen.toStdString());
        dialogs.asked.clear();
        dialogs.folders = {FolderItem(chosen)};
        w->ChooseFolder_Action();
        EXPECT_EQ(p.BackupPath, path);
        EXPECT_EQ(p.BackupToSaveFolder, sameFolder);
        EXPECT_EQ(place(w), QStringLiteral("Backups Folder"));
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_TRUE(dialogs.asked.first().startsWith(QStringLiteral("That location is in the Trash/Recycle Bin.")))
            << dialogs.asked.first().toStdString();
    }
    // A folder only named like it is a folder like any other.
    const QString lookAlike = QFileInfo(trash).absolutePath() + QStringLiteral("/TrashCan");
    ASSERT_TRUE(QDir().mkpath(lookAlike));
    dialogs.folders = {FolderItem(lookAlike)};
    w->ChooseFolder_Action();
    EXPECT_EQ(QString::fromUtf8(p.BackupPath), lookAlike);
    QDir(inside).removeRecursively();
    QDir(lookAlike).removeRecursively();
}

// "Backups" that cannot be made: a beep, a warning, nothing stored.
TEST_F(PrefWinBackups, BackupsFolderThatCannotBeMade) {
    Preferences_o& p = *app->Prefs;
    p.BackupToSaveFolder = true;
    Pref_win* w = open();
    const QString parent = QFileInfo(backups.nativePath()).absolutePath();
    ASSERT_TRUE(QDir(backups.nativePath()).removeRecursively());
    {
        QFile blocker(parent + QStringLiteral("/Backups"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    LogCapture log;
    const QByteArray path = p.BackupPath;
    dialogs.beeps = 0;
    w->RadioBackupToBackupFolder->click();
    EXPECT_GE(dialogs.beeps, 1);
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("Unable to get/create backup folder")));
    EXPECT_EQ(p.BackupPath, path);
    EXPECT_TRUE(p.BackupToSaveFolder);
    QFile::remove(parent + QStringLiteral("/Backups"));
}

// The number to keep, key by key: only 1 or more is stored.
TEST_F(PrefWinBackups, NumberToKeepKeystrokes) {
    struct Row {
        QString typed;
        QList<int64_t> stored;  // after clearing, then after each key
    };
    const Row rows[] = {
        {QStringLiteral("5"), {20, 5}},
        {QStringLiteral("15"), {20, 1, 15}},
        {QStringLiteral("35"), {20, 3, 35}},
        {QString(), {20}},
        {QStringLiteral("0"), {20, 20}},
        {QStringLiteral("-1"), {20, 20, 20}},
        {QStringLiteral("abc"), {20, 20, 20, 20}},
        {QStringLiteral("2.5"), {20, 2, 2, 2}},
        // Past what the preferences file keeps (10,000) the field stores that
        // largest number: a number past it would come back as 20 at a restart,
        // and the number its keys made on the way (1000 of 10001) a tenth of
        // what was asked for; either way the next backup run would delete the
        // copies past it.
        {QStringLiteral("10000"), {20, 1, 10, 100, 1000, 10000}},
        {QStringLiteral("10001"), {20, 1, 10, 100, 1000, 10000}},
        {QStringLiteral("99999999999"), {20, 9, 99, 999, 9999, 10000, 10000, 10000, 10000, 10000, 10000, 10000}},
    };
    Pref_win* w = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        app->Prefs->BackupNumberToKeep = 20;
        QLineEdit* f = w->tfNumberBackupsToKeep;
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QList<int64_t> after{app->Prefs->BackupNumberToKeep.load()};
        for (QChar c : row.typed) {
            QTest::keyClicks(f, QString(c));
            after << app->Prefs->BackupNumberToKeep.load();
        }
        EXPECT_EQ(after, row.stored);
        EXPECT_EQ(f->text(), row.typed);
    }
}

}  // namespace

namespace {

// 39r10-A4 (added after reading the field's code): a number past the largest
// the preferences file keeps (10,000) kept a tenth of what was typed (10001
// kept 1000, the last number its keys made on the way) while the field went
// on showing 10001, and the next backup run deleted the copies past 1000.
// Past the largest, the largest is kept; and once the field is left, it
// shows the number kept, with a beep when that is not the number typed.
TEST_F(PrefWinBackups, ANumberPastTheLargestIsShownAsWhatIsKept) {
    const struct {
        const char* typed;
        int64_t kept;
        const char* shownAfter;  // once the focus has left the field
        bool beeps;
    } rows[] = {
        {"10001", 10000, "10000", true},
        {"99999999999", 10000, "10000", true},
        {"10000", 10000, "10000", false},
        {"15", 15, "15", false},
        // Below one, nothing is stored: the 20 kept shows again.
        {"0", 20, "20", true},
        {"", 20, "20", true},
        {"abc", 20, "20", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        reset();
        Pref_win* w = open();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QLineEdit* f = w->tfNumberBackupsToKeep;
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, QString::fromLatin1(row.typed));
        EXPECT_EQ(app->Prefs->BackupNumberToKeep.load(), row.kept) << "while typing";
        dialogs.beeps = 0;
        w->cbKeepDay->setFocus();
        ASSERT_TRUE(waitUntil([&] { return !f->hasFocus(); }));
        EXPECT_EQ(f->text().toStdString(), row.shownAfter);
        EXPECT_EQ(dialogs.beeps > 0, row.beeps);
        EXPECT_EQ(app->Prefs->BackupNumberToKeep.load(), row.kept);
        EXPECT_EQ(closeAndStartAgain(w)->BackupNumberToKeep.load(), row.kept) << "at the next start";
        delete w;
    }
}

}  // namespace
