// The style values in light and dark mode, the appearance watcher and the
// dialog base window.
#include "app/Shell.h"
#include "tests/ui/controls/ControlsFixture.h"

#include "ui/main/MainWindow.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/WithShell.h"
#include "ui/controls/BWWindow.h"
#include "ui/controls/DarkModeWatcher.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>

#include <functional>

namespace {

using UIStyles::Colour;

class Styles : public WithShell<ControlsFixture> {};

// The rows hold the functions, not their results, so each colour is worked out after scheme->dark
// has been set. A value read while building the table would belong to whichever mode was on at
// that moment and could not show a switch.
TEST_F(Styles, ColoursFollowTheAppearance) {
    const QColor text = QApplication::palette().color(QPalette::Text);
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    const QColor translucentWhite(255, 255, 255, 0xD8);  // FFFFFF at transparency 27
    struct Row {
        const char* name;
        std::function<QColor()> colour;
        QColor light;
        QColor dark;
    };
    // The backdrop and frame rows hold only as long as no system colours have been captured. After
    // a capture the backdrop, and in dark mode the frame, come from the captured palette instead.
    const Row rows[] = {
        {"ColorAlternateRows", UIStyles::ColorAlternateRows, QColor(0xF4, 0xF6, 0xF9), QColor(255, 255, 255, 0x0C)},
        {"GetBackdropColor before a capture", UIStyles::GetBackdropColor, QColor(0, 0, 0), QColor(0, 0, 0)},
        {"GetFrameColor before a capture", UIStyles::GetFrameColor, QColor(0xEC, 0xEC, 0xEC), QColor(255, 255, 255, 0x3F)},
        {"GetListBoxFontColor", UIStyles::GetListBoxFontColor, text, text},
        {"GetPrimaryColor", UIStyles::GetPrimaryColor, QColor(0x42, 0xAE, 0x8B), QColor(0x42, 0xAE, 0x8B)},
        {"GetSidebarButtonActiveBackgroundColor", UIStyles::GetSidebarButtonActiveBackgroundColor,
         QColor(0x42, 0xAE, 0x8B), QColor(0x42, 0xAE, 0x8B)},
        {"GetTextColorDarkGrey", UIStyles::GetTextColorDarkGrey, QColor(0x33, 0x33, 0x33), translucentWhite},
        {"GetTextColorLightGrey", UIStyles::GetTextColorLightGrey, QColor(0xCC, 0xCC, 0xCC), translucentWhite},
        {"GetTextColorMediumGrey", UIStyles::GetTextColorMediumGrey, QColor(0x4C, 0x4C, 0x4C), translucentWhite},
        {"GetTextHighlightColor", UIStyles::GetTextHighlightColor, QColor(0xD4, 0xEE, 0xE6), highlight},
    };
    for (const Row& row : rows) {
        scheme->dark = false;
        // Compared as argb text, so a wrong alpha fails as well as a wrong red, green or blue.
        // Several dark values are white and differ in nothing but their alpha.
        EXPECT_EQ(argb(row.colour()), argb(row.light)) << row.name << " in light mode";
        scheme->dark = true;
        EXPECT_EQ(argb(row.colour()), argb(row.dark)) << row.name << " in dark mode";
    }
}

TEST_F(Styles, FontsAndSizes) {
    const QFont system = QApplication::font();
    struct FontRow {
        const char* name;
        std::function<QFont()> font;
        int weight;
    };
    // Only the bold and the large font set a weight of their own; the other two keep the system's.
    // Despite their names, all four keep the system's point size, which the loop below checks in
    // both modes.
    const FontRow fonts[] = {
        {"GetTextFontBold", UIStyles::GetTextFontBold, QFont::Bold},
        {"GetTextFontLargeSize", UIStyles::GetTextFontLargeSize, QFont::Light},
        {"GetTextFontMediumSize", UIStyles::GetTextFontMediumSize, system.weight()},
        {"GetTextFontSmallSize", UIStyles::GetTextFontSmallSize, system.weight()},
    };
    for (const bool dark : {false, true}) {
        scheme->dark = dark;
        for (const FontRow& row : fonts) {
            EXPECT_EQ(row.font().family(), system.family()) << row.name;
            EXPECT_EQ(row.font().weight(), row.weight) << row.name;
            EXPECT_EQ(row.font().pointSizeF(), system.pointSizeF()) << row.name << ": sizes stay in points";
        }
        EXPECT_EQ(UIStyles::GetCustomPopUpFontSize(), 11);
        EXPECT_EQ(UIStyles::GetListBoxHeightDetails(), 29);
        EXPECT_EQ(UIStyles::GetSubtotalRowHeight(), 30);
    }

    struct SizeRow {
        double stored;
        int expected;
    };
    // 12.9 and 11.99 tell dropping the fraction from rounding, which would give 13 and 12.
    for (const SizeRow row : {SizeRow{12.9, 12}, SizeRow{12.0, 12}, SizeRow{11.99, 11}, SizeRow{9.5, 9}}) {
        app->Prefs->SetListBoxFontSize(row.stored);
        EXPECT_EQ(UIStyles::GetListBoxFontSize(), row.expected) << "the fraction of " << row.stored << " is dropped";
    }
    // This has to stay the last step: the settings object is gone from here on, and the size
    // lookup depends on it.
    app->Prefs.reset();
    EXPECT_THROW(UIStyles::GetListBoxFontSize(), NilObjectException) << "the error reaches the caller";
}

// The palette's Window colour becomes the backdrop and its Mid colour the frame. Dark mode is on
// first because the frame shows the captured colour only there; in light mode it goes back to its
// fixed grey.
TEST_F(Styles, CaptureReplacesTheInitialFillAndFrame) {
    scheme->dark = true;
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x20, 0x21, 0x22));
    palette.setColor(QPalette::Mid, QColor(0x50, 0x51, 0x52));
    UIStyles::CaptureSystemColors(palette);
    EXPECT_EQ(argb(UIStyles::GetBackdropColor()), argb(QColor(0x20, 0x21, 0x22)));
    EXPECT_EQ(argb(UIStyles::GetFrameColor()), argb(QColor(0x50, 0x51, 0x52)));
    scheme->dark = false;
    EXPECT_EQ(argb(UIStyles::GetFrameColor()), argb(QColor(0xEC, 0xEC, 0xEC))) << "light mode never uses the capture";
}

