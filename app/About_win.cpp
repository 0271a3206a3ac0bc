// The About window and the time-travel joke.
#include "app/About_win.h"

#include "app/Shell.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/WindowExtensions.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/sound/SoundPlayer.h"
#include "ui/controls/EscapeCloses.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

// The window deletes itself when closed, and a QPointer then turns null by itself, so instance()
// and current() never see a dangling pointer. It is returned by reference so that instance() can
// store into it.
QPointer<About_win>& shared() {
    static QPointer<About_win> window;
    return window;
}

// The new label belongs to parent, which deletes it. With small set, the inherited font is scaled
// to 85 percent, so 10 points become 8.5.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h, bool small) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(Qt::AlignCenter);
    if (small) {
        QFont font = l->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        l->setFont(font);
    }
    return l;
}

// The program's icon at 64 points, or a drawn mark when it has none.
QPixmap logo() {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(64, 64);
    QPixmap picture(64, 64);
    // A new QPixmap has undefined contents, so it is cleared before anything is drawn on it.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x70, 0x01, 0xB0));
    p.setPen(Qt::NoPen);
    // The disc spans 2 to 62 both ways, which puts its centre at (32, 32), where both white lines
    // start. It is drawn with no pen to have no outline, so a pen has to be set again before the
    // lines.
    p.drawEllipse(2, 2, 60, 60);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(32, 32, 32, 14);
    p.drawLine(32, 32, 46, 38);
    return picture;
}

}  // namespace

// The constructor does not show the window. BringForward therefore runs on both paths, for a
// window just built as well as for one already open.
About_win* About_win::instance() {
    if (!shared())
        shared() = new About_win();
    About_win* window = shared();
    // Asked for again while minimized, it comes back as it was.
    WindowExtensions::BringForward(window);
    return window;
}

// Never creates a window: the result is null before the first opening and again once a closed
// window has been deleted.
About_win* About_win::current() {
    return shared();
}

About_win::About_win() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    // Closing destroys the object, so the next instance() builds a new window and reads the
    // version and site again.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("About_win"));
    setFixedSize(284, 255);
    Label2 = label(this, QString(), 0, 90, 285, 20, false);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    // This text stays visible if VersionLine() throws further down.
    Version_t = label(this, QStringLiteral("Version X"), 0, 114, 285, 20, true);
    // WindowText is the palette role a QLabel draws its text with; the colour equals that of the
    // disc in logo().
    QPalette red = Version_t->palette();
    red.setColor(QPalette::WindowText, QColor(0x70, 0x01, 0xB0));
    Version_t->setPalette(red);
    Label5 = label(this, QString(), 0, 135, 284, 25, true);
    Canvas1 = new QLabel(this);
    Canvas1->setGeometry(108, 14, 68, 69);
    Canvas1->setAlignment(Qt::AlignCenter);
    Canvas1->setPixmap(logo());
    // A QLabel has no clicked signal, so its mouse presses are caught in eventFilter(), which
    // recognises the label by this pointer.
    Canvas1->installEventFilter(this);
    Label1 = label(this, QStringLiteral("© 2026 The Bellwick developers. All rights reserved."), 0, 217, 284, 38, true);
    Label1->setWordWrap(true);
    PushButton1 = new QPushButton(QStringLiteral("Special Thanks"), this);
    PushButton1->setGeometry(16, 172, 128, 24);
    PushButton1->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, &About_win::ShowCredits);
    CloseBut = new QPushButton(QStringLiteral("Close"), this);
    CloseBut->setObjectName(QStringLiteral("CloseBut"));
    CloseBut->setGeometry(152, 172, 116, 24);
    connect(CloseBut, &QPushButton::clicked, this, &QWidget::close);
    CloseOnEscape(this);

    Label2->setText(QStringLiteral("Bellwick"));
    // VersionLine() throws when there is no application object. The failure is logged and the
    // window still opens, except for exceptions that rethrowIfEnding passes on.
    try {
        Version_t->setText(VersionLine());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("About_win.Version_t.Open"), 3, std::current_exception());
    }
    // Without an application a default WebSite is used. The scheme is then replaced whatever the
    // stored address had, so an http address is linked as https.
    const Shell::WebSite site = Shell::instance() ? Shell::instance()->VendorSite : Shell::WebSite();
    QUrl address(site.Address);
    address.setScheme(QStringLiteral("https"));
    // Both parts are escaped because the label reads them as HTML: an ampersand or a quote in the
    // address or name would otherwise break the tag.
    Label5->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toString().toHtmlEscaped(),
                                                                 site.Name.toHtmlEscaped()));
    Label5->setOpenExternalLinks(true);
    setWindowTitle(QStringLiteral("About Bellwick"));
    // Centres the window in the area left free by panels. With 1920 by 1080 free at the origin,
    // (959, 539) minus (141, 127) gives (818, 412). Without a primary screen the position is left
    // to the window system.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

About_win::~About_win() = default;

// With version 2.3.1 and pre-release number 4 the result is "Version 2.3.1 (4) (64 bit)". Callers
// must be ready for the exception thrown when no application exists.
QString About_win::VersionLine() {
    Shell* app = Shell::instance();
    if (!app)
        throw NilObjectException(QStringLiteral("no application"));
    return QStringLiteral("Version ") + app->GetVersion() + QStringLiteral(" (") +
           QString::number(app->NonReleaseVersion()) + QStringLiteral(")") + QStringLiteral(" (64 bit)");
}

// The button is not checked, so a press of any mouse button counts. Other events go on to the base
// class, which leaves the label's painting and layout alone.
bool About_win::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Canvas1 && event->type() == QEvent::MouseButtonPress) {
        LogoClicked();
        // The click is taken whole: no release or drag follows for it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void About_win::LogoClicked() {
    // Logged before the sound is tried, so the note is there even when playing fails.
    Debug::Warning(QStringLiteral("Thank you for making a little logo very happy."), 3);
    try {
        SoundPlayer::instance().play(TimerSound::Applause);
    } catch (...) {
        // A missing clip leaves the logo silent.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("About_win.LogoClicked"), 2, std::current_exception());
    }
}

void About_win::ShowCredits() {
    UserDialogs::instance().Box(QStringLiteral("Special thanks to everyone who tried early versions of Bellwick, "
                                               "reported bugs and asked for the features it has today."),
                                UserDialogs::Icon::Note, UserDialogs::Buttons::Ok);
}

bool About_win::Close_Action() {
    // The window may be deleted as a result of this, so no member is touched afterwards.
    close();
    return true;
}

// ---------------------------------------------------------------- App

bool Shell::FileAboutBellwick_Action() {
    // The returned pointer can be dropped, because the window manages its own lifetime through
    // delete-on-close.
    About_win::instance();
    return true;
}

bool Shell::helpEasterEgg_Action() {
    ShowEasterEgg();
    return true;
}

void Shell::ShowEasterEgg() {
    UserDialogs& dialogs = UserDialogs::instance();
    const QString first = QStringLiteral("Ready to attempt reverse time travel!\n\nTravelling to your past is not "
                                         "supported on some systems.");
    // Any answer but Ok ends the joke here, and the second box is not shown.
    if (dialogs.Box(first, UserDialogs::Icon::Note, UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok)
        return;
    dialogs.Box(QStringLiteral("Time travel failed.\n\nYour system is not uber enough to support the necessary "
                               "temporal displacement matrix.  You will have to deal with reality as it is "
                               "given.\n\nNo tachyons were harmed in this attempt."),
                UserDialogs::Icon::Note, UserDialogs::Buttons::Ok);
}
