// What a held record stands for now: every kind of record that merges,
// deletes, changes UID or is renamed, held by the record and by its UID,
// against what the stores did to it meanwhile.

#include "tests/model/RecordsFixture.h"

#include "model/stores/LiveRecord.h"

#include <functional>

namespace {

using Any = std::shared_ptr<void>;

// One kind of record, as the stores let it be made, deleted, merged into
// another and renamed.
struct Kind {
    const char* name;
    std::function<Any(const QString& name)> make;
    std::function<void(const Any&)> remove;
    // Null for a kind that never merges.
    std::function<void(const Any& from, const Any& into)> merge;
    std::function<void(const Any&, const QString&)> rename;
    std::function<QString(const Any&)> uid;
    std::function<Any(const Any&)> live;
    std::function<Any(const QString&)> liveOfUID;
};

template <class T>
std::shared_ptr<T> as(const Any& a) {
    return std::static_pointer_cast<T>(a);
}

}  // namespace

class LiveRecords : public RecordsFixture {
public:
    std::vector<Kind> kinds() {
        App& a = *app;
        return {
            {"project", [this](const QString& n) -> Any { return newProject(n); },
             [&a](const Any& r) { a.ProjectKeeper->Delete(as<Project>(r), std::nullopt, true, nullptr); },
             [&a](const Any& from, const Any& into) {
                 a.ProjectKeeper->MergeProjects(as<Project>(into), as<Project>(from));
             },
             [&a](const Any& r, const QString& n) { a.ProjectKeeper->RenameProject(as<Project>(r), n); },
             [](const Any& r) { return as<Project>(r)->UID(); },
             [](const Any& r) -> Any { return LiveRecord::Of(as<Project>(r)); },
             [](const QString& u) -> Any { return LiveRecord::ProjectOf(u); }},
            {"category", [this](const QString& n) -> Any { return newCategory(n, Currency()); },
             [&a](const Any& r) { a.CatKeeper->DeleteCategory(as<Category>(r), nullptr); },
             [&a](const Any& from, const Any& into) {
                 a.CatKeeper->DeleteCategory(as<Category>(from), as<Category>(into));
             },
             [](const Any& r, const QString& n) { as<Category>(r)->SetName(n); },
             [](const Any& r) { return as<Category>(r)->UID(); },
             [](const Any& r) -> Any { return LiveRecord::Of(as<Category>(r)); },
             [](const QString& u) -> Any { return LiveRecord::CategoryOf(u); }},
            {"client", [&a](const QString& n) -> Any { return a.ClientKeeper->CreateClient(n); },
             [&a](const Any& r) { a.ClientKeeper->Delete(as<Client>(r)); }, nullptr,
             [](const Any& r, const QString& n) { as<Client>(r)->SetName(n); },
             [](const Any& r) { return as<Client>(r)->UID(); },
             [](const Any& r) -> Any { return LiveRecord::Of(as<Client>(r)); },
             [&a](const QString& u) -> Any { return LiveRecord::ClientOf(*a.ClientKeeper, u); }},
            {"team member",
             [&a](const QString& n) -> Any {
                 auto m = cEmployee::makeLocal(n, QStringLiteral("X"));
                 a.EmployeeKeeper->AddEmployee(m);
                 return m;
             },
             [&a](const Any& r) { a.EmployeeKeeper->Remove(as<cEmployee>(r), false); }, nullptr,
             [&a](const Any& r, const QString& n) {
                 a.EmployeeKeeper->Rename(n, QStringLiteral("X"), as<cEmployee>(r));
             },
             [](const Any& r) { return as<cEmployee>(r)->UID; },
             [](const Any& r) -> Any { return LiveRecord::Of(as<cEmployee>(r)); },
             [&a](const QString& u) -> Any { return LiveRecord::MemberOf(*a.EmployeeKeeper, u); }},
        };
    }
};

// Held: "Design", with "design" (its case twin) and two more records beside
// it. Each row does something to the held record, then the record and its
// UID are resolved: the expected letter names the record that must answer.
TEST_F(LiveRecords, EveryKindFollowsItsRecordToTheEndOfTheChainOrToNothing) {
    struct Row {
        const char* row;
        bool needsMerge;
        std::function<void(const Kind&, const Any& a, const Any& b, const Any& c, const Any& twin)> change;
        char expected;  // 'A' the held record, 'B', 'C', 'T' its case twin, '-' none
    };
    const Row rows[] = {
        {"untouched", false, [](const Kind&, const Any&, const Any&, const Any&, const Any&) {}, 'A'},
        {"deleted", false, [](const Kind& k, const Any& a, const Any&, const Any&, const Any&) { k.remove(a); }, '-'},
        {"renamed in letter case", false,
         [](const Kind& k, const Any& a, const Any&, const Any&, const Any&) {
             k.rename(a, QStringLiteral("DESIGN"));
         },
         'A'},
        {"its case twin deleted", false,
         [](const Kind& k, const Any&, const Any&, const Any&, const Any& twin) { k.remove(twin); }, 'A'},
        {"merged once", true,
         [](const Kind& k, const Any& a, const Any& b, const Any&, const Any&) { k.merge(a, b); }, 'B'},
        {"merged twice, A into B into C", true,
         [](const Kind& k, const Any& a, const Any& b, const Any& c, const Any&) {
             k.merge(a, b);
             k.merge(b, c);
         },
         'C'},
        {"merged, then its successor deleted", true,
         [](const Kind& k, const Any& a, const Any& b, const Any&, const Any&) {
             k.merge(a, b);
             k.remove(b);
         },
         '-'},
        {"merged into its case twin", true,
         [](const Kind& k, const Any& a, const Any&, const Any&, const Any& twin) { k.merge(a, twin); }, 'T'},
    };
    for (const Kind& k : kinds()) {
        for (const Row& r : rows) {
            if (r.needsMerge && !k.merge)
                continue;
            SCOPED_TRACE(std::string(k.name) + ": " + r.row);
            const Any a = k.make(QStringLiteral("Design"));
            const Any twin = k.make(QStringLiteral("design"));
            const Any b = k.make(QStringLiteral("Build"));
            const Any c = k.make(QStringLiteral("Check"));
            const QString uidOfA = k.uid(a);
            r.change(k, a, b, c, twin);
            flush();
            const Any expected = r.expected == 'A'   ? a
                                 : r.expected == 'B' ? b
                                 : r.expected == 'C' ? c
                                 : r.expected == 'T' ? twin
                                                     : nullptr;
            EXPECT_EQ(k.live(a), expected) << "by the record";
            EXPECT_EQ(k.liveOfUID(uidOfA), expected) << "by its UID";
            if (r.expected != 'T' && r.expected != '-')
                EXPECT_NE(k.live(a), twin) << "never the case twin";
        }
    }
}

