// The tray, the QuickStart menu and the window icon through the real program:
// a favourite started from the menu bar, followed by the tray's tooltip and
// icon and the window icon's badge, paused, resumed and stopped from the
// tray, and the recent list carried over a quit and a second run.
#include "tests/app/globalmenus/TrayProgramFixture.h"

#include "app/menubar/MenuBar1.h"
#include "integrations/globalmenus/DockMenuCocoa.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "integrations/globalmenus/cMenuLet.h"
#include "model/stores/RecentProjects.h"
#include "platform/desktop/TrayIcon.h"
#include "tests/app/MainWindows.h"
#include "tests/support/TestFiles.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>

namespace {

// Looks for the exact text among the menu's own entries only, not inside submenus, and gives the
// first match. A null menu gives null like a missing entry does, so the callers' one ASSERT_NE
// covers both.
QAction* withText(const QMenu* menu, const QString& text) {
    if (menu)
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

// Differences of at most `tolerance` per channel on at most 1% of the pixels.
bool similar(const QImage& a, const QImage& b, int tolerance) {
    // The loops below take their bounds from the first image and read both, so images of different
    // sizes have to end here.
    if (a.size() != b.size())
        return false;
    // One common pixel format, so that the channels read below mean the same in both images
    // whatever format each was loaded or rendered in.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 off = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            // The comparison adds 0 or 1, so a pixel counts once however many of its channels
            // differ.
            off += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                   std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance;
        }
    // The share of 1% in whole numbers: a 512 by 512 icon has 262144 pixels, so 2621 may differ
    // (262100) and 2622 may not (262200).
    return off * 100 <= qint64(x.width()) * x.height();
}

class GlobalMenusEndToEnd : public TrayProgram {
protected:
    // Runs both queues by hand. The tray, the icon and the titles are checked only after this, as
    // nothing else in the test waits for what a start, a pause or a stop has posted.
    void deliver() {
        app->SessionBroadcaster->ProcessQueue(true);
        app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
    }
};

TEST_F(GlobalMenusEndToEnd, QuickStartTrayAndWindowIconFollowOneSession) {
    app->CreateDefaultData();
    // The default projects must not take a place in the QuickStart menu: with them and Support
    // cleared, Design is the entry expected on Ctrl+0.
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        p->SetMenuFavorite(false);
    auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(design, true, false);
    auto support = std::make_shared<Project>(QStringLiteral("Support"), QString());
    app->ProjectKeeper->AddNewProject(support, true, false);
    support->SetMenuFavorite(false);
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    app->BuildQuickStartMenu();
    EXPECT_TRUE(app->MenuBar->Lookup(QStringLiteral("WindowMinimizetoNotificationArea"))->isVisible());

    // Ctrl+0 in the QuickStart menu starts Design.
    QMenu* quickStart = MenuBar1::OfApp(&*app)->MenuNamed(QStringLiteral("QuickStartMenu"));
    ASSERT_NE(quickStart, nullptr);
    QAction* first = nullptr;
    for (QAction* a : quickStart->actions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_0))
            first = a;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "Design");
    MenuBar1::OfApp(&*app)->EnableMenuItems();
    EXPECT_TRUE(first->isEnabled()) << "the menu bar's enabling pass leaves the entry alone";
    first->trigger();
    const auto session = design->GetTimingSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->IsTiming());
    deliver();
    EXPECT_EQ(tray.ToolTip, "Design 0:00");
    EXPECT_EQ(face().imageName, "nssi_Playing");

    // 65 minutes on, the session's minute post.
    advance(65 * 60);
    session->PerformAction();
    deliver();
    EXPECT_EQ(tray.ToolTip, "Design 1:05");
    const QImage icon = QGuiApplication::windowIcon().pixmap(512, 512).toImage();
    EXPECT_TRUE(similar(icon, QImage(TestFiles::fixtures(QStringLiteral("globalmenus/dock-timing-1-05.png"))), 24))
        << "the window icon carries the timing badge with 1:05";

    // The appearance switch redraws everything at once.
    const int before = app->GlobalMenu->Rebuilds.status;
    app->AppearanceChanged();
    EXPECT_EQ(app->GlobalMenu->Rebuilds.status, before + 1);

    // Pause from the tray's menu.
    QAction* pause = withText(face().menu.get(), QStringLiteral("Pause Design"));
    ASSERT_NE(pause, nullptr);
    pause->trigger();
    EXPECT_TRUE(session->IsPaused());
    deliver();
    EXPECT_EQ(face().imageName, "nssi_Pause");
    // The paused state is kept as 2 here and the stopped one as 0 further down.
    EXPECT_EQ(app->GlobalMenu->DockMenu->previousStatus, 2);
    EXPECT_TRUE(similar(QGuiApplication::windowIcon().pixmap(512, 512).toImage(),
                        QImage(TestFiles::fixtures(QStringLiteral("globalmenus/dock-paused.png"))), 24));
    QStringList titles;
    for (MainWindow* w : mainWindows())
        titles << w->GetTitle();
    EXPECT_TRUE(titles.contains(QStringLiteral("Design ...PAUSED..."))) << titles.join(", ").toStdString();

    // A left click: the Dock menu's Resume.
    tray.Activate(TrayIcon::Reason::Trigger);
    ASSERT_FALSE(tray.PoppedUp.isEmpty());
    QAction* resume = withText(tray.PoppedUp.last(), QStringLiteral("Resume Design"));
    ASSERT_NE(resume, nullptr);
    resume->trigger();
    EXPECT_TRUE(session->IsTiming());
    deliver();

    // Stop from the tray's menu: the stopped icon and the normal window icon.
    const int resets = app->GlobalMenu->DockMenu->Item->Resets;
    QAction* stop = withText(face().menu.get(), QStringLiteral("Stop Design"));
    ASSERT_NE(stop, nullptr);
    stop->trigger();
    EXPECT_FALSE(session->IsTiming() || session->IsPaused());
    deliver();
    EXPECT_EQ(face().imageName, "nssi_Stopped (template)");
    EXPECT_EQ(app->GlobalMenu->DockMenu->Item->Resets, resets + 1);
    EXPECT_EQ(app->GlobalMenu->DockMenu->previousStatus, 0);

    // Quit from the tray saves; a second run lists Design first.
    QAction* quit = withText(face().menu.get(), QStringLiteral("Quit"));
    ASSERT_NE(quit, nullptr);
    // Read again because the stop above has already raised the count; only a reset made by the
    // quit may satisfy the check after it.
    const int resetsBeforeQuit = app->GlobalMenu->DockMenu->Item->Resets;
    quit->trigger();
    EXPECT_TRUE(app->IsQuiting());
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_GT(app->GlobalMenu->DockMenu->Item->Resets, resetsBeforeQuit) << "the quit gives the window icon back";
    // The test still holds the first run's session, so its bus is emptied before the second run
    // takes that run's place.
    session->Bus()->ProcessQueue(true);
    runAgain();
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
    const auto recent = app->RecentProjects->GetRecent(-1);
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front()->Name(), "Design");
}

TEST(GlobalMenusWithoutTray, TheMinimiseToTrayItemIsHidden) {
    // Declared outside the block so that it outlives the Shell, and installed before Init, so the
    // whole run sees a desktop without a tray.
    MemoryTrayIcon none(false);
    TrayIcon::Install(&none);
    {
        Shell app;
        app.Prefs = std::make_shared<Preferences_o>();
        app.Init(Shell::Options{false});
        ASSERT_TRUE(app.MenuBar);
        EXPECT_FALSE(app.MenuBar->Lookup(QStringLiteral("WindowMinimizetoNotificationArea"))->isVisible());
        EXPECT_TRUE(app.MenuBar->Lookup(QStringLiteral("WindowBringAlltoFront"))->isVisible());
    }
    // The installed pointer refers to a local object and has to be taken back before that goes out
    // of scope. The links are shared by the whole process, so they are emptied too, or a later
    // test would find this run's functions in them.
    TrayIcon::Install(nullptr);
    GlobalMenuLinks::MainWindows() = {};
    GlobalMenuLinks::QuickStartMenu() = {};
    GlobalMenuLinks::AdoptQuickStartEntry() = {};
}

}  // namespace
