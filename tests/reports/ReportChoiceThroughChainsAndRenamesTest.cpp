// The stand-alone report narrowed to records that then change: merged on
// and on (one chosen merged twice, two ticked merged into one another and
// then into one not ticked), renamed onto another record's name (letter case
// aside), merged or deleted while a tick's post is still on its way, or team
// members chosen who all leave; and a drawer opened for the first time, or a
// project made, from the popup's choice. The popup's face, the drawer's ticks
// and the list must all name the records the choice meant; every figure is
// the hand sum of the sessions made.
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/WindowMakers.h"
#include "core/bus/Broadcaster.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

enum class Kind { Project, Category, Member };

class ReportChoiceThroughChainsAndRenames : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        other = newProject("Other");
        app->Prefs->SetDefaultProject(other);
        plain = newCategory("Plain", Currency());
    }
    void TearDown() override {
        WindowMakers::Unregister(WindowMakers::kNewProjectDialog);
        delete report.data();
        projects.clear();
        categories.clear();
        CloudRecordsFixture::TearDown();
    }
    // Three records of the kind, "Alpha", "Beta" and "Gamma", with one
    // session each of these minutes, and 5 minutes of neither kind's choice.
    void make(Kind k, const int (&minutes)[3]) {
        const char* names[] = {"Alpha", "Beta", "Gamma"};
        for (int i = 0; i < 3; ++i) {
            if (k == Kind::Project) {
                auto p = newProject(QString::fromLatin1(names[i]));
                projects.push_back(p);
                work(p, minutes[i], plain);
            } else {
                auto c = newCategory(QString::fromLatin1(names[i]), Currency());
                categories.push_back(c);
                work(other, minutes[i], c);
            }
        }
        work(other, 5, plain);
    }
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<Category>& c) {
        ASSERT_TRUE(p->AddSession(Date::now(), minutes * 60, QStringLiteral("w"), c, Currency(), Currency(),
                                  QString(), true, false, me(), false, QString(), true, false));
    }
    // `from` merged into `into` (projects), or deleted into it (categories),
    // as the managers do, and the report told as the shell tells it.
    void merge(Kind k, int into, int from) {
        if (k == Kind::Project) {
            app->ProjectKeeper->MergeProjects(projects[into], projects[from]);
        } else {
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(categories[from], categories[into]));
        }
        refresh(k);
    }
    void rename(Kind k, int which, const QString& name) {
        if (k == Kind::Project)
            projects[which]->SetName(name);
        else
            categories[which]->SetName(name);
        refresh(k);
    }
    void refresh(Kind k) {
        settle();
        if (k == Kind::Category)
            report->UpdateCats();
        else
            report->UpdateRefreshProjects();
        settle();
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
    // A click on the row; its post waits on the report's bus until the
    // next settle unless `deliver`.
    void tick(Kind k, const QString& name, bool deliver = true) {
        ReportDrawerListBox* l = rows(k);
        ASSERT_TRUE(l);
        for (int r = 0; r < l->RowCount(); ++r)
            if (l->RowName(r) == name) {
                if (!l->IsChecked(r))
                    l->CellClick(r, 0);
                if (deliver)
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
    // The minutes of the sessions listed under each name, sorted by name.
    QStringList listedUnder(Kind k) const {
        QMap<QString, int64_t> by;
        for (const auto& s : list()->GetActiveSessions())
            by[k == Kind::Project ? s->myProject()->GetName() : s->TheCategory()->Name()] += s->DurationNotIncludingRunningTimer() / 60;
        QStringList out;
        for (auto it = by.begin(); it != by.end(); ++it)
            out << it.key() + "=" + QString::number(it.value());
        return out;
    }

    QPointer<ReportWin> report;
    std::shared_ptr<Project> other;
    std::shared_ptr<Category> plain;
    std::vector<std::shared_ptr<Project>> projects;
    std::vector<std::shared_ptr<Category>> categories;
};

// c03: Alpha (20) alone chosen in the popup; Alpha merged into Beta (40),
// then Beta into Gamma (70). The report holds Gamma with the sessions of all
// three: 130 minutes, and its popup names Gamma.
// c17: Alpha and Beta ticked in the drawer; Beta merged into Alpha, then
// Alpha into Gamma, which was never ticked. The choice follows to Gamma: the
// drawer ticks Gamma alone, the popup names it, the list holds 130 minutes.
TEST_F(ReportChoiceThroughChainsAndRenames, AChoiceFollowsAMergeChainToItsEnd) {
    struct Case {
        const char* id;
        Kind kind;
        bool inDrawer;
    };
    const Case cases[] = {
        {"c03", Kind::Project, false},
        {"c03", Kind::Category, false},
        {"c17", Kind::Project, true},
        {"c17", Kind::Category, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.kind == Kind::Project ? " projects" : " categories"));
        TearDown();
        SetUp();
        make(c.kind, {20, 40, 70});
        ASSERT_NO_FATAL_FAILURE(openReport());
        if (c.inDrawer) {
            ASSERT_NO_FATAL_FAILURE(tick(c.kind, "Alpha"));
            ASSERT_NO_FATAL_FAILURE(tick(c.kind, "Beta"));
            ASSERT_EQ(minutes(), 60);
            ASSERT_NO_FATAL_FAILURE(merge(c.kind, 0, 1));
            EXPECT_EQ(ticked(c.kind), QStringList{"Alpha"});
            EXPECT_EQ(minutes(), 60);
            ASSERT_NO_FATAL_FAILURE(merge(c.kind, 2, 0));
        } else {
            ASSERT_NO_FATAL_FAILURE(choose(c.kind, "Alpha"));
            ASSERT_EQ(minutes(), 20);
            ASSERT_NO_FATAL_FAILURE(merge(c.kind, 1, 0));
            EXPECT_EQ(popup(c.kind)->currentText(), "Beta");
            EXPECT_EQ(minutes(), 60);
            ASSERT_NO_FATAL_FAILURE(merge(c.kind, 2, 1));
        }
        EXPECT_EQ(popup(c.kind)->currentText(), "Gamma");
        EXPECT_EQ(listedUnder(c.kind), QStringList{"Gamma=130"});
        EXPECT_EQ(minutes(), 130);
        if (c.inDrawer)
            EXPECT_EQ(ticked(c.kind), QStringList{"Gamma"});
    }
}

// c11: Alpha (20) chosen, Beta (40) not; Alpha renamed "beta", so two
// records now read alike letter case aside. The report still means Alpha:
// the list holds its 20 minutes under "beta", the drawer ticks one row, and
// after a refresh the choice has not moved to the Beta of 40 minutes.
// c18: both ticked in the drawer, then Beta renamed "ALPHA": both still
// ticked and listed, 60 minutes.
TEST_F(ReportChoiceThroughChainsAndRenames, ARenameOntoAnotherNameKeepsTheRecordChosen) {
    struct Case {
        const char* id;
        Kind kind;
        bool inDrawer;
        int renamed;
        const char* name;
        QStringList listed;
        int64_t minutes;
        int ticks;
    };
    const Case cases[] = {
        {"c11", Kind::Project, false, 0, "beta", {"beta=20"}, 20, 1},
        {"c11", Kind::Project, true, 0, "beta", {"beta=20"}, 20, 1},
        {"c11", Kind::Category, false, 0, "beta", {"beta=20"}, 20, 1},
        {"c11", Kind::Category, true, 0, "beta", {"beta=20"}, 20, 1},
        {"c18", Kind::Project, true, 1, "ALPHA", {"ALPHA=40", "Alpha=20"}, 60, 2},
        {"c18", Kind::Category, true, 1, "ALPHA", {"ALPHA=40", "Alpha=20"}, 60, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.kind == Kind::Project ? " projects" : " categories")
                                        << (c.inDrawer ? " drawer" : " popup"));
        TearDown();
        SetUp();
        make(c.kind, {20, 40, 70});
        ASSERT_NO_FATAL_FAILURE(openReport());
        if (c.inDrawer) {
            ASSERT_NO_FATAL_FAILURE(tick(c.kind, "Alpha"));
            if (c.ticks == 2)
                ASSERT_NO_FATAL_FAILURE(tick(c.kind, "Beta"));
        } else {
            ASSERT_NO_FATAL_FAILURE(choose(c.kind, "Alpha"));
        }
        ASSERT_NO_FATAL_FAILURE(rename(c.kind, c.renamed, QString::fromLatin1(c.name)));
        EXPECT_EQ(listedUnder(c.kind), c.listed);
        EXPECT_EQ(minutes(), c.minutes);
        if (c.inDrawer)
            EXPECT_EQ(ticked(c.kind).size(), c.ticks) << ticked(c.kind).join(", ").toStdString();
        if (!c.inDrawer)
            EXPECT_EQ(popup(c.kind)->currentText(), "beta");
        // Another refresh, as a later change elsewhere brings.
        refresh(c.kind);
        EXPECT_EQ(listedUnder(c.kind), c.listed);
        EXPECT_EQ(minutes(), c.minutes);
        if (c.inDrawer)
            EXPECT_EQ(ticked(c.kind).size(), c.ticks) << ticked(c.kind).join(", ").toStdString();
    }
}