// A record that the store holds another record of its UID for stands for that record;
// a member whose UID changed is found by its old UID too; a re-keyed project
// and category lead on from the old UID, also at the end of a merge chain.
TEST_F(LiveRecords, ARecordReplacedUnderItsUIDOrReKeyedLeadsToTheHeldRecord) {
    auto held = newCategory(QStringLiteral("Travel"), Currency());
    auto newcomer = Category::make(QStringLiteral("Travel (copy)"), Currency(), 0x445566, held->UID());
    app->CatKeeper->AddNewCategory(newcomer, true);
    EXPECT_EQ(LiveRecord::Of(newcomer), held) << "the newcomer was merged into the held record";
    EXPECT_FALSE(LiveRecord::IsLive(newcomer)) << "a stand-in is not offered itself";
    EXPECT_TRUE(LiveRecord::IsLive(held));

    auto member = cEmployee::makeLocal(QStringLiteral("Bo Lind"), QStringLiteral("BL"));
    app->EmployeeKeeper->AddEmployee(member);
    const QString localUID = member->UID;
    member->SetUID(QStringLiteral("4711"));
    EXPECT_EQ(LiveRecord::Of(member), member);
    EXPECT_EQ(LiveRecord::MemberOf(*app->EmployeeKeeper, localUID), member);

    auto a = newProject(QStringLiteral("A"));
    auto b = newProject(QStringLiteral("B"));
    const QString uidOfA = a->UID();
    app->ProjectKeeper->MergeProjects(b, a);
    ASSERT_TRUE(app->ProjectKeeper->ChangeProjectUID(b, QStringLiteral("P-NEW")));
    EXPECT_EQ(LiveRecord::ProjectOf(uidOfA), b) << "merged into a project that changed UID since";
    EXPECT_EQ(LiveRecord::Of(a), b);

    auto cat = newCategory(QStringLiteral("Design"), Currency());
    const QString uidOfCat = cat->UID();
    app->CatKeeper->ChangeCategoryUID(cat, QStringLiteral("C-NEW"));
    EXPECT_EQ(LiveRecord::CategoryOf(uidOfCat), cat);
}

// Successors that come back round end in none, with a warning, instead of
// walking for ever. The store itself no longer makes such a loop: a record
// taking back a UID it had merged away drops the old entry.
TEST_F(LiveRecords, ALoopOfSuccessorsEndsInNothing) {
    auto a = newProject(QStringLiteral("A"));
    auto b = newProject(QStringLiteral("B"));
    const QString uidOfA = a->UID();
    const QString uidOfB = b->UID();
    app->ProjectKeeper->MergeProjects(b, a);                          // A -> B
    ASSERT_TRUE(app->ProjectKeeper->ChangeProjectUID(b, uidOfA));      // B -> A, B held as A
    EXPECT_EQ(LiveRecord::ProjectOf(uidOfB), b) << "held under A's UID now";
    app->ProjectKeeper->Delete(b, std::nullopt, true, nullptr);
    EXPECT_EQ(LiveRecord::ProjectOf(uidOfA), nullptr);
    EXPECT_EQ(LiveRecord::ProjectOf(uidOfB), nullptr);

    LogCapture log;
    const auto round = LiveRecord::Follow(
        QStringLiteral("U0"), [](const QString&) { return nullptr; },
        [](const QString& uid) { return uid == QLatin1String("U0") ? QStringLiteral("U1") : QStringLiteral("U0"); });
    EXPECT_EQ(round, nullptr);
    EXPECT_TRUE(log.debugLog().join(QLatin1Char('\n')).contains(QStringLiteral("come back to")));

    int steps = 0;
    const auto endless = LiveRecord::Follow(
        QStringLiteral("U0"), [](const QString&) { return nullptr; },
        [&steps](const QString&) { return QStringLiteral("U") + QString::number(++steps); });
    EXPECT_EQ(endless, nullptr);
    EXPECT_EQ(steps, LiveRecord::kMaxSteps + 1) << "the walk stops at its bound";
}
