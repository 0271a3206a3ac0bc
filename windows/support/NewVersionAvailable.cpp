/*
 * Builds a fixed-size notice window and carries out the answer the user picks. The constructor
 * lays out the controls by hand and connects the buttons and the picture to their handlers. "Not
 * Now" and "Stop Checking" write their answer to the preferences through prefs() before closing,
 * while "Download" hands an address to the desktop shell and changes no preference. A failure in a
 * button handler is caught there and logged; the download handler first passes it to
 * rethrowIfEnding.
 */
#include "windows/support/NewVersionAvailable.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/sound/SoundPlayer.h"
#include "settings/Preferences_o.h"
#include "windows/support/PictureCanvas.h"
#include "windows/support/SupportAddresses.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// Throws when the app or its preferences are missing. Both callers use it before close(), so in
// that case the window stays open and only a warning is logged.
Preferences_o& prefs() {
    App* app = App::instance();
    if (!app || !app->Prefs)
        throw NilObjectException(QStringLiteral("no preferences"));
    return *app->Prefs;
}

}  // namespace

NewVersionAvailable::NewVersionAvailable(const QString& message, const QString&) : BWWindow(nullptr) {
    // close() destroys the object, so it must be created with new and its pointer not used once
    // the window has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("NewVersionAvailable"));
    setWindowTitle(QStringLiteral("Bellwick Update"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(false);
    setFixedSize(477, 162);

    Label1 = new QLabel(QStringLiteral("A newer version of Bellwick is available"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(100, 14, 368, 23);
    pbDownload = new QPushButton(QStringLiteral("Download"), this);
    pbDownload->setGeometry(367, 122, 90, 20);
    pbDownload->setDefault(true);
    pbLater = new QPushButton(QStringLiteral("Not Now"), this);
    pbLater->setGeometry(265, 122, 90, 20);
    // An auto-default button takes over Enter while it has the focus. With that off here and on
    // "Stop Checking", Enter still means "Download".
    pbLater->setAutoDefault(false);
    pbStopChecking = new QPushButton(QStringLiteral("Stop Checking"), this);
    pbStopChecking->setGeometry(100, 122, 119, 20);
    pbStopChecking->setAutoDefault(false);
    ServerMessage = new QLabel(this);
    ServerMessage->setObjectName(QStringLiteral("ServerMessage"));
    ServerMessage->setGeometry(100, 39, 349, 62);
    QFont small = ServerMessage->font();
    small.setPixelSize(11);
    ServerMessage->setFont(small);
    Canvas1 = new PictureCanvas(QStringLiteral("icon64.png"), this);
    Canvas1->setGeometry(20, 14, 68, 69);
    // QLabel's default format detects rich text by itself. With PlainText, a message holding a
    // bold tag shows the tag's own characters.
    for (QLabel* label : {Label1, ServerMessage}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setTextFormat(Qt::PlainText);
    }
    connect(pbDownload, &QPushButton::clicked, this, &NewVersionAvailable::pbDownload_Action);
    connect(pbLater, &QPushButton::clicked, this, &NewVersionAvailable::pbLater_Action);
    connect(pbStopChecking, &QPushButton::clicked, this, &NewVersionAvailable::pbStopChecking_Action);
    connect(Canvas1, &PictureCanvas::pressed, this, &NewVersionAvailable::Canvas1_MouseDown);
    // The message comes from the network: shown as the text it is.
    ServerMessage->setText(message);
}

void NewVersionAvailable::pbDownload_Action() {
    try {
        // This branch returns before close(). The path below it closes the window even when there
        // was no address to open.
        if (App::instance() && App::instance()->StageCode() == 2) {
            DesktopShell::instance().openUrlOrTell(QUrl(SupportAddresses::current().BetaGroupPage));
            return;
        }
        const QString address = SupportAddresses::current().DownloadAddress();
        if (address.isEmpty())
            Debug::Warning(QStringLiteral("NewVersionAvailable.pbDownload.Action platform not supported"), 3);
        else
            DesktopShell::instance().openUrlOrTell(QUrl(address));
        close();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewVersionAvailable.pbDownload.Action"), 3, std::current_exception());
        DesktopShell::instance().beep();
    }
}

void NewVersionAvailable::pbLater_Action() {
    try {
        // Stamped at the click, not when the window appeared, so time spent with the window open
        // does not shorten the wait.
        prefs().CheckUpdatesLastCheck = Date::now();
        close();
    } catch (...) {
        Debug::Warning(QStringLiteral("NewVersionAvailable.pbLater.Action: ") + RuntimeExceptionPlus::typeOfException(std::current_exception()), 3);
    }
}

void NewVersionAvailable::pbStopChecking_Action() {
    try {
        prefs().CheckUpdatesMode = 0;
        close();
    } catch (...) {
        Debug::Warning(QStringLiteral("NewVersionAvailable.pbStopChecking.Action: ") +
                           RuntimeExceptionPlus::typeOfException(std::current_exception()),
                       3);
    }
}

bool NewVersionAvailable::Canvas1_MouseDown() {
    Debug::Warning(QStringLiteral("Thank you for making a little logo very happy."), 3);
    SoundPlayer::instance().play(TimerSound::Applause);
    return false;
}

// The title bar's close button ends here too and records no answer: neither update preference
// changes.
void NewVersionAvailable::closeEvent(QCloseEvent* event) {
    // Not the dialog's close step, which would only hide the window.
    QWidget::closeEvent(event);
}

bool NewVersionAvailable::Close_Action() {
    close();
    return true;
}
