// Subtotal rows of records that share a name, or whose name changes while
// the list shows them: each record keeps a row of its own with its own
// totals, and a drill-down into a row shows that row's sessions, never
// another record's.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <functional>

namespace {

class LikeNamedRecordsTest : public SessionListFixture {
public:
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int day, int64_t seconds, const QString& notes,
                                const std::shared_ptr<Category>& cat = nullptr,
                                const std::shared_ptr<cEmployee>& member = nullptr) {
        auto s = sessionAt(p, 2026, 3, day, 9, seconds, notes, cat, member);
        made.push_back(s);
        return s;
    }
    std::shared_ptr<cEmployee> colleague(const QString& name, const QString& initials) {
        auto m = cEmployee::makeLocal(name, initials);
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(m));
        return m;
    }
    std::shared_ptr<Client> client(const QString& name) { return app->ClientKeeper->CreateClient(name); }

    void build(const std::vector<int>& kinds) {
        list->SubtotalList = kinds;
        list->SubTotalShowDetails = false;
        list->SetSessions(made);
        list->CreateMasterSubtotal();
    }
    // The subtotal lines of the first level, without the blank lines, sorted
    // (rows of one name have no order of their own).
    QStringList topRows() const {
        QStringList rows;
        for (const QString& line : listing(*list))
            if (line.startsWith(QLatin1String("S1 ")))
                rows << line;
        rows.sort();
        return rows;
    }
    // The first-level row shown with this label and this duration.
    std::shared_ptr<RowSubtotal> rowShowing(const QString& label, const QString& duration) const {
        const ColumnList& c = *list->ColumnList;
        for (int i = 0; i < list->ListCount(); ++i) {
            auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
            if (row && row->Level() == 1 && list->Cell(i, int(c.Project)).trimmed() == label &&
                list->Cell(i, int(c.Duration)) == duration)
                return row;
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<Session>> made;
};

struct LikeNamedCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    // Makes the records and sessions; runs before the list is built.
    std::function<void(LikeNamedRecordsTest&)> records;
    QStringList rows;        // the first-level rows, sorted
    const char* drillLabel;  // the row drilled into: its label and duration
    const char* drillDuration;
    QStringList drilled;  // the notes the back view shows, sorted
};

