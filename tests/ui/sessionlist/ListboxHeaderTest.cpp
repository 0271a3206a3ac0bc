// The floating list header over a QTreeView: hit-testing of clicks and
// resize zones, drags that rewrite the widths, showing and hiding by the
// pointer, sorting, headings, placement, and a screenshot with its hint and
// grips.
#include "tests/ui/controls/ControlsFixture.h"

#include "ui/main/MainWindow.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsLists.h"
#include "platform/RuntimeException.h"
#include "tests/support/WaitUntil.h"
#include "ui/sessionlist/ListboxHeader.h"

#include <QCursor>
#include <QEnterEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Synthetic mouse, enter and leave events and direct calls drive a ListboxHeader bound to a
// three-column tree, and the tests read back its public state, its signals, the tree's column
// widths or rendered pixels. A press picks either a click column or a resize column, moves with
// the button held then change that column's width, and a release ends the drag. Dragging also
// suppresses showing and hiding, so a test has to release before it checks those again. SetUp
// binds the list before the window is shown, and sorting takes effect only on a header that has
// opened. The width text conversion is checked without the fixture.
class Header : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        window.setGeometry(100, 100, 500, 300);
        list = new QTreeWidget(&window);
        list->setColumnCount(3);
        list->header()->hide();
        // A stretched last section would fill the 400-point list. Without it the columns end at x
        // 300, which leaves the empty strip that the hover test probes at 350.
        list->header()->setStretchLastSection(false);
        list->header()->setMinimumSectionSize(0);  // columns may collapse
        list->setGeometry(0, 40, 400, 200);
        for (const char* text : {"b", "a", "c"})
            list->addTopLevelItem(new QTreeWidgetItem(QStringList{text, "x", "y"}));
        setWidths({100, 100, 100});
        Utils::SetColumnsResizable(list, true);
        header = new ListboxHeader(&window);
        header->resize(400, 22);
        header->SetListbox1(list);
        window.show();
        // Parks the real pointer outside the window, which starts at 100,100, so that it does not
        // hover over the header before a test places it.
        QCursor::setPos(0, 0);
    }

    void setWidths(const QList<int>& widths) {
        for (int c = 0; c < widths.size(); ++c)
            list->setColumnWidth(c, widths[c]);
    }
    void press(int x) { QTest::mousePress(header, Qt::LeftButton, {}, QPoint(x, 5)); }
    void release(int x) { QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(x, 5)); }
    // The event carries the held buttons itself, and that state is what makes a move a drag.
    // sendEvent delivers before it returns, so the result can be checked on the next line.
    void move(int x, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 5), header->mapToGlobal(QPointF(x, 5)), Qt::NoButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(header, &e);
    }
    void drag(int x) { move(x, Qt::LeftButton); }

    // Owns the list and the header as child widgets; the raw pointers below must not be deleted
    // separately.
    QWidget window;
    QTreeWidget* list = nullptr;
    ListboxHeader* header = nullptr;
};

