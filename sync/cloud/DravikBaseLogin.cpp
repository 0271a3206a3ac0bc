// Signing a cloud account in and out.
#include "core/ShellRequests.h"
#include "sync/cloud/DravikBase.h"

#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/ReplyWait.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsMail.h"
#include "core/utils/UtilsSecretStore.h"
#include "core/utils/UtilsText.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/StoreSnapshotSource.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileClosing.h"
#include "sync/cloud/SyncKeeper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

const QString kEnd = QStringLiteral("\n");

struct AccountReply {
    int status = 0;
    QByteArray body;
};

// One sign-in request: a form POST on a new connection, waited for in a local
// event loop that takes no user input. A refused address, a time-out or no
// connection give status 0 and an empty body, with the reason in *error.
AccountReply postLogin(const QString& address, const QString& user, const QString& password, int timeoutMs,
                       QString* error) {
    AccountReply a;
    // The password never goes over plain http except to this computer.
    if (!DravikBase::AddressAllowed(address)) {
        *error = QStringLiteral("address refused: ") + address;
        return a;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QByteArray body = "username=" + QUrl::toPercentEncoding(user) + "&password=" + QUrl::toPercentEncoding(password);
    QNetworkReply* reply = manager.post(request, body);
    if (!WaitForReply(reply, timeoutMs)) {
        *error = QStringLiteral("Operation timed out");
    } else {
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (a.status == 0)
            *error = reply->errorString();
        else
            a.body = reply->readAll();
    }
    delete reply;
    return a;
}

// The account's name as the sign-in uses it: an address typed with a blank
// at either end or in other letter case names the same account, which the
// account service and the data file's last user know in lower case; the local
// database, the helper's sign-in and the remembered name take this one form,
// so that one account never gets two local databases.
QString accountName(const QString& typed) {
    return typed.trimmed().toLower();
}

// Clears SignInRunning however the sign-in ends.
struct SignInHold {
    std::atomic<bool>& flag;
    explicit SignInHold(std::atomic<bool>& f) : flag(f) { flag = true; }
    ~SignInHold() { flag = false; }
};

// True when a value of the reply, at any depth, is the word "Disabled"
// (letter case and surrounding blanks ignored), or a member "disabled" is
// true. The word merely appearing inside another value (an organisation, an
// address, a note) says nothing about the account.
bool saysDisabled(const QJsonValue& value) {
    if (value.isString())
        return value.toString().trimmed().compare(QLatin1String("Disabled"), Qt::CaseInsensitive) == 0;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (saysDisabled(it.value()) ||
                (it.value().toBool() && it.key().compare(QLatin1String("disabled"), Qt::CaseInsensitive) == 0))
                return true;
    }
    if (value.isArray())
        for (const QJsonValue& element : value.toArray())
            if (saysDisabled(element))
                return true;
    return false;
}

// The account's id in the sign-in reply: a whole number within 64 bits,
// written as a number or as digits. Anything else names no account and reads
// as 0: read loosely, 77.5 would become 78 and true 1, another member's id.
int64_t accountId(const QJsonValue& value) {
    if (value.isString()) {
        bool ok = false;
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return value.isDouble() ? value.toInteger(0) : 0;
}

// True when the data file's last user names an account other than userName.
bool isOtherUser(const QString& last, const QString& userName) {
    return !last.isEmpty() && last.compare(QLatin1String("NIL"), Qt::CaseInsensitive) != 0 &&
           last.compare(userName.trimmed(), Qt::CaseInsensitive) != 0;
}

// True when the sync database holds changes the server has not confirmed:
// rows written since the last push (the helper's "unpushed" value, key 9 of
// t$v, is 1), or a push sent whose answer never came back (the pending
// generation, txid -2 of t$gen). Only the helper clears either, at a push the
// server took; a run that ended before that (the program killed, the
// computer switched off) leaves them behind with nothing else recording the
// debt. A database without these tables has never been pushed from.
bool holdsUnsentChanges(LocalSyncDB& db) {
    const DBResult r = db.exec(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM t$v WHERE k = 9 AND v = 1) OR "
                       "EXISTS (SELECT 1 FROM t$gen WHERE txid = -2)"));
    return r.ok() && r.firstInteger() != 0;
}
}  // namespace

