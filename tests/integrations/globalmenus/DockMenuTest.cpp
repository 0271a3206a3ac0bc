/*
 * Tests the Dock menu's entries and the window icon painted for each timing state. Menu tests
 * build the menu through its event method and compare one text line per item, or trigger items and
 * read the log. Icon tests pass states to UpdateDockIcon on new DockMenuCocoa objects and read
 * their counters and geometry, or compare the resulting icon with stored pictures. Sessions come
 * from timing(), which advances the clock for those already running too, so the order of calls
 * decides the expected times.
 */
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDrawing.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QGuiApplication>

class DockMenu : public GlobalMenuFixture {
protected:
    DockMenuCocoa& dock() { return *app->GlobalMenu->DockMenu; }
    QStringList build() { return listing(dock().Event_applicationDockMenu()); }
};

TEST_F(DockMenu, ListingsFollowTheTimingState) {
    EXPECT_EQ(build(), QStringList{"Start...||on"}) << "nothing at all: Start... alone";

    auto acme = project(QStringLiteral("Acme"));
    // 3900 seconds are one hour and five minutes, shown as [1:05].
    auto s = timing(acme, 3900);
    const QStringList recentAndStart{"RECENT:|PLACEHOLDER|on", "   Acme ...TIMING... [1:05]|session Acme|on|[x]",
                                     "---", "Start...||on"};
    EXPECT_EQ(build(), QStringList({"Stop Acme|STOP|on", "Pause Acme|PAUSE|on", "---"}) + recentAndStart);

    s->Pause(true, true);
    // Pausing changes the session's own line, which loses its check mark, and the second entry at
    // the top; the rest stays the same.
    QStringList paused = recentAndStart;
    paused[1] = "   Acme ...PAUSED... [1:05]|session Acme|on";
    EXPECT_EQ(build(), QStringList({"Stop Acme|STOP|on", "Resume Acme|RESUME|on", "---"}) + paused);

}

TEST_F(DockMenu, TimesAndChecksOfRecentsAndFavourites) {
    auto a = project(QStringLiteral("A"));
    auto b = project(QStringLiteral("B"));
    auto c = project(QStringLiteral("C"));
    // With 0, C goes on timing when B starts, as the two TIMING lines below need.
    app->Prefs->StopOthers = 0;
    auto sa = timing(a, 59);
    sa->Pause(true, true);
    // C also runs through B's 3900 seconds: 36000 + 3900 = 39900, shown as [11:05]. A was paused
    // at 59 seconds, short of a full minute, and stays at [0:00].
    auto sc = timing(c, 36000);
    timing(b, 3900);
    auto fav = project(QStringLiteral("Fav"), true);
    fav->SetdividerFollows(true);
    project(QStringLiteral("Fav2"), true);
    const QStringList lines = build();
    EXPECT_TRUE(lines.contains("   A ...PAUSED... [0:00]|session A|on")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("   C ...TIMING... [11:05]|session C|on|[x]"));
    EXPECT_TRUE(lines.contains("   B ...TIMING... [1:05]|session B|on|[x]"));
    // Compared to the very end, so an extra entry after the favourites fails. The checks above
    // leave the order of the recents open.
    const QStringList tail = lines.mid(lines.indexOf("Start...||on"));
    EXPECT_EQ(tail, (QStringList{"Start...||on", "   Fav|project Fav|on", "---", "   Fav2|project Fav2|on"}));
    (void)sc;
}

TEST_F(DockMenu, ChoosingLogsTheCaptionThenActsAndTheHeaderIsHandedOn) {
    auto acme = project(QStringLiteral("Acme"));
    auto s = timing(acme);
    LogCapture log;
    QMenu* menu = dock().Event_applicationDockMenu();
    item(menu, QStringLiteral("RECENT:"))->trigger();
    EXPECT_TRUE(log.msgs().contains("RECENT: selected."));
    EXPECT_TRUE(Debug::WarningHistory().contains("Placeholder called"));

    item(menu, QStringLiteral("Pause Acme"))->trigger();
    const QStringList msgs = log.msgs();
    // Must hold before the comparison below: a missing caption would have index -1 and count as
    // coming first.
    ASSERT_TRUE(msgs.contains("Pause Acme selected."));
    EXPECT_LT(msgs.indexOf("Pause Acme selected."), msgs.indexOf("Selected Acme"));
    EXPECT_TRUE(s->IsPaused());
}

