// The stand-alone report narrowed through its popups and drawers, with the
// records the user picks standing beside others of an equal or nearly equal
// name, named like the popups' own entries, archived, renamed, merged twice
// or deleted while they are chosen. Every figure is the hand sum of the
// sessions each test makes.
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
#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "ui/main/EmployeeChanger.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>

namespace {

enum class Kind { Project, Category, Member };

class ReportNarrowedToWhatTheUserChose : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        // The sessions of the records a test does not name go here.
        other = newProject("Other");
        app->Prefs->SetDefaultProject(other);
        plain = newCategory("Plain", Currency());
    }
    void TearDown() override {
        delete report.data();
        CloudRecordsFixture::TearDown();
    }
    // A session of that many minutes; the category and member default to
    // the fixture's.
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<Category>& c = nullptr,
              const std::shared_ptr<cEmployee>& e = nullptr) {
        ASSERT_TRUE(p->AddSession(Date::now(), minutes * 60, QStringLiteral("w"), c ? c : plain, Currency(),
                                  Currency(), QString(), true, false, e ? e : me(), false, QString(), true, false));
    }
    void openReport() {
        flush();
        report = new ReportWin(false, false);
        report->show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            flush();
            report->Broadcaster->ProcessQueue(true);
            // Window updates held over a bulk change resume from the loop.
            QCoreApplication::processEvents();
        }
    }
    SessionBox_o* list() const { return report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    int64_t minutes() const { return list()->GetTotalTime(true, false) / 60; }
    QComboBox* popup(Kind k) const {
        const char* name = k == Kind::Project ? "ProjectPop" : k == Kind::Category ? "CatPop" : "EmployeePop";
        return report->ControlAs<QComboBox>(QString::fromLatin1(name));
    }
    ReportDrawerWin* drawer(Kind k) {
        if (k == Kind::Project) {
            if (!report->MyProjectDrawer)
                report->PushProjectDrawerButton();
            return report->MyProjectDrawer.data();
        }
        if (k == Kind::Category) {
            if (!report->myCatPopupWin)
                report->PushCatWinButton();
            return report->myCatPopupWin.data();
        }
        if (!report->myEmployeeWin)
            report->PushEmployeeDrawerButton();
        return report->myEmployeeWin.data();
    }
    ReportDrawerListBox* rows(Kind k) {
        ReportDrawerWin* d = drawer(k);
        return d ? d->ProjectBox : nullptr;
    }
    // The row showing exactly this text, the occurrence-th of them.
    static int rowOf(const ReportDrawerListBox& l, const QString& name, int occurrence = 0) {
        for (int i = 0; i < l.RowCount(); ++i)
            if (l.RowName(i) == name && occurrence-- == 0)
                return i;
        return -1;
    }
    static int entryOf(const QComboBox& p, const QString& text, int occurrence = 0) {
        for (int i = 0; i < p.count(); ++i)
            if (p.itemText(i) == text && occurrence-- == 0)
                return i;
        return -1;
    }
    // The entry chosen as a click on it chooses it.
    void choose(Kind k, const QString& text, int occurrence = 0) {
        QComboBox* p = popup(k);
        const int i = entryOf(*p, text, occurrence);
        ASSERT_GE(i, 0) << text.toStdString();
        p->setCurrentIndex(i);
        Q_EMIT p->activated(i);
        settle();
    }
    void click(Kind k, const QString& name, int occurrence = 0) {
        ReportDrawerListBox* l = rows(k);
        ASSERT_TRUE(l);
        const int r = rowOf(*l, name, occurrence);
        ASSERT_GE(r, 0) << name.toStdString();
        l->CellClick(r, 0);
        settle();
    }
    // The names of the ticked rows, in row order.
    QStringList ticked(Kind k) {
        QStringList out;
        ReportDrawerListBox* l = rows(k);
        for (int i = 0; l && i < l->RowCount(); ++i)
            if (l->IsChecked(i))
                out << l->RowName(i);
        return out;
    }

    std::shared_ptr<Project> other, alpha, beta, gamma, delta;
    std::shared_ptr<Category> plain;
    QPointer<ReportWin> report;
};

