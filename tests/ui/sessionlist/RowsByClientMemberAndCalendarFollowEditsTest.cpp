// A seeded walk of edits under the groupings a list of projects alone does
// not reach: by client, by team member, by year, by month and then week (a
// week cut at the month's edge), and these mixed with projects and days.
// Between the steps the records the rows stand for change too: a project
// moves to another client or to none, clients, team members, projects and
// categories are renamed, a category's rate changes (so every row's money
// moves), sessions change hands, days and lengths, expenses come and go.
// After each step the list shows, line by line, what a list built afresh
// shows; a failure names the seed, the step and the first line that differs.
// The clock stands still in mid-March 2026, so that no minute turns over
// between the live list and the fresh build and every session is of the
// current year.

#include "tests/ui/sessionlist/SessionListWalkFixture.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QDateTime>

namespace {

class RowsByClientMemberAndCalendar : public SessionListWalk {
public:
    void SetUp() override {
        holdClockAt(QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch());
        SessionListFixture::SetUp();
        clients = {app->ClientKeeper->CreateClient(QStringLiteral("Acme")),
                   app->ClientKeeper->CreateClient(QStringLiteral("Bolt"))};
        for (const char* name : {"North", "South", "East", "West"})
            projects.push_back(newProject(QString::fromLatin1(name)));
        projects[0]->SetClient(clients[0]);
        projects[1]->SetClient(clients[0]);
        projects[2]->SetClient(clients[1]);
        // West has no client: its row is "No client".
        categories = {newCategory(QStringLiteral("Code"), Currency::fromUnits(60)),
                      newCategory(QStringLiteral("Talk"), Currency::fromUnits(90))};
        for (const char* name : {"Dana", "Sam Roe", "Kim"}) {
            auto m = cEmployee::makeLocal(QString::fromLatin1(name), QString::fromLatin1(name).left(2));
            EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(m));
            members.push_back(m);
        }
        // 30 sessions from 23 February to 8 March: the weeks of 23 February
        // and 2 March, the one cut by the month's edge.
        for (int i = 0; i < 30; ++i)
            sessionAt(projects[size_t(i % 4)], 2026, 3, 1, 8, 60 * (5 + i * 7 % 115),
                      QStringLiteral("n%1").arg(i * 37 % 101, 3, 10, QLatin1Char('0')),
                      categories[size_t(i % 2)], members[size_t(i % 3)])
                ->SetDate(startOn(i % 14, 8 + i % 3, i));
        view().ShowZeroDurationSubtotals = false;
        // Every project shown, as the view has it: a post of the project
        // store then reloads the list's sessions.
        list = makeList(true);
        list->SubtotalList = {12};
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
        showList();
    }

    // A start on the day that many days after 23 February 2026, one no other
    // session of the test has: rows that tie on their sort key stand in the
    // order they came, which a rebuild does not know.
    Date startOn(int dayFrom23Feb, int hour, int minute) {
        const QDate day = QDate(2026, 2, 23).addDays(dayFrom23Feb);
        for (;; minute = (minute + 7) % 60) {
            Date d = Date::fromLocalFields(day.year(), day.month(), day.day(), hour);
            d.SetTotalSeconds(d.TotalSeconds() + 60 * minute);
            if (starts.insert(qint64(d.TotalSeconds())).second)
                return d;
        }
    }
    // The sessions by their starts, which no two share.
    std::vector<std::shared_ptr<Session>> universe() const override {
        auto all = app->SessionKeeper->GetAllSessions();
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
            return a->TheDate().TotalSeconds() < b->TheDate().TotalSeconds();
        });
        return all;
    }

    std::vector<std::shared_ptr<Client>> clients;
    std::vector<std::shared_ptr<Project>> projects;
    std::vector<std::shared_ptr<Category>> categories;
    std::vector<std::shared_ptr<cEmployee>> members;
    std::set<qint64> starts;
    int renames = 0;
};

