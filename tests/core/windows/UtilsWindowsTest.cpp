#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "core/diagnostics/WindowExtensions.h"
#include "core/utils/UtilsWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {
const QList<QRect> kTwoScreens = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1440, 900)};
}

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

TEST(ScreenChoice, PointOnAnEdgeBelongsToTheScreen) {
    EXPECT_EQ(Utils::ScreenIndexHolding(QPoint(1440, 900), {QRect(0, 0, 1440, 900)}), 0);
    EXPECT_EQ(Utils::ScreenIndexHolding(QPoint(2000, 10), kTwoScreens), 1);
    EXPECT_EQ(Utils::ScreenIndexHolding(QPoint(-5, 10), kTwoScreens), -1);
}

TEST(KeepOnScreen, FramesArePulledBackIntoTheAvailableArea) {
    const QRect available(0, 25, 1440, 875);  // below a 25-point menu bar
    const int title = 22;
    auto frameOf = [](QRect content) {
        return QRect(content.x(), content.y() - title, content.width(), content.height() + title);
    };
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
        {"too wide, not shrunk", QRect(0, 100, 1600, 300), false, QRect(-170, 78, 1600, 322)},
        {"title bar below the usable area", QRect(100, 990, 400, 300), false,
         QRect(100, 900 - 15 - title, 400, 322)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utils::KeptFrame(frameOf(row.content), row.content, title, available, row.shrink),
                  row.expected) << row.why;
}

TEST(WindowPlacement, RealWindowsAlignResizeAndStayOnScreen) {
    QWidget left;
    left.setGeometry(100, 120, 300, 200);
    left.show();
    QWidget right;
    right.setGeometry(600, 400, 250, 150);
    right.show();
    Utils::AlignTo(&right, &left);
    EXPECT_EQ(right.frameGeometry().left(), left.frameGeometry().left() + left.frameGeometry().width());
    EXPECT_EQ(right.geometry().top(), left.geometry().top());

    Utils::SmoothResize(&right, 0, 180, 0);
    EXPECT_EQ(right.size(), QSize(250, 180));

    right.move(5000, 5000);
    Utils::KeepWindowOnScreen(&right, false);
    const QRect available = Utils::GetMyScreen(&right, false)->availableGeometry();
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
    QApplication::setActiveWindow(&palette);
    EXPECT_EQ(Utils::GetFrontWindow(false), &palette);
    EXPECT_EQ(Utils::GetFrontWindow(true), &document) << "a dialog is not a document window";
    palette.hide();
    document.hide();
    EXPECT_EQ(Utils::GetFrontWindow(false), nullptr);

    document.show();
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
    WindowExtensions::FreezeUpdate(nullptr);
    EXPECT_FALSE(WindowExtensions::IsMinimized(nullptr));
}

TEST(WindowExtensionsTest, ButtonTellsItsWindowOnceWhenFirstShown) {
    QWidget window;
    auto* button = new PushButtonAutoAdjust("OK", &window);
    int opened = 0;
    QObject::connect(button, &PushButtonAutoAdjust::Event_Open, [&opened] { ++opened; });
    EXPECT_EQ(opened, 0);
    window.show();
    window.hide();
    window.show();
    EXPECT_EQ(opened, 1);
}
