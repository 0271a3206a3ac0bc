// The project manager open while another computer (through a sync) changes
// the order or the dividers of the project menus, and the user here changes
// only favourite ticks: the lists show the new order and dividers as soon as
// the change is announced, and OK keeps both the other side's arrangement and
// the user's ticks, in a window opened afterwards and after the data file is
// saved and opened again. Where the user has moved rows, the user's own
// arrangement stands.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerOrderMadeElsewhere : public ProjectManagerFixture {
protected:
    // The menu orders a sync brings, then the store's menus made again from
    // them, as a sync's project rows do.
    void reorderedElsewhere(const QList<std::pair<const char*, int>>& orders) {
        for (const auto& [name, order] : orders)
            named(name)->SetMenuOrder(order);
        app->ProjectKeeper->ReorderMenuByMenuOrder();
    }
    static void tick(ManagerBox* list, const QString& name, bool ticked) {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->Row(i)->text(1) == name)
                list->Row(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
};

// O8 to O12 (added after the first cases ran): an order or a divider changed
// elsewhere while the user only ticked A here; with a row the user moved, the
// user's order stands and only the other side's divider below a project the
// user never moved is kept as the window shows it.
TEST_F(ProjectManagerOrderMadeElsewhere, TheOtherSidesOrderAndTheUsersTicksBothStand) {
    struct Case {
        const char* id;
        std::function<void()> elsewhere;
        QString untouched;  // the rows after the change, lists as opened
        QString ticked;     // the same with A ticked by the user first
    };
    const std::vector<Case> cases = {
        {"O8 active list reordered", [&] { reorderedElsewhere({{"C", 0}, {"A", 1}, {"B", 2}}); }, "C A *B | D E",
         "C *A *B | D E"},
        {"O9 divider added", [&] { named("B")->SetdividerFollows(true); }, "A *B --- C | D E",
         "*A *B --- C | D E"},
        {"O10 divider taken away", [&] { named("A")->SetdividerFollows(false); }, "A *B C | D E",
         "*A *B C | D E"},
        {"O11 archived list reordered", [&] { reorderedElsewhere({{"E", 3}, {"D", 4}}); }, "A *B C | E D",
         "*A *B C | E D"},
        {"O12 order and divider together",
         [&] {
             reorderedElsewhere({{"B", 0}, {"C", 1}, {"A", 2}});
             named("C")->SetdividerFollows(true);
         },
         "*B C --- A | D E", "*B C --- *A | D E"},
    };
    for (const Case& c : cases)
        for (const bool ticked : {false, true}) {
            SCOPED_TRACE(std::string(c.id) + (ticked ? ", A ticked here" : ", lists as opened"));
            app->ProjectKeeper->EraseAll();
            make({"A", "B", "C", "~D", "~E"});
            for (const char* name : {"A", "C", "D", "E"})
                named(name)->SetMenuFavorite(false);
            // O10 starts from a divider below A.
            named("A")->SetdividerFollows(std::string(c.id).starts_with("O10"));
            flush();
            ProjectManager_w* w = manager();
            const QString opened = std::string(c.id).starts_with("O10") ? "A --- *B C | D E" : "A *B C | D E";
            ASSERT_EQ(shown(w).toStdString(), opened.toStdString());
            if (ticked)
                tick(w->ActiveBox, "A", true);
            c.elsewhere();
            flush();
            const QString rows = shown(w);
            EXPECT_EQ(rows.toStdString(), (ticked ? c.ticked : c.untouched).toStdString());
            w->OKBut_Action();
            delete w;
            flush();
            EXPECT_EQ(shownByAFreshWindow().toStdString(), rows.toStdString()) << "a window opened after OK";
            saveAndReopen();
            EXPECT_EQ(shownByAFreshWindow().toStdString(), rows.toStdString()) << "after a save and reopen";
        }
}

// O14 to O16 (added after the first cases ran): the user deleted C, merged
// C into B, or deleted A, here; meanwhile A is put after B, or C made a
// favourite, elsewhere. The rows left stand where they stood, so the other
// side's change comes in, and OK deletes what the user deleted (C's hours in
// B after the merge).
TEST_F(ProjectManagerOrderMadeElsewhere, RowsDeletedHereAndAChangeMadeElsewhereBothStand) {
    struct Case {
        const char* id;
        QStringList picked;
        bool merge;
        std::function<void()> elsewhere;
        QString rows;
        QStringList after;
    };
    const std::vector<Case> cases = {
        {"O14 C deleted", {"C"}, false, [&] { reorderedElsewhere({{"B", 0}, {"A", 1}}); }, "*B A | D",
         {"A 1h", "B 1h", "~D 1h"}},
        {"O15 C merged into B", {"B", "C"}, true, [&] { reorderedElsewhere({{"B", 0}, {"A", 1}}); }, "*B A | D",
         {"A 1h", "B 2h", "~D 1h"}},
        {"O16 A deleted", {"A"}, false, [&] { named("C")->SetMenuFavorite(true); }, "*B *C | D",
         {"B 1h", "C 1h", "~D 1h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({"A", "B", "C", "~D"});
        for (const char* name : {"A", "C", "D"})
            named(name)->SetMenuFavorite(false);
        flush();
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, c.picked);
        dialogs.answers = {Answer::Yes};
        if (c.merge)
            w->Merge_Action();
        else
            w->DeleteButton_Action();
        flush();
        c.elsewhere();
        flush();
        EXPECT_EQ(shown(w).toStdString(), c.rows.toStdString());
        w->OKBut_Action();
        delete w;
        flush();
        EXPECT_EQ(shownByAFreshWindow().toStdString(), c.rows.toStdString());
        saveAndReopen();
        EXPECT_EQ(shownByAFreshWindow().toStdString(), c.rows.toStdString());
        EXPECT_EQ(stored(), c.after);
    }
}

// O13: the user moved C to the top here; a reorder arriving meanwhile does
// not undo the user's order, and the user's ticks stand.
TEST_F(ProjectManagerOrderMadeElsewhere, TheUsersOwnOrderStandsOverOneMadeElsewhere) {
    make({"A", "B", "C", "~D"});
    for (const char* name : {"A", "C", "D"})
        named(name)->SetMenuFavorite(false);
    flush();
    ProjectManager_w* w = manager();
    ASSERT_EQ(shown(w).toStdString(), "A *B C | D");
    select(w->ActiveBox, {"C"});
    w->ActiveBoxFocus = true;
    w->MoveTop_Action();
    tick(w->ActiveBox, "A", true);
    reorderedElsewhere({{"B", 0}, {"A", 1}, {"C", 2}});
    flush();
    EXPECT_EQ(shown(w).toStdString(), "C *A *B | D");
    w->OKBut_Action();
    delete w;
    flush();
    EXPECT_EQ(shownByAFreshWindow().toStdString(), "C *A *B | D");
    saveAndReopen();
    EXPECT_EQ(shownByAFreshWindow().toStdString(), "C *A *B | D");
}

}  // namespace
