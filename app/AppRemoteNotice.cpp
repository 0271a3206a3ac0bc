// The remote notice check: after every load the vendor's notice file is
// asked for, and a notice that applies is shown.
#include "app/NoticeChecker.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Turns null by itself when the socket is destroyed, for instance together with the application
// that is its parent.
QPointer<NoticeCheckerSocket>& latest() {
    static QPointer<NoticeCheckerSocket> socket;
    return socket;
}

// The window deletes itself on close, and this pointer then becomes null, which tells instance()
// to build another.
QPointer<wNoticeAvailable>& sharedNotice() {
    static QPointer<wNoticeAvailable> window;
    return window;
}

// Only web pages are offered: a downloaded address of any other kind could
// make the desktop run a program or open a local file.
bool isWebAddress(const QString& text) {
    // Trimmed because the fields of a notice line may carry spaces or a line end. An address
    // without a host fails even if its scheme is right, and a file address fails on both counts.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// All dismissed addresses in one string, separated by spaces; empty when there are no settings to
// ask.
QString dismissedNotices() {
    App* app = App::instance();
    return app && app->Prefs ? app->Prefs->NotificationURLSAlreadyShown : QString();
}

// The failures that mean the network can't be reached at all.
bool noNetwork(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::HostNotFoundError || error == QNetworkReply::TemporaryNetworkFailureError ||
           error == QNetworkReply::NetworkSessionFailedError || error == QNetworkReply::UnknownNetworkError;
}

}  // namespace

// ---------------------------------------------------------------- the check

namespace NoticeChecker {

QString NoticeAddress() {
    const App::WebSite site = App::instance() ? App::instance()->VendorSite : App::WebSite();
    // The two parts are joined as they are, so a slash between them has to come from one of them.
    return site.Address + site.NoticeFile;
}

void CheckForNoticesToDisplayToUser() {
    App* app = App::instance();
    if (app && app->SafeMode)
        return;
    // Kept aside because latest() is overwritten before the old socket is deleted. Deleting a null
    // pointer on the first check does nothing.
    NoticeCheckerSocket* previous = latest();
    latest() = new NoticeCheckerSocket(NoticeAddress(), app);
    // The newest check takes the place of the one before, whose request is
    // given up.
    delete previous;
}

NoticeCheckerSocket* Current() {
    return latest();
}

}  // namespace NoticeChecker

