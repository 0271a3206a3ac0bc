// The main window's project filter on a project the user ticked, merged
// since into a project in the archive: the filter follows the sessions to
// that project, and the face names it. Seconds worked out by hand.
#include "tests/ui/main/ViewWorld.h"

#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class FilterProjectMergedIntoAnArchivedOne : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
};

// Case c21: Build (3:00) ticked; Old (1:00, archived) takes it over by a
// merge: the list holds Old's 4:00, the face says "Old". Design ticked
// beside Build: both stay, 7:00, and the face says more than one.
TEST_F(FilterProjectMergedIntoAnArchivedOne, TheFilterFollowsTheMerge) {
    const struct {
        const char* id;
        QStringList ticked;
        int64_t seconds;
        const char* face;
    } cases[] = {
        {"c21 alone", {"Build"}, 4 * 3600, "Old"},
        {"c21 beside another", {"Build", "Design"}, 7 * 3600, "Projects..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        auto old = projectOf(QStringLiteral("Old"), acme);
        session(old, 2026, 12, 15, 13, 0, 3600);
        old->SetArchived(true);
        flush();
        open(5);
        PopupChoices::tick(bar(), bar()->Popup2, c.ticked);
        ASSERT_TRUE(showsSeconds(3 * 3600 * c.ticked.size())) << described();
        app->ProjectKeeper->MergeProjects(old, build);
        flush();
        settle();
        window->TheUIState()->Update(true);
        settle();
        EXPECT_TRUE(showsSeconds(c.seconds)) << described();
        EXPECT_EQ(PopupChoices::face(bar()->Popup2), QString::fromLatin1(c.face));
    }
}

}  // namespace
