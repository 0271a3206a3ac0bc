/*
 * Fetches a one-line notice and decides whether to show it. The constructor sends the request; its
 * end reaches onReply, which sorts out oversized and failed replies and gives the rest to
 * HandleResult. That method tests the line step by step and opens the notice window only when all
 * tests pass. HandleResult can also be called directly with a text, and then gives up a request
 * still running once it shows or refuses the notice at a later test.
 */
#include "windows/support/NoticeCheckerSocket.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "windows/support/wNoticeAvailable.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

QString dismissedNotices() {
    App* app = App::instance();
    return app && app->Prefs ? app->Prefs->NotificationURLSAlreadyShown : QString();
}

// The failures that mean the network can't be reached at all ("No
// internet"); every other failure is worth a warning.
bool noNetwork(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::HostNotFoundError || error == QNetworkReply::ConnectionRefusedError ||
           error == QNetworkReply::TemporaryNetworkFailureError || error == QNetworkReply::NetworkSessionFailedError;
}

// The running version without a pre-release note: "2.0.691".
QString shortVersion() {
    return App::instance() ? App::instance()->GetVersion().section(QLatin1Char(' '), 0, 0) : QString();
}

}  // namespace

// Looks at every occurrence, since the first may lie inside a longer entry. For page "a/b" in "
// a/bc a/b", the hit at 1 ends before "c" and is passed over; the one at 6 follows a space and
// ends the list, so the result is true.
bool NoticeCheckerSocket::Dismissed(const QString& dismissed, const QString& page) {
    if (page.isEmpty())
        return true;
    for (qsizetype at = dismissed.indexOf(page, 0, Qt::CaseInsensitive); at >= 0;
         at = dismissed.indexOf(page, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + page.size();
        if ((at == 0 || dismissed.at(at - 1) == QLatin1Char(' ')) &&
            (end == dismissed.size() || dismissed.at(end) == QLatin1Char(' ')))
            return true;
    }
    return false;
}

// Strict parsing refuses a malformed address instead of repairing it. For http, QHostAddress only
// parses a literal and looks up no name, so a host name other than localhost is refused even if it
// resolves to this computer.
bool NoticeCheckerSocket::SafeAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QHostAddress host(url.host());
    return url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || (!host.isNull() && host.isLoopback());
}

NoticeCheckerSocket::NoticeCheckerSocket(const QString& url, QObject* parent)
    : QObject(parent), RunningVersion(shortVersion()) {
    m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kTimeoutMs);
    m_reply = m_network->get(request);
    // A body far larger than any notice is cut off at once; what arrived is
    // then too large to show.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // The limit is 8000 bytes: a UTF-8 character takes at most four, so no body within 2000
        // characters is cut off. The mark must be set before abort(), which emits finished and so
        // runs onReply, where the mark is read.
        if (m_reply && received > 4 * kMaxNoticeChars) {
            m_reply->setProperty("tooLarge", true);
            m_reply->abort();
        }
    });
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReply(reply); });
}

NoticeCheckerSocket::~NoticeCheckerSocket() {
    disconnectReply();
}

// Disconnects before aborting, because abort() emits finished and would otherwise call onReply,
// even from the destructor. Does nothing when no reply is held, so repeated calls are harmless.
void NoticeCheckerSocket::disconnectReply() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = nullptr;
}

void NoticeCheckerSocket::onReply(QNetworkReply* reply) {
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const bool tooLarge = reply->property("tooLarge").toBool();
    // Deletion waits for the event loop, so the reply can still be read below. Clearing m_reply
    // now makes disconnectReply a no-op inside HandleResult, which would otherwise abort a
    // finished reply.
    reply->deleteLater();
    m_reply = nullptr;
    if (tooLarge) {
        Debug::Warning(QStringLiteral("NoticeCheckerSocket: the notice at ") + reply->url().toString() +
                           QStringLiteral(" is too large to be one; ignored"),
                       2);
    } else if (error != QNetworkReply::NoError && body.isEmpty()) {
        // An error page still has a body, which is read like any other.
        if (noNetwork(error))
            Debug::Msg(QStringLiteral("No internet"));
        else
            Debug::Warning(QStringLiteral("NoticeCheckerSocket.Error: ") + reply->errorString(), 3);
    } else {
        HandleResult(QString::fromUtf8(body));
    }
    // Set before the signal so that a receiver of finished already sees Done() as true.
    m_done = true;
    Q_EMIT finished();
}

bool NoticeCheckerSocket::HandleResult(const QString& content) {
    try {
        if (content.size() > kMaxNoticeChars) {
            Debug::Warning(QStringLiteral("NoticeCheckerSocket: a notice of ") + QString::number(content.size()) +
                               QStringLiteral(" characters is too large to show; ignored"),
                           2);
            return false;
        }
        if (content.isEmpty())
            return false;
        const QStringList fields = content.split(QLatin1Char(','));
        if (fields[0].compare(QLatin1String("true"), Qt::CaseInsensitive) != 0)
            return false;
        // The missing-field exceptions are caught below and become a warning. A dismissed page
        // returns before the four-field test, so a short line for it stays silent.
        if (fields.size() < 2)
            throw OutOfBoundsException(QStringLiteral("the notice line has no page address"));
        const QString page = fields[1];
        if (Dismissed(dismissedNotices(), page))
            return false;
        // Bounds count only when both are present: a line of four or five fields is shown to every
        // version. A comparison result of zero passes, so both bounds are inclusive.
        if (fields.size() >= 6) {
            const QString& running = RunningVersion;
            // Part by part as numbers: 2.0.691 lies between 2.0.600 and 2.0.1000.
            if (Utils::CompareVersions(running, fields[4]) < 0 || Utils::CompareVersions(running, fields[5]) > 0) {
                disconnectReply();
                return false;
            }
        }
        if (fields.size() < 4)
            throw OutOfBoundsException(QStringLiteral("the notice line ends before its fourth field"));
        if (!SafeAddress(page)) {
            Debug::Warning(QStringLiteral("NoticeCheckerSocket: the notice page is not a secure web address; not "
                                          "shown: ") + page,
                           3);
            disconnectReply();
            return false;
        }
        QString action = fields[2];
        if (!action.isEmpty() && !SafeAddress(action)) {
            Debug::Warning(QStringLiteral("NoticeCheckerSocket: the notice's action is not a secure web address; "
                                          "no action button: ") + action,
                           3);
            action.clear();
        }
        wNoticeAvailable* window = wNoticeAvailable::instance();
        window->show();
        window->raise();
        window->DisplayURL(page);
        window->SetActionButtonDestination(action);
        disconnectReply();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NoticeCheckerSocket.HandleResult"), 3, std::current_exception());
        disconnectReply();
        return false;
    }
}