TEST_F(Styles, TheMainWindowCapturesWhenItPaints) {
    MainWindow window("text");
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x30, 0x31, 0x32));
    palette.setColor(QPalette::Mid, QColor(0x60, 0x61, 0x62));
    window.setPalette(palette);
    window.resize(300, 120);
    // Still the initial black: constructing the window, giving it a palette and resizing it
    // capture nothing, so the colours found below can only come from the painting.
    EXPECT_EQ(argb(UIStyles::FillColorTrue()), "#FF000000");
    // Renders the window, and so runs its paint code, without showing it on screen. The palette
    // must be in place before this call, since the paint is what reads it.
    window.grab();
    scheme->dark = true;
    EXPECT_EQ(argb(UIStyles::GetBackdropColor()), "#FF303132");
    EXPECT_EQ(argb(UIStyles::GetFrameColor()), "#FF606162");
}

TEST_F(Styles, TransparencyByteBecomesAlpha) {
    struct Row {
        int transparency;
        int alpha;
    };
    // Transparency runs opposite to alpha: alpha is 255 minus transparency. For 0x27 that is 255 -
    // 39 = 216, or 0xD8; for 0xC0 it is 255 - 192 = 63, or 0x3F.
    for (const Row row : {Row{0x00, 255}, Row{0x27, 0xD8}, Row{0xC0, 0x3F}, Row{0xFF, 0}}) {
        const QColor c = Colour(0x123456, row.transparency);
        EXPECT_EQ(c.alpha(), row.alpha) << "transparency " << row.transparency;
        // rgb() fills the top byte with 0xFF, so it is masked off before comparing. The colour
        // itself must survive even at full transparency.
        EXPECT_EQ(c.rgb() & 0xFFFFFF, 0x123456u);
    }
}

// A window that counts the appearance changes it is told of.
class AppearanceWindow : public QWidget {
    Q_OBJECT
public:
    int changes = 0;
    // Q_INVOKABLE lets the method be called by name through the meta-object, on a window known
    // only as a QWidget. That is also why the class needs Q_OBJECT and the moc include at the end
    // of the file.
    Q_INVOKABLE void AppearanceChange() { ++changes; }
};

