// The stand-alone report narrowed to several projects, categories or team
// members of which one is merged into another of them (or into one not
// chosen), deleted or leaves the team, or narrowed to a category deleted
// outright, while the report is open. The drawer's ticks, the popup's face,
// the selection message, the list's total and the pie chart must all name
// what the report then holds; every figure is the hand sum of the sessions
// each test makes.
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/Broadcaster.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphLegend.h"
#include "ui/main/Updater.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTreeWidgetItem>

#include <functional>

namespace {

enum class Kind { Project, Category, Member };

class ReportWhileItsChosenRecordsMerge : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        // Sessions of the records a case does not choose.
        other = newProject("Other");
        app->Prefs->SetDefaultProject(other);
        plain = newCategory("Plain", Currency());
    }
    void TearDown() override {
        delete report.data();
        CloudRecordsFixture::TearDown();
    }
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<Category>& c = nullptr,
              const std::shared_ptr<cEmployee>& e = nullptr) {
        ASSERT_TRUE(p->AddSession(Date::now(), minutes * 60, QStringLiteral("w"), c ? c : plain, Currency(),
                                  Currency(), QString(), true, false, e ? e : me(), false, QString(), true, false));
    }
    void openReport() {
        flush();
        report = new ReportWin(false, true);
        report->show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            flush();
            report->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    SessionBox_o* list() const { return report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    // After a category changes the shell tells every report window to
    // refresh its categories; the fixture has no shell, so the test does.
    void categoriesChanged() {
        settle();
        report->UpdateCats();
        settle();
    }
    int64_t minutes() const { return list()->GetTotalTime(true, false) / 60; }
    QComboBox* popup(Kind k) const {
        return report->ControlAs<QComboBox>(k == Kind::Project    ? QStringLiteral("ProjectPop")
                                            : k == Kind::Category ? QStringLiteral("CatPop")
                                                                  : QStringLiteral("EmployeePop"));
    }
    ReportDrawerListBox* rows(Kind k) {
        if (k == Kind::Project) {
            if (!report->MyProjectDrawer)
                report->PushProjectDrawerButton();
            return report->MyProjectDrawer ? report->MyProjectDrawer->ProjectBox : nullptr;
        }
        if (k == Kind::Member) {
            if (!report->myEmployeeWin)
                report->PushEmployeeDrawerButton();
            return report->myEmployeeWin ? report->myEmployeeWin->ProjectBox : nullptr;
        }
        if (!report->myCatPopupWin)
            report->PushCatWinButton();
        return report->myCatPopupWin ? report->myCatPopupWin->ProjectBox : nullptr;
    }
    void click(Kind k, const QString& name) {
        ReportDrawerListBox* l = rows(k);
        ASSERT_TRUE(l);
        for (int r = 0; r < l->RowCount(); ++r)
            if (l->RowName(r) == name) {
                l->CellClick(r, 0);
                settle();
                return;
            }
        FAIL() << "no row " << name.toStdString();
    }
    void choose(Kind k, const QString& text) {
        QComboBox* p = popup(k);
        const int i = p->findText(text, Qt::MatchExactly);
        ASSERT_GE(i, 0) << text.toStdString();
        p->setCurrentIndex(i);
        Q_EMIT p->activated(i);
        settle();
    }
    QStringList ticked(Kind k) {
        QStringList out;
        ReportDrawerListBox* l = rows(k);
        for (int i = 0; l && i < l->RowCount(); ++i)
            if (l->IsChecked(i))
                out << l->RowName(i);
        out.sort();
        return out;
    }
    QStringList rowNames(Kind k) {
        QStringList out;
        ReportDrawerListBox* l = rows(k);
        for (int i = 0; l && i < l->RowCount(); ++i)
            out << l->RowName(i);
        return out;
    }
    // The names the drawer's selection message holds, each as often as held.
    QStringList held(Kind k) {
        QStringList out;
        ReportDrawerListBox* l = rows(k);
        if (!l || !l->Updater || !l->Updater->DataList)
            return out;
        for (const auto& d : *l->Updater->DataList)
            out << (d ? NamedData::GetName(d) : QStringLiteral("<nil>"));
        out.sort();
        return out;
    }
    // The pie chart's legend, "name|time" top to bottom, grouped by project.
    QStringList pie() {
        auto* chart = report->ControlAs<Graph>(QStringLiteral("TheGraph"));
        if (!chart)
            return {QStringLiteral("<no chart>")};
        chart->SetMode(Graph::kProjects, true);
        chart->LockShowWhat = true;
        settle();
        QStringList out;
        auto* legend = report->findChild<GraphLegend*>();
        for (int i = 0; legend && i < legend->topLevelItemCount(); ++i)
            out << legend->topLevelItem(i)->text(0) + '|' + legend->topLevelItem(i)->text(2);
        return out;
    }

    std::shared_ptr<Project> other;
    std::shared_ptr<Category> plain;
    QPointer<ReportWin> report;
};

// Cases c01-c06: the drawer ticks Alpha (20 min) and Beta (40); Gamma (70)
// is not ticked, Other has 5. Alpha goes into the other ticked record, or
// into Gamma, or (a project) is deleted with its sessions. The ticks, the
// message, the popup's face and the total then agree, and unticking the
// record that took the merged one's place takes its minutes away, all of
// them.
TEST_F(ReportWhileItsChosenRecordsMerge, OneOfTheTickedGoesIntoAnother) {
    struct Case {
        const char* id;
        Kind kind;
        const char* into;  // "Beta" (ticked too), "Gamma" (not ticked), "" (deleted)
        QStringList ticked;
        const char* face;
        int64_t minutes;
        int64_t afterUntickingInto;
    };
    const Case cases[] = {
        {"c01", Kind::Project, "Beta", {"Beta"}, "Beta", 60, 0},
        {"c03", Kind::Project, "Gamma", {"Beta", "Gamma"}, "Multiple Projects...", 130, 40},
        {"c01", Kind::Project, "", {"Beta"}, "Beta", 40, 0},
        {"c05", Kind::Category, "Beta", {"Beta"}, "Beta", 60, 0},
        {"c05", Kind::Category, "Gamma", {"Beta", "Gamma"}, "Multiple Categories...", 130, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " into " << c.into);
        TearDown();
        SetUp();
        std::function<void()> merge;
        if (c.kind == Kind::Project) {
            auto a = newProject("Alpha"), b = newProject("Beta"), g = newProject("Gamma");
            work(a, 20);
            work(b, 40);
            work(g, 70);
            const auto into = QString::fromLatin1(c.into) == "Beta" ? b : g;
            if (!*c.into)
                merge = [this, a] { ASSERT_TRUE(app->ProjectKeeper->Delete(a)); };
            else
                merge = [this, into, a] { app->ProjectKeeper->MergeProjects(into, a); };
        } else {
            auto a = newCategory("Alpha", Currency()), b = newCategory("Beta", Currency()),
                 g = newCategory("Gamma", Currency());
            work(other, 20, a);
            work(other, 40, b);
            work(other, 70, g);
            const auto into = QString::fromLatin1(c.into) == "Beta" ? b : g;
            merge = [this, into, a] {
                ASSERT_TRUE(app->CatKeeper->DeleteCategory(a, into));
                categoriesChanged();
            };
        }
        work(other, 5);
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_NO_FATAL_FAILURE(click(c.kind, "Alpha"));
        ASSERT_NO_FATAL_FAILURE(click(c.kind, "Beta"));
        ASSERT_EQ(minutes(), 60);
        merge();
        settle();
        EXPECT_EQ(ticked(c.kind), c.ticked);
        EXPECT_FALSE(rowNames(c.kind).contains("Alpha")) << "the merged record's row goes";
        EXPECT_EQ(held(c.kind), c.ticked) << "each ticked record held once";
        EXPECT_EQ(popup(c.kind)->currentText(), QString::fromUtf8(c.face));
        EXPECT_EQ(minutes(), c.minutes);
        // c02, c06: the record that took Alpha's place (Beta when Alpha went
        // away) unticked.
        const QString into = *c.into ? QString::fromLatin1(c.into) : QStringLiteral("Beta");
        ASSERT_NO_FATAL_FAILURE(click(c.kind, into));
        EXPECT_EQ(minutes(), c.afterUntickingInto) << "c02/c06: unticking " << into.toStdString();
        EXPECT_FALSE(ticked(c.kind).contains(into));
    }
}

// Cases c04, c15: after Alpha went into Beta with both ticked, the window's
// own refresh, then a choice in the popup, keep to the records as they are.
TEST_F(ReportWhileItsChosenRecordsMerge, RefreshAndPopupAfterTheMerge) {
    for (const Kind k : {Kind::Project, Kind::Category}) {
        SCOPED_TRACE(k == Kind::Project ? "projects" : "categories");
        TearDown();
        SetUp();
        std::function<void()> merge;
        if (k == Kind::Project) {
            auto a = newProject("Alpha"), b = newProject("Beta");
            work(a, 20);
            work(b, 40);
            merge = [this, a, b] { app->ProjectKeeper->MergeProjects(b, a); };
        } else {
            auto a = newCategory("Alpha", Currency()), b = newCategory("Beta", Currency());
            work(other, 20, a);
            work(other, 40, b);
            merge = [this, a, b] {
                ASSERT_TRUE(app->CatKeeper->DeleteCategory(a, b));
                categoriesChanged();
            };
        }
        work(other, 5);
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_NO_FATAL_FAILURE(click(k, "Alpha"));
        ASSERT_NO_FATAL_FAILURE(click(k, "Beta"));
        merge();
        settle();
        if (k == Kind::Project)
            report->UpdateRefreshProjects();
        else
            report->UpdateCats();
        settle();
        EXPECT_EQ(ticked(k), QStringList{"Beta"}) << "c15: after the refresh";
        EXPECT_EQ(held(k), QStringList{"Beta"}) << "c15: after the refresh";
        EXPECT_EQ(minutes(), 60) << "c15";
        ASSERT_NO_FATAL_FAILURE(choose(k, k == Kind::Project ? QStringLiteral("Other") : QStringLiteral("Plain")));
        EXPECT_EQ(minutes(), 5) << "c04: the other record chosen";
        ASSERT_NO_FATAL_FAILURE(choose(k, "Beta"));
        EXPECT_EQ(minutes(), 60) << "c04: Beta chosen";
        EXPECT_EQ(ticked(k), QStringList{"Beta"}) << "c04";
    }
}

// Case c10: the report narrowed to Dev (25 min) through the category popup
// or the drawer; Dev's one session moves to Plain and Dev is deleted with no
// replacement. Nothing chosen is left, so the report shows every category
// again, as it does for a project deleted outright, rather than a face
// naming a category it does not list.
TEST_F(ReportWhileItsChosenRecordsMerge, ChosenCategoryDeletedOutright) {
    for (const bool inDrawer : {false, true}) {
        SCOPED_TRACE(inDrawer ? "drawer" : "popup");
        TearDown();
        SetUp();
        auto dev = newCategory("Dev", Currency());
        auto ops = newCategory("Ops", Currency());
        work(other, 25, dev);
        work(other, 15, ops);
        work(other, 5);
        ASSERT_NO_FATAL_FAILURE(openReport());
        if (inDrawer)
            ASSERT_NO_FATAL_FAILURE(click(Kind::Category, "Dev"));
        else
            ASSERT_NO_FATAL_FAILURE(choose(Kind::Category, "Dev"));
        ASSERT_EQ(minutes(), 25);
        for (const auto& s : other->GetAllSessions())
            if (s->CategoryField() == dev)
                s->ReplaceCategory(plain);
        flush();
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(dev, nullptr));
        categoriesChanged();
        EXPECT_EQ(popup(Kind::Category)->currentText(), "All Categories");
        EXPECT_EQ(minutes(), 25 + 15 + 5);
        if (inDrawer)
            EXPECT_FALSE(rowNames(Kind::Category).contains("Dev"));
    }
}

