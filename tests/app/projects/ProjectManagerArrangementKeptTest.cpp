// What the user leaves in the project manager is what OK keeps: any order
// of rows (names that differ only in letter case, accents, digits, full-width
// and non-BMP letters), any ticks and dividers come back the same when the
// window is opened again; the twin of a ticked or archived project is left as
// it was; one press of a delete key asks once and takes one row; a merge
// answered No changes nothing.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

#include <QTest>

#include <rapidcheck.h>

#include <numeric>

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerArrangementKept : public ProjectManagerFixture {
protected:
    // Each row as the user sees it: "[x] name" for a ticked project row,
    // "[ ] name" for an unticked one, "---" for a divider.
    static std::string shown(const ManagerBox* list) {
        QStringList out;
        for (int i = 0; i < list->RowCount(); ++i) {
            const ManagerRow* row = list->Row(i);
            if (row->isDivider())
                out << QStringLiteral("---");
            else if (list->ArchiveBox)
                out << row->text(1);
            else
                out << (row->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + row->text(1);
        }
        return out.join(QStringLiteral(" | ")).toStdString();
    }
};

// K22, K23: every arrangement of the active list ("No Project" among them), with ticks and dividers
// below projects, is the one the window shows when it is opened again, and
// the regular menu lists it in that order.
TEST_F(ProjectManagerArrangementKept, AnyOrderTicksAndDividersComeBackAsLeft) {
    const QStringList pool = {QStringLiteral("Design"), QStringLiteral("design"), QStringLiteral("DESIGN"),
                              QStringLiteral("Zeta"),   QStringLiteral("éclair"), QStringLiteral("Éclair"),
                              QStringLiteral("10"),     QStringLiteral("9"),      QStringLiteral("\uFF41pple"),
                              QStringLiteral("apple"),  QString::fromUtf8("\xF0\x9F\x98\x80 x"),
                              QStringLiteral("_mark"),  QStringLiteral("Ærø"),    QStringLiteral("No Project")};
    EXPECT_TRUE(rc::check("arrangement kept", [&] {
        app->ProjectKeeper->EraseAll();
        auto picks = *rc::gen::unique<std::vector<size_t>>(rc::gen::inRange<size_t>(0, pool.size()));
        RC_PRE(picks.size() >= 2);
        QStringList names;
        for (const size_t i : picks)
            names << pool[int(i)];
        make(names);
        ProjectManager_w* w = manager();
        ManagerBox* list = w->ActiveBox;
        list->clearSelection();
        // The rows put in a generated order, as drags put them.
        std::vector<size_t> order(size_t(names.size()));
        std::iota(order.begin(), order.end(), size_t(0));
        for (size_t i = order.size() - 1; i > 0; --i)
            std::swap(order[i], order[*rc::gen::inRange<size_t>(0, i + 1)]);
        std::vector<QTreeWidgetItem*> items;
        while (list->topLevelItemCount() > 0)
            items.push_back(list->takeTopLevelItem(0));
        for (const size_t i : order)
            list->addTopLevelItem(items[i]);
        // Ticks, and a divider below some rows (never two in a row).
        for (int i = list->RowCount() - 1; i >= 0; --i) {
            list->Row(i)->setCheckState(0, *rc::gen::arbitrary<bool>() ? Qt::Checked : Qt::Unchecked);
            if (*rc::gen::inRange(0, 4) == 0) {
                list->clearSelection();
                list->Row(i)->setSelected(true);
                list->AddDivider();
            }
        }
        list->clearSelection();
        const std::string left = shown(list);
        QStringList menuLeft;
        for (int i = 0; i < list->RowCount(); ++i)
            menuLeft << list->Row(i)->text(1);
        w->OKBut->click();
        flush();
        RC_ASSERT(menu(ProjectKeeper_o::MenuKind::Regular).join(" | ").toStdString() ==
                  menuLeft.join(" | ").toStdString());
        ProjectManager_w* again = manager();
        RC_ASSERT(shown(again->ActiveBox) == left);
        delete again;
        delete w;
    }));
}

// K4, K5: of two projects whose names differ only in letter case, the one
// whose tick is changed or whose row is archived is the one that changes,
// in the window opened again and after the data file is saved and opened.
TEST_F(ProjectManagerArrangementKept, ATwinsTickAndArchiveStayWithItsOwnRow) {
    const struct {
        const char* id;
        int untick, tick, archive;  // rows of Design, design, Other (-1: none)
        const char* active;         // the window opened again
        const char* archived;
    } cases[] = {
        {"K4 tick moved to the twin", 0, 1, -1, "[ ] Design | [x] design | [ ] Other", ""},
        {"K5 the second twin archived", -1, -1, 1, "[x] Design | [ ] Other", "design"},
        {"K5 the first twin archived", -1, -1, 0, "[ ] design | [ ] Other", "Design"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({{"Design", 2}, {"design", 1}, {"Other", 1}});
        app->ProjectKeeper->FindProject("Other", true)->SetMenuFavorite(false);
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            p->SetMenuFavorite(p->Name() == QStringLiteral("Design"));
        ProjectManager_w* w = manager();
        ManagerBox* list = w->ActiveBox;
        ASSERT_EQ(shown(list), "[x] Design | [ ] design | [ ] Other");
        if (c.untick >= 0)
            list->Row(c.untick)->setCheckState(0, Qt::Unchecked);
        if (c.tick >= 0)
            list->Row(c.tick)->setCheckState(0, Qt::Checked);
        if (c.archive >= 0) {
            w->ActiveBoxFocus = true;
            list->clearSelection();
            list->Row(c.archive)->setSelected(true);
            w->MoveBut_Action();
            // The moved row's own tick plays no part in the archived list.
        }
        w->OKBut->click();
        flush();
        ProjectManager_w* again = manager();
        EXPECT_EQ(shown(again->ActiveBox), c.active);
        EXPECT_EQ(shown(again->ArchiveBox), c.archived);
        delete again;
        saveAndReopen();
        ProjectManager_w* reopened = manager();
        EXPECT_EQ(shown(reopened->ActiveBox), c.active) << "after a save and reopen";
        EXPECT_EQ(shown(reopened->ArchiveBox), c.archived) << "after a save and reopen";
        EXPECT_EQ(stored().join(", ").toStdString(),
                  c.archive == 1   ? "Design 2h, Other 1h, ~design 1h"
                  : c.archive == 0 ? "Other 1h, design 1h, ~Design 2h"
                                   : "Design 2h, Other 1h, design 1h");
    }
}

// K16, K14: one press of Delete or Backspace asks one question and queues
// one row; a merge answered No leaves projects, hours and rows as they were.
TEST_F(ProjectManagerArrangementKept, OneKeyPressOneDeletionAndAMergeAnsweredNo) {
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key == Qt::Key_Delete ? "Delete" : "Backspace");
        app->ProjectKeeper->EraseAll();
        make({{"A", 1}, {"B", 2}, {"C", 3}});
        ProjectManager_w* w = manager();
        select(w->ActiveBox, {"A"});
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes, Answer::Yes};
        QTest::keyClick(w->ActiveBox, key);
        EXPECT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(rows(w->ActiveBox), (QStringList{"B", "C"}));
        ASSERT_EQ(w->ProjectsToDelete.size(), 1u);
        w->OKBut->click();
        flush();
        EXPECT_EQ(stored(), (QStringList{"B 2h", "C 3h"}));
    }
    app->ProjectKeeper->EraseAll();
    make({{"A", 1}, {"B", 2}, {"C", 3}});
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {"A", "C"});
    dialogs.asked.clear();
    dialogs.answers = {Answer::No};
    w->Merge_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"Merge Selected Projects?\n\nAll sessions will be moved into A"});
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(stored(), (QStringList{"A 1h", "B 2h", "C 3h"}));
    w->PushButton2->click();
    saveAndReopen();
    EXPECT_EQ(stored(), (QStringList{"A 1h", "B 2h", "C 3h"}));
}

