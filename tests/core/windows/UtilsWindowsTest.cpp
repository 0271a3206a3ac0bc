/*
 * Checks where windows are placed and how they are found, focused, frozen and first shown. The
 * tests up to the one for FittedFrame hand plain rectangles to the calculating functions, so their
 * numbers hold on any display. The later ones show real widgets and compare them with what Qt
 * reports right after each call, without running the event loop in between.
 */
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "core/diagnostics/WindowExtensions.h"
#include "core/utils/OnScreenKeeper.h"
#include "core/utils/UtilsWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// Side by side: the first screen's last column is 1439, and the second begins at 1440.
const QList<QRect> kTwoScreens = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1440, 900)};
}

// Index 0 is also the answer when no screen holds the content. A window at x = 1440 touches the
// second screen's border, is not strictly inside it and so gets 0; at x = 1500, with its right
// edge at 1900, it gets 1.
TEST(ScreenChoice, WholeContentMustLieStrictlyInsideAScreen) {
    struct Row { const char* why; QList<QRect> screens; QRect content; bool testRight; int expected; };
    const Row rows[] = {
        {"one screen takes every window", {QRect(0, 0, 800, 600)}, QRect(5000, 5000, 10, 10), false, 0},
        {"inside the second screen", kTwoScreens, QRect(1500, 100, 400, 300), false, 1},
        {"left edge exactly on the border", kTwoScreens, QRect(1440, 100, 400, 300), false, 0},
        {"straddling both", kTwoScreens, QRect(1300, 100, 400, 300), false, 0},
        {"taller than any screen", kTwoScreens, QRect(1500, 100, 400, 900), false, 0},
        {"right-edge test inside the second", kTwoScreens, QRect(1500, 100, 400, 300), true, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utils::MyScreenIndex(row.content, row.screens, row.testRight), row.expected) << row.why;
}

// The edge counted here is x + width, so (1440, 900) belongs to a screen whose last pixel is
// (1439, 899); QRect::contains would refuse it. A point on no screen gives -1, where MyScreenIndex
// would give 0.
TEST(ScreenChoice, PointOnAnEdgeBelongsToTheScreen) {
    EXPECT_EQ(Utils::ScreenIndexHolding(QPoint(1440, 900), {QRect(0, 0, 1440, 900)}), 0);
    EXPECT_EQ(Utils::ScreenIndexHolding(QPoint(2000, 10), kTwoScreens), 1);
    EXPECT_EQ(Utils::ScreenIndexHolding(QPoint(-5, 10), kTwoScreens), -1);
}

// Rows state the content; frameOf adds the 22-point title bar above it. A margin of 10 is kept at
// the right: a 600-point window goes to 1440 - 10 - 600 = 830. When the window is too wide for
// that, its left edge is set to 10, or, with shrinking allowed, its width becomes 1440 - 10 =
// 1430. A title bar below the area is raised to 900 - 15 - 22 = 863.
TEST(KeepOnScreen, FramesArePulledBackIntoTheAvailableArea) {
    const QRect available(0, 25, 1440, 875);  // below a 25-point menu bar
    const int title = 22;
    auto frameOf = [](QRect content) {
        return QRect(content.x(), content.y() - title, content.width(), content.height() + title);
    };
    // A frame slightly above the area is tolerated: a top at 22, 3 points over, stays, while one
    // at 19, 6 points over, is moved down.
    struct Row { const char* why; QRect content; bool shrink; QRect expected; };
    const Row rows[] = {
        {"already inside", QRect(100, 100, 400, 300), false, frameOf(QRect(100, 100, 400, 300))},
        {"3 points above the top stays", QRect(100, 25 - 3 + title, 400, 300), false,
         frameOf(QRect(100, 25 - 3 + title, 400, 300))},
        {"6 points above the top moves down", QRect(100, 25 - 6 + title, 400, 300), false,
         QRect(100, 25 + title, 400, 300 + title)},
        {"over the right edge", QRect(1000, 100, 600, 300), false, QRect(830, 78, 600, 322)},
        {"over both sides: the left edge wins", QRect(-50, 100, 1600, 300), false, QRect(10, 78, 1600, 322)},
        {"too wide, shrunk", QRect(100, 100, 1600, 300), true, QRect(0, 78, 1430, 322)},
        {"too tall, shrunk", QRect(100, 100, 400, 1000), true, QRect(100, 78, 400, 865)},
        // Pulled in from the right it would start 170 points left of the
        // screen, its title and first controls out of reach: the left edge
        // is kept instead.
        {"too wide, not shrunk", QRect(0, 100, 1600, 300), false, QRect(10, 78, 1600, 322)},
        {"too wide from further right, not shrunk", QRect(300, 100, 1600, 300), false, QRect(10, 78, 1600, 322)},
        {"title bar below the usable area", QRect(100, 990, 400, 300), false,
         QRect(100, 900 - 15 - title, 400, 322)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utils::KeptFrame(frameOf(row.content), row.content, title, available, row.shrink),
                  row.expected) << row.why;
}

// Where a window opens: wholly within the available area, at most its size,
// moved no further than needed. The area is that of a 1400 x 900 screen
// shown at twice its scale (700 x 450 points) below a 25-point panel.
TEST(FitOnScreen, TheWholeFrameLiesWithinTheAvailableArea) {
    const QRect available(0, 25, 700, 425);
    // Size is cut first, then the frame is moved, and no margin is kept. The area ends at 700
    // across and 25 + 425 = 450 down, so a 400-point frame at x = 500 moves to 300, and a
    // 300-point one at y = 300 moves to 150. The height of 576 is cut to 425 while x = 151 and the
    // width stay.
    struct Row { const char* why; QRect frame; QRect expected; };
    const Row rows[] = {
        {"inside stays", QRect(40, 60, 400, 300), QRect(40, 60, 400, 300)},
        {"a main window made for a larger screen", QRect(0, 0, 900, 553), QRect(0, 25, 700, 425)},
        {"centred on a screen too small for it", QRect(151, -63, 398, 576), QRect(151, 25, 398, 425)},
        {"over the right edge", QRect(500, 60, 400, 300), QRect(300, 60, 400, 300)},
        {"over the bottom edge", QRect(40, 300, 400, 300), QRect(40, 150, 400, 300)},
        {"saved left of every screen", QRect(-345, 0, 900, 300), QRect(0, 25, 700, 300)},
        {"saved on a screen no longer there", QRect(3000, 2000, 500, 300), QRect(200, 150, 500, 300)},
        {"exactly the area", QRect(0, 25, 700, 425), QRect(0, 25, 700, 425)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utils::FittedFrame(row.frame, available), row.expected) << row.why;
}

// The keeper installed on the application fits the windows it sees shown
// on the headless screen (800 x 600): a window made larger than it, a fixed
// dialog taller than it, one saved off every screen; a pop-up keeps its
// place, and a window that fits is not moved.
TEST(FitOnScreen, TheKeeperFitsShownWindowsAndLeavesMenusAlone) {
    OnScreenKeeper* keeper = OnScreenKeeper::Install(qApp);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // On a screen of 1035 points or more, the wide window would fit unaided and the width check
    // below would prove nothing.
    ASSERT_LT(available.width(), 1035) << "a screen smaller than the main window";

    QWidget wide;
    // The minimum width is itself larger than the 800-point screen, so fitting the window means
    // going below its own minimum. The fixed size of the tall dialog has to give way in the same
    // manner.
    wide.setMinimumSize(900, 200);
    wide.setGeometry(0, 0, 1035, 553);
    QDialog tall;
    tall.setFixedSize(398, available.height() + 200);
    QWidget lost;
    lost.setGeometry(-3000, 5000, 300, 200);
    QWidget fits;
    fits.setGeometry(50, 60, 300, 200);
    // The cast gives the list one element type; with a QDialog* among QWidget* the loop would not
    // compile.
    for (QWidget* w : {&wide, static_cast<QWidget*>(&tall), &lost, &fits}) {
        w->show();
        EXPECT_TRUE(available.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y()
                                                             << " " << w->frameGeometry().width() << "x"
                                                             << w->frameGeometry().height();
    }
    EXPECT_EQ(wide.frameGeometry().width(), available.width()) << "as wide as the screen, no wider";
    EXPECT_EQ(fits.geometry(), QRect(50, 60, 300, 200));

    // A pop-up (a menu, a list's drop-down) places itself, here far away.
    QWidget popup(nullptr, Qt::Popup);
    popup.setGeometry(-3000, 5000, 100, 80);
    popup.show();
    EXPECT_EQ(popup.geometry().topLeft(), QPoint(-3000, 5000));
    popup.hide();
    // The keeper is installed on the application, not on a window of this test, so left alive it
    // would also meet the windows later tests show.
    delete keeper;
}

TEST(WindowPlacement, RealWindowsAlignResizeAndStayOnScreen) {
    QWidget left;
    left.setGeometry(100, 120, 300, 200);
    left.show();
    QWidget right;
    right.setGeometry(600, 400, 250, 150);
    right.show();
    Utils::AlignTo(&right, &left);
    // Left plus width is used because QRect::right() is one less, the last column inside. The
    // frames therefore touch without overlapping, while the tops compared next are those of the
    // contents, without the title bars.
    EXPECT_EQ(right.frameGeometry().left(), left.frameGeometry().left() + left.frameGeometry().width());
    EXPECT_EQ(right.geometry().top(), left.geometry().top());

    // A width of 0 means "leave it": 250 stays and only the height changes, from 150 to 180.
    Utils::SmoothResize(&right, 0, 180, 0);
    EXPECT_EQ(right.size(), QSize(250, 180));

    right.move(5000, 5000);
    Utils::KeepWindowOnScreen(&right, false);
    const QRect available = Utils::GetMyScreen(&right, false)->availableGeometry();
    // Only the frame's top left corner has to be within the area; the rest of the window may still
    // reach past it.
    EXPECT_TRUE(available.contains(right.frameGeometry().topLeft())) << "its title bar can be reached again";
    EXPECT_EQ(Utils::TrueTopXPlatform(&right), right.geometry().top() - Utils::GetTitleHeight(&right));
}

TEST(WindowPlacement, FrontWindowAndFocus) {
    QWidget document;
    auto* field = new QLineEdit(&document);
    new QVBoxLayout(&document);
    document.layout()->addWidget(field);
    document.show();
    QDialog palette;
    palette.show();
    // With the dialog active, the two calls must differ: asking for document windows passes over
    // it and finds the window behind, though that one is not active.
    QApplication::setActiveWindow(&palette);
    EXPECT_EQ(Utils::GetFrontWindow(false), &palette);
    EXPECT_EQ(Utils::GetFrontWindow(true), &document) << "a dialog is not a document window";
    palette.hide();
    document.hide();
    EXPECT_EQ(Utils::GetFrontWindow(false), nullptr);

    document.show();
    // A widget has focus only while its window is active. Without this line the last check would
    // hold even if ClearFocusFixed did nothing.
    QApplication::setActiveWindow(&document);
    field->setFocus();
    Utils::ClearFocusFixed(&document);
    EXPECT_FALSE(field->hasFocus());
}

TEST(WindowExtensionsTest, FreezeStopsRedrawingUntilUnfrozen) {
    QWidget window;
    window.show();
    WindowExtensions::FreezeUpdate(&window);
    EXPECT_FALSE(window.updatesEnabled());
    WindowExtensions::UnfreezeUpdate(&window);
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_FALSE(WindowExtensions::IsMinimized(&window));
    window.showMinimized();
    EXPECT_TRUE(WindowExtensions::IsMinimized(&window));
    // Null is accepted by both calls: freezing returns quietly, and a missing window counts as not
    // minimized.
    WindowExtensions::FreezeUpdate(nullptr);
    EXPECT_FALSE(WindowExtensions::IsMinimized(nullptr));
}

TEST(WindowExtensionsTest, ButtonTellsItsWindowOnceWhenFirstShown) {
    QWidget window;
    auto* button = new PushButtonAutoAdjust("OK", &window);
    int opened = 0;
    // Connected before the window is shown, since the signal comes with the first show. The second
    // show must not send it again, so the count ends at 1, not 2.
    QObject::connect(button, &PushButtonAutoAdjust::Event_Open, [&opened] { ++opened; });
    EXPECT_EQ(opened, 0);
    window.show();
    window.hide();
    window.show();
    EXPECT_EQ(opened, 1);
}
