// The update check: one hidden window per check, its request and its result.
#include "app/VersionCheckerWin.h"

#include "windows/support/NewVersionAvailable.h"

#include "app/Shell.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsMail.h"
#include "core/utils/UtilsText.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"

#include <QDialog>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The site's address from the running program, or the built-in one.
Shell::WebSite site() {
    Shell* app = Shell::instance();
    // Without a running Shell a default-built WebSite stands in, so the checker can be built and
    // asked for addresses on its own.
    return app ? app->VendorSite : Shell::WebSite();
}

bool finalStage() {
    Shell* app = Shell::instance();
    // With no Shell the stage counts as final, which makes Init ask for the final-stage document
    // rather than the beta one.
    return !app || app->StageCode() == Shell::kFinalStage;
}

QString shortVersion() {
    Shell* app = Shell::instance();
    // Keeps the text before the first space: "2.1.3 beta" gives "2.1.3". The result is empty when
    // no Shell exists.
    return app ? app->GetVersion().section(QLatin1Char(' '), 0, 0) : QString();
}

// A version "begins with a number other than zero" the way a decimal reader
// reads the start of the text: "2.0.691" reads 2, "0.9.1" reads 0.9, "0" and
// "<html>" read zero. That start must have the program's own form, numbers
// joined by points: a page that merely begins with a number ("503 Service
// Unavailable" from a proxy, "500,Internal Server Error") is no version,
// and must not tell the user of a newer one.
bool usableVersion(const QString& field) {
    // Anchored at the start only, and at least one point with digits after it is required: "2.1
    // beta" passes, "5" does not.
    static const QRegularExpression versionForm(QStringLiteral("^[0-9]+(\\.[0-9]+)+"));
    if (!versionForm.match(field).hasMatch())
        return false;
    qsizetype end = 0;
    bool point = false;
    while (end < field.size() && (field[end].isDigit() || (field[end] == QLatin1Char('.') && !point))) {
        point = point || field[end] == QLatin1Char('.');
        ++end;
    }
    return field.left(end).toDouble() != 0.0;
}

}  // namespace

// Hands out a reference to one shared value, in milliseconds, so a caller can change it for the
// whole program. get() reads it for each request; a request already sent keeps the timeout it was
// given.
int& VersionCheckerWin::TransferTimeoutMs() {
    static int timeout = 60000;
    return timeout;
}

// Strictly newer: an equal or older offered version gives false, which ReceiveDownload reports as
// up to date.
bool VersionCheckerWin::IsNewer(const QString& offered, const QString& running) {
    return Utils::CompareVersions(offered, running) > 0;
}

// The rule for each address the check contacts, applied to the first URL in get() and again to
// every redirect. HTTPS may go to any host, plain HTTP only to this computer, and any other scheme
// is refused.
bool VersionCheckerWin::AllowedAddress(const QUrl& url) {
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

VersionCheckerWin::VersionCheckerWin(bool displayDialog, QWidget* parent)
    : QWidget(parent), displayDialogIfNoNewVersionAvailable(displayDialog) {
    // Closing the window deletes it, along with the labels and the network manager it owns. Code
    // that keeps a pointer to a checker must allow for that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Check for Updates"));
    setFixedSize(402, 313);
    auto* layout = new QVBoxLayout(this);
    m_old = new QLabel(QStringLiteral("..."), this);
    m_current = new QLabel(QStringLiteral("checking..."), this);
    m_status = new QLabel(QStringLiteral("There is a new version available for download!"), this);
    // The current version is the update site's text: shown as written, never
    // laid out as markup (which could load a local file).
    for (QLabel* label : {m_old, m_current, m_status})
        label->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignCenter);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    m_status->hide();
    auto* link = new QLabel(this);
    const Shell::WebSite web = site();
    // This label is markup, unlike the three above, so the site's address and name are escaped
    // before they go into it.
    link->setText(QStringLiteral("<a href=\"%1/download.html\">Find out more at the %2 download page</a>")
                      .arg(web.Address.toHtmlEscaped(), web.Name.toHtmlEscaped()));
    link->setOpenExternalLinks(true);
    layout->addWidget(new QLabel(QStringLiteral("Your Version:"), this));
    layout->addWidget(m_old);
    layout->addWidget(new QLabel(QStringLiteral("Current Version:"), this));
    layout->addWidget(m_current);
    layout->addWidget(m_status);
    layout->addWidget(link);
    // Must be set before any answer arrives: ReceiveDownload compares the offered version with
    // this label's text.
    m_old->setText(shortVersion());
    m_network = new QNetworkAccessManager(this);
    // Comes last because it uses the labels and m_network. Results arrive through the event loop,
    // even for a refused address, so the creator can still hide the window or connect to finished
    // after the constructor returns.
    Init();
}

VersionCheckerWin::~VersionCheckerWin() = default;

QString VersionCheckerWin::currentVersionText() const {
    return m_current->text();
}

QString VersionCheckerWin::statusText() const {
    return m_status->text();
}

