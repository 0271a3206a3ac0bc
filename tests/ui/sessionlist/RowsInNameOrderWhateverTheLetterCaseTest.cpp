// Rows listed in the order of a name or a text as a person reads it,
// whatever the letter case: "acme" before "No client" and "Zeta", "bob"
// before "Dana", notes "Apple", "banana", "Cherry", by subtotal and by
// session line.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/cEmployeeKeeper.h"

namespace {

class RowsInNameOrderWhateverTheLetterCase : public SessionListFixture {
public:
    QStringList build(const std::vector<int>& kinds, bool details) { return buildOver(made, kinds, details); }
    std::vector<std::shared_ptr<Session>> made;
};

}  // namespace

// Case S1: subtotal rows of clients and of team members, by their names.
TEST_F(RowsInNameOrderWhateverTheLetterCase, SubtotalRowsByName) {
    auto north = newProject(QStringLiteral("North"));
    auto south = newProject(QStringLiteral("South"));
    auto east = newProject(QStringLiteral("East"));
    north->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("acme")));
    south->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Zeta")));
    auto bob = cEmployee::makeLocal(QStringLiteral("bob"), QStringLiteral("b"));
    auto dana = cEmployee::makeLocal(QStringLiteral("Dana"), QStringLiteral("D"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(bob));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(dana));
    made = {sessionAt(north, 2026, 3, 2, 9, 3600, QStringLiteral("n"), nullptr, dana),
            sessionAt(south, 2026, 3, 3, 9, 7200, QStringLiteral("s"), nullptr, bob),
            sessionAt(east, 2026, 3, 4, 9, 1800, QStringLiteral("e"), nullptr, dana)};
    flush();
    EXPECT_EQ(build({2, 12}, false),
              (QStringList{QStringLiteral("S1 k12 acme | 1:00 | "), QStringLiteral("-"),
                           QStringLiteral("S1 k12 No client | 0:30 | "), QStringLiteral("-"),
                           QStringLiteral("S1 k12 Zeta | 2:00 | ")}));
    EXPECT_EQ(build({2, 7}, false), (QStringList{QStringLiteral("S1 k7 bob | 2:00 | "), QStringLiteral("-"),
                                                 QStringLiteral("S1 k7 Dana | 1:30 | ")}));
}

// Case S2: session lines sorted by notes, by category and by project.
TEST_F(RowsInNameOrderWhateverTheLetterCase, SessionLinesByText) {
    auto web = newProject(QStringLiteral("Web"));
    auto ops = newProject(QStringLiteral("ops"));
    auto travel = newCategory(QStringLiteral("Travel"), Currency());
    auto design = newCategory(QStringLiteral("design"), Currency());
    made = {sessionAt(web, 2026, 3, 2, 9, 600, QStringLiteral("banana"), travel),
            sessionAt(ops, 2026, 3, 3, 9, 1200, QStringLiteral("Cherry"), design),
            sessionAt(web, 2026, 3, 4, 9, 1800, QStringLiteral("Apple"), travel)};
    flush();
    const ColumnList& c = *list->ColumnList;
    const struct {
        const char* name;
        int64_t column;
        QStringList notes;  // in list order
    } rows[] = {
        {"by notes", c.Comment, {QStringLiteral("Apple"), QStringLiteral("banana"), QStringLiteral("Cherry")}},
        // Equal texts: the older session first.
        {"by category", c.Category, {QStringLiteral("Cherry"), QStringLiteral("banana"), QStringLiteral("Apple")}},
        {"by project", c.Project, {QStringLiteral("Cherry"), QStringLiteral("banana"), QStringLiteral("Apple")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        view().SortColumnDetails = row.column;
        QStringList notes;
        for (const QString& line : build({2}, true))
            notes << line.section(QStringLiteral(" | "), 3);
        EXPECT_EQ(notes, row.notes);
    }
}

// Cases C6 to C9: subtotal rows and session lines read in the order of the
// user's language, as the menus and managers list the same names: "Äpfel"
// with the A's in German and not after "Zebra", "Ål" and "Öl" after "Zink"
// in Swedish, "élodie" with the E's in French, case twins side by side.
TEST_F(RowsInNameOrderWhateverTheLetterCase, RowsInTheOrderOfTheUsersLanguage) {
    const struct {
        const char* id;
        const char* locale;
        // As made, one category, client, member and note each; the number each
        // name is given after it keeps case twins apart, in the order made.
        QStringList names;
        QStringList expected;  // as read in that language
    } cases[] = {
        {"C6 de_DE", "de_DE",
         {QStringLiteral("Zebra"), QStringLiteral("Äpfel"), QStringLiteral("Birne")},
         {QStringLiteral("Äpfel"), QStringLiteral("Birne"), QStringLiteral("Zebra")}},
        {"C7 de_DE twins", "de_DE",
         {QStringLiteral("Zug"), QStringLiteral("Ärger"), QStringLiteral("Apfel"), QStringLiteral("apfel")},
         {QStringLiteral("Apfel"), QStringLiteral("apfel"), QStringLiteral("Ärger"), QStringLiteral("Zug")}},
        {"C8 sv_SE", "sv_SE",
         {QStringLiteral("Öl"), QStringLiteral("Zink"), QStringLiteral("Ål"), QStringLiteral("Ärt")},
         {QStringLiteral("Zink"), QStringLiteral("Ål"), QStringLiteral("Ärt"), QStringLiteral("Öl")}},
        {"C9 fr_FR", "fr_FR",
         {QStringLiteral("Zoé"), QStringLiteral("élodie"), QStringLiteral("Eric"), QStringLiteral("Adam")},
         {QStringLiteral("Adam"), QStringLiteral("élodie"), QStringLiteral("Eric"), QStringLiteral("Zoé")}},
    };
    const ColumnList& c = *list->ColumnList;
    int made = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        std::vector<std::shared_ptr<Session>> sessions;
        for (const QString& name : row.names) {
            // A tag keeps the records of one case apart from the others'.
            const QString tag = QStringLiteral(" %1").arg(++made);
            auto p = newProject(QStringLiteral("p") + tag);
            p->SetClient(app->ClientKeeper->CreateClient(name + tag));
            auto member = cEmployee::makeLocal(name + tag, QStringLiteral("m") + tag);
            ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(member));
            sessions.push_back(sessionAt(p, 2026, 3, 2, 9, 600, name + tag, newCategory(name + tag, Currency()), member));
        }
        flush();
        const auto subtotals = [&](int kind) {
            QStringList names;
            for (const QString& line : buildOver(sessions, {2, kind}, false))
                if (line.startsWith(QStringLiteral("S1 k%1 ").arg(kind)))
                    names << line.section(QStringLiteral(" | "), 0, 0).section(QLatin1Char(' '), 2).section(
                                 QLatin1Char(' '), 0, 0);
            return names;
        };
        EXPECT_EQ(subtotals(3), row.expected) << "by category";
        EXPECT_EQ(subtotals(12), row.expected) << "by client";
        EXPECT_EQ(subtotals(7), row.expected) << "by team member";
        view().SortColumnDetails = c.Comment;
        QStringList notes;
        for (const QString& line : buildOver(sessions, {2}, true))
            if (line.startsWith(QStringLiteral("D")))
                notes << line.section(QStringLiteral(" | "), 3).section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(notes, row.expected) << "session lines by notes";
    }
}
