// The session list's commands on rows a user reaches at once: Mark Done
// through a subtotal row of a searched list, Select All and Mark Done or
// the export over a list whose session lines are hidden, Duplicate of an
// expense, Remove Rounding and Round Sessions against the list's lines and
// the export's Grand Total, and a Duplicate of 22 rows heard by another
// window. The stores, the lists and the data file at the next open, on the
// hand-worked file (see HandWorkedList.h for its figures).
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/cSessionKeeper.h"

namespace {

class CommandsOnRowsSearchedHiddenOrCopied : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    }
    // "project: notes" of every live item, a done one marked, sorted.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment() +
                           (s->GetTicked() ? QStringLiteral(" (done)") : QString()) +
                           (s->IsExpense() ? QStringLiteral(" %1 cents").arg(cents(s->ExpenseAmount())) : QString());
        out.sort();
        return out;
    }
    // The export window's text of the whole list: header, Grand Total,
    // no symbol, hours and minutes, the computer's short dates.
    QString exported() {
        list->mSelectAll();
        return list->GetSelectedAsText(true, true, false, 4, QString(), 1, false, false);
    }
    static QString lastLine(const QString& text) {
        QStringList lines = text.split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines.value(lines.size() - 1);
    }
};

// T19: the list searched for "s1" shows one of Design's two sessions; Mark
// Done on Design's subtotal row marks that one only.
TEST_F(CommandsOnRowsSearchedHiddenOrCopied, MarkDoneThroughTheRowOfASearchedList) {
    ViewData* view = ui->GetCurrentState()->ViewData();
    view->SetSearchText(QStringLiteral("s1"));
    view->SetSessionReloadNeeded(true);
    ui->Update(true);
    deliver();
    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0) << text(shown(list));
    ASSERT_EQ(rowOf(list, noted(QStringLiteral("s2"))), -1) << text(shown(list));
    selectRows(list, {design});
    ASSERT_TRUE(choose("EditTickSelected"));
    deliver();
    const QStringList expected = {"Design: s1 (done)", "Design: s2",       "Web: s4 (done)",
                                  "Web: taxi 2500 cents",  "design: s3"};
    EXPECT_EQ(holdings(), expected);
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(holdings(), expected) << "at the next open";
}

// T1, T18: session lines hidden. The export of every row gives the three
// projects' lines and a Grand Total of all of them; Select All and Mark
// Done marks every session the list counts.
TEST_F(CommandsOnRowsSearchedHiddenOrCopied, SelectAllOverHiddenSessionLines) {
    showByProject(ui, false);
    deliver();
    const QString text = exported();
    EXPECT_EQ(lastLine(text), QStringLiteral("Grand Total\t\t\t\t\t\t3:30\t272.50\t\t")) << ::text(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\nDesign\t\t\t\t\t\t1:30\t120.00\t\t\n"))) << ::text(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\ndesign\t\t\t\t\t\t0:15\t22.50\t\t\n"))) << ::text(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\nWeb\t\t\t\t\t\t1:45\t130.00\t\t\n"))) << ::text(text);

    list->mSelectAll();
    ASSERT_TRUE(choose("EditTickSelected"));
    deliver();
    const QStringList expected = {"Design: s1 (done)", "Design: s2 (done)", "Web: s4 (done)",
                                  "Web: taxi (done) 2500 cents", "design: s3 (done)"};
    EXPECT_EQ(holdings(), expected);
}

// T17: Duplicate of the taxi expense makes a second expense of $25.00;
// Web's row and the list's money count both; both are in the file.
TEST_F(CommandsOnRowsSearchedHiddenOrCopied, DuplicateOfAnExpense) {
    ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("taxi"))}));
    ASSERT_TRUE(choose("EditDuplicateSession"));
    deliver();
    const QStringList expected = {"Design: s1",        "Design: s2",       "Web: s4 (done)",
                                  "Web: taxi 2500 cents",  "Web: taxi 2500 cents", "design: s3"};
    EXPECT_EQ(holdings(), expected);
    const int web = subtotalRow(list, QStringLiteral("Web"));
    ASSERT_GE(web, 0);
    EXPECT_EQ(lines(list).value(web), QStringLiteral("Web | 1:45 | $155.00")) << text(shown(list));
    EXPECT_EQ(cents(list->GetTotalMoney(true, true, true, false)), 29750);
    EXPECT_EQ(lastLine(exported()), QStringLiteral("Grand Total\t\t\t\t\t\t3:30\t297.50\t\t"));
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(holdings(), expected) << "at the next open";
}

