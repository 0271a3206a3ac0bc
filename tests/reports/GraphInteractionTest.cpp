// Hit test, hover tag, turning, copy, the legend and the enlarged window's
// clone, on a shown host window.
#include "tests/reports/ChartFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "platform/desktop/WindowBackgroundDrag.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// Fixture for the interaction tests. It adds scripted dialogs and a list of the large windows a
// test opened to the chart, host and legend that ChartFixture provides.
class ChartUse : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Installed as the global dialog instance, so beeps and questions are recorded in the
        // member and can be checked. TearDown must take it out again, because the member dies with
        // the fixture.
        UserDialogs::setInstance(&dialogs);
    }
    void TearDown() override {
        // A window that was already destroyed has left a null QPointer here, and deleting null
        // does nothing, so tests may close windows or leave them open.
        for (auto& w : large)
            delete w.data();
        UserDialogs::setInstance(nullptr);
        ChartFixture::TearDown();
    }
    // Fills the chart directly, without sessions. Total is set to the sum of the values, so
    // percentages are shares of exactly these slices; a test that wants another Total must set it
    // after this call.
    void slices(const QStringList& names, const QList<double>& values) {
        chart->SetNames(names);
        chart->SetValues(values, true);
        chart->Total = chart->TotalValues;
    }
    // Four projects A..D of 10, 20, 30 and 40 minutes in the list.
    void fourProjects() {
        // Values are in seconds, so the sessions hold 600, 1200, 1800 and 2400 of 6000, which
        // gives shares of 10, 20, 30 and 40%.
        int minutes = 10;
        for (const char* name : {"A", "B", "C", "D"}) {
            host->list.held.push_back(newSession(newProject(QString::fromLatin1(name)), minutes * 60));
            minutes += 10;
        }
        chart->Reload();
    }
    // What the report window's magnifier does: closes the large window it
    // opened before and opens a new one on the chart.
    GraphLargeWin* magnifier() {
        // The emptiness check must come first because last() may not be called on an empty list.
        // The second check skips a window that is already destroyed.
        if (!large.isEmpty() && large.last())
            large.last()->close();
        auto* win = new GraphLargeWin();
        large << win;
        win->show();
        chart->SetGraphClone(win->TheGraph());
        return win;
    }
    ScriptedUserDialogs dialogs;
    // QPointer turns null when its window is destroyed, which lets a test see that a closed window
    // is really gone.
    QList<QPointer<GraphLargeWin>> large;
};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returns false so the event still reaches the widget; the filter counts paints without
    // suppressing them.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

}  // namespace

// ---------------------------------------------------------------- interaction