QString DravikBase::RememberedPassword(const QString& userName) {
    if (userName.trimmed().isEmpty())
        return QString();
    return Utils::SecretStore::ReadPassword(userName.trimmed()).value_or(QString());
}

bool DravikBase::SaveRememberedPassword(const QString& previousName, const QString& userName,
                                        const QString& password) {
    const QString old = previousName.trimmed();
    if (!old.isEmpty() && old.compare(userName.trimmed(), Qt::CaseInsensitive) != 0)
        Utils::SecretStore::ForgetPassword(old);
    // A keyring that is locked or silent can keep no password now: the user
    // has signed in all the same, and is asked again at the next start. Nor
    // may an older password stay behind, to be sent once the keyring opens.
    bool kept = false;
    try {
        kept = Utils::SecretStore::StorePassword(userName.trimmed(), password);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.SaveRememberedPassword"), 3, std::current_exception());
    }
    if (!kept)
        Utils::SecretStore::ForgetPassword(userName.trimmed());
    return kept;
}

bool DravikBase::isLoggedIn() const {
    App* app = App::instance();
    const bool syncOn = app && app->Prefs && app->Prefs->WinPrefSyncCloud;
    QMutexLocker lock(&mCredentialLock);
    return syncOn && !mCurrentUserName.isEmpty() && !mCurrentUserPassword.isEmpty() && CurrentUserID != 0;
}

bool DravikBase::Login(const QString& userName, const QString& password) {
    // The sign-in writes what an earlier sign-out left waiting itself.
    mOwedAfterSignOut.reset();
    SyncHelperKill();
    bool result = false;
    {
        SignInHold hold(SignInRunning);
        result = LoginAndSync(userName, password);
    }
    App* app = App::instance();
    const std::optional<FolderItem> switchedFrom = std::exchange(mSwitchedFromFile, std::nullopt);
    if (switchedFrom && app && app->Prefs) {
        if (!result) {
            // Nobody's records replaced the ones put away: their file is
            // still the one to open, and with no data left open and its
            // windows closed the user needs a window to open it from.
            app->Prefs->FilePath = *switchedFrom;
            if (!File::FileLoaded && ShowNoFileWindow)
                ShowNoFileWindow();
        } else if (File::FileLoaded && !File::SaveFile()) {
            // The path stays on the new account's file, which the next save
            // makes; never back on the file of the account left.
            Debug::Warning(QStringLiteral("DravikBase.Login could not write the data file of ") +
                               app->Prefs->FilePath.nativePath(),
                           3);
        }
    }
    if (result) {
        // A team mate's change may have come while we were signed out.
        if (ChangeWatcher)
            ChangeWatcher->ReadFromAWS();
        if (app && app->Prefs && !switchedFrom)
            app->Prefs->SetDefaultFilePath();
    } else {
        QMutexLocker lock(&mCredentialLock);
        mCurrentUserPassword.clear();
        lock.unlock();
        Debug::Msg(QStringLiteral("DravikBase.Login failed login"));
    }
    if (mTimer)
        mTimer->setSingleShot(false);
    UserManualSignin = false;
    return result;
}

