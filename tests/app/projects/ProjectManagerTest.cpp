// The project manager: sizing, OK's write-back and Cancel, the lists' rows,
// sorting, dragging and keys, and the commands (move, new, delete, merge,
// share, edit).
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/RuntimeException.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/sync/model/SharingDatabase.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "windows/projects/ManagerBox.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectManager_w.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using Answer = UserDialogs::Answer;

// Drives the project manager window through its two lists, its buttons and its commands, and
// checks both the rows it shows and what the project store holds afterwards. A test starts from an
// empty store, lays out projects with make, opens a window with manager, picks rows by index with
// select and runs a command. Answers to questions are queued in dialogs.answers before the
// command, and the texts are read from dialogs.asked after it. ActiveBoxFocus tells the window's
// commands which list to act on, so it is set before them. Ticks, order, archiving and deletions
// reach the projects on OK, while a merge or an edit takes effect at once.
class ProjectManagerTest : public ProjectWindowsFixture {
protected:
    void SetUp() override {
        // The base goes first: the projects erased below come with its default data, and any left
        // over would shift the row indexes the tests count on.
        ProjectWindowsFixture::SetUp();
        // The default data's projects are left out: each test makes its own.
        app->ProjectKeeper->EraseAll();
    }
    void TearDown() override {
        // The hook is reached through the class, not through a window, so it outlives the test
        // that set it. Clearing it here, even after a failed assertion, keeps a later test's OK
        // from throwing.
        ProjectManager_w::FaultInOKForTests() = nullptr;
        ProjectWindowsFixture::TearDown();
    }
    // Projects in menu order; "---" after a name makes its divider follow,
    // "*" before it makes it a favourite, "~" archives it.
    std::vector<std::shared_ptr<Project>> make(const QStringList& layout) {
        std::vector<std::shared_ptr<Project>> made;
        int order = 0;
        for (const QString& s : layout) {
            if (s == "---") {
                // A divider is a flag on the project above it, not an entry of its own, so a
                // layout must not begin with "---": made would still be empty and back() would
                // have nothing to return.
                made.back()->SetdividerFollows(true);
                continue;
            }
            QString name = s;
            // One leading mark is read and removed. "*~A" would therefore become a favourite named
            // "~A" that is not archived.
            const bool fav = name.startsWith('*');
            const bool archived = name.startsWith('~');
            if (fav || archived)
                name = name.mid(1);
            auto p = add(name);
            // Dividers take no number here: {"*A", "---", "B"} gives A order 0 and B order 1.
            p->SetMenuOrder(order++);
            // Written for unmarked names too, so a test does not depend on the flag a project gets
            // when it is added.
            p->SetMenuFavorite(fav);
            p->SetArchived(archived);
            made.push_back(p);
        }
        // Holds projects alone, so an index into it can differ from a row index: for {"*A", "---",
        // "B"}, B is made[1] but row 2.
        return made;
    }
    ProjectManager_w* manager() {
        auto* w = new ProjectManager_w;
        // OK and Cancel close the window; without this Qt would be free to delete it then, and the
        // checks that read its rows, its queue or its visibility after the click would use a dead
        // object.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        windows << w;
        return w;
    }
    // Renders a list as text in row order, so that one comparison covers names, dividers, ticks
    // and order. Column 1 holds the name and column 0 the tick.
    static QStringList rows(const ManagerBox* list) {
        QStringList out;
        for (int i = 0; i < list->RowCount(); ++i) {
            const ManagerRow* r = list->Row(i);
            // A divider has no tick of its own, so it is ruled out before the check state is read.
            const bool ticked = !r->isDivider() && r->checkState(0) == Qt::Checked;
            // The archived list hides its tick column, so its rows come without a star even when
            // the hidden state is checked.
            out << (ticked && !list->ArchiveBox ? "*" : "") + r->text(1);
        }
        return out;
    }
    // Replaces the selection of this list and leaves the other list's alone. Indexes count
    // dividers as rows and must exist, since topLevelItem returns null past the end and the result
    // is used unchecked.
    static void select(ManagerBox* list, const QList<int>& indexes) {
        list->clearSelection();
        for (int i : indexes)
            list->topLevelItem(i)->setSelected(true);
    }
    // Sessions marked invisible are still held by the project, so a plain size would count them
    // too.
    static int visibleSessions(const std::shared_ptr<Project>& p) {
        int n = 0;
        for (const auto& s : p->GetAllSessions())
            n += s->Invisible() ? 0 : 1;
        return n;
    }
    QStringList menu(ProjectKeeper_o::MenuKind kind) const {
        // The first entry of the name list is left out, so expected lists in the tests begin with
        // the second one. An empty list stays empty.
        return app->ProjectKeeper->GetNameList(kind).mid(1);
    }
    // Guarded pointers: an entry turns null if its window is deleted elsewhere, so the list never
    // holds a dangling one.
    QList<QPointer<ProjectManager_w>> windows;
};

TEST_F(ProjectManagerTest, Heights) {
    struct Case {
        // Ten rows get the minimum of 572 and 40 rows get 680. With 60 rows the screen decides:
        // 700 available gives 650, 50 less, while 600 less 50 would be 550, under the minimum, so
        // 572 stands.
        int rows, available, height;
    } cases[] = {{10, 2000, 572}, {40, 2000, 680}, {60, 700, 650}, {60, 600, 572}};
    for (const Case& c : cases)
        EXPECT_EQ(ProjectManager_w::HeightFor(c.rows, c.available), c.height) << c.rows << " rows, " << c.available;
    make({"A", "B"});
    ProjectManager_w* w = manager();
    EXPECT_EQ(w->windowTitle(), "Edit Your Projects Menu");
    EXPECT_EQ(w->height(), 572);
    EXPECT_EQ(w->width(), 902);
    EXPECT_EQ(w->minimumSize(), QSize(800, 572));
    // 40 rows do not fit the offscreen screen: the window moves up to 25
    // below its available top.
    for (int i = 0; i < 40; ++i)
        add(QString("P%1").arg(i));
    ProjectManager_w* tall = manager();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The 42 rows are A and B from above plus the 40 just added. The expected height is worked out
    // from the real screen, because its size depends on the platform the test runs on.
    EXPECT_EQ(tall->height(), ProjectManager_w::HeightFor(42, available.height()));
    // The window's lower edge must leave at least 50 below it within the available height.
    if (available.height() < tall->y() + tall->height() + 50)
        ADD_FAILURE() << "the window stays too low";
}

