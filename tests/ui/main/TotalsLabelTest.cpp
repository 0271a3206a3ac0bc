// The totals label under a session list: which total shows, its text in each
// duration style, clicks, the view-state rule and the freeze flag.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "core/diagnostics/Debug.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/main/DisplayTotalV2.h"

#include <QItemSelectionModel>

// Puts the label beside a three-row list and feeds it fixed totals, so the text alone tells which
// total was picked. Init ties the label to the list, its line and, in most tests, a view state.
// From then on selection changes, segment changes and clicks decide ShowWhat and
// ShowSelectionOnly, and these decide text and visibility. Changes to preferences, setters or
// totals are followed by Update before the text is checked.
class TotalsLabelTest : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        app->Prefs->ShowDurationAs = 0;
        list = new SessionBox_o({QStringLiteral("Notes")}, window.get());
        for (int i = 0; i < 3; ++i)
            list->AddRow({QStringLiteral("row")}, newSession(project, 60));
        line = new QWidget(window.get());
        label = new DisplayTotalV2(window.get());
        // The figures do not depend on the rows or on what is selected. Each pair is different:
        // 2:05 for the selection, 10:00 for the unticked items and 12:30 for all.
        totals = std::make_shared<FixedTotals>();
        totals->SelectionTime = 7500;  // 2:05
        totals->SelectionMoney = Currency::fromCents(20833);
        totals->UntickedTime = 36000;
        totals->UntickedMoney = Currency::fromUnits(1000);
        totals->AllTime = 45000;
        totals->AllMoney = Currency::fromUnits(1250);
        label->SetTotals(totals);
        window->show();
        // Hosts start the label and its line hidden.
        label->hide();
        line->hide();
    }
    void select(int rows) {
        // Clearing first makes the count exact, whatever was selected before; zero leaves the
        // selection empty.
        list->selectionModel()->clearSelection();
        for (int r = 0; r < rows; ++r)
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The view state broadcasts itself; the label hears it later.
    void showSegment(int segment) {
        // The state is changed first and then handed to the label directly, so a test can check
        // the result at once without waiting for the broadcast.
        state.GetCurrentState()->SetSegmentedLabelState(segment);
        label->ReceiveBC(QVariant::fromValue(&state));
    }

    UIState state;
    SessionBox_o* list = nullptr;
    QWidget* line = nullptr;
    DisplayTotalV2* label = nullptr;
    std::shared_ptr<FixedTotals> totals;
};

TEST_F(TotalsLabelTest, SelectionRuleHidesBelowTwoRows) {
    label->Init(list, nullptr, line, false);  // a report window: no view state
    label->SetShowTotalPrefix(true);
    label->SetShowTotalSuffix(true);
    // The last step goes from three rows back to one, so hiding again is covered as well as
    // showing. Nothing calls Update here: the label has to follow the selection by itself.
    for (int rows : {0, 1, 2, 3, 1}) {
        select(rows);
        EXPECT_EQ(label->isVisible(), rows >= 2) << rows;
        EXPECT_EQ(line->isVisible(), rows >= 2) << rows;
        if (rows >= 2)
            EXPECT_EQ(label->text(), QStringLiteral("Selected 2:05 / $208.33"));
        // Without a view state clicks never switch.
        label->MyMouseDown();
        EXPECT_EQ(label->isVisible(), rows >= 2) << rows;
    }
}

TEST_F(TotalsLabelTest, ViewStateRulePerSegment) {
    label->Init(list, &state, line, false);
    struct Row {
        int segment;
        bool selectionOnly;
        // 0 is the selection total, 1 the total without ticked items, 2 the total of all items.
        int showWhat;
    };
    // Segment 5 stands between selection-only segments, so the rule is checked both on entering
    // and on leaving it.
    for (const Row& r : {Row{1, true, 0}, Row{5, false, 2}, Row{7, true, 0}, Row{22, true, 0}, Row{8, true, 0},
                         Row{3, true, 0}}) {
        showSegment(r.segment);
        EXPECT_EQ(label->ShowSelectionOnly, r.selectionOnly) << r.segment;
        EXPECT_EQ(label->ShowWhat, r.showWhat) << r.segment;
    }
    // A broadcast that carries something unrelated is reported as not handled.
    EXPECT_FALSE(label->ReceiveBC(QVariant::fromValue(QStringLiteral("noise"))));
}

