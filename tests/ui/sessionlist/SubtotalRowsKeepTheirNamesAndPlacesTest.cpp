// Subtotal rows show the names of their records character for character
// (markup, a leading "=", tabs, non-BMP characters, 20,000 characters), at
// every level's indent; and a row whose record is renamed or reordered while
// the list shows it takes the place a list built afresh gives it, so the
// list never reads in an order the user did not choose.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "ui/main/ProjectDisplayWin.h"

#include <functional>

namespace {

// What a window does with its list when the stores change whole.
class NamesListWindow : public ProjectDisplayWin {
public:
    explicit NamesListWindow(SessionBox_o* list) : mList(list) {
        App::instance()->OnFullRefresh(this, [this] { mList->UpdateSessions(); });
    }
    void ReplayFrozenUpdates() override { mList->CatchUpAfterFreeze(); }

private:
    SessionBox_o* mList;
};

class SubtotalRowsKeepTheirNamesAndPlaces : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        clock->setNow(localTextMs(QStringLiteral("2026-06-15 12:00:00 +00:00")));
    }
    void TearDown() override {
        window.reset();
        made.clear();
        alpha.reset();
        gamma.reset();
        work.reset();
        ann.reset();
        cy.reset();
        SessionListFixture::TearDown();
    }
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int day, int64_t seconds, const QString& notes,
                                const std::shared_ptr<Category>& cat = nullptr,
                                const std::shared_ptr<cEmployee>& member = nullptr) {
        auto s = sessionAt(p, 2026, 3, day, 9, seconds, notes, cat, member);
        made.push_back(s);
        return s;
    }
    // A live list, registered on the buses as a window's is, with these kinds.
    void showLive(const std::vector<int>& kinds, bool details) {
        list = makeList(true);
        window = std::make_unique<NamesListWindow>(list.get());
        window->show();
        // The projects of the sessions, as the view hands them over.
        list->ShowAllProjects = false;
        list->myProjects = {nullptr};
        for (const auto& s : made)
            if (std::find(list->myProjects.begin(), list->myProjects.end(), s->myProject()) == list->myProjects.end())
                list->myProjects.push_back(s->myProject());
        list->SubtotalList = kinds;
        list->SubTotalShowDetails = details;
        list->UpdateSessions();
        // The list's own options stand: a view left marked for applying
        // would be applied over them at the next post of the project store.
        view().SessionBoxReloadNeeded = false;
        view().SortNeeded = false;
    }
    // The first-level subtotal lines, in the list's order, blank lines left out.
    QStringList topRows() const {
        QStringList rows;
        for (const QString& line : listing(*list))
            if (line.startsWith(QLatin1String("S1 ")))
                rows << line;
        return rows;
    }

    std::shared_ptr<Project> alpha, gamma;
    std::shared_ptr<Category> work;
    std::shared_ptr<cEmployee> ann, cy;
    std::shared_ptr<cEmployee> colleague(const QString& name, const QString& initials) {
        auto m = cEmployee::makeLocal(name, initials);
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(m));
        return m;
    }

    std::vector<std::shared_ptr<Session>> made;
    std::unique_ptr<NamesListWindow> window;
};

QString longName() {
    // 20,000 UTF-16 units, the last two a non-BMP character.
    QString name(19998, QLatin1Char('x'));
    name += QString::fromUtf8("\xF0\x9F\x93\x81");  // U+1F4C1
    return name;
}

