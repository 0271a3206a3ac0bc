// The filter and subtotal bars of a report view keep telling the truth after
// the choice: the "Include" popup's face still says "Options..." when a later
// post of the view state arrives (a view brought back, another window's
// change), the subtotal popups of a view without levels offer no level, the
// money beside the lines counts only what the Include options list, and a
// date field visited without typing leaves the view's range alone.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

namespace {

class FilterBarsSayWhatTheListHolds : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    static QString face(const ccCustomPopup* popup) { return PopupChoices::face(popup); }
    void tick(ccCustomPopup* popup, const QStringList& texts) { PopupChoices::tick(bar(), popup, texts); }
    Currency money() { return list()->GetTotalMoney(true, true, true, false); }
    // "Rated" at $60 an hour: 1:00 on 15 December ("work"), 2:00 marked done
    // on 14 December ("done") and an expense of $250 on 15 December.
    std::shared_ptr<Project> rated() {
        auto p = projectOf(QStringLiteral("Rated"), nullptr);
        const Currency rate = Currency::fromUnits(60);
        EXPECT_TRUE(p->AddSession(Date::fromLocalFields(2026, 12, 15, 9), 3600, QStringLiteral("work"), nullptr,
                                  Currency(), rate, QString(), true, false, nullptr, false, QString(), true, false));
        EXPECT_TRUE(p->AddSession(Date::fromLocalFields(2026, 12, 14, 9), 7200, QStringLiteral("done"), nullptr,
                                  Currency(), rate, QString(), true, false, nullptr, true, QString(), true, false));
        EXPECT_TRUE(p->AddSession(Date::fromLocalFields(2026, 12, 15, 11), 0, QStringLiteral("printer"), nullptr,
                                  Currency::fromUnits(250), Currency(), QString(), true, false, nullptr, false,
                                  QString(), true, true));
        return p;
    }
    QStringList notesListed() {
        QStringList out;
        for (const auto& s : list()->GetActiveSessions())
            out << s->Comment();
        out.sort();
        return out;
    }
};

// B3: an Include option that is on keeps "Options..." on the popup's face
// when the view state posts again later: a post of the view as it stands
// (any change elsewhere), and the view brought back after the timesheet.
TEST_F(FilterBarsSayWhatTheListHolds, TheIncludeFaceStillSaysOptionsAfterALaterPost) {
    const struct {
        const char* name;
        QStringList ticked;
        std::function<bool(ViewData&)> on;  // the option the view now holds
    } rows[] = {
        {"reverse sort", {"Reverse Sort"}, [](ViewData& v) { return v.ReverseSortDetails; }},
        {"hide empty", {"Hide empty"}, [](ViewData& v) { return !v.ShowZeroDurationSubtotals; }},
        {"sessions only", {"Sessions"}, [](ViewData& v) { return !v.ShowExpenses(); }},
        {"hide done", {"Hide 'Done'"}, [](ViewData& v) { return !v.ShowComplete(); }},
    };
    open(5);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tick(bar()->Popup5, row.ticked);
        ASSERT_TRUE(row.on(view()));
        EXPECT_EQ(face(bar()->Popup5), QStringLiteral("Options..."));

        window->TheUIState()->Update(true);
        settle();
        EXPECT_EQ(face(bar()->Popup5), QStringLiteral("Options...")) << "after a post";

        select(1);
        settle();
        select(5);
        settle();
        ASSERT_TRUE(row.on(view())) << "the view brought back is the one changed";
        EXPECT_EQ(face(bar()->Popup5), QStringLiteral("Options...")) << "after the view came back";

        // Clear: the view at its defaults, the face at its cue.
        tick(bar()->Popup5, {});
        ASSERT_FALSE(row.on(view()));
        EXPECT_EQ(face(bar()->Popup5), QStringLiteral("Options"));
    }

    // Another segment's view holding the option comes to the front while the
    // face shows the cue of a view at its defaults.
    const struct {
        const char* name;
        std::function<void(ViewData&)> set;
    } others[] = {
        {"reverse sort", [](ViewData& v) { v.ReverseSortDetails = v.ReverseSortSubtotals = true; }},
        {"hide empty", [](ViewData& v) { v.ShowZeroDurationSubtotals = false; }},
        {"sessions only", [](ViewData& v) { v.SetShowExpenses(false); }},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        select(5);
        settle();
        ASSERT_EQ(face(bar()->Popup5), QStringLiteral("Options"));
        window->TheUIState()->GetCurrentState()->SetSegmentedLabelState(3);
        ViewData& v = view();
        v.ShowFilters = true;
        other.set(v);
        window->TheUIState()->Update(true);
        settle();
        EXPECT_EQ(face(bar()->Popup5), QStringLiteral("Options...")) << "the view brought back";
        tick(bar()->Popup5, {});
        EXPECT_EQ(face(bar()->Popup5), QStringLiteral("Options")) << "cleared there";
    }
}

