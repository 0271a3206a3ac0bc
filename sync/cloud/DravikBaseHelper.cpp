// The sync helper runner: BellwickSync started directly (never through a
// shell or PATH) with its four arguments, the password on its standard input
// only, its merged output collected until it ends; the output turned into the
// status text and the reactions to known errors; a stalled helper ended by
// its own process id.
#include "sync/cloud/DravikBase.h"

#include "platform/MainThread.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsMail.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <QCoreApplication>
#include <QTimer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimeZone>

#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

int pidfdOpen(int64_t pid) {
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    (void)pid;
    return -1;
#endif
}

bool pidfdSignal(int fd, int sig) {
#ifdef SYS_pidfd_send_signal
    return fd >= 0 && syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0) == 0;
#else
    (void)fd;
    (void)sig;
    return false;
#endif
}

// True when the process behind the pidfd ended within ms milliseconds.
bool pidfdWaitExit(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

const char* const kSearchedWords[] = {
    "bwsyncok", "network_connection_failed", "appears to be offline", "address could not be resolved",
    "unique_constraint_violation", "local dbfile is not a clone of the server dbfile", "permission_denied",
    "authentication_failed", "gateway time-out", "purged_data_referenced", "error 401", "dravik error: 200",
    "error:"};

QString lineEnd() {
    return QStringLiteral("\n");
}

}  // namespace

QString DravikBase::SyncHelperPath() const {
    if (!Settings.HelperPath.isEmpty())
        return QFileInfo(Settings.HelperPath).absoluteFilePath();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + GetSyncHelperName();
}

int64_t DravikBase::HelperPid() const {
    QMutexLocker lock(&mHelperLock);
    return mHelperPid;
}

bool DravikBase::HelperSucceeded(const HelperRun& run) {
    return run.started && run.normalExit && run.exitCode == 0 && !run.timedOut &&
           run.output.contains(QLatin1String("BWSYNCOK"), Qt::CaseInsensitive);
}

QString DravikBase::ParseSyncError(const QString& output) {
    if (output.contains(QLatin1String("BWSYNCOK"), Qt::CaseInsensitive))
        return QString();
    if (output.contains(QLatin1String("error 401"), Qt::CaseInsensitive))
        return QStringLiteral("401: Unauthorized Connection Attempt");
    if (output.contains(QLatin1String("dravik error: 200"), Qt::CaseInsensitive))
        return QStringLiteral("200: Syncronization Server not available");
    return output;
}

QString DravikBase::OutputForLog(const QString& output, const QString& password) {
    QString text = output;
    // The password goes, except where it lies inside one of the words the
    // reactions look for, which must stay readable.
    if (!password.isEmpty()) {
        const QString lower = text.toLower();
        std::vector<std::pair<qsizetype, qsizetype>> kept;
        for (const char* word : kSearchedWords) {
            const QString w = QString::fromLatin1(word);
            for (qsizetype at = lower.indexOf(w); at >= 0; at = lower.indexOf(w, at + 1))
                kept.emplace_back(at, at + w.size());
        }
        QString out;
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype at = text.indexOf(password, i);
            if (at < 0)
                break;
            const qsizetype end = at + password.size();
            bool insideWord = false;
            for (const auto& [a, b] : kept)
                insideWord = insideWord || (at >= a && end <= b);
            out += text.mid(i, at - i);
            out += insideWord ? password : QStringLiteral("***");
            i = end;
        }
        out += text.mid(i);
        text = out;
    }
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\n')
            escaped += QStringLiteral("\\n");
        else if (u == '\r')
            escaped += QStringLiteral("\\r");
        else if (u == '\t')
            escaped += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            escaped += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    // The tail holds "Error: %d %s".
    if (escaped.size() > kLoggedOutputChars)
        return QStringLiteral("...") + escaped.right(kLoggedOutputChars);
    return escaped;
}

