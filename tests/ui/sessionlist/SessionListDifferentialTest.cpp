// A seeded walk of random steps through what changes a session list: its
// sessions moved between projects and days, retimed, given other notes,
// categories and rates, marked done, deleted, made and timed through their
// own setters and the list's commands, rows selected, projects given or
// denied a divider, and every option of the view between them (subtotal
// kinds, session lines, blank lines between groups or after dividers only,
// the sorts in both directions, done sessions and empty subtotals hidden, a
// search, one category shown).
// The changes reach the list as the program delivers them: by firings of
// the later calls, by the buses directly, or held by a freeze that ends.
// After each step the list shows, line by line (kind, order, selection,
// every column's text, the totals), what a list built afresh shows; a
// failure names the seed and the first line that differs.
// The clock stands still through the walk: a timing session's minutes would
// otherwise go on between the live list's figures and the fresh build's,
// and a minute turning over in that gap reads as a difference.

#include "tests/ui/sessionlist/SessionListWalkFixture.h"

#include "model/category/Category.h"

#include <QDateTime>

namespace {

class SessionListDifferential : public SessionListWalk {
public:
    void SetUp() override {
        holdClockAt(QDateTime::currentMSecsSinceEpoch());
        SessionListFixture::SetUp();
        // Big and Mid have dividers after them; Big's group holds more
        // sessions than a group places one by one.
        for (const char* name : {"Big", "Mid", "Small", "Tiny"})
            projects.push_back(newProject(QString::fromLatin1(name)));
        projects[0]->SetdividerFollows(true);
        projects[1]->SetdividerFollows(true);
        outside = newProject(QStringLiteral("Outside"));
        categories = {newCategory(QStringLiteral("Code"), Currency::fromUnits(60)),
                      newCategory(QStringLiteral("Talk"), Currency::fromUnits(90))};
        const int counts[] = {45, 24, 9, 2};
        int made = 0;
        for (size_t p = 0; p < projects.size(); ++p)
            for (int i = 0; i < counts[p]; ++i, ++made) {
                auto s = sessionAt(projects[p], 2026, 3, 5, 8, 60 * (5 + made * 7 % 115),
                                   QStringLiteral("n%1").arg(made * 37 % 101, 3, 10, QLatin1Char('0')),
                                   categories[size_t(made % 2)]);
                s->SetDate(startOn(5 + made % 6, 8 + made % 3, made));
                madeInOrder.push_back(s);
            }
        view().ShowZeroDurationSubtotals = true;
        list = makeList(true);
        list->ShowAllProjects = false;
        list->myProjects = {nullptr};
        for (const auto& p : projects)
            list->myProjects.push_back(p);
        list->SubtotalList = {1};
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
        showList();
    }

    // A start no other session of the test has: rows that tie on their
    // sort key stand in the order they came, which a rebuild does not
    // know.
    Date startOn(int day, int hour, int minute) {
        for (;; minute = (minute + 7) % 60) {
            Date d = Date::fromLocalFields(2026, 3, day, hour);
            d.SetTotalSeconds(d.TotalSeconds() + 60 * minute);
            if (starts.insert(qint64(d.TotalSeconds())).second)
                return d;
        }
    }

    // The sessions in the order the test made them.
    std::vector<std::shared_ptr<Session>> universe() const override {
        auto all = app->SessionKeeper->GetAllSessions();
        std::map<const Session*, size_t> order;
        for (size_t i = 0; i < madeInOrder.size(); ++i)
            order.emplace(madeInOrder[i].get(), i);
        const auto rank = [&order](const std::shared_ptr<Session>& s) {
            const auto at = order.find(s.get());
            return at == order.end() ? order.size() : at->second;
        };
        std::stable_sort(all.begin(), all.end(),
                         [&rank](const auto& a, const auto& b) { return rank(a) < rank(b); });
        return all;
    }

