// Records the user has not put in an order of their own (one menu order, as
// every new project and category gets) are listed by name in the project
// popup and drawer, the category popup and drawer and the client lists. The
// names read in the order a reader of the user's language expects, letter
// case aside: "Émile" with the E's, not after "Zeta"; Swedish puts "Öl"
// after "Zeta", German with the O's; Turkish puts "Ça" after every "C".
#include "tests/model/RecordsFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

namespace {

struct OrderRow {
    const char* id;
    const char* locale;
    QStringList given;     // in the order the records were made
    QStringList expected;  // as the lists show them
};

const OrderRow kRows[] = {
    {"C1 accents beside their letter", "en_US", {"Zeta", "\u00c9mile", "alpha", "Beta"},
     {"alpha", "Beta", "\u00c9mile", "Zeta"}},
    {"C3 German umlaut with the O's", "de_DE", {"Zeta", "\u00d6l", "Ab", "Ost"}, {"Ab", "\u00d6l", "Ost", "Zeta"}},
    {"C3 Swedish \u00d6 after Z", "sv_SE", {"Zeta", "\u00d6l", "Ab", "Ost"}, {"Ab", "Ost", "Zeta", "\u00d6l"}},
    {"C3 Turkish \u00c7 after C", "tr_TR", {"Da", "\u00c7a", "Cz"}, {"Cz", "\u00c7a", "Da"}},
    {"C3 English \u00c7 with the C's", "en_US", {"Da", "\u00c7a", "Cz"}, {"\u00c7a", "Cz", "Da"}},
    {"C1 small and capital accented letters alike", "fr_FR", {"\u00e9t\u00e9", "Zoo", "\u00c9cole", "eau"},
     {"eau", "\u00c9cole", "\u00e9t\u00e9", "Zoo"}},
    // Names equal but for letter case keep the order they were made in.
    {"C4 case twins", "en_US", {"design", "Design", "DESIGN"}, {"design", "Design", "DESIGN"}},
};

class NamesOfOneOrder : public RecordsFixture {
public:
    static QStringList namesOf(const ProjectKeeper_o::ProjectList& projects, int64_t order) {
        QStringList out;
        for (const auto& p : projects)
            if (p->MenuOrder() == order)
                out << p->Name();
        return out;
    }
};

}  // namespace

// C1, C2, C3, C4: the store's menu order, which the project popup and the
// project drawer list, and a sort of a held list of the same projects.
TEST_F(NamesOfOneOrder, ProjectsInThePopupAndDrawerOrder) {
    int64_t order = 100;
    for (const OrderRow& r : kRows) {
        SCOPED_TRACE(r.id);
        ScopedLocale locale(QString::fromLatin1(r.locale));
        ++order;
        ProjectKeeper_o::ProjectList made;
        for (const QString& name : r.given) {
            auto p = std::make_shared<Project>(name, QString());
            p->SetMenuOrder(order);
            app->ProjectKeeper->AddNewProject(p, true, false);
            made.push_back(p);
        }
        EXPECT_EQ(namesOf(app->ProjectKeeper->GetRegularProjectsSortedByMenuOrder(), order), r.expected);
        QStringList menu;
        app->ProjectKeeper->GetMenu(menu);
        QStringList listed;
        for (const QString& name : menu)
            if (r.given.contains(name))
                listed << name;
        // Earlier rows may hold the same names; this row's come last.
        EXPECT_EQ(listed.mid(listed.size() - r.expected.size()), r.expected);
        // Backwards, so the ranks the store gave must decide, not the order given.
        ProjectKeeper_o::ProjectList held(made.rbegin(), made.rend());
        ProjectKeeper_o::SortByMenuOrder(held);
        QStringList expectedHeld = r.expected;
        if (QString::fromLatin1(r.id).startsWith(QLatin1String("C4")))
            std::reverse(expectedHeld.begin(), expectedHeld.end());
        EXPECT_EQ(namesOf(held, order), expectedHeld);
    }
}

// C5: categories of one menu order, as the category popup and drawer list
// them.
TEST_F(NamesOfOneOrder, CategoriesInThePopupAndDrawerOrder) {
    for (const OrderRow& r : kRows) {
        SCOPED_TRACE(r.id);
        ScopedLocale locale(QString::fromLatin1(r.locale));
        app->CatKeeper->EraseAll();
        for (const QString& name : r.given)
            newCategory(name, Currency())->SetMenuOrder(7);
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        QStringList list;
        app->CatKeeper->GetCatList(list, true);
        EXPECT_EQ(list.mid(1), r.expected);
    }
}

// C8: clients, as the client lists show them.
TEST_F(NamesOfOneOrder, ClientsInAlphabeticalOrder) {
    for (const OrderRow& r : kRows) {
        SCOPED_TRACE(r.id);
        ScopedLocale locale(QString::fromLatin1(r.locale));
        app->ClientKeeper->EraseAll();
        for (const QString& name : r.given)
            ASSERT_TRUE(app->ClientKeeper->CreateClient(name));
        QStringList listed;
        for (const auto& c : app->ClientKeeper->GetAllAlphabetical())
            listed << c->Name();
        EXPECT_EQ(listed, r.expected);
    }
}
