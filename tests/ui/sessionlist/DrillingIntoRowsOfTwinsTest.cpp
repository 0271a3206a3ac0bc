// Drilling into a subtotal row of a record whose name another record shares
// but for letter case or blanks at its ends: the back view lists the
// sessions of the row's own record, never those of its twin.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

#include <functional>

namespace {

class DrillingIntoRowsOfTwins : public SessionListFixture {
public:
    // Makes a session at 9 o'clock on a day of March 2026 and adds it to `made`, the list the test
    // hands to SetSessions; a session made without this helper would not reach the rows. Cases
    // about projects or clients leave the category null.
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int day, int64_t seconds, const QString& notes,
                                const std::shared_ptr<Category>& cat = nullptr) {
        auto s = sessionAt(p, 2026, 3, day, 9, seconds, notes, cat);
        made.push_back(s);
        return s;
    }
    // The first-level row whose duration cell reads this (the twins'
    // labels may read alike).
    std::shared_ptr<RowSubtotal> rowOfDuration(const QString& duration) const {
        // The first match wins, so a case must give its first-level rows different totals.
        const ColumnList& c = *list->ColumnList;
        for (int i = 0; i < list->ListCount(); ++i) {
            auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
            // The level keeps out a row of another level that happens to show the same total.
            if (row && row->Level() == 1 && list->Cell(i, int(c.Duration)) == duration)
                return row;
        }
        return nullptr;
    }
    // The sessions of the current case, both the rows' source and what the invariants are checked
    // against.
    std::vector<std::shared_ptr<Session>> made;
};

struct TwinCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    // Takes the fixture as an argument because it runs later, once the case has a fresh one, and
    // not while the table is built.
    std::function<void(DrillingIntoRowsOfTwins&)> records;
    const char* duration;  // the row drilled into, by its total
    QStringList drilled;   // the notes its back view lists, sorted
};

TEST_F(DrillingIntoRowsOfTwins, TheBackViewListsTheRowsOwnRecord) {
    // In each case the twin has 1800 seconds (0:30) and the record drilled into 4500 (1:15). Were
    // the two merged into one row, it would read 1:45 and no row of 1:15 would be found; were they
    // mixed up on drilling, the twin's note would appear in the back view.
    const TwinCase cases[] = {
        {"A3 projects \" Design\" and \"Design\", into Design",
         {2, 1},
         [](DrillingIntoRowsOfTwins& t) {
             auto spaced = t.newProject(QStringLiteral(" Design"));
             auto plain = t.newProject(QStringLiteral("Design"));
             t.at(spaced, 9, 1800, QStringLiteral("spaced"));
             t.at(plain, 10, 4500, QStringLiteral("plain"));
         },
         "1:15",
         {QStringLiteral("plain")}},
        {"A3 projects \"Design\" and \"Design \", into \"Design \"",
         {2, 1},
         [](DrillingIntoRowsOfTwins& t) {
             auto plain = t.newProject(QStringLiteral("Design"));
             // Here the name with the blank is the one drilled into, the reverse of the case
             // above, and the blank is at the end.
             auto spaced = t.newProject(QStringLiteral("Design "));
             t.at(plain, 9, 1800, QStringLiteral("plain"));
             t.at(spaced, 10, 4500, QStringLiteral("spaced"));
         },
         "1:15",
         {QStringLiteral("spaced")}},
        {"A4 categories Meeting and MEETING, into MEETING",
         {2, 3},
         [](DrillingIntoRowsOfTwins& t) {
             auto web = t.newProject(QStringLiteral("Web"));
             auto lower = t.newCategory(QStringLiteral("Meeting"), Currency::fromUnits(40));
             auto upper = t.newCategory(QStringLiteral("MEETING"), Currency::fromUnits(90));
             t.at(web, 9, 1800, QStringLiteral("lower"), lower);
             t.at(web, 10, 4500, QStringLiteral("upper"), upper);
         },
         "1:15",
         {QStringLiteral("upper")}},
        {"A5 clients Acme and ACME, into ACME",
         {2, 12},
         [](DrillingIntoRowsOfTwins& t) {
             // The projects' names differ plainly, so the clients' names are the only ones that
             // can be confused.
             auto p1 = t.newProject(QStringLiteral("P1"));
             auto p2 = t.newProject(QStringLiteral("P2"));
             p1->SetClient(t.app->ClientKeeper->CreateClient(QStringLiteral("Acme")));
             p2->SetClient(t.app->ClientKeeper->CreateClient(QStringLiteral("ACME")));
             t.at(p1, 9, 1800, QStringLiteral("lower"));
             t.at(p2, 10, 4500, QStringLiteral("upper"));
         },
         "1:15",
         {QStringLiteral("upper")}},
        {"A5 clients \"Acme\" and \" Acme\", into Acme",
         {2, 12},
         [](DrillingIntoRowsOfTwins& t) {
             auto p1 = t.newProject(QStringLiteral("P1"));
             auto p2 = t.newProject(QStringLiteral("P2"));
             p1->SetClient(t.app->ClientKeeper->CreateClient(QStringLiteral(" Acme")));
             p2->SetClient(t.app->ClientKeeper->CreateClient(QStringLiteral("Acme")));
             t.at(p1, 9, 1800, QStringLiteral("spaced"));
             t.at(p2, 10, 4500, QStringLiteral("plain"));
         },
         "1:15",
         {QStringLiteral("plain")}},
    };
    for (const TwinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the body, so each case first tears down what
        // stands; the last case is torn down by the framework.
        TearDown();
        SetUp();
        // This list belongs to the test class and outlives the fixture's restart: without clearing
        // it, the sessions of the case before would be laid out again.
        made.clear();
        c.records(*this);
        // The kinds and the details switch are set before CreateMasterSubtotal lays out the rows.
        list->SubtotalList = c.kinds;
        list->SubTotalShowDetails = false;
        list->SetSessions(made);
        list->CreateMasterSubtotal();
        // A fatal failure in the check is recorded here, and the case still goes on to the
        // drill-down.
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        auto row = rowOfDuration(QString::fromUtf8(c.duration));
        // A missing row fails this case with the list printed and moves on, so the later cases
        // still run and no null row is drilled into.
        if (!row) {
            ADD_FAILURE() << "no row of " << c.duration << "\n" << listing(*list).join(QLatin1Char('\n')).toStdString();
            continue;
        }
        EXPECT_EQ(backViewNotes(row), c.drilled);
    }
}

}  // namespace
