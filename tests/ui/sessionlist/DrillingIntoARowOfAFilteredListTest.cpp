// A drill-down into a subtotal row of a list that the user has narrowed
// (to some categories, some projects, a search, time or expenses only):
// the back view lists the sessions the row showed and added up, not every
// session of the row's project, client or day. An invoice or a report made
// from the back view would otherwise bill what the row never counted.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

#include <functional>

namespace {

class DrillingIntoARowOfAFilteredList : public SessionListFixture {
public:
    void makeRecords() {
        made.clear();
        acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        alpha = newProject(QStringLiteral("Alpha"));
        gamma = newProject(QStringLiteral("Gamma"));
        beta = newProject(QStringLiteral("Beta"));
        alpha->SetClient(acme);
        gamma->SetClient(acme);
        layout = newCategory(QStringLiteral("Layout"), Currency());
        calls = newCategory(QStringLiteral("Calls"), Currency());
        made.push_back(sessionAt(alpha, 2026, 3, 2, 9, 3600, QStringLiteral("alpha layout"), layout));
        made.push_back(sessionAt(alpha, 2026, 3, 3, 9, 1800, QStringLiteral("alpha calls"), calls));
        made.push_back(sessionAt(gamma, 2026, 3, 3, 11, 1200, QStringLiteral("gamma layout"), layout));
        made.push_back(sessionAt(beta, 2026, 3, 3, 14, 600, QStringLiteral("beta calls"), calls));
        made.push_back(alpha->AddExpense(Date::fromLocalFields(2026, 3, 2, 12), 0, QStringLiteral("alpha taxi"),
                                         layout, Currency::fromCents(1250), Currency(), QString(), true, false,
                                         nullptr, false, QString(), true));
        flush();
    }
    // The list laid out from the view, as a window lays out its list.
    void buildFromView(const std::vector<int64_t>& kinds) {
        // The timesheet lays its own subtotals when details are switched:
        // the kinds come after.
        view().SetShowDetails(false);
        view().ReportSubtotals = kinds;
        view().ShowSubtotals = true;
        view().SetSessionReloadNeeded(true);
        list = makeList();
        list->SetStateFromUI(state->GetCurrentState());
    }
    // The first-level row whose duration cell reads this.
    std::shared_ptr<RowSubtotal> rowOfDuration(const QString& duration) const {
        const ColumnList& c = *list->ColumnList;
        for (int i = 0; i < list->ListCount(); ++i)
            if (auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
                row && row->Level() == 1 && list->Cell(i, int(c.Duration)) == duration)
                return row;
        return nullptr;
    }
    static QStringList notesOf(const std::shared_ptr<RowSubtotal>& row) {
        QStringList notes;
        for (const auto& s : row->GetSessions())
            if (!s->Invisible())
                notes << s->Comment();
        notes.sort();
        return notes;
    }

    std::shared_ptr<Client> acme;
    std::shared_ptr<Project> alpha, gamma, beta;
    std::shared_ptr<Category> layout, calls;
    std::vector<std::shared_ptr<Session>> made;
};

struct FilteredDrillCase {
    const char* name;
    std::function<void(DrillingIntoARowOfAFilteredList&)> narrow;  // the view's filter, before the list is laid
    std::vector<int64_t> kinds;
    const char* duration;  // the first-level row drilled into, by its total
    QStringList drilled;   // the notes the row holds and its back view lists, sorted
};

TEST_F(DrillingIntoARowOfAFilteredList, TheBackViewListsWhatTheRowCounted) {
    const FilteredDrillCase cases[] = {
        {"G5 one category shown, into a project row",
         [](DrillingIntoARowOfAFilteredList& t) { t.view().SetCategories({t.layout}); },
         {1},
         "1:00",
         {QStringLiteral("alpha layout"), QStringLiteral("alpha taxi")}},
        {"G5 one category shown, into a day row",
         [](DrillingIntoARowOfAFilteredList& t) { t.view().SetCategories({t.calls}); },
         {4},
         "0:40",
         {QStringLiteral("alpha calls"), QStringLiteral("beta calls")}},
        {"G6 two projects shown, into their client's row",
         [](DrillingIntoARowOfAFilteredList& t) { t.view().SetProjects({t.alpha, t.beta}, false, true); },
         {12},
         "1:30",
         {QStringLiteral("alpha calls"), QStringLiteral("alpha layout"), QStringLiteral("alpha taxi")}},
        {"G6 one client shown, into a day row",
         [](DrillingIntoARowOfAFilteredList& t) { t.view().SetClients({t.acme}); },
         {4},
         "0:50",
         {QStringLiteral("alpha calls"), QStringLiteral("gamma layout")}},
        {"G7 a search, into a project row",
         [](DrillingIntoARowOfAFilteredList& t) { t.view().SetSearchText(QStringLiteral("calls")); },
         {1},
         "0:30",
         {QStringLiteral("alpha calls")}},
        {"G8 time only, into a project row",
         [](DrillingIntoARowOfAFilteredList& t) { t.view().SetShowExpenses(false); },
         {1},
         "1:30",
         {QStringLiteral("alpha calls"), QStringLiteral("alpha layout")}},
        {"G8 expenses only, into a project row",
         [](DrillingIntoARowOfAFilteredList& t) { t.view().SetShowSessions(false); },
         {1},
         "0:00",
         {QStringLiteral("alpha taxi")}},
    };
    for (const FilteredDrillCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        makeRecords();
        // The view files outlive the view state: start each case from a
        // view that shows everything.
        view().ShowAll();
        view().SetDateByString(QStringLiteral("All Dates"));
        view().SetShowAllEmployees(true);
        view().SetShowComplete(true);
        c.narrow(*this);
        buildFromView(c.kinds);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        auto row = rowOfDuration(QString::fromUtf8(c.duration));
        if (!row) {
            ADD_FAILURE() << "no row of " << c.duration << "\n" << listing(*list).join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(notesOf(row), c.drilled);
        EXPECT_EQ(backViewNotes(row), c.drilled);
    }
}

}  // namespace