TEST_F(ProjectManagerTest, OpeningFillsBothLists) {
    // The last divider follows Older, which is archived, so it belongs to the archived list and
    // not to the end of the active one.
    make({"*A", "---", "B", "~Old", "~Older", "---"});
    ProjectManager_w* w = manager();
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"*A", "---", "B"}));
    EXPECT_EQ(rows(w->ArchiveBox), (QStringList{"Old", "Older", "---"}));
    // The first active row is selected on opening. Other tests build on this: rows added or moved
    // in land below it unless the selection is cleared first.
    EXPECT_TRUE(w->ActiveBox->topLevelItem(0)->isSelected());
    EXPECT_TRUE(w->ArchiveBox->isColumnHidden(0));
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    // The clicks below are aimed by the row's rectangle and the column's width, which need a
    // window that has been laid out.
    w->show();
    EXPECT_TRUE(w->grab().save(folder + "/project-manager.png"));
    // The favourite box sits in the middle of its cell; a click there ticks.
    const QRect cell = w->ActiveBox->visualItemRect(w->ActiveBox->topLevelItem(2));
    // Half the width of column 0 gives x and the row's centre gives y, both in viewport
    // coordinates, which is where the click is sent. Row 2 is B, because the divider is row 1.
    const QPoint middle(w->ActiveBox->columnWidth(0) / 2, cell.center().y());
    QTest::mouseClick(w->ActiveBox->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"*A", "---", "*B"}));
    QTest::mouseClick(w->ActiveBox->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, cell.center().y()));
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"*A", "---", "*B"})) << "beside the box: no change";
}

TEST_F(ProjectManagerTest, FavouritesListOnOK) {
    // The favourites keep dividers by the rows, not by the ticked names alone. With unticked B
    // between two dividers, the two become one; three dividers in a row become two; and a divider
    // below unticked A still opens the list above B.
    struct Case {
        const char* what;
        QStringList layout;
        QStringList menu;
        QStringList favourites;
    } cases[] = {
        {"groups", {"*A", "---", "B", "---", "*C"}, {"A", "---", "B", "---", "C"}, {"A", "---", "C"}},
        {"divider first", {"A", "---", "*B"}, {"A", "---", "B"}, {"---", "B"}},
        {"three dividers", {"*A", "---", "X", "---", "Y", "---", "*B"}, {"A", "---", "X", "---", "Y", "---", "B"},
         {"A", "---", "---", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->ProjectKeeper->EraseAll();
        QStringList layout = c.layout;
        // The three-divider case: X and Y are removed so their dividers
        // stand together.
        auto made = make(layout);
        ProjectManager_w* w = manager();
        if (QString(c.what) == "three dividers") {
            // Runs from the last row up, because taking a row out moves the later ones down by one
            // and a forward loop would skip a row. A taken row belongs to the caller, hence the
            // delete.
            for (int i = w->ActiveBox->RowCount() - 1; i >= 0; --i)
                if (w->ActiveBox->Row(i)->text(1) == "X" || w->ActiveBox->Row(i)->text(1) == "Y")
                    delete w->ActiveBox->takeTopLevelItem(i);
        }
        w->OKBut->click();
        QStringList expectedMenu = c.menu;
        // The table's menu describes the layout as made. X and Y are still in the store but have
        // lost their rows, and the menu follows the rows, so the three dividers remain with no
        // names between them.
        if (QString(c.what) == "three dividers")
            expectedMenu = {"A", "---", "---", "---", "B"};
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), expectedMenu);
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Favorites), c.favourites);
    }
    // A divider as first or last row reaches the menu but not the favourites.
    app->ProjectKeeper->EraseAll();
    make({"*A", "*B"});
    ProjectManager_w* w = manager();
    // With A still selected from opening, the new divider would go below A; with nothing selected
    // it is appended as row 2, from where the next step takes it to the top.
    w->ActiveBox->clearSelection();
    w->ActiveBox->AddDivider();
    w->ActiveBox->insertTopLevelItem(0, w->ActiveBox->takeTopLevelItem(2));
    w->ActiveBox->AddDivider();
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"---", "*A", "*B", "---"}));
    w->OKBut->click();
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), (QStringList{"---", "A", "B", "---"}));
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Favorites), (QStringList{"A", "B"}));
}

