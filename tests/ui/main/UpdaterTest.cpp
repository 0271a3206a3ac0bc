// The selection message: what each operation does to the records held and to
// Action, the show-all fill from the stores, and the shared list.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/diagnostics/Debug.h"
#include "ui/main/Updater.h"

namespace {

// Each test builds its own message objects and checks them through Count, GetName, Action and
// sometimes DataList itself. Records made through the fixture's helpers or the keepers are in the
// stores that SetShowAll reads, while a record built with make_shared is held by the message
// alone.
class UpdaterTest : public CloudRecordsFixture {
protected:
    // The mark is an earlier copy of the whole history, and only its length is used: what lies
    // beyond that length was logged since. Take the mark right before the step under test, or
    // older warnings count too.
    QString warningsSince(const QString& mark) const { return Debug::WarningHistory().mid(mark.size()); }
    static QStringList names(const Updater& u) {
        QStringList out;
        for (int i = 0; i < u.Count(); ++i)
            out << u.GetName(i);
        return out;
    }
};

TEST_F(UpdaterTest, HoldingRecordsGoesByIdentityAndActionFollowsTheTable) {
    auto design = newProject("Design");
    auto twin = newProject("Design");  // another record of the same name
    auto build = newProject("Build");

    UpdaterProjects u;
    EXPECT_EQ(u.Action, Updater::kItems);
    u.AddData(design);
    u.AddData(design);
    EXPECT_EQ(u.Count(), 1) << "the same record twice is held once";
    u.AddData(twin);
    EXPECT_EQ(u.Count(), 2) << "two records with one name are two elements";
    // HaveData gives the position in the list, not a yes or no: design is at 0, twin at 1, and an
    // absent record gives -1. A test for truth would misread position 0.
    EXPECT_EQ(u.HaveData(twin), 1);
    EXPECT_EQ(u.HaveData(build), -1);

    LogCapture log;
    // Action is set by hand here, so the list still holds just design and twin and the store is
    // not read.
    u.Action = Updater::kAll;
    u.RemoveData(build);
    EXPECT_EQ(u.Action, Updater::kAll) << "removing an absent record keeps Action";
    EXPECT_EQ(u.Count(), 2);
    EXPECT_TRUE(log.msgs().contains("Remove data didn't remove anything."));

    u.RemoveData(design);
    EXPECT_EQ(u.Action, Updater::kItems) << "removing a held record after show all gives 0";
    EXPECT_EQ(names(u), QStringList{"Design"});
    // Both records are named "Design", so the names can't tell which one was removed. Comparing
    // pointers shows that twin is the one left.
    EXPECT_EQ(u.DataList->front().get(), static_cast<SyncableData*>(twin.get()));

    u.SetShowAll();
    u.AddData(design);
    EXPECT_EQ(u.Action, Updater::kAll) << "AddData after SetShowAll keeps 3";

    // SetData replaces the whole list, which SetShowAll had filled with several projects, and ends
    // show-all.
    u.SetData(build);
    EXPECT_EQ(u.Action, Updater::kItems);
    EXPECT_EQ(names(u), QStringList{"Build"});
    u.RemoveDataAll();
    EXPECT_EQ(u.Count(), 0);
    EXPECT_EQ(u.Action, Updater::kItems);
}

TEST_F(UpdaterTest, ShowAllAppendsTheStoreAfterWhatIsHeld) {
    auto old = std::make_shared<Project>(QStringLiteral("Gone"), QString());  // not in the store
    auto design = newProject("Design");
    auto archived = newProject("Old");
    archived->SetArchived(true);
    newCategory("Code", Currency());
    auto meetings = newCategory("Meetings", Currency());
    meetings->SetArchived(true);
    app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));

    UpdaterProjects projects;
    projects.AddData(old);
    // Design is both held and in the store, so the expected three names also show that the fill
    // doesn't add a held record again.
    projects.AddData(design);
    projects.SetShowAll();
    EXPECT_EQ(projects.Action, Updater::kAll);
    EXPECT_EQ(names(projects), (QStringList{"Gone", "Design", "Old"}))
        << "a stale element stays first, held ones keep their place, archived projects come too";

    UpdaterCategories categories;
    categories.SetShowAll();
    const QStringList cats = names(categories);
    EXPECT_TRUE(cats.contains("Code"));
    EXPECT_TRUE(cats.contains("Meetings")) << "archived categories come too: their sessions are work done";

    UpdaterEmployees members;
    members.SetShowAll();
    EXPECT_TRUE(names(members).contains("Bob Jones"));
}

