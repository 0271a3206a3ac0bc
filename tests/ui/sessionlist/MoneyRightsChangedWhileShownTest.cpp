// The right to see a shared project's money taken away, or given back, while
// a list shows the project: the team table's sync changes the right and
// announces the project, as it does with any change of it. Every figure of
// the list follows at once, without a reload by hand: no session line, group
// line, total or copied text keeps an amount the member may no longer see,
// and the amounts come back with the right.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "tests/support/QtPrinters.h"

#include <map>

namespace {

class MoneyRightsChangedWhileShown : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        view().ShowZeroDurationSubtotals = false;
        rate = newCategory(QStringLiteral("Work"), Currency::fromUnits(100));
        shared = newProject(QStringLiteral("Shared"));
        own = newProject(QStringLiteral("Own"));
        // Shared: 0:30 and 0:45 at 100, 50.00 and 75.00, 125.00 in all.
        // Own: 0:24 at 100, 40.00.
        sessionAt(shared, 2026, 3, 9, 9, 1800, QStringLiteral("first"), rate);
        sessionAt(shared, 2026, 3, 9, 11, 2700, QStringLiteral("second"), rate);
        sessionAt(own, 2026, 3, 9, 14, 1440, QStringLiteral("mine"), rate);
        list = makeList(true);
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, shared, own};
        // Grouped by project, the session lines shown, as the view asks
        // again at every reload.
        view().ShowSubtotals = true;
        view().SetSubtotalKind(1);
        view().SetShowDetails(true);
        list->SubtotalList = {1};
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
    }
    // The right changed as the team table's sync changes it, then the
    // project announced.
    void setRight(bool seeMoney) {
        shared->AllowedToSeeMoney = seeMoney;
        shared->Update(false);
        deliver();
    }
    // Every money cell of the list by its line's label (a session's notes, a
    // group line's name), in the labels' order; blank lines left out.
    std::string moneyCells() const {
        const ColumnList& c = *list->ColumnList;
        std::map<std::string, std::string> byLabel;
        for (int i = 0; i < list->ListCount(); ++i) {
            const auto s = list->GetSession(i);
            const QString label = s ? s->Comment() : list->Cell(i, int(c.Project)).trimmed();
            if (!label.isEmpty())
                byLabel[label.toStdString()] = list->Cell(i, int(c.Money)).trimmed().toStdString();
        }
        std::string out;
        for (const auto& [label, cell] : byLabel)
            out += label + "=" + cell + "; ";
        return out;
    }
    std::string copiedText() {
        for (int i = 0; i < list->ListCount(); ++i)
            list->SetRowSelected(i, true);
        const QString text = list->GetSelectedAsText(false, true, true, 4, QStringLiteral(","), 0, true, false);
        list->RemoveSelections();
        return text.toStdString();
    }

    std::shared_ptr<Category> rate;
    std::shared_ptr<Project> shared, own;
};

// c06-c09: taken away, given back, taken away again.
TEST_F(MoneyRightsChangedWhileShown, EveryFigureFollowsTheRight) {
    struct Step {
        const char* id;
        bool seeMoney;
        const char* cells;
        int64_t totalCents;
        bool amountsCopied;
    };
    const Step steps[] = {
        {"c06 the right taken away", false,
         "Own=$40.00; Shared=; first=; mine=$40.00; second=; ", 4000, false},
        {"c07 the right given back", true,
         "Own=$40.00; Shared=$125.00; first=$50.00; mine=$40.00; second=$75.00; ", 16500, true},
        {"c08 the right taken away again", false,
         "Own=$40.00; Shared=; first=; mine=$40.00; second=; ", 4000, false},
    };
    ASSERT_EQ(moneyCells(), "Own=$40.00; Shared=$125.00; first=$50.00; mine=$40.00; second=$75.00; ");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        setRight(s.seeMoney);
        EXPECT_EQ(moneyCells(), s.cells);
        EXPECT_EQ(list->GetTotalMoney(true, true, true, false), Currency::fromCents(s.totalCents))
            << list->GetTotalMoney(true, true, true, false).toDouble();
        const std::string text = copiedText();
        for (const char* amount : {"125.00", "50.00", "75.00"})
            EXPECT_EQ(text.find(amount) != std::string::npos, s.amountsCopied) << amount << " in\n" << text;
        EXPECT_NE(text.find("40.00"), std::string::npos) << text;
    }
}

}  // namespace