bool DravikBase::LoginAndSync(const QString& givenName, const QString& givenPassword) {
    App* app = App::instance();
    if (!app || !app->Prefs)
        throw NilObjectException(QStringLiteral("DravikBase.LoginAndSync without preferences"));
    Preferences_o& prefs = *app->Prefs;
    // The sign-in window waits while the program goes on, and a quit may
    // begin meanwhile: a password typed after it must not sign in, load the
    // account over the open file and leave the quit with a cut-short upload
    // and an unwritten data file. It counts as cancelled.
    const auto askAccount = [this, app](bool secondary) {
        LoginDialogResult r = ShowLoginDialog ? ShowLoginDialog(secondary) : LoginDialogResult{};
        if (app->IsQuiting())
            r.Cancelled = true;
        return r;
    };
    try {
        Debug::Msg(QStringLiteral("Bellwick Sync attemping login..."));
        if (!ValidateOSVersion()) {
            Debug::Warning(QStringLiteral("Unsupported OS for cloud sync"), 3);
            SyncKeeper::LoginFailed();
            return false;
        }
        if (app->ChangeKeeper)
            app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(GetInstance()));

        // Which account.
        QString user;
        QString password;
        bool remember = false;
        int64_t userID = 0;
        const QString cachedName = prefs.CloudLoginCachedUserName.trimmed();
        const QString cachedPassword =
            prefs.CloudLoginRememberMe && !cachedName.isEmpty() ? RememberedPassword(cachedName) : QString();
        if (prefs.CloudLoginRememberMe && !cachedName.isEmpty() && !cachedPassword.isEmpty() &&
            prefs.CloudLoginCachedUserID != 0 && prefs.CloudLoginCachedUserID != -1) {
            user = accountName(cachedName);
            password = cachedPassword;
            remember = true;
            userID = prefs.CloudLoginCachedUserID;
            UserManualSignin = false;
        } else if (givenName.isEmpty() && givenPassword.isEmpty()) {
            UserManualSignin = true;
            const LoginDialogResult r = askAccount(false);
            if (r.Cancelled) {
                Debug::Msg(QStringLiteral("DravikBase.LoginAndSync Warning,  User cancelled login. A login is "
                                          "required to access the localDB") +
                           kEnd + QStringLiteral(" - LocalDB access is unavailable,  Syncing is unavailable....Aborting."));
                SyncKeeper::LoginFailed();
                return false;
            }
            user = accountName(r.UserName);
            password = r.Password;
            remember = r.RememberMe;
        } else {
            user = accountName(givenName);
            password = givenPassword;
        }

        // The records in memory, or the file another account closed, are
        // that account's: another account's sign-in puts them away first.
        const auto putAwayAnotherAccountsRecords = [&](const QString& who) {
            // With no file open the path may still name the file another
            // account closed: the records this sign-in loads go to a file
            // of this account's own.
            if (!File::FileLoaded && app->Prefs && !mClosedFile.path.isEmpty() &&
                app->Prefs->FilePath.nativePath() == mClosedFile.path && isOtherUser(mClosedFile.lastUser, who)) {
                mSwitchedFromFile = app->Prefs->FilePath;
                app->Prefs->FilePath = DataFileForAccount(*mSwitchedFromFile, mClosedFile.lastUser, who);
            }
            return !File::FileLoaded || Login_SwitchIfNeeded(who);
        };
        // Records of another account, imported team members, long notes.
        if (!putAwayAnotherAccountsRecords(user)) {
            SyncKeeper::LoginFailed();
            return false;
        }
        // The imported members' sessions go only once the sign-in is sure to
        // go on (below): a sign-in that stops first, and the copy of the data
        // file made before it, keep them.
        std::vector<std::shared_ptr<cEmployee>> importedMembers;
        if (File::FileLoaded) {
            if (app->EmployeeKeeper && app->EmployeeKeeper->HaveLocalEmployees()) {
                if (!app->EmployeeKeeper->AskToRemoveLocalEmployees()) {
                    SyncKeeper::LoginFailed();
                    return false;
                }
                importedMembers = app->EmployeeKeeper->OtherLocalEmployees();
            }
            if (File::FileLoaded && app->SessionKeeper) {
                constexpr int64_t kLongest = 15000;
                if (const std::shared_ptr<Session> s = app->SessionKeeper->HaveLongSession(kLongest)) {
                    const QString projectName = s->myProject() ? s->myProject()->GetName() : QString();
                    const QString text =
                        QStringLiteral("Truncate long session notes?") + kEnd + kEnd +
                        QStringLiteral("Cloud sync can only handle ") + QString::number(kLongest) +
                        QStringLiteral(" characters in the notes of a single session. Anything longer than that will "
                                       "be cut off.") +
                        kEnd + kEnd + QStringLiteral("Here's one of your long session notes from project ") +
                        projectName + QStringLiteral(".  We're showing only 500 characters of it below:") + kEnd +
                        kEnd + Utils::CutToCharacters(s->Comment(), 500) + QStringLiteral("...");
                    if (UserDialogs::instance().Box(text, UserDialogs::Icon::Caution, UserDialogs::Buttons::YesNo) !=
                        UserDialogs::Answer::Yes)
                        return false;
                }
            }
        }

        SyncKeeper::AboutToLogin();

        if (app->SafeMode) {
            SetStatus(QStringLiteral("Cloud sync unavailable in safe mode."));
            Debug::Warning(QStringLiteral("Bellwick SafeMode detected, aborting Login"), 3);
        }
        bool askedServer = false;
        // Signed in from the database because the account service failed:
        // the status already says so.
        bool pastTheAccountService = false;
        if (!isInternetAvailable()) {
            if (userID != 0) {
                Debug::Msg(QStringLiteral("DravikBase.LoginAndSync Internet is not available but we have a cached user"));
                SetStatus(QStringLiteral("Internet wasn't available. Will try again."));
            } else {
                Debug::Msg(QStringLiteral("DravikBase.LoginAndSync Internet is not available and we don't have a "
                                          "valid user, aborting"));
                SyncKeeper::LoginFailed();
                return false;
            }
        } else {
            askedServer = true;
            // Once the service has refused the remembered password, the
            // database no longer stands in for it: a password typed at the
            // repeated prompt was never accepted, and a failing service must
            // not open the account with it (nor remember it).
            bool rememberedRefused = false;
            for (;;) {
                QString error;
                const AccountReply a = postLogin(GetHost(CloudAPIType::CloudAPI) + QStringLiteral("login"), user,
                                                 password, AccountRequestTimeoutMs, &error);
                if (a.status == 0)
                    Debug::Warning(QStringLiteral("DravikBase.LoginAndSync ") + error, 3);
                // A remembered account whose database is on this computer
                // signs in from it, as it does with no connection at all: an
                // account service that fails, does not answer or answers
                // with something else's page must not keep the user from
                // their own work. The sync server still checks the password
                // at every cycle.
                const bool fromTheDatabase =
                    userID != 0 && !rememberedRefused && !LocalDBNeedsDownload(LocalDBPath(user));
                const auto signInFromTheDatabase = [&] {
                    pastTheAccountService = true;
                    Debug::Msg(QStringLiteral("DravikBase.LoginAndSync The account service did not answer but we "
                                              "have a cached user"));
                    SetStatus(QStringLiteral("The sign-in service didn't answer. Will try again."));
                };
                QJsonObject reply;
                if (!a.body.isEmpty()) {
                    QJsonParseError parseError;
                    const QJsonDocument doc = QJsonDocument::fromJson(a.body, &parseError);
                    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
                        Debug::Warning(QStringLiteral("DravikBase.LoginAndSyncServer returned invalid response on login.."), 3);
                        if (fromTheDatabase) {
                            signInFromTheDatabase();
                            break;
                        }
                        SetStatus(QStringLiteral("Server returned invalid response on login..."));
                        SyncKeeper::LoginFailed();
                        return false;
                    }
                    reply = doc.object();
                }
                if (a.status == 200) {
                    if (saysDisabled(reply)) {
                        const QString text = QStringLiteral("This account is currently disabled. Please contact ") +
                                             Utils::SupportAddress();
                        Debug::Warning(QStringLiteral("DravikBase.LoginAndSync") + text, 3);
                        SetStatus(text);
                        UserDialogs::instance().Message(text);
                        SyncKeeper::LoginFailed();
                        return false;
                    }
                    if (!reply.contains(QStringLiteral("id")))
                        throw KeyNotFoundException(QStringLiteral("The sign-in reply holds no id"));
                    const int64_t id = accountId(reply.value(QStringLiteral("id")));
                    if (id > 0) {
                        if (app->SyncLogger)
                            app->SyncLogger->Append(QStringLiteral("DravikBase.LoginAndSync - User: ") + user +
                                                        QStringLiteral(" Login OK! ") + QStringLiteral("1"),
                                                    false);
                        userID = id;
                    }
                    break;
                }
                const QString written = QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
                if (written.contains(QLatin1String("user not found"), Qt::CaseInsensitive) ||
                    written.contains(QLatin1String("Invalid User"), Qt::CaseInsensitive)) {
                    UserManualSignin = true;
                    rememberedRefused = true;
                    const LoginDialogResult r = askAccount(true);
                    if (r.Cancelled) {
                        if (app->SyncLogger)
                            app->SyncLogger->Append(
                                QStringLiteral("DravikBase.LoginAndSync Warning,  User cancelled login. A login is "
                                               "required to access the localDB") +
                                    kEnd +
                                    QStringLiteral(" - LocalDB access is unavailable,  Syncing is unavailable....Aborting."),
                                true);
                        SyncKeeper::LoginFailed();
                        return false;
                    }
                    // The remember flag chosen first stays, unless the
                    // user unticked the box here: ticking it only here
                    // remembers nothing, unticking it here is heard.
                    const QString checked = user;
                    user = accountName(r.UserName);
                    password = r.Password;
                    remember = remember && r.RememberMe;
                    // Another account typed here is a switch of users like
                    // one typed at the first prompt: the file put away for
                    // the account first named goes back, and the records
                    // are put away for this one.
                    if (user.compare(checked, Qt::CaseInsensitive) != 0) {
                        // A remembered id is the remembered account's, never
                        // this one's.
                        userID = 0;
                        if (mSwitchedFromFile && app->Prefs)
                            app->Prefs->FilePath = *std::exchange(mSwitchedFromFile, std::nullopt);
                        if (!putAwayAnotherAccountsRecords(user)) {
                            SyncKeeper::LoginFailed();
                            return false;
                        }
                    }
                    continue;
                }
                Debug::Warning(QStringLiteral("DravikBase.LoginAndSync Socket error code: ") + QString::number(a.status), 3);
                if (fromTheDatabase) {
                    signInFromTheDatabase();
                    break;
                }
                SetStatus(QStringLiteral("Socket error code: ") + QString::number(a.status));
                if (ShowServerProblemWindow)
                    ShowServerProblemWindow();
                SyncKeeper::LoginFailed();
                return false;
            }
        }

        if (userID == 0) {
            Debug::Msg(QStringLiteral("DravikBase.LoginAndSync We don't have a valid user, aborting"));
            SyncKeeper::LoginFailed();
            return false;
        }
        SyncKeeper::LoggingIn(UserManualSignin);
        bool serverAnswered = true;
        if (askedServer && !isDSSSyncServiceAvailable(5)) {
            Debug::Msg(QStringLiteral("synchronization service could not be contacted"));
            serverAnswered = false;
        }
        // A database made now is the account as the server holds it.
        const bool freshDownload = LocalDBNeedsDownload(LocalDBPath(user));
        if (!OpenDBForUser(user, password, userID)) {
            Debug::Msg(QStringLiteral("Local sync DB could not be opened, aborting"));
            SetStatus(QStringLiteral("Could not open local database"));
            SyncKeeper::LoginFailed();
            return false;
        }
        // Records a quit could not write for this account go in before the
        // reload would bring back their older rows.
        WritePendingRecords(user);
        // So do the deletions made in the open data file while no account
        // wrote its changes.
        if (File::FileLoaded)
            WriteDeletionsNotInTheDatabase();
        if (remember) {
            const QString previous = prefs.CloudLoginCachedUserName;
            if (!SaveRememberedPassword(previous, user, password))
                Debug::Warning(QStringLiteral("DravikBase.LoginAndSync could not keep the remembered password"), 3);
            prefs.CloudLoginCachedUserName = user;
            prefs.CloudLoginRememberMe = true;
            prefs.CloudLoginCachedUserPwd = password;
            prefs.CloudLoginCachedUserID = userID;
        }
        const bool ownMemberMissing = GetEmpFullNameByGUID(QString::number(CurrentUserID)).isEmpty();
        // Once the sign-in is sure to go on, and before cloud sync is on
        // (which makes the cloud member the current one) and the upload's
        // snapshot: their work never reaches the account. A switch of users
        // since the question has put the file away.
        if (!ownMemberMissing && !importedMembers.empty() && File::FileLoaded && app->EmployeeKeeper)
            app->EmployeeKeeper->RemoveLocalEmployeesNow(importedMembers);
        prefs.WinPrefSyncCloud = true;
        if (prefs.WinPrefsSyncWifi)
            prefs.SetWinPrefsSyncWifi(false);
        if (ownMemberMissing) {
            prefs.WinPrefSyncCloud = false;
            Debug::Warning(QStringLiteral("DravikBase.LoginAndSyncOur current Employee does not exist ") +
                               QString::number(CurrentUserID),
                           3);
            SetStatus(QStringLiteral("Unable to sync. Current employee did not sync."));
            SyncKeeper::LoginFailed();
            return false;
        }
        SyncKeeper::SetUserIDFromCloud(userID);
        SyncKeeper::SetUserNameFromCloud(user);
        const bool fileLoaded = File::FileLoaded;
        if (fileLoaded && app->ChangeKeeper) {
            StoreSnapshotSource stores;
            app->ChangeKeeper->PreloadBroadcastAllData(stores);
        }
        LoadFromLocalDB();
        // The rounding settings are one row of the account. An account that
        // has none yet gets this computer's now, right after the download
        // showed that no other computer made one: otherwise the first
        // rounding change on each of two computers inserts its own row, the
        // server refuses the second as a duplicate, and that computer's
        // database is reset and its change lost. Once the row exists, every
        // change updates it. An older database may lack a row that another
        // computer has pushed since, so it makes none.
        // The row goes up at once: a second computer that signs in before
        // this one's first cycle would otherwise find the account empty too,
        // make a row of its own, and whichever of the two pushed later would
        // have every cycle refused as a duplicate.
        if (freshDownload && ReSyncFlag && app->Prefs) {
            const DBResult rows = DB.exec(QStringLiteral("SELECT count(*) FROM private_data WHERE guid = ?"),
                                          {SQLiteValue::ofText(app->Prefs->GetUID())});
            if (rows.ok() && rows.firstInteger() == 0) {
                if (!WriteToLocalDB(app->Prefs)) {
                    Debug::Warning(QStringLiteral("DravikBase.LoginAndSync could not write the rounding settings"), 3);
                } else if (serverAnswered) {
                    HelperRun run;
                    const QString output = DravikSyncWithProcess(user, password, &run);
                    if (!HelperSucceeded(run))
                        Debug::Warning(QStringLiteral("DravikBase.LoginAndSync could not send the rounding settings: ") +
                                           OutputForLog(output, password),
                                       3);
                }
            }
        }
        if (const auto& after = ErasersAbove().AfterSignInLoad)
            after(user);
        if (fileLoaded) {
            prefs.DontSaveUserLoggedIn = true;
            mUploadAccount = user;
            SyncKeeper::SendAlltoCloud();
        } else {
            // No upload of this sign-in: an earlier one, cut short by the
            // close of its file, kept its rest for its own account and no
            // longer holds cloud sync off at the next launch.
            prefs.DontSaveUserLoggedIn = false;
        }
        // A sync server that did not answer the sign-in's probe is a failed
        // cycle, not a reason to stop: held paused, nothing this run did
        // would leave the computer until the user chose Sync Now or signed in
        // again, while the status still spoke of the last good sync. As a
        // failed cycle, the timer tries again at its backed-off period.
        PauseSyncing = false;
        if (!serverAnswered) {
            LastSyncFailed = true;
            // The status would otherwise still read the last run's good
            // sync, "Up to date as of" a moment before this run's work.
            if (!pastTheAccountService)
                SetStatus(QStringLiteral("The sync server didn't answer. Will try again."));
        }
        // The last run ended owing the server an upload (a cycle cut short
        // by the quit, changes not yet sent): the sync timer sends it, with
        // or without the team change signal that also reads this.
        if (prefs.SyncNeededOnStartup)
            HaveLocalChangesToUpload = true;
        // So does a run that ended without its quit after a change reached
        // the sync database: the database itself is the record of what the
        // server still lacks, and no later change may be needed to carry it.
        if (holdsUnsentChanges(DB))
            HaveLocalChangesToUpload = true;
        if (!File::FileLoaded)
            ShellRequests::Of().AfterDataCreated();
        SyncKeeper::JustLoggedIn();
        if (CloseNoFileWindow) {
            const std::function<void()> close = CloseNoFileWindow;
            QTimer::singleShot(1, qApp, close);
        }
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.LoginAndSync"), 3, std::current_exception());
        SyncKeeper::LoginFailed();
        return false;
    }
}

