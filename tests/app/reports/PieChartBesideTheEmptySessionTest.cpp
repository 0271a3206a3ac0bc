// The main window's pie chart while the user fills in the main area's empty
// session (a project chosen, notes typed) without saving it: that session is
// in no list, so it is no slice, and it does not hold today's chart from
// widening to the range that holds the work.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"

#include "reports/chart/Graph.h"
#include "reports/chart/GraphLegend.h"
#include "reports/chart/WaitToUpdate_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"

#include <QLabel>
#include <QTreeWidget>

#include <functional>

namespace {

class PieChartBesideTheEmptySession : public MainWindowProgram {
public:
    GraphAndLegend* panel() const { return main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend")); }
    Graph* chart() const { return panel()->TheGraph; }
    void settle() {
        for (int round = 0; round < 3; ++round) {
            app->SessionBroadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
            advance(1);
            if (main && chart()->WaitToUpdate)
                chart()->WaitToUpdate->FireIfDue();
        }
    }
    QStringList rows() const {
        QStringList out;
        const GraphLegend* l = panel()->TheLegend;
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = l->topLevelItem(i);
            out << r->text(0) + '|' + r->text(1) + '|' + r->text(2);
        }
        return out;
    }
    QPointer<MainWindow> main;
};

// Z1: P1 has an hour today (Tuesday 10 March), P2 two hours yesterday, P3
// nothing. The chart shows this week: P2 and P1. The user then picks P3 for
// the main area's empty session and types its notes: the chart still shows
// this week's two projects, and no P3.
TEST_F(PieChartBesideTheEmptySession, Z1_TheUnsavedSessionIsNoSlice) {
    app->CreateDefaultData();
    for (const char* name : {"P1", "P2", "P3"})
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QString::fromLatin1(name), QString()), true, false);
    app->AfterDataCreated();
    auto p1 = app->ProjectKeeper->FindProject(QStringLiteral("P1"));
    auto p2 = app->ProjectKeeper->FindProject(QStringLiteral("P2"));
    ASSERT_TRUE(p1->AddSession(Date::now(), 3600, QStringLiteral("today"), nullptr, Currency(), Currency(), QString(),
                               true, false, nullptr, false, QString(), true, false));
    ASSERT_TRUE(p2->AddSession(Date::fromLocalFields(2026, 3, 9, 10), 7200, QStringLiteral("yesterday"), nullptr,
                               Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false));
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    main = new MainWindow(40, 40, 1100, 700, 1, 1, std::shared_ptr<Project>());
    main->show();
    settle();
    main->TheUIState()->GetCurrentState()->ViewData()->SetShowDetails(false);
    main->TheUIState()->Update(true);
    settle();
    ASSERT_EQ(chart()->ShowWhat, Graph::kDateRange);
    const QStringList week{"P2|66.7%|2:00", "P1|33.3%|1:00"};
    ASSERT_EQ(rows(), week);
    ASSERT_EQ(panel()->lGraphTitle->text(), "THIS WEEK");

    // The user's steps on the empty session, each followed by the chart.
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        {"P3 chosen for it", [&] { ASSERT_TRUE(main->MainProjectsMenu()->Choose(QStringLiteral("P3"))); }},
        {"its notes typed",
         [&] {
             main->ControlAs<MainComment>(QStringLiteral("taMainComment"))->DisplayTextField(true);
             auto* editor = main->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
             editor->setFocus();
             editor->setPlainText(QStringLiteral("not saved yet"));
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        settle();
        const auto typed = main->GetCurrentSession();
        ASSERT_TRUE(typed);
        ASSERT_TRUE(typed->Invisible()) << "the main area's session is not saved yet";
        EXPECT_EQ(rows(), week);
        EXPECT_EQ(panel()->lGraphTitle->text(), "THIS WEEK");
        EXPECT_FALSE(chart()->Names.contains(QStringLiteral("P3"))) << chart()->Names.join(',').toStdString();
    }
}

}  // namespace
