// The project store's lists: regular, archived, favourite and extra projects,
// menu order, and the four name lists behind the menus.

#include "tests/model/RecordsFixture.h"

#include "settings/Preferences_o.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <functional>
#include <map>
#include <thread>

class ProjectMenus : public RecordsFixture {
public:
    using K = ProjectKeeper_o::MenuKind;
    ProjectKeeper_o& store() { return *app->ProjectKeeper; }
    std::shared_ptr<Project> addProject(const QString& name, int64_t order = 99999,
                                        bool favourite = true, bool divider = false) {
        auto p = std::make_shared<Project>(name, QString());
        p->Freeze = true;
        p->SetMenuOrder(order);
        p->SetMenuFavorite(favourite);
        p->SetdividerFollows(divider);
        p->Freeze = false;
        store().AddNewProject(p, false, false);
        return p;
    }
    QStringList names(K kind) { return store().GetNameList(kind).mid(1); }
    static QStringList namesOf(const ProjectKeeper_o::ProjectList& projects) {
        QStringList out;
        for (const auto& p : projects)
            out << p->Name();
        return out;
    }
};

TEST_F(ProjectMenus, MenuOrderSortsByTheNumberThenTheName) {
    struct Row {
        const char* name;
        int64_t order;
    };
    // Given in an order that a text sort of "000000" + name would keep wrong
    // for the last two: "1000000y" sorts before "200000x" as text.
    const Row rows[] = {{"y", 1000000}, {"x", 200000}, {"beta", 5}, {"Alpha", 5},
                        {"a", 10},      {"b", 2},      {"neg", -1}};
    for (const Row& r : rows)
        addProject(r.name, r.order);
    EXPECT_EQ(namesOf(store().GetRegularProjectsSortedByMenuOrder()),
              (QStringList{"neg", "b", "Alpha", "beta", "a", "x", "y"}));
    EXPECT_EQ(names(K::Regular), (QStringList{"neg", "b", "Alpha", "beta", "a", "x", "y"}))
        << "adding while a file is loaded rebuilt the menu in that order";
}

// Between equal orders the names compare as QString's comparison ignoring
// case compares them, also beyond ASCII (folding that changes a text's
// length, characters outside the basic plane, signs between the capitals
// and the small letters); names equal but for case keep their order.
TEST_F(ProjectMenus, EqualOrdersSortNamesAsACaseInsensitiveComparison) {
    const QStringList given{QStringLiteral("zebra"), QStringLiteral("Zebra"), QStringLiteral("\u00c4rger"),
                            QStringLiteral("\u00e4rger"), QStringLiteral("Stra\u00dfe"), QStringLiteral("STRASSE"),
                            QStringLiteral("\u017ftar"), QStringLiteral("Star"), QStringLiteral("\U00010400x"),
                            QStringLiteral("\U00010428a"), QStringLiteral("\u00b5"), QStringLiteral("\u039c"),
                            QStringLiteral("[bracket"), QStringLiteral("_under"), QStringLiteral("a10"),
                            QStringLiteral("A9"), QStringLiteral("\uffefz"), QString()};
    ProjectKeeper_o::ProjectList projects;
    for (const QString& name : given) {
        auto p = std::make_shared<Project>(name, QString());
        p->SetMenuOrder(7);
        projects.push_back(p);
    }
    QStringList expected = given;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ProjectKeeper_o::SortByMenuOrder(projects);
    EXPECT_EQ(namesOf(projects), expected);
}

