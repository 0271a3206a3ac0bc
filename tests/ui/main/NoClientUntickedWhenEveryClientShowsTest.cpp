// "No Client" is a client choice: once every client shows again (the segment
// bar's reset, a report from the Reports menu), the client popup no longer
// ticks it nor offers "Clear", and closing the popup unchanged, or ticking
// one client there, narrows the list to what the user then ticked, never
// back to the projects without a client.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/main/PopupChoices.h"
#include "ui/controls/Button.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"

#include <QTest>

namespace {

class NoClientUntickedWhenEveryClientShows : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    // The texts of the client popup's rows as it opens now: ticked rows
    // marked "x", and whether a "Clear" row is offered.
    QStringList tickedClientRows() {
        PopupChoices::open(bar(), bar()->Popup1);
        QStringList out;
        for (const auto& r : bar()->Popup1->PopUpValues)
            if (r->DisplayText == QLatin1String("Clear") || (r->Selected && !r->IsCommandObject()))
                out << r->DisplayText;
        return out;
    }
};

// Added cases N1-N3: "No Client" ticked alone (Internal, 3:00), then every
// client shown again in each way; the world's 12:00 are listed.
TEST_F(NoClientUntickedWhenEveryClientShows, EveryClientShownDropsTheNoClientTick) {
    struct Row {
        const char* name;
        std::function<void()> showAll;
    };
    const Row rows[] = {
        {"N1 the segment bar's reset",
         [this] {
             auto* segments = qobject_cast<SegmentedLabel*>(window->SegmentedChooser());
             ASSERT_NE(segments, nullptr);
             segments->ResetFilters->Press();
         }},
        {"N2 a report of the Reports menu",
         [this] {
             window->TheUIState()->SetReport(1, 0, Date::fromLocalFields(2026, 12, 1), Date::fromLocalFields(2026, 12, 31),
                                             2, true, true);
             window->TheUIState()->Update(true);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(5);
        PopupChoices::tick(bar(), bar()->Popup1, QStringList{QStringLiteral("No Client")});
        ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
        row.showAll();
        settle();
        ASSERT_TRUE(view().ShowAllClients());
        ASSERT_TRUE(showsSeconds(12 * 3600)) << described();
        EXPECT_EQ(PopupChoices::face(bar()->Popup1), QStringLiteral("All Clients"));
        EXPECT_EQ(tickedClientRows(), QStringList{}) << "nothing ticked, nothing to clear";

        // N1, N2: the popup left as it opened (Escape) keeps every client.
        EXPECT_TRUE(PopupChoices::whileOpen(bar()->Popup1, QString(), [](PopUpWindow* w) {
            QTest::keyClick(w->lbPopupList, Qt::Key_Escape);
        }));
        settle();
        EXPECT_TRUE(view().ShowAllClients());
        EXPECT_TRUE(showsSeconds(12 * 3600)) << "after Escape: " << described();

        // N3: Acme ticked beside the rows as the popup ticks them: Acme alone.
        PopupChoices::open(bar(), bar()->Popup1);
        PopupChoices::tickOpened(bar()->Popup1, [](const PopupMenuItem& r) {
            return r.Selected || r.DisplayText == QLatin1String("Acme");
        });
        EXPECT_FALSE(view().ShowNoClient());
        EXPECT_TRUE(showsSeconds(6 * 3600)) << "Design and Build: " << described();
        EXPECT_EQ(PopupChoices::face(bar()->Popup1), QStringLiteral("Acme"));

        PopupChoices::tick(bar(), bar()->Popup1, QStringList{});
        window->close();
        settle();
        clearViews();
    }
}

}  // namespace
