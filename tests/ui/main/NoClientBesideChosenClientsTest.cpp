// The client popup's "No Client" row ticked beside chosen clients, and
// unticked again, while the list shows their sessions: each change reaches
// the list at once and comes back from the saved view, and the segment bar
// keeps offering to clear the filter.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"
#include "ui/controls/Button.h"

namespace {

class NoClientBesideChosenClients : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    void tick(const QStringList& texts) { PopupChoices::tick(bar(), bar()->Popup1, texts); }
    bool offersToClear() {
        auto* segments = qobject_cast<SegmentedLabel*>(window->SegmentedChooser());
        return segments && segments->ResetFilters->isVisible();
    }
};

// R8-19 (added after the first cases): the world's Acme has Design and
// Build, Zeta has Audit, Internal has no client; 3 h each.
TEST_F(NoClientBesideChosenClients, EachTickReachesTheListAndTheSavedView) {
    struct Row {
        const char* name;
        QStringList ticked;
        int64_t seconds;
    };
    const Row rows[] = {
        {"Acme alone", {"Acme"}, 6 * 3600},
        {"Acme and No Client", {"Acme", "No Client"}, 9 * 3600},
        {"No Client unticked again", {"Acme"}, 6 * 3600},
        {"both clients and No Client", {"Acme", "Zeta", "No Client"}, 12 * 3600},
        {"Zeta and No Client", {"Zeta", "No Client"}, 6 * 3600},
        {"No Client alone", {"No Client"}, 3 * 3600},
    };
    open(5);
    ASSERT_TRUE(showsSeconds(12 * 3600)) << described();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tick(row.ticked);
        EXPECT_TRUE(showsSeconds(row.seconds)) << "as ticked: " << described();
        EXPECT_TRUE(offersToClear());
        window->close();
        settle();
        open(5);
        EXPECT_TRUE(showsSeconds(row.seconds)) << "read back: " << described();
        EXPECT_TRUE(offersToClear()) << "read back";
    }
}

}  // namespace