// K31 (added after the first cases ran): "No Project" is a project of the
// menus like any other: put at the top or between others in an otherwise
// alphabetical list, it stays there when the window is opened again and
// after the data file is saved and opened, as the menu showed it after OK.
TEST_F(ProjectManagerArrangementKept, NoProjectStaysWhereTheUserPutIt) {
    const struct {
        const char* id;
        QStringList left;
    } cases[] = {
        {"at the top", {"No Project", "alpha", "Beta"}},
        {"in the middle", {"alpha", "No Project", "Beta"}},
        {"where its name sorts", {"alpha", "Beta", "No Project"}},
        {"at the top, a divider below it", {"No Project", "---", "alpha", "Beta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({{"alpha", 1}, {"Beta", 2}, {"No Project", 3}});
        ProjectManager_w* w = manager();
        ManagerBox* list = w->ActiveBox;
        ASSERT_EQ(rows(list), (QStringList{"alpha", "Beta", "No Project"}));
        std::vector<QTreeWidgetItem*> items;
        while (list->topLevelItemCount() > 0)
            items.push_back(list->takeTopLevelItem(0));
        for (const QString& name : c.left) {
            if (name == "---") {
                list->clearSelection();
                list->Row(list->RowCount() - 1)->setSelected(true);
                list->AddDivider();
                continue;
            }
            for (QTreeWidgetItem* item : items)
                if (item->text(1) == name)
                    list->addTopLevelItem(item);
        }
        list->clearSelection();
        const std::string left = shown(list);
        w->OKBut->click();
        flush();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(" | ").toStdString(), c.left.join(" | ").toStdString());
        ProjectManager_w* again = manager();
        EXPECT_EQ(shown(again->ActiveBox), left);
        delete again;
        saveAndReopen();
        ProjectManager_w* reopened = manager();
        EXPECT_EQ(shown(reopened->ActiveBox), left) << "after a save and reopen";
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(" | ").toStdString(), c.left.join(" | ").toStdString())
            << "after a save and reopen";
    }
}

}  // namespace

