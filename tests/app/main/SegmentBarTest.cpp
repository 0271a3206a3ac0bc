// The segment bar: what it shows after each post of its view state (labels,
// underline, icons, the view's filter bar), the clicks of the user on its
// labels, BACK, the back arrow and the REPORTS label, the command icons, the
// search field, a final build, the dark appearance, and pictures of it.
#include "app/Shell.h"
#include "tests/ui/controls/ViewDataFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/BroadcastListener.h"
#include "platform/desktop/ColourScheme.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/WithShell.h"
#include "ui/controls/Button.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/LineStraight.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/main/SegmentedLabel.h"
#include "windows/projects/ProjectNotes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

// A row that narrows its view to one project, of the kind given.
class StubRow : public RowSubtotal {
public:
    // The kind goes second in SubTotalList, after a fixed 2. The tests use 1 with a project and 12
    // with a null project, and only the first pairing is expected to bring out the notes button.
    StubRow(int kind, std::shared_ptr<Project> project) : mProject(std::move(project)) {
        SubTotalList = {2, kind};
        mLevel = 1;
    }
    // A null project leaves the view as it is, which is how a client row can enter back mode here
    // without narrowing anything.
    void SetUIStateToShowOnlyThisRow(UIState* state) override {
        if (mProject)
            state->GetCurrentState()->ViewData()->SetProjects({mProject}, false, true);
    }

private:
    std::shared_ptr<Project> mProject;
};

}  // namespace

// Fixture that puts one SegmentedLabel in a plain window, bound to its own UIState, and records
// what comes out of both: posts counts the broadcasts of the state, changes lists the
// SegmentChanged signals. Neither is reset between steps, so a test notes posts beforehand and
// clears changes itself.
class SegmentBarTest : public WithShell<ViewDataFixture> {
public:
    // makeBar comes last because the bar is built against what is set up before it: the colour
    // source, the menu bar and the stage code. Changing the stage later takes another makeBar, as
    // the final-build check does.
    void SetUp() override {
        ViewDataFixture::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        app->MenuBar = std::make_shared<MenuBar1>();
        makeRecords();
        app->SetStageCode(2);  // a pre-release build: the bar has its search field
        makeBar();
    }
    void TearDown() override {
        window.reset();
        state.reset();
        ColourScheme::setSource(nullptr);
        ViewDataFixture::TearDown();
    }
    // Can be called again within a test. The old window, and the bar with it, is destroyed before
    // its UIState is replaced; afterwards bar, state and listener are all new, so references
    // obtained from current() earlier must not be kept.
    void makeBar() {
        window.reset();
        state = std::make_unique<UIState>();
        state->SetMode(1, false);  // as a window does
        window = std::make_unique<QWidget>();
        window->resize(1050, 200);
        bar = new SegmentedLabel(window.get());
        bar->setGeometry(34, 116, 981, 33);
        // Recorded as "l1 user" for a change made by the user and "l1 bar" for one that follows a
        // post. With bar as the context object, the connection ends together with the bar.
        QObject::connect(bar, &SegmentedLabel::SegmentChanged, bar, [this](SegmentText* label, bool user) {
            changes << QStringLiteral("%1 %2").arg(label->objectName()).arg(user ? "user" : "bar");
        });
        window->show();
        bar->InitUIState(state.get());
        // Subscribed after InitUIState, so anything posted while the bar is being bound is not
        // counted.
        listener = std::make_shared<FunctionListener>([this](const QVariant&) {
            ++posts;
            return false;
        });
        state->Subscribe(listener);
    }
    // Looked up on every call, because entering or leaving back mode can change which view is
    // current. A lambda in the rows table thus reaches the view that is current when it runs.
    ViewData& current() { return *state->GetCurrentState()->ViewData(); }