TEST_F(UpdaterTest, EmptyStoresWarnAtLevelFiveAndKeepTheList) {
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    app->EmployeeKeeper->EraseAll();
    // This one project goes into all three kinds of message, categories and employees included.
    // The count of 1 below relies on AddData taking it without regard to its kind.
    auto stale = std::make_shared<Project>(QStringLiteral("Gone"), QString());
    struct Row {
        const char* expected;
        std::shared_ptr<Updater> message;
    };
    const Row rows[] = {
        {"UpdaterProjects found no global projects", std::make_shared<UpdaterProjects>()},
        {"UpdaterCategories found no global categories", std::make_shared<UpdaterCategories>()},
        {"SetShowAll Employees found no global employees", std::make_shared<UpdaterEmployees>()},
    };
    for (const Row& row : rows) {
        row.message->AddData(stale);
        // Taken anew for each row, so that a warning from an earlier row can't satisfy this one.
        const QString mark = Debug::WarningHistory();
        row.message->SetShowAll();
        EXPECT_TRUE(warningsSince(mark).contains(QStringLiteral("WARNING: ") + row.expected)) << row.expected;
        EXPECT_EQ(row.message->Action, Updater::kAll);
        EXPECT_EQ(row.message->Count(), 1) << row.expected;
    }
}

TEST_F(UpdaterTest, GetNameRaisesOutOfRangeAndWarnsOnANilElement) {
    UpdaterCategories u;
    EXPECT_THROW(u.GetName(0), OutOfBoundsException);
    // Pushed straight into DataList, past AddData, to get a null element into the list.
    u.DataList->push_back(nullptr);
    const QString mark = Debug::WarningHistory();
    EXPECT_EQ(u.GetName(0), QString());
    EXPECT_TRUE(warningsSince(mark).contains("WARNING: Updater.Getname failed!"));
    // With one element only index 0 is in range. The null there yields an empty name and a
    // warning, while 1 and -1 throw.
    EXPECT_THROW(u.GetName(1), OutOfBoundsException);
    EXPECT_THROW(u.GetName(-1), OutOfBoundsException);
}

TEST_F(UpdaterTest, SetDataMultipleSharesTheCallersList) {
    auto design = newProject("Design");
    auto build = newProject("Build");
    auto list = std::make_shared<NamedDataList>(NamedDataList{design});
    UpdaterProjects u;
    // Set beforehand so that the return to kItems is visible, as a new message already starts with
    // kItems.
    u.Action = Updater::kAll;
    u.SetDataMultiple(list);
    EXPECT_EQ(u.Action, Updater::kItems);
    list->push_back(build);
    EXPECT_EQ(names(u), (QStringList{"Design", "Build"})) << "appending to the caller's list changes the message";
    u.AddData(newProject("Test"));
    EXPECT_EQ(list->size(), 3u) << "and the other way round";
}

TEST_F(UpdaterTest, EachKindAcceptsOnlyItsRecords) {
    auto project = newProject("Design");
    auto category = newCategory("Code", Currency());
    auto member = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    auto session = newSession(project, 60);
    Updater base;
    UpdaterProjects p;
    UpdaterCategories c;
    UpdaterEmployees e;
    struct Row {
        const Updater* message;
        bool project, category, member;
    };
    // The rows hold pointers to the four local messages, which outlive the loop. The plain Updater
    // takes all three kinds of named record, and each derived one just its own.
    for (const Row& row : {Row{&base, true, true, true}, Row{&p, true, false, false}, Row{&c, false, true, false},
                           Row{&e, false, false, true}}) {
        EXPECT_EQ(row.message->OkToAddData(project), row.project);
        EXPECT_EQ(row.message->OkToAddData(category), row.category);
        EXPECT_EQ(row.message->OkToAddData(member), row.member);
        EXPECT_FALSE(row.message->OkToAddData(session)) << "a session is no named record";
        EXPECT_FALSE(row.message->OkToAddData(nullptr));
    }
}

}  // namespace