DravikBase::HelperRun DravikBase::RunHelper(const QString& userName, const QString& password) {
    HelperRun run;
    QProcess process;
    process.setProgram(SyncHelperPath());
    process.setArguments({LocalDBPath(userName), QStringLiteral("bellwick"),
                          GetHost(CloudAPIType::SyncServer), userName});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(10000)) {
        run.output = QStringLiteral("DravikBase.DravikSyncWithProcess sync error ") + process.errorString();
        return run;
    }
    run.started = true;
    {
        QMutexLocker lock(&mHelperLock);
        mHelperPid = process.processId();
        mHelperPidFd = pidfdOpen(mHelperPid);
    }
    process.write(password.toUtf8());
    process.closeWriteChannel();

    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    const bool main = onMainThread();
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(100);
        output += process.readAll();
        if (main) {
            // The first download: the program stays drawn, and a helper that
            // hangs is ended after the stall limit like a cycle's.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (waited.elapsed() > StallLimitSeconds * 1000) {
                run.timedOut = true;
                SyncHelperKill();
                process.waitForFinished(HelperKillGraceMs + 2000);
            }
        }
    }
    output += process.readAll();
    {
        QMutexLocker lock(&mHelperLock);
        mHelperPid = 0;
        if (mHelperPidFd >= 0)
            ::close(mHelperPidFd);
        mHelperPidFd = -1;
    }
    run.normalExit = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(output);
    return run;
}

// A cycle runs with the account signed in when it started; a sign-in may
// have begun or ended since, for another account or for this one anew.
bool DravikBase::cycleOfAnAccountReplaced(const QString& cycleUser) const {
    if (onMainThread())
        return false;
    if (SignInRunning)
        return true;
    QMutexLocker lock(&mCredentialLock);
    return CurrentUserID != 0 && mCurrentUserName.compare(cycleUser, Qt::CaseInsensitive) != 0;
}

QString DravikBase::DravikSyncWithProcess(const QString& userName, const QString& password, HelperRun* result) {
    HelperRun local;
    HelperRun& run = result ? *result : local;
    try {
        const int64_t start = Clock::nowMSecs();
        QElapsedTimer took;
        took.start();
        run = RunHelper(userName, password);
        LastSyncDuration = double(took.nsecsElapsed()) / 1e6;
        (void)start;
        if (!run.started) {
            const QString message = run.output.mid(run.output.indexOf(QLatin1String("error ")) + 6);
            Debug::Warning(QStringLiteral("DravikBase.DravikSyncWithProcess ") + OutputForLog(message, password), 3);
            SetStatus(QStringLiteral("Sync error:") + OutputForLog(message, password));
            return run.output;
        }
        mDroppedLinkRow = false;
        HandleHelperOutput(run.output, userName, password);
        run.droppedLinkRow = mDroppedLinkRow.exchange(false);
        // The table above reads the words alone: a run that wrote the marker
        // and then failed (a failure status, a crash, a kill) counts as
        // failed, and the status must not say "Up to date". A run that wrote
        // nothing leaves the status to the cycle, which ends its own
        // "Syncing..." when it fails.
        if (!HelperSucceeded(run) && run.output.contains(QLatin1String("BWSYNCOK"), Qt::CaseInsensitive))
            SetStatus(QStringLiteral("Sync did not finish. Will try again shortly."));
        return run.output;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        QString message = QStringLiteral("unknown error");
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
        }
        Debug::WarningFor(QStringLiteral("DravikBase.DravikSyncWithProcess"), 3, std::current_exception());
        SetStatus(QStringLiteral("Sync error:") + message);
        run.output = QStringLiteral("DravikBase.DravikSyncWithProcess sync error ") + message;
        return run.output;
    }
}