    // What the bar shows, in one line.
    QString shown() {
        // Builds three parts: visible labels with * after a pressed one, visible controls by
        // object name, and the icon that is underlined. A back view of a project reads "BACK* |
        // cBackArrow ProjectNotesButton | under ViewDetails". The order is that of the lists
        // below, not the position on screen.
        QStringList out;
        for (SegmentText* l : {bar->l1, bar->l2, bar->l3, bar->l4, bar->l5, bar->l6, bar->l4Back}) {
            // isHidden tells of the widget's own flag, so the answer does not depend on whether
            // the window is already on screen.
            if (l->isHidden())
                continue;
            out << l->text() + (l->Pressed ? QStringLiteral("*") : QString());
        }
        QStringList icons;
        // The casts give the braced list a single element type, which the range-for needs to
        // deduce it.
        for (QWidget* w : {static_cast<QWidget*>(bar->cBackArrow), bar->QuickReportsDownArrow,
                           static_cast<QWidget*>(bar->ResetFilters), static_cast<QWidget*>(bar->lReset),
                           static_cast<QWidget*>(bar->ProjectNotesButton)})
            if (!w->isHidden())
                icons << w->objectName();
        // The underline has no record of its icon, so it is found by position: same x and 26 px
        // below the icon's top. "none" means that it lies under none of the three.
        QString underIcon = QStringLiteral("none");
        for (Button* b : {bar->ViewSummary, bar->ViewDetails, bar->ViewList})
            if (bar->UnderLineForIcons->x() == b->x() && bar->UnderLineForIcons->y() == b->y() + 26)
                underIcon = b->objectName();
        return out.join(QLatin1Char(' ')) + QStringLiteral(" | ") + icons.join(QLatin1Char(' ')) +
               QStringLiteral(" | under ") + underIcon;
    }
    // The underline lies under the pressed label's text.
    bool underlinePlaced(SegmentText* label) {
        // Only the left edge, the 26 px drop and a width above zero are checked; the width is not
        // compared with that of the label.
        const QRect u = bar->UnderLineRect->geometry();
        return !bar->UnderLineRect->isHidden() && u.x() == label->x() && u.y() == label->y() + 26 && u.width() > 0;
    }
    void grab(const QString& name) {
        // The folder is created on demand, because saving a pixmap does not create missing
        // folders.
        const QString dir = TestFiles::binaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        EXPECT_TRUE(bar->grab().save(dir + QStringLiteral("/segment-bar-") + name + QStringLiteral(".png")));
    }

    // Shared with ColourScheme, so a test can switch the appearance by setting dark on this
    // object.
    std::shared_ptr<ColourScheme::StandInSource> scheme;
    // Declared before window, so that even plain member destruction, which runs in reverse order,
    // removes the bar before the state it uses.
    std::unique_ptr<UIState> state;
    std::unique_ptr<QWidget> window;
    // Owned by window as its child; valid only until the next makeBar or TearDown.
    SegmentedLabel* bar = nullptr;
    std::shared_ptr<FunctionListener> listener;
    int posts = 0;
    QStringList changes;
};

