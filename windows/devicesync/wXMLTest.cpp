/*
 * Shows sync traffic by polling: a timer owned by the window takes the last sent and received
 * texts from NetworkUtils and puts them in two text areas. Ticking the debug box sets the
 * preference that each tick checks, then opens the window. Closing deletes the window and its
 * timer, so polling ends and sWindow turns null, ready for the next Show.
 */
#include "windows/devicesync/wXMLTest.h"

#include "core/App.h"
#include "settings/Preferences_o.h"
#include "sync/device/NetworkUtils.h"
#include "ui/controls/EscapeCloses.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QLabel>
#include <QResizeEvent>
#include <QTimer>

namespace {

// Positions at the window's first size; the areas and the help text keep
// their distance to the sides they are tied to.
constexpr int kSendTop = 26, kSendHeight = 229;
constexpr int kReceiveTop = 289;
// Space kept below the received area: 623 - 565 = 58. The two gaps after it come to 46 and 41.
constexpr int kReceiveBottomGap = wXMLTest::kHeight - (289 + 276);
constexpr int kHelpBottomGap = wXMLTest::kHeight - 577;
constexpr int kHelpRightGap = wXMLTest::kWidth - (9 + 827);

// A missing application or preferences object counts as the preference being off.
bool showing() {
    App* app = App::instance();
    return app && app->Prefs && app->Prefs->WinPrefiPhoneShowXML.load();
}

}  // namespace

QPointer<wXMLTest> wXMLTest::sWindow;

wXMLTest::wXMLTest(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sync Watcher"));
    CloseOnEscape(this);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    taSend = new TextAreaWithSpellCheckingAndCopyPasteMenu(this);
    taSend->setObjectName(QStringLiteral("taSend"));
    taSend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    taReceive = new TextAreaWithSpellCheckingAndCopyPasteMenu(this);
    taReceive->setObjectName(QStringLiteral("taReceive"));
    taReceive->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Label1 = new QLabel(QStringLiteral("Sent"), this);
    Label1->setGeometry(11, 4, 163, 16);
    Label2 = new QLabel(QStringLiteral("Received"), this);
    Label2->setGeometry(20, 267, 163, 20);

    App* app = App::instance();
    const QString mail = app ? app->VendorSite.SupportMail : App::WebSite().SupportMail;
    HelpLabel = new QLabel(
        QStringLiteral("This window shows data sent to and from your iOS device. If something is not working right, "
                       "you may wish to click above and select all (CTRL A), copy and paste into an e-mail to ") +
            mail,
        this);
    HelpLabel->setWordWrap(true);
    HelpLabel->setTextFormat(Qt::PlainText);
    QFont small = HelpLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    HelpLabel->setFont(small);

    setTabOrder(taSend, taReceive);

    UpdateTextTimer = new QTimer(this);
    UpdateTextTimer->setInterval(kPeriodMs);
    connect(UpdateTextTimer, &QTimer::timeout, this, &wXMLTest::UpdateTextTimer_Action);
    // The first tick comes one period later, so the areas of a new window stay empty for about a
    // second even when data waits.
    UpdateTextTimer->start();

    resize(kWidth, kHeight);
}

wXMLTest* wXMLTest::Show() {
    if (!sWindow)
        sWindow = new wXMLTest();
    sWindow->show();
    sWindow->raise();
    return sWindow;
}

wXMLTest* wXMLTest::Current() {
    return sWindow;
}

void wXMLTest::ShowSyncCommunicationsBox(bool ticked) {
    if (!ticked)
        return;
    // Without an application or its preferences the window still opens, but its ticks take
    // nothing.
    if (App* app = App::instance(); app && app->Prefs)
        app->Prefs->WinPrefiPhoneShowXML = true;
    Show();
}

void wXMLTest::UpdateTextTimer_Action() {
    // Leaves before any take: a take empties the store, and the text would be lost unseen.
    if (!showing())
        return;
    // Each take empties the store in the same step, so a document stored
    // meanwhile is either shown now or waits for the next tick.
    const QString sent = NetworkUtils::TakeLastDataSent();
    // Empty means nothing new came; writing it would wipe the text on show.
    if (!sent.isEmpty())
        taSend->setPlainText(sent);
    const QString received = NetworkUtils::TakeLastDataReceived();
    if (!received.isEmpty())
        taReceive->setPlainText(received);
}

void wXMLTest::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    taSend->setGeometry(0, kSendTop, w, kSendHeight);
    // At the first height of 623 this gives 623 - 289 - 58 = 276; at the minimum of 64 the
    // difference is negative and is held at 0.
    taReceive->setGeometry(0, kReceiveTop, w, std::max(0, h - kReceiveTop - kReceiveBottomGap));
    HelpLabel->setGeometry(9, h - kHelpBottomGap, std::max(0, w - 9 - kHelpRightGap), 38);
}