// The store keeps its menu order between calls and ranks its projects so
// that subsets sort by small numbers: every change that can move a project
// or change who is listed must show in the next answer. After each change
// (the answers of the step before made the kept order current) the store's
// sorted lists, a rank sort of a subset and the per-client lists are
// compared with a sort done here of what the store holds.
TEST_F(ProjectMenus, TheKeptMenuOrderFollowsEveryChangeThatCanMoveAProject) {
    using L = ProjectKeeper_o::ProjectList;
    auto& clients = *app->ClientKeeper;
    const auto acme = clients.CreateClient(QStringLiteral("Acme"));
    const auto bolt = clients.CreateClient(QStringLiteral("Bolt"));
    // Equal orders, names equal but for case and one name twice: ties too.
    const std::pair<const char*, int64_t> made[] = {{"delta", 5}, {"Alpha", 5}, {"alpha", 5}, {"charlie", 2},
                                                    {"Bravo", 9}, {"echo", 5},  {"echo", 5}};
    std::map<QString, std::shared_ptr<Project>> by;
    int n = 0;
    for (const auto& [name, order] : made) {
        auto p = addProject(name, order);
        p->SetClient(n++ % 2 ? bolt : acme);
        by[QString::fromLatin1(name)] = p;
    }
    const auto sorted = [](L list) {
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            if (a->MenuOrder() != b->MenuOrder())
                return a->MenuOrder() < b->MenuOrder();
            return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
        });
        return list;
    };
    const auto where = [](const L& list, const std::function<bool(const Project&)>& keep) {
        L out;
        for (const auto& p : list)
            if (keep(*p))
                out.push_back(p);
        return out;
    };
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const L regular = store().GetRegularProjects();
        const L expected = sorted(regular);
        EXPECT_EQ(store().GetRegularProjectsSortedByMenuOrder(), expected) << namesOf(expected).join(',').toStdString();
        EXPECT_EQ(store().GetArchivedProjectsSortedByMenuOrder(), sorted(store().GetArchivedProjects()));
        EXPECT_EQ(store().GetFavoriteProjects(),
                  sorted(where(regular, [](const Project& p) { return p.MenuFavorite(); })));
        // Backwards, so equal keys must keep the order given, not the store's.
        L subset(regular.rbegin(), regular.rend());
        L bySort = subset;
        ProjectKeeper_o::SortByMenuOrder(bySort);
        EXPECT_EQ(bySort, sorted(subset));
        // The kept list's rows read now what the projects say now.
        const auto kept = store().HeldProjectsInMenuOrderKept();
        ASSERT_EQ(kept->rows.size(), kept->projects.size());
        for (size_t i = 0; i < kept->rows.size(); ++i) {
            const auto& r = kept->rows[i];
            const Project& p = *kept->projects[i];
            EXPECT_EQ(r.project, kept->projects[i]);
            EXPECT_TRUE(r.name == p.Name() && r.client == p.ClientPointer() && r.iconColor == p.IconColor() &&
                        r.deleted == p.Deleted() &&
                        r.archived == p.Archived() && r.dividerFollows == p.dividerFollows())
                << p.Name().toStdString();
        }
        // The menu reads the kept rows: the sorted regular projects' names,
        // each divider after its project.
        QStringList menu{QStringLiteral("placeholder")}, wanted{QStringLiteral("placeholder")};
        store().GetMenu(menu);
        for (const auto& p : expected) {
            wanted << p->Name();
            if (p->dividerFollows())
                wanted << ProjectKeeper_o::kDivider;
        }
        EXPECT_EQ(menu, wanted);
        const auto groups = clients.GetProjectsByClient({bolt, acme}, false);
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0], sorted(where(regular, [&](const Project& p) { return p.Client() == bolt; })));
        EXPECT_EQ(groups[1], sorted(where(regular, [&](const Project& p) { return p.Client() == acme; })));
        // The clients' projects not archived (extras included), sorted as one list.
        EXPECT_EQ(clients.GetProjectsFromClients({acme, bolt}, true, false),
                  sorted(where(store().GetAllProjects(), [](const Project& p) { return !p.Archived(); })));
    };
    const auto beta = std::make_shared<Project>(QStringLiteral("beta"), QString());
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"as made", [] {}},
        {"renamed by its setter", [&] { by["delta"]->SetName(QStringLiteral("Aardvark")); }},
        {"renamed by the store", [&] { store().RenameProject(by["echo"], QStringLiteral("zulu")); }},
        {"renamed while frozen", [&] {
             by["alpha"]->Freeze = true;
             by["alpha"]->SetName(QStringLiteral("Zed"));
             by["alpha"]->Freeze = false;
         }},
        {"menu order changed", [&] { by["Bravo"]->SetMenuOrder(1); }},
        {"a sync row's name", [&] { by["Alpha"]->SyncImportReadElement(QStringLiteral("name"), QStringLiteral("zz")); }},
        {"a sync row's menu order", [&] { by["charlie"]->SyncImportReadElement(QStringLiteral("view_order"), 7); }},
        // Made with their names and the default order: nothing but the
        // store's own change can tell the kept order.
        {"a new project", [&] {
             beta->SetClient(acme);
             store().AddNewProject(beta, false, false);
         }},
        {"replaced by a project of its UID", [&] {
             auto twin = std::make_shared<Project>(QStringLiteral("Aaa"), by["Bravo"]->UID());
             twin->SetClient(bolt);
             store().AddNewProject(twin, false, false);
         }},
        {"deleted", [&] { store().Delete(by["Alpha"]); }},
        {"archived", [&] { beta->SetArchived(true); }},
        {"marked deleted", [&] { by["delta"]->SetDeleted(true); }},
        {"listed as an extra", [&] {
             store().RemoveProjectFromMenus(by["charlie"]);
             ASSERT_TRUE(store().MenuAddExtra(QStringLiteral("charlie")));
         }},
        {"not a favourite", [&] { by["alpha"]->SetMenuFavorite(false); }},
        {"another colour", [&] { by["alpha"]->SetIconColor(0x123456); }},
        {"another client", [&] { by["alpha"]->SetClient(by["alpha"]->Client() == acme ? bolt : acme); }},
        {"a divider after it", [&] { by["alpha"]->SetdividerFollows(true); }},
        {"archived no more", [&] { beta->SetArchived(false); }},
    };
    for (const auto& [step, change] : steps) {
        change();
        check(step);
    }
    EXPECT_EQ(namesOf(store().GetRegularProjectsSortedByMenuOrder()),
              (QStringList{"echo", "Zed", "zulu", "Aaa", "beta"}));
}

