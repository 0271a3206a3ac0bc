// Cloud endpoints and the checks a sign-in makes before it reaches the cloud.
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/ReplyWait.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

struct Answer {
    bool finished = false;  // an HTTP answer came (any status)
    bool failed = false;    // no connection, time-out or another request error
    int status = 0;
    QByteArray body;
    QString error;
};

// One GET, waited for at most timeoutMs in a local event loop; no redirects.
Answer get(const QString& address, int timeoutMs) {
    Answer a;
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.get(request);
    if (!WaitForReply(reply, timeoutMs)) {
        a.failed = true;
        a.error = QStringLiteral("timed out after %1 ms").arg(timeoutMs);
    } else {
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        const QNetworkReply::NetworkError e = reply->error();
        // A reply with an HTTP status is an answer; its status decides.
        if (a.status == 0 && e != QNetworkReply::NoError) {
            a.failed = true;
            a.error = reply->errorString();
        }
        a.finished = !a.failed;
    }
    delete reply;
    return a;
}

QString seconds(const QElapsedTimer& t) {
    return QStringLiteral(" %1").arg(double(t.elapsed()) / 1000.0, 0, 'f', 4);
}

}  // namespace

void DravikBase::ReadSettings(const Preferences_o& prefs) {
    const auto take = [](QString& setting, const QString& chosen) {
        if (!chosen.trimmed().isEmpty())
            setting = chosen.trimmed();
    };
    // The three base addresses get paths appended ("/api/login", "/signup"),
    // and the helper is given the sync server's as it stands: an address
    // pasted with a trailing "/" would make every one of them miss its page.
    const auto takeBase = [](QString& setting, const QString& chosen) {
        QString base = chosen.trimmed();
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        if (!base.isEmpty())
            setting = base;
    };
    takeBase(Settings.SyncServer, prefs.CloudSyncServer);
    takeBase(Settings.CloudApp, prefs.CloudAppServer);
    takeBase(Settings.AccountWeb, prefs.CloudAccountWeb);
    take(Settings.ProbeURL, prefs.CloudProbeURL);
    take(Settings.ProbeBody, prefs.CloudProbeBody);
    take(Settings.ProbeName, prefs.CloudProbeName);
    take(Settings.ProbeAddress, prefs.CloudProbeAddress);
    take(Settings.DownloadPage, prefs.CloudDownloadPage);
    take(Settings.HelperPath, prefs.CloudHelperPath);
}

QString DravikBase::GetHost(int type) const {
    switch (type) {
    case int(CloudAPIType::SyncServer): return Settings.SyncServer;
    case int(CloudAPIType::CloudAPI): return Settings.CloudApp + QStringLiteral("/api/");
    case int(CloudAPIType::CloudWeb): return Settings.CloudApp;
    case int(CloudAPIType::SignUpPage): return Settings.AccountWeb + QStringLiteral("/signup");
    case int(CloudAPIType::ForgotPasswordPage): return Settings.AccountWeb + QStringLiteral("/forgotpassword");
    case int(CloudAPIType::LoginPage): return Settings.AccountWeb + QStringLiteral("/login");
    default: return QString();
    }
}

bool DravikBase::AddressAllowed(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

bool DravikBase::isInternetAvailable() {
    try {
        App* app = App::instance();
        if (app && app->SafeMode)
            return false;
        if (!AddressAllowed(Settings.ProbeURL))
            return false;
        QElapsedTimer took;
        took.start();
        const Answer a = get(Settings.ProbeURL, 3000);
        if (a.failed) {
            Debug::Msg(QStringLiteral("Error. Took") + seconds(took) + QStringLiteral(" seconds"));
            return false;
        }
        Debug::Msg(QStringLiteral("Took") + seconds(took) + QStringLiteral(" seconds"));
        if (a.status != 200 ||
            QString::fromUtf8(a.body).compare(Settings.ProbeBody, Qt::CaseInsensitive) != 0)
            return false;
        const QHostInfo info = QHostInfo::fromName(Settings.ProbeName);
        for (const QHostAddress& found : info.addresses())
            if (found.toString() == Settings.ProbeAddress)
                return true;
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.isInternetAvailable"), 3, std::current_exception());
        return false;
    }
}

bool DravikBase::isDSSSyncServiceAvailable(int timeoutSeconds) {
    const QString address = GetHost(CloudAPIType::SyncServer);
    if (!AddressAllowed(address)) {
        Debug::Warning(QStringLiteral("DravikBase.isDSSSyncServiceAvailable Network exception refused address ") +
                           address,
                       3);
        return false;
    }
    const Answer a = get(address, timeoutSeconds * 1000);
    if (a.failed) {
        Debug::Warning(QStringLiteral("DravikBase.isDSSSyncServiceAvailable Network exception ") + a.error, 3);
        return false;
    }
    return a.status == 200;
}
