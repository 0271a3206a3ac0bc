// The report window's selection traffic on one bus: the project and category
// popups, the drawer checkbox lists and a recording session-list stand-in
// (registered as a session list, so it hears every post last).
#include "tests/support/QtPrinters.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/diagnostics/Debug.h"
#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "ui/main/Updater.h"

#include <QSet>
#include <QSignalSpy>

#include <algorithm>
#include <functional>

namespace {

// What the session list heard: the message object and what it said then.
struct Heard {
    // Shared with the sender, not a copy. A popup empties and refills the same object for its next
    // choice, so action and names are copied beside it; read through the pointer later, heard[0]
    // would show the newest selection.
    std::shared_ptr<Updater> message;
    int64_t action;
    QStringList names;
};

// The fixture puts a private bus under every test, with the recording listener registered on it
// first. Tests add popups and drawers to that bus, make a choice or hand over a message, then
// compare the popup faces, the ticked rows and the entries in heard. The three projects and two
// categories made in SetUp are the store that the expected lists refer to.
class ReportSelectors : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        design = newProject("Design");
        build = newProject("Build");
        old = newProject("Old");
        // Archiving takes Old out of the drawer's ordinary rows but leaves it in the store, so a
        // message for all projects names three while a fresh drawer lists two.
        old->SetArchived(true);
        code = newCategory("Code", Currency());
        meetings = newCategory("Meetings", Currency());
        app->Prefs->SetDefaultProject(design);
        bus = std::make_shared<Broadcaster>();
        sessionList = std::make_shared<FunctionListener>(
            [this](const QVariant& v) {
                const auto u = v.value<std::shared_ptr<Updater>>();
                // A variant that carries some other type converts to a null pointer here. Such a
                // post is neither recorded nor accepted, so heard holds Updater messages alone.
                if (u)
                    heard.push_back({u, u->Action, names(*u)});
                return u != nullptr;
            },
            FunctionListener::ReceiveDelete{}, true);
        bus->Register(sessionList);
    }
    void TearDown() override {
        // A delivery still arranged must not reach this fixture once it is gone.
        bus->EraseAll();
        // The listener's function captures this fixture, so it leaves the bus before the bus is
        // let go and before the base fixture takes down the stores.
        bus->DeRegister(sessionList.get());
        bus.reset();
        CloudRecordsFixture::TearDown();
    }
    // Names come out in the order the message holds its records, which several tests compare. That
    // order can differ from the order of the drawer's rows.
    static QStringList names(const Updater& u) {
        QStringList out;
        for (int i = 0; i < u.Count(); ++i)
            out << u.GetName(i);
        return out;
    }
    // One entry for each ticked row, in row order. Two rows with the same name give two equal
    // entries when both are ticked, so the length tells how many rows are on.
    static QStringList checked(const ReportDrawerListBox& list) {
        QStringList out;
        for (int i = 0; i < list.RowCount(); ++i)
            if (list.IsChecked(i))
                out << list.RowName(i);
        return out;
    }
    static QStringList rowNames(const ReportDrawerListBox& list) {
        QStringList out;
        for (int i = 0; i < list.RowCount(); ++i)
            out << list.RowName(i);
        return out;
    }
    // The user picks the row of that text.
    static void pick(QComboBox& popup, const QString& text) {
        // MatchFixedString compares the whole text without regard to letter case, so "Multiple..."
        // cannot land on "Multiple Categories...", but two entries that differ only in case would
        // both match and the first would win.
        const int row = popup.findText(text, Qt::MatchFixedString);
        // A failed ASSERT returns from this helper only; the calling test goes on and then fails
        // on its own counts.
        ASSERT_GE(row, 0) << text.toStdString();
        popup.setCurrentIndex(row);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is
        // raised by hand; without it the popup would change its face and post nothing.
        Q_EMIT popup.activated(row);
    }
    // Runs what is waiting on the bus. The tests call it after drawer clicks and after Broadcast,
    // while a popup's choice is checked straight after the pick.
    void deliver() { bus->ProcessQueue(true); }
    template <class Kind>
    QVariant message(int64_t action, NamedDataList items) {
        // Created as the concrete kind, because receivers tell project messages from category
        // messages by the object itself: the variant below looks the same for both.
        auto u = std::make_shared<Kind>();
        for (const auto& item : items)
            u->DataList->push_back(item);
        u->Action = action;
        // The pointer is converted to the base type before it is wrapped. A variant holding a
        // pointer to the derived type would be a different type to QVariant, and
        // value<std::shared_ptr<Updater>>() would not find the message in it.
        return QVariant::fromValue(std::shared_ptr<Updater>(u));
    }
    // Takes the text past the length of the mark: with a mark of 120 characters the result starts
    // at character 120. This relies on the history only growing at its end between the two
    // readings.
    QString warningsSince(const QString& mark) const { return Debug::WarningHistory().mid(mark.size()); }
    // The category popup set up in the report window's order.
    void setUpCategoryPopup(CatChanger_Report& popup) {
        // The bus is given first so that what the set-up posts can be heard. The tests count on
        // exactly one kAll post from these calls, which is heard[0] when nothing else has posted.
        popup.SetBroadcaster(bus);
        popup.SetShowAll(true);
        popup.Init(true);
        popup.ShowMessage();
    }

    std::shared_ptr<Project> design, build, old;
    std::shared_ptr<Category> code, meetings;
    std::shared_ptr<Broadcaster> bus;
    std::shared_ptr<FunctionListener> sessionList;
    // Posts in the order of arrival. The tests check its size as often as its contents, since a
    // surplus post is as much a failure as a missing one.
    std::vector<Heard> heard;
};