// T20: s1 (50 min, Drafting $90) and s2 (20 min 30 s, Review $60) lose
// their rounding: 0:50 $75.00 and 0:20 $20.00, Design 1:10 $95.00, every
// item 3:10 $247.50; rounded again they are back at 1:00 and 0:30.
TEST_F(CommandsOnRowsSearchedHiddenOrCopied, RemoveRoundingAndRoundAgainAgainstTheExport) {
    const auto s1 = noted(QStringLiteral("s1"));
    const auto s2 = noted(QStringLiteral("s2"));
    ASSERT_TRUE(selectSessions(list, {s1, s2}));
    EXPECT_EQ(caption("EditReapplyRounding"), QStringLiteral("&Remove Rounding"));
    choose("EditReapplyRounding");
    deliver();
    EXPECT_TRUE(s1->DoNotRound());
    EXPECT_TRUE(s2->DoNotRound());
    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0);
    const QStringList l = lines(list);
    EXPECT_EQ(l.value(design), QStringLiteral("Design | 1:10 | $95.00")) << text(shown(list));
    EXPECT_EQ(l.value(rowOf(list, s1)).section(QLatin1Char('|'), 1).trimmed(), QStringLiteral("0:50 | $75.00"));
    EXPECT_EQ(l.value(rowOf(list, s2)).section(QLatin1Char('|'), 1).trimmed(), QStringLiteral("0:20 | $20.00"));
    EXPECT_EQ(list->GetTotalTime(true, false), 190 * 60);
    EXPECT_EQ(cents(list->GetTotalMoney(true, true, true, false)), 24750);
    EXPECT_EQ(lastLine(exported()), QStringLiteral("Grand Total\t\t\t\t\t\t3:10\t247.50\t\t"));

    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_TRUE(noted(QStringLiteral("s1"))->DoNotRound()) << "at the next open";
    ASSERT_TRUE(noted(QStringLiteral("s2"))->DoNotRound()) << "at the next open";
    ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), noted(QStringLiteral("s2"))}));
    EXPECT_EQ(caption("EditReapplyRounding"), QStringLiteral("&Round Sessions"));
    choose("EditReapplyRounding");
    deliver();
    EXPECT_EQ(lines(list).value(subtotalRow(list, QStringLiteral("Design"))),
              QStringLiteral("Design | 1:30 | $120.00"));
    EXPECT_EQ(lastLine(exported()), QStringLiteral("Grand Total\t\t\t\t\t\t3:30\t272.50\t\t"));
}

// T22: Design given 22 more sessions of 10 minutes (shown 0:15 $22.50
// each): 7:00 $615.00. Select All and Duplicate in a list of Design; another
// window on Design then shows 14:00 $1,230.00 and 48 session rows.
TEST_F(CommandsOnRowsSearchedHiddenOrCopied, DuplicateOfTwentyTwoRowsReachesAnotherWindow) {
    const auto design = named(QStringLiteral("Design"));
    const auto drafting = noted(QStringLiteral("s1"))->TheCategory();
    for (int i = 0; i < 22; ++i) {
        auto s = design->AddSession(Date::fromLocalFields(2026, 3, 11, 8, i), 600, QStringLiteral("m%1").arg(i),
                                    drafting, Currency(), Currency(), QString(), true, false, nullptr, false,
                                    QString(), true, false);
        ASSERT_TRUE(s);
        s->SetDoNotRound(false);
    }
    deliver();
    showOnly(ui, {design});
    SessionBox_o* other = openAnotherWindow();
    showOnly(other->TheUIState.data(), {design});
    ASSERT_EQ(lines(other).value(subtotalRow(other, QStringLiteral("Design"))),
              QStringLiteral("Design | 7:00 | $615.00"));
    list->mSelectAll();
    ASSERT_TRUE(choose("EditDuplicateSession"));
    deliver();
    for (SessionBox_o* box : {list, other}) {
        SCOPED_TRACE(box == list ? "this window" : "the other window");
        EXPECT_EQ(lines(box).value(subtotalRow(box, QStringLiteral("Design"))),
                  QStringLiteral("Design | 14:00 | $1,230.00"));
        int rows = 0;
        for (int row = 0; row < box->ListCount(); ++row)
            rows += box->GetSession(row) ? 1 : 0;
        EXPECT_EQ(rows, 48);
        EXPECT_EQ(box->GetTotalTime(true, false), 14 * 3600);
    }
    EXPECT_EQ(notesOf(design).size(), 48);
}

}  // namespace
