// The session list's own scroll bar: shown and ranged by the rows that do not
// fit, hidden while notes are edited, a drag that moves the list and records
// the position in the current view, background work held back once per
// low-CPU period, the wheel, and the timer it stops when it closes.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/cSetCPU.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/WithShell.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/ListBoxScrollbar.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QWheelEvent>

class ListBoxScrollbarTest : public WithShell<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        shellApp().SetCPU = std::make_unique<cSetCPU>();
        project = newProject(QStringLiteral("Acme"));
        window = std::make_unique<QWidget>();
        window->resize(520, 420);
        list = new SessionBox_o({QStringLiteral("Project"), QStringLiteral("Notes")}, window.get());
        list->NotesColumn = 1;
        list->setGeometry(10, 10, 400, 368);
        list->SetRowHeight(29);
        list->header()->hide();
        bar = new ListBoxScrollbar(window.get());
        bar->setGeometry(412, 10, 16, 368);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloudRecordsFixture::TearDown();
    }
    void fill(int rows) {
        for (int i = 0; i < rows; ++i)
            list->AddRow({QStringLiteral("Acme"), QStringLiteral("row %1").arg(i)}, newSession(project, 600));
        list->doItemsLayout();  // the list's scroll range, as the next event loop pass would
    }
    // The window's two set-up steps, with the rows between them: the list's
    // set-up empties it.
    void bind(int rows, UIState* state) {
        list->Init(nullptr, nullptr, nullptr, nullptr, nullptr, bar, nullptr);
        fill(rows);
        bar->Init(list);
        bar->TheUIState = state;
    }

    std::shared_ptr<Project> project;
    std::unique_ptr<QWidget> window;
    SessionBox_o* list = nullptr;
    ListBoxScrollbar* bar = nullptr;
};

TEST_F(ListBoxScrollbarTest, ShownAndRangedByTheRowsThatDoNotFit) {
    EXPECT_TRUE(bar->isHidden()) << "hidden until bound and sized";
    EXPECT_EQ(bar->width(), 16);
    EXPECT_EQ(bar->singleStep(), 1);
    EXPECT_EQ(bar->pageStep(), 10);
    EXPECT_TRUE(bar->hasTracking());
    bind(100, nullptr);
    EXPECT_EQ(bar->maximum(), 100) << "right after binding: the row count";
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "the list's own bar is not shown";
    EXPECT_EQ(list->TheScrollBar(), bar);
    ASSERT_TRUE(bar->UpdateTimer);
    EXPECT_TRUE(bar->UpdateTimer->isActive());
    EXPECT_EQ(bar->UpdateTimer->interval(), 500);

    struct Row {
        int rows;
        bool shown;
        int maximum;  // rows - 368 / 29 + 1, cut toward zero, and never below the first row
    };
    const Row rows[] = {{100, true, 88}, {13, true, 1}, {12, false, 0}, {10, false, 0}, {1, false, 0}};
    for (const Row& row : rows) {
        list->DeleteAllRowsSafely();
        fill(row.rows);
        bar->SetVisibleAndSize();
        EXPECT_EQ(!bar->isHidden(), row.shown) << row.rows << " rows";
        EXPECT_EQ(bar->maximum(), row.maximum) << row.rows << " rows";
        EXPECT_EQ(bar->minimum(), 0) << row.rows << " rows";
    }
}

TEST_F(ListBoxScrollbarTest, HiddenWithinATickWhileNotesAreEdited) {
    bind(100, nullptr);
    bar->SetVisibleAndSize();
    ASSERT_FALSE(bar->isHidden());
    const int maximum = bar->maximum();
    ccMultiLineTextArea* editor = list->EditNotes(3, -1, 0);
    ASSERT_TRUE(editor);
    bar->show();  // as a closing editor of another list might leave it
    ASSERT_TRUE(waitUntil([&] { return bar->isHidden(); }, 600)) << "the timer hides it within 500 ms";
    EXPECT_EQ(bar->maximum(), maximum) << "the range stays while editing";
    list->CloseCommentEditing();
    ASSERT_TRUE(waitUntil([&] { return !list->CommentEditingTextArea; }));
    ASSERT_TRUE(waitUntil([&] { return !bar->isHidden(); }, 600)) << "back within 500 ms after the edit";
}

