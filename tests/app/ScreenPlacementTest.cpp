// The real program's windows on small and scaled screens, and the
// mobile-app announcement over a user's first starts. Each start runs the
// program under a virtual X display of its own size and scale; where the
// windows stand is read from the display, in its pixels.
#include "tests/app/RealProgramOnDisplay.h"
#include "tests/support/QtPrinters.h"

#include <QRegularExpression>

namespace {

class ScreenPlacement : public RealProgramOnDisplay {
protected:
    // A start of the program on the display, with the scale given (1 for
    // none), leaving in `windows` its visible windows by title once the main
    // window shows.
    void start(int scale) {
        QProcessEnvironment extra;
        if (scale != 1)
            extra.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        ASSERT_NO_FATAL_FAILURE(startProgram(extra));
        if (!QFile::exists(dataFile())) {
            QString welcome;
            ASSERT_TRUE(waitUntil([&] { return !(welcome = windowTitled("Welcome to Bellwick")).isEmpty(); },
                                  kWaitMs))
                << "the first run's welcome never showed";
            press(welcome, {QStringLiteral("Return")});  // "Start With Demo Entries"
        }
        ASSERT_TRUE(waitUntil([&] { return !mainWindows().isEmpty(); }, kWaitMs)) << "no main window";
    }
    // The announcement shows (if at all) at the end of the load that opens
    // the main window: once the load's last window, the version notice of a
    // first run or the announcement itself, could have shown.
    QString announcement() {
        QString shown;
        waitUntil([&] { return !(shown = windowTitled(kAnnouncement)).isEmpty(); }, 3000);
        return shown;
    }
    // Rewrites a saved preference in the file the program reads at its start.
    void storeInteger(const char* key, int value) {
        QString text = QString::fromUtf8(TestFiles::readFile(preferencesFile()));
        const QRegularExpression entry(QStringLiteral("<key>%1</key><integer>-?\\d+</integer>").arg(key));
        ASSERT_TRUE(text.contains(entry)) << key;
        text.replace(entry, QStringLiteral("<key>%1</key><integer>%2</integer>").arg(key).arg(value));
        TestFiles::writeFile(preferencesFile(), text.toUtf8());
    }
    static inline const QString kAnnouncement = QStringLiteral("Bellwick for iPhone / iPad");
};

}  // namespace

// The first start and the next one, on a 1400 x 900 screen shown at twice
// its scale (700 x 450 points for windows made for more) and on an 800 x 600
// screen: every window the program shows lies within the screen, at most its
// size, the main window's menu bar and the start and "+" buttons with it;
// the main window saved off the screen comes back onto it.
TEST_F(ScreenPlacement, EveryWindowOpensWithinASmallOrScaledScreen) {
    const struct {
        const char* name;
        const char* screen;
        int scale;
        QRect area;  // in the display's pixels
    } rows[] = {
        {"1400 x 900 at scale 2", "1400x900x24", 2, QRect(0, 0, 1400, 900)},
        {"800 x 600", "800x600x24", 1, QRect(0, 0, 800, 600)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(m_home + QStringLiteral("/.local")).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(startDisplay(QString::fromLatin1(row.screen)));
        ASSERT_NO_FATAL_FAILURE(start(row.scale));
        const QString main = mainWindows().value(0);
        const QRect first = placeOf(main);
        EXPECT_TRUE(row.area.contains(first)) << "first start: the main window at " << first.x() << "," << first.y()
                                              << " " << first.width() << " x " << first.height();
        EXPECT_EQ(first.topLeft(), row.area.topLeft()) << "too large for the screen, it fills it from its corner";
        ASSERT_NO_FATAL_FAILURE(quitProgram());

        // Saved where no screen is: the next start brings it back.
        ASSERT_NO_FATAL_FAILURE(storeInteger("WindowAttribute0left", -3000));
        ASSERT_NO_FATAL_FAILURE(storeInteger("WindowAttribute0top", 5000));
        ASSERT_NO_FATAL_FAILURE(start(row.scale));
        announcement();  // the second start's notice, when it comes
        for (const QString& window : visibleWindows()) {
            const QRect place = placeOf(window);
            if (place.width() <= 1 || place.height() <= 1)
                continue;  // the program's hidden leader window
            EXPECT_TRUE(row.area.contains(place)) << "second start: " << titleOf(window).toStdString() << " at "
                                                  << place.x() << "," << place.y() << " " << place.width()
                                                  << " x " << place.height();
        }
        EXPECT_FALSE(windowTitled(kAnnouncement).isEmpty()) << "the second start offers the mobile app";
        ASSERT_NO_FATAL_FAILURE(quitProgram());
        m_display.kill();
        m_display.waitForFinished(kWaitMs);
    }
}

// The mobile-app announcement over a user's first starts, as its rule has
// it: not at the first start; at the second; again at the third after
// "Remind Me Later" (Escape); never after "Got It" (Return).
TEST_F(ScreenPlacement, TheMobileAppAnnouncementUntilGotIt) {
    ASSERT_NO_FATAL_FAILURE(startDisplay(QStringLiteral("1400x900x24")));
    const struct {
        const char* start;
        bool offered;
        const char* answer;
    } starts[] = {
        {"first", false, nullptr}, {"second", true, "Escape"}, {"third", true, "Return"}, {"fourth", false, nullptr},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.start);
        ASSERT_NO_FATAL_FAILURE(start(2));
        const QString shown = announcement();
        EXPECT_EQ(!shown.isEmpty(), s.offered);
        if (!shown.isEmpty()) {
            EXPECT_TRUE(QRect(0, 0, 1400, 900).contains(placeOf(shown))) << "within the screen";
            if (s.answer) {
                press(shown, {QString::fromLatin1(s.answer)});
                EXPECT_TRUE(waitUntil([&] { return windowTitled(kAnnouncement).isEmpty(); }, kWaitMs));
            }
        }
        ASSERT_NO_FATAL_FAILURE(quitProgram());
    }
}