// Follows one message object through three kinds of entry: a single project, all projects, and the
// multiple entry that only emits a signal. The drawer shares the bus, so its ticks show what a
// second receiver made of each post.
TEST_F(ReportSelectors, ProjectPopupChoicesPostTheSharedMessage) {
    ProjectsMenuRep_o popup;
    popup.Init(nullptr, true, QString());
    popup.SetBroadcaster(bus);
    ReportDrawerListBoxProjects drawer;
    drawer.Event_Open();
    drawer.SetBroadcaster(bus);
    QSignalSpy multiple(&popup, &ProjectsMenuRep_o::SetMultiple);

    pick(popup, "Build");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].action, Updater::kItems);
    EXPECT_EQ(heard[0].names, QStringList{"Build"});
    EXPECT_EQ(heard[0].message, popup.Updater);
    EXPECT_EQ(drawer.Updater, popup.Updater) << "every receiver holds the posted object";
    EXPECT_EQ(checked(drawer), QStringList{"Build"});

    pick(popup, "All Projects");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].action, Updater::kAll);
    // Build is still in the message from the pick before. Asking for all adds the records not yet
    // held, giving Build, then Design and Old, instead of starting over in store order.
    EXPECT_EQ(heard[1].names, (QStringList{"Build", "Design", "Old"}))
        << "every project not deleted, after the one held already";
    // The message names three projects but only two rows are ticked, because archived Old has no
    // row in this drawer.
    EXPECT_EQ(checked(drawer), (QStringList{"Build", "Design"}));
    EXPECT_EQ(popup.Text(), "All Projects");
    EXPECT_EQ(popup.CurrentSelection, "All Projects");

    pick(popup, "Multiple Projects...");
    EXPECT_EQ(multiple.count(), 1);
    EXPECT_EQ(heard.size(), 2u) << "the multiple entry posts nothing";

    // A later choice empties and refills the shared object before posting.
    auto shared = popup.Updater;
    // The pointer was kept before this pick, so equality afterwards shows that the object was
    // reused and not replaced. Other holders of it therefore see the new contents too.
    pick(popup, "Design");
    EXPECT_EQ(popup.Updater, shared);
    EXPECT_EQ(names(*shared), QStringList{"Design"});
}