    std::vector<std::shared_ptr<Project>> projects;
    std::shared_ptr<Project> outside;
    std::vector<std::shared_ptr<Category>> categories;
    std::vector<std::shared_ptr<Session>> madeInOrder;
    std::set<qint64> starts;
};

// One seeded walk; stops at the first step whose list differs from a fresh
// build.
void walk(SessionListDifferential& t, unsigned seed, int steps) {
    SessionListWalk::Draws d(seed);
    const auto pick = [&d](size_t n) { return d.pick(n); };
    const auto chance = [&d](int percent) { return d.chance(percent); };
    SessionBox_o& list = *t.list;
    ViewData& view = t.view();
    const ColumnList c;
    const std::vector<std::vector<int>> kindLists = {{1}, {1, 4}, {4}, {4, 1}, {3}, {1, 3}, {5, 1}, {6}, {}};
    const std::vector<int64_t> detailSorts = {0, c.Comment, c.Duration, c.Money, c.Category, c.Project};
    // Groups sorted by their names or menu order: a group sorted by its
    // totals keeps its place when they change (until the next rebuild).
    const std::vector<int64_t> subtotalSorts = {0, c.Project};
    const auto some = [&](size_t most) { return t.some(d, most); };
    const auto selectSome = [&] {
        list.clearSelection();
        for (const auto& s : some(4))
            for (int row = 0; row < list.ListCount(); ++row)
                if (list.GetSession(row) == s)
                    list.SetRowSelected(row, true);
    };
    // A view changed through its setters is applied again at the next post
    // of the project store, over the options the walk sets on the list.
    const auto settled = [&view] {
        view.SetSessionReloadNeeded(false);
        view.SessionBoxReloadNeeded = false;
    };
    using Step = SessionListWalk::Step;
    const Step kinds[] = {
        {"subtotal kinds",
         [&] {
             const auto& k = kindLists[pick(kindLists.size())];
             list.SubtotalList.assign(k.begin(), k.end());
         }},
        {"session lines shown or not", [&] { list.SubTotalShowDetails = !list.SubTotalShowDetails; }},
        {"blank lines after dividers only, or between groups",
         [&] { list.BlankLinesFollowUserDividers = !list.BlankLinesFollowUserDividers; }},
        {"the sessions' sort", [&] { view.SortColumnDetails = detailSorts[pick(detailSorts.size())]; }},
        {"the sessions' sort reversed", [&] { view.ReverseSortDetails = !view.ReverseSortDetails; }},
        {"the subtotals' sort", [&] { view.SortColumnSubtotals = subtotalSorts[pick(subtotalSorts.size())]; }},
        {"the subtotals' sort reversed", [&] { view.ReverseSortSubtotals = !view.ReverseSortSubtotals; }},
        {"done sessions hidden or shown",
         [&] {
             view.SetShowComplete(!view.ShowComplete());
             settled();
         }},
        {"a search",
         [&] {
             static const char* const texts[] = {"", "", "n0", "n05", "n1"};
             view.SetSearchText(QString::fromLatin1(texts[pick(std::size(texts))]));
             settled();
         }},
        {"one category shown, or all",
         [&] {
             list.CatsHaveAll = !list.CatsHaveAll;
             list.Cats = {nullptr, t.categories[pick(t.categories.size())]};
         }},
        {"empty subtotals hidden or shown",
         [&] { view.ShowZeroDurationSubtotals = !view.ShowZeroDurationSubtotals; }},
    };
    const Step changes[] = {
        {"moved to other projects",
         [&] {
             for (const auto& s : some(6))
                 s->SetProject(chance(10) ? t.outside : t.projects[pick(t.projects.size())], false);
         }},
        {"moved to other days",
         [&] {
             for (const auto& s : some(8))
                 s->SetDate(t.startOn(4 + int(pick(7)), 7 + int(pick(5)), int(pick(60))));
         }},
        {"retimed", [&] {
             for (const auto& s : some(6))
                 s->SetTime(int64_t(60 * (1 + pick(180))));
         }},
        {"other notes", [&] {
             for (const auto& s : some(4))
                 s->SetComment(QStringLiteral("n%1").arg(pick(101), 3, 10, QLatin1Char('0')));
         }},
        {"other categories", [&] {
             for (const auto& s : some(5))
                 s->SetTheCategory(t.categories[pick(t.categories.size())]);
         }},
        {"other rates", [&] {
             for (const auto& s : some(5))
                 s->SetRate(Currency::fromUnits(int64_t(30 + pick(100))));
         }},
        {"marked done or not by the list's command", [&] {
             selectSome();
             list.SetTicked(true, chance(70));
         }},
        {"marked done one by one", [&] {
             for (const auto& s : some(5))
                 s->SetTickedAndRepost(!s->GetTicked());
         }},
        {"deleted", [&] {
             for (const auto& s : some(3)) {
                 t.deleted.push_back(s);
                 s->Delete(false, nullptr, false, false);
             }
         }},
        {"deleted by the list's command", [&] {
             selectSome();
             for (const int row : list.SelectedRows())
                 if (const auto s = list.GetSession(row))
                     t.deleted.push_back(s);
             list.mEditDelete(false);
         }},
        {"made", [&] {
             for (size_t i = 1 + pick(3); i > 0; --i) {
                 const auto s =
                     t.sessionAt(t.projects[pick(t.projects.size())], 2026, 3, 4, 7, int64_t(60 * (1 + pick(120))),
                                 QStringLiteral("n%1").arg(pick(101), 3, 10, QLatin1Char('0')),
                                 t.categories[pick(t.categories.size())]);
                 t.madeInOrder.push_back(s);
                 s->SetDate(t.startOn(4 + int(pick(7)), 7 + int(pick(5)), int(pick(60))));
             }
         }},
        {"timing started or stopped", [&] {
             const auto s = some(1).front();
             if (s->IsTiming())
                 s->StopTiming(true, true);
             else
                 s->StartTiming(false);
         }},
        {"rows selected", selectSome},
        {"a project's divider", [&] {
             const auto& p = t.projects[pick(t.projects.size())];
             p->SetdividerFollows(!p->dividerFollows());
             list.UpdateAllRows();
         }},
    };
    // The options in force, for the failure's message.
    const auto settings = [&] {
        QStringList k;
        for (const int kind : list.SubtotalList)
            k << QString::number(kind);
        return QStringLiteral("kinds [%1]%2%3, sessions sorted by column %4%5, subtotals by %6%7%8%9, search '%10'%11")
            .arg(k.join(QLatin1Char(',')), list.SubTotalShowDetails ? QStringLiteral(" with session lines") : QString(),
                 list.BlankLinesFollowUserDividers ? QStringLiteral(", blank lines after dividers only") : QString())
            .arg(view.SortColumnDetails)
            .arg(view.ReverseSortDetails ? QStringLiteral(" reversed") : QString())
            .arg(view.SortColumnSubtotals)
            .arg(view.ReverseSortSubtotals ? QStringLiteral(" reversed") : QString(),
                 view.ShowComplete() ? QString() : QStringLiteral(", done hidden"),
                 view.ShowZeroDurationSubtotals ? QString() : QStringLiteral(", empty subtotals hidden"),
                 view.SearchText, list.CatsHaveAll ? QString() : QStringLiteral(", one category"))
            .toStdString();
    };
    for (int step = 0; step < steps; ++step)
        ASSERT_NO_FATAL_FAILURE(t.walkStep(d, seed, step, 20, kinds, changes, settings));
}

TEST_P(SessionListDifferential, EveryStepLeavesTheLinesOfAFreshBuild) {
    walk(*this, GetParam(), 40);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SessionListDifferential, ::testing::Range(1u, 25u));

}  // namespace