// Distances count leftwards from a column's right edge. Presses 8 to 24 points away resize and
// others click, but on the last column the zone starts at 16: its edge is at 300, so 284 resizes
// and 285 clicks.
TEST_F(Header, ClickOrResizeByWhereThePressLands) {
    struct Row {
        const char* what;
        QList<int> widths;
        QList<bool> userResizable;
        bool listResizable;
        int x;
        int click;   // column reported by ClickColumn, -1 none
        int resize;  // resizeColumn after the press
    };
    const QList<bool> all{true, true, true};
    // A following column of 1 to 6 points takes the resize from its left neighbour, since
    // otherwise it could not be opened again. With widths 100, 4, 100 a press at 90 lies in column
    // 0's zone yet selects column 1; at 7 points column 0 gets it back.
    const Row rows[] = {
        {"10 points left of the first edge", {100, 100, 100}, all, true, 90, -1, 0},
        {"30 points left of the first edge", {100, 100, 100}, all, true, 70, 0, -1},
        {"24 left: the zone begins", {100, 100, 100}, all, true, 76, -1, 0},
        {"25 left: still a click", {100, 100, 100}, all, true, 75, 0, -1},
        {"8 left: the zone ends", {100, 100, 100}, all, true, 92, -1, 0},
        {"7 left: a click again", {100, 100, 100}, all, true, 93, 0, -1},
        {"last column, 10 left of its edge", {100, 100, 100}, all, true, 290, 2, -1},
        {"last column, 16 left of its edge", {100, 100, 100}, all, true, 284, -1, 2},
        {"last column, 15 left of its edge", {100, 100, 100}, all, true, 285, 2, -1},
        {"boundary between columns: the left one", {100, 100, 100}, all, true, 100, 0, -1},
        {"just past the boundary", {100, 100, 100}, all, true, 101, 1, -1},
        {"collapsed column of 4 points", {100, 4, 100}, all, true, 90, -1, 1},
        {"collapsed to 6 points still opens", {100, 6, 100}, all, true, 90, -1, 1},
        {"7 points is no longer collapsed", {100, 7, 100}, all, true, 90, -1, 0},
        {"width 0 is never clicked", {100, 0, 100}, all, true, 100, 0, -1},
        {"not user-resizable", {100, 100, 100}, {false, true, true}, true, 90, 0, -1},
        {"not resizable, but a collapsed resizable column follows", {100, 4, 100}, {false, true, true}, true, 90,
         -1, 1},
        {"the list allows no resizing", {100, 100, 100}, all, false, 90, 0, -1},
    };
    for (const Row& row : rows) {
        setWidths(row.widths);
        for (int c = 0; c < 3; ++c)
            list->header()->setSectionResizeMode(c, row.userResizable[c] ? QHeaderView::Interactive : QHeaderView::Fixed);
        Utils::SetColumnsResizable(list, row.listResizable);
        // Clears the cursor left by the previous row, and WA_SetCursor with it. The attribute then
        // tells whether this press set a cursor.
        header->unsetCursor();
        QSignalSpy clicked(header, &ListboxHeader::ClickColumn);
        press(row.x);
        release(row.x);
        EXPECT_EQ(clicked.isEmpty() ? -1 : clicked.first().first().toInt(), row.click) << row.what;
        EXPECT_LE(clicked.count(), 1) << row.what;
        // Read after the release, so resizeColumn must outlive the drag. All rows share one
        // header, so each press also has to reset the value the row before left behind.
        EXPECT_EQ(header->resizeColumn, row.resize) << row.what;
        if (!row.listResizable)
            EXPECT_FALSE(header->testAttribute(Qt::WA_SetCursor)) << row.what << ": the pointer is not touched";
        else
            EXPECT_EQ(header->cursor().shape(), row.resize >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor) << row.what;
    }
}

// Hovering is stricter than clicking: a column counts only strictly between its two edges. At x
// 100 a press reports column 0, while hovering there gives -1.
TEST_F(Header, HoveredColumnExcludesEdgesAndEmptyColumns) {
    struct Row {
        QList<int> widths;
        int x;
        int hovered;
    };
    const Row rows[] = {
        {{100, 100, 100}, 50, 0}, {{100, 100, 100}, 100, -1}, {{100, 100, 100}, 101, 1},
        {{100, 100, 100}, 0, -1}, {{100, 100, 100}, 350, -1}, {{100, 0, 100}, 100, -1},
    };
    for (const Row& row : rows) {
        setWidths(row.widths);
        move(row.x);
        EXPECT_EQ(header->MouseOverColumn, row.hovered) << "x " << row.x;
    }
    setWidths({300, 300, 300});
    // The scroll range grows only once the tree has laid out its wider columns. Setting the value
    // earlier would clamp it to the old maximum and leave the columns unscrolled.
    ASSERT_TRUE(waitUntil([&] { return list->horizontalScrollBar()->maximum() > 30; }));
    list->horizontalScrollBar()->setValue(30);
    // Scrolled by 30, column 0 ends at 270 instead of 300. So 275 falls in column 1 and 265 in
    // column 0.
    move(275);
    EXPECT_EQ(header->MouseOverColumn, 1) << "the scroll position moves every column left";
    move(265);
    EXPECT_EQ(header->MouseOverColumn, 0);
}