// The rows run in order on one bar and one state, each starting from what the row before left. The
// second expects no change because the first pressed l1, and the fifth keeps the underline that
// the fourth put under ViewSummary. Moving or removing a row changes what the later ones should
// expect.
TEST_F(SegmentBarTest, EachPostSetsLabelsUnderlinesIconsAndTheFilterBar) {
    struct Row {
        const char* name;
        std::function<void()> prepare;  // before the post
        const char* shown;
        bool filtersAfter;  // the current view's ShowFilters after the post
        const char* changed;  // SegmentChanged raised by the post ("" none)
    };
    const Row rows[] = {
        {"timesheet: five named segments, l6 unnamed",
         [&] {
             state->SetMode(1, false);
             current().ShowSubtotals = true;
             current().SetShowDetails(true);
         },
         "TIMESHEET* CLIENTS PROJECTS CATEGORIES REPORTS | QuickReportsDownArrow | under ViewDetails", false,
         "l1 bar"},
        {"the segment already selected presses nothing and keeps ShowFilters",
         [&] { current().ShowFilters = true; },
         "TIMESHEET* CLIENTS PROJECTS CATEGORIES REPORTS | QuickReportsDownArrow | under ViewDetails", true, ""},
        {"PROJECTS with active filters: the clear-filter controls; ShowFilters off",
         [&] {
             state->GetCurrentState()->SetSegmentedLabelState(3);
             current().ShowFilters = true;
             current().SetFiltersAreActive(true);
             // Subtotals off with details on underlines ViewList. Both on give ViewDetails, and
             // subtotals without details give ViewSummary.
             current().ShowSubtotals = false;
             current().SetShowDetails(true);
         },
         "TIMESHEET CLIENTS PROJECTS* CATEGORIES REPORTS | QuickReportsDownArrow ResetFilters lReset | under ViewList",
         false, "l3 bar"},
        {"REPORTS keeps ShowFilters; summary underlined",
         [&] {
             // The row before made filters active and nothing here turns them off explicitly, yet
             // neither ResetFilters nor lReset is expected under REPORTS.
             state->GetCurrentState()->SetSegmentedLabelState(5);
             current().ShowFilters = true;
             current().ShowSubtotals = true;
             current().SetShowDetails(false);
         },
         "TIMESHEET CLIENTS PROJECTS CATEGORIES REPORTS* | QuickReportsDownArrow | under ViewSummary", true,
         "l5 bar"},
        {"neither details nor subtotals: the icon underline stays",
         [&] {
             current().ShowSubtotals = false;
             current().SetShowDetails(false);
         },
         "TIMESHEET CLIENTS PROJECTS CATEGORIES REPORTS* | QuickReportsDownArrow | under ViewSummary", true, ""},
        {"a back view of one project: BACK, the arrow and the notes button",
         [&] {
             // The ordinary segment is set before back mode is entered; afterwards the current
             // segment state is that of the back view.
             state->GetCurrentState()->SetSegmentedLabelState(3);
             state->SetBackMode(std::make_shared<StubRow>(1, a1));
             // Set after SetBackMode, so that both settings land in the view current by then. Even
             // with active filters, the back view is expected to show no clear-filter controls.
             current().ReportSubtotals = {1};
             current().SetFiltersAreActive(true);
         },
         "BACK* | cBackArrow ProjectNotesButton | under ViewDetails", false, ""},
        {"the back view of a client row: no notes button",
         [&] {
             // Back mode is left first, so that segment 2 is set on the ordinary view and not on
             // the back view.
             state->LeaveBackMode(false);
             state->GetCurrentState()->SetSegmentedLabelState(2);
             state->SetBackMode(std::make_shared<StubRow>(12, nullptr));
         },
         "BACK* | cBackArrow | under ViewSummary", false, ""},
        {"back again: the ordinary segment is pressed anew",
         [&] {
             // No segment is chosen here: CLIENTS comes back because the row before set segment 2
             // before entering back mode.
             state->LeaveBackMode(false);
             current().ShowSubtotals = true;
             current().SetShowDetails(true);
         },
         "TIMESHEET CLIENTS* PROJECTS CATEGORIES REPORTS | QuickReportsDownArrow | under ViewDetails", false,
         "l2 bar"},
        {"an empty segment 2 hides l2; l3 starts 27 px right of its left edge",
         [&] {
             state->GetCurrentState()->SetSegmentedLabelState(1);
             // Must stay the last row: the position checks after the loop rely on l2 being hidden.
             state->GetCurrentState()->GetSegment(2)->DisplayName.clear();
         },
         "TIMESHEET* PROJECTS CATEGORIES REPORTS | QuickReportsDownArrow | under ViewDetails", false, "l1 bar"},
    };
    for (const Row& row : rows) {
        row.prepare();
        // Cleared after prepare, and posts is read after it too, so only the effects of the Update
        // below are judged, not those of the preparation.
        changes.clear();
        const int before = posts;
        // Shown before each post, so that the bar hiding it, or in back mode leaving it alone, can
        // be told apart.
        ProjectNotes::Instance()->show();
        state->Update(true);
        EXPECT_EQ(posts, before + 1) << "following a post never posts again: " << row.name;
        EXPECT_EQ(shown(), QLatin1String(row.shown)) << row.name;
        EXPECT_EQ(current().ShowFilters, row.filtersAfter) << row.name;
        EXPECT_EQ(changes.join(QLatin1Char(',')), QLatin1String(row.changed)) << row.name;
        EXPECT_FALSE(bar->Freeze) << row.name;
        // States 7 and 22 count as back views, where l4Back is the pressed label; any other state
        // is looked up through Label.
        const int64_t s = state->GetCurrentState()->SegmentedLabelState();
        SegmentText* pressed = s == 7 || s == 22 ? bar->l4Back : bar->Label(s);
        ASSERT_TRUE(pressed) << row.name;
        EXPECT_TRUE(underlinePlaced(pressed)) << row.name;
        if (s == 7 || s == 22) {
            EXPECT_TRUE(ProjectNotes::Instance()->isVisible()) << "notes left as they were: " << row.name;
        } else {
            EXPECT_FALSE(ProjectNotes::Instance()->isVisible()) << "notes hidden: " << row.name;
            // The arrow starts exactly where the REPORTS label ends, so it has to move whenever
            // the labels are laid out anew.
            EXPECT_EQ(bar->QuickReportsDownArrow->x(), bar->l5->x() + bar->l5->width()) << row.name;
            EXPECT_EQ(pressed->palette().color(QPalette::WindowText), UIStyles::Colour(0x45AC68)) << row.name;
        }
    }
    delete ProjectNotes::Instance();
    // The hidden l2 still has a position and l3 is placed from its left edge. With l1 at 0 and 80
    // wide, l2 would be at 102 and l3 at 129.
    EXPECT_EQ(bar->l3->x(), bar->l2->x() + 27);
    EXPECT_EQ(bar->l2->x(), bar->l1->x() + bar->l1->width() + 22) << "22 px between a label and the next";

    const QString warnings = Debug::WarningHistory();
    const QString before = shown();
    // A payload that is no known broadcast is refused with false and a warning, and the bar keeps
    // showing what it did.
    EXPECT_FALSE(bar->ReceiveBC(QVariant(42)));
    EXPECT_TRUE(logSince(warnings).contains(QStringLiteral("SegmentedLabel.ReceiveBC received unknown broadcast")));
    EXPECT_EQ(shown(), before);
}