TEST_F(ProjectManagerTest, OKWritesArchiveFavouritesOrderAndRecordsOnlyChanges) {
    putCalendar("w", "Work");
    auto made = make({"*Zed", "B", "C", "~Old"});
    auto a = made[0], b = made[1], c = made[2], old = made[3];
    // Read and write are both on beforehand, so the checks after OK can tell that archiving B
    // really cleared its calendar.
    b->SetCalendar("Work", "w", true, true, false, std::nullopt);
    app->SyncKeyKeeper->AddSyncKey("phone", "Phone");
    const Date synced = Date::fromFields(2026, 3, 1, 9, 0, 0, 0);
    // The phone starts with a date set, so that the empty date after OK shows a reset caused by
    // the newly ticked C and not just a device that never had one.
    app->SyncKeyKeeper->GetDeviceByKey("phone")->SetMinDateForNextSync(synced);
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = true;
    ProjectManager_w* w = manager();
    // B to the archive (keeps its favourite flag), Old back, unticked.
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {1});
    w->MoveBut_Action();
    w->ActiveBoxFocus = false;
    select(w->ArchiveBox, {0});
    w->MoveBut_Action();
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"*Zed", "C", "*Old"}));
    EXPECT_EQ(rows(w->ArchiveBox), (QStringList{"B"}));
    // The ticks are set after both moves because the moves changed the indexes: row 2 is now Old
    // and row 1 is C.
    w->ActiveBox->Row(2)->setCheckState(0, Qt::Unchecked);
    w->ActiveBox->Row(1)->setCheckState(0, Qt::Checked);  // C newly ticked
    // Announcements still pending from the setup are delivered first and then discarded, so
    // recorded and posts hold nothing but what OK causes.
    flush();
    recorded.clear();
    posts = 0;
    w->OKBut->click();
    flush();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(b->Archived());
    EXPECT_FALSE(b->iCalRead() || b->iCalWrite() || b->iCalReadAll());
    EXPECT_EQ(b->iCalName(), "");
    EXPECT_FALSE(old->Archived());
    EXPECT_FALSE(old->MenuFavorite());
    EXPECT_TRUE(c->MenuFavorite());
    EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("phone")->GetMinDateForNextSync(), Date()) << "sends everything";
    EXPECT_EQ(a->MenuOrder(), 0);
    // Orders are numbered afresh from the rows: with B gone C goes from 2 to 1, and Old goes from
    // 3 to 2. Zed keeps 0, which is why nothing is recorded for it.
    EXPECT_EQ(c->MenuOrder(), 1);
    EXPECT_EQ(old->MenuOrder(), 2);
    EXPECT_EQ(recorded.count(a->UID()), 0) << "A did not change";
    EXPECT_EQ(recorded.count(c->UID()), 1);
    // However many projects OK changes, it makes one post for all of them.
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(app->Freeze);
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Archive), QStringList{"B"});

    // Clearing a tick does not make the devices resend.
    app->SyncKeyKeeper->AddSyncKey("tablet", "Tablet");
    auto tablet = app->SyncKeyKeeper->GetDeviceByKey("tablet");
    // The date is compared with itself before and after, so the check holds whatever a newly added
    // device starts with.
    const bool tabletHadDate = tablet->HasMinDateForNextSync();
    const Date tabletDate = tablet->GetMinDateForNextSync();
    ProjectManager_w* again = manager();
    again->ActiveBox->Row(0)->setCheckState(0, Qt::Unchecked);
    again->OKBut->click();
    EXPECT_EQ(tablet->HasMinDateForNextSync(), tabletHadDate);
    EXPECT_EQ(tablet->GetMinDateForNextSync(), tabletDate);
    EXPECT_FALSE(a->MenuFavorite());
}

// A row moved from the archived list, whose tick that list hides, shows
// ticked in the active list: OK makes the project what the user saw there.
TEST_F(ProjectManagerTest, AnArchivedProjectMovedToTheActiveListIsTheFavouriteItsTickShows) {
    struct Case {
        const char* what;
        bool clearTick;
        bool favourite;
        QStringList favourites;
    };
    const Case cases[] = {
        {"left ticked", false, true, {"Zed", "Old"}},
        {"tick cleared", true, false, {"Zed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->ProjectKeeper->EraseAll();
        // Old is made without the favourite flag, so a true value after OK can come from nothing
        // but the tick the moved row shows.
        auto made = make({"*Zed", "~Old"});
        auto old = made[1];
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = false;
        select(w->ArchiveBox, {0});
        // Zed is selected from opening, so Old arrives below it as row 1, the row whose tick is
        // cleared in the second case.
        w->MoveBut_Action();
        ASSERT_EQ(rows(w->ActiveBox), (QStringList{"*Zed", "*Old"})) << "the moved row shows ticked";
        if (c.clearTick)
            w->ActiveBox->Row(1)->setCheckState(0, Qt::Unchecked);
        w->OKBut->click();
        EXPECT_FALSE(old->Archived());
        EXPECT_EQ(old->MenuFavorite(), c.favourite);
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Favorites), c.favourites);
    }
}

TEST_F(ProjectManagerTest, CancelWritesNothingAndOKSortsTheProjectsSegment) {
    auto made = make({"*A", "B", "~Old"});
    auto* main = new MainWindow(made[0]);
    ViewData* segment = main->TheUIState()->GetCurrentState()->GetSegment(3);
    // Values that differ from what OK writes: Cancel must leave the 4 in place, and OK must turn
    // all three around.
    segment->SortColumnSubtotals = 4;
    segment->ReverseSortSubtotals = true;
    segment->SortNeeded = false;
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {0});
    w->MoveBut_Action();
    w->ActiveBox->AddDivider();
    w->ActiveBox->Row(0)->setCheckState(0, Qt::Checked);
    select(w->ActiveBox, {0});
    dialogs.answers = {Answer::Yes};
    w->ActiveBox->Delete();
    // PushButton2 is Cancel. The move, the tick and the deletion before it were made in the
    // window's lists, so dropping the lists drops them all.
    w->PushButton2->click();
    EXPECT_FALSE(made[0]->Archived());
    EXPECT_FALSE(made[1]->Deleted());
    EXPECT_FALSE(made[1]->MenuFavorite());
    EXPECT_EQ(segment->SortColumnSubtotals, 4);

    ProjectManager_w* ok = manager();
    // Nothing was edited in this window, yet OK still puts the segment back to column 0, not
    // reversed, and asks for a new sort.
    ok->OKBut->click();
    EXPECT_EQ(segment->SortColumnSubtotals, 0);
    EXPECT_FALSE(segment->ReverseSortSubtotals);
    EXPECT_TRUE(segment->SortNeeded);
}