bool DravikBase::Login_SwitchIfNeeded(const QString& userName) {
    const QString last = SyncKeeper::LastLoggedInUserName;
    if (!isOtherUser(last, userName))
        return true;
    const QString text = QStringLiteral("Switch users?") + kEnd + kEnd +
                         QStringLiteral("You'll now see only entries from ") + userName + kEnd + kEnd +
                         QStringLiteral("You can switch back at anytime by logging back in and no data will be lost.");
    if (UserDialogs::instance().Box(text, UserDialogs::Icon::Caution, UserDialogs::Buttons::YesNo) !=
        UserDialogs::Answer::Yes)
        return false;
    File::SaveAndClose();
    // The records loaded next are the new account's: saved to the path of
    // the file just put away, they would replace the other account's
    // records there.
    if (App* app = App::instance(); app && app->Prefs) {
        mSwitchedFromFile = app->Prefs->FilePath;
        app->Prefs->FilePath = DataFileForAccount(*mSwitchedFromFile, last, userName);
    }
    return true;
}

namespace {

// The account's part of a data file name. The file system takes 255 bytes a
// name, which the old file's name shares: a long address keeps its start and
// ends in "%~" and a digest of the whole address, so two long addresses
// still name two files.
QString accountPartOfAFileName(const QString& userName) {
    constexpr qsizetype kLongest = 100;
    const QString name = DravikBase::SafeFileName(userName.trimmed().toLower());
    if (name.toUtf8().size() <= kLongest)
        return name;
    const QString tail = QStringLiteral("%~") +
                         QString::fromLatin1(QCryptographicHash::hash(userName.trimmed().toLower().toUtf8(),
                                                                      QCryptographicHash::Sha1)
                                                 .toHex()
                                                 .left(24));
    return Utils::CutToUtf8Bytes(name, kLongest - tail.size()) + tail;
}

}  // namespace

