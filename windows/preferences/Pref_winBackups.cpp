// The Backups page of the preferences window: whether and which backups the
// auto-save keeper makes, how many of each kind it keeps, and where.

#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsFiles.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileChecks.h"
#include "storage/datafile/FileKeeper.h"
#include "ui/controls/TypedRefusal.h"
#include "windows/preferences/PrefNumbers.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace {

App* app() {
    return App::instance();
}

Preferences_o& prefs() {
    App* a = app();
    if (!a || !a->Prefs)
        throw NilObjectException(QStringLiteral("Pref_win: no preferences"));
    return *a->Prefs;
}

// The name a folder shows under: its last part, "/" for the root.
QString displayName(const FolderItem& folder) {
    if (folder.isNil())
        return QString();
    const QString name = QFileInfo(folder.nativePath()).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

// Two folders are one when their canonical paths match with letter case:
// on Linux "Backups" and "backups" are two folders.
bool sameFolder(const FolderItem& a, const FolderItem& b) {
    if (a.isNil() || b.isNil())
        return false;
    const QString x = QFileInfo(a.nativePath()).canonicalFilePath();
    const QString y = QFileInfo(b.nativePath()).canonicalFilePath();
    return !x.isEmpty() && x == y;
}

// Runs a handler that logs its failure under its name and beeps.
template <typename F>
void guarded(const char* context, bool beep, F&& f) {
    try {
        f();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(context), 3, std::current_exception());
        if (beep)
            UserDialogs::instance().Beep();
    }
}

}  // namespace

void Pref_win::wireBackups() {
    cbKeepBackups = Control<QCheckBox>(QStringLiteral("cbKeepBackups"));
    cbKeepCurrent = Control<QCheckBox>(QStringLiteral("cbKeepCurrent"));
    cbKeepDay = Control<QCheckBox>(QStringLiteral("cbKeepDay"));
    cbKeepWeekly = Control<QCheckBox>(QStringLiteral("cbKeepWeekly"));
    cbKeepMonthly = Control<QCheckBox>(QStringLiteral("cbKeepMonthly"));
    tfNumberBackupsToKeep = Control<QLineEdit>(QStringLiteral("tfNumberBackupsToKeep"));
    FolderLocation = Control<QLabel>(QStringLiteral("FolderLocation"));
    RadioBackupToBackupFolder = Control<QRadioButton>(QStringLiteral("RadioBackupToBackupFolder"));
    RadioBackupSame = Control<QRadioButton>(QStringLiteral("RadioBackupSame"));
    RadioBackupSpecific = Control<QRadioButton>(QStringLiteral("RadioBackupSpecific"));
    ChooseFolder = Control<PushButtonAutoAdjust>(QStringLiteral("ChooseFolder"));
    ChooseFolder1 = Control<PushButtonAutoAdjust>(QStringLiteral("ChooseFolder1"));

    connect(cbKeepBackups, &QCheckBox::toggled, this, [this] { cbKeepBackups_Action(); });
    connect(cbKeepCurrent, &QCheckBox::toggled, this, [](bool on) { prefs().BackupCurrent = on; });
    connect(cbKeepDay, &QCheckBox::toggled, this, [](bool on) { prefs().BackupDaily = on; });
    connect(cbKeepWeekly, &QCheckBox::toggled, this, [](bool on) { prefs().BackupWeekly = on; });
    connect(cbKeepMonthly, &QCheckBox::toggled, this, [](bool on) { prefs().BackupMonthly = on; });
    connect(tfNumberBackupsToKeep, &QLineEdit::textChanged, this, [this] { tfNumberBackupsToKeep_TextChange(); });
    connect(tfNumberBackupsToKeep, &QLineEdit::editingFinished, this, [this] { tfNumberBackupsToKeep_LostFocus(); });
    connect(RadioBackupToBackupFolder, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioBackupToBackupFolder_Action();
    });
    connect(RadioBackupSame, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioBackupSame_Action();
    });
    connect(RadioBackupSpecific, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioBackupSpecific_Action();
    });
    connect(ChooseFolder, &QPushButton::clicked, this, &Pref_win::ChooseFolder_Action);
    connect(ChooseFolder1, &QPushButton::clicked, this, &Pref_win::ChooseFolder1_Action);
}

void Pref_win::setBackupDependants(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{cbKeepCurrent, cbKeepDay, cbKeepWeekly, cbKeepMonthly,
                                                      RadioBackupToBackupFolder, ChooseFolder, FolderLocation,
                                                      Control(QStringLiteral("Label32")), RadioBackupSame,
                                                      RadioBackupSpecific})
        w->setEnabled(enabled);
}

FolderItem Pref_win::backupsFolder() {
    return Utils::GetOrCreateFolder(Utils::GetApplicationSupportFolder(), QStringLiteral("Backups"));
}

void Pref_win::showBackupFolderName() {
    FolderLocation->setText(displayName(prefs().GetBackupPath()));
}

// ---- loading ----

void Pref_win::cbKeepBackups_Open() {
    Freeze = true;
    try {
        Preferences_o& p = prefs();
        cbKeepBackups->setChecked(p.Backup);
        cbKeepCurrent->setChecked(p.BackupCurrent);
        cbKeepDay->setChecked(p.BackupDaily);
        cbKeepWeekly->setChecked(p.BackupWeekly);
        cbKeepMonthly->setChecked(p.BackupMonthly);
        setBackupDependants(cbKeepBackups->isChecked());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.cbKeepBackups.Open"), 3, std::current_exception());
    }
    Freeze = false;
}

