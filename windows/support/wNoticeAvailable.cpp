/*
 * Shows a notice as a web page fetched over the network, above a strip with an action button, "Not
 * Now" and a box to dismiss the notice. DisplayURL starts the download and pageArrived puts the
 * result into the viewer, while SetActionButtonDestination decides whether the action button
 * appears. Both buttons and closing end in DontShowAgain and hide; the buttons leave the window
 * alive for the next notice, whereas closing also deletes it. The notice's address, its links and
 * the action's address are opened only if NoticeCheckerSocket::SafeAddress accepts them.
 */
#include "windows/support/wNoticeAvailable.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/desktop/DesktopShell.h"
#include "settings/Preferences_o.h"
#include "windows/support/HTMLViewer.h"
#include "windows/support/NoticeCheckerSocket.h"
#include "ui/ShellCommands.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QUrl>

namespace {

// Becomes null when a closed window is deleted. After a mere hide it still holds the window, with
// the last notice's address and tick.
QPointer<wNoticeAvailable>& shared() {
    static QPointer<wNoticeAvailable> window;
    return window;
}

// The designed content area; the strip keeps its distances to its edges.
constexpr int kWidth = 1000;
// The numbers subtracted from these two in placeStrip are positions in this 1000 by 700 design, so
// the constants cannot change without them.
constexpr int kHeight = 700;

}  // namespace

wNoticeAvailable* wNoticeAvailable::instance() {
    if (!shared())
        shared() = new wNoticeAvailable();
    return shared();
}

wNoticeAvailable* wNoticeAvailable::current() {
    return shared();
}