TEST_F(ChartUse, FindSliceLooksInThePointersDirection) {
    // The pie's centre at s = 1 is (78.5, 68.5).
    struct Row {
        // Shares run clockwise from 3 o'clock, so straight below is 25% and straight up is 75%. A
        // direction on a boundary belongs to the slice that ends there: with four equal slices 75%
        // ends slice 2, so the answer is 2 and not 3. Distance from the centre plays no part.
        const char* name;
        QList<double> values;
        int x, y;
        int index;
    } rows[] = {
        {"3 o'clock", {1, 3}, 150, 68, 0},
        {"3 o'clock with a zero first slice", {0, 3}, 150, 68, 0},
        {"straight below: the 25% mark", {0.5, 1, 2.5}, 78, 130, 1},
        {"on a boundary: the earlier slice", {1, 3}, 78, 130, 0},
        {"far outside the pie, up: 75%", {1, 1, 1, 1}, 78, -300, 2},
        {"no slices", {}, 150, 68, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Makes as many names as values, so both lists have the same length. With no slices the
        // answer is also 0, so index 0 alone does not prove that a slice exists.
        slices(QStringList(r.values.size(), "x"), r.values);
        EXPECT_EQ(chart->FindSlice(r.x, r.y), r.index);
    }
}

TEST_F(ChartUse, TagTextsShowNameShareAndTime) {
    struct Row {
        // Traced for the second row: 59 of 177 is 33.3%, and 59 seconds show as 0:00 because the
        // time is cut to whole minutes. Below one percent the leading zero is dropped, as in .4%,
        // and hours run past 24, so 90000 seconds give 25:00.
        QList<double> values;
        double total;
        int index;
        const char* text;
    } rows[] = {
        {{5400, 16200}, 21600, 0, "n0\n25.0%\n1:30"},
        {{59, 118}, 177, 0, "n0\n33.3%\n0:00"},
        {{90000, 22410000}, 22500000, 0, "n0\n.4%\n25:00"},
        {{0, 0}, 0, 1, "n1\n.0%\n0:00"},  // no time: no share of it
    };
    for (const Row& r : rows) {
        slices({"n0", "n1"}, r.values);
        // Must follow slices(), which overwrites Total. The last row sets it to 0 to show that the
        // share then becomes .0% instead of a division by zero.
        chart->Total = r.total;
        chart->DisplayHelpTag(r.index);
        EXPECT_EQ(chart->HelpText, QString::fromLatin1(r.text));
    }
    slices({}, {});
    // Stale text is planted so that the check proves the call clears it, not merely that nothing
    // was written.
    chart->HelpText = "old";
    chart->DisplayHelpTag(0);
    EXPECT_TRUE(chart->HelpText.isEmpty()) << "no slices: no tag";
}

TEST_F(ChartUse, MouseMovePlacesTheTagAndSparesTheCorner) {
    slices({"a", "b"}, {60, 180});
    chart->ScaleFactorOverride = 2;
    // Pointer coordinates are multiplied by the scale first: (100, 50) becomes (200, 100). In the
    // right half the tag moves 60 to the left, giving 140, and it sits 4 below the pointer, giving
    // 104.
    chart->Event_MouseMove(100, 50);
    EXPECT_EQ(chart->Helpx, 140) << "x' 200 is right of W/2 = 137";
    EXPECT_EQ(chart->HelpY, 104);
    // Here x' is 100, left of 137, so the tag goes 12 to the right of the pointer instead.
    chart->Event_MouseMove(50, 50);
    EXPECT_EQ(chart->Helpx, 112);
    EXPECT_FALSE(chart->HelpText.isEmpty());
    chart->Event_MouseMove(chart->width() - 39, chart->height() - 39);
    EXPECT_TRUE(chart->HelpText.isEmpty()) << "the bottom-right 40 x 40 corner";
    // Near the right edge but at the top: both coordinates must lie in the corner before the tag
    // is withheld.
    chart->Event_MouseMove(chart->width() - 39, 10);
    EXPECT_FALSE(chart->HelpText.isEmpty());
}

TEST_F(ChartUse, DraggingTurnsThePieLikeAWheel) {
    slices({"a", "b"}, {60, 180});
    // A drag across the full width W turns the pie by this angle, 216 degrees. Positive angles are
    // clockwise.
    const double turn = 1.2 * M_PI;
    struct Row {
        // The same movement turns the pie in opposite directions above and below the centre, as a
        // hand on a wheel would. At scale 2 both the distance and W double, 20 of 274 instead of
        // 10 of 137, so the angle stays the same.
        const char* name;
        double scale;
        QPointF press, drag;
        double angle;
    } rows[] = {
        {"top half right to left by W", 1, {140, 20}, {3, 20}, -turn},
        {"bottom half right to left by W", 1, {140, 100}, {3, 100}, turn},
        {"first drag after a press, s = 1", 1, {100, 20}, {90, 20}, -10.0 / 137 * turn},
        {"first drag after a press, s = 2", 2, {100, 20}, {90, 20}, -10.0 / 137 * turn},
        {"right half downwards: clockwise", 1, {120, 20}, {120, 40}, 20.0 / 137 * turn},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        chart->ScaleFactorOverride = r.scale;
        // Drags add to the current angle, so it is reset for each row to keep the expected values
        // independent.
        chart->DefaultAngle = 0;
        chart->HelpText = "tag";
        EXPECT_TRUE(chart->Event_MouseDown(r.press.x(), r.press.y()));
        EXPECT_TRUE(chart->HelpText.isEmpty());
        chart->Event_MouseDrag(r.drag.x(), r.drag.y());
        EXPECT_NEAR(chart->DefaultAngle, r.angle, 1e-9);
    }
    chart->ScaleFactorOverride = 1;
    // Press and drag are at the same point, so the drag adds nothing and the result shows the wrap
    // alone. A full turn is subtracted when the angle exceeds 2 pi, not when it equals it.
    chart->DefaultAngle = 2 * M_PI;
    chart->Event_MouseDown(50, 50);
    chart->Event_MouseDrag(50, 50);
    EXPECT_EQ(chart->DefaultAngle, 2 * M_PI) << "exactly 2 pi stays";
    chart->DefaultAngle = 2 * M_PI + 0.01;
    chart->Event_MouseDrag(50, 50);
    EXPECT_NEAR(chart->DefaultAngle, 0.01, 1e-12);
}

TEST_F(ChartUse, CopyPutsThePieOnTheClipboard) {
    slices({"a", "b"}, {60, 180});
    for (double s : {1.0, 2.0}) {
        chart->ScaleFactorOverride = s;
        // The first pass leaves a tag behind; without clearing it the second plain picture would
        // contain that tag and the comparison would prove nothing.
        chart->HelpText.clear();
        const QImage plain = chart->CopyPicture();
        EXPECT_EQ(plain.size(), s == 1 ? QSize(150, 140) : QSize(291, 280));
        chart->HelpText = "a\n25.0%\n0:01";
        chart->Helpx = 20;
        chart->HelpY = 30;
        EXPECT_NE(chart->CopyPicture(), plain) << "the tag is part of the copy";
    }
    chart->ScaleFactorOverride = 1;
    chart->setFocus();
    // Text is put there first, so finding an image afterwards proves that the copy action replaced
    // the contents.
    QApplication::clipboard()->setText("before");
    chart->_EditCopy_Action();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(150, 140));
}