bool VersionCheckerWin::statusShown() const {
    // Asks whether the label itself was hidden. isVisible() would be false whenever the checker
    // window is hidden, whatever the label's own state.
    return !m_status->isHidden();
}

void VersionCheckerWin::Init() {
    try {
        // Marks the first of two attempts. ConnectionFailed reads this flag to choose between
        // asking for the fallback document and reporting the failure.
        CheckingPlatformSpecific = true;
        m_state = State::CheckingPlatform;
        m_current->setText(QStringLiteral("checking..."));
        get(finalStage() ? QStringLiteral("/UsedByDesktopApp/version2mac.txt")
                         : QStringLiteral("/UsedByDesktopApp/version2macbeta.txt"));
        m_status->hide();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("VersionCheckerWin.Init"), 3, std::current_exception());
    }
}

// Starts one request and returns at once. The outcome comes later, through onReply or, for a
// refused address, through a queued ConnectionFailed.
void VersionCheckerWin::get(const QString& path) {
    const QUrl url(site().Address + path);
    if (!AllowedAddress(url)) {
        Debug::Warning(QStringLiteral("Version check: refused to ask ") + url.toString() +
                           QStringLiteral(" (only HTTPS leaves this computer)"),
                       2);
        m_failure = QStringLiteral("The update address is not a secure (HTTPS) one: ") + url.toString();
        // Deferred, as a network failure would be: the caller finishes first.
        QMetaObject::invokeMethod(this, &VersionCheckerWin::ConnectionFailed, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs());
    // Under this policy Qt holds each redirect until redirectAllowed is emitted, which gives the
    // handler below the chance to check the target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::redirected, this, [reply](const QUrl& target) {
        if (AllowedAddress(target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        Debug::Warning(QStringLiteral("Version check: refused a redirect to ") + target.toString(), 2);
        // The reason is kept on the reply, so it cannot be mistaken for that of another request.
        // It is set before abort(), since aborting emits finished, and onReply then looks for it.
        reply->setProperty("refusedTarget", target.toString());
        reply->setProperty("refused", true);
        reply->abort();
    });
    // A document larger than any version document is cut off at once.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        // As with a refused redirect, the mark goes on before the abort, so that onReply reports
        // the size and not a cancelled request.
        if (received > kMaxDocumentBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReply(reply); });
}

void VersionCheckerWin::onReply(QNetworkReply* reply) {
    // Deleted later, not here, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    if (reply->property("refused").toBool()) {
        m_failure = QStringLiteral("The update site sent the request on to an address that is not secure: ") +
                    reply->property("refusedTarget").toString();
        ConnectionFailed();
        return;
    }
    const QByteArray body = reply->readAll();
    // The size is checked three ways: the mark left by the progress handler, the bytes actually
    // read and the length the server declared. A missing length header converts to 0 and passes.
    // This comes before the empty-body test, so a download cut off early still gets the size
    // message.
    const bool tooLarge = reply->property("tooLarge").toBool() || body.size() > kMaxDocumentBytes ||
                          reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxDocumentBytes;
    if (tooLarge) {
        Debug::Warning(QStringLiteral("Version check: the document at ") + reply->url().toString() +
                           QStringLiteral(" is too large to be a version document; ignored"),
                       2);
        m_failure = QStringLiteral("The update site's answer is too large to be a version number.");
        ConnectionFailed();
        return;
    }
    // Whatever body arrives is read, whatever its HTTP status; no body is a
    // failed request.
    if (body.isEmpty()) {
        m_failure = reply->error() != QNetworkReply::NoError
                        ? reply->errorString()
                        : QStringLiteral("The update site sent an empty answer.");
        ConnectionFailed();
        return;
    }
    ReceiveDownload(body);
}

// Reads a comma-separated document: the version first, then an optional message. "2.1.0,New
// reports" offers version 2.1.0 with the message "New reports". An unusable version goes to
// ConnectionFailed like a network failure, so a bad first document still leads to the fallback.
void VersionCheckerWin::ReceiveDownload(const QByteArray& bytes) {
    try {
        const QString text = QString::fromUtf8(bytes);
        Debug::Msg(QStringLiteral("Version check found: ") + text);
        const QStringList fields = text.split(QLatin1Char(','));
        if (text.isEmpty() || !usableVersion(fields.first().trimmed())) {
            Debug::Warning(QStringLiteral("Version check: the reply is not a version document; ignored"), 2);
            m_failure = QStringLiteral("The update site's answer is not a version number.");
            ConnectionFailed();
            return;
        }
        m_current->setText(fields.first().trimmed());
        if (IsNewer(m_current->text(), m_old->text())) {
            m_status->setText(QStringLiteral("There is a new version available for download!\nThis is a free ugprade!"));
            // Becomes true only once a notice window is shown. With a missing, empty or oversized
            // message it stays false, and a check the user asked for then gets the plain dialog.
            bool told = false;
            if (fields.size() >= 2 && !fields[1].isEmpty()) {
                if (fields[1].size() > kMaxMessageChars) {
                    Debug::Warning(QStringLiteral("Version check: the message of version ") + fields.first() +
                                       QStringLiteral(" is too large to show; ignored"),
                                   2);
                } else {
                    (new NewVersionAvailable(fields[1], fields.first().trimmed()))->show();
                    told = true;
                }
            }
            m_status->show();
            // This window stays hidden: a check the user asked for answers
            // with a dialog when no notice window did.
            if (!told && displayDialogIfNoNewVersionAvailable)
                DisplayNewVersionDialog(m_current->text());
            finish(State::Newer);
            return;
        }
        // A check made without displayDialog ends silently here; only the labels and the state
        // record the result.
        if (displayDialogIfNoNewVersionAvailable)
            DisplayUpToDateDialog();
        m_status->setText(QStringLiteral("Your version is up to date"));
        m_status->show();
        finish(State::UpToDate);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("VersionCheckerWin.ReceiveDownload"), 3, std::current_exception());
        ConnectionFailed();
    }
}