// Messages are handed straight to ReceiveBC, past the bus. Anything that turned up in heard would
// have to be a popup posting in reply, and none may.
TEST_F(ReportSelectors, PopupsShowWhatPostsOfTheirKindSay) {
    ProjectsMenuRep_o projects;
    projects.Init(nullptr, true, QString());
    projects.SetBroadcaster(bus);
    CatChanger_Report categories;
    setUpCategoryPopup(categories);
    QSignalSpy pm(&projects, &ProjectsMenuRep_o::SetMultiple);
    // Posts made before a merge and delivered (or posted again) after it:
    // the face shows the project that took the merged one's place.
    auto draft = newProject("Draft");
    auto sketch = newProject("Sketch");
    auto mid = newProject("Mid");
    app->ProjectKeeper->MergeProjects(build, draft);
    // The first argument survives and takes over the second. Sketch goes into Mid here and Mid
    // goes into Design next, so a message holding Sketch has to be followed through two steps to
    // reach the face "Design".
    app->ProjectKeeper->MergeProjects(mid, sketch);
    app->ProjectKeeper->MergeProjects(design, mid);

    struct Row {
        const char* name;
        QVariant post;
        QString projectFace;
    };
    // The messages are built after the merges yet hold the records merged away, which is the state
    // of an older post that arrives late.
    const Row table[] = {
        {"a record merged once", message<UpdaterProjects>(Updater::kItems, {draft}), "Build"},
        {"a record merged twice", message<UpdaterProjects>(Updater::kItems, {sketch}), "Design"},
        {"one record", message<UpdaterProjects>(Updater::kItems, {build}), "Build"},
        {"two records", message<UpdaterProjects>(Updater::kItems, {build, design}), "Multiple Projects..."},
        {"no record", message<UpdaterProjects>(Updater::kItems, {}), "Multiple Projects..."},
        {"show all", message<UpdaterProjects>(Updater::kAll, {}), "All Projects"},
        // Archived, so the active projects leave it out: the popup names it
        // still, over the list of its sessions.
        {"one unlisted record", message<UpdaterProjects>(Updater::kItems, {old}), "Old"},
    };
    for (const Row& row : table) {
        // Taken anew for each row, so a warning raised by one message is not counted against the
        // next.
        const QString mark = Debug::WarningHistory();
        EXPECT_TRUE(projects.ReceiveBC(row.post)) << row.name;
        EXPECT_EQ(projects.Text(), row.projectFace) << row.name;
        // The popup adopts the received object itself in every case, also when the list is empty
        // or the record was merged away. Only the face is translated to the surviving project.
        EXPECT_EQ(projects.Updater, row.post.value<std::shared_ptr<Updater>>()) << row.name;
        EXPECT_FALSE(warningsSince(mark).contains("ProjectsMenuRep_o.ReceiveBC failed to set")) << row.name;
    }
    EXPECT_EQ(pm.count(), 0) << "applying posts is never a choice";
    // The single entry dates from setUpCategoryPopup. Had a popup passed on any of the messages it
    // received, the count would be higher.
    EXPECT_TRUE(heard.size() == 1u && heard[0].action == Updater::kAll) << "only the category popup's set-up posted";

    // The category popup: one unlisted record leaves the row it showed.
    auto gone = Category::make(QStringLiteral("Gone"), Currency(), 0, QString());
    // Gives the popup a known face first, so that finding "Code" again after the next message
    // proves the face was left alone.
    EXPECT_TRUE(categories.ReceiveBC(message<UpdaterCategories>(Updater::kItems, {code})));
    EXPECT_EQ(categories.currentText(), "Code");
    const QString mark = Debug::WarningHistory();
    // Gone was built with Category::make and not through the fixture's newCategory, so the popup
    // has no row for it. The message is still accepted; the only signs are the warning and the
    // unchanged face.
    EXPECT_TRUE(categories.ReceiveBC(message<UpdaterCategories>(Updater::kItems, {gone})));
    EXPECT_TRUE(warningsSince(mark).contains("NOTE: CatChanger_Report.ReceiveBC failed to set Gone"));
    EXPECT_EQ(categories.currentText(), "Code");
    // A category deleted into another after the post was made: the face
    // shows the one its sessions went to.
    auto drafts = newCategory("Drafts", Currency());
    // Built before the deletion so that it holds Drafts itself. The popup has to find Meetings
    // from the deleted record, since the message never names it.
    auto drafted = message<UpdaterCategories>(Updater::kItems, {drafts});
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(drafts, meetings));
    EXPECT_TRUE(categories.ReceiveBC(drafted));
    EXPECT_EQ(categories.currentText(), "Meetings");

    // Refused: the stores' own posts and messages of the other kind.
    const auto kept = projects.Updater;
    EXPECT_FALSE(projects.ReceiveBC(QVariant::fromValue(app->ProjectKeeper)));
    EXPECT_FALSE(projects.ReceiveBC(message<UpdaterCategories>(Updater::kItems, {code})));
    EXPECT_FALSE(categories.ReceiveBC(message<UpdaterProjects>(Updater::kItems, {design})));
    // A refusal must leave no trace: the popup still holds the last project message it accepted,
    // and nothing was posted.
    EXPECT_EQ(projects.Updater, kept);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ReportSelectors, CategoryPopupChoicesAndACategoryNamedMultiple) {
    // Added before the popup is set up, so it is among the rows. Its name resembles the popup's
    // own "Multiple Categories..." entry, which a check on the beginning of the text would confuse
    // with it.
    newCategory("Multiple...", Currency());
    CatChanger_Report popup;
    setUpCategoryPopup(popup);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].action, Updater::kAll);
    QSignalSpy multiple(&popup, &CatChanger_o::SetMultiple);

    pick(popup, "Meetings");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].action, Updater::kItems);
    EXPECT_EQ(heard[1].names, QStringList{"Meetings"});
    pick(popup, "Multiple...");
    EXPECT_EQ(multiple.count(), 0) << "a category beginning with Multiple is a category";
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].names, QStringList{"Multiple..."});
    pick(popup, "Multiple Categories...");
    EXPECT_EQ(multiple.count(), 1);
    EXPECT_EQ(heard.size(), 3u) << "the entry posts nothing";

    // Selections by code never post.
    popup.SetPopupToThis(QStringLiteral("Code"));
    // Moves the selection without raising activated. If posting hung on the change of index
    // instead, a popup that follows a received message would post again.
    popup.setCurrentIndex(popup.findText("Meetings"));
    EXPECT_EQ(heard.size(), 3u);
}