void Pref_win::FolderLocation_Open() {
    // No folder at all (no data file path, no saved folder): an empty label.
    FolderLocation->clear();
    showBackupFolderName();
}

void Pref_win::RadioBackupToBackupFolder_Open() {
    RadioBackupSpecific->setChecked(true);
    const FolderItem backups = backupsFolder();
    if (backups.isNil()) {
        UserDialogs::instance().Beep();
        Debug::Warning(QStringLiteral("Unable to get/create backup folder"), 3);
        return;
    }
    if (sameFolder(prefs().GetBackupPath(), backups))
        RadioBackupToBackupFolder->setChecked(true);
    else if (prefs().BackupToSaveFolder)
        RadioBackupSame->setChecked(true);
}

void Pref_win::tfNumberBackupsToKeep_Open() {
    tfNumberBackupsToKeep->setText(QString::number(prefs().BackupNumberToKeep.load()));
}

// ---- changes ----

void Pref_win::cbKeepBackups_Action() {
    if (Freeze)
        return;
    guarded("Pref_win.cbKeepBackups.Action", true, [this] {
        Preferences_o& p = prefs();
        const bool on = cbKeepBackups->isChecked();
        p.Backup = on;
        if (!on) {
            // The boxes keep their ticks; the kinds are off.
            p.BackupCurrent = false;
            p.BackupDaily = false;
            p.BackupWeekly = false;
            p.BackupMonthly = false;
        } else {
            for (QCheckBox* box : {cbKeepCurrent, cbKeepDay, cbKeepWeekly, cbKeepMonthly})
                box->setChecked(true);
            p.BackupCurrent = cbKeepCurrent->isChecked();
            p.BackupDaily = cbKeepDay->isChecked();
            p.BackupWeekly = cbKeepWeekly->isChecked();
            p.BackupMonthly = cbKeepMonthly->isChecked();
        }
        setBackupDependants(on);
    });
}

void Pref_win::tfNumberBackupsToKeep_TextChange() {
    // A cleared field, 0, a negative number or text that is no number would
    // make the next backup run delete every backup of every kind, and a
    // number past what the preferences file keeps would come back as the
    // default after a restart, with the copies past it deleted: only a
    // number in the setting's span is stored, and the field keeps what was
    // typed.
    // Past the largest number kept, the largest: the number its keys made
    // on the way (1000 of 10001) would keep a tenth of what was asked for.
    const double keep = std::trunc(PrefNumbers::ToNumber(tfNumberBackupsToKeep->text()));
    if (FieldRanges::kBackupsToKeep.contains(keep))
        prefs().BackupNumberToKeep = int64_t(keep);
    else if (keep > FieldRanges::kBackupsToKeep.highest)
        prefs().BackupNumberToKeep = int64_t(FieldRanges::kBackupsToKeep.highest);
}

void Pref_win::tfNumberBackupsToKeep_LostFocus() {
    // Once the field is left it shows the number kept, so that a number
    // refused or cut to the largest does not stay on show as if kept.
    const QString kept = QString::number(prefs().BackupNumberToKeep.load());
    const QString typed = tfNumberBackupsToKeep->text();
    const std::optional<double> read = PrefNumbers::Read(typed);
    if (read && std::trunc(*read) == double(prefs().BackupNumberToKeep.load()))
        return;
    tfNumberBackupsToKeep->setText(kept);
    if (!read && !typed.trimmed().isEmpty())
        TypedRefusal::Tell(Utils::TypedKind::Number, typed);
    else
        UserDialogs::instance().Beep();
}

void Pref_win::RadioBackupToBackupFolder_Action() {
    guarded("Pref_win.RadioBackupToBackupFolder.Action", true, [this] {
        const FolderItem backups = backupsFolder();
        if (backups.isNil()) {
            UserDialogs::instance().Beep();
            Debug::Warning(QStringLiteral("Unable to get/create backup folder"), 3);
            return;
        }
        prefs().SetBackupPath(backups);
        FolderLocation->setText(displayName(backups));
    });
}

void Pref_win::RadioBackupSame_Action() {
    guarded("Pref_win.RadioBackupSame.Action", true, [this] {
        prefs().BackupToSaveFolder = RadioBackupSame->isChecked();
        showBackupFolderName();
    });
}

void Pref_win::RadioBackupSpecific_Action() {
    // Stores nothing: the folder changes only when one is picked.
    guarded("Pref_win.RadioBackupSpecific.Action", true, [this] { showBackupFolderName(); });
}

void Pref_win::ChooseFolder_Action() {
    guarded("Pref_win.ChooseFolder.Action", false, [this] {
        const FolderItem folder = UserDialogs::instance().ChooseFolder();
        if (folder.isNil())
            return;
        // Emptying the Trash would delete every backup kept there.
        const FolderItem trash = Utils::GetTrashFolder();
        if (Utils::Equals(folder, trash) || File::IsInTrash(folder, trash)) {
            UserDialogs::instance().Message(QStringLiteral(
                "That location is in the Trash/Recycle Bin.\n\nPlease choose a different location."));
            return;
        }
        prefs().SetBackupPath(folder);
        RadioBackupSpecific->setChecked(true);
        File::SaveFile();
        showBackupFolderName();
    });
}

void Pref_win::ChooseFolder1_Action() {
    App* a = app();
    if (a && a->FileKeeper)
        a->FileKeeper->ShowBackupFolder();
    else
        UserDialogs::instance().Beep();
}