TEST_F(ChartUse, BackgroundDragIsOffWhileThePointerIsOver) {
    WindowBackgroundDrag::SetMovableByBackground(host.get(), true);
    chart->Event_MouseEnter();
    // Entering records the window's setting before switching it off, and leaving restores the
    // setting from that record.
    EXPECT_TRUE(chart->mWasBackgroundDragEnabledOnMouseEnter);
    EXPECT_FALSE(WindowBackgroundDrag::IsMovableByBackground(host.get()));
    chart->HelpText = "tag";
    chart->Event_MouseExit();
    EXPECT_TRUE(WindowBackgroundDrag::IsMovableByBackground(host.get()));
    EXPECT_TRUE(chart->HelpText.isEmpty());
}

// ---------------------------------------------------------------- legend

TEST_F(ChartUse, LegendListsTheLargestSliceFirstWithItsIndex) {
    slices({"A", "B", "C"}, {600, 1200, 1800});
    host->legend->SetGraph(chart);
    ASSERT_EQ(host->legend->topLevelItemCount(), 3);
    QStringList names, indices;
    for (int i = 0; i < 3; ++i) {
        names << host->legend->topLevelItem(i)->text(0);
        // Column 3 holds the slice's index in the chart, which the row keeps although the legend
        // lists slices in a different order.
        indices << host->legend->topLevelItem(i)->text(3);
    }
    EXPECT_EQ(names, (QStringList{"C", "B", "A"}));
    EXPECT_EQ(indices, (QStringList{"2", "1", "0"}));
    EXPECT_EQ(host->legend->topLevelItem(0)->text(1), QStringLiteral("50.0%"));
    EXPECT_TRUE(host->legend->isEnabled());

    // Filling the legend again from an empty chart must remove the three old rows as well as
    // disable it.
    slices({}, {});
    host->legend->SetGraph(chart);
    EXPECT_EQ(host->legend->topLevelItemCount(), 0);
    EXPECT_FALSE(host->legend->isEnabled()) << "an empty chart";
}

