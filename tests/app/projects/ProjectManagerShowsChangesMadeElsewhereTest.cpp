// The project manager open while a sync, a phone or the calendar changes the
// projects of its rows: the lists show each project as it now stands (its
// name, its favourite tick, the list it belongs in, whether it is there at
// all) as soon as the change is announced, whether or not the user has
// edited the lists, and OK then writes what the window showed: a window
// opened afterwards, and after the data file is saved and opened again,
// shows the same rows.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

namespace {

using ProjectManagerShowsChangesMadeElsewhere = ProjectManagerFixture;

// W1 to W7 (added after the first cases ran): each change of a project made
// elsewhere, announced on the project store's bus as a sync's rows announce
// it, or followed by a refresh of every window as a large sync ends.
TEST_F(ProjectManagerShowsChangesMadeElsewhere, TheRowsShowTheProjectsAsTheyNowStand) {
    struct Case {
        const char* id;
        std::function<void()> elsewhere;
        QString untouched;  // the rows after the change, lists as opened
        QString edited;     // the same with a divider the user added below A
    };
    const std::vector<Case> cases = {
        {"W1 renamed", [&] { named("C")->SetName("Cee"); }, "A *B Cee | D", "A --- *B Cee | D"},
        {"W2 made a favourite", [&] { named("C")->SetMenuFavorite(true); }, "A *B *C | D",
         "A --- *B *C | D"},
        {"W3 no longer a favourite", [&] { named("B")->SetMenuFavorite(false); }, "A B C | D",
         "A --- B C | D"},
        {"W4 added as a favourite",
         [&] {
             auto e = add("E");
             e->SetMenuOrder(9);
             e->SetMenuFavorite(true);
         },
         "A *B C *E | D", "A --- *B C *E | D"},
        {"W5 archived", [&] { named("C")->SetArchived(true); }, "A *B | C D", "A --- *B | D C"},
        {"W6 brought back", [&] { named("D")->SetArchived(false); }, "A *B C D |", "A --- *B C D |"},
        {"W7 deleted",
         [&] { app->ProjectKeeper->Delete(named("C"), std::nullopt, true, nullptr); },
         "A *B | D", "A --- *B | D"},
    };
    for (const Case& c : cases)
        for (const bool edited : {false, true})
            for (const bool fullRefresh : {false, true}) {
                SCOPED_TRACE(std::string(c.id) + (edited ? ", lists edited" : ", lists as opened") +
                             (fullRefresh ? ", full refresh" : ", store's bus"));
                app->ProjectKeeper->EraseAll();
                make({"A", "B", "C", "~D"});  // each a favourite as made
                for (const char* name : {"A", "C", "D"})
                    named(name)->SetMenuFavorite(false);
                flush();
                ProjectManager_w* w = manager();
                ASSERT_EQ(shown(w).toStdString(), "A *B C | D");
                if (edited) {
                    select(w->ActiveBox, {"A"});
                    w->ActiveBox->AddDivider();
                }
                c.elsewhere();
                flush();
                if (fullRefresh)
                    app->UpdateAllWindows();
                const QString rows = shown(w);
                EXPECT_EQ(rows.toStdString(), (edited ? c.edited : c.untouched).toStdString());
                w->OKBut_Action();
                delete w;
                flush();
                EXPECT_EQ(shownByAFreshWindow().toStdString(), rows.toStdString()) << "a window opened after OK";
                saveAndReopen();
                EXPECT_EQ(shownByAFreshWindow().toStdString(), rows.toStdString()) << "after a save and reopen";
            }
}

}  // namespace