TEST_F(ProjectManagerTest, DeletionsInQueueOrderAndSameNamedProjects) {
    // The two projects share a name, so the rows must lead to their projects by object: looking
    // them up by name could delete the wrong one.
    auto made = make({"Website", "Website", "Keep", "Other"});
    auto first = made[0], second = made[1];
    addSession(first, 600);
    // The sessions differ in length but each project has one, so the later count of 1 shows that
    // first neither lost its session nor took over the other's.
    addSession(second, 900);
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    // The second "Website" row, then a divider after Keep.
    select(w->ActiveBox, {2});
    w->ActiveBox->AddDivider();
    // The rows are now Website, Website, Keep, divider, Other, so this picks the second Website
    // and the divider. The question names one project because a divider does not count as one.
    select(w->ActiveBox, {1, 3});
    dialogs.answers = {Answer::Yes};
    dialogs.asked.clear();
    w->ActiveBox->Delete();
    EXPECT_EQ(dialogs.asked, QStringList{"Permanently delete Website project?\n\nThis will also delete all sessions "
                                         "in this project\n"});
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"Website", "Keep", "Other"}));
    // With two rows gone, Other has moved up to index 2.
    select(w->ActiveBox, {2});
    dialogs.answers = {Answer::Yes};
    w->ActiveBox->Delete();
    // An assertion that stops the test, since the next lines index the queue. Within one command
    // rows are queued from the bottom up; a later command adds after them, so Other comes last.
    ASSERT_EQ(w->ProjectsToDelete.size(), 3u);
    EXPECT_EQ(w->ProjectsToDelete[0].project, nullptr);  // the divider, queued first from the bottom
    EXPECT_EQ(w->ProjectsToDelete[1].project, second);
    EXPECT_EQ(w->ProjectsToDelete[2].project, made[3]);
    // One of them is already gone by OK: logged and passed over.
    app->ProjectKeeper->Delete(made[3], std::nullopt, false);
    LogCapture log;
    w->OKBut->click();
    EXPECT_TRUE(log.debugLog().join("\n").contains("Couldn't find Other to delete. (ProjectKeeper.DeleteThis)"));
    EXPECT_TRUE(second->Deleted());
    EXPECT_TRUE(app->DeletedItems->HaveUID(second->UID()));
    EXPECT_FALSE(first->Deleted());
    EXPECT_EQ(visibleSessions(first), 1);
    EXPECT_TRUE(made[3]->Deleted());
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), (QStringList{"Website", "Keep"}));
}

