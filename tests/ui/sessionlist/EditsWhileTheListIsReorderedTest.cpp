// Editing in a main window's list while its rows are put in another order or
// its columns change: a sort by a heading, or a switch of the column layout,
// while the notes editor is open or a start is highlighted. What was typed
// lands in the session it was typed for; a key pressed after the rows moved
// never changes the session that now stands where the edited one stood.
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QTest>

#include <functional>

namespace {

class EditsWhileTheListIsReordered : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        clock->followSystemZone();
        clock->setNow(wallClockMs(day, QTime(18, 0)));
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->ShowDurationAs = 0;
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        delete window.data();
        MainWindowWorld::TearDown();
    }
    std::shared_ptr<Session> add(QTime at, int64_t seconds, const QString& notes) {
        auto s = design->AddSession(wallClockDate(day, at), seconds, notes, nullptr, Currency(), Currency(), QString(),
                                    true, false, nullptr, false, QString(), true, false);
        s->SetDoNotRound(true);
        return s;
    }
    // A (10:00 for 3:00) and B (14:00 for 1:00) of one day in a main window.
    void open() {
        a = add(QTime(10, 0), 3 * 3600, QStringLiteral("A"));
        b = add(QTime(14, 0), 3600, QStringLiteral("B"));
        window = new MainWindow(design);
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        flush();
        list = window->SessionBox();
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitUntil([&] { return rowOf(a) >= 0 && rowOf(b) >= 0; }));
    }
    void close() {
        delete window.data();
        list = nullptr;
        for (const auto& s : {a, b})
            if (!s->Deleted())
                s->Delete(false, nullptr, false, false);
        flush();
    }
    int rowOf(const std::shared_ptr<Session>& s) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == s)
                return i;
        return -1;
    }
    void selectAlone(const std::shared_ptr<Session>& s) {
        const int row = rowOf(s);
        ASSERT_GE(row, 0);
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list->ClickedRow = row;
    }
    void press(Qt::Key key) {
        QTest::keyClick(list, key);
        list->BCClicks->ProcessQueue(true);
        flush();
    }
    void type(const QString& keys) {
        for (const QChar c : keys) {
            QTest::keyClicks(list, QString(c));
            list->BCClicks->ProcessQueue(true);
            flush();
        }
    }
    // Sorted by the heading of a column, clicked once or twice; the rows of
    // A and B are waited for in their new places.
    void sortBy(int column, int clicks) {
        for (int i = 0; i < clicks; ++i) {
            window->lbheader_ClickColumn(column);
            flush();
        }
        ASSERT_TRUE(waitUntil([&] { return rowOf(a) >= 0 && rowOf(b) >= 0; }));
    }
    QString times(const std::shared_ptr<Session>& s) const {
        return localText(s->TheDate()) + QStringLiteral(" for ") + QString::number(s->GetTimeUnrounded());
    }

    const QDate day{2026, 3, 10};
    QPointer<MainWindow> window;
    SessionBox_o* list = nullptr;
    std::shared_ptr<Session> a, b;
};

struct Reorder {
    const char* name;
    std::function<int(const ColumnList&)> column;
    int clicks;
};

const Reorder kReorders[] = {
    {"by duration", [](const ColumnList& c) { return int(c.Duration); }, 1},
    {"by duration, twice", [](const ColumnList& c) { return int(c.Duration); }, 2},
    {"by notes", [](const ColumnList& c) { return int(c.Comment); }, 1},
    {"by notes, twice", [](const ColumnList& c) { return int(c.Comment); }, 2},
    {"by start", [](const ColumnList& c) { return int(c.StartEndTime); }, 2},
};

// C17: notes typed into A's editor, then the list sorted by a heading: A
// holds what was typed, B keeps its own notes, whichever row each stands on.
TEST_F(EditsWhileTheListIsReordered, NotesTypedBeforeASortStayWithTheirSession) {
    for (const Reorder& r : kReorders) {
        SCOPED_TRACE(testing::Message() << "C17 " << r.name);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(list->EditComments(rowOf(a), -1));
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        ASSERT_TRUE(waitUntil([&] { return editor->taEdit()->hasFocus(); }, 3000));
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), QStringLiteral(" typed"));
        ASSERT_NO_FATAL_FAILURE(sortBy(r.column(*list->ColumnList), r.clicks));
        if (list->CommentEditingTextArea) {
            editor = list->CommentEditingTextArea;
            QTest::keyClicks(editor->taEdit(), QStringLiteral(" more"));
            list->CloseCommentEditing();
            flush();
            EXPECT_EQ(a->Comment(), "A typed more");
        } else {
            EXPECT_EQ(a->Comment(), "A typed");
        }
        EXPECT_EQ(b->Comment(), "B");
        EXPECT_EQ(list->Cell(rowOf(b), int(list->ColumnList->Comment)), "B");
        close();
    }
}

// C18, C19, C20: A's start minute highlighted, then the rows sorted by a
// heading, the columns switched to a summary and back, or Escape pressed;
// an up key and a digit pressed afterwards move neither B nor A.
TEST_F(EditsWhileTheListIsReordered, AKeyAfterTheRowsMovedChangesNoSession) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    };
    std::vector<Case> cases;
    for (const Reorder& r : kReorders)
        cases.push_back({r.name, [this, &r] { ASSERT_NO_FATAL_FAILURE(sortBy(r.column(*list->ColumnList), r.clicks)); }});
    // The subtotal bar's choices, as the window applies them.
    const auto layout = [this](bool subtotals, bool details) {
        ::ViewData* view = window->TheUIState()->GetCurrentState()->ViewData();
        view->ShowSubtotals = subtotals;
        view->SetShowDetails(details);
        window->TheUIState()->Update(true);
        flush();
    };
    cases.push_back({"C19 a summary chosen (no start-end column)", [&layout] { layout(true, false); }});
    cases.push_back({"C19 a summary chosen, then details again", [&layout] {
                         layout(true, false);
                         layout(false, true);
                     }});
    cases.push_back({"C19 subtotals with details chosen", [&layout] { layout(true, true); }});
    cases.push_back({"C20 Escape", [this] { press(Qt::Key_Escape); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open());
        const QString aWas = times(a), bWas = times(b);
        ASSERT_NO_FATAL_FAILURE(selectAlone(a));
        list->ClickStartEndTime(1000, list->ClickedRow, int(list->ColumnList->StartEndTime), 3);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        ASSERT_NO_FATAL_FAILURE(c.meanwhile());
        press(Qt::Key_Up);
        type(QStringLiteral("7"));
        EXPECT_EQ(times(b), bWas);
        EXPECT_EQ(times(a), aWas);
        close();
    }
}

}  // namespace