namespace {

// K32 (added after the first cases ran): the menus OK writes while projects
// changed elsewhere are the menus the data file gives back: a favourite
// brought back from the archive elsewhere is in the favourites menu at once,
// not only after a restart.
TEST_F(ProjectManagerArrangementKept, MenusAfterOKAreTheMenusAfterAReopen) {
    const struct {
        const char* id;
        std::function<void(ProjectKeeper_o&)> elsewhere;
        QStringList regular, favourites;
    } cases[] = {
        {"K32 a favourite brought back elsewhere",
         [](ProjectKeeper_o& s) { s.FindProject("D", true)->SetArchived(false); },
         {"A", "---", "B", "C", "D"},
         {"A", "---", "D"}},
        // A's row goes to the archived list as the change arrives, so the
        // divider below it is the active list's first row: it groups no
        // favourites and is not in their menu.
        {"a favourite archived elsewhere",
         [](ProjectKeeper_o& s) { s.FindProject("A", true)->SetArchived(true); },
         {"---", "B", "C"},
         {}},
        {"made a favourite elsewhere",
         [](ProjectKeeper_o& s) { s.FindProject("C", true)->SetMenuFavorite(true); },
         {"A", "---", "B", "C"},
         {"A", "---", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({"A", "B", "C", "~D"});
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            p->SetMenuFavorite(p->Name() == QStringLiteral("A") || p->Name() == QStringLiteral("D"));
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, {"A"});
        w->DividerBut_Action();
        c.elsewhere(*app->ProjectKeeper);
        flush();
        w->OKBut->click();
        flush();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(" | ").toStdString(), c.regular.join(" | ").toStdString());
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Favorites).join(" | ").toStdString(),
                  c.favourites.join(" | ").toStdString());
        saveAndReopen();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(" | ").toStdString(), c.regular.join(" | ").toStdString())
            << "after a save and reopen";
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Favorites).join(" | ").toStdString(),
                  c.favourites.join(" | ").toStdString())
            << "after a save and reopen";
    }
}

}  // namespace

