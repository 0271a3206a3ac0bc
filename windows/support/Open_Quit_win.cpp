#include "windows/support/Open_Quit_win.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/FileClosing.h"
#include "storage/datafile/FileKeeper.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "ui/ShellCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace {

void syncOff() {
    if (App* app = App::instance(); app && app->Prefs) {
        app->Prefs->WinPrefsSyncWifi = false;
        app->Prefs->WinPrefSyncCloud = false;
    }
}

}  // namespace

Open_Quit_win::Open_Quit_win(QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Welcome to Bellwick"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(632, 147);
    setWindowModality(Qt::ApplicationModal);
    auto* icon = new QLabel(this);
    icon->setGeometry(20, 14, 67, 69);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    Label1 = new QLabel(QStringLiteral("Please sign in or locate your data file..."), this);
    Label1->setGeometry(108, 22, 396, 26);
    Label1->setWordWrap(true);
    const auto button = [this](const QString& caption, const QRect& frame) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(frame);
        b->setAutoDefault(false);
        return b;
    };
    pbQuit = button(QStringLiteral("Quit"), QRect(51, 107, 89, 20));
    pbBackups = button(QStringLiteral("Show Backups"), QRect(186, 107, 123, 20));
    pbNew = button(QStringLiteral("New..."), QRect(321, 107, 89, 20));
    pbOpen = button(QStringLiteral("Open..."), QRect(422, 107, 89, 20));
    pbOpen->setDefault(true);
    pbLogin = button(QStringLiteral("Sign In..."), QRect(523, 107, 89, 20));
    connect(pbQuit, &QPushButton::clicked, this, &Open_Quit_win::pbQuit_Action);
    connect(pbBackups, &QPushButton::clicked, this, &Open_Quit_win::pbBackups_Action);
    connect(pbNew, &QPushButton::clicked, this, &Open_Quit_win::pbNew_Action);
    connect(pbOpen, &QPushButton::clicked, this, &Open_Quit_win::pbOpen_Action);
    connect(pbLogin, &QPushButton::clicked, this, &Open_Quit_win::pbLogin_Action);
}

void Open_Quit_win::ShowModal() {
    ++TimesShown;
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
    raise();
    activateWindow();
}

void Open_Quit_win::Event_Open() {
    try {
        AppearanceChange();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const bool progress = QLatin1String(w->metaObject()->className()) == QLatin1String("wSignInProgress") ||
                                  w->objectName() == QLatin1String("wSignInProgress");
            if (progress && w->isVisible()) {
                w->close();
                break;
            }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // Signed out, the remembered account forgotten, local-network sync on.
        SyncKeeper::SetSyncToWifi(true);
        Debug::WarningFor(QStringLiteral("Open_Quit_win.Open"), 3, std::current_exception());
    }
}

void Open_Quit_win::AppearanceChange() {
    // In dark mode the desktop's own background shows.
    setAutoFillBackground(!ColourScheme::IsDarkMode());
    if (autoFillBackground()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    } else {
        setPalette(QPalette());
    }
}

void Open_Quit_win::closeEvent(QCloseEvent* event) {
    // No close button: the window goes only by its own buttons.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    event->accept();
}

void Open_Quit_win::pbNew_Action() {
    syncOff();
    App* app = App::instance();
    if (app && ShellCommands::Of().mFileNew(true))
        hide();
}

void Open_Quit_win::pbOpen_Action() {
    syncOff();
    hide();
    App* app = App::instance();
    if (!app || !ShellCommands::Of().mFileOpen(FolderItem()))
        ShowModal();
}

void Open_Quit_win::pbLogin_Action() {
    hide();
    App* app = App::instance();
    if (app && app->Prefs)
        app->Prefs->CloudLoginRememberMe = false;
    const bool cloudOn = app && app->Prefs && app->Prefs->WinPrefSyncCloud;
    if (app && app->Dravik && app->Dravik->Login(QString(), QString())) {
        hide();
        return;
    }
    // With cloud sync on, the work is the account's, in its local sync
    // database, and the data file is not written meanwhile. The sign-in
    // window's Cancel turns cloud sync off, and the next launch would open
    // that older file as the work; Open and New here are the ways to leave
    // cloud sync. A sign-in that opened the account's database and then
    // stopped (its own team member not found there) turns it off as well.
    if (cloudOn && app->Prefs && !app->Prefs->WinPrefSyncCloud && app->Dravik && !app->Dravik->isLoggedIn())
        app->Prefs->WinPrefSyncCloud = true;
    UserDialogs::instance().Box(QStringLiteral("We were unable to log you in."), UserDialogs::Icon::Caution,
                                UserDialogs::Buttons::Ok);
    ShowModal();
}

void Open_Quit_win::pbQuit_Action() {
    File::QuitNow(true);
}

void Open_Quit_win::pbBackups_Action() {
    if (App* app = App::instance(); app && app->FileKeeper)
        app->FileKeeper->ShowBackupFolder();
}