// c19: a tick whose post still waits on the report's bus when its record
// is merged away. Alpha (20), Beta (40), Gamma (70) and 5 minutes
// elsewhere; the user ticks Alpha alone and, before the post is delivered,
// Alpha is merged into Gamma: the report holds Gamma, 90 minutes, and its
// face and drawer name it.
TEST_F(ReportChoiceThroughChainsAndRenames, ATickStillOnItsWayWhenItsRecordIsMerged) {
    for (const Kind k : {Kind::Project, Kind::Category}) {
        SCOPED_TRACE(k == Kind::Project ? "c19 projects" : "c19 categories");
        TearDown();
        SetUp();
        make(k, {20, 40, 70});
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_TRUE(rows(k));
        settle();
        ASSERT_NO_FATAL_FAILURE(tick(k, "Alpha", false));
        ASSERT_NO_FATAL_FAILURE(merge(k, 2, 0));
        EXPECT_EQ(popup(k)->currentText(), "Gamma");
        EXPECT_EQ(minutes(), 90);
        EXPECT_EQ(ticked(k), QStringList{"Gamma"});
    }
}

// c05: the members chosen, Ann (20) alone or Ann and Bob (10), all leave
// the team with their sessions (the user has 5 minutes). Nobody chosen is
// left: the report shows every member and says so, rather than an empty
// list under a face naming the user or "Multiple Employees...". Ticked in
// the drawer or chosen in the popup alike.
TEST_F(ReportChoiceThroughChainsAndRenames, TheChosenMembersAllLeavingShowsEveryMember) {
    struct Case {
        const char* id;
        bool inDrawer;
        bool bobToo;
        int64_t minutes;  // left afterwards
    };
    const Case cases[] = {
        {"c05 Ann ticked", true, false, 15},
        {"c05 Ann chosen in the popup", false, false, 15},
        {"c05 Ann and Bob ticked", true, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        auto ann = app->EmployeeKeeper->CreateNewEmployeeLocal("Ann", "A");
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal("Bob", "B");
        ASSERT_TRUE(other->AddSession(Date::now(), 20 * 60, QStringLiteral("w"), plain, Currency(), Currency(),
                                      QString(), true, false, ann, false, QString(), true, false));
        ASSERT_TRUE(other->AddSession(Date::now(), 10 * 60, QStringLiteral("w"), plain, Currency(), Currency(),
                                      QString(), true, false, bob, false, QString(), true, false));
        work(other, 5, plain);
        ASSERT_NO_FATAL_FAILURE(openReport());
        if (c.inDrawer) {
            ASSERT_NO_FATAL_FAILURE(tick(Kind::Member, "Ann"));
            if (c.bobToo)
                ASSERT_NO_FATAL_FAILURE(tick(Kind::Member, "Bob"));
        } else {
            ASSERT_NO_FATAL_FAILURE(choose(Kind::Member, "Ann"));
        }
        ASSERT_EQ(minutes(), c.bobToo ? 30 : 20);
        app->EmployeeKeeper->Remove(ann, true);
        if (c.bobToo)
            app->EmployeeKeeper->Remove(bob, true);
        settle();
        report->UpdateEmployees();
        ASSERT_TRUE(waitUntil([this] { return !app->Freeze; }, 3000));
        settle();
        EXPECT_EQ(popup(Kind::Member)->currentText(), "All Employees");
        EXPECT_EQ(minutes(), c.minutes);
        if (c.inDrawer)
            EXPECT_FALSE(ticked(Kind::Member).contains("Ann"));
    }
}

// c21: "New Project..." chosen in the report's project popup, Alpha (20)
// the choice before; Beta has 40 and 5 minutes lie elsewhere. The project
// editor makes "Fresh" (no sessions yet): the popup names Fresh, so the list
// holds Fresh's sessions (none) and an invoice made now is Fresh's, not
// Alpha's sessions under Fresh's name. Cancelled, the popup and list stay on
// Alpha, or on every project when that was the choice.
TEST_F(ReportChoiceThroughChainsAndRenames, ANewProjectMadeFromTheReportsPopupIsWhatItLists) {
    struct Case {
        const char* id;
        const char* before;
        bool made;
        const char* face;
        int64_t minutes;
    };
    const Case cases[] = {
        {"c21 made over Alpha", "Alpha", true, "Fresh", 0},
        {"c21 made over All Projects", "All Projects", true, "Fresh", 0},
        {"c21 cancelled over Alpha", "Alpha", false, "Alpha", 20},
        {"c21 cancelled over All Projects", "All Projects", false, "All Projects", 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        auto alpha = newProject("Alpha");
        auto beta = newProject("Beta");
        work(alpha, 20, plain);
        work(beta, 40, plain);
        work(other, 5, plain);
        const bool made = c.made;
        WindowMakers::Register(WindowMakers::kNewProjectDialog, [this, made](const WindowMakers::Request&) {
            auto* dialog = new QDialog;
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, dialog, [this, dialog, made] {
                if (made) {
                    dialog->setProperty("theProject", QVariant::fromValue(newProject("Fresh")));
                    dialog->accept();
                } else {
                    dialog->reject();
                }
            });
            return static_cast<QWidget*>(dialog);
        });
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_NO_FATAL_FAILURE(choose(Kind::Project, QString::fromLatin1(c.before)));
        ASSERT_EQ(minutes(), QLatin1String(c.before) == QLatin1String("Alpha") ? 20 : 65);
        ASSERT_NO_FATAL_FAILURE(choose(Kind::Project, QStringLiteral("New Project...")));
        settle();
        EXPECT_EQ(popup(Kind::Project)->currentText(), QString::fromLatin1(c.face));
        EXPECT_EQ(minutes(), c.minutes);
        const auto shown = report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"))->SelectedProject();
        EXPECT_EQ(shown ? shown->Name() : QString(), QLatin1String(c.face).startsWith(QLatin1String("All"))
                                                          ? QString()
                                                          : QString::fromLatin1(c.face));
    }
}

// c22: a drawer opened for the first time after the report was narrowed
// in its popup (the drawer button, or the popup's multiple entry, which
// opens it) ticks what the report holds: Alpha (20). A tick on Beta (40)
// then adds Beta, 60 minutes, rather than leaving Alpha out unasked.
// Categories alike; team members named Alpha (20) and Beta (10), 30. Alpha
// merged into Gamma (70) before the drawer opens: it ticks Gamma, and has
// no row of the name Alpha; Beta's tick then makes 130 minutes.
TEST_F(ReportChoiceThroughChainsAndRenames, ADrawerOpenedAfterThePopupsChoiceStartsFromIt) {
    struct Case {
        const char* id;
        Kind kind;
        bool throughMultiple;
        QStringList ticked;
        int64_t minutes;
        bool mergedFirst = false;
    };
    const Case cases[] = {
        {"c22 projects", Kind::Project, false, {"Alpha", "Beta"}, 60},
        {"c22 projects, multiple entry", Kind::Project, true, {"Alpha", "Beta"}, 60},
        {"c22 categories", Kind::Category, false, {"Alpha", "Beta"}, 60},
        {"c22 categories, multiple entry", Kind::Category, true, {"Alpha", "Beta"}, 60},
        {"c22 members", Kind::Member, false, {"Alpha", "Beta"}, 30},
        {"c22 projects, Alpha merged first", Kind::Project, false, {"Beta", "Gamma"}, 130, true},
        {"c22 categories, Alpha merged first", Kind::Category, false, {"Beta", "Gamma"}, 130, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        if (c.kind == Kind::Member) {
            auto ann = app->EmployeeKeeper->CreateNewEmployeeLocal("Alpha", "A");
            auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal("Beta", "B");
            for (const auto& [member, minutes] : {std::pair{ann, 20}, std::pair{bob, 10}})
                ASSERT_TRUE(other->AddSession(Date::now(), minutes * 60, QStringLiteral("w"), plain, Currency(),
                                              Currency(), QString(), true, false, member, false, QString(), true,
                                              false));
            work(other, 5, plain);
        } else {
            make(c.kind, {20, 40, 70});
        }
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_NO_FATAL_FAILURE(choose(c.kind, "Alpha"));
        ASSERT_EQ(minutes(), 20);
        if (c.mergedFirst)
            ASSERT_NO_FATAL_FAILURE(merge(c.kind, 2, 0));
        if (c.throughMultiple)
            ASSERT_NO_FATAL_FAILURE(choose(c.kind, c.kind == Kind::Project ? "Multiple Projects..."
                                                                           : "Multiple Categories..."));
        EXPECT_EQ(ticked(c.kind), QStringList{c.mergedFirst ? "Gamma" : "Alpha"});
        EXPECT_FALSE(c.mergedFirst && rowNames(c.kind).contains("Alpha"));
        ASSERT_NO_FATAL_FAILURE(tick(c.kind, "Beta"));
        EXPECT_EQ(ticked(c.kind), c.ticked);
        EXPECT_EQ(minutes(), c.minutes);
    }
}

// c20: Alpha ticked alone and deleted with its sessions before the tick's
// post is delivered (a sync applying a deletion in the same turn of the
// event loop). Nothing chosen is left: the popup says "All Projects" and the
// list holds every project's sessions, 40 + 70 + 5 = 115 minutes, not none.
// So too when Beta was ticked beside Alpha (the popup naming its multiple
// entry) and is unticked just before the deletion.
TEST_F(ReportChoiceThroughChainsAndRenames, ATickStillOnItsWayWhenItsProjectIsDeleted) {
    for (const bool betaFirst : {false, true}) {
        SCOPED_TRACE(betaFirst ? "c20 Beta unticked last" : "c20 Alpha alone");
        TearDown();
        SetUp();
        make(Kind::Project, {20, 40, 70});
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_TRUE(rows(Kind::Project));
        settle();
        if (betaFirst) {
            ASSERT_NO_FATAL_FAILURE(tick(Kind::Project, "Beta"));
            ASSERT_NO_FATAL_FAILURE(tick(Kind::Project, "Alpha"));
            ASSERT_EQ(popup(Kind::Project)->currentText(), "Multiple Projects...");
            ReportDrawerListBox* l = rows(Kind::Project);
            for (int r = 0; r < l->RowCount(); ++r)
                if (l->RowName(r) == "Beta")
                    l->CellClick(r, 0);
        } else {
            ASSERT_NO_FATAL_FAILURE(tick(Kind::Project, "Alpha", false));
        }
        ASSERT_TRUE(app->ProjectKeeper->Delete(projects[0]));
        refresh(Kind::Project);
        EXPECT_EQ(popup(Kind::Project)->currentText(), "All Projects");
        EXPECT_EQ(minutes(), 115);
    }
}

}  // namespace