// The manager open, its lists edited (a divider added), while a project of a
// row is deleted, merged or changed elsewhere: OK neither brings a deleted or
// merged project back into a menu nor undoes a change to a row the user left
// where it was; the file saved and opened again says the same.
TEST_F(ProjectManagerTest, ProjectsChangedElsewhereWhileTheManagerIsOpen) {
    struct Case {
        const char* what;
        // Receives the projects in the order made, so m[0] to m[3] are A, B, C and D, with D
        // archived.
        std::function<void(const std::vector<std::shared_ptr<Project>>&)> elsewhere;  // on A, B, C, D
        QStringList regular;                                                         // menus after OK
        QStringList archive;
        QStringList favourites;
    };
    const std::vector<Case> cases = {
        {"A deleted", [this](const auto& m) { app->ProjectKeeper->Delete(m[0], std::nullopt, true, nullptr); },
         {"B", "---", "C"}, {"D"}, {"B", "---"}},
        {"A merged into C", [this](const auto& m) { app->ProjectKeeper->MergeProjects(m[2], m[0]); },
         {"B", "---", "C"}, {"D"}, {"B", "---"}},
        {"A merged into C, C into D",
         [this](const auto& m) {
             // The first argument receives and the second goes. The chain leaves A's hours in C
             // and then in archived D, so the regular menu keeps B and its divider, and the
             // divider, now last, drops out of the favourites.
             app->ProjectKeeper->MergeProjects(m[2], m[0]);
             app->ProjectKeeper->MergeProjects(m[3], m[2]);
         },
         {"B", "---"}, {"D"}, {"B"}},
        // C's row goes to the archived list as the change arrives, leaving
        // the divider as the active list's last row: not in the favourites.
        {"C archived", [](const auto& m) { m[2]->SetArchived(true); }, {"A", "B", "---"}, {"D", "C"}, {"B"}},
        {"D brought back", [](const auto& m) { m[3]->SetArchived(false); }, {"A", "B", "---", "C", "D"}, {},
         {"B", "---"}},
        {"C made a favourite", [](const auto& m) { m[2]->SetMenuFavorite(true); }, {"A", "B", "---", "C"}, {"D"},
         {"B", "---", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->ProjectKeeper->EraseAll();
        auto made = make({"A", "*B", "C", "~D"});
        ASSERT_TRUE(File::SaveFile());
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        // Row 1 is B, so the divider lands between B and C. This counts as an edit by the user,
        // which OK must bring together with the change from elsewhere.
        select(w->ActiveBox, {1});
        w->ActiveBox->AddDivider();
        c.elsewhere(made);
        // Delivers the change to the open window, so its rows are up to date before OK reads them.
        flush();
        w->OKBut->click();
        flush();
        // Reads a menu with empty entries removed, so that a menu without names, such as the
        // archive once D is brought back, compares equal to an empty list.
        auto names = [this](ProjectKeeper_o::MenuKind kind) {
            QStringList out = menu(kind);
            out.removeAll(QString());
            return out;
        };
        EXPECT_EQ(names(ProjectKeeper_o::MenuKind::Regular), c.regular);
        EXPECT_EQ(names(ProjectKeeper_o::MenuKind::Archive), c.archive);
        EXPECT_EQ(names(ProjectKeeper_o::MenuKind::Favorites), c.favourites);
        ASSERT_TRUE(File::SaveFile());
        // Drops the projects in memory, so the checks that follow can be met by nothing but what
        // the file holds.
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(names(ProjectKeeper_o::MenuKind::Regular), c.regular) << "after a save and reopen";
        EXPECT_EQ(names(ProjectKeeper_o::MenuKind::Archive), c.archive) << "after a save and reopen";
    }
}

TEST_F(ProjectManagerTest, AFailureInTheMiddleOfOK) {
    auto made = make({"*A", "*B", "C"});
    ProjectManager_w* w = manager();
    w->ActiveBox->Row(0)->setCheckState(0, Qt::Unchecked);
    w->ActiveBox->Row(1)->setCheckState(0, Qt::Unchecked);
    // OK calls this hook with a project while it writes. Throwing for B stops the loop after A was
    // written and before B's tick is, which gives the mixed result checked below.
    ProjectManager_w::FaultInOKForTests() = [](Project& p) {
        if (p.Name() == "B")
            throw RuntimeException(QStringLiteral("setter failed"));
    };
    // Shown first, so that being invisible afterwards proves the failure path closed the window.
    w->show();
    dialogs.asked.clear();
    w->OKBut->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Bellwick was unable to complete your changes."});
    // The freeze must be lifted on the failure path too, or the application would stay frozen
    // after the message.
    EXPECT_FALSE(app->Freeze);
    EXPECT_FALSE(w->isVisible());
    // What was written before the failure stays written: OK does not roll back.
    EXPECT_FALSE(made[0]->MenuFavorite()) << "written before the failure";
    EXPECT_TRUE(made[1]->MenuFavorite()) << "not reached";
}

// ---------------------------------------------------------------- rows

TEST_F(ProjectManagerTest, RowsDividersAndSorting) {
    ManagerBox list;
    // A null list and an empty one both give no rows, and neither is an error.
    list.Populate(nullptr);
    EXPECT_EQ(list.RowCount(), 0);
    std::vector<std::shared_ptr<Project>> none;
    list.Populate(&none);
    EXPECT_EQ(list.RowCount(), 0);

    auto made = make({"Pear", "x1", "x2", "apple", "x3", "Fig", "x4"});
    std::vector<std::shared_ptr<Project>> all(made.begin(), made.end());
    made.back()->SetdividerFollows(true);
    list.Populate(&all);
    EXPECT_EQ(rows(&list).last(), "---");
    list.SaveDividers();
    EXPECT_TRUE(made.back()->dividerFollows());

    // AddRow with rows 2 and 5 selected goes to 3; AddDivider appends.
    auto extra = add("Extra");
    // The new row goes below the first selected row, not the last: selected rows 2 and 5 give row
    // 3.
    select(&list, {2, 5});
    list.AddRow(extra, false);
    EXPECT_EQ(list.Row(3)->text(1), "Extra");
    EXPECT_EQ(list.Row(3)->checkState(0), Qt::Checked);
    list.AddDivider();
    EXPECT_EQ(list.Row(list.RowCount() - 1)->text(1), "---");
    // Takes out Extra and then the appended divider, which is still the last row. The eight rows
    // from Populate are left, so the indexes below count from Pear at 0.
    delete list.takeTopLevelItem(3);
    delete list.takeTopLevelItem(list.RowCount() - 1);

    // Sort Selected: rows 0, 3, 5 (Pear, apple, Fig) -> apple, Fig, Pear at 0-2.
    select(&list, {0, 3, 5});
    list.AlphabetizeSelected();
    // The sorted rows gather at the topmost selected position and the others keep their order
    // after them. The stars appear although make cleared the favourite flag: a list filled outside
    // the window shows its rows ticked.
    EXPECT_EQ(rows(&list).mid(0, 7), (QStringList{"*apple", "*Fig", "*Pear", "*x1", "*x2", "*x3", "*x4"}));
    EXPECT_EQ(list.selectedItems().size(), 3);
    // A divider in the selection stays a divider.
    select(&list, {6, 7});
    // The two rows are x4 and its divider. "---" sorts before "x4", so they trade places and the
    // divider becomes row 6.
    list.AlphabetizeSelected();
    EXPECT_EQ(list.Row(6)->text(1), "---");
    EXPECT_FALSE(list.Row(6)->data(0, Qt::CheckStateRole).isValid());

    // Whole-list sort with one row selected; dividers sort by "---".
    select(&list, {1});
    list.AlphabetizeSelected();
    EXPECT_EQ(rows(&list).first(), "---");
    EXPECT_TRUE(list.IsAlphabetical());

    // Dividers are passed over by the alphabetical test; "No Project" is a
    // name like any other (the menus sort it by name), so above alpha it
    // keeps the user's order, and in its name's place the list is
    // alphabetical.
    ManagerBox mixed;
    auto noProject = add("No Project");
    auto alpha = add("alpha");
    auto beta = add("Beta");
    std::vector<std::shared_ptr<Project>> three{noProject, alpha, beta};
    noProject->SetdividerFollows(true);
    mixed.Populate(&three);
    EXPECT_FALSE(mixed.IsAlphabetical());
    mixed.SetMenuOrder();
    EXPECT_EQ(noProject->MenuOrder(), 0);
    // A divider uses up a number: No Project is 0, its divider 1, alpha 2 and Beta 3.
    EXPECT_EQ(alpha->MenuOrder(), 2);
    EXPECT_EQ(beta->MenuOrder(), 3);
    ManagerBox byName;
    std::vector<std::shared_ptr<Project>> named{alpha, beta, noProject};
    noProject->SetdividerFollows(false);
    byName.Populate(&named);
    EXPECT_TRUE(byName.IsAlphabetical());
    byName.SetMenuOrder();
    // An alphabetical list gives every project the same order, 99999, so the menus fall back to
    // sorting by name.
    EXPECT_EQ(alpha->MenuOrder(), 99999);
    EXPECT_EQ(beta->MenuOrder(), 99999);
    EXPECT_EQ(noProject->MenuOrder(), 99999);
    // B, divider, A: orders 0 and 2; an unchanged order records nothing.
    ManagerBox ordered;
    std::vector<std::shared_ptr<Project>> ba{beta, alpha};
    beta->SetdividerFollows(true);
    ordered.Populate(&ba);
    EXPECT_FALSE(ordered.IsAlphabetical());
    ordered.SetMenuOrder();
    EXPECT_EQ(beta->MenuOrder(), 0);
    EXPECT_EQ(alpha->MenuOrder(), 2);
    flush();
    recorded.clear();
    // The rows have not moved, so the same 0 and 2 are worked out again. Writing equal values must
    // record nothing, or each OK would look like a change to every project.
    ordered.SetMenuOrder();
    EXPECT_EQ(recordedFor(beta), 0);
}

TEST_F(ProjectManagerTest, DividersKeptOnlyBelowAProject) {
    auto made = make({"A", "B"});
    made[1]->SetdividerFollows(true);
    ManagerBox list;
    std::vector<std::shared_ptr<Project>> all(made.begin(), made.end());
    list.Populate(&all);
    // A, ---, ---, B with a divider at the top too; B's last divider removed.
    delete list.takeTopLevelItem(2);
    select(&list, {0});
    list.AddDivider();
    list.AddDivider();
    // Row 1 is the first divider below A. Moving it to the top gives divider, A, divider, B. The
    // top one has no project above to carry it and is lost on saving.
    list.insertTopLevelItem(0, list.takeTopLevelItem(1));
    list.clearSelection();
    list.SaveDividers();
    EXPECT_TRUE(made[0]->dividerFollows());
    // B's flag was true when the list was filled, so saving must clear flags as well as set them.
    EXPECT_FALSE(made[1]->dividerFollows());
}

TEST_F(ProjectManagerTest, SortingByCreated) {
    auto made = make({"Late", "Early", "Middle"});
    made[0]->Created = Date::fromFields(2026, 1, 3, 9, 0, 0, 0);
    made[1]->Created = Date::fromFields(2026, 1, 1, 9, 0, 0, 0);
    made[2]->Created = Date::fromFields(2026, 1, 2, 9, 0, 0, 0);
    made[0]->SetdividerFollows(true);
    ManagerBox list;
    std::vector<std::shared_ptr<Project>> all(made.begin(), made.end());
    list.Populate(&all);
    // Column 2 is the creation date. The divider that followed Late does not travel with it: it
    // sorts as a row of its own and comes out first.
    list.sortItems(2, Qt::AscendingOrder);
    EXPECT_EQ(rows(&list), (QStringList{"---", "*Early", "*Middle", "*Late"}));
}

TEST_F(ProjectManagerTest, DragsBetweenAndWithinTheLists) {
    make({"A", "B", "C", "~Old"});
    ProjectManager_w* w = manager();
    // Builds the data of a drag whose content names the list it came from. The caller owns the
    // result, which is why each one goes into a unique_ptr.
    auto drag = [](const QByteArray& from) {
        auto* data = new QMimeData;
        data->setData(ManagerBox::kDragType, from);
        return data;
    };
    // Within the active list: C moves to the top.
    std::unique_ptr<QMimeData> active(drag("ActiveBox"));
    select(w->ActiveBox, {2});
    // Row 2 dropped at index 0. The drop takes three things: the data, the list the drag started
    // in and the row to insert at.
    EXPECT_TRUE(w->ActiveBox->DropObject(active.get(), w->ActiveBox, 0));
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"C", "A", "B"}));
    // From the active list onto the archive: the Move command.
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {0});
    // A drop between lists runs the Move command on the list with focus, hence the flag set above.
    // With -1 for the row, C ends up last in the archive.
    EXPECT_TRUE(w->ArchiveBox->DropObject(active.get(), w->ActiveBox, -1));
    EXPECT_EQ(rows(w->ArchiveBox), (QStringList{"Old", "C"}));
    // Other content and a drag from another process are refused.
    LogCapture log;
    std::unique_ptr<QMimeData> other(drag("Elsewhere"));
    // The content does not name a list the manager knows, so the drop is refused and logged.
    EXPECT_FALSE(w->ActiveBox->DropObject(other.get(), w->ArchiveBox, -1));
    EXPECT_TRUE(log.debugLog().join("\n").contains("ManagerBox got drop without proper text format."));
    // The content is right this time, but the source is null, as for a drag from another process,
    // and that alone is enough to refuse it.
    EXPECT_FALSE(w->ActiveBox->DropObject(active.get(), nullptr, -1));
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"A", "B"}));
}