namespace {

// K24: OK on a window the user left as it opened changes no project, so
// nothing is sent to the cloud or marks the file changed: a manual order
// with a divider and ticks, an alphabetical one, and archived projects.
TEST_F(ProjectManagerArrangementKept, OKOnAnUntouchedWindowChangesNothing) {
    const struct {
        const char* id;
        QStringList layout;
    } cases[] = {
        {"manual order", {"Zeta", "alpha", "Beta", "~Old", "~Older"}},
        {"alphabetical", {"alpha", "Beta", "No Project", "Zeta", "~Old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make(c.layout);
        auto first = app->ProjectKeeper->FindProject(c.layout.first(), true);
        first->SetdividerFollows(true);
        first->SetMenuFavorite(true);
        app->ProjectKeeper->FindProject(c.layout[1], true)->SetMenuFavorite(false);
        // The window once, so that the orders are what OK writes.
        manager()->OKBut->click();
        flush();
        ASSERT_TRUE(File::SaveFile());
        recorded.clear();
        ProjectManager_w* w = manager();
        const std::string opened = shown(w->ActiveBox) + " / " + shown(w->ArchiveBox);
        w->OKBut->click();
        flush();
        EXPECT_TRUE(recorded.isEmpty()) << recorded.join(", ").toStdString();
        ProjectManager_w* again = manager();
        EXPECT_EQ(shown(again->ActiveBox) + " / " + shown(again->ArchiveBox), opened);
    }
}

}  // namespace

namespace {

// K25: names with marks, markup, a leading "=", non-BMP letters, a no-break
// space, a tab or a line separator show in the rows and the delete question
// as they are, and an OK that moves and reorders them keeps every name as it
// was, in the menus and after a save and reopen.
TEST_F(ProjectManagerArrangementKept, OddNamesShownAndKeptAsTheyAre) {
    const QStringList names = {QStringLiteral("R&D"), QStringLiteral("<b>x</b>"), QStringLiteral("=SUM(1)"),
                               QString::fromUtf8("\xC3\x9Cn\xC3\xAF \xF0\x9F\x98\x80"), QStringLiteral("a\u00A0b"),
                               QStringLiteral("tab\there"), QStringLiteral("A\u2028B")};
    make(names);
    ProjectManager_w* w = manager();
    EXPECT_EQ(rows(w->ActiveBox), names);
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {names[3]});
    dialogs.asked.clear();
    dialogs.answers = {Answer::No};
    w->DeleteButton_Action();
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Permanently delete ") + names[3] +
                                         QStringLiteral(" project?\n\nThis will also delete all sessions in this project\n")});
    select(w->ActiveBox, {names[1]});
    w->MoveBut_Action();
    select(w->ActiveBox, {names[0]});
    w->MoveBottom_Action();
    w->OKBut->click();
    flush();
    const QStringList regular = {names[2], names[3], names[4], names[5], names[6], names[0]};
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), regular);
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Archive), QStringList{names[1]});
    saveAndReopen();
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), regular) << "after a save and reopen";
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Archive), QStringList{names[1]}) << "after a save and reopen";
    QStringList all;
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        if (names.contains(p->Name()))
            all << p->Name();
    EXPECT_EQ(all.size(), names.size());
}

}  // namespace

namespace {

// Rows moved to the other list arrive there as the user picked them: one
// block, in their order, at the row selected there (at the end with none),
// so a divider moved with the project above it still follows it and no
// divider lands under a project the user never touched.
TEST_F(ProjectManagerArrangementKept, MovedRowsArriveTogetherWithTheirDividers) {
    const struct Case {
        const char* id;
        QStringList selectedThere;
        const char* archive;  // the archived list after the move, and its menu after OK
    } cases[] = {
        {"a row selected in the archive", {"P"}, "P | X | --- | Y | Q"},
        {"nothing selected there", {}, "P | Q | X | --- | Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make(QStringList{"A", "X", "Y", "B", "~P", "~Q"});
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, {"X"});
        w->DividerBut_Action();
        ASSERT_EQ(rows(w->ActiveBox).join(" | ").toStdString(), "A | X | --- | Y | B");
        select(w->ArchiveBox, c.selectedThere);
        select(w->ActiveBox, {"X", "---", "Y"});
        w->ActiveBoxFocus = true;
        w->MoveBut_Action();
        EXPECT_EQ(rows(w->ArchiveBox).join(" | ").toStdString(), c.archive);
        EXPECT_EQ(rows(w->ActiveBox).join(" | ").toStdString(), "A | B");
        w->OKBut->click();
        flush();
        const auto x = app->ProjectKeeper->FindProject(QStringLiteral("X"));
        const auto y = app->ProjectKeeper->FindProject(QStringLiteral("Y"));
        ASSERT_TRUE(x && y);
        EXPECT_TRUE(x->dividerFollows()) << "the divider still follows X";
        EXPECT_FALSE(y->dividerFollows());
        for (const char* p : {"P", "Q"})
            EXPECT_FALSE(app->ProjectKeeper->FindProject(QString::fromLatin1(p))->dividerFollows()) << p;
        saveAndReopen();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Archive).join(QStringLiteral(" | ")).toStdString(), c.archive)
            << "after a save and reopen";
        delete w;
    }
}

}  // namespace
