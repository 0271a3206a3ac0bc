// A rate typed quickly on the highlighted amount of a session in the main
// window's list, every key reaching the list before the sheet its first key
// opened has the keyboard: what OK takes is in the row, in its project's
// subtotal and in the file the next run opens; a rate never confirmed is in
// none of them.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/QtPrinters.h"

#include "ui/controls/AdjustRate_w.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"

#include <QLineEdit>
#include <QTest>

namespace {

class QuickRatesInTheFile : public HandWorkedList {
protected:
    // s1's amount highlighted by the walk, the list in front.
    void highlightAmountOf(const std::shared_ptr<Session>& s) {
        ASSERT_TRUE(selectSessions(list, {s}));
        deliver();
        const int row = rowOf(list, s);
        ASSERT_GE(row, 0);
        list->setFocus();
        list->ClickedRow = row;
        RowHighlightList& parts = *list->UserRowHighlight;
        parts.CurrentHighlight = parts.EndTimeAMPM;
        list->TabPressed(false);
        ASSERT_EQ(parts.CurrentHighlight, parts.Money);
    }
    static AdjustRate_w* shownSheet() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* sheet = dynamic_cast<AdjustRate_w*>(w); sheet && sheet->isVisible())
                return sheet;
        return nullptr;
    }
    QString moneyOf(const std::shared_ptr<Session>& s) const {
        return list->Cell(rowOf(list, s), int(list->ColumnList->Money)).trimmed();
    }
};

// Q5: "7", "5", Backspace, "0" typed quickly on s1 (1:00 shown, $90.00), then
// OK: $70.00 on the row, Design's subtotal $100.00 with s2's $30.00, and
// the same after the file is saved and opened again.
TEST_F(QuickRatesInTheFile, ARateCorrectedWhileTypedQuicklyIsTheRateBilledAndKept) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto s1 = noted(QStringLiteral("s1"));
    ASSERT_TRUE(s1);
    ASSERT_NO_FATAL_FAILURE(highlightAmountOf(s1));
    for (const Qt::Key k : {Qt::Key_7, Qt::Key_5, Qt::Key_Backspace, Qt::Key_0})
        QTest::keyClick(list, k);
    deliver();
    AdjustRate_w* sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Rate_f->text().toStdString(), "70");
    sheet->pbOK_Action();
    deliver();
    EXPECT_EQ(moneyOf(s1).toStdString(), "$70.00");
    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0);
    EXPECT_EQ(list->Cell(design, int(list->ColumnList->Money)).trimmed().toStdString(), "$100.00");

    ASSERT_NO_FATAL_FAILURE(reopen());
    s1 = noted(QStringLiteral("s1"));
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->Rate(), Currency::fromUnits(70));
    EXPECT_EQ(moneyOf(s1).toStdString(), "$70.00");
}

// Q6: "7", "5" typed quickly and the program quits with the sheet still
// open: nothing was confirmed, so the next run bills s1 at $90.00 as before.
TEST_F(QuickRatesInTheFile, ARateNeverConfirmedBeforeAQuitIsNotInTheFile) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto s1 = noted(QStringLiteral("s1"));
    ASSERT_TRUE(s1);
    const QString uid = s1->GetUID();
    ASSERT_NO_FATAL_FAILURE(highlightAmountOf(s1));
    QTest::keyClicks(list, QStringLiteral("75"));
    deliver();
    ASSERT_TRUE(shownSheet());
    EXPECT_FALSE(app->Event_CancelClose());
    deliver();
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Rate(), Currency::fromUnits(90));
    closeWindows();
    File::CloseWithoutSaving(false);
    list = nullptr;
}

}  // namespace