TEST_F(ProjectManagerTest, KeysHoverAndButtonEnabling) {
    make({"A", "B", "C", "~Old", "~Older"});
    ProjectManager_w* w = manager();
    // Focus decides the Move caption and the list acted on.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // The event is sent by hand because this window is not shown, and a widget in a hidden window
    // does not receive keyboard focus.
    QCoreApplication::sendEvent(w->ArchiveBox, &in);
    EXPECT_EQ(w->MoveBut->text(), "<-&Move");
    EXPECT_FALSE(w->ActiveBoxFocus);
    QCoreApplication::sendEvent(w->ActiveBox, &in);
    EXPECT_EQ(w->MoveBut->text(), "&Move->");
    EXPECT_TRUE(w->ActiveBoxFocus);

    struct Enabling {
        QList<int> selected;
        // Each flag may stand for several buttons: move also covers Delete, merge also covers
        // Share, and arrows covers Up and Bottom. Two selected rows allow moving and merging, but
        // neither editing nor the arrows.
        bool move, edit, merge, arrows;
        QString sort;
    } enabling[] = {{{0}, true, true, true, true, "Sort"},
                    {{0, 1}, true, false, true, false, "Sort Selected"},
                    {{}, false, false, false, false, "Sort"}};
    // The last case leaves the active list with nothing selected, so in the second round the
    // buttons can follow nothing but the archived list's selection.
    for (ManagerBox* list : {w->ActiveBox, w->ArchiveBox}) {
        for (const Enabling& e : enabling) {
            select(list, e.selected);
            EXPECT_EQ(w->MoveBut->isEnabled(), e.move);
            EXPECT_EQ(w->DeleteButton->isEnabled(), e.move);
            EXPECT_EQ(w->pbEditBut->isEnabled(), e.edit);
            EXPECT_EQ(w->Merge->isEnabled(), e.merge);
            EXPECT_EQ(w->pbShare->isEnabled(), e.merge);
            EXPECT_EQ(w->MoveUp->isEnabled(), e.arrows);
            EXPECT_EQ(w->MoveBottom->isEnabled(), e.arrows);
            EXPECT_EQ(w->Alphabetize->text(), e.sort);
        }
    }

    // Both delete keys call Delete once each (answered No: nothing goes).
    dialogs.asked.clear();
    select(w->ActiveBox, {0});
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Delete)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w->ActiveBox, &press);
    }
    // An ordinary letter must not reach Delete; the count of two questions below covers this as
    // well as the two delete keys.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(w->ActiveBox, &other);
    EXPECT_EQ(dialogs.asked.size(), 2);
    EXPECT_EQ(w->ActiveBox->RowCount(), 3);

    // Hover texts.
    EXPECT_EQ(w->ArchiveBox->HoverText(200, 200),
              "Archived Projects: Archive old projects so they do not appear in any menu.  \nThey can be "
              "reactivated at any time and no data is lost.\nYour time will still display in reports unless you "
              "choose to exclude them.");
    // The position picks the text: x 10 lies in the tick column, y 5 in the header, and 200, 100
    // among the project rows.
    EXPECT_EQ(w->ActiveBox->HoverText(10, 100),
              "Favorites: Checked projects appear in the Taskbar Tray and QuickStart menu. \nUnchecked projects "
              "still appear in project choosers.\nUncheck projects you use less frequently. ");
    EXPECT_EQ(w->ActiveBox->HoverText(200, 5), "Click on Project to alphabetize.\nClick on Created to sort by date.");
    EXPECT_EQ(w->ActiveBox->HoverText(200, 100), "Drag to reorder. Add dividers to group projects. Double click "
                                                 "to edit.\nSHIFT or CTRL click to select multiple items.");
    w->ActiveBox->SetHelpText("x");
    EXPECT_EQ(w->HelpText->text(), "x");
}