TEST_F(SegmentBarTest, ClicksOnLabelsBackAndTheArrow) {
    state->Update(true);
    // The label already selected still runs the whole press.
    int before = posts;
    changes.clear();
    // Unlike a post for the segment already selected, which raises no SegmentChanged, a click on
    // it raises the signal and posts once.
    QTest::mouseClick(bar->l1, Qt::LeftButton);
    EXPECT_EQ(posts, before + 1);
    EXPECT_EQ(changes, QStringList{QStringLiteral("l1 user")});

    // Another label: the segment changes through one post.
    before = posts;
    changes.clear();
    QTest::mouseClick(bar->l4, Qt::LeftButton);
    EXPECT_EQ(state->GetCurrentState()->SegmentedLabelState(), 4);
    EXPECT_EQ(posts, before + 1);
    // Exactly one entry: the post caused by the click must not raise a second change marked "bar".
    EXPECT_EQ(changes, QStringList{QStringLiteral("l4 user")});
    EXPECT_TRUE(bar->l4->Pressed);
    EXPECT_FALSE(bar->l1->Pressed);

    // BACK acts on mouse-up, wherever the pointer is released.
    state->SetBackMode(std::make_shared<StubRow>(1, a1));
    ASSERT_TRUE(state->IsShowingBackMode());
    QTest::mousePress(bar->l4Back, Qt::LeftButton);
    EXPECT_TRUE(state->IsShowingBackMode()) << "nothing on mouse-down";
    // The point is in the label's own coordinates; its y of 40 is already more than the bar's
    // height of 33.
    QTest::mouseRelease(bar->l4Back, Qt::LeftButton, {}, QPoint(300, 40));
    EXPECT_FALSE(state->IsShowingBackMode());
    // Segment 4, selected before back mode was entered, is current again.
    EXPECT_EQ(state->GetCurrentState()->SegmentedLabelState(), 4);
    EXPECT_EQ(shown().section(QLatin1Char('|'), 0, 0).trimmed(),
              QStringLiteral("TIMESHEET CLIENTS PROJECTS CATEGORIES* REPORTS"));

    // So does the back arrow.
    state->SetBackMode(std::make_shared<StubRow>(1, a1));
    // No Update was called after SetBackMode, so the bar has followed the change by itself.
    ASSERT_FALSE(bar->cBackArrow->isHidden());
    QTest::mousePress(bar->cBackArrow, Qt::LeftButton);
    EXPECT_TRUE(state->IsShowingBackMode());
    QTest::mouseRelease(bar->cBackArrow, Qt::LeftButton, {}, QPoint(200, 60));
    EXPECT_FALSE(state->IsShowingBackMode());
}