TEST_F(Header, DragRewritesTheWidthsHeldAtZeroAndWideningAtOnce) {
    QSignalSpy changed(header, &ListboxHeader::ColumnWidthChanged);
    press(90);
    ASSERT_EQ(header->resizeColumn, 0);
    // The pointer moved 5 points right of the press at 90, so the width goes from 100 to 105.
    drag(95);
    EXPECT_EQ(Utils::ColumnWidthsText(list), "105.00,100.00,100.00");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(header->MouseBeingDragged);
    drag(-20);
    EXPECT_EQ(list->columnWidth(0), 0) << "held at 0";
    EXPECT_EQ(changed.count(), 2);
    drag(-30);
    EXPECT_EQ(changed.count(), 2) << "no change, no event";
    // The width follows the last pointer position, not the press. From 0 at -30, a move to -25
    // gives 5; measured from the press at 90 it would be 100 - 115 and stay held at 0.
    drag(-25);
    EXPECT_EQ(list->columnWidth(0), 5) << "widens at once from the pointer";
    EXPECT_EQ(changed.count(), 3);
    drag(-25);
    EXPECT_EQ(changed.count(), 3);
    release(-25);
    EXPECT_FALSE(header->MouseBeingDragged);

    // A collapsed column opens from the edge where it lies.
    setWidths({100, 4, 100});
    // The 20 points dragged from here are added to the collapsed column's own 4, giving 24.
    press(90);
    drag(110);
    EXPECT_EQ(Utils::ColumnWidthsText(list), "100.00,24.00,100.00") << "column 1 widens, not column 0";
    release(110);
}

// The comma separates entries, so a decimal comma from the locale would make the text impossible
// to split again. German is set because it writes one.
TEST(ColumnWidthsText, PointAndTwoDecimalsWhateverTheLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTreeWidget list;
    list.setColumnCount(3);
    list.header()->setStretchLastSection(false);
    // The return value counts the columns that were set. 80.75 comes back as 80.00, so fractions
    // are cut off, not rounded.
    EXPECT_EQ(Utils::ApplyColumnWidths(&list, "100.00,4.00,80.75"), 3);
    EXPECT_EQ(Utils::ColumnWidthsText(&list), "100.00,4.00,80.00");
    EXPECT_EQ(Utils::ApplyColumnWidths(&list, "50,abc"), 1) << "an entry that is no number is left";
    EXPECT_EQ(Utils::ColumnWidthsText(&list), "50.00,4.00,80.00");
    list.setColumnHidden(1, true);
    EXPECT_EQ(Utils::ColumnWidthsText(&list), "50.00,0.00,80.00") << "a hidden column shows 0";
    // The default locale is process-wide and would leak into later tests. The checks above are all
    // EXPECTs, which do not return early, so this line is reached after a failed one too.
    QLocale::setDefault(saved);
}

TEST_F(Header, ShowsNearTheTopAndHidesAwayFromIt) {
    header->HeaderShow();
    EXPECT_TRUE(header->HeaderVisible);
    EXPECT_TRUE(header->HideCheckPending());
    const QPoint top = header->mapToGlobal(QPoint(50, 0));

    QCursor::setPos(top + QPoint(0, -14));
    header->HeaderHideNow();
    EXPECT_TRUE(header->HeaderVisible) << "14 points above counts as near";
    EXPECT_TRUE(header->HideCheckPending()) << "and it checks again";

    QCursor::setPos(top + QPoint(0, -15));
    header->HeaderHideNow();
    EXPECT_FALSE(header->HeaderVisible) << "15 points above does not";
    EXPECT_FALSE(header->HideCheckPending());
    EXPECT_TRUE(header->isVisible()) << "the control stays and keeps receiving the pointer";

    // During a drag a check does nothing and schedules nothing.
    header->HeaderShow();
    press(90);
    drag(95);
    // Far enough away to hide the header at any other time, so only the drag can be what keeps it
    // visible.
    QCursor::setPos(top + QPoint(0, -100));
    header->HeaderHideNow();
    EXPECT_TRUE(header->HeaderVisible);
    release(95);

    // A forced hide blanks at once; the check still pending only re-schedules
    // while the pointer is near.
    QCursor::setPos(top + QPoint(0, 10));
    header->HeaderShow();
    header->HeaderHideForced();
    EXPECT_FALSE(header->HeaderVisible);
    header->HeaderHideNow();
    EXPECT_FALSE(header->HeaderVisible);
    EXPECT_TRUE(header->HideCheckPending());

    // The rectangle spans y 100 to 120, so 149 is 29 below its bottom. The reach is longer below
    // than above, where 15 points already count as away, and sideways the pointer must be strictly
    // between the edges.
    EXPECT_TRUE(ListboxHeader::PointerIsNear(QRect(0, 100, 50, 20), QPoint(1, 149)));
    EXPECT_FALSE(ListboxHeader::PointerIsNear(QRect(0, 100, 50, 20), QPoint(1, 150))) << "30 below the bottom";
    EXPECT_FALSE(ListboxHeader::PointerIsNear(QRect(0, 100, 50, 20), QPoint(0, 110))) << "on the left edge";
    EXPECT_FALSE(ListboxHeader::PointerIsNear(QRect(0, 100, 50, 20), QPoint(50, 110))) << "on the right edge";
}