TEST_F(ProjectManagerTest, MovingRowsAndTheirRefusals) {
    make({"A", "B", "C", "~Old", "~Older"});
    ProjectManager_w* w = manager();
    // Arrows: the first row cannot go up, two rows cannot move.
    w->ActiveBoxFocus = true;
    // Three refusals follow, each with one beep and no message: the first row going up, the last
    // row going down, and two rows sent to the top together.
    shell.beeps = 0;
    select(w->ActiveBox, {0});
    w->MoveUp_Action();
    select(w->ActiveBox, {2});
    w->MoveDown_Action();
    select(w->ActiveBox, {0, 1});
    w->MoveTop_Action();
    EXPECT_EQ(shell.beeps, 3);
    select(w->ActiveBox, {2});
    w->MoveTop_Action();
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"C", "A", "B"}));

    // Every project selected: refused.
    select(w->ActiveBox, {0, 1, 2});
    dialogs.asked.clear();
    w->MoveBut_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"You must have a least one project."});
    // Two archived rows into an active list with a selected row: below it,
    // in their order, ticked.
    w->ActiveBoxFocus = false;
    // The selection in the archived list says what moves, and the one in the active list says
    // where it goes: below row 0, so Old and Older become rows 1 and 2.
    select(w->ActiveBox, {0});
    select(w->ArchiveBox, {0, 1});
    w->MoveBut_Action();
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"C", "*Old", "*Older", "A", "B"}));
    EXPECT_EQ(w->ArchiveBox->RowCount(), 0);
    // An empty archive: nothing, no message.
    dialogs.asked.clear();
    w->MoveBut_Action();
    EXPECT_TRUE(dialogs.asked.isEmpty());

    // A single project with a divider selected: refused.
    app->ProjectKeeper->EraseAll();
    make({"Only"});
    ProjectManager_w* one = manager();
    one->ActiveBoxFocus = true;
    select(one->ActiveBox, {0});
    // The divider lands below Only as row 1. Moving it is refused although no project is picked,
    // because the list has just one project.
    one->ActiveBox->AddDivider();
    select(one->ActiveBox, {1});
    one->MoveBut_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"You must have a least one project."});
}

TEST_F(ProjectManagerTest, NewFromTheManager) {
    make({"A", "B"});
    ProjectManager_w* w = manager();
    w->show();
    w->ActiveBoxFocus = false;
    // With no row selected the new project goes to the top of the active list, even though the
    // archived list has the focus.
    w->ActiveBox->clearSelection();
    w->pbNew_Action();
    // pbNew_Action returns while its dialog is still open, so the dialog can be found and filled
    // in directly, without a timer.
    NewProjectDialog* d = w->findChild<NewProjectDialog*>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    // The dialog reports the new project to its Creator, here the active list, which adds the row.
    // The cast turns the list into the same base type before the pointers are compared.
    EXPECT_EQ(d->Creator, static_cast<ProjectMenuResponder*>(w->ActiveBox));
    d->Name_f->setText("Fresh");
    d->OK->click();
    EXPECT_EQ(rows(w->ActiveBox).first(), "*Fresh");
    auto fresh = app->ProjectKeeper->FindProject("Fresh");
    ASSERT_NE(fresh, nullptr);
    w->PushButton2->click();
    // Creating takes effect when the dialog's OK is clicked, so Cancel on the manager does not
    // take the project back.
    EXPECT_FALSE(fresh->Deleted());
}

// ---------------------------------------------------------------- delete, merge, share, edit

TEST_F(ProjectManagerTest, DeleteQuestions) {
    SharingDatabase db(*app->Dravik);
    // The owner is found from the project's user number, 77, through the employee with the same
    // number. The blanks around the address are deliberate: the message must show it trimmed.
    db.exec("CREATE TABLE project (guid TEXT, zuser_id INTEGER);"
            "CREATE TABLE employee (guid TEXT, zuser_id INTEGER, email TEXT);"
            "INSERT INTO employee VALUES ('77', 77, ' boss@example.org ');");
    // Puts a project into the store and into the sharing tables under the same uid, which is what
    // links the two. Both %1 marks are replaced by the one arg call.
    auto shared = [&](const QString& name, const QString& uid) {
        auto p = std::make_shared<Project>(name, uid);
        app->ProjectKeeper->AddNewProject(p, false, false);
        db.exec(QString("INSERT INTO proj2emp VALUES ('%1', 'ann@example.org', 5, '1', '1', NULL);"
                        "INSERT INTO project VALUES ('%1', 77);")
                    .arg(uid)
                    .toUtf8()
                    .constData());
        return p;
    };
    make({"A", "B", "C"});
    shared("Team", "P-team");
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    struct Case {
        QList<int> selected;
        QStringList asked;
        int rowsLeft;
    } cases[] = {
        {{0, 1, 2, 3}, {"You must have a least one project."}, 4},
        {{0, 1},
         {"Permanently delete 2 selected projects?\n\nThis will also delete all sessions in this project.\n"},
         4},  // answered No
        {{3},
         {"Only the project owner can delete Team\n\nThe project owner is boss@example.org. However you can archive "
          "the project which will prevent it from showing in most places. This won't affect anyone else on the "
          "team."},
         4},
    };
    for (const Case& c : cases) {
        select(w->ActiveBox, c.selected);
        dialogs.asked.clear();
        // No case removes a row, since each is refused or answered No. Row 3 therefore remains
        // Team for the last case.
        w->ActiveBox->Delete();
        EXPECT_EQ(dialogs.asked, c.asked);
        EXPECT_EQ(w->ActiveBox->RowCount(), c.rowsLeft);
    }
    // Only dividers: no question.
    select(w->ActiveBox, {0});
    w->ActiveBox->AddDivider();
    select(w->ActiveBox, {1});
    dialogs.asked.clear();
    // A divider has no sessions to lose, so it goes without a question and the count returns to 4.
    w->ActiveBox->Delete();
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(w->ActiveBox->RowCount(), 4);
    // The archived list may lose all its projects.
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {0, 1});
    w->MoveBut_Action();
    select(w->ArchiveBox, {0, 1});
    dialogs.answers = {Answer::Yes};
    // The active list must keep a project, but the archived one may be emptied, so the same pick
    // of every row is accepted here.
    w->ArchiveBox->Delete();
    EXPECT_EQ(w->ArchiveBox->RowCount(), 0);
    app->Dravik->CloseDB();
}

