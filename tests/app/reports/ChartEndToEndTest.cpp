// The pie chart in the real program: the App made by its own Init opens a
// data file with projects A, B and C, one session today and three yesterday
// by two team members. A host window with the application's menu bar holds a
// real session list, the chart, its legend, a caption and the grouping popup.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/menubar/MenuBar1.h"
#include "model/employee/cEmployee.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/chart/GraphLegend.h"
#include "reports/chart/WaitToUpdate_o.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

namespace {

class ChartEndToEnd : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        writeFixtureFile();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(fixturePath())));
        a = app->ProjectKeeper->FindProject(QStringLiteral("A"), true);
        b = app->ProjectKeeper->FindProject(QStringLiteral("B"), true);
        c = app->ProjectKeeper->FindProject(QStringLiteral("C"), true);
        ASSERT_TRUE(a && b && c);
        makeHost();
    }
    void TearDown() override {
        delete large.data();
        host.reset();
        state.reset();
        LifeCycleFixture::TearDown();
    }

    QString fixturePath() const { return dir->path() + QStringLiteral("/Chart.bwd"); }
    static Date at(int d, int h) { return Date::fromFields(2026, 3, d, h, 0, 0, 0); }

    // Made once by the program itself, saved, and copied aside: the test
    // then opens the copy as a user would.
    void writeFixtureFile() {
        app->CreateDefaultData();
        auto bob = cEmployee::makeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(bob));
        std::map<QString, std::shared_ptr<Project>> projects;
        for (const char* name : {"A", "B", "C"}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            projects[QString::fromLatin1(name)] = p;
        }
        app->AfterDataCreated();
        const auto add = [](const std::shared_ptr<Project>& p, const Date& when, int64_t seconds,
                            const QString& notes, const std::shared_ptr<cEmployee>& member) {
            return p->AddSession(when, seconds, notes, nullptr, Currency(), Currency(), QString(), true, false,
                                 member, false, QString(), true, false);
        };
        ASSERT_TRUE(add(projects["A"], at(10, 9), 1200, QStringLiteral("today"), nullptr));
        ASSERT_TRUE(add(projects["A"], at(9, 9), 600, QStringLiteral("yesterday A"), nullptr));
        ASSERT_TRUE(add(projects["B"], at(9, 10), 900, QStringLiteral("yesterday B"), bob));
        ASSERT_TRUE(add(projects["C"], at(9, 11), 1500, QStringLiteral("yesterday C"), bob));
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(QFile::copy(dataPath(), fixturePath()));
    }

    void makeHost() {
        state = std::make_unique<UIState>();
        // The list shows every date and no zero-duration groups (the
        // program's default project holds only an invisible placeholder).
        state->GetCurrentState()->SetSegmentedLabelState(1);
        state->GetCurrentState()->ViewData()->SetDateByString(QStringLiteral("All Dates"));
        state->GetCurrentState()->ViewData()->ShowZeroDurationSubtotals = false;
        host = std::make_unique<QMainWindow>();
        host->resize(700, 260);
        MenuBar1::OfApp(&*app)->AddTo(host.get());
        auto* central = new QWidget(host.get());
        host->setCentralWidget(central);
        QStringList headings;
        for (int i = 0; i < 13; ++i)
            headings << QStringLiteral("c%1").arg(i);
        list = new SessionBox_o(headings, central);
        list->setGeometry(0, 24, 260, 200);
        list->InitUIState(state.get());
        list->SetUpdate(true, false, false);  // gives back the count its construction took
        list->SubtotalList = {2, 1};
        caption = new QLabel(central);
        caption->setGeometry(270, 2, 200, 18);
        chart = new Graph(central);
        chart->setGeometry(270, 24, 160, 150);
        legend = new GraphLegend(central);
        legend->setGeometry(440, 24, 250, 150);
        popup = new QComboBox(central);
        popup->addItems({"Projects", "Categories", "Team", "Date range", "Clients"});
        popup->setGeometry(480, 2, 190, 20);
        chart->SetSessionBox(list, true);
        chart->SetLegend(legend);
        chart->SetPopup(popup);
        chart->myLabel = caption;
        host->show();
        QApplication::setActiveWindow(host.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));

        // The list takes every session of the file (each project also has
        // an invisible one) and rebuilds, which reloads the chart.
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                if (s)
                    list->mySessions.push_back(s);
        list->UpdateAllRows();
    }

    QStringList legendNames() const {
        QStringList out;
        for (int i = 0; i < legend->topLevelItemCount(); ++i)
            out << legend->topLevelItem(i)->text(0);
        return out;
    }
    std::shared_ptr<Session> sessionWithNotes(const QString& notes) const {
        for (const auto& s : list->mySessions)
            if (s && s->Comment() == notes)
                return s;
        return nullptr;
    }

    std::shared_ptr<Project> a, b, c;
    std::unique_ptr<UIState> state;
    std::unique_ptr<QMainWindow> host;
    SessionBox_o* list = nullptr;
    Graph* chart = nullptr;
    GraphLegend* legend = nullptr;
    QLabel* caption = nullptr;
    QComboBox* popup = nullptr;
    QPointer<GraphLargeWin> large;
};

}  // namespace