// Alternates choices with refreshes. A refresh carries no records, so the popup has to restore its
// face from the message it already holds.
TEST_F(ReportSelectors, CategoryPopupFaceFollowsItsMessageAfterRebuilds) {
    CatChanger_Report popup;
    setUpCategoryPopup(popup);
    EXPECT_EQ(popup.currentText(), "All Categories") << "set up in the report window's order";

    ReportDrawerListBoxCat drawer;
    drawer.Event_Open();
    drawer.SetBroadcaster(bus);
    drawer.CellClick(rowNames(drawer).indexOf("Code"), 0);
    drawer.CellClick(rowNames(drawer).indexOf("Meetings"), 0);
    deliver();
    EXPECT_EQ(popup.currentText(), "Multiple Categories...") << "after a drawer post of two";

    // The number of posts made by the two clicks is not fixed here, so later counts are taken
    // relative to this one.
    const size_t before = heard.size();
    bus->Broadcast(message<UpdaterCategories>(Updater::kRefresh, {}), nullptr, QString());
    deliver();
    EXPECT_EQ(popup.currentText(), "Multiple Categories...") << "after a refresh";
    EXPECT_EQ(heard.size(), before + 1);
    EXPECT_EQ(heard.back().action, Updater::kRefresh) << "the session list still reads a refresh";

    // A single choice is the sharper case: had the empty refresh that follows been taken as a
    // selection, the face could no longer name Code.
    pick(popup, "Code");
    EXPECT_EQ(popup.currentText(), "Code");
    EXPECT_EQ(heard.back().names, QStringList{"Code"});
    bus->Broadcast(message<UpdaterCategories>(Updater::kRefresh, {}), nullptr, QString());
    deliver();
    EXPECT_EQ(popup.currentText(), "Code");
}

