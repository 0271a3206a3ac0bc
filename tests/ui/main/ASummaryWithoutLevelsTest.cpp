// A summary report lists subtotal rows only. Its levels removed one by one
// in the subtotal bar, it keeps showing the hours of its range: with a level
// left, as that level's rows; with none left, as the sessions themselves,
// never as an empty list totalling nothing.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/main/PopupChoices.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/ReportsContainer.h"

namespace {

class ASummaryWithoutLevels : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    QString totalsLabel() { return window->ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"))->text(); }
    // The list's rows: "subtotal name" or "session notes".
    QStringList rows() {
        QStringList out;
        for (int i = 0; i < list()->RowCount(); ++i)
            if (auto s = list()->RowSession(i))
                out << s->Comment();
            else
                out << QStringLiteral("[%1]").arg(list()->Cell(i, 4).trimmed());
        out.sort();
        return out;
    }
};

TEST_F(ASummaryWithoutLevels, ItsLastLevelRemovedListsTheSessionsAndTheirTotal) {
    open(5);
    // A summary by client and project, as the Reports menu makes it: no
    // session rows.
    window->TheUIState()->SetReport(12, 1, std::nullopt, std::nullopt, 1, true, true);
    window->TheUIState()->Update(true);
    settle();
    ASSERT_FALSE(view().ShowDetails());
    ASSERT_TRUE(showsSeconds(12 * 3600)) << described();

    QStringList sessions;
    for (const char* p : {"Design", "Build", "Audit", "Internal"})
        for (int day : {2, 9, 15})
            sessions << QStringLiteral("%1 12-%2 9:0").arg(QLatin1String(p)).arg(day);
    sessions.sort();
    const struct {
        const char* name;
        ccCustomPopup* popup;
        std::vector<int64_t> levels;
        QStringList rows;
    } steps[] = {
        // The client level goes: the projects' rows are left.
        {"client removed", subtotals()->Popup1, {1}, {"[Audit]", "[Build]", "[Design]", "[Internal]"}},
        // The last level goes: the sessions themselves.
        {"project removed", subtotals()->Popup1, {}, sessions},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        PopupChoices::pick(step.popup, QStringLiteral("None"));
        settle();
        EXPECT_EQ(view().ReportSubtotals, step.levels);
        EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
        EXPECT_EQ(rows().join(QLatin1Char('|')).toStdString(), step.rows.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(totalsLabel().toStdString(), "Total 12h 0m / $0");
    }

    // A level chosen afterwards groups the sessions the list now shows.
    PopupChoices::pick(subtotals()->Popup1, QStringLiteral("Client"));
    settle();
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{12}));
    EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
    EXPECT_EQ(totalsLabel().toStdString(), "Total 12h 0m / $0");
}

}  // namespace
