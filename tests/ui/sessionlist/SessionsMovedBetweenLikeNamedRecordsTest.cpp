// A session moved, while the list shows it, from one record to another
// whose name differs only in letter case (or is the same name): it leaves
// the first record's row and joins the other's, the emptied row goes, and
// a drill-down into the row that stays lists both sessions; the list reads
// as one built afresh.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <functional>

namespace {

// Holds the two sessions of the running case and the ways to look at its list. The callbacks in
// the case table reach the members through a reference to the fixture, so these have to be public.
class SessionsMovedBetweenLikeNamedRecords : public SessionListFixture {
public:
    // Two colleagues may bear the same name, and the keeper has to accept the second as well. A
    // refusal is reported as a failure, but the record is still returned.
    std::shared_ptr<cEmployee> colleague(const QString& name) {
        auto m = cEmployee::makeLocal(name, QStringLiteral("DL"));
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(m));
        return m;
    }
    // Keeps the first-level lines only and sorts them, so the comparison does not depend on the
    // list's own order. The sort is case-sensitive and puts capitals first, which is why the
    // expected lists have "Design" before "design" and "LAYOUT" before "Layout".
    QStringList topRows() const {
        QStringList rows;
        for (const QString& line : listing(*list))
            if (line.startsWith(QLatin1String("S1 ")))
                rows << line;
        rows.sort();
        return rows;
    }
    // Finds a first-level row by the text in its duration column, since a name may fit two rows.
    // Rows that are not subtotals fail the cast and are passed over. The level check matters
    // because the two sessions make up the whole 3:00, which a row of another level could show
    // too. Returns null when no row fits.
    std::shared_ptr<RowSubtotal> rowOfDuration(const QString& duration) const {
        const ColumnList& c = *list->ColumnList;
        for (int i = 0; i < list->ListCount(); ++i)
            if (auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
                row && row->Level() == 1 && list->Cell(i, int(c.Duration)) == duration)
                return row;
        return nullptr;
    }

    std::shared_ptr<Session> moving, staying;
    std::vector<std::shared_ptr<Session>> made;
};

// A case works in two stages: records builds the data and hands back the move without running it,
// so the list can be checked in between. The returned function holds the target record by shared
// pointer and keeps it alive until then.
struct MoveCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    // Makes the twins and the two sessions ("moving" in the first twin, 1 h;
    // "staying" in the second, 2 h) and returns the move.
    std::function<std::function<void()>(SessionsMovedBetweenLikeNamedRecords&)> records;
    QStringList before;  // the first-level rows, sorted
    QStringList after;
};