// Every failed attempt comes here. The first failure moves on to the fallback document and shows
// the user nothing; the second fills in the labels, tells the user if asked to, and finishes as
// Failed.
void VersionCheckerWin::ConnectionFailed() {
    try {
        if (CheckingPlatformSpecific) {
            // Cleared before the next request, so its failure takes the other branch. With an
            // address that get() refuses, the first queued call asks for the fallback, which is
            // refused too, and the second call reports the failure instead of asking again without
            // end.
            CheckingPlatformSpecific = false;
            m_state = State::CheckingFallback;
            get(QStringLiteral("/version.txt"));
            return;
        }
        m_current->setText(QStringLiteral("( unknown )"));
        m_status->setText(QStringLiteral("Could not check for the current version.\n"
                                         "Please visit the home page to check your version."));
        m_status->show();
        if (displayDialogIfNoNewVersionAvailable)
            DisplayFailedDialog();
        finish(State::Failed);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("VersionCheckerWin.ConnectionFailed"), 3, std::current_exception());
    }
}

void VersionCheckerWin::DisplayUpToDateDialog() {
    UserDialogs::MessageDialog dialog;
    dialog.icon = UserDialogs::Icon::Caution;
    dialog.message = QStringLiteral("You're up to date!");
    dialog.explanation = QStringLiteral("Need help? Contact us at ") + site().SupportMail;
    dialog.actionCaption = QStringLiteral("OK");
    dialog.alternateCaption = QStringLiteral("Contact Support");
    dialog.cancelShown = false;
    // The dialog's answer is awaited here, so finish() in ReceiveDownload runs only after the user
    // has replied.
    if (UserDialogs::instance().Dialog(dialog) == UserDialogs::Answer::Alternate) {
        const QString url = Utils::GetMailURL(QStringLiteral("I'm up to date but still have a problem"), QString());
        if (!url.isEmpty())
            DesktopShell::instance().openUrlOrTell(QUrl(url));
    }
}

void VersionCheckerWin::DisplayNewVersionDialog(const QString& version) {
    UserDialogs::MessageDialog dialog;
    dialog.icon = UserDialogs::Icon::Note;
    dialog.message = QStringLiteral("There is a new version available for download!");
    dialog.explanation = QStringLiteral("Version ") + version + QStringLiteral(" is available at:\n\n") + downloadPage();
    dialog.actionCaption = QStringLiteral("OK");
    dialog.alternateCaption = QStringLiteral("Open Download Page");
    dialog.cancelShown = false;
    // Lets the user copy the page address out of the text instead of using the button.
    dialog.selectableText = true;
    if (UserDialogs::instance().Dialog(dialog) == UserDialogs::Answer::Alternate)
        DesktopShell::instance().openUrlOrTell(QUrl(downloadPage()));
}

void VersionCheckerWin::DisplayFailedDialog() {
    UserDialogs::MessageDialog dialog;
    dialog.icon = UserDialogs::Icon::Caution;
    dialog.message = QStringLiteral("Could not check for the current version.");
    // m_failure holds the reason recorded last, so after two failed attempts it is normally the
    // fallback's. With no reason recorded, the text starts directly with the advice.
    dialog.explanation = (m_failure.isEmpty() ? QString() : m_failure + QStringLiteral("\n\n")) +
                         QStringLiteral("Please visit the download page to check your version:\n\n") + downloadPage();
    dialog.actionCaption = QStringLiteral("OK");
    dialog.cancelShown = false;
    dialog.selectableText = true;
    UserDialogs::instance().Dialog(dialog);
}

QString VersionCheckerWin::downloadPage() {
    return site().Address + QStringLiteral("/download.html");
}

void VersionCheckerWin::finish(State state) {
    // The state is stored before the signal, so a slot connected to finished already reads the
    // final one. Callers set the label texts first for the same reason.
    m_state = state;
    Q_EMIT finished();
}