// One list goes through every message in turn, so each expectation builds on the rows and ticks
// left by the step before.
TEST_F(ReportSelectors, DrawerListFollowsPostsOfItsKind) {
    ReportDrawerListBoxProjects list;
    list.Event_Open();
    list.SetBroadcaster(bus);
    EXPECT_EQ(rowNames(list), (QStringList{"Build", "Design"}));
    EXPECT_TRUE(checked(list).isEmpty()) << "a list opened for the first time shows every row unchecked";

    const QVariant one = message<UpdaterProjects>(Updater::kItems, {design});
    EXPECT_TRUE(list.ReceiveBC(one));
    EXPECT_EQ(checked(list), QStringList{"Design"});
    EXPECT_EQ(list.Updater, one.value<std::shared_ptr<Updater>>());

    // Replaces the earlier selection: Design loses its tick, and the archived project gets a row
    // of its own that stays until a refresh.
    EXPECT_TRUE(list.ReceiveBC(message<UpdaterProjects>(Updater::kItems, {old})));
    EXPECT_EQ(rowNames(list), (QStringList{"Build", "Design", "Old"})) << "an unlisted record gets a row";
    EXPECT_EQ(checked(list), QStringList{"Old"});

    // The action decides the ticks, not the records. Only Design is in the list, yet all three
    // rows, the added Old among them, become checked.
    const QVariant all = message<UpdaterProjects>(Updater::kAll, {design});
    EXPECT_TRUE(list.ReceiveBC(all));
    EXPECT_EQ(checked(list), rowNames(list));
    EXPECT_EQ(names(*list.Updater), QStringList{"Design"}) << "show all is taken as received";

    EXPECT_TRUE(list.ReceiveBC(message<UpdaterProjects>(Updater::kItems, {})));
    EXPECT_TRUE(checked(list).isEmpty());

    // A refresh rebuilds the rows from the store and keeps the checks; the
    // received message is neither adopted nor changed.
    list.ReceiveBC(message<UpdaterProjects>(Updater::kItems, {design, build}));
    // Kept to show that the refresh works on the list's own message object, in which Design was
    // put before Build.
    auto own = list.Updater;
    const QVariant refresh = message<UpdaterProjects>(Updater::kRefresh, {});
    EXPECT_TRUE(list.ReceiveBC(refresh));
    EXPECT_EQ(list.Updater, own);
    // Other receivers share the refresh message, so altering it here would change what they read.
    EXPECT_EQ(refresh.value<std::shared_ptr<Updater>>()->Action, Updater::kRefresh);
    EXPECT_EQ(rowNames(list), (QStringList{"Build", "Design"})) << "the unlisted row goes";
    EXPECT_EQ(checked(list), (QStringList{"Build", "Design"}));
    // The records went in as Design, Build and come back as Build, Design: a refresh rewrites the
    // message in row order.
    EXPECT_EQ(names(*own), (QStringList{"Build", "Design"}));
    EXPECT_EQ(own->Action, Updater::kItems);

    EXPECT_FALSE(list.ReceiveBC(message<UpdaterCategories>(Updater::kItems, {code})));
    EXPECT_FALSE(list.ReceiveBC(QVariant::fromValue(app->ProjectKeeper)));
}