TEST_F(SessionsMovedBetweenLikeNamedRecords, TheSessionJoinsTheOtherRecordsRow) {
    const MoveCase cases[] = {
        {"B3 project Design to project design",
         {2, 1},
         [](SessionsMovedBetweenLikeNamedRecords& t) -> std::function<void()> {
             auto upper = t.newProject(QStringLiteral("Design"));
             auto lower = t.newProject(QStringLiteral("design"));
             t.moving = t.sessionAt(upper, 2026, 3, 2, 9, 3600, QStringLiteral("moving"));
             t.staying = t.sessionAt(lower, 2026, 3, 3, 9, 7200, QStringLiteral("staying"));
             return [&t, lower] { t.moving->SetProject(lower, false); };
         },
         {QStringLiteral("S1 k1 Design | 1:00 | "), QStringLiteral("S1 k1 design | 2:00 | ")},
         {QStringLiteral("S1 k1 design | 3:00 | ")}},
        {"B3 timer rows, project design to project Design",
         {2, 10},
         [](SessionsMovedBetweenLikeNamedRecords& t) -> std::function<void()> {
             auto upper = t.newProject(QStringLiteral("Design"));
             auto lower = t.newProject(QStringLiteral("design"));
             t.moving = t.sessionAt(lower, 2026, 3, 2, 9, 3600, QStringLiteral("moving"));
             t.staying = t.sessionAt(upper, 2026, 3, 3, 9, 7200, QStringLiteral("staying"));
             return [&t, upper] { t.moving->SetProject(upper, false); };
         },
         {QStringLiteral("S1 k10 Design | 2:00 | "), QStringLiteral("S1 k10 design | 1:00 | ")},
         {QStringLiteral("S1 k10 Design | 3:00 | ")}},
        {"B3 category Layout to category LAYOUT",
         {2, 3},
         [](SessionsMovedBetweenLikeNamedRecords& t) -> std::function<void()> {
             auto web = t.newProject(QStringLiteral("Web"));
             auto lower = t.newCategory(QStringLiteral("Layout"), Currency::fromUnits(60));
             auto upper = t.newCategory(QStringLiteral("LAYOUT"), Currency::fromUnits(90));
             t.moving = t.sessionAt(web, 2026, 3, 2, 9, 3600, QStringLiteral("moving"), lower);
             t.staying = t.sessionAt(web, 2026, 3, 3, 9, 7200, QStringLiteral("staying"), upper);
             // The moved hour takes the rate of its new category: before, 1 h at 60 and 2 h at 90
             // give $60.00 and $180.00; afterwards 3 h at 90 give $270.00, not $240.00.
             return [&t, upper] { t.moving->SetTheCategory(upper); };
         },
         {QStringLiteral("S1 k3 LAYOUT | 2:00 | $180.00"), QStringLiteral("S1 k3 Layout | 1:00 | $60.00")},
         {QStringLiteral("S1 k3 LAYOUT | 3:00 | $270.00")}},
        {"B3 a project moved from client Acme to client ACME",
         {2, 12},
         [](SessionsMovedBetweenLikeNamedRecords& t) -> std::function<void()> {
             auto p1 = t.newProject(QStringLiteral("P1"));
             auto p2 = t.newProject(QStringLiteral("P2"));
             auto lower = t.app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
             auto upper = t.app->ClientKeeper->CreateClient(QStringLiteral("ACME"));
             p1->SetClient(lower);
             p2->SetClient(upper);
             t.moving = t.sessionAt(p1, 2026, 3, 2, 9, 3600, QStringLiteral("moving"));
             t.staying = t.sessionAt(p2, 2026, 3, 3, 9, 7200, QStringLiteral("staying"));
             // The session itself is not touched here. It stays in P1 and changes rows only
             // because its project gets another client.
             return [p1, upper] { p1->SetClient(upper); };
         },
         {QStringLiteral("S1 k12 ACME | 2:00 | "), QStringLiteral("S1 k12 Acme | 1:00 | ")},
         {QStringLiteral("S1 k12 ACME | 3:00 | ")}},
        {"B3 a session given to the other Dana Lee",
         {2, 7},
         [](SessionsMovedBetweenLikeNamedRecords& t) -> std::function<void()> {
             auto web = t.newProject(QStringLiteral("Web"));
             // Both names are identical, so only the durations 1:00 and 2:00 tell the two rows
             // apart.
             auto first = t.colleague(QStringLiteral("Dana Lee"));
             auto second = t.colleague(QStringLiteral("Dana Lee"));
             t.moving = t.sessionAt(web, 2026, 3, 2, 9, 3600, QStringLiteral("moving"), nullptr, first);
             t.staying = t.sessionAt(web, 2026, 3, 3, 9, 7200, QStringLiteral("staying"), nullptr, second);
             return [&t, second] { t.moving->SetEmployee(second); };
         },
         {QStringLiteral("S1 k7 Dana Lee | 1:00 | "), QStringLiteral("S1 k7 Dana Lee | 2:00 | ")},
         {QStringLiteral("S1 k7 Dana Lee | 3:00 | ")}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The invisible session each project holds makes no row.
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
        const auto move = c.records(*this);
        // Has to follow records, which sets both members.
        made = {moving, staying};
        flush();
        list->SubtotalList = c.kinds;
        list->SubTotalShowDetails = false;
        list->UpdateSessions();
        // Two separate rows must stand here first. A list that merged like names from the start
        // would show the same 3:00 row at the end and pass the later check.
        EXPECT_EQ(topRows(), c.before);
        // No UpdateSessions follows the move, so the open list has to change its rows through what
        // deliver brings it.
        move();
        deliver(made);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(topRows(), c.after);
        // topRows looks at the first level alone; this compares the whole listing with a new
        // build.
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
        auto row = rowOfDuration(QStringLiteral("3:00"));
        if (!row) {
            ADD_FAILURE() << "no row of 3:00\n" << listing(*list).join('\n').toStdString();
            continue;
        }
        // The 3:00 total does not show which sessions the row finds, so the notes from the
        // drill-down must name both.
        EXPECT_EQ(backViewNotes(row), QStringList({QStringLiteral("moving"), QStringLiteral("staying")}));
        // These members outlive the loop body, unlike its locals, so their references are dropped
        // before the TearDown that opens the next case.
        moving.reset();
        staying.reset();
        made.clear();
    }
}

}  // namespace
