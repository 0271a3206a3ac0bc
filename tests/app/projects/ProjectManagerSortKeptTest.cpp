// "Sort" in the project manager, then OK: the list counts as alphabetical, so
// every project loses its manual order and the menus fall back to the store's
// name order. That order must be the one the user just saw, for names whose
// order depends on how letters are compared: letter case, accented capitals,
// digits, a leading blank.
#include "tests/app/projects/ProjectManagerFixture.h"
#include "tests/support/ScopedLocale.h"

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

// C1, C3: in the user's language, Sort puts names where its readers look for
// them ("Émile" with the E's; Swedish "Öl" after "Zeta"), and the menus, a
// fresh window and the file read again keep that order.
TEST_F(ProjectManagerSortKept, SortOrdersNamesAsTheUsersLanguageDoes) {
    const struct {
        const char* locale;
        const char* sorted;
    } cases[] = {
        {"en_US", "alpha, \u00c9mile, \u00d6l, Zeta"},
        {"de_DE", "alpha, \u00c9mile, \u00d6l, Zeta"},
        {"sv_SE", "alpha, \u00c9mile, Zeta, \u00d6l"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedLocale locale(QString::fromLatin1(c.locale));
        app->ProjectKeeper->EraseAll();
        make({"Zeta", "\u00d6l", "\u00c9mile", "alpha"});
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        w->ActiveBox->clearSelection();
        w->Alphabetize_Action();
        const std::string expected = QString::fromUtf8(c.sorted).toStdString();
        EXPECT_EQ(rows(w->ActiveBox).join(", ").toStdString(), expected);
        EXPECT_TRUE(w->ActiveBox->IsAlphabetical());
        w->OKBut->click();
        flush();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(", ").toStdString(), expected);
        saveAndReopen();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(", ").toStdString(), expected) << "read again";
    }
}

}  // namespace