FolderItem DravikBase::DataFileForAccount(const FolderItem& left, const QString& leftUser, const QString& userName) {
    App* app = App::instance();
    QString folder;
    QString stem = QStringLiteral("Bellwick Data");
    if (!left.isNil()) {
        const QFileInfo info(left.nativePath());
        folder = info.absolutePath();
        stem = info.completeBaseName();
    } else if (app && app->Prefs) {
        folder = app->Prefs->GetDefaultSaveFolder().nativePath();
    }
    // "Work (bo@example.org) 2" left by Bo becomes "Work" again.
    // A file named before long addresses were shortened holds the whole one.
    const QString leftName = accountPartOfAFileName(leftUser);
    const QString leftWhole = SafeFileName(leftUser.trimmed().toLower());
    const QRegularExpression part(QStringLiteral("^(.+) \\((.+)\\)(?: [0-9]+)?$"));
    if (const QRegularExpressionMatch m = part.match(stem);
        m.hasMatch() && (m.captured(2).compare(leftName, Qt::CaseInsensitive) == 0 ||
                         m.captured(2).compare(leftWhole, Qt::CaseInsensitive) == 0))
        stem = m.captured(1);
    // The old name is cut where the whole would not fit in 255 bytes, room
    // kept for a counter.
    const QString account = QStringLiteral(" (") + accountPartOfAFileName(userName) + QLatin1Char(')');
    constexpr qsizetype kLongest = 255;
    const qsizetype room = kLongest - account.toUtf8().size() - qsizetype(sizeof(" 99999.bwd") - 1);
    if (stem.toUtf8().size() > room)
        stem = Utils::CutToUtf8Bytes(stem, room);
    const QString base = QDir(folder).filePath(stem + account);
    QString path = base + QStringLiteral(".bwd");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".bwd");
    return FolderItem(path);
}