TEST_F(Header, ThePointerEnteringShowsItAndLeavingSchedulesTheCheck) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), header->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(header, &enter);
    EXPECT_TRUE(header->HeaderVisible);
    header->HeaderHideForced();
    press(90);
    drag(95);
    QCoreApplication::sendEvent(header, &enter);
    EXPECT_FALSE(header->HeaderVisible) << "entering during a drag does not show it";
    release(95);

    QEvent leave(QEvent::Leave);
    header->HeaderShow();
    header->setCursor(Qt::SplitHCursor);
    // Comes last because nothing in this test takes the quitting state back. The split cursor set
    // before it makes a reset by the leave handler visible.
    app->SetQuiting();
    QCoreApplication::sendEvent(header, &leave);
    EXPECT_EQ(header->cursor().shape(), Qt::SplitHCursor) << "leaving while quitting changes nothing";
}

TEST_F(Header, NothingShowsForAnEmptyListOrWhileDisabled) {
    list->clear();
    header->HeaderShow();
    EXPECT_FALSE(header->HeaderVisible) << "no rows";
    QSignalSpy clicked(header, &ListboxHeader::ClickColumn);
    press(50);
    EXPECT_EQ(clicked.count(), 1) << "a press on the blank header still reports its column";

    list->addTopLevelItem(new QTreeWidgetItem(QStringList{"a"}));
    // The row added above rules out emptiness as the cause. ForceDisable also silences clicks, so
    // the count stays at the 1 from the earlier press.
    header->ForceDisable = true;
    header->HeaderShow();
    press(50);
    EXPECT_FALSE(header->HeaderVisible);
    EXPECT_EQ(clicked.count(), 1);

    // Lifted first, so that the bug report flag alone has to keep the header hidden.
    header->ForceDisable = false;
    app->BuginProgress = true;
    header->HeaderShow();
    EXPECT_FALSE(header->HeaderVisible) << "not while a bug report is shown";
}

TEST_F(Header, SortTogglesTheColumnsDirection) {
    auto order = [this] {
        QString out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out += list->topLevelItem(i)->text(0);
        return out;
    };
    // Never shown, so it has not opened, although it is bound to the same list as the fixture's
    // header.
    ListboxHeader unopened;
    unopened.SetListbox1(list);
    unopened.SetSortedColumn(0);
    EXPECT_EQ(order(), "bac") << "before it has opened the setters do nothing";

    header->SetSortedColumn(0);
    EXPECT_EQ(header->SortDirection(), 1) << "none becomes ascending";
    EXPECT_EQ(order(), "abc");
    header->SetSortedColumn(0);
    EXPECT_EQ(header->SortDirection(), -1) << "ascending becomes descending";
    EXPECT_EQ(order(), "cba");
    header->SetSortedColumn(0);
    EXPECT_EQ(header->SortDirection(), 1) << "descending becomes ascending";
    EXPECT_EQ(order(), "abc");
    // Sets the direction outright instead of toggling. It leaves -1 behind, so the 1 expected
    // below shows that choosing another column starts ascending again.
    header->SetSortDirection(-1);
    EXPECT_EQ(order(), "cba");
    EXPECT_EQ(header->SortedColumn(), 0);
    header->SetSortedColumn(1);
    EXPECT_EQ(header->SortedColumn(), 1);
    EXPECT_EQ(header->SortDirection(), 1);
}