// C24: the label of a project, category or client row is the record's name
// as typed, after the indent of its level (none at level 1, three spaces at
// level 2, six at level 3), whatever characters it holds.
TEST_F(SubtotalRowsKeepTheirNamesAndPlaces, ARowsLabelIsItsRecordsNameAsTyped) {
    const QString names[] = {
        QStringLiteral("<b>A&amp;B</b> & <i>"),
        QStringLiteral("=1+2"),
        QStringLiteral("+49 -x @y"),
        QString::fromUtf8("\xF0\x9F\x93\x81 \xC3\x9Cr\xC3\xBCn"),  // a folder, "Ürün"
        QString::fromUtf8("tab\there\xC2\xA0nbsp"),
        QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc"),  // right-to-left text
        longName(),
    };
    struct Level {
        const char* name;
        std::vector<int> kinds;
        int nameLevel;  // the level of the row named after the record
        QString indent;
    };
    const Level levels[] = {
        {"project at level 1", {2, 1}, 1, QString()},
        {"category at level 2", {2, 4, 3}, 2, QStringLiteral("   ")},
        {"client at level 3", {2, 8, 4, 12}, 3, QStringLiteral("      ")},
    };
    for (const Level& level : levels) {
        for (const QString& name : names) {
            SCOPED_TRACE(std::string(level.name) + ": " + name.left(40).toStdString());
            TearDown();
            SetUp();
            auto p = newProject(level.kinds.back() == 1 ? name : QStringLiteral("Plain"));
            auto cat = newCategory(level.kinds.back() == 3 ? name : QStringLiteral("Work"), Currency::fromUnits(60));
            if (level.kinds.back() == 12)
                p->SetClient(app->ClientKeeper->CreateClient(name));
            at(p, 10, 5400, QStringLiteral("one"), cat);
            at(p, 10, 1800, QStringLiteral("two"), cat);
            buildOver(made, level.kinds, false);
            const ColumnList& c = *list->ColumnList;
            int found = 0;
            for (int i = 0; i < list->ListCount(); ++i) {
                const auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
                if (!row || row->Level() != level.nameLevel)
                    continue;
                ++found;
                EXPECT_EQ(list->Cell(i, int(c.Project)), level.indent + name);
                EXPECT_EQ(list->Cell(i, int(c.Duration)), QStringLiteral("2:00"));
                EXPECT_EQ(list->Cell(i, int(c.Money)), QStringLiteral("$120.00"));
            }
            EXPECT_EQ(found, 1);
        }
    }
}

struct PlaceCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    int sortColumnSubtotals;  // 0 (menu order) or the Project column (names)
    bool details;             // session lines shown, sorted by project name
    std::function<void(SubtotalRowsKeepTheirNamesAndPlaces&)> change;
    QStringList rows;  // the first-level rows afterwards, in the list's order
};

// Added after the first cases ran: rows sorted by name or menu order whose
// record is renamed or given another menu order while shown (as a sync from
// another computer changes them, with no full refresh). Projects Alpha
// (menu order 1, 1:00), Beta (2, 0:30) and Gamma (3, 2:00).
TEST_F(SubtotalRowsKeepTheirNamesAndPlaces, ARowRenamedOrReorderedWhileShownTakesItsNewPlace) {
    const PlaceCase cases[] = {
        {"C25 a project renamed past the others, rows by name",
         {2, 1},
         4,
         false,
         [](SubtotalRowsKeepTheirNamesAndPlaces& t) {
             t.app->ProjectKeeper->RenameProject(t.alpha, QStringLiteral("Zulu"));
         },
         {QStringLiteral("S1 k1 Beta | 0:30 | "), QStringLiteral("S1 k1 Gamma | 2:00 | "),
          QStringLiteral("S1 k1 Zulu | 1:00 | ")}},
        {"C26 a project moved last in the menu order, rows by menu order",
         {2, 1},
         0,
         false,
         [](SubtotalRowsKeepTheirNamesAndPlaces& t) { t.alpha->SetMenuOrder(9); },
         {QStringLiteral("S1 k1 Beta | 0:30 | "), QStringLiteral("S1 k1 Gamma | 2:00 | "),
          QStringLiteral("S1 k1 Alpha | 1:00 | ")}},
        {"C27 a project renamed under a day row, rows by name",
         {2, 4, 1},
         4,
         false,
         [](SubtotalRowsKeepTheirNamesAndPlaces& t) {
             t.app->ProjectKeeper->RenameProject(t.alpha, QStringLiteral("Zulu"));
         },
         {QStringLiteral("S1 k4 Tues Mar 10 | 3:30 | ")}},
        {"C32 a project renamed, its session lines by project name under a day row",
         {2, 4},
         4,
         true,
         [](SubtotalRowsKeepTheirNamesAndPlaces& t) {
             t.app->ProjectKeeper->RenameProject(t.alpha, QStringLiteral("Zulu"));
         },
         {QStringLiteral("S1 k4 Tues Mar 10 | 3:30 | ")}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        alpha = newProject(QStringLiteral("Alpha"));
        auto beta = newProject(QStringLiteral("Beta"));
        auto gamma = newProject(QStringLiteral("Gamma"));
        alpha->SetMenuOrder(1);
        beta->SetMenuOrder(2);
        gamma->SetMenuOrder(3);
        at(alpha, 10, 3600, QStringLiteral("alpha"));
        at(beta, 10, 1800, QStringLiteral("beta"));
        at(gamma, 10, 7200, QStringLiteral("gamma"));
        flush();
        view().SortColumnSubtotals = c.sortColumnSubtotals;
        view().SortColumnDetails = list->ColumnList->Project;
        showLive(c.kinds, c.details);
        ASSERT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        c.change(*this);
        deliver(made);
        QCoreApplication::processEvents();
        deliver(made);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(topRows(), c.rows);
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
    }
}

struct RecordChangeCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    const char* sortBy;  // "budget" or "duration"
    bool reverse;
    std::function<void(SubtotalRowsKeepTheirNamesAndPlaces&)> change;
    QStringList rows;  // the first-level rows afterwards, in the list's order
};

