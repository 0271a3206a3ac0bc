// The navigation bar and the favourites panel: what each broadcast and push
// does to the buttons, the mode and the panel, and how the bar looks.
#include "tests/ui/controls/ControlsFixture.h"

#include "core/diagnostics/Debug.h"
#include "ui/controls/Button.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/main/FavoritesContainer.h"
#include "ui/main/NavBar.h"


#include <functional>

// Drives the navigation bar and the favourites panel through tables of steps, calling their
// broadcast handlers directly or sending a real broadcast through the view state. Within a table
// the widgets and the view state carry over from row to row, so each row starts from what the one
// before it left and the order matters. After each step the test compares the pressed button or
// the panel's place with the row, and reads whatever the step added to the warning history. A
// separate test renders the bar and samples pixels in both colour schemes.
class NavBarTest : public ControlsFixture {
protected:
    // Cuts off the part of the history that was there when the mark was taken, which works as long
    // as the history has only been appended to since.
    static QString logSince(const QString& mark) { return Debug::WarningHistory().mid(mark.size()); }
    // The variant carries a pointer to the state, not a copy, so a mode set later is seen through
    // it and the state must outlive it.
    static QVariant broadcast(UIState& s) { return QVariant::fromValue(&s); }
};

TEST_F(NavBarTest, BroadcastsAndPushesPressOneButtonAndSwitchTheMode) {
    UIState state;
    state.SetMode(1, false);  // as a window does
    NavBar bar;
    EXPECT_EQ(bar.ButtonDepressed(), 0);
    EXPECT_EQ(bar.bTimesheet()->geometry(), QRect(0, 8, 70, 70));
    // At x -155 and 70 wide this button ends at -85, left of the bar's own area, and projects at
    // -188 likewise. The steps below therefore call Press() instead of clicking at a point.
    EXPECT_EQ(bar.bFavorites()->geometry(), QRect(-155, 71, 70, 70));
    EXPECT_EQ(bar.bReports()->geometry(), QRect(0, 77, 70, 70));
    EXPECT_EQ(bar.bProjects()->geometry(), QRect(-188, -3, 70, 70));
    EXPECT_EQ(bar.size(), QSize(70, 512));
    bar.InitUIState(&state);
    EXPECT_EQ(bar.TheUIState(), &state);

    struct Row {
        const char* name;
        std::function<void()> act;
        int64_t depressed;
        const char* stuck;  // T F R P: which buttons are stuck
        int mode;           // the window's mode afterwards
        int requests;       // SetMode calls the step made (a push hears its own post at once)
        const char* logged;
    };
    // The two broadcasts in favourites and reports mode each cost one request, while the first
    // broadcast costs two because no button was pressed yet. A push on another button costs three.
    const Row rows[] = {
        {"first broadcast in the timesheet mode", [&] { bar.ReceiveBC(broadcast(state)); }, 1, "T", 1, 2, ""},
        {"push on favourites", [&] { bar.bFavorites()->Press(); }, 2, "F", 2, 3, ""},
        {"the broadcast that follows", [&] { bar.ReceiveBC(broadcast(state)); }, 2, "F", 2, 1, ""},
        {"second push on the pressed button", [&] { bar.bFavorites()->Press(); }, 2, "F", 2, 1, ""},
        {"broadcast in a back mode", [&] {
             // Set on the state itself, this change is not counted in the bar's ModeRequests,
             // hence the 0 in this row. No button stands for mode 9, so favourites stays pressed
             // and the mode is left at 9.
             state.SetMode(9, false);
             bar.ReceiveBC(broadcast(state));
         },
         2, "F", 9, 0, ""},
        {"push on projects from the back mode", [&] { bar.bProjects()->Press(); }, 3, "P", 3, 3, ""},
        {"push on reports", [&] { bar.bReports()->Press(); }, 5, "R", 5, 3, ""},
        {"broadcast in the reports mode", [&] { bar.ReceiveBC(broadcast(state)); }, 5, "R", 5, 1, ""},
        {"a value that is no view state", [&] { EXPECT_FALSE(bar.ReceiveBC(QVariant(QStringLiteral("x")))); }, 5,
         "R", 5, 0, "EVENT: NavBar.ReceiveBC received non UIstate"},
        {"push on the timesheet", [&] { bar.bTimesheet()->Press(); }, 1, "T", 1, 3, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // ModeRequests keeps counting over the bar's life, so each row compares the difference.
        const int before = bar.ModeRequests;
        const QString mark = Debug::WarningHistory();
        r.act();
        EXPECT_EQ(bar.ButtonDepressed(), r.depressed);
        // The letters are added in the fixed order T, F, R, P, so a second button left stuck gives
        // two letters and fails the comparison with the row's single one.
        QString stuck;
        if (bar.bTimesheet()->Stuck)
            stuck += QLatin1Char('T');
        if (bar.bFavorites()->Stuck)
            stuck += QLatin1Char('F');
        if (bar.bReports()->Stuck)
            stuck += QLatin1Char('R');
        if (bar.bProjects()->Stuck)
            stuck += QLatin1Char('P');
        EXPECT_EQ(stuck, QString::fromLatin1(r.stuck));
        EXPECT_EQ(state.Mode(), r.mode);
        EXPECT_EQ(bar.ModeRequests - before, r.requests);
        const QString logged = logSince(mark);
        // An empty text in the row means the step must log nothing at all, not that any log is
        // accepted.
        if (*r.logged)
            EXPECT_TRUE(logged.contains(QString::fromLatin1(r.logged))) << logged.toStdString();
        else
            EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
    }
    // The pressed button shows the active sidebar colour behind it.
    EXPECT_TRUE(bar.bTimesheet()->HasStuckBackgroundColor);
    EXPECT_EQ(bar.bTimesheet()->StuckBackgroundColor, UIStyles::GetSidebarButtonActiveBackgroundColor());

    // A real broadcast reaches the bar, within the call; after Kill (twice)
    // none does.
    state.SetMode(2, false);
    // Unlike the rows above, this goes through the state's own delivery, so it also proves that
    // InitUIState made the bar a listener.
    state.Update(true);
    EXPECT_EQ(bar.ButtonDepressed(), 2);
    bar.Kill();
    bar.Kill();
    EXPECT_EQ(bar.TheUIState(), nullptr);
    state.SetMode(3, false);
    const int delivered = state.DeliveredCount();
    state.Update(true);
    // The count shows that the broadcast did go out. Mode 3 would have pressed projects, so a
    // button still at 2 means the bar was no longer listening.
    EXPECT_EQ(state.DeliveredCount(), delivered + 1);
    EXPECT_EQ(bar.ButtonDepressed(), 2);

    // Without a view state a broadcast is logged, not followed.
    NavBar lone;
    const QString mark = Debug::WarningHistory();
    // The state passed in is valid; what is missing is the bar's own, as InitUIState was not
    // called on it.
    EXPECT_FALSE(lone.ReceiveBC(broadcast(state)));
    EXPECT_TRUE(logSince(mark).contains(QStringLiteral("EVENT: NavBar.ReceiveBC")));
    EXPECT_EQ(lone.ButtonDepressed(), 0);
}

TEST_F(NavBarTest, TheBarShowsThePressedModeInLightAndDark) {
    for (const bool dark : {false, true}) {
        scheme->dark = dark;
        UIStyles::SetFillColorTrue(dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xEC, 0xEC, 0xEC));
        for (const int mode : {1, 5}) {
            SCOPED_TRACE(QStringLiteral("dark %1 mode %2").arg(dark).arg(mode).toStdString());
            // A new state and bar for each combination, built after the scheme and fill colour are
            // set, so no pressed button or colour carries over from the last image.
            UIState state;
            NavBar bar;
            bar.InitUIState(&state);
            state.SetMode(mode, false);
            bar.ReceiveBC(QVariant::fromValue(&state));
            const QImage image = shot(&bar, QStringLiteral("navbar-%1-mode%2").arg(dark ? "dark" : "light").arg(mode));
            // The pressed button's square is the active colour; the other
            // button's and the bar below them the backdrop.
            const QPoint pressed = mode == 1 ? QPoint(3, 11) : QPoint(3, 80);
            // The timesheet button covers y 8 to 77 and reports 77 to 146. In mode 1 the point at
            // y 11 is thus in the pressed button and y 140 in the released one; in mode 5 y 80 is
            // pressed and y 11 released.
            const QPoint released = mode == 1 ? QPoint(3, 140) : QPoint(3, 11);
            EXPECT_EQ(argb(image.pixelColor(pressed)), argb(UIStyles::GetSidebarButtonActiveBackgroundColor()));
            EXPECT_EQ(argb(image.pixelColor(released)), argb(UIStyles::GetBackdropColor()));
            // y 400 is below the reports button, which ends at 146, and still inside the bar's
            // height of 512.
            EXPECT_EQ(argb(image.pixelColor(35, 400)), argb(UIStyles::GetBackdropColor()));
        }
    }
}