TEST_F(ChartUse, LegendSelectionCopiesAndHighlightsInChartAndClone) {
    fourProjects();
    magnifier();
    GraphClone* clone = chart->MyGraphClone;
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(host->legend->topLevelItemCount(), 4);
    EXPECT_EQ(host->legend->GetSelectedAsText(), QString()) << "no row selected";

    PaintCounter counter;
    chart->installEventFilter(&counter);
    // Delivers the paints still pending from opening the windows, so they are not counted later.
    QCoreApplication::processEvents();
    counter.paints = 0;
    host->legend->topLevelItem(0)->setSelected(true);
    // The legend lists D, C, B, A, so rows 0 and 2 are D and B, which are chart indices 3 and 1.
    host->legend->topLevelItem(2)->setSelected(true);
    counter.paints = 0;
    host->legend->HighlightSlice();
    // Qt merges several update() calls into one paint event, delivered here, whereas immediate
    // repaints would each be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1) << "the chart is repainted once";

    // Rows come in legend order with name, share and time separated by tabs, and the index column
    // is left out. A newline ends each row, including the last.
    EXPECT_EQ(host->legend->GetSelectedAsText(), QStringLiteral("D\t40.0%\t0:40\nB\t20.0%\t0:20\n"));
    const QList<bool> expected{false, true, false, true};  // A, B, C, D in ascending order
    EXPECT_EQ(chart->Highlight, expected);
    EXPECT_EQ(clone->Highlight, expected);

    host->legend->setFocus();
    host->legend->_EditCopy_Action();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("D\t40.0%\t0:40\nB\t20.0%\t0:20\n"));
    chart->removeEventFilter(&counter);
}

TEST_F(ChartUse, LegendCopyKeepsEachNameOneTextCell) {
    // Names a teammate or a synced row may carry: each stays one cell and
    // reads back as the name, never as a formula.
    slices({"=HYPERLINK(\"x\")", "Tab\there", "\"Q\" Corp", "-2"}, {400, 300, 200, 100});
    host->legend->SetGraph(chart);
    for (int i = 0; i < host->legend->topLevelItemCount(); ++i)
        host->legend->topLevelItem(i)->setSelected(true);
    QStringList lines = host->legend->GetSelectedAsText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Both lists are sorted because the cell text is under test here, not the row order.
    lines.sort();
    QStringList expected{"\"'=HYPERLINK(\"\"x\"\")\"\t40.0%\t0:06", "\"Tab\there\"\t30.0%\t0:05",
                         "\"\"\"Q\"\" Corp\"\t20.0%\t0:03", "'-2\t10.0%\t0:01"};
    expected.sort();
    EXPECT_EQ(lines, expected);
}

TEST_F(ChartUse, LegendSortsByShareAscending) {
    slices({"A", "B", "C", "D"}, {1200, 600, 1800, 1200});
    host->legend->SetGraph(chart);
    host->legend->sortItems(1, Qt::AscendingOrder);
    QStringList shares;
    for (int i = 0; i < 4; ++i)
        shares << host->legend->topLevelItem(i)->text(1);
    EXPECT_EQ(shares, (QStringList{"12.5%", "25.0%", "25.0%", "37.5%"}));
    // A and D both have 1200 of 4800, so they fill rows 1 and 2 in either order. Sorting needs a
    // strict comparison, in which equal items are not less than one another.
    QTreeWidgetItem* a = host->legend->topLevelItem(1);
    QTreeWidgetItem* b = host->legend->topLevelItem(2);
    EXPECT_FALSE(*a < *b);
    EXPECT_FALSE(*b < *a) << "equal numbers are not less either way";
    EXPECT_DOUBLE_EQ(GraphLegend::LeadingNumber(".4%"), 0.4);
}

