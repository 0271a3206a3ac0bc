// Sessions cut, copied or dragged from the main window's list into another
// window that shows Web alone on a day they do not fall on, in the real
// program on the hand-worked file (see HandWorkedList.h). That window only
// says "Session(s) added but not shown."; every other window still shows the
// sessions where they now are, its rows and its totals as a window opened
// afresh shows them.
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/cSessionKeeper.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>

namespace {

class PastesThisWindowDoesNotShow : public HandWorkedList {
protected:
    void freshRun() {
        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        openHandWorkedFile();
    }
    // The list's all-items totals, as its totals label reads them.
    static QString totals(SessionBox_o* box) {
        return QString::number(box->GetTotalTime(true, false)) + QStringLiteral(" s / ") +
               QString::number(cents(box->GetTotalMoney(true, true, true, false))) + QStringLiteral(" cents");
    }
};

// C32
TEST_F(PastesThisWindowDoesNotShow, TheOtherWindowsShowWhatLanded) {
    struct Row {
        const char* id;
        std::function<void(SessionBox_o* web)> act;
        QStringList webHolds;  // Web's notes afterwards
    };
    const Row rows[] = {
        {"s1 cut here, pasted there",
         [&](SessionBox_o* web) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCut"));
             deliver();
             web->clearSelection();
             ASSERT_TRUE(choose("EditPaste", web));
         },
         {"s1", "s4", "taxi"}},
        {"s1 and s3 copied here, pasted there",
         [&](SessionBox_o* web) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), noted(QStringLiteral("s3"))}));
             ASSERT_TRUE(choose("EditCopy"));
             web->clearSelection();
             ASSERT_TRUE(choose("EditPaste", web));
         },
         {"s1", "s3", "s4", "taxi"}},
        {"s2 dragged here, dropped there",
         [&](SessionBox_o* web) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s2"))}));
             QDrag drag(list);
             ASSERT_TRUE(list->Event_DragRow(&drag, rowOf(list, noted(QStringLiteral("s2")))));
             web->Event_DropObject(drag.mimeData(), Qt::MoveAction, list);
         },
         {"s2", "s4", "taxi"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        SessionBox_o* web = openAnotherWindow();
        UIState* webState = web->TheUIState.data();
        showOnly(webState, {named(QStringLiteral("Web"))});
        ViewData* view = webState->GetCurrentState()->ViewData();
        view->SetLowDate(Date::fromLocalFields(2026, 3, 11, 0, 0));
        view->SetHighDate(Date::fromLocalFields(2026, 3, 11, 23, 59, 59));
        view->SetSessionReloadNeeded(true);
        webState->Update(true);
        deliver();
        ASSERT_EQ(web->ListCount(), 0) << shown(web).toStdString();
        told.clear();
        ASSERT_NO_FATAL_FAILURE(r.act(web));
        deliver();
        ASSERT_EQ(told.size(), 1) << text(told.join('|'));
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Session(s) added but not shown."))) << text(told.first());
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), r.webHolds);
        list->clearSelection();
        deliver();
        const QString here = shown(list);
        const QString hereTotals = totals(list);
        SessionBox_o* fresh = openAnotherWindow();
        deliver();
        EXPECT_EQ(text(here), text(shown(fresh)));
        EXPECT_EQ(text(hereTotals), text(totals(fresh)));
    }
}

}  // namespace
