#include "sync/cloud/SyncKeeper.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/WindowMakers.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "model/category/CatKeeper_o.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileClosing.h"
#include "sync/cloud/DravikBase.h"

#include "core/utils/UtilsText.h"
#include "platform/desktop/DesktopShell.h"
#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>

namespace SyncKeeper {

void RemoveSampleDataGUIDS() {
    App* app = App::instance();
    if (!app)
        return;
    if (app->CatKeeper)
        app->CatKeeper->RemoveSampleDataGUIDS();
    if (app->ProjectKeeper)
        app->ProjectKeeper->RemoveSampleDataGUIDS();
    if (app->SessionKeeper)
        app->SessionKeeper->RemoveSampleDataGUIDS();
}

QString BackupNameFor(const QString& dataFileName) {
    QString base = dataFileName;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    const QString suffix = QStringLiteral(" (backup prior to login).bwd");
    // A file name holds at most 255 bytes: a long data file's name keeps its
    // start, cut at a whole character, and a digest of the whole name, so
    // that the backup can be made and two long names still get two backups.
    constexpr qsizetype kLongest = 255;
    if (base.toUtf8().size() + suffix.toUtf8().size() > kLongest) {
        const QString digest =
            QLatin1Char('~') +
            QString::fromLatin1(QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
        base = Utils::CutToUtf8Bytes(base, kLongest - suffix.toUtf8().size() - digest.size()) + digest;
    }
    return base + suffix;
}

void AboutToLogin() {
    try {
        LoginInProcess = true;
        if (!File::FileLoaded)
            return;
        if (!File::SaveFile()) {
            Debug::Warning(QStringLiteral("SyncKeeper.AboutToLogin failed to save prior to login. Backup aborted"), 3);
            return;
        }
        App* app = App::instance();
        const FolderItem data = app && app->Prefs ? app->Prefs->FilePath : FolderItem();
        if (data.isNil() || !data.exists()) {
            Debug::Warning(QStringLiteral("No path to valid data. Didn't back up prior to login."), 2);
            return;
        }
        const FolderItem folder = app->Prefs->GetBackupPath();
        const FolderItem backup = folder.isNil() ? FolderItem() : folder.child(BackupNameFor(data.name()));
        bool copied = false;
        if (!backup.isNil()) {
            // The data file was saved a moment ago, so it is the newest state
            // whatever the dates say: an earlier copy dated later than it was
            // made while the clock ran ahead, and keeping it would leave the
            // user an older state of their work to fall back on.
            QString why;
            copied = SafeFileWriter::Copy(data.nativePath(), backup.nativePath(), &why);
        }
        if (!copied)
            Debug::Warning(QStringLiteral("Unable to make backup prior to login."), 3);
        else
            Debug::SyncLog(QStringLiteral("Backed up prior to login. ") + backup.nativePath(), 3);
        RemoveSampleDataGUIDS();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SyncKeeper.AboutToLogin"), 3, std::current_exception());
    }
}

void LoggingIn(bool dialogShown) {
    if (!dialogShown)
        return;
    QWidget* w = WindowMakers::Make(QStringLiteral("wSignInProgress"));
    if (!w)
        return;
    SignInProgressWindow = w;
    w->show();
    File::CloseAllWindows();
}

void SetUserIDFromCloud(int64_t userID) {
    App* app = App::instance();
    if (!app)
        throw NilObjectException(QStringLiteral("SyncKeeper.SetUserIDFromCloud without the application"));
    if (app->EmployeeKeeper)
        app->EmployeeKeeper->Login(userID);
    const QString name = app->Dravik ? app->Dravik->GetEmpFullNameByGUID(QString::number(userID)) : QString();
    const QString initials = cEmployeeKeeper::CreateInitials(name);
    File::SetCurrentEmployee(name, initials);
    if (app->Prefs)
        app->Prefs->SetUserName(name, initials);
}

void SetUserNameFromCloud(const QString& userName) {
    LastLoggedInUserName = userName.trimmed().toLower();
}

void SendAlltoCloud() {
    App* app = App::instance();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->StartBroadcastPreloaded();
}

void JustLoggedIn() {
    LoginInProcess = false;
    // The progress window goes whether or not data came to be loaded: left
    // up, it would say that a sync is under way.
    if (SignInProgressWindow && SignInProgressWindow->isVisible())
        QMetaObject::invokeMethod(SignInProgressWindow.data(), "HideLater");
    SignInProgressWindow.clear();
    if (!File::FileLoaded)
        return;
    if (App* app = App::instance())
        ShellRequests::Of().ShowWindowIfNoneOpen();
}

void LoginFailed() {
    LoginInProcess = false;
    // Also with no data file open (a sign-in from the window for no open
    // file, which stays up): the failed sign-in's progress window goes at
    // once, or it would go on saying that a sync is under way.
    if (SignInProgressWindow && SignInProgressWindow->isVisible())
        QMetaObject::invokeMethod(SignInProgressWindow.data(), "HideNow");
    SignInProgressWindow.clear();
    if (!File::FileLoaded)
        return;
    if (App* app = App::instance())
        ShellRequests::Of().ShowWindowIfNoneOpen();
}

void EraseAll() {
    LastLoggedInUserName.clear();
}

namespace {
void signOutForSwitch(const char* message, bool forgetCredentials) {
    Debug::Msg(QString::fromLatin1(message));
    App* app = App::instance();
    if (app && app->Dravik)
        app->Dravik->Logout(forgetCredentials, true);
}
}  // namespace

void SetSyncToNone(bool forgetCredentials) {
    signOutForSwitch("Setting sync to None...", forgetCredentials);
    App* app = App::instance();
    if (app && app->Prefs) {
        app->Prefs->WinPrefSyncCloud = false;
        if (app->Prefs->WinPrefsSyncWifi)
            app->Prefs->SetWinPrefsSyncWifi(false);
    }
    if (QWidget* prefs = WindowMakers::Make(WindowMakers::kPreferences)) {
        prefs->show();
        prefs->raise();
        QMetaObject::invokeMethod(prefs, "PressButton", Q_ARG(QString, QStringLiteral("tbGeneral")), Q_ARG(bool, true));
    }
}

void SetSyncToWifi(bool forgetCredentials) {
    signOutForSwitch("Setting sync to Wifi...", forgetCredentials);
    App* app = App::instance();
    if (app && app->Prefs) {
        app->Prefs->WinPrefSyncCloud = false;
        if (!app->Prefs->WinPrefsSyncWifi)
            app->Prefs->SetWinPrefsSyncWifi(true);
    }
}

void NotifyConstraint(const QString& items) {
    try {
        const QString addition = items.isEmpty() ? QString() : QStringLiteral(" including ") + items;
        UserDialogs::MessageDialog d;
        d.icon = UserDialogs::Icon::Stop;
        d.message = QStringLiteral("Converting to cloud sync...");
        d.explanation = QStringLiteral("Previously, you were sharing data files for team reporting.  We'll now share "
                                       "projects more easily via cloud sync.") +
                        QStringLiteral("\n\n") +
                        QStringLiteral("We can't start cloud syncing yet because you have items on this computer that "
                                       "your supervisor hasn't given you permission to access yet") +
                        addition + QStringLiteral(".");
        d.actionCaption = QStringLiteral("Sign out");
        d.alternateCaption = QStringLiteral("More Info...");
        d.cancelShown = false;
        if (UserDialogs::instance().Dialog(d) == UserDialogs::Answer::Alternate)
            DesktopShell::instance().openUrlOrTell(QUrl(VendorSite + QStringLiteral("/dev/blog/converting-to-team-sync/")));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SyncKeeper.NotifyConstraint"), 3, std::current_exception());
    }
}

}  // namespace SyncKeeper
