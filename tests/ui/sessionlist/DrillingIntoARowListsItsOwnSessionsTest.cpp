// A drill-down into a subtotal row lists the sessions that row holds, no
// more and no fewer: a client row under a project row keeps that project
// (the client's other projects are not the row's), the row of projects
// without a client under a project row keeps that project, and a timer row
// keeps every category its project's sessions have.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

#include <functional>

namespace {

class DrillingIntoARowListsItsOwnSessions : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        made.clear();
        view().ShowZeroDurationSubtotals = false;
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        alpha = newProject(QStringLiteral("Alpha"));
        gamma = newProject(QStringLiteral("Gamma"));
        beta = newProject(QStringLiteral("Beta"));
        delta = newProject(QStringLiteral("Delta"));
        alpha->SetClient(acme);
        gamma->SetClient(acme);
        layout = newCategory(QStringLiteral("Layout"), Currency());
        calls = newCategory(QStringLiteral("Calls"), Currency());
        at(alpha, 2, 3600, QStringLiteral("alpha layout"), layout);
        at(alpha, 3, 1800, QStringLiteral("alpha calls"), calls);
        at(gamma, 4, 1200, QStringLiteral("gamma"), layout);
        at(beta, 5, 600, QStringLiteral("beta"), layout);
        at(delta, 6, 300, QStringLiteral("delta"), calls);
        flush();
    }
    void at(const std::shared_ptr<Project>& p, int day, int64_t seconds, const QString& notes,
            const std::shared_ptr<Category>& cat) {
        made.push_back(sessionAt(p, 2026, 3, day, 9, seconds, notes, cat));
    }
    // The row of this level whose project label (indent left out) and
    // duration are these, below the first-level row of that label.
    std::shared_ptr<RowSubtotal> rowUnder(const QString& top, const QString& label, const QString& duration) const {
        const ColumnList& c = *list->ColumnList;
        bool inTop = top.isEmpty();
        for (int i = 0; i < list->ListCount(); ++i) {
            auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
            if (!row)
                continue;
            const QString text = list->Cell(i, int(c.Project)).trimmed();
            if (row->Level() == 1 && !top.isEmpty())
                inTop = text == top;
            if (inTop && text == label && list->Cell(i, int(c.Duration)) == duration &&
                (top.isEmpty() || row->Level() == 2))
                return row;
        }
        return nullptr;
    }

    std::shared_ptr<Project> alpha, gamma, beta, delta;
    std::shared_ptr<Category> layout, calls;
    std::vector<std::shared_ptr<Session>> made;
};

struct DrillCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    const char* top;  // the first-level row above the row drilled into; "" for a first-level row
    const char* label;
    const char* duration;
    QStringList drilled;  // the notes the back view lists, sorted
};

TEST_F(DrillingIntoARowListsItsOwnSessions, TheBackViewListsTheRowsSessions) {
    const DrillCase cases[] = {
        {"H7 the client row under a project row", {2, 1, 12}, "Alpha", "Acme", "1:30",
         {QStringLiteral("alpha calls"), QStringLiteral("alpha layout")}},
        {"H7 the row of projects without a client under a project row", {2, 1, 12}, "Beta", "No client", "0:10",
         {QStringLiteral("beta")}},
        {"H7 the client row at the first level", {2, 12}, "", "Acme", "1:50",
         {QStringLiteral("alpha calls"), QStringLiteral("alpha layout"), QStringLiteral("gamma")}},
        {"H8 a timer row of sessions of two categories", {2, 10}, "", "Alpha", "1:30",
         {QStringLiteral("alpha calls"), QStringLiteral("alpha layout")}},
        {"H8 a timer row on one line keeps its category", {2, 11}, "", "Alpha", "0:30",
         {QStringLiteral("alpha calls")}},
    };
    for (const DrillCase& c : cases) {
        SCOPED_TRACE(c.name);
        list->SubtotalList = c.kinds;
        list->SubTotalShowDetails = false;
        list->SetSessions(made);
        list->CreateMasterSubtotal();
        auto row = rowUnder(QString::fromUtf8(c.top), QString::fromUtf8(c.label), QString::fromUtf8(c.duration));
        if (!row) {
            ADD_FAILURE() << "no row " << c.label << "\n" << listing(*list).join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(backViewNotes(row), c.drilled);
    }
}

}  // namespace