TEST_F(LikeNamedRecordsTest, EachRecordKeepsItsOwnRowAndItsOwnDrillDown) {
    const LikeNamedCase cases[] = {
        // R17-01, R17-02
        {"R17-01/02 projects Design and design",
         {2, 1},
         [](LikeNamedRecordsTest& t) {
             auto upper = t.newProject(QStringLiteral("Design"));
             auto lower = t.newProject(QStringLiteral("design"));
             auto sixty = t.newCategory(QStringLiteral("Layout"), Currency::fromUnits(60));
             auto thirty = t.newCategory(QStringLiteral("Calls"), Currency::fromUnits(30));
             t.at(upper, 9, 3600, QStringLiteral("upper"), sixty);
             t.at(lower, 10, 1800, QStringLiteral("lower"), thirty);
         },
         {QStringLiteral("S1 k1 Design | 1:00 | $60.00"), QStringLiteral("S1 k1 design | 0:30 | $15.00")},
         "design",
         "0:30",
         {QStringLiteral("lower")}},
        // R17-03
        {"R17-03 two colleagues named Dana Lee",
         {2, 7},
         [](LikeNamedRecordsTest& t) {
             auto web = t.newProject(QStringLiteral("Web"));
             auto a = t.colleague(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
             auto b = t.colleague(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
             t.at(web, 9, 3600, QStringLiteral("first Dana"), nullptr, a);
             t.at(web, 10, 7200, QStringLiteral("second Dana"), nullptr, b);
         },
         {QStringLiteral("S1 k7 Dana Lee | 1:00 | "), QStringLiteral("S1 k7 Dana Lee | 2:00 | ")},
         "Dana Lee",
         "2:00",
         {QStringLiteral("second Dana")}},
        // R17-04
        {"R17-04 two clients named Acme",
         {2, 12},
         [](LikeNamedRecordsTest& t) {
             auto north = t.newProject(QStringLiteral("North"));
             auto south = t.newProject(QStringLiteral("South"));
             north->SetClient(t.client(QStringLiteral("Acme")));
             south->SetClient(t.client(QStringLiteral("Acme")));
             t.at(north, 9, 3600, QStringLiteral("north work"));
             t.at(south, 10, 7200, QStringLiteral("south work"));
         },
         {QStringLiteral("S1 k12 Acme | 1:00 | "), QStringLiteral("S1 k12 Acme | 2:00 | ")},
         "Acme",
         "2:00",
         {QStringLiteral("south work")}},
        // H1: a timer-on-one-line row stands for its project and category,
        // not for the text the two make together.
        {"H1 project A B with category C, project A with category B C",
         {2, 11},
         [](LikeNamedRecordsTest& t) {
             auto ab = t.newProject(QStringLiteral("A B"));
             auto a = t.newProject(QStringLiteral("A"));
             auto c = t.newCategory(QStringLiteral("C"), Currency());
             auto bc = t.newCategory(QStringLiteral("B C"), Currency());
             t.at(ab, 9, 3600, QStringLiteral("A B doing C"), c);
             t.at(a, 10, 1800, QStringLiteral("A doing B C"), bc);
         },
         {QStringLiteral("S1 k11 A B | 1:00 | "), QStringLiteral("S1 k11 A | 0:30 | ")},
         "A",
         "0:30",
         {QStringLiteral("A doing B C")}},
        {"H1 timer rows of projects Design and design",
         {2, 10},
         [](LikeNamedRecordsTest& t) {
             auto upper = t.newProject(QStringLiteral("Design"));
             auto lower = t.newProject(QStringLiteral("design"));
             t.at(upper, 9, 3600, QStringLiteral("upper"));
             t.at(lower, 10, 1800, QStringLiteral("lower"));
         },
         {QStringLiteral("S1 k10 Design | 1:00 | "), QStringLiteral("S1 k10 design | 0:30 | ")},
         "design",
         "0:30",
         {QStringLiteral("lower")}},
    };
    for (const LikeNamedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        made.clear();
        c.records(*this);
        build(c.kinds);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(topRows(), c.rows);
        auto row = rowShowing(QString::fromUtf8(c.drillLabel), QString::fromUtf8(c.drillDuration));
        if (!row) {
            ADD_FAILURE() << "no row " << c.drillLabel;
            continue;
        }
        EXPECT_EQ(backViewNotes(row), c.drilled);
    }
}

struct RenamedCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    std::function<void(LikeNamedRecordsTest&)> rename;  // after the list is built
    QStringList rows;  // the first-level rows afterwards, sorted
    const char* drillLabel;
    QStringList drilled;
};

// The list is set up as a window does, so it hears the stores; the renamed
// record's row follows the new name and its drill-down still narrows to it.
TEST_F(LikeNamedRecordsTest, ARowRenamedWhileShownStillDrillsDownToItsRecord) {
    const RenamedCase cases[] = {
        // R17-05
        {"R17-05 project Alpha renamed Alpha Studio",
         {2, 1},
         [](LikeNamedRecordsTest& t) {
             t.app->ProjectKeeper->FindProject(QStringLiteral("Alpha"))->SetName(QStringLiteral("Alpha Studio"));
         },
         {QStringLiteral("S1 k1 Alpha Studio | 1:30 | "), QStringLiteral("S1 k1 Beta | 2:00 | ")},
         "Alpha Studio",
         {QStringLiteral("alpha one"), QStringLiteral("alpha two")}},
        // R17-06
        {"R17-06 client Acme renamed Acme Ltd",
         {2, 12},
         [](LikeNamedRecordsTest& t) { t.app->ClientKeeper->GetByName(QStringLiteral("Acme"))->SetName(QStringLiteral("Acme Ltd")); },
         {QStringLiteral("S1 k12 Acme Ltd | 1:30 | "), QStringLiteral("S1 k12 No client | 2:00 | ")},
         "Acme Ltd",
         {QStringLiteral("alpha one"), QStringLiteral("alpha two")}},
    };
    for (const RenamedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        made.clear();
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
        auto alpha = newProject(QStringLiteral("Alpha"));
        auto beta = newProject(QStringLiteral("Beta"));
        alpha->SetClient(client(QStringLiteral("Acme")));
        at(alpha, 2, 3600, QStringLiteral("alpha one"));
        at(alpha, 3, 1800, QStringLiteral("alpha two"));
        at(beta, 4, 7200, QStringLiteral("beta"));
        flush();
        build(c.kinds);
        c.rename(*this);
        deliver();
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(topRows(), c.rows);
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
        auto row = rowShowing(QString::fromUtf8(c.drillLabel), QStringLiteral("1:30"));
        if (!row) {
            ADD_FAILURE() << "no row " << c.drillLabel;
            continue;
        }
        EXPECT_EQ(backViewNotes(row), c.drilled);
    }
}

}  // namespace
