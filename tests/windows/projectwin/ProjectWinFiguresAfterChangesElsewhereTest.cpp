// The version-1 window's list and total while its sessions are repriced,
// retimed, recategorised or joined by new ones from elsewhere (another
// window, a sync): every line and the total of the selected rows show the
// hand sums at once, without the window being touched.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/project/Project.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/sessionlist/ColumnList.h"

#include <functional>

class ProjectWinFiguresAfterChangesElsewhere : public ProjectWinFixture {
protected:
    void SetUp() override {
        ProjectWinFixture::SetUp();
        showPlainFiguresForAnnSmith();
    }
    static QString moneyCell(SessionBox_o* list, const std::shared_ptr<Session>& session) {
        const int r = rowOf(list, session);
        return r < 0 ? QStringLiteral("(not listed)") : list->Cell(r, int(list->ColumnList->Money)).trimmed();
    }
    QString selectedTotal(ProjectWin* w) {
        w->SessionBox()->setFocus();
        w->SessionBox()->EditSelectAll_Action();
        flushAll();
        return w->DisplayTotal()->text();
    }
};

// B1 to B4: one hour and 30 minutes at $60 ($60.00 and $30.00, $90.00
// together), then one change made elsewhere.
TEST_F(ProjectWinFiguresAfterChangesElsewhere, LinesAndTotalFollow) {
    const auto at60 = newCategory(QStringLiteral("Sixty"), Currency::fromCents(6000));
    const auto at80 = newCategory(QStringLiteral("Eighty"), Currency::fromCents(8000));
    struct Row {
        const char* what;
        std::function<void(const std::shared_ptr<Project>&, const std::shared_ptr<Session>& hour)> change;
        const char* hourLine;  // the hour's money cell afterwards
        const char* total;
    };
    const Row rows[] = {
        {"the hour repriced to $90", [](auto&, auto& hour) { hour->SetRate(Currency::fromCents(9000)); }, "$90.00",
         "Selected 1h 30m / $120.00"},
        {"the hour retimed to 2h 15m", [](auto&, auto& hour) { hour->SetTime(8100); }, "$135.00",
         "Selected 2h 45m / $165.00"},
        {"the hour put under $80", [&](auto&, auto& hour) { hour->SetTheCategory(at80); }, "$80.00",
         "Selected 1h 30m / $110.00"},
        {"45 minutes at $60 added", [&](auto& project, auto&) {
             newSession(project, 2700, QStringLiteral("added elsewhere"), at60);
         }, "$60.00", "Selected 2h 15m / $135.00"},
        // A line of no time shows no money.
        {"the hour's time set to nothing", [](auto&, auto& hour) { hour->SetTimeMoneyToZero(); }, "",
         "Selected 30m / $30.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto shown = newProject(QStringLiteral("Figures ") + QString::fromLatin1(row.what));
        const auto hour = newSession(shown, 3600, QStringLiteral("an hour"), at60);
        const auto half = newSession(shown, 1800, QStringLiteral("half an hour"), at60);
        for (const auto& s : {hour, half})
            s->SetDoNotRound(true);
        ProjectWin* w = openInFront(shown);
        w->resize(1100, 600);
        flushAll();
        ASSERT_EQ(selectedTotal(w), QStringLiteral("Selected 1h 30m / $90.00"));
        ASSERT_EQ(moneyCell(w->SessionBox(), hour), QStringLiteral("$60.00"));
        row.change(shown, hour);
        flushAll();
        // The line is rewritten when the session's post reaches it, a turn
        // of the event loop or a few later.
        const QString line = QString::fromLatin1(row.hourLine);
        EXPECT_TRUE(waitUntil([&] { return moneyCell(w->SessionBox(), hour) == line; }, 3000))
            << moneyCell(w->SessionBox(), hour).toStdString();
        EXPECT_EQ(moneyCell(w->SessionBox(), half), QStringLiteral("$30.00"));
        EXPECT_EQ(selectedTotal(w), QString::fromLatin1(row.total));
        delete w;
        flushAll();
    }
}

// D4: three rows of 20 minutes 20 seconds at $60, not rounded. Each line
// shows its whole 20 minutes, $20.00; the total beside them is their sum,
// 1h 0m and $60.00, not the 61 minutes and $61.00 of the seconds.
TEST_F(ProjectWinFiguresAfterChangesElsewhere, TheTotalIsTheLinesSum) {
    const auto at60 = newCategory(QStringLiteral("Sixty"), Currency::fromCents(6000));
    const auto shown = newProject(QStringLiteral("Thirds"));
    std::vector<std::shared_ptr<Session>> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(newSession(shown, 1220, QStringLiteral("third %1").arg(i), at60));
        rows.back()->SetDoNotRound(true);
    }
    ProjectWin* w = openInFront(shown);
    w->resize(1100, 600);
    flushAll();
    QStringList lines;
    for (const auto& s : rows)
        lines << moneyCell(w->SessionBox(), s);
    EXPECT_EQ(lines, QStringList({QStringLiteral("$20.00"), QStringLiteral("$20.00"), QStringLiteral("$20.00")}));
    EXPECT_EQ(selectedTotal(w), QStringLiteral("Selected 1h 0m / $60.00"));
    delete w;
}
