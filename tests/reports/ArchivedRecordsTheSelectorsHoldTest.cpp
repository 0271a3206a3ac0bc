// Records that the report's selectors hold while they are out of the active
// lists: a ticked or chosen project put in the archive, then brought back,
// renamed, merged or deleted; All and None over its row; a category chosen
// and then archived; two report windows each holding their own choice.
// Every figure is the hand sum of the sessions each test makes.
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/Broadcaster.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/money/Number.h"
#include "model/stores/ProjectKeeper_o.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphLegend.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>

#include <functional>

namespace {

class ArchivedRecordsTheSelectorsHold : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        other = newProject("Other");
        app->Prefs->SetDefaultProject(other);
        plain = newCategory("Plain", Currency());
        // Alpha 20 minutes, Beta 10, Other 5.
        alpha = newProject("Alpha");
        beta = newProject("Beta");
        work(alpha, 20);
        work(beta, 10);
        work(other, 5);
    }
    void TearDown() override {
        for (QPointer<ReportWin>& w : windows)
            delete w.data();
        windows.clear();
        CloudRecordsFixture::TearDown();
    }
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<Category>& c = nullptr) {
        ASSERT_TRUE(p->AddSession(Date::now(), minutes * 60, QStringLiteral("w"), c ? c : plain, Currency(),
                                  Currency(), QString(), true, false, me(), false, QString(), true, false));
    }
    ReportWin* open() {
        flush();
        windows.push_back(new ReportWin(false, false));
        windows.back()->show();
        settle();
        return windows.back().data();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            flush();
            for (QPointer<ReportWin>& w : windows)
                if (w)
                    w->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    static int64_t minutes(ReportWin* w) {
        return w->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->GetTotalTime(true, false) / 60;
    }
    static QComboBox* popup(ReportWin* w, bool project = true) {
        return w->ControlAs<QComboBox>(project ? QStringLiteral("ProjectPop") : QStringLiteral("CatPop"));
    }
    static ReportDrawerWin* drawer(ReportWin* w, bool project = true) {
        if (project) {
            if (!w->MyProjectDrawer)
                w->PushProjectDrawerButton();
            return w->MyProjectDrawer.data();
        }
        if (!w->myCatPopupWin)
            w->PushCatWinButton();
        return w->myCatPopupWin.data();
    }
    static ReportDrawerListBox* rows(ReportWin* w, bool project = true) {
        ReportDrawerWin* d = drawer(w, project);
        return d ? d->ProjectBox : nullptr;
    }
    // Every row's text, each with "+" when ticked.
    static QStringList drawerRows(ReportWin* w, bool project = true) {
        QStringList out;
        ReportDrawerListBox* l = rows(w, project);
        for (int i = 0; l && i < l->RowCount(); ++i)
            out << (l->IsChecked(i) ? QStringLiteral("+") : QString()) + l->RowName(i);
        return out;
    }
    static QStringList entries(ReportWin* w, bool project = true) {
        QStringList out;
        QComboBox* p = popup(w, project);
        for (int i = 0; i < p->count(); ++i)
            out << p->itemText(i);
        return out;
    }
    void click(ReportWin* w, const QString& name, bool project = true) {
        ReportDrawerListBox* l = rows(w, project);
        ASSERT_TRUE(l);
        int r = -1;
        for (int i = 0; i < l->RowCount() && r < 0; ++i)
            if (l->RowName(i) == name)
                r = i;
        ASSERT_GE(r, 0) << name.toStdString();
        l->CellClick(r, 0);
        settle();
    }
    void choose(ReportWin* w, const QString& text, bool project = true) {
        QComboBox* p = popup(w, project);
        const int i = p->findText(text, Qt::MatchExactly);
        ASSERT_GE(i, 0) << text.toStdString();
        p->setCurrentIndex(i);
        Q_EMIT p->activated(i);
        settle();
    }

    std::shared_ptr<Project> other, alpha, beta;
    std::shared_ptr<Category> plain;
    std::vector<QPointer<ReportWin>> windows;
};