// Drives one list by its own controls. The steps share its state: ticks and rows left by one block
// are the starting point of the next.
TEST_F(ReportSelectors, DrawerListOwnChoicesRenamesAndTwins) {
    ReportDrawerListBoxProjects list;
    list.Event_Open();
    list.SetBroadcaster(bus);

    list.SetAll(true);
    deliver();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].action, Updater::kAll);
    // Store order, as the projects were made in SetUp, because the message held nothing
    // beforehand. Old is included although it has no row.
    EXPECT_EQ(heard[0].names, (QStringList{"Design", "Build", "Old"}));
    list.SetAll(true);
    deliver();
    EXPECT_EQ(heard.size(), 2u) << "All posts even when nothing changes";
    list.RemoveAll(true);
    list.RemoveAll(true);
    deliver();
    ASSERT_EQ(heard.size(), 4u) << "None likewise";
    // Choosing none is sent as an ordinary selection with an empty list, not as an action of its
    // own.
    EXPECT_EQ(heard[3].action, Updater::kItems);
    EXPECT_TRUE(heard[3].names.isEmpty());

    // Rename, then refresh: the old row name stays until the refresh; the
    // renamed record's row keeps its check, being the same record's row.
    list.CellClick(rowNames(list).indexOf("Design"), 0);
    list.CellClick(rowNames(list).indexOf("Build"), 0);
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(design, QStringLiteral("Drawing")));
    EXPECT_TRUE(rowNames(list).contains("Design"));
    list.Update();
    EXPECT_EQ(rowNames(list), (QStringList{"Build", "Drawing"}));
    EXPECT_EQ(checked(list), (QStringList{"Build", "Drawing"}));
    EXPECT_EQ(names(*list.Updater), (QStringList{"Build", "Drawing"})) << "in row order";

    // A row whose record is gone: the click is ignored and the rows follow.
    auto gone = newProject("Gone");
    list.Update();
    // Marked deleted after the last Update, so the row for Gone is still on show although its
    // record is not valid any more.
    gone->SetDeleted(true);
    // Clears the posts still waiting from the earlier clicks; otherwise they would be counted as
    // coming from the click on Gone.
    deliver();
    const size_t before = heard.size();
    list.CellClick(rowNames(list).indexOf("Gone"), 0);
    deliver();
    EXPECT_EQ(heard.size(), before) << "nothing posted";
    EXPECT_EQ(rowNames(list), (QStringList{"Build", "Drawing"}));
    for (const auto& item : *list.Updater->DataList)
        EXPECT_NE(item, nullptr) << "the message never holds an empty record";

    // Two records with one name: two rows, each ticking its own record.
    auto twin = newProject("Drawing");
    list.Update();
    ASSERT_EQ(rowNames(list).count("Drawing"), 2);
    list.RemoveAll(true);
    const int second = rowNames(list).lastIndexOf("Drawing");
    list.CellClick(second, 0);
    ASSERT_EQ(list.Updater->Count(), 1);
    // The names are equal, so only the address of the record can show which of the two the tick
    // put in the message.
    EXPECT_EQ(list.Updater->DataList->front().get(), static_cast<SyncableData*>(list.RowRecord(second).get()));
    // A single entry although two rows bear the name: ticking one twin leaves the other alone.
    EXPECT_EQ(checked(list), QStringList{"Drawing"});
    list.CellClick(rowNames(list).indexOf("Drawing"), 0);  // ticking the other row
    EXPECT_EQ(list.Updater->Count(), 2);
    list.CellClick(second, 0);  // unticking the second removes its record only
    ASSERT_EQ(list.Updater->Count(), 1);
    EXPECT_EQ(list.Updater->DataList->front().get(),
              static_cast<SyncableData*>(list.RowRecord(rowNames(list).indexOf("Drawing")).get()));
    // Guards the comparisons above, which would prove little if both rows carried the same record.
    EXPECT_NE(list.RowRecord(second), list.RowRecord(rowNames(list).indexOf("Drawing")));
    (void)twin;

    // A mixed check becomes checked and adds its record.
    const int building = rowNames(list).indexOf("Build");
    list.topLevelItem(building)->setCheckState(0, Qt::PartiallyChecked);
    // Empties the message while the twin's row stays ticked, so that Build can only have come from
    // the click that follows.
    list.Updater->RemoveDataAll();
    list.CellClick(building, 0);
    EXPECT_TRUE(list.IsChecked(building));
    EXPECT_EQ(names(*list.Updater), QStringList{"Build"});
}

TEST_F(ReportSelectors, DrawerRefreshKeepsEachRecordsCheckAndFollowsTheStore) {
    // "design" is a second record whose name differs from "Design" only in
    // letter case: its row is its own. Each row ticks one row, changes
    // something, and refreshes.
    auto lower = newProject("design");
    struct Row {
        const char* name;
        const char* tick;
        std::function<void(ReportDrawerListBox&)> change;
        QStringList rows;
        QStringList checks;
        QStringList message;
    };
    const QStringList rows{"Build", "Design", "design"};
    // Each case gives the row to tick, the change, and the expected result. Taking out the ticked
    // Build row loses its check: the row returns unticked and the message is empty. Zed stands
    // last because it remains in the store, and any later case would have to list it.
    const Row table[] = {
        {"unchanged store", "design", [](ReportDrawerListBox&) {}, rows, {"design"}, {"design"}},
        {"the other of the two", "Design", [](ReportDrawerListBox&) {}, rows, {"Design"}, {"Design"}},
        {"a row's text changed by code", "Build",
         [](ReportDrawerListBox& list) { list.topLevelItem(0)->setText(0, QStringLiteral("Scribbled")); }, rows,
         {"Build"}, {"Build"}},
        {"a row taken out by code", "Build", [](ReportDrawerListBox& list) { delete list.takeTopLevelItem(0); }, rows,
         {}, {}},
        {"a project added", "Design", [this](ReportDrawerListBox&) { newProject("Zed"); }, rows + QStringList{"Zed"},
         {"Design"}, {"Design"}},
    };
    for (const Row& row : table) {
        ReportDrawerListBoxProjects list;
        list.Event_Open();
        list.SetBroadcaster(bus);
        list.Update();
        ASSERT_GE(rowNames(list).indexOf(row.tick), 0) << row.name;
        list.CellClick(rowNames(list).indexOf(row.tick), 0);
        row.change(list);
        // The second pass refreshes a list that is already up to date and must change nothing,
        // which catches a refresh that adds records again or drops ticks.
        for (int pass = 0; pass < 2; ++pass) {
            list.Update();
            EXPECT_EQ(rowNames(list), row.rows) << row.name << ", pass " << pass;
            EXPECT_EQ(checked(list), row.checks) << row.name << ", pass " << pass;
            EXPECT_EQ(names(*list.Updater), row.message) << row.name << ", pass " << pass;
        }
        // front() needs a record, so the case with an empty message is passed over. For "design"
        // the pointer kept from its creation is used, so the result does not depend on how a
        // look-up by name treats letter case.
        if (!row.message.isEmpty())
            EXPECT_EQ(list.Updater->DataList->front(), row.message.front() == "design" ? lower : NamedDataPtr(
                                                                    app->ProjectKeeper->FindProject(row.message.front(), true)))
                << row.name << ": the ticked row's own record";
        // Drops the post left waiting by this case's click, so the next drawer starts with an
        // empty queue.
        bus->EraseAll();
    }
}

