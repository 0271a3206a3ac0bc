// A rate the team window stores re-rates the member's sessions on the
// project; every open session list must then show the money those sessions
// now bill, not the figures from before the save.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/money/Number.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using TeamRatesReachOpenLists = TeamWindow;

// A list of the project's sessions subtotalled by project, as a report
// window over it holds one.
std::unique_ptr<SessionBox_o> listOf(UIState& state, const std::shared_ptr<Project>& project) {
    QStringList headings;
    for (int i = 0; i < 13; ++i)
        headings << QString();
    auto list = std::make_unique<SessionBox_o>(headings);
    list->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    list->InitUIState(&state);
    list->ShowAllProjects = false;
    list->CatsHaveAll = true;
    list->myProjects = {nullptr, project};
    list->SubtotalList = {1};
    list->SubTotalShowDetails = true;
    list->UpdateSessions();
    return list;
}

// The money cell of every line, and the notes of session lines.
QString listing(SessionBox_o& list) {
    const ColumnList& c = *list.ColumnList;
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.Cell(i, int(c.Money)) + QStringLiteral(" | ") + list.Cell(i, int(c.Comment));
    return out.join(QLatin1Char('\n'));
}

// Case C4: Bo has an hour on Apollo at the category's $20 but is
// not on its team any more; the team copied from Zeus brings him back with
// Zeus's $80. Whether the rate came in by the copy or was typed into his
// row, the open list shows the new money on his line and in its total.
TEST_F(TeamRatesReachOpenLists, AListOpenDuringTheSaveShowsTheNewMoney) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->TimeFormatter = std::make_shared<Number>();
    auto bo = member("78", "bo@example.org");
    const struct {
        const char* name;
        bool typed;  // the rate typed into Bo's row after the copy
    } cases[] = {{"copied", false}, {"typed", true}};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(20));
        auto apollo = newProject(QStringLiteral("Apollo %1").arg(k));
        auto zeus = newProject(QStringLiteral("Zeus %1").arg(k));
        shareRows(apollo, 500 + k, {{"ann@example.org", 1, 1, ""}});
        shareRows(zeus, 600 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "8000"}});
        zeus->SyncImportEmployeeRates();
        auto bos = newSession(apollo, 3600, QStringLiteral("bo's hour %1").arg(k), design);
        bos->SetEmployee(bo);
        bos->UpdateRate();
        ASSERT_EQ(bos->Rate(), Currency::fromUnits(20));
        UIState state;
        auto list = listOf(state, apollo);
        ASSERT_TRUE(listing(*list).contains(QStringLiteral("$20.00"))) << listing(*list).toStdString();

        open({apollo});
        const int zeusRow = team().CopyRowProjects.indexOf(zeus);
        ASSERT_GT(zeusRow, 1);
        team().pmCopyTeam->setCurrentIndex(zeusRow);
        Q_EMIT team().pmCopyTeam->activated(zeusRow);
        const int r = team().FindRow("bo@example.org");
        ASSERT_GE(r, 0);
        if (c.typed) {
            team().SetRate(r, QStringLiteral("80"));
            team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        }
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        ASSERT_EQ(bos->Rate(), Currency::fromUnits(80));
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                s->Bus()->ProcessQueue(true);
            flush();
            QCoreApplication::processEvents();
        }

        // The session's line in the open list, and the list's total.
        const QString lines = listing(*list);
        EXPECT_TRUE(lines.contains(QStringLiteral("$80.00 | bo's hour %1").arg(k))) << lines.toStdString();
        EXPECT_FALSE(lines.contains(QStringLiteral("$20.00"))) << lines.toStdString();
    }
}

}  // namespace