TEST_F(TotalsLabelTest, ClicksCycleByTheSelection) {
    label->Init(list, &state, line, false);
    label->SetShowTotalPrefix(true);
    struct Row {
        int selected;
        QList<int> modes;  // ShowWhat after each click, from the all-items total
    };
    // With nothing selected the selection total is skipped; otherwise a click
    // past the all-items total lands on it and the label turns selection-only.
    for (const Row& r : {Row{0, {1, 2, 1}}, Row{1, {0, 0}}, Row{3, {0, 0}}}) {
        select(r.selected);
        // The row before may have left the label selection-only; segment 5 lifts that, so each row
        // starts from the total of all items.
        showSegment(5);
        label->SetShowWhat(2);
        label->Update();
        // With nothing selected, clicks go from 2 past 0 to 1, then 2, then 1. With rows selected,
        // the first click lands on 0 and the second stays there, because the label is now
        // selection-only.
        for (int mode : r.modes) {
            label->MyMouseDown();
            EXPECT_EQ(label->ShowWhat, mode) << r.selected;
        }
    }
    // Three selected rows in the reports segment: the selection total; one
    // row again hides the label (and it stays selection-only).
    select(3);
    // The loop ended selection-only, so selecting three rows is enough to bring up this text.
    EXPECT_EQ(label->text(), QStringLiteral("Selected 2:05 / $208.33"));
    select(1);
    EXPECT_FALSE(label->isVisible());
}

TEST_F(TotalsLabelTest, TextsPerDurationStylePrefixSuffixAndWrap) {
    label->Init(list, &state, line, false);
    showSegment(5);
    struct Row {
        // The same 45000 seconds read 12:30 in style 0, 12h 30m in style 1 and 12.50h in style 2.
        // Style 7 gives no duration text, but the spaces around it remain.
        int style;
        // Wrap puts a line break after the prefix in place of the space. The 23 characters without
        // a suffix stay whole, while the longer text is cut to 26.
        bool prefix, suffix, unticked, wrap;
        const char* text;
    };
    const Row rows[] = {
        {0, true, false, false, false, "Total 12:30 / $1,250.00"},
        {0, true, false, true, false, "Total 10:00 / $1,000.00"},
        {0, true, true, false, false, "Total 12:30 / $1,250.00 (all)"},
        {0, true, true, true, false, "Total 10:00 / $1,000.00 (excluding checked items)"},
        {0, false, true, false, false, "12:30 / $1,250.00 (all)"},
        {1, true, false, false, false, "Total 12h 30m / $1,250.00"},
        {2, true, false, false, false, "Total 12.50h / $1,250.00"},
        {7, true, false, false, false, "Total  / $1,250.00"},
        // 29 characters with the line break: the last three go.
        {0, true, true, false, true, "Total\n12:30 / $1,250.00 (a"},
        {0, true, false, false, true, "Total\n12:30 / $1,250.00"},
    };
    for (const Row& r : rows) {
        app->Prefs->ShowDurationAs = r.style;
        label->SetShowTotalPrefix(r.prefix);
        label->SetShowTotalSuffix(r.suffix);
        label->SetWrap(r.wrap);
        label->SetShowWhat(r.unticked ? 1 : 2);
        label->Update();
        // Nothing is selected here, yet the label shows, since segment 5 does not tie it to the
        // selection.
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), QString::fromLatin1(r.text)) << r.text;
    }
    // The label shares this object, so the new amount shows at the next Update. A zero amount is
    // written without decimals.
    totals->AllMoney = Currency();
    label->SetWrap(false);
    label->SetShowTotalSuffix(false);
    app->Prefs->ShowDurationAs = 0;
    label->SetShowWhat(2);
    label->Update();
    EXPECT_EQ(label->text(), QStringLiteral("Total 12:30 / $0"));
}

TEST_F(TotalsLabelTest, FreezeFlagStopsEverything) {
    label->Init(list, &state, line, false);
    showSegment(5);
    label->SetShowWhat(2);
    label->Update();
    const QString before = label->text();
    // The total changes behind the label's back, so any refresh during the freeze would show as a
    // different text.
    totals->AllTime = 60;
    app->Freeze = true;
    auto s = newSession(project, 60);
    EXPECT_FALSE(label->ReceiveBC(QVariant::fromValue(s)));
    label->Update();
    EXPECT_EQ(label->text(), before);
    app->Freeze = false;
    // The same broadcast is accepted once the flag is clear, and it alone refreshes the text: 60
    // seconds read 0:01. No prefix was switched on in this test, so none appears.
    EXPECT_TRUE(label->ReceiveBC(QVariant::fromValue(s)));
    EXPECT_EQ(label->text(), QStringLiteral("0:01 / $1,250.00"));
}
