// Every way the program is asked to come forward (a second launch, a file
// handed over that is open already, the tray's Show or a double click on its
// icon, after Minimize to Notification Area) brings a main window the user
// minimized back to the screen, as it was before: maximized or full screen
// stay so, a plain one stays plain.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"
#include "tests/support/LogCapture.h"

#include "app/About_win.h"
#include "app/Shell.h"
#include "reports/merge/MergeWin.h"
#include "tests/support/TopLevelWindows.h"
#include "windows/preferences/Pref_win.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "platform/desktop/TrayIcon.h"

#include <QApplication>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

class WindowsBroughtForwardAsTheyWere : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<About_win*>(w) || qobject_cast<Pref_win*>(w) ||
               qobject_cast<MergeWin*>(w);
    }
    void SetUp() override {
        MainWindowProgram::SetUp();
        TrayIcon::Install(&tray);
    }
    void TearDown() override {
        NotificationMinimize::WindowsWeHid().clear();
        MainWindowProgram::TearDown();
        TrayIcon::Install(nullptr);
    }

    // What a second copy sends over the running copy's socket, the
    // connection's end ending the message; true once the running copy has
    // logged it (it acts on it in the same call).
    bool secondCopySends(const QByteArray& message) {
        LogCapture log;
        QLocalSocket peer;
        peer.connectToServer(instanceFolder.path() + QStringLiteral("/BellwickSocket"));
        if (!peer.waitForConnected(2000)) {
            ADD_FAILURE() << "no running copy: " << peer.errorString().toStdString();
            return false;
        }
        peer.write(message);
        peer.waitForBytesWritten(2000);
        peer.disconnectFromServer();
        return waitUntil([&] { return log.msgs().contains(QStringLiteral("Data: ") + QString::fromUtf8(message)); },
                         10000);
    }

    MemoryTrayIcon tray;
    QTemporaryDir instanceFolder{TestHome::path() + QStringLiteral("/instance-XXXXXX")};
};

enum class Way { SecondLaunch, OpenFileHandedOver, TrayDoubleClick, TrayShowAfterPutAway };
enum class Shape { Plain, Maximized, FullScreen };

TEST_F(WindowsBroughtForwardAsTheyWere, AMinimizedMainWindowComesBackAsItWas) {
    ASSERT_TRUE(instanceFolder.isValid());
    app->StartSingleInstance(instanceFolder.path());
    ASSERT_FALSE(app->IsSecondCopy());
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    QPointer<MainWindow> window(w);
    ASSERT_TRUE(app->GlobalMenu);

    const struct {
        const char* id;
        Way way;
        Shape shape;
    } rows[] = {
        {"c10 second launch, plain", Way::SecondLaunch, Shape::Plain},
        {"c11 second launch, maximized", Way::SecondLaunch, Shape::Maximized},
        {"c20 open file handed over again, full screen", Way::OpenFileHandedOver, Shape::FullScreen},
        {"c12 tray double click, plain", Way::TrayDoubleClick, Shape::Plain},
        {"c21 tray double click, maximized", Way::TrayDoubleClick, Shape::Maximized},
        {"c15 put away to the tray, then shown, maximized", Way::TrayShowAfterPutAway, Shape::Maximized},
        {"c22 put away to the tray, then shown, full screen", Way::TrayShowAfterPutAway, Shape::FullScreen},
        {"c23 put away to the tray, then shown, plain", Way::TrayShowAfterPutAway, Shape::Plain},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(window);
        switch (row.shape) {
        case Shape::Plain:
            window->showNormal();
            break;
        case Shape::Maximized:
            window->showNormal();
            window->showMaximized();
            break;
        case Shape::FullScreen:
            window->showNormal();
            window->showFullScreen();
            break;
        }
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        if (row.way == Way::TrayShowAfterPutAway) {
            ASSERT_FALSE(app->WindowMinimizetoNotificationArea_Action());
            ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
        } else {
            window->showMinimized();
            ASSERT_TRUE(waitUntil([&] { return window->isMinimized(); }));
        }

        switch (row.way) {
        case Way::SecondLaunch:
            ASSERT_TRUE(secondCopySends(QByteArrayLiteral("?front?")));
            break;
        case Way::OpenFileHandedOver:
            ASSERT_TRUE(secondCopySends(dataPath().toUtf8()));
            break;
        case Way::TrayDoubleClick:
        case Way::TrayShowAfterPutAway:
            app->GlobalMenu->TrayActivated(TrayIcon::Reason::DoubleClick);
            break;
        }

        EXPECT_TRUE(waitUntil([&] { return window->isVisible() && !window->isMinimized(); }))
            << "state " << int(window->windowState());
        EXPECT_EQ(window->isMaximized(), row.shape == Shape::Maximized);
        EXPECT_EQ(window->isFullScreen(), row.shape == Shape::FullScreen);
        EXPECT_EQ(mainWindows().size(), 1) << "the window is brought back, not another opened";
    }
}

// A window the user minimized while another stays on the screen is put
// away on purpose: the program coming forward (a second launch) raises the
// one shown and leaves that one in the task bar.
TEST_F(WindowsBroughtForwardAsTheyWere, AWindowMinimizedBesideOneShownStaysPutAway) {
    ASSERT_TRUE(instanceFolder.isValid());
    app->StartSingleInstance(instanceFolder.path());
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    QPointer<MainWindow> window(w);
    app->FileAboutBellwick_Action();
    QPointer<QWidget> about = TopLevelWindows::Shown<About_win>();
    ASSERT_TRUE(about);
    about->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return about->isMinimized(); }));

    ASSERT_TRUE(secondCopySends(QByteArrayLiteral("?front?")));
    ASSERT_TRUE(window && about);
    EXPECT_TRUE(window->isVisible() && !window->isMinimized());
    EXPECT_TRUE(about->isMinimized());
    delete about.data();
}

// c13, c24, c25: a window the program keeps one of (About, Preferences, Import File),
// minimized and then asked for again by its menu item, comes back to the
// screen and to the front: it is the same window, not hidden in the task bar.
TEST_F(WindowsBroughtForwardAsTheyWere, AOneOfAKindWindowAskedForAgainComesBack) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    const struct {
        const char* id;
        bool (Shell::*choose)();
        QWidget* (*shown)();
    } rows[] = {
        {"c13 About", &Shell::FileAboutBellwick_Action, [] { return (QWidget*)TopLevelWindows::Shown<About_win>(); }},
        {"c24 Preferences", &Shell::Preferences_Action, [] { return (QWidget*)TopLevelWindows::Shown<Pref_win>(); }},
        {"c25 Import File", &Shell::FileMergeFiles_Action, [] { return (QWidget*)TopLevelWindows::Shown<MergeWin>(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        (app.get()->*row.choose)();
        QPointer<QWidget> first = row.shown();
        ASSERT_TRUE(first);
        first->showMinimized();
        ASSERT_TRUE(waitUntil([&] { return first->isMinimized(); }));
        ASSERT_NO_FATAL_FAILURE(TopLevelWindows::Front(w));

        (app.get()->*row.choose)();
        ASSERT_TRUE(first);
        EXPECT_EQ(row.shown(), first.data()) << "the window kept, not another";
        EXPECT_TRUE(waitUntil([&] { return first->isVisible() && !first->isMinimized(); }))
            << "state " << int(first->windowState());
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == first; }));
        delete first.data();
    }
}

}  // namespace