void DravikBase::FileIsClosing() {
    App* app = App::instance();
    mClosedFile = {app && app->Prefs ? app->Prefs->FilePath.nativePath() : QString(),
                   SyncKeeper::LastLoggedInUserName};
    Logout(false, false);
    // The records an earlier sign-out's last sync was bringing rows for go
    // with the file; no row of it may make records in the emptied stores.
    mSignedOutRowsUserID = 0;
}

void DravikBase::EndTheUploadForItsAccount() {
    App* app = App::instance();
    if (!app || !app->ChangeKeeper)
        return;
    if (CurrentUserID != 0 && app->ChangeKeeper->GetBroadcaster())
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    const QList<SyncableDataPtr> rest = app->ChangeKeeper->EndBroadcastPreloaded();
    const bool uploadRan = !mUploadAccount.isEmpty();
    const QString owner = uploadRan ? mUploadAccount : mCurrentUserName;
    mUploadAccount.clear();
    // The ended upload's rest is the account's, kept for its next sign-in:
    // the saved preferences need not hold cloud sync off for it any more.
    const auto uploadSettled = [&] {
        if (uploadRan && app->Prefs)
            app->Prefs->DontSaveUserLoggedIn = false;
    };
    if (rest.isEmpty()) {
        uploadSettled();
        return;
    }
    if (owner.isEmpty()) {
        if (app->SyncLogger)
            app->SyncLogger->Append(QStringLiteral("DravikBase.EndTheUploadForItsAccount dropped records of an upload "
                                                   "without an account: ") +
                                        QString::number(rest.size()),
                                    false);
        return;
    }
    if (!keepEntries(owner, pendingEntries({rest.begin(), rest.end()}))) {
        Debug::Warning(QStringLiteral("DravikBase.EndTheUploadForItsAccount could not keep the upload's records"), 4);
        return;
    }
    uploadSettled();
    if (app->SyncLogger)
        app->SyncLogger->Append(QStringLiteral("DravikBase.EndTheUploadForItsAccount kept ") +
                                    QString::number(rest.size()) + QStringLiteral(" records of the first upload for ") +
                                    owner,
                                false);
}