TEST_F(ListBoxScrollbarTest, ADragMovesTheListAndRecordsThePosition) {
    UIState state;
    // Between the window's two steps the bar moves the list but records nothing.
    bind(100, nullptr);
    bar->SetVisibleAndSize();
    bar->setValue(5);
    EXPECT_EQ(list->ScrollPosition(), 5);
    EXPECT_EQ(state.GetCurrentState()->ViewData()->ListBoxScrollPosition, 0);

    bar->TheUIState = &state;
    app->SetAvoidCPU(false);
    shellApp().SetCPU->stop();
    // A drag of the thumb: with tracking on, the value follows the thumb.
    bar->setSliderDown(true);
    bar->setSliderPosition(30);
    bar->setSliderPosition(40);
    bar->setSliderDown(false);
    const int dragged = bar->value();
    EXPECT_EQ(dragged, 40);
    EXPECT_EQ(list->ScrollPosition(), dragged);
    EXPECT_EQ(state.GetCurrentState()->ViewData()->ListBoxScrollPosition, dragged);
    EXPECT_TRUE(app->AvoidCPU());
    EXPECT_TRUE(shellApp().SetCPU->isActive()) << "background work held back";
    EXPECT_EQ(shellApp().SetCPU->interval(), 5000);

    // A scroll within the same low-CPU period does not lengthen it.
    shellApp().SetCPU->stop();
    bar->setValue(dragged - 2);
    EXPECT_FALSE(shellApp().SetCPU->isActive());
    EXPECT_EQ(state.GetCurrentState()->ViewData()->ListBoxScrollPosition, dragged - 2);

    // A value equal to the list's position moves nothing but is recorded.
    list->SetScrollPosition(7);
    bar->blockSignals(true);
    bar->setValue(3);
    bar->blockSignals(false);
    bar->setValue(7);
    EXPECT_EQ(list->ScrollPosition(), 7);
    EXPECT_EQ(state.GetCurrentState()->ViewData()->ListBoxScrollPosition, 7);

    // The wheel scrolls the list, and the bar follows it.
    QWheelEvent wheel(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_GT(list->ScrollPosition(), 7);
    EXPECT_EQ(bar->value(), list->ScrollPosition());

    bar->Event_Close();
    EXPECT_FALSE(bar->UpdateTimer);
    EXPECT_EQ(bar->TheListBox, nullptr);
}

TEST_F(ListBoxScrollbarTest, WithoutABoundBarTheWheelDoesNotScroll) {
    fill(100);
    QWheelEvent wheel(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_EQ(list->ScrollPosition(), 0);
}

// Case S1: the rows come to fit (a narrower view) and then outgrow the list
// again. The bar never ranges below the list's top row, so its top is the
// list's top and no position before the first row is recorded in the view.
TEST_F(ListBoxScrollbarTest, RowsThatComeToFitLeaveTheBarAtTheListsTop) {
    UIState state;
    bind(100, &state);
    bar->SetVisibleAndSize();
    bar->setValue(40);
    ASSERT_EQ(list->ScrollPosition(), 40);
    const struct {
        int rows;
        bool shown;
    } steps[] = {{5, false}, {1, false}, {100, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.rows);
        list->DeleteAllRowsSafely();
        fill(step.rows);
        bar->SetVisibleAndSize();
        EXPECT_EQ(!bar->isHidden(), step.shown);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_GE(bar->value(), 0);
        EXPECT_GE(state.GetCurrentState()->ViewData()->ListBoxScrollPosition, 0);
    }
    EXPECT_EQ(bar->maximum(), 88);
    // The thumb dragged to the top shows the first row.
    list->SetScrollPosition(20);
    bar->setValue(20);
    bar->setValue(bar->minimum());
    EXPECT_EQ(list->ScrollPosition(), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(state.GetCurrentState()->ViewData()->ListBoxScrollPosition, 0);
}
