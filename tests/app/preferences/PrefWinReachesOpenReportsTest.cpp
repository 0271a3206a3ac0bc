// A rounding change made in the preferences window reaches an open report
// window: its pie chart's legend shows what a report opened
// after the change shows, worked out by hand.

#include "tests/support/QtPrinters.h"
#include "tests/app/MainWindowProgramFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphLegend.h"
#include "reports/chart/WaitToUpdate_o.h"
#include "windows/preferences/Pref_win.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

class PrefWinReachesOpenReports : public MainWindowProgram {
public:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) || qobject_cast<Pref_win*>(w);
    }
    // Design 10 minutes timed, Build 20 minutes timed, both dated now.
    void openFile() {
        app->CreateDefaultData();
        for (const auto& [name, seconds] : {std::pair{"Design", 600}, std::pair{"Build", 1200}}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            app->AfterDataCreated();
            auto s = p->AddSession(Date::now(), seconds, QStringLiteral("work"), nullptr, Currency(), Currency(),
                                   QString(), true, false, nullptr, false, QString(), true, false);
            ASSERT_TRUE(s);
            s->SetDoNotRound(false);
        }
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
    static ReportWin* openReport() {
        ReportWin* w = ReportWin::MakeThisYearReport();
        w->ShowHideChart(true);
        return w;
    }
    void settle(ReportWin* w) {
        for (int round = 0; round < 3; ++round) {
            app->SessionBroadcaster->ProcessQueue(true);
            app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
            w->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
            advance(1);
            if (auto* g = w->ControlAs<Graph>(QStringLiteral("TheGraph")); g && g->WaitToUpdate)
                g->WaitToUpdate->FireIfDue();
        }
    }
    static QStringList legendRows(ReportWin* w) {
        QStringList out;
        auto* legend = w->ControlAs<GraphLegend>(QStringLiteral("TheLegend"));
        for (int i = 0; i < legend->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = legend->topLevelItem(i);
            out << row->text(0) + "|" + row->text(1) + "|" + row->text(2);
        }
        return out;
    }
};

// 39r9-B5 (added after reading the tests: the open lists were held, an
// open report's chart was not).
TEST_F(PrefWinReachesOpenReports, TheChartOfAnOpenReportFollows) {
    const struct {
        const char* name;
        const char* page;
        std::function<void(Pref_win&)> change;
        QStringList legend;
    } rows[] = {
        // 10 and 20 minutes rounded up to 15 and 30.
        {"rounding up to 15 minutes", "tbRounding",
         [](Pref_win& w) {
             w.UpRadio->click();
             w.Increment_f->selectAll();
             QTest::keyClicks(w.Increment_f, QStringLiteral("15"));
         },
         {"Build|66.7%|0:30", "Design|33.3%|0:15"}},
        // 10 and 20 minutes rounded up to 14 and 21.
        {"rounding up to 7 minutes", "tbRounding",
         [](Pref_win& w) {
             w.UpRadio->click();
             w.Increment_f->selectAll();
             QTest::keyClicks(w.Increment_f, QStringLiteral("7"));
         },
         {"Build|60.0%|0:21", "Design|40.0%|0:14"}},
        // 39r10-C4, C8: the minimum, alone and under no rounding.
        // Rounding down to whole minutes with a minimum of 15: 10 becomes 15,
        // 20 stays, of 35 minutes 57.1% and 42.9%.
        {"a minimum of 15 minutes", "tbRounding",
         [](Pref_win& w) {
             w.Increment_Min->selectAll();
             QTest::keyClicks(w.Increment_Min, QStringLiteral("15"));
         },
         {"Build|57.1%|0:20", "Design|42.9%|0:15"}},
        // The same minimum, then no rounding at all: the minimum no longer
        // counts and the chart shows the times as timed.
        {"a minimum, then no rounding", "tbRounding",
         [](Pref_win& w) {
             w.Increment_Min->selectAll();
             QTest::keyClicks(w.Increment_Min, QStringLiteral("15"));
             w.DontRadio->click();
         },
         {"Build|66.7%|0:20", "Design|33.3%|0:10"}},
        // Rounding up to 15 chosen, then the page left for another before
        // the window closes: leaving the page settles the rounding, and the
        // close finds nothing left to refresh.
        {"rounding up, then another page", "tbRounding",
         [](Pref_win& w) {
             w.UpRadio->click();
             w.Increment_f->selectAll();
             QTest::keyClicks(w.Increment_f, QStringLiteral("15"));
             w.PressButton(QStringLiteral("tbGeneral"), true);
         },
         {"Build|66.7%|0:30", "Design|33.3%|0:15"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 1;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->ShowDurationAs = 0;
        ASSERT_NO_FATAL_FAILURE(openFile());
        QPointer<ReportWin> report = openReport();
        settle(report);
        ASSERT_EQ(legendRows(report), (QStringList{"Build|66.7%|0:20", "Design|33.3%|0:10"}));

        app->Prefs->WinPrefsCurrentPrefPane = QString::fromLatin1(row.page);
        ASSERT_TRUE(app->Preferences_Action());
        Pref_win* w = Pref_win::Current();
        ASSERT_TRUE(w);
        row.change(*w);
        w->OKBut->click();
        settle(report);
        EXPECT_EQ(legendRows(report), row.legend) << "the open report";

        QPointer<ReportWin> fresh = openReport();
        settle(fresh);
        EXPECT_EQ(legendRows(fresh), row.legend) << "a report opened after the change";
        delete fresh.data();
        delete report.data();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