TEST_F(ProjectManagerTest, MergeKeepsTheReceivingRowAndRefusesSomeoneElsesSharedProject) {
    // The names differ in letter case alone, so the merge has to tell the projects apart by
    // object, not by a loose match of names.
    auto made = make({"Website", "website", "Other"});
    auto keep = made[0], merged = made[1];
    addSession(keep, 60);
    addSession(merged, 120);
    addSession(merged, 180);
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {0});
    dialogs.asked.clear();
    w->ActiveBox->MergeSelected();
    EXPECT_EQ(dialogs.asked, QStringList{"Please select two or more projects to merge"});
    select(w->ActiveBox, {0, 1});
    dialogs.asked.clear();
    dialogs.answers = {Answer::No};
    w->ActiveBox->MergeSelected();
    EXPECT_EQ(dialogs.asked, QStringList{"Merge Selected Projects?\n\nAll sessions will be moved into Website"});
    EXPECT_FALSE(merged->Deleted());
    dialogs.answers = {Answer::Yes};
    w->ActiveBox->MergeSelected();
    // The merge is done as soon as it is confirmed, before OK on the manager.
    EXPECT_TRUE(merged->Deleted());
    EXPECT_EQ(app->ProjectKeeper->FindReplacementProject(merged->UID()), keep)
        << "whatever holds the merged project follows it to the receiving one";
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"Website", "Other"}));
    w->OKBut->click();
    // One session of its own plus the two merged in.
    EXPECT_EQ(visibleSessions(keep), 3);
    EXPECT_TRUE(menu(ProjectKeeper_o::MenuKind::Regular).contains("Website"));

    // A shared project owned by someone else is not merged away.
    SharingDatabase db(*app->Dravik);
    db.exec("CREATE TABLE project (guid TEXT, zuser_id INTEGER);"
            "CREATE TABLE employee (guid TEXT, zuser_id INTEGER, email TEXT);"
            "INSERT INTO employee VALUES ('77', 77, 'boss@example.org');");
    auto theirs = std::make_shared<Project>("Theirs", "P-theirs");
    app->ProjectKeeper->AddNewProject(theirs, false, false);
    addSession(theirs, 60);
    db.exec("INSERT INTO proj2emp VALUES ('P-theirs', 'ann@example.org', 0, '1', '1', NULL);"
            "INSERT INTO project VALUES ('P-theirs', 77);");
    ProjectManager_w* again = manager();
    // The row is looked up because the project was added with no menu order set by the test. The
    // star is there because it was added as a favourite.
    const int at = rows(again->ActiveBox).indexOf("*Theirs");
    ASSERT_GE(at, 0) << rows(again->ActiveBox).join(",").toStdString();
    select(again->ActiveBox, {0, at});
    dialogs.asked.clear();
    again->ActiveBox->MergeSelected();
    // One text means the refusal came instead of the merge question, so there was nothing to
    // confirm.
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].startsWith("Only the project owner can delete Theirs\n\nThe project owner is "
                                            "boss@example.org."));
    EXPECT_FALSE(theirs->Deleted());
    EXPECT_EQ(visibleSessions(theirs), 1);
    app->Dravik->CloseDB();
}

TEST_F(ProjectManagerTest, ShareAndEdit) {
    auto made = make({"Website", "Website", "Untitled Project"});
    ProjectManager_w* w = manager();
    w->show();
    w->ActiveBoxFocus = true;
    // Only a divider: a beep.
    select(w->ActiveBox, {0});
    w->ActiveBox->AddDivider();
    select(w->ActiveBox, {1});
    shell.beeps = 0;
    w->ActiveBox->Share();
    EXPECT_EQ(shell.beeps, 1);
    // The counter is not reset in between, so the second beep belongs to Edit on the same divider.
    w->ActiveBox->EditProject();
    EXPECT_EQ(shell.beeps, 2);
    // "Untitled Project" is refused by the sharing check.
    select(w->ActiveBox, {3});
    dialogs.asked.clear();
    w->ActiveBox->Share();
    EXPECT_EQ(dialogs.asked, QStringList{"Please name your project before sharing it."});
    // Checked in list order: the first refusal stops the command.
    select(w->ActiveBox, {0, 3});
    dialogs.asked.clear();
    w->ActiveBox->Share();
    EXPECT_EQ(dialogs.asked, QStringList{"Please connect to the internet first."});

    // Editing the second of two same-named projects renames its own row.
    select(w->ActiveBox, {2});
    // Queued before the command because EditProject does not return until its dialog closes. The
    // timer fires inside the dialog's event loop, and the references it captures are still alive
    // then.
    QTimer::singleShot(0, [&] {
        auto* d = w->findChild<NewProjectDialog*>();
        ASSERT_NE(d, nullptr);
        // Row 2 is the second Website, below the divider. The dialog must hold that very project,
        // which the name alone could not settle.
        EXPECT_EQ(d->theProject, made[1]);
        d->Name_f->setText("website 2");
        d->OK->click();
    });
    w->ActiveBox->EditProject();
    // The new name is written when the dialog's OK is clicked, without waiting for OK on the
    // manager.
    EXPECT_EQ(made[1]->Name(), "website 2");
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"Website", "---", "website 2", "Untitled Project"}));
    // The archived list's Edit button edits too.
    w->ActiveBoxFocus = false;
}

}  // namespace