TEST_F(SegmentBarTest, TheReportsLabelOpensTheQuickReportsAndUpdatesOnce) {
    state->Update(true);
    QStringList seen;
    // Armed before the click, because the click returns only after the menu has closed. The timer
    // fires while the menu is open, notes its items and closes it; without that the test would
    // hang there.
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    seen << a->objectName();
            menu->close();
        }
    });
    const int before = posts;
    QTest::mouseClick(bar->l5, Qt::LeftButton);
    ASSERT_FALSE(seen.isEmpty()) << "the quick-report menu opened";
    QStringList reports;
    for (QAction* a : app->MenuBar->Lookup(QStringLiteral("ReportsMenu"))->menu()->actions())
        if (!a->isSeparator())
            reports << a->objectName();
    EXPECT_EQ(seen, reports) << "a copy of the Reports menu with its own items";
    EXPECT_EQ(posts, before + 1) << "closed without a choice: one update";
    EXPECT_EQ(state->GetCurrentState()->SegmentedLabelState(), 5);

    // The arrow opens it on mouse-down without changing the segment.
    state->GetCurrentState()->SetSegmentedLabelState(1);
    state->Update(true);
    bool opened = false;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = menu->objectName() == QLatin1String("QuickReportMenu");
            menu->close();
        }
    });
    QTest::mousePress(bar->QuickReportsDownArrow, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(state->GetCurrentState()->SegmentedLabelState(), 1);
}

TEST_F(SegmentBarTest, CommandIconsAndTheSearchField) {
    state->Update(true);
    EXPECT_EQ(bar->Export->toolTip(), QStringLiteral("Export What's Shown"));
    EXPECT_EQ(bar->Filter->toolTip(), QStringLiteral("Filter What's Shown"));
    EXPECT_EQ(bar->ViewSummary->toolTip(), QStringLiteral("Show Summary"));
    EXPECT_EQ(bar->ViewDetails->toolTip(), QStringLiteral("Show Summary With Details"));
    EXPECT_EQ(bar->ViewList->toolTip(), QStringLiteral("Show Details"));
    EXPECT_EQ(bar->ProjectNotesButton->toolTip(), QStringLiteral("Edit Notes About This Project"));
    EXPECT_TRUE(bar->ResetFilters->toolTip().isEmpty());
    EXPECT_EQ(bar->ViewList->x(), 903 + 51) << "right-anchored in the wider bar";
    // Export sits 48 px left of ViewSummary and Filter 32 px left of Export: with ViewSummary at
    // 800 they would be at 752 and 720.
    EXPECT_EQ(bar->Export->x(), bar->ViewSummary->x() - 16 - 24 - 8);
    EXPECT_EQ(bar->Filter->x(), bar->Export->x() - 24 - 8);

    // The filter bar: two pushes give the first state back, without reloads.
    current().SessionBoxReloadNeeded = false;
    const bool filters = current().ShowFilters;
    bar->Filter->Press();
    EXPECT_NE(current().ShowFilters, filters);
    bar->Filter->Press();
    EXPECT_EQ(current().ShowFilters, filters);
    EXPECT_FALSE(current().SessionBoxReloadNeeded);

    // List styles: only ShowSubtotals tells details from the list.
    bar->ViewList->Press();
    EXPECT_FALSE(current().ShowSubtotals);
    EXPECT_TRUE(current().ShowDetails());
    EXPECT_TRUE(current().SessionBoxReloadNeeded);
    EXPECT_TRUE(shown().endsWith(QStringLiteral("under ViewList")));
    bar->ViewSummary->Press();
    EXPECT_TRUE(current().ShowSubtotals);
    EXPECT_FALSE(current().ShowDetails());
    EXPECT_TRUE(shown().endsWith(QStringLiteral("under ViewSummary")));

    // "Clear Filters" acts on mouse-up like a push of its button.
    current().SetShowAllProjects(false);
    current().SetFiltersAreActive(true);
    state->Update(true);
    ASSERT_FALSE(bar->lReset->isHidden());
    QTest::mousePress(bar->lReset, Qt::LeftButton);
    QTest::mouseRelease(bar->lReset, Qt::LeftButton, {}, QPoint(-50, 40));
    EXPECT_FALSE(current().FiltersAreActive());
    EXPECT_TRUE(current().ShowAllProjects());
    EXPECT_TRUE(bar->lReset->isHidden());

    // The invoice-or-export menu dismissed opens nothing.
    QStringList items;
    // As with the quick reports, the timer must be running before Press, which does not return
    // until the menu is closed.
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                items << a->text();
            menu->close();
        }
    });
    const int before = posts;
    bar->Export->Press();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Invoice what's shown..."), QStringLiteral("Export what's shown...")}));
    EXPECT_EQ(posts, before);

    // Search: Return searches; Escape in an empty field still clears and reloads.
    ASSERT_FALSE(bar->sfSearch->isHidden()) << "a pre-release build has the search field";
    QTest::keyClicks(bar->sfSearch, QStringLiteral("abc"));
    QTest::keyClick(bar->sfSearch, Qt::Key_Return);
    EXPECT_EQ(current().SearchText, QStringLiteral("abc"));
    QTest::keyClick(bar->sfSearch, Qt::Key_Escape);
    EXPECT_TRUE(bar->sfSearch->text().isEmpty());
    EXPECT_TRUE(current().SearchText.isEmpty());
    // Lowered again because earlier steps have raised it; otherwise the check below would pass
    // without the second Escape doing anything.
    current().SessionBoxReloadNeeded = false;
    const int beforeEscape = posts;
    QTest::keyClick(bar->sfSearch, Qt::Key_Escape);
    EXPECT_EQ(posts, beforeEscape + 1);
    EXPECT_TRUE(current().SessionBoxReloadNeeded);
    QTest::keyClick(bar->sfSearch, Qt::Key_X);
    EXPECT_EQ(bar->sfSearch->text(), QStringLiteral("x")) << "other keys reach the field";

    // A final build has no search field.
    app->SetStageCode(Shell::kFinalStage);
    makeBar();
    EXPECT_TRUE(bar->sfSearch->isHidden());
    state->Update(true);
    EXPECT_TRUE(bar->sfSearch->isHidden());
}