// Case c11: of Ann (20 min) and Bob (10) ticked in the team drawer, Ann
// leaves the team with her sessions, as the team manager removes her and
// tells open reports. The report holds Bob alone, and the member popup
// names him.
TEST_F(ReportWhileItsChosenRecordsMerge, OneOfTwoTickedMembersLeaves) {
    auto ann = app->EmployeeKeeper->CreateNewEmployeeLocal("Ann", "A");
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal("Bob", "B");
    work(other, 20, nullptr, ann);
    work(other, 10, nullptr, bob);
    work(other, 5);
    ASSERT_NO_FATAL_FAILURE(openReport());
    ASSERT_NO_FATAL_FAILURE(click(Kind::Member, "Ann"));
    ASSERT_NO_FATAL_FAILURE(click(Kind::Member, "Bob"));
    ASSERT_EQ(minutes(), 30);
    app->EmployeeKeeper->Remove(ann, true);
    report->UpdateEmployees();
    ASSERT_TRUE(waitUntil([this] { return !app->Freeze; }, 3000));
    settle();
    EXPECT_EQ(ticked(Kind::Member), QStringList{"Bob"});
    EXPECT_EQ(minutes(), 10);
    EXPECT_EQ(popup(Kind::Member)->currentText(), "Bob");
}

// Case c12: the pie chart of a report whose ticked Alpha (20) went
// into the ticked Beta (40): one slice, Beta's, of the hour they make.
TEST_F(ReportWhileItsChosenRecordsMerge, PieAfterTheTickedMerge) {
    auto a = newProject("Alpha"), b = newProject("Beta");
    work(a, 20);
    work(b, 40);
    work(other, 5);
    ASSERT_NO_FATAL_FAILURE(openReport());
    ASSERT_NO_FATAL_FAILURE(click(Kind::Project, "Alpha"));
    ASSERT_NO_FATAL_FAILURE(click(Kind::Project, "Beta"));
    EXPECT_EQ(pie(), (QStringList{"Beta|0:40", "Alpha|0:20"}));
    app->ProjectKeeper->MergeProjects(b, a);
    settle();
    EXPECT_EQ(pie(), QStringList{"Beta|1:00"});
}

}  // namespace