NoticeCheckerSocket::NoticeCheckerSocket(const QString& url, QObject* parent) : QObject(parent) {
    m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kTimeoutMs);
    // The request runs asynchronously and reports through the event loop, so the connections made
    // below are in time. A timeout also ends in finished, as an error.
    m_reply = m_network->get(request);
    // A body far larger than any notice is cut off at once; what arrived is
    // then too large to show.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // The limit counts characters but received counts bytes. A UTF-8 character takes at most
        // four bytes, so a notice within the limit is never cut: for 1000 characters the cut would
        // come above 4000 bytes.
        if (m_reply && received > 4 * kMaxNoticeChars) {
            // Marked before the abort, because aborting makes the reply finish and onReply reads
            // the mark to tell this case from a network error.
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

void NoticeCheckerSocket::disconnectReply() {
    if (m_reply) {
        // Disconnected before the abort, which would otherwise run onReply for a request already
        // given up. With no reply held the whole method does nothing, so it may be called
        // repeatedly.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = nullptr;
}

void NoticeCheckerSocket::onReply(QNetworkReply* reply) {
    // Body, error and mark are all taken from the reply first. Clearing m_reply then keeps
    // disconnectReply() from handling the same reply again while the result is processed.
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const bool tooLarge = reply->property("tooLarge").toBool();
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
    // Set before the signal, so that listeners already find it true. Both happen for every
    // outcome: too large, failed or handled.
    m_done = true;
    Q_EMIT finished();
}

// Reads one comma-separated line: "true", the page, the action address, a fourth field that only
// has to exist, and optionally the lowest and highest version. True is returned only when the
// window was shown; every refusal or logged error gives false.
bool NoticeCheckerSocket::HandleResult(const QString& content) {
    try {
        if (content.size() > kMaxNoticeChars) {
            Debug::Warning(QStringLiteral("NoticeCheckerSocket: a notice of ") + QString::number(content.size()) +
                               QStringLiteral(" characters is too large to show; ignored"),
                           2);
            return false;
        }
        const QStringList fields = content.split(QLatin1Char(','));
        // Splitting an empty text still yields one empty field, so the content itself is tested as
        // well.
        if (content.isEmpty() || fields.isEmpty())
            return false;
        if (fields[0].compare(QLatin1String("true"), Qt::CaseInsensitive) != 0)
            return false;
        // The exception is caught at the end of this method and becomes a logged warning and
        // false.
        if (fields.size() < 2)
            throw OutOfBoundsException(QStringLiteral("the notice line has no page address"));
        const QString page = fields[1];
        if (dismissedNotices().contains(page, Qt::CaseInsensitive))
            return false;
        if (fields.size() >= 6) {
            // The part before the first space is compared, so "3.1.4 (Beta 2)" counts as 3.1.4.
            // With bounds 3.0.0 and 3.2.0 it passes, and both bounds are inclusive. In text order
            // 3.10.0 comes before 3.9.0.
            const QString running = App::instance() ? App::instance()->GetVersion().section(QLatin1Char(' '), 0, 0)
                                                    : QString();
            // Text order, not numeric: the bounds are compared as written.
            if (running.compare(fields[4], Qt::CaseInsensitive) < 0 ||
                running.compare(fields[5], Qt::CaseInsensitive) > 0) {
                disconnectReply();
                return false;
            }
        }
        // Four or five fields are a complete notice without version bounds. A shorter line gets
        // here only if its page was not dismissed.
        if (fields.size() < 4)
            throw OutOfBoundsException(QStringLiteral("the notice line ends before its fourth field"));
        const QString action = fields[2];
        // The action address may be empty, which leaves the notice without an action button, but
        // one that is given must be a web address like the page.
        if (!isWebAddress(page) || (!action.isEmpty() && !isWebAddress(action))) {
            Debug::Warning(QStringLiteral("NoticeCheckerSocket: a notice whose addresses are not web pages; ignored"),
                           2);
            disconnectReply();
            return false;
        }
        // The window is shared, so a notice arriving while an earlier one is still open replaces
        // its link.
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

// ---------------------------------------------------------------- the window

wNoticeAvailable* wNoticeAvailable::instance() {
    if (!sharedNotice())
        sharedNotice() = new wNoticeAvailable();
    return sharedNotice();
}

wNoticeAvailable* wNoticeAvailable::current() {
    return sharedNotice();
}

wNoticeAvailable::wNoticeAvailable() {
    // Only closing deletes the window. The buttons merely hide it, and the next notice uses the
    // same object again.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("wNoticeAvailable"));
    if (App* app = App::instance())
        app->AddMenuBarTo(this);
    setWindowTitle(QStringLiteral("Bellwick"));
    resize(1000, 700);
    setMinimumSize(64, 64);
    auto* body = new QWidget(this);
    // A plain child widget does not paint its own background unless told to, so the white palette
    // would have no effect without this.
    body->setAutoFillBackground(true);
    QPalette white = body->palette();
    white.setColor(QPalette::Window, Qt::white);
    body->setPalette(white);
    auto* layout = new QVBoxLayout(body);
    // The page is not loaded here: its address is offered as a link that
    // opens in the browser.
    page = new QLabel(body);
    page->setAlignment(Qt::AlignCenter);
    page->setTextFormat(Qt::RichText);
    page->setOpenExternalLinks(true);
    layout->addWidget(page, 1);
    auto* strip = new QHBoxLayout;
    cbDontShow = new QCheckBox(QStringLiteral("Don't show again"), body);
    pbCancel = new QPushButton(QStringLiteral("Not Now"), body);
    pbAction = new QPushButton(QStringLiteral("Find Out More..."), body);
    pbAction->setDefault(true);
    strip->addWidget(cbDontShow);
    strip->addStretch(1);
    strip->addWidget(pbCancel);
    strip->addWidget(pbAction);
    layout->addLayout(strip);
    setCentralWidget(body);
    // The keyboard order starts at the action button, although the check box comes first in the
    // strip.
    setTabOrder(pbAction, pbCancel);
    setTabOrder(pbCancel, cbDontShow);
    // The address is tested again right before it is opened, and trimmed because the test looks at
    // the trimmed text. The check box is honoured whether or not a page opens.
    connect(pbAction, &QPushButton::clicked, this, [this] {
        if (isWebAddress(ActionDestinationURL))
            DesktopShell::instance().openUrl(QUrl(ActionDestinationURL.trimmed()));
        DontShowAgain();
        hide();
    });
    connect(pbCancel, &QPushButton::clicked, this, [this] {
        DontShowAgain();
        hide();
    });
}

wNoticeAvailable::~wNoticeAvailable() = default;

void wNoticeAvailable::DisplayURL(const QString& url) {
    const QString shown = url.toHtmlEscaped();
    // The single argument fills both places, so the link's text is its target. It is escaped for
    // the HTML, while URLShown keeps the raw address for the dismissed list.
    page->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(shown));
    URLShown = url;
}

void wNoticeAvailable::SetActionButtonDestination(const QString& url) {
    ActionDestinationURL = url;
    if (url.isEmpty())
        pbAction->setVisible(false);
}

void wNoticeAvailable::DontShowAgain() {
    if (!cbDontShow->isChecked())
        return;
    App* app = App::instance();
    if (!app || !app->Prefs)
        return;
    // A reference, so the append below changes the settings object itself.
    QString& dismissed = app->Prefs->NotificationURLSAlreadyShown;
    if (dismissed.contains(URLShown, Qt::CaseInsensitive))
        return;
    // The space separates the entries: after one address the next gives "first second". A repeated
    // dismissal is stopped above and does not grow the text.
    dismissed += QLatin1Char(' ') + URLShown;
}

void wNoticeAvailable::closeEvent(QCloseEvent* event) {
    // Closing by the title bar respects the check box just as the two buttons do.
    DontShowAgain();
    hide();
    QMainWindow::closeEvent(event);
}

bool wNoticeAvailable::close_Action() {
    close();
    return true;
}