void walk(RowsByClientMemberAndCalendar& t, unsigned seed, int steps) {
    SessionListWalk::Draws d(seed);
    const auto pick = [&d](size_t n) { return d.pick(n); };
    const auto chance = [&d](int percent) { return d.chance(percent); };
    SessionBox_o& list = *t.list;
    ViewData& view = t.view();
    const ColumnList c;
    const std::vector<std::vector<int>> kindLists = {{12}, {7}, {8}, {6, 5}, {12, 1}, {7, 4}, {1, 7}, {6, 12, 5},
                                                     {8, 6}, {12, 7, 1}};
    const std::vector<int64_t> detailSorts = {0, c.Comment, c.Duration, c.Money, c.Category, c.Project};
    const std::vector<int64_t> subtotalSorts = {0, c.Project};
    const auto some = [&](size_t most) { return t.some(d, most); };
    // A new name no record of the test has had: rows of one name have no
    // order of their own.
    const auto freshName = [&t](const char* stem) { return QStringLiteral("%1 %2").arg(QLatin1String(stem)).arg(++t.renames); };
    using Step = SessionListWalk::Step;
    const Step views[] = {
        {"subtotal kinds",
         [&] {
             const auto& k = kindLists[pick(kindLists.size())];
             list.SubtotalList.assign(k.begin(), k.end());
         }},
        {"session lines shown or not", [&] { list.SubTotalShowDetails = !list.SubTotalShowDetails; }},
        {"the sessions' sort", [&] { view.SortColumnDetails = detailSorts[pick(detailSorts.size())]; }},
        {"the sessions' sort reversed", [&] { view.ReverseSortDetails = !view.ReverseSortDetails; }},
        {"the subtotals' sort", [&] { view.SortColumnSubtotals = subtotalSorts[pick(subtotalSorts.size())]; }},
        {"the subtotals' sort reversed", [&] { view.ReverseSortSubtotals = !view.ReverseSortSubtotals; }},
    };
    const Step changes[] = {
        {"sessions given to another team member",
         [&] {
             for (const auto& s : some(5))
                 s->SetEmployee(t.members[pick(t.members.size())]);
         }},
        {"a project moved to another client, or to none",
         [&] {
             const auto& p = t.projects[pick(t.projects.size())];
             p->SetClient(chance(25) ? nullptr : t.clients[pick(t.clients.size())]);
         }},
        {"a client renamed", [&] { t.clients[pick(t.clients.size())]->SetName(freshName("Client")); }},
        {"a team member renamed",
         [&] {
             const QString name = freshName("Member");
             t.members[pick(t.members.size())]->Rename(name, QStringLiteral("M%1").arg(t.renames), true);
             // The windows that rename a member then redraw every window.
             t.app->UpdateAllWindows();
         }},
        {"a project renamed", [&] { t.projects[pick(t.projects.size())]->SetName(freshName("Project")); }},
        {"a category's rate changed",
         [&] { t.categories[pick(t.categories.size())]->SetRate(Currency::fromUnits(int64_t(30 + pick(100)))); }},
        {"moved to other days",
         [&] {
             for (const auto& s : some(6))
                 s->SetDate(t.startOn(int(pick(14)), 7 + int(pick(5)), int(pick(60))));
         }},
        {"moved to other projects",
         [&] {
             for (const auto& s : some(5))
                 s->SetProject(t.projects[pick(t.projects.size())], false);
         }},
        {"retimed",
         [&] {
             for (const auto& s : some(5))
                 s->SetTime(int64_t(60 * (1 + pick(180))));
         }},
        {"an expense made",
         [&] {
             const auto& p = t.projects[pick(t.projects.size())];
             p->AddExpense(t.startOn(int(pick(14)), 13, int(pick(60))), 0,
                           QStringLiteral("x%1").arg(pick(101), 3, 10, QLatin1Char('0')), t.categories[0],
                           Currency::fromCents(int64_t(100 + pick(5000))), Currency(), QString(), true, false,
                           t.members[pick(t.members.size())], false, QString(), true);
         }},
        {"marked done one by one",
         [&] {
             for (const auto& s : some(4))
                 s->SetTickedAndRepost(!s->GetTicked());
         }},
        {"deleted",
         [&] {
             for (const auto& s : some(2)) {
                 t.deleted.push_back(s);
                 s->Delete(false, nullptr, false, false);
             }
         }},
    };
    const auto settings = [&list] {
        QStringList k;
        for (const int kind : list.SubtotalList)
            k << QString::number(kind);
        return "kinds [" + k.join(',').toStdString() + "]";
    };
    for (int step = 0; step < steps; ++step)
        ASSERT_NO_FATAL_FAILURE(t.walkStep(d, seed, step, 25, views, changes, settings));
}

TEST_P(RowsByClientMemberAndCalendar, EveryEditLeavesTheLinesOfAFreshBuild) {
    walk(*this, GetParam(), 40);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RowsByClientMemberAndCalendar, ::testing::Range(1u, 21u));

}  // namespace