void DravikBase::Logout(bool forgetCredentials, bool cloudSyncOff) {
    const bool onMain = MainThread::isCurrent();
    if (onMain)
        EndTheUploadForItsAccount();
    // A cycle that runs now can't take what waits behind it, and the sync
    // asked for below would not start beside it. When this sign-out also
    // turns cloud sync off, no sign-in of this account may follow on this
    // computer: one more cycle, with this account, follows the running one
    // (SendWhatTheSignOutOwed). A sign-out that leaves cloud sync on (the
    // data file closing) leaves it to the account's next sign-in.
    if (onMain && cloudSyncOff && (SyncInProgress || SyncThreadRunning()) && !mOwedAfterSignOut) {
        QMutexLocker lock(&mCredentialLock);
        if (CurrentUserID != 0 && !mCurrentUserName.isEmpty() && !mCurrentUserPassword.isEmpty())
            mOwedAfterSignOut = OwedSync{mCurrentUserName, mCurrentUserPassword, CurrentUserID};
    }
    // Waiting changes go into the database of the account that made them
    // while it is still the open one, and the sync that follows sends them.
    if (onMain && !SyncInProgress)
        FlushOutboundQueue();
    if (onMain && !SyncInProgress)
        TimerAction();
    if (onMain && mSyncNowTimer)
        mSyncNowTimer->stop();
    {
        QMutexLocker lock(&mCredentialLock);
        mCurrentUserPassword.clear();
        // The sync asked for above (or running now) is this account's, and
        // its rows reach the records after this point.
        if (CurrentUserID > 0)
            mSignedOutRowsUserID = CurrentUserID;
        CurrentUserID = 0;
    }
    PauseSyncing = true;
    // What could not be written now (paused, a sync running, a busy
    // database) is kept for this account's next sign-in, never left in the
    // queue for whoever signs in next.
    if (onMain)
        KeepQueueForItsAccount();
    else
        MainThread::post([this, alive = std::weak_ptr<int>(mAlive)] {
            if (alive.expired())
                return;
            EndTheUploadForItsAccount();
            KeepQueueForItsAccount();
        });
    App* app = App::instance();
    if (!app || !app->Prefs)
        return;
    std::shared_ptr<Preferences_o> prefs = app->Prefs;
    auto settle = [prefs, forgetCredentials, cloudSyncOff] {
        if (forgetCredentials) {
            // The item goes under the name it was kept by, before that name
            // is emptied: nothing stays behind after "Sign out completely".
            const QString held = prefs->CloudLoginCachedUserName.trimmed();
            if (!held.isEmpty() && !Utils::SecretStore::ForgetPassword(held))
                Debug::Warning(QStringLiteral("DravikBase.Logout could not remove the remembered password"), 3);
            prefs->CloudLoginCachedUserName.clear();
            prefs->CloudLoginCachedUserPwd.clear();
            prefs->CloudLoginRememberMe = false;
        }
        if (cloudSyncOff)
            prefs->WinPrefSyncCloud = false;
    };
    if (onMain)
        settle();
    else
        MainThread::post(settle);
}
