#pragma once

// The preferences window opening on its Backups page, with a data file in a
// folder of its own and the program's own backups folder: every kind of
// backup on, twenty copies kept, in the backups folder.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "core/utils/UtilsFiles.h"

#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>

class BackupsPageFixture : public PrefWinFixture {
protected:
    void SetUp() override {
        PrefWinFixture::SetUp();
        app->Prefs->SetDefaultProject(website);
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbBackups");
        data = std::make_unique<QTemporaryDir>(TestHome::path() + QStringLiteral("/data-XXXXXX"));
        ASSERT_TRUE(data->isValid());
        app->Prefs->FilePath = FolderItem(data->path() + QStringLiteral("/Work.bwd"));
        backups = Utils::GetOrCreateFolder(Utils::GetApplicationSupportFolder(), QStringLiteral("Backups"));
        ASSERT_FALSE(backups.isNil());
        reset();
    }
    void TearDown() override {
        app->Prefs->FilePath = FolderItem();
        PrefWinFixture::TearDown();
    }
    // The backup settings of a new preferences file.
    void reset() {
        Preferences_o& p = *app->Prefs;
        p.Backup = true;
        p.BackupCurrent = p.BackupDaily = p.BackupWeekly = p.BackupMonthly = true;
        p.BackupNumberToKeep = 20;
        p.BackupPath = backups.nativePath().toUtf8();
        p.BackupToSaveFolder = false;
    }
    QString dataFolderName() const { return QDir(data->path()).dirName(); }
    // The text of the chosen place's button.
    static QString place(Pref_win* w) {
        for (QRadioButton* r : {w->RadioBackupToBackupFolder, w->RadioBackupSame, w->RadioBackupSpecific})
            if (r->isChecked())
                return r->text();
        return QString();
    }

    std::unique_ptr<QTemporaryDir> data;
    FolderItem backups;
};
