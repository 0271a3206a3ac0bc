// "Sort" in the project manager, then OK: the list counts as alphabetical, so
// every project loses its manual order and the menus fall back to the store's
// name order. That order must be the one the user just saw, for names whose
// order depends on how letters are compared: letter case, accented capitals,
// digits, a leading blank.
#include "tests/app/projects/ProjectManagerFixture.h"

namespace {

using ProjectManagerSortKept = ProjectManagerFixture;

// F3 (added after reading the tests): the sorted rows are the rows of the
// window opened again, of the project menu, and after a save and a reopen.
TEST_F(ProjectManagerSortKept, TheOrderSortShowedIsTheOrderKept) {
    const struct {
        const char* id;
        QStringList names;  // made in this order
    } cases[] = {
        {"letter case", {"beta", "Delta", "alpha", "Charlie"}},
        {"accented capitals", {"Fig", "Éclair", "eagle", "Zebra", "ábaco"}},
        {"digits and marks", {"9 Lives", "10 Downing", "_draft", "Alpha", "#tag"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make(c.names);
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        w->ActiveBox->clearSelection();
        w->Alphabetize_Action();
        const QStringList sorted = rows(w->ActiveBox);
        // Letter case plays no part: "alpha" stands before "Charlie".
        if (c.names.contains("alpha"))
            EXPECT_EQ(sorted.join(", ").toStdString(), "alpha, beta, Charlie, Delta");
        EXPECT_TRUE(w->ActiveBox->IsAlphabetical());
        w->OKBut->click();
        flush();
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            EXPECT_EQ(p->MenuOrder(), 99999) << p->Name().toStdString();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(", ").toStdString(), sorted.join(", ").toStdString());
        EXPECT_EQ(shownByAFreshWindow().toStdString(), ("*" + sorted.join(" *") + " |").toStdString());
        saveAndReopen();
        EXPECT_EQ(shownByAFreshWindow().toStdString(), ("*" + sorted.join(" *") + " |").toStdString());
    }
}

}  // namespace