TEST_F(ProjectMenus, RegularArchivedFavouriteAndExtraLists) {
    auto a = addProject("A", 1, true, true);
    auto b = addProject("B", 2, false);
    auto c = addProject("C", 3);
    auto e = addProject("E", 5);
    // A team mate's project: added without menus, then listed as an extra.
    auto d = std::make_shared<Project>(QStringLiteral("D"), QString());
    store().AddNewProject(d, true, false);
    c->SetArchived(true);
    e->Freeze = true;
    e->SetDeleted(true);
    e->Freeze = false;
    ASSERT_TRUE(store().MenuAddExtra("D"));
    advance(5);
    b->SetNotes("newest");
    store().ReorderMenuByMenuOrder();

    struct Row {
        const char* list;
        QStringList actual;
        QStringList expected;
    };
    QStringList menu{"placeholder kept", "old"};
    store().GetMenu(menu);
    QStringList extras{"mine"};
    store().GetExtrasMenu(extras);
    const Row rows[] = {
        {"regular", namesOf(store().GetRegularProjects()), {"A", "B"}},
        {"archived", namesOf(store().GetArchivedProjects()), {"C"}},
        {"favourites", namesOf(store().GetFavoriteProjects()), {"A"}},
        {"last modified first", namesOf(store().GetProjectsSortedByLastModified()),
         {"B", "A", "C", "D"}},
        {"GetMenu", menu, {"placeholder kept", "A", "---", "B"}},
        {"GetExtrasMenu", extras, {"mine", "---", "D"}},
        {"regular name list", names(K::Regular), {"A", "---", "B"}},
        {"favourite name list", names(K::Favorites), {"A", "---"}},
        {"extras name list", names(K::Extras), {"D"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        EXPECT_EQ(r.actual, r.expected);
    }

    // No extras: no divider either.
    store().RemoveProjectFromMenus(d);
    store().GetExtrasMenu(extras);
    EXPECT_EQ(extras, QStringList{"mine"});
    // Timing lists.
    auto s = newSession(a, 0);
    s->StartTiming(false);
    EXPECT_EQ(namesOf(store().GetTimingProjects()), QStringList{"A"});
    s->Pause(true, true);
    EXPECT_TRUE(store().GetTimingProjects().empty());
    EXPECT_EQ(namesOf(store().GetTimingandPausedProjects()), QStringList{"A"});
    s->StopTiming(true, true);
}

TEST_F(ProjectMenus, AddingNamesFollowsEachListsRules) {
    addProject("Acme");
    ASSERT_EQ(names(K::Regular), QStringList{"Acme"});
    enum Op { Regular, Archive, Extra };
    struct Row {
        const char* row;
        Op op;
        QString name;
        bool added;
        QString logged;
    };
    const Row rows[] = {
        {"a name in other case is on the menu already", Regular, "ACME", false, "Ignored  menu ACME"},
        {"a divider always", Regular, "---", true, ""},
        {"and again right after one", Regular, "---", true, ""},
        {"a new name", Regular, "Beta", true, ""},
        {"a leading archive divider", Archive, "---", true, ""},
        {"no divider after a divider", Archive, "---", false, "Ignored  menu ---"},
        {"an archived name", Archive, "Old", true, ""},
        {"a divider after a name", Archive, "---", true, ""},
        {"an archived name twice", Archive, "old", false, "Ignored  menu old"},
        {"an extra that is on the menu", Extra, "beta", false,
         "Ignored extra menu.  On regular menu already. beta"},
        {"an extra", Extra, "Theirs", true, ""},
        {"the same extra", Extra, "THEIRS", false, "Already had  extra menu THEIRS"},
        {"no divider among extras", Extra, "---", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        LogCapture log;
        bool added = false;
        switch (r.op) {
        case Regular: added = store().MenuAdd(r.name); break;
        case Archive: added = store().MenuArchiveAdd(r.name); break;
        case Extra: added = store().MenuAddExtra(r.name); break;
        }
        EXPECT_EQ(added, r.added);
        if (r.logged.isEmpty())
            EXPECT_TRUE(log.msgs().isEmpty()) << log.msgs().join('|').toStdString();
        else
            EXPECT_TRUE(log.msgs().contains(r.logged)) << log.msgs().join('|').toStdString();
    }
    EXPECT_EQ(names(K::Regular), (QStringList{"Acme", "---", "---", "Beta"}));
    EXPECT_EQ(names(K::Archive), (QStringList{"---", "Old", "---"}));
    EXPECT_EQ(names(K::Extras), QStringList{"Theirs"});
    EXPECT_TRUE(store().IsInMenu("beta"));
    EXPECT_EQ(store().FindMenuPosition("acme"), 1);
    EXPECT_EQ(store().FindMenuPosition("nobody"), -99);
    EXPECT_EQ(store().MenuAddWithSuffix("Beta", " copy"), "Beta copy");
    EXPECT_TRUE(store().MenuAddWithSuffix("Beta", " copy").startsWith("Beta copy "))
        << "a taken name gets today's date";

    // Replacing whole lists reads the caller's entries from position 1 on.
    store().SetMenu({"ignored", "Acme", "Acme"});
    EXPECT_EQ(names(K::Regular), (QStringList{"Acme", "Acme"}));
    store().SetArchiveMenu({"ignored"});
    EXPECT_TRUE(names(K::Archive).isEmpty());
}

TEST_F(ProjectMenus, ExtrasMovedBehindTheOrderedProjectsInTurn) {
    auto first = addProject("First", 99998);
    auto x = addProject("X");
    auto y = addProject("Y");
    store().PutExtrasItemAtEndOfRegularMenus(" y ");
    store().PutExtrasItemAtEndOfRegularMenus("x");
    EXPECT_GE(y->MenuOrder(), 100000);
    EXPECT_EQ(x->MenuOrder(), y->MenuOrder() + 1) << "one counter for the whole run";
    EXPECT_EQ(namesOf(store().GetRegularProjectsSortedByMenuOrder()),
              (QStringList{"First", "Y", "X"}));
    LogCapture log;
    store().PutExtrasItemAtEndOfRegularMenus("nobody");
    auto z = addProject("Z");
    store().PutExtrasItemAtEndOfRegularMenus("z");
    EXPECT_EQ(z->MenuOrder(), x->MenuOrder() + 1) << "a name not found takes no number";
    EXPECT_TRUE(log.debugLog().join('\n').contains(
        "ProjectKeeper_o.PutExtrasItemAtEndOfRegularMenus Couldn't find project + nobody"));
}

TEST_F(ProjectMenus, RemovingAProjectLeavesItsDivider) {
    auto a = addProject("A", 1, true, true);
    addProject("B", 2);
    ASSERT_EQ(names(K::Regular), (QStringList{"A", "---", "B"}));
    store().RemoveProjectFromMenus(a);
    EXPECT_EQ(names(K::Regular), (QStringList{"---", "B"}));
    EXPECT_EQ(names(K::Favorites), (QStringList{"---", "B"}));
}

// Archiving the default project (the flags first, then the list, as the
// project manager does) makes another project the default, through either
// way of setting the list; a list without it leaves the default alone, also
// when the project archived is the default's case twin.
TEST_F(ProjectMenus, ArchivingTheDefaultProjectMakesAnotherOneTheDefault) {
    const struct {
        const char* row;
        bool byNames;
        bool archiveTheDefault;
        const char* otherName;
    } rows[] = {{"by names, the default archived", true, true, "Other"},
                {"by projects, the default archived", false, true, "Other"},
                {"by names, another archived", true, false, "Other"},
                {"by names, the default's case twin archived", true, false, "shelved"},
                {"by projects, the default's case twin archived", false, false, "shelved"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        store().EraseAll();
        // Added first: the project a default taken off the archive goes to.
        auto open = addProject("Open", 3);
        auto shelved = addProject("Shelved", 1);
        auto other = addProject(r.otherName, 2);
        app->Prefs->SetDefaultProject(shelved);
        auto archived = r.archiveTheDefault ? shelved : other;
        archived->SetArchived(true);
        if (r.byNames)
            store().SetArchiveMenu({QString(), r.archiveTheDefault ? archived->Name().toUpper() : archived->Name()});
        else
            store().SetMenuProjects(K::Archive, {archived});
        const auto expected = r.archiveTheDefault ? open : shelved;
        EXPECT_EQ(app->Prefs->GetDefaultProject().get(), expected.get()) << app->Prefs->GetDefaultProject()->Name().toStdString();
        EXPECT_FALSE(app->Prefs->GetDefaultProject()->Archived());
    }
}

TEST_F(ProjectMenus, TheNameListsChangeOnTheMainThreadOnly) {
    addProject("B", 2);
    addProject("A", 1);
    store().SetMenu({QString(), "B", "A"});
    std::thread worker([this] {
        store().ReorderMenuByMenuOrder();
        EXPECT_FALSE(store().MenuAdd("From worker"));
        QStringList extras;
        store().GetExtrasMenu(extras);  // reading is allowed
    });
    worker.join();
    EXPECT_EQ(names(K::Regular), (QStringList{"B", "A"}))
        << "the worker's rebuild waits for the main thread";
    EXPECT_TRUE(waitUntil([&] { return names(K::Regular) == QStringList({"A", "B"}); }));
    EXPECT_FALSE(names(K::Regular).contains("From worker"));
}

namespace {

// A name read into a list ties its entry to the project of exactly that name
// ("design" to design, never to its case twin Design made first), so taking a
// project off the lists takes its own entry.
TEST_F(ProjectMenus, ANameListEntryStandsForTheProjectOfExactlyItsName) {
    auto upper = addProject(QStringLiteral("Design"), 1, false);
    auto lower = addProject(QStringLiteral("design"), 2, false);
    store().SetFavoritesMenu({QString(), QStringLiteral("design"), QStringLiteral("Design")});
    store().RemoveProjectFromMenus(lower);
    EXPECT_EQ(names(K::Favorites), QStringList{"Design"});
    store().RemoveProjectFromMenus(upper);
    EXPECT_TRUE(names(K::Favorites).isEmpty());
}

}  // namespace