TEST_F(ChartEndToEnd, TheChartFollowsARealSessionListAndCopiesThroughTheMenuBar) {
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), fixturePath());
    EXPECT_EQ(sessionWithNotes(QStringLiteral("yesterday C"))->Employee()->GetName(), QStringLiteral("Bob Jones"));
    EXPECT_EQ(sessionWithNotes(QStringLiteral("today"))->Employee()->GetName(), QStringLiteral("Ann Smith"));

    // The list serves the chart: its visible sessions, in its order.
    EXPECT_EQ(list->MyGraph, chart);
    EXPECT_EQ(list->GetActiveSessions().size(), 4u);
    EXPECT_LT(list->GetActiveSessions().size(), list->mySessions.size()) << "the invisible ones stay out";
    EXPECT_EQ(chart->MySessions, list->GetActiveSessions());
    EXPECT_EQ(chart->Names, (QStringList{"B", "C", "A"})) << "the rebuild reloaded the chart";
    ASSERT_NE(list->MasterSubTotal, nullptr);
    EXPECT_EQ(list->MasterSubTotal->SubTotalsBelowUs.size(), 3);

    // Grouping 3, unlocked: today has one slice only, yesterday three.
    chart->SetMode(3, false);
    EXPECT_EQ(caption->text(), QStringLiteral("YESTERDAY"));
    EXPECT_EQ(chart->Names, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(chart->Values, (QList<double>{600, 900, 1500}));
    EXPECT_EQ(legendNames(), (QStringList{"C", "B", "A"}));

    // A new duration through the record: the slice and its legend row
    // follow when the countdown after the post ends.
    auto yesterdayA = sessionWithNotes(QStringLiteral("yesterday A"));
    ASSERT_TRUE(yesterdayA);
    yesterdayA->SetTime(2400);
    app->SessionBroadcaster->ProcessQueue(true);
    EXPECT_EQ(chart->Values, (QList<double>{600, 900, 1500})) << "not before the countdown ends";
    clock->advanceMSecs(600);
    EXPECT_TRUE(chart->WaitToUpdate->FireIfDue());
    EXPECT_EQ(chart->Names, (QStringList{"B", "C", "A"}));
    EXPECT_EQ(chart->Values, (QList<double>{900, 1500, 2400}));
    EXPECT_EQ(caption->text(), QStringLiteral("YESTERDAY"));
    EXPECT_EQ(legendNames(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(legend->topLevelItem(0)->text(1), QStringLiteral("50.0%"));

    // Two legend rows selected: their slices light up in the chart and in
    // a large window opened on it.
    large = new GraphLargeWin();
    large->show();
    chart->SetGraphClone(large->TheGraph());
    legend->topLevelItem(0)->setSelected(true);
    legend->topLevelItem(2)->setSelected(true);
    const QList<bool> lit{true, false, true};  // B and A of B, C, A
    EXPECT_EQ(chart->Highlight, lit);
    EXPECT_EQ(large->TheGraph()->Highlight, lit);

    // Edit > Copy goes to whichever of them has the focus.
    QAction* copy = app->MenuBar->Lookup(QStringLiteral("EditCopy"));
    ASSERT_NE(copy, nullptr);
    QApplication::clipboard()->clear();
    chart->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), chart);
    MenuBar1::OfApp(&*app)->EnableMenuItems();
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    const QImage picture = QApplication::clipboard()->image();
    EXPECT_EQ(picture.size(), QSize(150, 140));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "the picture only";

    legend->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), legend);
    MenuBar1::OfApp(&*app)->EnableMenuItems();
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A\t50.0%\t0:40\nB\t18.8%\t0:15\n"));

    // The keys of the menu item do the same.
    QApplication::clipboard()->clear();
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(150, 140));
    QApplication::clipboard()->clear();
    legend->setFocus();
    QTest::keyClick(legend, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A\t50.0%\t0:40\nB\t18.8%\t0:15\n"));

    // Select All reaches the legend from the menu bar and from its keys.
    legend->clearSelection();
    ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(legend->selectedItems().size(), 3);
    EXPECT_EQ(chart->Highlight, (QList<bool>{true, true, true}));
    legend->clearSelection();
    QTest::keyClick(legend, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(legend->selectedItems().size(), 3);
}

// The list's side of the binding: a frozen application only notes the
// rebuild; the chart reads what the list holds and would take.
TEST_F(ChartEndToEnd, TheListRebuildsOnlyWhenThawedAndAnswersForItsSessions) {
    auto today = sessionWithNotes(QStringLiteral("today"));
    ASSERT_TRUE(today);
    EXPECT_TRUE(list->HaveSession(today));
    auto later = a->AddSession(today->TheDate(), 60, QStringLiteral("today"), nullptr, Currency(), Currency(),
                               QString(), true, false, nullptr, false, QString(), true, false);
    EXPECT_FALSE(list->HaveSession(later)) << "one the list was not given";
    EXPECT_FALSE(list->HaveSession(nullptr));

    // An upper bound just before the session turns it away.
    Date bound = today->TheDate();
    bound.SetTotalSeconds(bound.TotalSeconds() - 1);
    list->HighDate = bound;
    EXPECT_FALSE(static_cast<GraphSessionList*>(list)->isSessionValid(today));
    list->mySessions.remove(today.get());

    app->Freeze = true;
    list->UpdateAllRows();
    EXPECT_TRUE(list->UpdateAllRowsCalledWhileFrozen);
    EXPECT_EQ(chart->MySessions.size(), 4u) << "nothing rebuilt, nothing reloaded";
    app->Freeze = false;
    list->UpdateAllRows();
    EXPECT_FALSE(list->UpdateAllRowsCalledWhileFrozen);
    EXPECT_EQ(chart->MySessions.size(), 3u);
    EXPECT_EQ(chart->Names, (QStringList{"A", "B", "C"}));

    // The chart gone, a rebuild reloads nothing.
    delete chart;
    EXPECT_TRUE(list->MyGraph.isNull());
    list->UpdateAllRows();
    EXPECT_EQ(list->MasterSubTotal->SubTotalsBelowUs.size(), 3);
}