// Cases c02-c05: the ticked project Alpha goes into the archive and keeps its
// ticked row; it is then brought back, renamed, merged into Beta or deleted.
// The drawer then shows one row for each record it lists, ticked as the
// report holds it, and the report lists what the ticks say.
TEST_F(ArchivedRecordsTheSelectorsHold, ArchivedTickedProjectChangedAgain) {
    struct Case {
        const char* id;
        std::function<void(ArchivedRecordsTheSelectorsHold&)> change;
        QStringList rows;
        int64_t minutes;
    };
    const Case cases[] = {
        {"c02 back", [](auto& t) { t.alpha->SetArchived(false); }, {"+Alpha", "Beta", "Other"}, 20},
        {"c03 renamed", [](auto& t) { t.app->ProjectKeeper->RenameProject(t.alpha, "Omega"); },
         {"Beta", "Other", "+Omega"}, 20},
        {"c03 renamed and back",
         [](auto& t) {
             t.app->ProjectKeeper->RenameProject(t.alpha, "Omega");
             t.alpha->SetArchived(false);
         },
         {"Beta", "+Omega", "Other"}, 20},
        {"c05 merged", [](auto& t) { t.app->ProjectKeeper->MergeProjects(t.beta, t.alpha); }, {"+Beta", "Other"}, 30},
        // Nothing ticked is left: the report shows all projects.
        {"c04 deleted", [](auto& t) { t.app->ProjectKeeper->Delete(t.alpha); }, {"+Beta", "+Other"}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        ReportWin* w = open();
        ASSERT_NO_FATAL_FAILURE(click(w, "Alpha"));
        ASSERT_EQ(minutes(w), 20);
        alpha->SetArchived(true);
        settle();
        ASSERT_EQ(drawerRows(w), (QStringList{"Beta", "Other", "+Alpha"}));
        ASSERT_EQ(minutes(w), 20);
        c.change(*this);
        settle();
        w->UpdateRefreshProjects();
        settle();
        EXPECT_EQ(drawerRows(w), c.rows);
        EXPECT_EQ(minutes(w), c.minutes);
    }
}

// Cases c06-c07: None and All with the archived project's held row. None
// unticks it and the report lists nothing; All ticks every row and the
// report lists every project, the archived one's minutes included, over a
// refresh too.
TEST_F(ArchivedRecordsTheSelectorsHold, AllAndNoneOverTheHeldRow) {
    ReportWin* w = open();
    ASSERT_NO_FATAL_FAILURE(click(w, "Alpha"));
    alpha->SetArchived(true);
    settle();
    ASSERT_EQ(drawerRows(w), (QStringList{"Beta", "Other", "+Alpha"}));
    drawer(w)->NonePushed();
    settle();
    EXPECT_EQ(minutes(w), 0) << "c06: none";
    for (const QString& r : drawerRows(w))
        EXPECT_FALSE(r.startsWith('+')) << r.toStdString();
    drawer(w)->AllPushed();
    settle();
    for (const bool refreshed : {false, true}) {
        SCOPED_TRACE(refreshed ? "c07 after a refresh" : "c07");
        if (refreshed) {
            w->UpdateRefreshProjects();
            settle();
        }
        const QStringList now = drawerRows(w);
        for (const QString& r : now)
            EXPECT_TRUE(r.startsWith('+')) << r.toStdString();
        EXPECT_EQ(minutes(w), 35) << "Alpha's 20 archived minutes, Beta's 10, Other's 5";
        EXPECT_EQ(popup(w)->currentText(), "All Projects");
    }
}

// Cases c09-c13: the popup narrows the report to Alpha, which then goes into
// the archive, so the popup holds a row naming it. Then another choice or a
// change to Alpha: the popup's face names what the report lists, no name
// shows twice, and a project left in the archive is named only while the
// report is narrowed to it.
TEST_F(ArchivedRecordsTheSelectorsHold, PopupsHeldRowAfterwards) {
    struct Case {
        const char* id;
        std::function<void(ArchivedRecordsTheSelectorsHold&, ReportWin*)> act;
        const char* face;
        int64_t minutes;
        int alphaEntries;   // rows named "Alpha" in the popup afterwards
    };
    const Case cases[] = {
        {"c09 Beta chosen", [](auto& t, ReportWin* w) { t.choose(w, "Beta"); }, "Beta", 10, 0},
        {"c10 All chosen", [](auto& t, ReportWin* w) { t.choose(w, "All Projects"); }, "All Projects", 35, 0},
        {"c11 renamed", [](auto& t, ReportWin*) { t.app->ProjectKeeper->RenameProject(t.alpha, "Omega"); }, "Omega",
         20, 0},
        {"c12 deleted", [](auto& t, ReportWin*) { t.app->ProjectKeeper->Delete(t.alpha); }, "All Projects", 15, 0},
        {"c12 merged", [](auto& t, ReportWin*) { t.app->ProjectKeeper->MergeProjects(t.beta, t.alpha); }, "Beta", 30,
         0},
        {"c13 back", [](auto& t, ReportWin*) { t.alpha->SetArchived(false); }, "Alpha", 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        ReportWin* w = open();
        ASSERT_NO_FATAL_FAILURE(choose(w, "Alpha"));
        alpha->SetArchived(true);
        settle();
        ASSERT_EQ(popup(w)->currentText(), "Alpha");
        ASSERT_EQ(minutes(w), 20);
        c.act(*this, w);
        settle();
        for (const bool refreshed : {false, true}) {
            SCOPED_TRACE(refreshed ? "after a refresh" : "at once");
            if (refreshed) {
                w->UpdateRefreshProjects();
                settle();
            }
            EXPECT_EQ(popup(w)->currentText(), c.face);
            EXPECT_EQ(minutes(w), c.minutes);
            const QStringList e = entries(w);
            // Until the window's refresh, a row no longer chosen may stand.
            if (refreshed)
                EXPECT_EQ(e.count("Alpha"), c.alphaEntries) << e.join('|').toStdString();
            EXPECT_EQ(e.count(c.face), 1) << e.join('|').toStdString();
        }
    }
}

// Cases c17-c18: the report comes to hold the archived Alpha alone by other
// ways than the popup: Beta unticked in the drawer beside it, or the window
// set to Alpha as a project window opens its report. The popup names Alpha,
// the drawer ticks its row and the report lists its minutes.
TEST_F(ArchivedRecordsTheSelectorsHold, ArchivedProjectHeldAloneOtherwise) {
    struct Case {
        const char* id;
        std::function<void(ArchivedRecordsTheSelectorsHold&, ReportWin*)> act;
        QStringList rows;
    };
    const Case cases[] = {
        {"c17 Beta unticked",
         [](auto& t, ReportWin* w) {
             t.click(w, "Alpha");
             t.click(w, "Beta");
             t.alpha->SetArchived(true);
             t.settle();
             ASSERT_EQ(popup(w)->currentText(), "Multiple Projects...");
             t.click(w, "Beta");
         },
         {"Beta", "Other", "+Alpha"}},
        {"c18 window set to it",
         [](auto& t, ReportWin* w) {
             drawer(w);
             t.alpha->SetArchived(true);
             t.settle();
             w->SetCurrentProject(t.alpha);
             t.settle();
         },
         {"Beta", "Other", "+Alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        ReportWin* w = open();
        ASSERT_NO_FATAL_FAILURE(c.act(*this, w));
        for (const bool refreshed : {false, true}) {
            SCOPED_TRACE(refreshed ? "after a refresh" : "at once");
            if (refreshed) {
                w->UpdateRefreshProjects();
                settle();
            }
            EXPECT_EQ(popup(w)->currentText(), "Alpha");
            EXPECT_EQ(drawerRows(w), c.rows);
            EXPECT_EQ(minutes(w), 20);
        }
    }
}

// Case c19: the chosen project Alpha, still active, is merged into Gamma,
// which is in the archive. The report goes on listing Alpha's sessions, now
// Gamma's, and its selectors name Gamma: the popup's face, or a ticked row
// in the drawer.
TEST_F(ArchivedRecordsTheSelectorsHold, MergedIntoAnArchivedProject) {
    for (const bool inDrawer : {false, true}) {
        SCOPED_TRACE(inDrawer ? "c19 drawer" : "c19 popup");
        TearDown();
        SetUp();
        auto gamma = newProject("Gamma");
        work(gamma, 40);
        gamma->SetArchived(true);
        ReportWin* w = open();
        ASSERT_EQ(minutes(w), 75);
        if (inDrawer)
            ASSERT_NO_FATAL_FAILURE(click(w, "Alpha"));
        else
            ASSERT_NO_FATAL_FAILURE(choose(w, "Alpha"));
        ASSERT_EQ(minutes(w), 20);
        app->ProjectKeeper->MergeProjects(gamma, alpha);
        settle();
        for (const bool refreshed : {false, true}) {
            SCOPED_TRACE(refreshed ? "after a refresh" : "at once");
            if (refreshed) {
                w->UpdateRefreshProjects();
                settle();
            }
            EXPECT_EQ(minutes(w), 60) << "Alpha's 20 minutes and Gamma's 40";
            if (inDrawer)
                EXPECT_EQ(drawerRows(w), (QStringList{"Beta", "Other", "+Gamma"}));
            else {
                EXPECT_EQ(popup(w)->currentText(), "Gamma");
                // The project an invoice made from the report bills.
                EXPECT_EQ(w->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"))->SelectedProject(), gamma);
            }
        }
    }
}

// Case c20: the report's pie chart, by project, shares out what the
// selectors hold: the archived Alpha ticked beside Beta, or the popup's
// Alpha merged into the archived Gamma.
TEST_F(ArchivedRecordsTheSelectorsHold, PieChartOfTheHeldProjects) {
    struct Case {
        const char* id;
        std::function<void(ArchivedRecordsTheSelectorsHold&, ReportWin*)> act;
        QStringList legend;
    };
    const Case cases[] = {
        {"c20 ticked and archived",
         [](auto& t, ReportWin* w) {
             t.click(w, "Alpha");
             t.click(w, "Beta");
             t.alpha->SetArchived(true);
         },
         {"Alpha|66.7%|0:20", "Beta|33.3%|0:10"}},
        {"c20 merged into an archived one",
         [](auto& t, ReportWin* w) {
             auto gamma = t.newProject("Gamma");
             t.work(gamma, 40);
             gamma->SetArchived(true);
             t.choose(w, "Alpha");
             t.app->ProjectKeeper->MergeProjects(gamma, t.alpha);
         },
         {"Gamma|100.0%|1:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        ReportWin* w = open();
        auto* chart = w->ControlAs<Graph>(QStringLiteral("TheGraph"));
        chart->SetMode(Graph::kProjects, true);
        chart->LockShowWhat = true;
        ASSERT_NO_FATAL_FAILURE(c.act(*this, w));
        QStringList shown;
        EXPECT_TRUE(waitUntil(
            [&] {
                settle();
                shown.clear();
                const GraphLegend* l = w->findChild<GraphLegend*>();
                for (int i = 0; l && i < l->topLevelItemCount(); ++i)
                    shown << l->topLevelItem(i)->text(0) + '|' + l->topLevelItem(i)->text(1) + '|' +
                                 l->topLevelItem(i)->text(2);
                shown.sort();
                return shown == c.legend;
            },
            3000))
            << shown.join(", ").toStdString();
    }
}

// Case c14: a category chosen in the popup, or ticked in the drawer, is
// archived, renamed, then deleted into another archived one: the selector
// names the category that holds the sessions and the report keeps them.
TEST_F(ArchivedRecordsTheSelectorsHold, ChosenCategoryArchived) {
    for (const bool inDrawer : {false, true}) {
        SCOPED_TRACE(inDrawer ? "c14 drawer" : "c14 popup");
        TearDown();
        SetUp();
        auto dev = newCategory("Dev", Currency());
        auto ops = newCategory("Ops", Currency());
        work(other, 25, dev);
        work(other, 15, ops);
        ReportWin* w = open();
        ASSERT_EQ(minutes(w), 75);
        if (inDrawer)
            ASSERT_NO_FATAL_FAILURE(click(w, "Dev", false));
        else
            ASSERT_NO_FATAL_FAILURE(choose(w, "Dev", false));
        ASSERT_EQ(minutes(w), 25);
        struct Step {
            const char* what;
            std::function<void()> change;
            const char* name;
            int64_t minutes;
        };
        const Step steps[] = {
            {"archived", [&] { dev->SetArchived(true); }, "Dev", 25},
            {"renamed", [&] { dev->SetName(QStringLiteral("Build")); }, "Build", 25},
            // Its sessions go to Ops, in the archive too.
            {"deleted into an archived one",
             [&] {
                 ops->SetArchived(true);
                 ASSERT_TRUE(app->CatKeeper->DeleteCategory(dev, ops));
             },
             "Ops", 40},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            s.change();
            settle();
            w->UpdateCats();
            settle();
            if (inDrawer)
                EXPECT_EQ(drawerRows(w, false).filter(QStringLiteral("+")), QStringList{QStringLiteral("+") + s.name});
            else
                EXPECT_EQ(popup(w, false)->currentText(), s.name);
            EXPECT_EQ(minutes(w), s.minutes);
        }
    }
}

// Case c15: two report windows each tick Alpha, which goes into the archive;
// a tick on Beta in the first window leaves the second holding Alpha alone.
TEST_F(ArchivedRecordsTheSelectorsHold, TwoWindowsKeepTheirOwnChoice) {
    ReportWin* first = open();
    ReportWin* second = open();
    ASSERT_NO_FATAL_FAILURE(click(first, "Alpha"));
    ASSERT_NO_FATAL_FAILURE(click(second, "Alpha"));
    alpha->SetArchived(true);
    settle();
    ASSERT_NO_FATAL_FAILURE(click(first, "Beta"));
    EXPECT_EQ(drawerRows(first), (QStringList{"+Beta", "Other", "+Alpha"}));
    EXPECT_EQ(minutes(first), 30);
    EXPECT_EQ(drawerRows(second), (QStringList{"Beta", "Other", "+Alpha"}));
    EXPECT_EQ(minutes(second), 20);
    EXPECT_EQ(popup(second)->currentText(), "Alpha");
    // Unticking Alpha in the second leaves the first as it was.
    ASSERT_NO_FATAL_FAILURE(click(second, "Alpha"));
    EXPECT_EQ(minutes(second), 0);
    EXPECT_EQ(minutes(first), 30);
}

}  // namespace