TEST_F(NavBarTest, TheFavouritesPanelFollowsTheModeOnceInitialised) {
    UIState state;
    QWidget host;
    host.resize(1200, 800);
    auto* panel = new FavoritesContainer(&host);
    auto* idle = new FavoritesContainer(&host);  // as in the main window: never initialised
    idle->setGeometry(1070, -512, 988, 399);
    idle->hide();
    panel->hide();
    // A place the panel would not choose itself, so finding it at (80, 104) later proves that the
    // mode change moved it.
    panel->move(300, 300);
    // A child widget counts as visible only while its parent is, so without this each row
    // expecting the panel to be shown would fail.
    host.show();
    EXPECT_EQ(panel->cFavoritesComingSoonTop()->geometry(), QRect(0, 0, 958, 668));
    panel->Init(&state);

    struct Row {
        const char* name;
        std::function<void()> act;
        QPoint place;
        bool shown;
        const char* logged;
    };
    const Row rows[] = {
        {"favourites mode", [&] {
             state.SetMode(2, false);
             // The handler returns false even when it has followed the broadcast, so the result
             // does not tell whether the panel changed; its place and visibility do.
             EXPECT_FALSE(panel->ReceiveBC(QVariant::fromValue(&state)));
         },
         {80, 104}, true, ""},
        {"favourites again", [&] { panel->ReceiveBC(QVariant::fromValue(&state)); }, {80, 104}, true, ""},
        {"another mode hides it where it is", [&] {
             state.SetMode(3, false);
             panel->ReceiveBC(QVariant::fromValue(&state));
         },
         {80, 104}, false, ""},
        {"a foreign value", [&] { EXPECT_FALSE(panel->ReceiveBC(QVariant(42))); }, {80, 104}, false,
         "EVENT: FavoritesContainer.ReceiveBC received unknown broadcast"},
        {"a real broadcast in mode 2", [&] {
             // The row before left the panel hidden, so its being visible afterwards comes from
             // this delivery.
             state.SetMode(2, false);
             const int delivered = state.DeliveredCount();
             state.Update(true);
             EXPECT_EQ(state.DeliveredCount(), delivered + 1);
         },
         {80, 104}, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString mark = Debug::WarningHistory();
        r.act();
        EXPECT_EQ(panel->pos(), r.place);
        EXPECT_EQ(panel->isVisible(), r.shown);
        const QString logged = logSince(mark);
        if (*r.logged)
            EXPECT_TRUE(logged.contains(QString::fromLatin1(r.logged))) << logged.toStdString();
        else
            EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
        EXPECT_FALSE(idle->isVisible()) << "never initialised: hidden in every mode";
        EXPECT_EQ(idle->pos(), QPoint(1070, -512));
    }

    // Closing ends the following; closing again does nothing.
    panel->close();
    EXPECT_EQ(panel->UISTate(), nullptr);
    panel->Event_Close();
    // Shown by hand because closing hid it. A panel still following would hide again in mode 1.
    panel->show();
    state.SetMode(1, false);
    const int delivered = state.DeliveredCount();
    state.Update(true);
    EXPECT_EQ(state.DeliveredCount(), delivered + 1);
    EXPECT_TRUE(panel->isVisible()) << "no longer follows the mode";
    FavoritesContainer never;
    never.Event_Close();
    EXPECT_EQ(never.UISTate(), nullptr);
}