TEST_F(Header, HeadingsHeightsAndPlacement) {
    header->Add_Header("Project");
    header->Add_Header("Date");
    EXPECT_EQ(header->Header(5), QString()) << "past the end";
    // Writing past the end extends the headings to index 5. The gap at 2 to 4 reads as empty, and
    // only a negative index throws.
    header->SetHeader(5, "Notes");
    EXPECT_EQ(header->Header(5), "Notes");
    EXPECT_EQ(header->Header(1), "Date");
    EXPECT_EQ(header->Header(3), QString());
    EXPECT_EQ(header->Header(6), QString());
    EXPECT_THROW(header->Header(-1), OutOfBoundsException);

    header->SetDefaultHeadingHeight(-1);
    EXPECT_EQ(header->DefaultHeadingHeight(), 27) << "-1 is ignored";
    header->SetDefaultHeadingHeight(0);
    EXPECT_EQ(header->DefaultHeadingHeight(), 0) << "0 is accepted";
    header->SetDefaultRowHeight(22);
    header->SetDefaultRowHeight(0);
    EXPECT_EQ(header->DefaultRowHeight(), 22) << "0 is ignored";

    EXPECT_EQ(header->geometry(), QRect(0, 18, 400, 22)) << "bound: right above the list";
    // Left, top and width all differ from the bound position, so the next check shows that
    // MoveHeader corrects only the top: 40 - 22 = 18.
    header->setGeometry(30, 0, 200, 22);
    header->MoveHeader();
    EXPECT_EQ(header->geometry(), QRect(30, 18, 200, 22)) << "another window keeps left and width";

    MainWindow mainWindow("text");
    mainWindow.resize(420, 300);
    auto* sessions = new QTreeWidget(&mainWindow);
    sessions->setGeometry(10, 100, 300, 150);
    auto* inMain = new ListboxHeader(&mainWindow);
    inMain->resize(100, 22);
    inMain->SetListbox1(sessions);
    mainWindow.show();
    inMain->MoveHeader();
    const QRect chooser = mainWindow.SegmentedChooser()->geometry();
    // The top still comes from the list, 100 - 22 = 78, but the list's own left of 10 and width of
    // 300 are not used.
    EXPECT_EQ(inMain->geometry(), QRect(chooser.left(), 78, chooser.width(), 22))
        << "a main window's header takes its segment bar's left and width";
}

TEST_F(Header, WithoutAListItLogsInsteadOfFailing) {
    ListboxHeader lone(&window);
    lone.resize(100, 22);
    // The history accumulates, so its length is noted first and only the text added after it is
    // searched.
    const QString before = Debug::WarningHistory();
    QTest::mousePress(&lone, Qt::LeftButton, {}, QPoint(10, 5));
    lone.HeaderShow();
    EXPECT_FALSE(lone.HeaderVisible);
    const QString logged = Debug::WarningHistory().mid(before.size());
    EXPECT_TRUE(logged.contains("ListboxHeader.MouseDown"));
    EXPECT_TRUE(logged.contains("ListboxHeader.HeaderShow"));
    EXPECT_FALSE(lone.grab().isNull());
}

TEST_F(Header, ScreenshotWithTheHoverHintAndGrips) {
    // Gives the screenshot one column without a grip to compare with the two that have one.
    list->header()->setSectionResizeMode(2, QHeaderView::Fixed);
    header->setAutoFillBackground(true);
    header->HeaderShow();
    move(150);
    ASSERT_EQ(header->MouseOverColumn, 1);
    const QImage image = shot(header, "list-header");
    // Sampled in column 0 well left of its grip. The pointer hovers over column 1, so no hint is
    // drawn here and the pixel is plain background.
    const QColor background = image.pixelColor(40, 10);

    // Bounds are inclusive. The calls stop at y 18 to keep clear of the rule, which takes rows 20
    // and 21 of the 22-point header and would count as a difference everywhere.
    auto differs = [&](int left, int right, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (image.pixelColor(x, y) != background)
                    return true;
        return false;
    };
    EXPECT_TRUE(differs(74, 80, 2, 18)) << "the grip of column 0, 26 points left of its edge";
    EXPECT_TRUE(differs(174, 180, 2, 18)) << "the grip of column 1";
    EXPECT_FALSE(differs(274, 280, 2, 18)) << "no grip on a column the user cannot resize";
    EXPECT_TRUE(differs(101, 170, 2, 18)) << "the SORT hint in the hovered column";
    EXPECT_FALSE(differs(0, 70, 2, 18)) << "nothing else in column 0";
    EXPECT_EQ(argb(image.pixelColor(200, 21)), "#FFECECEC") << "the rule along the bottom";
    EXPECT_EQ(argb(image.pixelColor(200, 20)), "#FFECECEC");

    header->HeaderHideForced();
    // Pixel 77,10 lay within column 0's grip area, so matching the background pixel means the grip
    // is gone.
    const QImage blank = header->grab().toImage();
    EXPECT_EQ(blank.pixelColor(77, 10), blank.pixelColor(40, 10)) << "blank once hidden";
}

}  // namespace