TEST_F(DockMenu, IconRepaintsOnlyWhenTheStateChanges) {
    auto acme = project(QStringLiteral("Acme"));
    auto s = timing(acme, 65);
    struct Row {
        const char* name;
        std::vector<int> states;
        bool withSession;
        int repaints, resets, previous;
    };
    // Repeating a state does nothing. In "1 -> 0 -> 1" both 1s repaint and the 0 resets; a first 0
    // also resets, as it differs from the starting -1. Without a session, state 1 paints nothing
    // and leaves -1 in place.
    const Row rows[] = {
        {"0 twice", {0, 0}, true, 0, 1, 0},
        {"1 repeated", {1, 1, 1}, true, 1, 0, 1},
        {"1 -> 0 -> 1", {1, 0, 1}, true, 2, 1, 1},
        {"2 -> 2 -> 1", {2, 2, 1}, true, 2, 0, 1},
        {"1 with no session", {1}, false, 0, 0, -1},
    };
    for (const Row& row : rows) {
        // A new object for each row, so counters and previous state don't carry over.
        DockMenuCocoa fresh;
        for (int state : row.states)
            fresh.UpdateDockIcon(state, row.withSession ? s : nullptr);
        EXPECT_EQ(fresh.ForcedRepaints, row.repaints) << row.name;
        EXPECT_EQ(fresh.Item->Resets, row.resets) << row.name;
        EXPECT_EQ(fresh.previousStatus, row.previous) << row.name;
    }
}

TEST_F(DockMenu, BadgeGeometryOnA512PixelIcon) {
    auto s = timing(project(QStringLiteral("Acme")), 3900);
    DockMenuCocoa fresh;
    fresh.UpdateDockIcon(1, s);
    EXPECT_EQ(fresh.LastTextSize, 68);
    EXPECT_EQ(fresh.LastBadgeRect.topLeft(), QPoint(260, 300));
    EXPECT_EQ(fresh.LastBaseline, 384);
    const int badgeWidth = fresh.LastBadgeRect.width();
    EXPECT_EQ(badgeWidth, 2 * 120) << "twice the badge picture";
    // The time measured as plain text and centred on the badge.
    const int m = Utils::GetStringWidth(QStringLiteral("1:05"), QGuiApplication::font().family(), 68, false, false,
                                        false);
    // The badge is 240 wide from 260, so its centre is 380; a text 100 wide would start at 330.
    EXPECT_EQ(fresh.LastTextX, int(badgeWidth / 2.0 + 260 - m / 2.0));
    EXPECT_GT(fresh.LastTextX, 260);
    s->Pause(true, true);
    fresh.UpdateDockIcon(2, s);
    // The paused badge starts further left, at 192 instead of 260, and at the same height.
    EXPECT_EQ(fresh.LastBadgeRect.topLeft(), QPoint(192, 300));
}

namespace {

// Differences of at most `tolerance` per channel (anti-aliased text varies
// between font versions) on at most 1% of the pixels.
bool similar(const QImage& a, const QImage& b, int tolerance) {
    // Also keeps the loop below, which runs over the first picture's size, inside the second.
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 off = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // One channel beyond the tolerance is enough to count the pixel. With 24, a difference
            // of 24 passes and 25 counts.
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                ++off;
        }
    // Whole-number form of the 1% limit: of 512 x 512 = 262144 pixels, 2621 may differ and 2622
    // may not.
    return off * 100 <= qint64(x.width()) * x.height();
}

}  // namespace

TEST_F(DockMenu, WindowIconMatchesTheGoldenPictures) {
    auto s = timing(project(QStringLiteral("Acme")), 3900);
    struct Row {
        int state;
        const char* file;
    };
    // Both rows share one session, which the second pauses, so the timing row has to come first.
    for (const Row row : {Row{1, "dock-timing-1-05.png"}, Row{2, "dock-paused.png"}}) {
        if (row.state == 2)
            s->Pause(true, true);
        DockMenuCocoa fresh;
        fresh.UpdateDockIcon(row.state, s);
        // Read back from the application, so the comparison covers the icon as it was really set.
        const QImage shown = QGuiApplication::windowIcon().pixmap(512, 512).toImage();
        ASSERT_EQ(shown.size(), QSize(512, 512));
        const QString actual = TestFiles::binaryDir() + QStringLiteral("/globalmenus/") + QLatin1String(row.file);
        // Saving does not create folders. The picture is written before the checks, so it is there
        // to look at when they fail.
        QDir().mkpath(TestFiles::binaryDir() + QStringLiteral("/globalmenus"));
        shown.save(actual);
        const QImage golden(TestFiles::fixtures(QStringLiteral("globalmenus/")) + QLatin1String(row.file));
        ASSERT_FALSE(golden.isNull()) << row.file;
        EXPECT_TRUE(similar(shown, golden, 24)) << "compare " << actual.toStdString();
        fresh.Item->ResetIcon();
    }
}