namespace {
// Overrides the virtual text builder so that the copy action meets an exception at the point where
// it collects the selected rows.
class FailingLegend : public GraphLegend {
public:
    QString GetSelectedAsText() override { throw RuntimeException(QStringLiteral("copy failed")); }
};
}  // namespace

TEST_F(ChartUse, AFailedLegendCopyKeepsTheProgramAndTheClipboard) {
    FailingLegend legend;
    slices({"A", "B"}, {60, 120});
    legend.SetGraph(chart);
    QApplication::clipboard()->setText("before");
    LogCapture log;
    // The action still reports the command as handled although the copy failed; the failure shows
    // as one beep and a log entry.
    EXPECT_TRUE(legend._EditCopy_Action());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "no bug report offered";
    EXPECT_FALSE(app->IsQuiting());
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("GraphLegend - GetSelectedasText")));
}

// ---------------------------------------------------------------- clone

TEST_F(ChartUse, TheMagnifierKeepsOneLargeWindow) {
    fourProjects();
    GraphLargeWin* first = magnifier();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Quick Report Pie Chart"));
    EXPECT_EQ(first->size(), QSize(463, 462));
    EXPECT_EQ(first->minimumSize(), QSize(64, 64));
    EXPECT_EQ(chart->MyGraphClone, first->TheGraph());
    EXPECT_EQ(first->TheGraph()->Names, chart->Names);

    GraphLargeWin* second = magnifier();
    // Closing merely schedules the window's deletion, and no event loop is running here to carry
    // it out, so the deletion is forced. The pointer first must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(large[0].isNull()) << "the first window closed";
    EXPECT_EQ(chart->MyGraphClone, second->TheGraph());

    second->resize(600, 500);
    EXPECT_EQ(second->TheGraph()->geometry(), QRect(2, 1, 598, 498)) << "anchored on all four edges";

    second->close();
    // The chart lets go of the clone during close itself, before the scheduled deletion has run,
    // so it holds no pointer to a dying window.
    EXPECT_EQ(chart->MyGraphClone, nullptr);
    chart->Update();  // touches no clone
}

// The large window shows the grouping the user chose, with the parent's
// slices, even where it has one slice.
TEST_F(ChartUse, TheCloneKeepsTheLockedParentsGrouping) {
    auto member = cEmployee::makeLocal("Ann Smith", "AS");
    auto s1 = newSession(newProject("A"), 600);
    // Two projects but one employee: grouped by employee, the chart has a single slice.
    auto s2 = newSession(newProject("B"), 900);
    s1->SetEmployeeField(member);
    s2->SetEmployeeField(member);
    host->list.held = {s1, s2};
    chart->Reload();
    magnifier();
    // Called after the large window is open, so the new mode has to travel from the chart to an
    // existing clone.
    chart->SetMode(2, true);
    EXPECT_EQ(chart->ShowWhat, 2);
    EXPECT_EQ(chart->Names, QStringList{"Ann Smith"});
    GraphClone* clone = chart->MyGraphClone;
    EXPECT_EQ(clone->ShowWhat, 2) << "team had one slice: the clone stays on it, locked as the parent";
    EXPECT_EQ(clone->Names, QStringList{"Ann Smith"});
}

TEST_F(ChartUse, TheLargeWindowOutlivesTheReportHost) {
    fourProjects();
    QPointer<GraphLargeWin> win = magnifier();
    LogCapture log;
    // From here on the fixture's chart pointer is dangling and must not be used.
    host.reset();  // the report window and its chart go first
    ASSERT_FALSE(win.isNull());
    EXPECT_TRUE(win->TheGraph()->ParentGraph.isNull());
    win->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
    // Checked before the orphan is made, since the same log will then contain this message.
    EXPECT_FALSE(log.debugLog().join('\n').contains(QStringLiteral("had no parent")));

    // A clone that never had a parent does warn.
    GraphLargeWin orphan;
    orphan.show();
    // The warning is written during close: the log is read while the orphan is still alive.
    orphan.close();
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("Graph clone had no parent on destroy")));
}