class Watcher : public WithShell<ControlsFixture> {};

TEST_F(Watcher, CallsAppearanceChangedOncePerChangeAndNeverWithoutOne) {
    AppearanceWindow window;
    window.show();
    QWidget plain;  // has no AppearanceChange: skipped
    plain.show();
    QSignalSpy told(app.get(), &Shell::appearanceChanged);
    LogCapture log;

    DarkModeWatcher watcher;
    EXPECT_EQ(watcher.interval(), 1000);
    EXPECT_TRUE(watcher.isActive()) << "it runs from its construction on";
    EXPECT_FALSE(watcher.PreviousDarkMode);

    // Action is called by hand in place of a timer tick. The timer itself can fire only while
    // events are processed, as in the wait further down.
    watcher.Action();
    watcher.Action();
    EXPECT_EQ(told.count(), 0) << "nothing changed";

    scheme->dark = true;
    watcher.Action();
    // The second tick in the same mode must add nothing: one signal, one call to the window and
    // one log entry for the one change.
    watcher.Action();
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(window.changes, 1);
    EXPECT_EQ(log.msgs().count(QStringLiteral("Dark mode change")), 1);

    scheme->dark = false;
    // No call to Action here: the watcher's own timer, with its interval of 1000 ms, has to pick
    // up the change. The 5000 ms limit leaves room for a slow machine.
    ASSERT_TRUE(waitUntil([&] { return told.count() == 2; }, 5000)) << "the timer notices within a second";
    EXPECT_EQ(window.changes, 2);

    scheme->dark = true;
    scheme->dark = false;
    watcher.Action();
    EXPECT_EQ(told.count(), 2) << "a switch and back between two ticks goes unnoticed";
}

// AppearanceChanged is called directly, with no watcher involved. Quitting comes second, so the
// count staying at 1 shows that this call no longer reached the window.
TEST_F(Watcher, AppearanceChangedIsQuietWhileQuittingOrReportingABug) {
    AppearanceWindow window;
    window.show();
    LogCapture log;

    app->BuginProgress = true;
    shellApp().AppearanceChanged();
    EXPECT_EQ(window.changes, 1) << "windows still follow";
    EXPECT_EQ(log.msgs().count(QStringLiteral("Dark mode change")), 0) << "but nothing is noted";

    app->SetQuiting();
    shellApp().AppearanceChanged();
    EXPECT_EQ(window.changes, 1);
}

TEST_F(Watcher, StartUpMakesTheWatcher) {
    Shell started;
    Shell::Options options;
    options.createLoggers = false;
    // No watcher is built by hand here; Init must have made it and left it running.
    started.Init(options);
    ASSERT_TRUE(started.TheDarkModeWatcher);
    EXPECT_TRUE(started.TheDarkModeWatcher->isActive());
    started.SetQuiting();
}

// Records when its open handler ran, relative to the first paint.
class OpeningWindow : public BWWindow {
public:
    int opens = 0;
    bool paintedBeforeOpen = false;
    bool painted = false;

protected:
    void Event_Open() override {
        ++opens;
        // Stays false if the handler ran before the first paint. A second run after painting would
        // turn it true, so a late repeat shows here as well as in opens.
        paintedBeforeOpen = painted;
    }
    void paintEvent(QPaintEvent* e) override {
        // Set before the base class paints, so that a handler run from inside that paint would
        // count as too late.
        painted = true;
        BWWindow::paintEvent(e);
    }
};

TEST(DialogBaseWindow, OpenRunsOnceBeforeTheFirstPaint) {
    OpeningWindow window;
    window.show();
    // show() may return before anything is painted, so the test waits for the first paint before
    // hiding the window and showing it again.
    ASSERT_TRUE(waitUntil([&] { return window.painted; }));
    window.hide();
    window.show();
    EXPECT_EQ(window.opens, 1);
    EXPECT_FALSE(window.paintedBeforeOpen);
    EXPECT_TRUE(window.HasOpened());

    BWWindow plain;  // a subclass without a handler opens without error
    plain.show();
    // Checked straight after show(), with no wait: opening happens within that call and not in a
    // later event.
    EXPECT_TRUE(plain.HasOpened());
}

}  // namespace

#include "UIStylesTest.moc"