// Cases c01-c06: two records whose names are equal to the store's lookup
// (letter case, blanks around, "ß"/"ss" and full-width letters as the
// collator sees them); ticking the second one's row, or choosing the second
// one's entry, narrows the report to that record's minutes alone.
TEST_F(ReportNarrowedToWhatTheUserChose, TwinNamesStayApart) {
    struct Case {
        const char* id;
        Kind kind;
        bool drawer;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"c01", Kind::Project, true, "Design", "design"},
        {"c02", Kind::Category, true, "Straße", "Strasse"},
        {"c03", Kind::Member, true, "Dana Lee", "dana lee"},
        {"c04", Kind::Project, true, "Design", " Design"},
        {"c04", Kind::Project, true, "Design", "Ｄｅｓｉｇｎ"},
        {"c05", Kind::Project, false, "Design", "DESIGN"},
        {"c06", Kind::Category, false, "Café", "CAFÉ"},
        {"c06", Kind::Category, false, "Review", "review "},
        {"c07", Kind::Member, false, "Dana Lee", "DANA LEE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        const QString a = QString::fromUtf8(c.first), b = QString::fromUtf8(c.second);
        // The first record 20 minutes, the second 70, the rest 5.
        if (c.kind == Kind::Project) {
            work(newProject(a), 20);
            work(newProject(b), 70);
        } else if (c.kind == Kind::Category) {
            work(other, 20, newCategory(a, Currency()));
            work(other, 70, newCategory(b, Currency()));
        } else {
            work(other, 20, nullptr, app->EmployeeKeeper->CreateNewEmployeeLocal(a, "DL"));
            work(other, 70, nullptr, app->EmployeeKeeper->CreateNewEmployeeLocal(b, "dl"));
        }
        work(other, 5);
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_EQ(minutes(), 95);
        if (c.drawer) {
            ASSERT_NO_FATAL_FAILURE(click(c.kind, b));
            EXPECT_EQ(ticked(c.kind), QStringList{b});
            EXPECT_EQ(minutes(), 70) << "the second record's row";
            ASSERT_NO_FATAL_FAILURE(click(c.kind, a));
            EXPECT_EQ(minutes(), 90) << "both";
            ASSERT_NO_FATAL_FAILURE(click(c.kind, b));
            EXPECT_EQ(ticked(c.kind), QStringList{a});
            EXPECT_EQ(minutes(), 20) << "unticking the second leaves the first";
        } else {
            ASSERT_NO_FATAL_FAILURE(choose(c.kind, b));
            EXPECT_EQ(minutes(), 70) << "the second record's entry";
            EXPECT_EQ(popup(c.kind)->currentText(), b);
            // The window's refresh after records of the kind changed.
            if (c.kind == Kind::Project)
                report->UpdateRefreshProjects();
            else if (c.kind == Kind::Category)
                report->UpdateCats();
            else
                report->UpdateEmployees();
            settle();
            EXPECT_EQ(popup(c.kind)->currentText(), b) << "after a refresh";
            EXPECT_EQ(minutes(), 70) << "after a refresh";
            ASSERT_NO_FATAL_FAILURE(choose(c.kind, a));
            EXPECT_EQ(minutes(), 20);
            EXPECT_EQ(popup(c.kind)->currentText(), a);
        }
    }
}