wNoticeAvailable::wNoticeAvailable() {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("wNoticeAvailable"));
    if (App* app = App::instance())
        ShellCommands::Of().AddMenuBarTo(this);
    setWindowTitle(QStringLiteral("Bellwick"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    auto* body = new QWidget(this);
    body->setAutoFillBackground(true);
    QPalette white = body->palette();
    white.setColor(QPalette::Window, Qt::white);
    body->setPalette(white);
    setCentralWidget(body);
    HTMLViewer1 = new HTMLViewer(body);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    pbAction = new QPushButton(QStringLiteral("Find Out More..."), body);
    pbAction->setObjectName(QStringLiteral("pbAction"));
    pbAction->setDefault(true);
    cbDontShow = new QCheckBox(QStringLiteral("Don't show again"), body);
    cbDontShow->setObjectName(QStringLiteral("cbDontShow"));
    QFont small = cbDontShow->font();
    small.setPixelSize(11);
    cbDontShow->setFont(small);
    pbCancel = new QPushButton(QStringLiteral("Not Now"), body);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    setTabOrder(HTMLViewer1, pbAction);
    setTabOrder(pbAction, pbCancel);
    setTabOrder(pbCancel, cbDontShow);
    // Replies are children of the manager and the manager is a child of the window, so a download
    // still running does not outlive the window.
    m_network = new QNetworkAccessManager(this);
    connect(pbAction, &QPushButton::clicked, this, &wNoticeAvailable::pbAction_Action);
    connect(pbCancel, &QPushButton::clicked, this, &wNoticeAvailable::pbCancel_Action);
    // A clicked link is handed to the desktop and does not replace the notice in the viewer.
    connect(HTMLViewer1, &HTMLViewer::linkClicked, this, [](const QUrl& link) {
        const QString address = link.toString();
        if (NoticeCheckerSocket::SafeAddress(address))
            DesktopShell::instance().openUrlOrTell(link);
        else
            Debug::Warning(QStringLiteral("wNoticeAvailable: a link that is not a secure web address; not opened: ") +
                               address,
                           3);
    });
    // The menu's height comes on top, so that the body below it keeps the full 700.
    resize(kWidth, kHeight + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    // The controls keep their design places and sizes: a smaller window
    // would cut their texts or lay them over each other.
    setMinimumSize(size());
    placeStrip();
}

wNoticeAvailable::~wNoticeAvailable() = default;

// Each place is a fixed distance from the right or bottom edge: the action button starts 172 from
// the right, so at 828 in a body 1000 wide and at 1028 in one 1200 wide. The viewer takes all but
// the lowest 43.
void wNoticeAvailable::placeStrip() {
    QWidget* body = centralWidget();
    const int w = body->width();
    const int h = body->height();
    HTMLViewer1->setGeometry(0, 0, w, h - (kHeight - 657));
    pbAction->setGeometry(w - (kWidth - 828), h - (kHeight - 669), 152, 20);
    // Without an action button "Not Now" takes a place 10 to the right of it.
    const int cancelLeft = pbAction->isHidden() ? 838 : 736;
    pbCancel->setGeometry(w - (kWidth - cancelLeft), h - (kHeight - 669), 80, 20);
    cbDontShow->setGeometry(10, h - (kHeight - 670), 212, 20);
}

// The default mark of a button acts on Return only inside a QDialog, and this is a QMainWindow, so
// the keys are handled here. click() takes the same path as the mouse.
void wNoticeAvailable::keyPressEvent(QKeyEvent* event) {
    // Return is the action button's (the default), Escape "Not Now"'s.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !pbAction->isHidden())
        pbAction->click();
    else if (event->key() == Qt::Key_Escape)
        pbCancel->click();
    else
        QMainWindow::keyPressEvent(event);
}

void wNoticeAvailable::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeStrip();
}

// Can be called again while an earlier page is still loading; that download is dropped and the
// viewer emptied first, so the old notice never stands under the new address.
void wNoticeAvailable::DisplayURL(const QString& url) {
    if (m_page) {
        // Must come before abort(), which emits finished at once and would run pageArrived for the
        // abandoned reply. As that slot no longer runs, the reply is released here.
        m_page->disconnect(this);
        m_page->abort();
        m_page->deleteLater();
    }
    HTMLViewer1->ShowHtml(QString());
    // The box answered the notice it was ticked on: a reused window asks
    // afresh for another notice.
    if (url.compare(URLShown, Qt::CaseInsensitive) != 0)
        cbDontShow->setChecked(false);
    // Set before the address is tested, because DontShowAgain records this value even if nothing
    // was loaded.
    URLShown = url;
    if (!NoticeCheckerSocket::SafeAddress(url)) {
        Debug::Warning(QStringLiteral("wNoticeAvailable: not a secure web address; not loaded: ") + url, 3);
        return;
    }
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(NoticeCheckerSocket::kTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    m_page = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxPageBytes) {
            // Marked before abort(), since abort() emits finished and pageArrived reads the mark
            // during that call.
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { pageArrived(reply); });
}

void wNoticeAvailable::pageArrived(QNetworkReply* reply) {
    // Takes effect only back in the event loop, so the reply can still be read below. m_page is
    // cleared to keep DisplayURL from aborting a finished reply.
    reply->deleteLater();
    if (m_page == reply)
        m_page = nullptr;
    const QByteArray body = reply->readAll();
    // The size is tested again for a body whose excess no progress signal reported. Exactly
    // kMaxPageBytes is still accepted.
    if (reply->property("tooLarge").toBool() || body.size() > kMaxPageBytes) {
        Debug::Warning(QStringLiteral("wNoticeAvailable: the page at ") + reply->url().toString() +
                           QStringLiteral(" is larger than 2 MiB; not shown"),
                       3);
        return;
    }
    // An error alone is not enough to give up: a 404 that comes with a page of its own is shown,
    // and only an error with an empty body ends here.
    if (reply->error() != QNetworkReply::NoError && body.isEmpty()) {
        Debug::Warning(QStringLiteral("wNoticeAvailable: the page could not be loaded: ") + reply->errorString(), 3);
        return;
    }
    HTMLViewer1->ShowHtml(QString::fromUtf8(body));
}

void wNoticeAvailable::SetActionButtonDestination(const QString& url) {
    ActionDestinationURL = url;
    // A reused window gets its button back for a notice that has an action.
    pbAction->setVisible(!url.isEmpty());
    // Showing or hiding the button does not resize the window, so "Not Now" has to be moved here.
    placeStrip();
}

void wNoticeAvailable::DontShowAgain() {
    if (!cbDontShow->isChecked())
        return;
    App* app = App::instance();
    if (!app || !app->Prefs)
        return;
    // A reference, so the append below changes the preference itself.
    QString& dismissed = app->Prefs->NotificationURLSAlreadyShown;
    if (NoticeCheckerSocket::Dismissed(dismissed, URLShown))
        return;
    // Each address follows a space: dismissing A and then B turns an empty list into " A B". The
    // test above keeps an address from being added twice, for instance by a button first and by
    // closing later.
    dismissed += QLatin1Char(' ') + URLShown;
}

// With an address that is not accepted nothing opens, but the tick is still recorded and the
// window hidden.
void wNoticeAvailable::pbAction_Action() {
    if (NoticeCheckerSocket::SafeAddress(ActionDestinationURL))
        DesktopShell::instance().openUrlOrTell(QUrl(ActionDestinationURL));
    DontShowAgain();
    hide();
}

void wNoticeAvailable::pbCancel_Action() {
    DontShowAgain();
    hide();
}

// The tick counts here as well, so closing by the title bar dismisses a notice just as the buttons
// do. The base class accepts the event, after which the window is deleted.
void wNoticeAvailable::closeEvent(QCloseEvent* event) {
    DontShowAgain();
    hide();
    QMainWindow::closeEvent(event);
}

bool wNoticeAvailable::Close_Action() {
    close();
    return true;
}