// Added after the first cases ran: rows sorted by what their records hold
// (budget share, totals) while a record's setting changes, as a sync or the
// project editor changes it, without any session being edited.
// Alpha: 1:00 at $60 (category Work), budget 10 h (share 10%);
// Beta: 0:30 at $60 (Work), budget 2 h (25%);
// Gamma: 2:00 at $20 (category Other), budget 40 h (5%).
// Alpha's session is Ann's, Beta's Bob's, Gamma's Cy's.
const std::vector<RecordChangeCase>& recordChangeCases() {
    static const std::vector<RecordChangeCase> cases = {
        {"C28 Gamma's budget cut to 1 h: it has used 200%, the most, and sorts last",
         {2, 1},
         "budget",
         false,
         [](SubtotalRowsKeepTheirNamesAndPlaces& t) { t.gamma->SetBudgetedHours(1); },
         {QStringLiteral("S1 k1 Alpha | 1:00 | $60.00"), QStringLiteral("S1 k1 Beta | 0:30 | $30.00"),
          QStringLiteral("S1 k1 Gamma | 2:00 | $40.00")}},
        {"C29 Beta's session handed to Cy: the member rows, by duration reversed",
         {2, 7},
         "duration",
         true,
         [](SubtotalRowsKeepTheirNamesAndPlaces& t) { t.made[1]->SetEmployee(t.cy); },
         {QStringLiteral("S1 k7 Cy Three | 2:30 | $70.00"), QStringLiteral("S1 k7 Ann One | 1:00 | $60.00")}},
    };
    return cases;
}

class RowsSortedByWhatTheirRecordsHold : public SubtotalRowsKeepTheirNamesAndPlaces,
                                         public ::testing::WithParamInterface<size_t> {};

TEST_P(RowsSortedByWhatTheirRecordsHold, FollowTheRecords) {
    {
        const RecordChangeCase& c = recordChangeCases()[GetParam()];
        SCOPED_TRACE(c.name);
        alpha = newProject(QStringLiteral("Alpha"));
        auto beta = newProject(QStringLiteral("Beta"));
        gamma = newProject(QStringLiteral("Gamma"));
        alpha->SetBudgetedHours(10);
        beta->SetBudgetedHours(2);
        gamma->SetBudgetedHours(40);
        work = newCategory(QStringLiteral("Work"), Currency::fromUnits(60));
        auto other = newCategory(QStringLiteral("Other"), Currency::fromUnits(20));
        ann = colleague(QStringLiteral("Ann One"), QStringLiteral("AA"));
        auto bob = colleague(QStringLiteral("Bob Two"), QStringLiteral("BB"));
        cy = colleague(QStringLiteral("Cy Three"), QStringLiteral("CC"));
        at(alpha, 10, 3600, QStringLiteral("alpha"), work, ann);
        at(beta, 10, 1800, QStringLiteral("beta"), work, bob);
        at(gamma, 10, 7200, QStringLiteral("gamma"), other, cy);
        flush();
        deliver(made);
        const ColumnList& columns = *list->ColumnList;
        const std::string by = c.sortBy;
        view().SortColumnSubtotals = by == "budget" ? columns.Budget : columns.Duration;
        view().ReverseSortSubtotals = c.reverse;
        showLive(c.kinds, false);
        ASSERT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        c.change(*this);
        deliver(made);
        QCoreApplication::processEvents();
        deliver(made);
        QCoreApplication::processEvents();
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(topRows(), c.rows);
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RowsSortedByWhatTheirRecordsHold,
                         ::testing::Range(size_t(0), recordChangeCases().size()));

}  // namespace