TEST_F(ReportSelectors, ADrawerKeptOpenFollowsEveryStoreChangeAcrossRefreshes) {
    // One list lives through every step, as a drawer does. After each step
    // its rows must be the store's menu, a check must stay on the rows of
    // the records checked before, and the message must hold the checked
    // rows' records, each once and in row order. An archived "Zeta" made
    // before the active "zeta" is what a look-up by name would find for the
    // row "zeta"; the row carries the active one.
    auto archivedZeta = newProject("Zeta");
    archivedZeta->SetArchived(true);
    auto zeta = newProject("zeta");
    ReportDrawerListBoxProjects list;
    list.Event_Open();
    list.SetBroadcaster(bus);
    for (const char* tick : {"Design", "zeta"})
        list.CellClick(rowNames(list).indexOf(tick), 0);
    bus->EraseAll();
    // Confirms the starting point: the second tick put the active zeta in the message, not its
    // archived namesake.
    ASSERT_EQ(list.Updater->DataList->at(1), zeta);

    // The store's menu rows: each name with the project it stands for.
    auto storeRows = [this] {
        QStringList menu;
        QStringList extras;
        ProjectKeeper_o::ProjectList projects;
        ProjectKeeper_o::ProjectList extraProjects;
        app->ProjectKeeper->GetMenu(menu, projects);
        app->ProjectKeeper->GetExtrasMenu(extras, extraProjects);
        std::vector<std::pair<QString, NamedDataPtr>> out;
        // Names and projects run in parallel, so the index must count skipped entries too. With a
        // divider at 2, the row after it takes projects[3]. The first entry is left out, as are
        // dividers.
        for (qsizetype i = 1; i < menu.size(); ++i)
            if (menu[i] != QStringLiteral("---"))
                out.emplace_back(menu[i], projects[size_t(i)]);
        for (qsizetype i = 1; i < extras.size(); ++i)
            if (extras[i] != QStringLiteral("---"))
                out.emplace_back(extras[i], extraProjects[size_t(i)]);
        return out;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The changes add up, since neither the list nor the store is reset between steps. Zeta is
    // therefore still expected under its new name in every step after the rename.
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"the shared message emptied by another holder", [&] { list.Updater->RemoveDataAll(); }},
        {"the archived namesake deleted", [&] { archivedZeta->SetDeleted(true); }},
        {"a checked project's colour changed", [&] { design->SetIconColor(0x445566); }},
        {"a checked project renamed", [&] { ASSERT_TRUE(app->ProjectKeeper->RenameProject(zeta, "Zulu")); }},
        {"a project added", [&] { newProject("Alpha"); }},
        {"an extras entry added", [&] { app->ProjectKeeper->MenuAddExtra(QStringLiteral("Lunch")); }},
        {"a checked project deleted", [&] { design->SetDeleted(true); }},
        // Last, as it stands over every later refresh: "All" keeps every row
        // ticked and the message asking for every project.
        {"the message asking for all", [&] { list.Updater->Action = Updater::kAll; }},
    };
    for (const Step& step : steps) {
        // Remembers records by address, before the change, so that a renamed project still counts
        // as the one that was ticked.
        QSet<const SyncableData*> wasChecked;
        for (int i = 0; i < list.RowCount(); ++i)
            if (list.IsChecked(i) && list.RowRecord(i))
                wasChecked.insert(list.RowRecord(i).get());
        step.change();
        // Read after the change, because the last step switches the action and the expectations
        // differ from then on.
        const bool askedForAll = list.Updater->Action == Updater::kAll;
        for (int pass = 0; pass < 2; ++pass) {
            list.Update();
            const auto rows = storeRows();
            QStringList expectRows;
            QStringList expectChecked;
            NamedDataList expectMessage;
            for (const auto& [name, record] : rows) {
                expectRows << name;
                if (askedForAll) {
                    expectChecked << name;
                    continue;
                }
                // A row can stand for no record at all, in which case it is never expected to be
                // ticked outside "All".
                if (!record || !wasChecked.contains(record.get()))
                    continue;
                expectChecked << name;
                // A record that appears in both the menu and the extras ticks both rows but
                // belongs in the message once.
                if (std::find(expectMessage.begin(), expectMessage.end(), record) == expectMessage.end())
                    expectMessage.push_back(record);
            }
            // Stops the test on a mismatch, because the loop below uses the list's row number as
            // an index into the store's rows.
            ASSERT_EQ(rowNames(list), expectRows) << step.name;
            for (int i = 0; i < list.RowCount(); ++i)
                EXPECT_EQ(list.RowRecord(i), rows[size_t(i)].second) << step.name << ", row " << i;
            EXPECT_EQ(checked(list), expectChecked) << step.name << ", pass " << pass;
            if (askedForAll) {
                EXPECT_EQ(list.Updater->Action, Updater::kAll) << step.name;
                // When all are asked for, the message follows the store's full project list and
                // its order, not the rows, which may leave projects out.
                const auto every = app->ProjectKeeper->GetAllProjects();
                expectMessage.assign(every.begin(), every.end());
            } else {
                EXPECT_EQ(list.Updater->Action, Updater::kItems) << step.name;
            }
            // Compares the pointers one by one, so a wrong order, a duplicate or a different
            // record of the same name all fail.
            EXPECT_TRUE(*list.Updater->DataList == expectMessage)
                << step.name << ", pass " << pass << ": " << names(*list.Updater).join(',').toStdString();
        }
        bus->EraseAll();
    }
}

