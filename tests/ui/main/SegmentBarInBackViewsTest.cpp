// The segment bar while the user drills into a subtotal row and comes back:
// "Clear Filters" offers itself only outside a back view, the project-notes
// button only in a back view of one project, and clearing the filters gives
// the segment's unfiltered list, totals worked out by hand.
#include "tests/ui/main/ViewWorld.h"

#include "tests/support/QtPrinters.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/controls/Button.h"
#include "ui/controls/SegmentText.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"

#include "core/WindowMakers.h"

#include <QLabel>
#include <QScopeGuard>

namespace {

class SegmentBarInBackViews : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    SegmentedLabel* segments() { return qobject_cast<SegmentedLabel*>(window->SegmentedChooser()); }
    int rowOf(const QString& name) {
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == name)
                return i;
        return -1;
    }
    // What the bar offers, in one line.
    QString offered() {
        SegmentedLabel* s = segments();
        return QStringLiteral("clear %1, label %2, notes %3, back %4")
            .arg(s->ResetFilters->isVisible() ? "shown" : "hidden", s->lReset->isVisible() ? "shown" : "hidden",
                 s->ProjectNotesButton->isVisible() ? "shown" : "hidden", s->l4Back->isVisible() ? "shown" : "hidden");
    }
    QString range() { return shown(view().LowDate) + QStringLiteral(" to ") + shown(view().HighDate); }
};

// D3, E1: the Timesheet mode's PROJECTS and CLIENTS segments filtered to the
// client Acme (Design and Build, 3 h each), a drill into one row and back.
TEST_F(SegmentBarInBackViews, ClearFiltersAndProjectNotesFollowTheViewShown) {
    struct Row {
        const char* id;
        int64_t segment;
        const char* rowName;
        int64_t backSegment;
        int64_t backSeconds;
        const char* backOffers;
        const char* unfilteredRange;
    };
    const Row rows[] = {
        {"D3 a project row: one project, its notes offered", 3, "Design", 7, 3 * 3600,
         "clear hidden, label hidden, notes shown, back shown", "none to none"},
        {"D3 a client row: its projects, no notes", 2, "Acme", 22, 6 * 3600,
         "clear hidden, label hidden, notes hidden, back shown", "none to none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        open(row.segment);
        segments()->Filter->Press();  // the filter bar opens
        settle();
        ASSERT_TRUE(view().ShowFilters);
        PopupChoices::tick(bar(), bar()->Popup1, {"Acme"});
        settle();
        ASSERT_TRUE(showsSeconds(6 * 3600)) << described();
        EXPECT_EQ(offered(), QStringLiteral("clear shown, label shown, notes hidden, back hidden"));

        const int r = rowOf(QString::fromLatin1(row.rowName));
        ASSERT_GE(r, 0) << described();
        list()->ClickSubtotal(r);
        settle();
        ASSERT_TRUE(window->TheUIState()->IsShowingBackMode());
        EXPECT_EQ(window->TheUIState()->GetCurrentState()->SegmentedLabelState(), row.backSegment);
        EXPECT_TRUE(showsSeconds(row.backSeconds)) << "the back view: " << described();
        EXPECT_EQ(offered(), QString::fromLatin1(row.backOffers));

        segments()->l4Back->Press(true);
        settle();
        EXPECT_FALSE(window->TheUIState()->IsShowingBackMode());
        EXPECT_EQ(window->TheUIState()->GetCurrentState()->SegmentedLabelState(), row.segment);
        EXPECT_TRUE(showsSeconds(6 * 3600)) << "back where it was: " << described();
        EXPECT_EQ(offered(), QStringLiteral("clear shown, label shown, notes hidden, back hidden"));

        segments()->ResetFilters->Press();
        settle();
        EXPECT_TRUE(showsSeconds(12 * 3600)) << "the filters cleared: " << described();
        EXPECT_EQ(range(), QString::fromLatin1(row.unfilteredRange));
        EXPECT_EQ(offered(), QStringLiteral("clear hidden, label hidden, notes hidden, back hidden"));
        delete window.data();
    }
}

// D4: the notes button of a back view of
// one project opens that project's notes, not those of the project the
// window's timer area holds (Design).
TEST_F(SegmentBarInBackViews, TheNotesButtonOpensTheNotesOfTheProjectShown) {
    const auto saved = WindowMakers::detail::makers();
    const auto restore = qScopeGuard([&] { WindowMakers::detail::makers() = saved; });
    std::vector<std::shared_ptr<Project>> opened;
    WindowMakers::Register(QStringLiteral("ProjectNotes"), [&](const WindowMakers::Request& r) -> QWidget* {
        opened.push_back(r.project);
        return nullptr;
    });
    open(3);
    ASSERT_EQ(window->CurrentProject, design);
    const int r = rowOf(QStringLiteral("Audit"));
    ASSERT_GE(r, 0) << described();
    list()->ClickSubtotal(r);
    settle();
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    ASSERT_TRUE(segments()->ProjectNotesButton->isVisible());
    segments()->ProjectNotesButton->Press();
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0] ? opened[0]->Name() : QStringLiteral("none"), QStringLiteral("Audit"));
}

}  // namespace