// B4: a view brought back without subtotal levels shows no level on the
// subtotal bar: the first popup offers "Add Subtotal", the others are hidden
// (not the levels of the view shown before it).
TEST_F(FilterBarsSayWhatTheListHolds, AViewWithoutLevelsShowsNoLevel) {
    open(5);
    PopupChoices::pick(subtotals()->Popup1, QStringLiteral("Project"));
    subtotals()->Event_MouseEnter();
    PopupChoices::pick(subtotals()->Popup2, QStringLiteral("Day"));
    subtotals()->Event_MouseExit();
    ASSERT_EQ(view().ReportSubtotals, (std::vector<int64_t>{1, 4}));
    ASSERT_EQ(face(subtotals()->Popup2), QStringLiteral("By Day"));

    // Another segment's view, with filters and no levels, comes to the front.
    window->TheUIState()->GetCurrentState()->SetSegmentedLabelState(3);
    ViewData& other = view();
    other.ShowFilters = true;
    other.ReportSubtotals.clear();
    window->TheUIState()->Update(true);
    settle();
    ASSERT_TRUE(view().ReportSubtotals.empty());
    EXPECT_FALSE(subtotals()->Popup1->isHidden());
    EXPECT_NE(face(subtotals()->Popup1), QStringLiteral("By Project"));
    EXPECT_TRUE(subtotals()->Popup2->isHidden()) << "face " << face(subtotals()->Popup2).toStdString();
    EXPECT_TRUE(subtotals()->Popup3->isHidden());
    EXPECT_TRUE(subtotals()->Popup4->isHidden());

    // Choosing a level there gives that one level, not the other view's two.
    PopupChoices::pick(subtotals()->Popup1, QStringLiteral("Client"));
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{12}));
}

// C1, C2: the money beside the lines counts what the Include options list:
// sessions only leave the expense out, "Hide 'Done'" the done session.
TEST_F(FilterBarsSayWhatTheListHolds, TheMoneyCountsWhatTheIncludeOptionsList) {
    rated();
    flush();
    open(5);
    tick(bar()->Popup2, {"Rated"});
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    ASSERT_EQ(money(), Currency::fromUnits(430)) << "$60 + $120 + $250";
    const struct {
        const char* id;
        QStringList ticked;
        QStringList listed;
        int64_t seconds;
        int64_t dollars;
    } rows[] = {
        {"C1 sessions only", {"Sessions"}, {"done", "work"}, 3 * 3600, 180},
        {"C2 hide done", {"Hide 'Done'"}, {"printer", "work"}, 3600, 310},
        {"C1 and C2 together", {"Sessions", "Hide 'Done'"}, {"work"}, 3600, 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        tick(bar()->Popup5, row.ticked);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(notesListed(), row.listed);
        EXPECT_EQ(money(), Currency::fromUnits(row.dollars)) << described();
        tick(bar()->Popup5, {});
        ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    }
}

// D2: clicking into a date field and leaving it with Return or Tab, without
// typing, keeps the named range and its bounds.
TEST_F(FilterBarsSayWhatTheListHolds, ADateFieldVisitedWithoutTypingKeepsTheRange) {
    open(5);
    PopupChoices::pick(bar()->DatePop, QStringLiteral("This Week"));
    ASSERT_EQ(view().DateRangeString(), QStringLiteral("This Week"));
    const QString bounds = shown(view().LowDate) + QStringLiteral(" - ") + shown(view().HighDate);
    ASSERT_EQ(bounds, QStringLiteral("2026-12-13 00:00:00 - 2026-12-19 23:59:59"));
    for (DateTextField* field : {bar()->fromDate, bar()->toDate}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
            field->setFocus();
            QTest::keyClick(field, key);
            settle();
            EXPECT_EQ(view().DateRangeString(), QStringLiteral("This Week")) << field->objectName().toStdString();
            EXPECT_EQ(shown(view().LowDate) + QStringLiteral(" - ") + shown(view().HighDate), bounds);
            EXPECT_EQ(face(bar()->DatePop), QStringLiteral("This Week"));
        }
    }
}

}  // namespace