TEST_F(ReportSelectors, ARefreshAfterADrawerWasOpenedKeepsTheReportsRows) {
    struct Row {
        const char* name;
        QStringList ticks;
    };
    for (const Row& row : {Row{"drawer opened and closed", {}}, Row{"drawer holding two checks", {"Design", "Build"}}}) {
        heard.clear();
        ProjectsMenuRep_o popup;
        popup.Init(nullptr, true, QString());
        popup.SetBroadcaster(bus);
        popup.SetShowAll(false);
        {
            // Lives in an inner block so that it is destroyed before the popup's face is read at
            // the end; the face must not depend on the drawer still being there.
            ReportDrawerListBoxProjects drawer;
            drawer.Event_Open();
            drawer.SetBroadcaster(bus);
            for (const QString& tick : row.ticks)
                drawer.CellClick(rowNames(drawer).indexOf(tick), 0);
            deliver();
            // Removes the posts made by the ticks, which leaves the refresh as the only one that
            // may follow. A second entry would mean the drawer had answered it with a selection of
            // its own.
            heard.clear();
            bus->Broadcast(message<UpdaterProjects>(Updater::kRefresh, {}), nullptr, QString());
            deliver();
            ASSERT_EQ(heard.size(), 1u) << row.name;
            EXPECT_EQ(heard[0].action, Updater::kRefresh) << row.name << ": the session list keeps its rows";
            // Ticked as Design, Build but expected as Build, Design, since checked() reads the
            // rows from the top.
            const QStringList kept = row.ticks.isEmpty() ? QStringList{} : QStringList{"Build", "Design"};
            EXPECT_EQ(checked(drawer), kept) << row.name;
        }
        // Without ticks the face must stay "All Projects". An empty selection posted by the drawer
        // would have turned it into "Multiple Projects...", which is what the popup shows for a
        // message with no record.
        EXPECT_EQ(popup.Text(), row.ticks.isEmpty() ? "All Projects" : "Multiple Projects...") << row.name;
    }
}

}  // namespace