// Cases c08-c13: a record ticked in the drawer is renamed (in letter case
// too), archived, merged twice or deleted outright while it stays ticked;
// the report then holds the minutes of the records whose rows are ticked,
// and the rows say so.
TEST_F(ReportNarrowedToWhatTheUserChose, TickedRecordChangedMeanwhile) {
    struct Case {
        const char* id;
        std::function<void(ReportNarrowedToWhatTheUserChose&)> change;
        QStringList ticked;
        int64_t minutes;
    };
    const Case cases[] = {
        {"c08", [](auto& t) { t.app->ProjectKeeper->RenameProject(t.alpha, "Omega"); }, {"Omega", "Beta"}, 30},
        {"c09", [](auto& t) { t.app->ProjectKeeper->RenameProject(t.alpha, "ALPHA"); }, {"ALPHA", "Beta"}, 30},
        // Alpha leaves the active projects the rows list, but the user's
        // tick on it stands, and its row with it.
        {"c10", [](auto& t) { t.alpha->SetArchived(true); }, {"Alpha", "Beta"}, 30},
        {"c12",
         [](auto& t) {
             t.app->ProjectKeeper->MergeProjects(t.gamma, t.alpha);
             t.app->ProjectKeeper->MergeProjects(t.delta, t.gamma);
         },
         {"Beta", "Delta"},
         10 + 20 + 40 + 80},
        {"c13", [](auto& t) { t.app->ProjectKeeper->Delete(t.alpha); }, {"Beta"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        alpha = newProject("Alpha");
        beta = newProject("Beta");
        gamma = newProject("Gamma");
        delta = newProject("Delta");
        work(alpha, 20);
        work(beta, 10);
        work(gamma, 40);
        work(delta, 80);
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_NO_FATAL_FAILURE(click(Kind::Project, "Alpha"));
        ASSERT_NO_FATAL_FAILURE(click(Kind::Project, "Beta"));
        ASSERT_EQ(minutes(), 30);
        c.change(*this);
        settle();
        QStringList now = ticked(Kind::Project);
        QStringList want = c.ticked;
        now.sort();
        want.sort();
        EXPECT_EQ(now, want);
        EXPECT_EQ(minutes(), c.minutes);
        // A click on a row gone stale, then on Beta, acts on what the rows
        // show now.
        ASSERT_NO_FATAL_FAILURE(click(Kind::Project, "Beta"));
        EXPECT_EQ(minutes(), c.minutes - 10) << "Beta unticked";
    }
}

// Case c14: the one project the popup narrows to is archived, renamed or
// merged twice; the popup's face names what the report then lists.
TEST_F(ReportNarrowedToWhatTheUserChose, PopupsProjectChangedMeanwhile) {
    struct Case {
        const char* id;
        std::function<void(ReportNarrowedToWhatTheUserChose&)> change;
        const char* face;
        int64_t minutes;
    };
    const Case cases[] = {
        {"c14", [](auto& t) { t.alpha->SetArchived(true); }, "Alpha", 20},
        {"c14", [](auto& t) { t.app->ProjectKeeper->RenameProject(t.alpha, "alpha"); }, "alpha", 20},
        {"c14",
         [](auto& t) {
             t.app->ProjectKeeper->MergeProjects(t.beta, t.alpha);
             t.app->ProjectKeeper->MergeProjects(t.gamma, t.beta);
         },
         "Gamma", 20 + 10 + 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        TearDown();
        SetUp();
        alpha = newProject("Alpha");
        beta = newProject("Beta");
        gamma = newProject("Gamma");
        work(alpha, 20);
        work(beta, 10);
        work(gamma, 40);
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_NO_FATAL_FAILURE(choose(Kind::Project, "Alpha"));
        ASSERT_EQ(minutes(), 20);
        c.change(*this);
        settle();
        EXPECT_EQ(popup(Kind::Project)->currentText(), c.face);
        EXPECT_EQ(minutes(), c.minutes);
    }
}

// Case c26: of two members ticked in the team drawer, one is deleted with
// their sessions, as the team manager deletes and tells open reports; the
// drawer and the report then agree on the one left, and unticking that one
// leaves nobody ticked and nothing listed.
TEST_F(ReportNarrowedToWhatTheUserChose, TickedMemberLeavesTheTeam) {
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
    // The store holds window updates over its walk and lets them go 100 ms
    // later.
    ASSERT_TRUE(waitUntil([this] { return !app->Freeze; }, 3000));
    settle();
    EXPECT_EQ(ticked(Kind::Member), QStringList{"Bob"});
    EXPECT_EQ(minutes(), 10);
    ASSERT_NO_FATAL_FAILURE(click(Kind::Member, "Bob"));
    EXPECT_TRUE(ticked(Kind::Member).isEmpty());
    EXPECT_EQ(minutes(), 0);
}

// Case c27: the category popup's face set by the drawer or by its own all
// entry stands over the window's refresh, and so does what the report lists.
TEST_F(ReportNarrowedToWhatTheUserChose, CategoryFaceOverARefresh) {
    auto dev = newCategory("Dev", Currency());
    auto ops = newCategory("Ops", Currency());
    work(other, 25, dev);
    work(other, 15, ops);
    work(other, 5);
    ASSERT_NO_FATAL_FAILURE(openReport());
    // Ops chosen in the popup first, so the popup has a choice of its own
    // to fall back on.
    ASSERT_NO_FATAL_FAILURE(choose(Kind::Category, "Ops"));
    ASSERT_EQ(minutes(), 15);
    struct Step {
        const char* id;
        std::function<void(ReportNarrowedToWhatTheUserChose&)> act;
        const char* face;
        int64_t minutes;
    };
    const Step steps[] = {
        // The drawer opens with the popup's choice, Ops, ticked.
        {"c27 drawer two", [](auto& t) { t.click(Kind::Category, "Dev"); }, "Multiple Categories...", 40},
        {"c27 drawer one", [](auto& t) { t.click(Kind::Category, "Ops"); }, "Dev", 25},
        {"c27 all", [](auto& t) { t.choose(Kind::Category, "All Categories"); }, "All Categories", 45},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        ASSERT_NO_FATAL_FAILURE(s.act(*this));
        EXPECT_EQ(popup(Kind::Category)->currentText(), s.face);
        EXPECT_EQ(minutes(), s.minutes);
        report->UpdateCats();
        settle();
        EXPECT_EQ(popup(Kind::Category)->currentText(), s.face) << "after the refresh";
        EXPECT_EQ(minutes(), s.minutes) << "after the refresh";
    }
}

// Case c11: a ticked category archived and brought back keeps its tick
// and its minutes in the report all along (the category drawer lists
// archived categories).
TEST_F(ReportNarrowedToWhatTheUserChose, TickedCategoryArchivedAndBack) {
    auto dev = newCategory("Dev", Currency());
    work(other, 25, dev);
    work(other, 5);
    ASSERT_NO_FATAL_FAILURE(openReport());
    ASSERT_NO_FATAL_FAILURE(click(Kind::Category, "Dev"));
    ASSERT_EQ(minutes(), 25);
    for (const bool archived : {true, false}) {
        SCOPED_TRACE(archived ? "archived" : "back");
        dev->SetArchived(archived);
        settle();
        EXPECT_EQ(ticked(Kind::Category), QStringList{"Dev"});
        EXPECT_EQ(minutes(), 25);
    }
}

// Cases c15-c17: "All" in a popup or a drawer with an archived record of
// its kind beside: the report holds everything the face or the ticks say;
// "None" after it holds nothing.
TEST_F(ReportNarrowedToWhatTheUserChose, AllWithArchivedRecords) {
    struct Case {
        const char* id;
        Kind kind;
        bool drawer;
    };
    const Case cases[] = {
        {"c15", Kind::Category, true},
        {"c15", Kind::Category, false},
        {"c16", Kind::Project, false},
        {"c16", Kind::Project, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.drawer ? " drawer" : " popup"));
        TearDown();
        SetUp();
        // 20 minutes of a live record, 30 of an archived one, 5 in Other
        // and Plain.
        if (c.kind == Kind::Project) {
            auto live = newProject("Live");
            auto old = newProject("Old");
            work(live, 20);
            work(old, 30);
            old->SetArchived(true);
        } else {
            auto live = newCategory("Live", Currency());
            auto old = newCategory("Old", Currency());
            work(other, 20, live);
            work(other, 30, old);
            old->SetArchived(true);
        }
        work(other, 5);
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_EQ(minutes(), 55);
        // Narrowed to the live record first, then all again.
        if (c.drawer) {
            ASSERT_NO_FATAL_FAILURE(click(c.kind, "Live"));
            ASSERT_EQ(minutes(), 20);
            drawer(c.kind)->AllPushed();
            settle();
            EXPECT_EQ(ticked(c.kind).size(), rows(c.kind)->RowCount()) << "every row ticked";
            EXPECT_EQ(minutes(), 55) << "all of the kind, as the popup's all entry";
            drawer(c.kind)->NonePushed();
            settle();
            EXPECT_TRUE(ticked(c.kind).isEmpty());
            EXPECT_EQ(minutes(), 0) << "c17: none";
        } else {
            ASSERT_NO_FATAL_FAILURE(choose(c.kind, "Live"));
            ASSERT_EQ(minutes(), 20);
            ASSERT_NO_FATAL_FAILURE(
                choose(c.kind, c.kind == Kind::Project ? QStringLiteral("All Projects") : QStringLiteral("All Categories")));
            EXPECT_EQ(minutes(), 55);
        }
    }
}

// Cases c19-c20: a record named like an entry of the popup itself (the
// multiple entry's first word, the all entry, a command) is a record: the
// user's choice of its row narrows the report to it and opens no drawer.
TEST_F(ReportNarrowedToWhatTheUserChose, RecordsNamedLikeEntries) {
    struct Case {
        const char* id;
        Kind kind;
        const char* name;
    };
    const Case cases[] = {
        {"c19", Kind::Category, "Multiple shoots"},
        {"c19", Kind::Category, "MULTIPLE"},
        {"c19", Kind::Category, "All Categories"},
        {"c20", Kind::Project, "All Projects"},
        {"c20", Kind::Project, "multiple projects..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.name);
        TearDown();
        SetUp();
        const QString name = QString::fromUtf8(c.name);
        if (c.kind == Kind::Project)
            work(newProject(name), 40);
        else
            work(other, 40, newCategory(name, Currency()));
        work(other, 5);
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_EQ(minutes(), 45);
        // The record's row is the first of that exact text: the records come
        // before the entries.
        ASSERT_NO_FATAL_FAILURE(choose(c.kind, name));
        EXPECT_EQ(minutes(), 40);
        EXPECT_FALSE(c.kind == Kind::Project ? bool(report->MyProjectDrawer) : bool(report->myCatPopupWin))
            << "no drawer opened";
    }
}

// Case c21: the drawer ticks two projects, the popup shows its multiple
// entry; a project then chosen in the popup leaves only its row ticked.
TEST_F(ReportNarrowedToWhatTheUserChose, PopupAfterTheDrawer) {
    auto a = newProject("Alpha");
    auto b = newProject("Beta");
    work(a, 20);
    work(b, 10);
    work(other, 5);
    ASSERT_NO_FATAL_FAILURE(openReport());
    ASSERT_NO_FATAL_FAILURE(click(Kind::Project, "Alpha"));
    ASSERT_NO_FATAL_FAILURE(click(Kind::Project, "Beta"));
    EXPECT_EQ(minutes(), 30);
    EXPECT_EQ(popup(Kind::Project)->currentText(), "Multiple Projects...");
    ASSERT_NO_FATAL_FAILURE(choose(Kind::Project, "Beta"));
    EXPECT_EQ(minutes(), 10);
    EXPECT_EQ(ticked(Kind::Project), QStringList{"Beta"});
}

}  // namespace