QString DravikBase::HandleHelperOutput(const QString& output, const QString& userName, const QString& password) {
    const auto has = [&output](const char* word) {
        return output.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    const QString logged = OutputForLog(output, password);
    const QString support = Utils::SupportAddress();
    if (has("BWSYNCOK")) {
        Debug::Msg(QStringLiteral("Last Sync Response was : ") + logged);
        const std::shared_ptr<const Clock> clock = Clock::current();
        const qint64 now = clock->nowMSecsSinceEpoch();
        SetStatus(QStringLiteral("Up to date as of ") +
                  QDateTime::fromMSecsSinceEpoch(now, QTimeZone(
                                                          clock->localOffsetSecondsAt(now / 1000)))
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    } else if (has("network_connection_failed") || has("appears to be offline") ||
               has("address could not be resolved")) {
        Debug::Msg(QStringLiteral("No internet to sync!"));
        SetStatus(QStringLiteral("Internet was offline. Will try again shortly."));
    } else if (has("unique_constraint_violation") && DropRowTheServerHolds(FindConstraint(output))) {
        // Two copies that met the same twins made the same link, or each
        // made one private value of the account; the server's row stands
        // and this copy's goes, so nothing is reset.
        Debug::Msg(QStringLiteral("DravikBase.DravikSyncWithProcess dropped a row the account holds: ") + logged);
        mDroppedLinkRow = true;
    } else if (has("unique_constraint_violation")) {
        SetStatus(QStringLiteral("Sync failed. You have items that already exist on another account."));
        PauseSyncing = true;
        // The database lookups happen now, in the cycle; the reset and the
        // notice wait for the cycle's end (AfterCycleEnded), so nothing
        // closes or deletes the database while this thread still reads it.
        const ConstraintFinding finding = FindConstraint(output);
        {
            QMutexLocker lock(&mConstraintLock);
            mPendingConstraint = finding;
        }
        // Outside a cycle (a first download on the main thread) nothing else
        // reads the database once this run has returned.
        if (MainThread::isCurrent() && mTimer)
            QTimer::singleShot(0, mTimer, [this] { AfterCycleEnded(); });
    } else if (has("Local dbfile is not a clone of the server dbfile")) {
        SetStatus(QStringLiteral("Bellwick needs to be updated to sync with the server."));
        PauseSyncing = true;
        ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(
            QStringLiteral("Your database needs to be updated to work with cloud sync.") + lineEnd() + lineEnd() +
            QStringLiteral("Go to the Help menu, Advanced and choose Download All From Cloud. If you need any "
                           "help please contact ") +
            support);
    } else if (has("permission_denied")) {
        Debug::Warning(QStringLiteral("SYNC ERROR: ") + logged, 3);
        SetStatus(QStringLiteral("Database permission problem. Please contact support at ") + support);
    } else if (has("authentication_failed") && cycleOfAnAccountReplaced(userName)) {
        // A sign-in has begun or ended since the refused cycle started: the
        // refusal is not the signed-in user's, and it neither signs that
        // user out nor tells them they were.
        Debug::Warning(QStringLiteral("SYNC ERROR, for an account signed out since: ") + logged, 3);
    } else if (has("authentication_failed")) {
        Debug::Warning(QStringLiteral("SYNC ERROR: ") + logged, 3);
        Logout(true, true);
        SetStatus(QStringLiteral("Did you change your password? We couldn't sign you in."));
        ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(
            QStringLiteral("You've been logged out.") + lineEnd() + lineEnd() +
            QStringLiteral("Your e-mail or password may have changed.  You can sign in again in the "
                           "preferences.  If we can help, contact us at ") +
            support);
    } else if (has("Gateway Time-out")) {
        Debug::Warning(QStringLiteral("SYNC ERROR: ") + logged, 3);
        SetStatus(QStringLiteral("Timed out talking to the server. Trying again."));
    } else if (output.isEmpty()) {
        Debug::Msg(QStringLiteral("SYNC ERROR: but no description. Likely just sync interupt."));
    } else if (has("purged_data_referenced")) {
        Debug::Warning(QStringLiteral("Database is too old to sync with server. purged_data_referenced"), 3);
        SetStatus(QStringLiteral("Database too old to sync. Contact ") + support);
    } else {
        Debug::Warning(QStringLiteral("SYNC ERROR: ") + logged, 3);
        SetStatus(QStringLiteral("Unable to sync: ") + logged);
    }
    return output;
}

void DravikBase::SyncHelperKill() {
    try {
        bool ended = false;
        {
            QMutexLocker lock(&mHelperLock);
            if (mHelperPid > 0 && mHelperPidFd >= 0 && pidfdSignal(mHelperPidFd, SIGTERM)) {
                Debug::Warning(QStringLiteral("BellwickSync shell closed and restarted"), 3);
                if (!pidfdWaitExit(mHelperPidFd, HelperKillGraceMs))
                    pidfdSignal(mHelperPidFd, SIGKILL);
                ended = true;
            }
        }
        if (ended)
            Debug::Warning(QStringLiteral("BellwickSync presumed stalled and restarted"), 3);
        else
            Debug::Msg(QStringLiteral("Sync helper wasn't there to kill"));
        SyncInProgress = false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.SyncHelperKill"), 3, std::current_exception());
    }
}