TEST_F(SegmentBarTest, DarkAppearanceAndPictures) {
    // The window behind the bar is dark; only the bar's own background is white.
    window->setAutoFillBackground(true);
    QPalette dark = window->palette();
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
    window->setPalette(dark);
    // Grabs the whole window, since a missing bar background shows only against the window's
    // colour. The point is (634, 146) in the window, inside the bar's rectangle, and must stay
    // clear of labels and icons. Each call renders anew.
    auto backgroundAt = [&] { return window->grab().toImage().pixelColor(bar->x() + 600, bar->y() + 30); };
    state->Update(true);
    bar->AppearanceChange();
    EXPECT_TRUE(bar->HasBackground());
    EXPECT_EQ(backgroundAt(), QColor(Qt::white));
    grab(QStringLiteral("timesheet-light"));
    state->GetCurrentState()->SetSegmentedLabelState(5);
    state->Update(true);
    grab(QStringLiteral("reports-light"));
    state->SetBackMode(std::make_shared<StubRow>(1, a1));
    current().ReportSubtotals = {1};
    state->Update(true);
    grab(QStringLiteral("back-light"));

    // Setting the field notifies nobody, so AppearanceChange is called to make the bar take up the
    // new scheme.
    scheme->dark = true;
    bar->AppearanceChange();
    EXPECT_FALSE(bar->HasBackground());
    EXPECT_EQ(backgroundAt(), QColor(0x1e, 0x1e, 0x1e)) << "no background of its own";
    EXPECT_EQ(bar->GreyHorizontalLine->LineColor, UIStyles::GetFrameColor());
    // Taken from the window, as the bar alone has no background in the dark. The folder exists
    // already, because the grab calls above created it.
    window->grab().save(TestFiles::binaryDir() + QStringLiteral("/screenshots/segment-bar-back-dark.png"));
    // Leads back to segment 5, set before back mode, hence the name of the next picture. True is
    // passed and no Update follows, whereas the rows of the first test pass false and post
    // afterwards.
    state->LeaveBackMode(true);
    window->grab().save(TestFiles::binaryDir() + QStringLiteral("/screenshots/segment-bar-reports-dark.png"));
    state->GetCurrentState()->SetSegmentedLabelState(1);
    state->Update(true);
    window->grab().save(TestFiles::binaryDir() + QStringLiteral("/screenshots/segment-bar-timesheet-dark.png"));
}
