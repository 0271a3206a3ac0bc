/*
 * Shows a fixed-size announcement window and turns its clicks into opened web pages or a stored
 * preference. The constructor places the controls by hand and connects their signals to the
 * handlers below, while Event_Open sets the colours for the current appearance. A guarded pointer
 * shared by instance() and current() tracks the window. The button handlers that dismiss it,
 * Escape and Close_Action end in close(), and the deletion that follows empties that pointer.
 */
#include "windows/support/BellwickiOSAvailable.h"

#include "core/App.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/DesktopShell.h"
#include "settings/Preferences_o.h"
#include "ui/controls/CanvasGradient.h"
#include "windows/support/PictureCanvas.h"
#include "windows/support/SupportAddresses.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

// QPointer turns null by itself when the window is destroyed, so the next instance() call builds a
// new one and no stale address is handed out.
QPointer<BellwickiOSAvailable>& shared() {
    static QPointer<BellwickiOSAvailable> window;
    return window;
}

}  // namespace

BellwickiOSAvailable* BellwickiOSAvailable::instance() {
    if (!shared())
        shared() = new BellwickiOSAvailable();
    return shared();
}

// Never creates the window: the result is null when there is none, so callers must check it.
BellwickiOSAvailable* BellwickiOSAvailable::current() {
    return shared();
}

BellwickiOSAvailable::BellwickiOSAvailable() : BWWindow(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("BellwickiOSAvailable"));
    setWindowTitle(QStringLiteral("Bellwick for iPhone / iPad"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // The fixed size is what lets the pixel positions below stand without a resize handler.
    setFixedSize(398, 576);

    Label1 = new QLabel(QStringLiteral("Bellwick is also available \nfor your iPhone and iPad"), this);
    QFont big = Label1->font();
    big.setPixelSize(18);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setGeometry(10, 263, 378, 56);
    Label2 = new QLabel(this);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setGeometry(20, 331, 358, 114);
    for (QLabel* label : {Label1, Label2}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    Label2->setText(QStringLiteral("Track your time and expenses on the go and have them\nautomatically synced to "
                                   "Bellwick on your computer"));
    Shadow = new CanvasGradient(this);
    Shadow->setObjectName(QStringLiteral("Shadow"));
    // Starts at y 227, exactly where the 227-pixel-high banner ends; change both together.
    Shadow->setGeometry(0, 227, 398, 14);
    Shadow->Init(QColor(0x86, 0x87, 0x86), QColor(0xFF, 0xFF, 0xFF), false, false, false);
    Canvas2 = new PictureCanvas(QStringLiteral("iphonesync1.png"), this);
    Canvas2->setGeometry(0, 0, 398, 227);
    pbFindOutMore = new QPushButton(QStringLiteral("Download..."), this);
    pbFindOutMore->setGeometry(137, 470, 132, 20);
    // With auto-default off, focus here does not take the Enter key away from pbOK.
    pbFindOutMore->setAutoDefault(false);
    pbOK = new QPushButton(QStringLiteral("Got It"), this);
    pbOK->setGeometry(292, 536, 96, 20);
    pbOK->setDefault(true);
    pbRemind = new QPushButton(QStringLiteral("Remind Me Later"), this);
    pbRemind->setGeometry(128, 536, 152, 20);
    pbRemind->setAutoDefault(false);
    Line1 = new QWidget(this);
    Line1->setGeometry(0, 517, 398, 1);
    // A plain child widget paints no background of its own, so without this the line would be
    // invisible.
    Line1->setAutoFillBackground(true);
    QPalette line = Line1->palette();
    line.setColor(QPalette::Window, QColor(0, 0, 0, 128));
    Line1->setPalette(line);

    connect(Canvas2, &PictureCanvas::pressed, this, &BellwickiOSAvailable::Canvas2_MouseDown);
    connect(Canvas2, &PictureCanvas::entered, this, &BellwickiOSAvailable::Canvas2_MouseEnter);
    connect(Canvas2, &PictureCanvas::left, this, &BellwickiOSAvailable::Canvas2_MouseExit);
    connect(pbFindOutMore, &QPushButton::clicked, this, &BellwickiOSAvailable::pbFindOutMore_Action);
    connect(pbOK, &QPushButton::clicked, this, &BellwickiOSAvailable::pbOK_Action);
    connect(pbRemind, &QPushButton::clicked, this, &BellwickiOSAvailable::pbRemind_Action);
    // Both centres are relative to their own rectangles, so the difference is the top-left corner.
    // With an available area of 1440 x 900 at 0,0, that is (719,449) - (198,287) = (521,162).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void BellwickiOSAvailable::Event_Open() {
    // Dark: the system's background shows and the shadow goes.
    const bool dark = ColourScheme::IsDarkMode();
    setAutoFillBackground(!dark);
    if (dark) {
        Shadow->hide();
    } else {
        // Changes a copy of the palette, so roles other than Window keep their colours.
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    }
}

bool BellwickiOSAvailable::Canvas2_MouseDown() {
    DesktopShell::instance().openUrlOrTell(QUrl(
        SupportAddresses::MobileAppPage(QStringLiteral("utm_source=dsktop&utm_medium=banner&utm_campaign=startupad"))));
    return false;
}

void BellwickiOSAvailable::Canvas2_MouseEnter() {
    // Override cursors form an application-wide stack; replacing the top entry avoids pushing
    // another one.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::PointingHandCursor);
    else
        QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
}

void BellwickiOSAvailable::Canvas2_MouseExit() {
    // Pops until the stack is empty, because a single restore would uncover any entry beneath.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void BellwickiOSAvailable::pbFindOutMore_Action() {
    DesktopShell::instance().openUrlOrTell(QUrl(SupportAddresses::current().AppStorePage));
}

void BellwickiOSAvailable::pbOK_Action() {
    // Without an App or its Prefs the choice is not recorded, but the window still closes.
    if (App* app = App::instance(); app && app->Prefs)
        app->Prefs->ShowBellwickiOSAd = false;
    close();
}

// Leaves ShowBellwickiOSAd as it was, unlike pbOK_Action.
void BellwickiOSAvailable::pbRemind_Action() {
    close();
}

void BellwickiOSAvailable::reject() {
    pbRemind->click();
}

// Bypasses the dialog's own close handling, which would call reject() and so click pbRemind and
// close again.
void BellwickiOSAvailable::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
}

bool BellwickiOSAvailable::Close_Action() {
    close();
    return true;
}
