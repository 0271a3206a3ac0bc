// A project chosen in the timesheet's filter and archived since stays the
// filter in the next window, as it does in the window that chose it: the
// view file read back is not a filter on nothing. Figures by hand: Build has
// three sessions of 1:00 in the world.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class AProjectArchivedSinceItWasChosen : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    void reopen() {
        window->close();
        settle();
        open(5);
    }
};

TEST_F(AProjectArchivedSinceItWasChosen, IsStillTheFilterWhenTheNextWindowReadsIt) {
    const struct {
        const char* name;
        QStringList ticked;
        std::function<void()> archive;
        int64_t seconds;
    } rows[] = {
        {"one project", {"Build"}, [&] { build->SetArchived(true); }, 3 * 3600},
        {"two projects, one archived", {"Build", "Audit"}, [&] { build->SetArchived(true); }, 6 * 3600},
        {"two projects, both archived", {"Build", "Audit"},
         [&] {
             build->SetArchived(true);
             audit->SetArchived(true);
         },
         6 * 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clearViews();
        for (const auto& p : {build, audit})
            p->SetArchived(false);
        flush();
        open(5);
        PopupChoices::tick(bar(), bar()->Popup2, row.ticked);
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();
        row.archive();
        flush();
        window->TheUIState()->Update(true);
        settle();
        ASSERT_TRUE(showsSeconds(row.seconds)) << "in the window that chose it: " << described();

        reopen();
        EXPECT_FALSE(view().ShowArchived());
        EXPECT_FALSE(view().ShowAllProjects());
        EXPECT_TRUE(showsSeconds(row.seconds)) << "read back: " << described();
        // A second save and reading keeps it so.
        reopen();
        EXPECT_TRUE(showsSeconds(row.seconds)) << "read back twice: " << described();
        delete window.data();
    }
}

}  // namespace
