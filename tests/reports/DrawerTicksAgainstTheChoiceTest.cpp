// The report's three drawers against the choice its popups made: a drawer
// shown, hidden and shown again, changed while hidden, its "All" and "None"
// after a popup's choice, records renamed, merged, archived and deleted
// between the choice and the drawer, and ticks still on their way when their
// record goes, two windows on one file. What the list and the chart include
// must match the ticks and the popup's face every time.
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/Hook.h"
#include "core/bus/Broadcaster.h"
#include "model/category/CatKeeper_o.h"
#include "model/money/Number.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "ui/ShellCommands.h"
#include "ui/controls/SteadyClock.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <atomic>

namespace {

enum class Kind { Projects, Categories, Members };

// The shell's part in a change of categories or team members: every open
// report window rebuilds its lists of them.
class ReportsShell : public ShellCommands {
public:
    ReportsShell() : m_commands(Hook<ShellCommands>::Fill(this)), m_requests(Hook<ShellRequests>::Fill(this)) {}
    ~ReportsShell() override {
        Hook<ShellCommands>::Fill(m_commands);
        Hook<ShellRequests>::Fill(m_requests);
    }
    void UpdateWindowswithCats() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* report = qobject_cast<ReportWin*>(w))
                report->UpdateCats();
    }
    void UpdateWindowsWithNewEmployees() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* report = qobject_cast<ReportWin*>(w))
                report->UpdateEmployees();
    }

private:
    ShellCommands* m_commands;
    ShellRequests* m_requests;
};

class DrawerTicks : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        design = newProject("Design");
        build = newProject("Build");
        ops = newProject("Ops");
        code = newCategory("Code", Currency());
        meet = newCategory("Meetings", Currency());
        review = newCategory("Review", Currency());
        bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        carl = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
        dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        // One session per project, category and member: "d" is Design, Code
        // and Bob; "b" Build, Meetings and Carl; "o" Ops, Review and Dana.
        add(design, code, bob, "d", 3600);
        add(build, meet, carl, "b", 1800);
        add(ops, review, dana, "o", 900);
        app->Prefs->SetDefaultProject(design);
        ticks = 100000;
        SteadyClock::setSource([this] { return qint64(ticks.load()) * 1000000 / 60; });
        flush();
    }
    void TearDown() override {
        delete win.data();
        SteadyClock::setSource({});
        CloudRecordsFixture::TearDown();
    }
    static void add(const std::shared_ptr<Project>& p, const std::shared_ptr<Category>& c,
                    const std::shared_ptr<cEmployee>& m, const char* notes, int seconds) {
        p->AddSession(Date::now(), seconds, QString::fromLatin1(notes), c, Currency(), Currency(), QString(), true,
                      false, m, false, QString(), true, false);
    }
    ReportWin& open() {
        win = new ReportWin(false, false);
        win->show();
        settle();
        // The report opens on the default project; start from everything.
        pick(Kind::Projects, "All Projects");
        return *win;
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            flush();
            win->Broadcaster->ProcessQueue(true);
        }
    }
    // After a change to the records: until the list shows what it should
    // (and the face, when given), within a bounded wait.
    void settleUntil(const QString& shown, const char* faceOf, Kind k) {
        waitUntil(
            [&] {
                settle();
                return listed() == shown && (!faceOf || face(k) == faceOf);
            },
            3000);
    }
    // The notes of the sessions the list shows, sorted.
    QString listed() const {
        QStringList out;
        for (const auto& s : win->ControlAs<SessionBox_o>("SessionBox")->GetActiveSessions())
            out << s->Comment();
        out.sort();
        return out.join(",");
    }
    static const char* popupName(Kind k) {
        return k == Kind::Projects ? "ProjectPop" : k == Kind::Categories ? "CatPop" : "EmployeePop";
    }
    QComboBox* popup(Kind k) const { return win->ControlAs<QComboBox>(popupName(k)); }
    QString face(Kind k) const { return popup(k)->currentText(); }
    void pick(Kind k, const QString& text) {
        QComboBox* p = popup(k);
        const int row = p->findText(text, Qt::MatchFixedString);
        ASSERT_GE(row, 0) << text.toStdString();
        p->setCurrentIndex(row);
        Q_EMIT p->activated(row);
        settle();
    }
    ReportDrawerWin* drawer(Kind k) const {
        if (k == Kind::Projects)
            return win->MyProjectDrawer;
        if (k == Kind::Categories)
            return win->myCatPopupWin;
        return win->myEmployeeWin;
    }
    // The drawer button of the report window, well past the drawer's guard.
    void push(Kind k) {
        ticks += 100;
        if (k == Kind::Projects)
            win->PushProjectDrawerButton();
        else if (k == Kind::Categories)
            win->PushCatWinButton();
        else
            win->PushEmployeeDrawerButton();
        settle();
    }
    void showDrawer(Kind k) {
        if (!drawer(k) || !drawer(k)->isVisible())
            push(k);
        ASSERT_TRUE(drawer(k) && drawer(k)->isVisible());
    }
    void hideDrawer(Kind k) {
        if (drawer(k) && drawer(k)->isVisible())
            push(k);
        ASSERT_FALSE(drawer(k)->isVisible());
    }
    ReportDrawerListBox* list(Kind k) const { return drawer(k)->ProjectBox; }
    QString ticked(Kind k) const {
        QStringList out;
        for (int i = 0; i < list(k)->RowCount(); ++i)
            if (list(k)->IsChecked(i))
                out << list(k)->RowName(i);
        out.sort();
        return out.join(",");
    }
    // Clicks the row's box; with deliver false the post stays queued.
    void tick(Kind k, const QString& name, bool deliver = true) {
        ReportDrawerListBox* l = list(k);
        int row = -1;
        for (int i = 0; i < l->RowCount(); ++i)
            if (l->RowName(i) == name)
                row = i;
        ASSERT_GE(row, 0) << name.toStdString();
        l->CellClick(row, 0);
        if (deliver)
            settle();
    }
    size_t charted() const { return win->ControlAs<Graph>("TheGraph")->MySessions.size(); }

    std::shared_ptr<Project> design, build, ops;
    std::shared_ptr<Category> code, meet, review;
    std::shared_ptr<cEmployee> bob, carl, dana;
    QPointer<ReportWin> win;
    std::atomic<qint64> ticks{0};
    ReportsShell shell;
};

// Per kind: the names of the three records and the popup's group entries.
struct KindNames {
    Kind kind;
    const char* label;
    const char* first;
    const char* second;
    const char* third;
    const char* all;
    const char* multiple;
};
const KindNames kKinds[] = {
    {Kind::Projects, "projects", "Design", "Build", "Ops", "All Projects", "Multiple Projects..."},
    {Kind::Categories, "categories", "Code", "Meetings", "Review", "All Categories", "Multiple Categories..."},
    {Kind::Members, "members", "Bob Jones", "Carl Doe", "Dana Lee", "All Employees", "Multiple Employees..."},
};

QString numbered(const KindNames& k, const QString& ticks) {
    QStringList out;
    for (const QString& t : ticks.split(',', Qt::SkipEmptyParts))
        out << (t == k.first ? "1" : t == k.second ? "2" : t == k.third ? "3" : t);
    out.sort();
    return out.join(",");
}

// The drawer's ticks, the popup's face and the list after a script of popup
// choices, drawer clicks and the drawer shown and hidden, for each kind.
TEST_F(DrawerTicks, TicksFollowThePopupAtEveryMoment) {
    enum Step { PopupFirst, PopupSecond, PopupThird, PopupAll, Show, Hide, TickFirst, TickSecond, TickThird, All, None };
    struct Row {
        const char* id;
        std::vector<Step> steps;
        // The records ticked by number; "*" adds every row that is none of
        // the three (the user's own member, "No Category").
        const char* ticks;
        const char* shown;  // the notes listed
        const char* face;   // "all", "multiple" or a record number
    };
    const Row rows[] = {
        {"c01", {Show, Hide, PopupSecond, Show}, "2", "b", "2"},
        {"c01b", {PopupFirst, Show, Hide, PopupSecond, Show, TickThird}, "2,3", "b,o", "multiple"},
        {"c02", {Show, PopupThird}, "3", "o", "3"},
        {"c02b", {PopupFirst, Show, PopupThird, TickSecond}, "2,3", "b,o", "multiple"},
        {"c03", {PopupFirst, Show, None}, "", "", "multiple"},
        {"c03b", {PopupFirst, Show, None, TickThird}, "3", "o", "3"},
        {"c04", {PopupFirst, Show, All}, "*", "b,d,o", "all"},
        {"c04b", {PopupFirst, Show, All, TickFirst}, "2,3,*", "b,o", "multiple"},
        {"c05", {PopupFirst, Show, TickSecond}, "1,2", "b,d", "multiple"},
        {"c05b", {PopupFirst, Show, TickFirst}, "", "", "multiple"},
        {"c10", {Show, TickFirst, TickSecond, Hide, Show}, "1,2", "b,d", "multiple"},
        {"c10b", {PopupSecond, Show, Hide, PopupAll, Show, TickFirst}, "2,3,*", "b,o", "multiple"},
        {"c10c", {Show, TickFirst, TickSecond, Hide, PopupAll, Show}, "*", "b,d,o", "all"},
    };
    for (const KindNames& k : kKinds)
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.id) + " " + k.label);
            open();
            const QString names[] = {k.first, k.second, k.third};
            for (Step s : r.steps) {
                switch (s) {
                case PopupFirst: pick(k.kind, names[0]); break;
                case PopupSecond: pick(k.kind, names[1]); break;
                case PopupThird: pick(k.kind, names[2]); break;
                case PopupAll: pick(k.kind, k.all); break;
                case Show: showDrawer(k.kind); break;
                case Hide: hideDrawer(k.kind); break;
                case TickFirst: tick(k.kind, names[0]); break;
                case TickSecond: tick(k.kind, names[1]); break;
                case TickThird: tick(k.kind, names[2]); break;
                case All: drawer(k.kind)->AllButton->click(); settle(); break;
                case None: drawer(k.kind)->NoneButton->click(); settle(); break;
                }
                if (HasFatalFailure())
                    return;
            }
            QString want = r.ticks;
            if (want.contains('*')) {
                QStringList every;
                for (int i = 0; i < list(k.kind)->RowCount(); ++i)
                    every << list(k.kind)->RowName(i);
                QStringList keep;
                for (const QString& n : every) {
                    const QString num = numbered(k, n);
                    if (num.size() != 1 || want.split(',').contains(num) || QString(r.ticks) == "*")
                        keep << n;
                }
                want = numbered(k, keep.join(","));
            }
            EXPECT_EQ(numbered(k, ticked(k.kind)), want);
            EXPECT_EQ(listed(), r.shown);
            const QString f = r.face;
            const QString wantFace = f == "all" ? k.all : f == "multiple" ? k.multiple : names[f.toInt() - 1];
            EXPECT_EQ(face(k.kind), wantFace);
            EXPECT_EQ(charted(), size_t(QString(r.shown).split(',', Qt::SkipEmptyParts).size()))
                << "the chart counts what the list shows";
            delete win.data();
        }
}

enum class Change { Rename, MergeIntoSecond, Delete, Archive };

// What a record's change does to the records of each kind here: the first
// record renamed to "Renamed", merged into the second, deleted (a category
// its sessions leaving for "No Category", a member with her sessions) or
// archived.
void change(Kind k, int which, Change c, const std::shared_ptr<Project>* projects,
            const std::shared_ptr<Category>* cats, const std::shared_ptr<cEmployee>* members, App& app) {
    switch (k) {
    case Kind::Projects:
        if (c == Change::Rename)
            projects[which]->SetName("Renamed");
        else if (c == Change::MergeIntoSecond)
            app.ProjectKeeper->MergeProjects(projects[1], projects[which]);
        else if (c == Change::Delete)
            ASSERT_TRUE(app.ProjectKeeper->Delete(projects[which]));
        else
            projects[which]->SetArchived(true);
        break;
    case Kind::Categories:
        if (c == Change::Rename)
            cats[which]->SetName("Renamed");
        else if (c == Change::MergeIntoSecond)
            ASSERT_TRUE(app.CatKeeper->DeleteCategory(cats[which], cats[1]));
        else if (c == Change::Delete)
            ASSERT_TRUE(app.CatKeeper->DeleteCategory(cats[which], app.CatKeeper->GetNoCategory()));
        else
            cats[which]->SetArchived(true);
        break;
    case Kind::Members:
        if (c == Change::Rename)
            members[which]->Rename("Renamed", "RN", true);
        else if (c == Change::Delete)
            app.EmployeeKeeper->Remove(members[which], true);
        ShellCommands::Of().UpdateWindowsWithNewEmployees();
        break;
    }
}

// The popup chose the first record; the record then changed before the
// drawer was first opened, or while it was open. Then the user ticks the
// third record in the drawer.
TEST_F(DrawerTicks, RecordsChangedBetweenTheChoiceAndTheDrawer) {
    struct Row {
        const char* id;
        Kind kind;
        Change change;
        bool drawerFirst;  // the drawer was opened (and hidden) before the change
        const char* ticks;  // names ticked when the drawer opens
        const char* shown;
        const char* face;   // nullptr: not checked
        const char* ticksAfter;  // after ticking the third record
        const char* shownAfter;
    };
    const Row rows[] = {
        {"c07", Kind::Projects, Change::Rename, false, "Renamed", "d", "Renamed", "Ops,Renamed", "d,o"},
        {"c07b", Kind::Categories, Change::Rename, false, "Renamed", "d", "Renamed", "Renamed,Review", "d,o"},
        {"c07c", Kind::Members, Change::Rename, false, "Renamed", "d", "Renamed", "Dana Lee,Renamed", "d,o"},
        {"c07d", Kind::Projects, Change::Rename, true, "Renamed", "d", "Renamed", "Ops,Renamed", "d,o"},
        {"c07e", Kind::Categories, Change::Rename, true, "Renamed", "d", "Renamed", "Renamed,Review", "d,o"},
        {"c07f", Kind::Members, Change::Rename, true, "Renamed", "d", "Renamed", "Dana Lee,Renamed", "d,o"},
        {"c08", Kind::Projects, Change::MergeIntoSecond, false, "Build", "b,d", "Build", "Build,Ops", "b,d,o"},
        {"c08b", Kind::Categories, Change::MergeIntoSecond, false, "Meetings", "b,d", "Meetings", "Meetings,Review",
         "b,d,o"},
        {"c08c", Kind::Projects, Change::MergeIntoSecond, true, "Build", "b,d", "Build", "Build,Ops", "b,d,o"},
        {"c08d", Kind::Categories, Change::MergeIntoSecond, true, "Meetings", "b,d", "Meetings", "Meetings,Review",
         "b,d,o"},
        {"c09", Kind::Projects, Change::Delete, false, "", "b,o", "All Projects", "Ops", "o"},
        // A category deleted into "No Category" is followed there, as a merge.
        {"c09b", Kind::Categories, Change::Delete, false, "No Category", "d", "No Category", "No Category,Review", "d,o"},
        {"c09c", Kind::Members, Change::Delete, false, "", "b,o", "All Employees", "Dana Lee", "o"},
        // A drawer that was open before holds "show all" as every row ticked.
        {"c09d", Kind::Projects, Change::Delete, true, "Build,Ops", "b,o", "All Projects", "Build", "b"},
        {"c09e", Kind::Categories, Change::Delete, true, "No Category", "d", "No Category", "No Category,Review", "d,o"},
        {"c09f", Kind::Members, Change::Delete, true, "Ann Smith,Carl Doe,Dana Lee", "b,o", "All Employees",
         "Ann Smith,Carl Doe", "b"},
        // An archived record stays the choice.
        {"c14", Kind::Projects, Change::Archive, false, "Design", "d", nullptr, "Design,Ops", "d,o"},
        {"c14b", Kind::Categories, Change::Archive, false, "Code", "d", "Code", "Code,Review", "d,o"},
        {"c14c", Kind::Projects, Change::Archive, true, "Design", "d", nullptr, "Design,Ops", "d,o"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // Each row on records as they were set up.
        TearDown();
        SetUp();
        const std::shared_ptr<Project> ps[] = {design, build, ops};
        const std::shared_ptr<Category> cs[] = {code, meet, review};
        const std::shared_ptr<cEmployee> ms[] = {bob, carl, dana};
        open();
        const KindNames& k = kKinds[int(r.kind)];
        pick(r.kind, k.first);
        if (r.drawerFirst) {
            showDrawer(r.kind);
            hideDrawer(r.kind);
        }
        change(r.kind, 0, r.change, ps, cs, ms, *app);
        if (HasFatalFailure())
            return;
        settleUntil(r.shown, r.face, r.kind);
        showDrawer(r.kind);
        EXPECT_EQ(ticked(r.kind), r.ticks);
        EXPECT_EQ(listed(), r.shown);
        if (r.face)
            EXPECT_EQ(face(r.kind), r.face);
        tick(r.kind, k.third);
        EXPECT_EQ(ticked(r.kind), r.ticksAfter);
        EXPECT_EQ(listed(), r.shownAfter);
        EXPECT_EQ(charted(), size_t(QString(r.shownAfter).split(',').size()));
    }
}

// A tick still on its way when its record goes, and every ticked record
// going at once: the report never narrows to nothing, nor keeps a face that
// the list doesn't follow.
TEST_F(DrawerTicks, TickedRecordsGoneBeforeOrAfterTheirPost) {
    struct Row {
        const char* id;
        Kind kind;
        bool popupFirst;     // the popup chose the first record before
        bool delivered;      // the second's tick reached the report before it went
        bool alsoFirst;      // the first record is ticked too and goes as well
        const char* ticks;
        const char* shown;
        const char* face;
    };
    const Row rows[] = {
        // A category deleted into "No Category": the tick follows it there.
        {"c11", Kind::Categories, true, false, false, "Code,No Category", "b,d", "Multiple Categories..."},
        // Falling back to everything, a drawer told so ticks every row left.
        {"c11b", Kind::Categories, false, false, false, "No Category", "b", "No Category"},
        {"c11c", Kind::Categories, true, true, false, "Code,No Category", "b,d", "Multiple Categories..."},
        {"c12", Kind::Members, true, false, false, "Bob Jones", "d", "Bob Jones"},
        {"c12b", Kind::Members, false, false, false, "Ann Smith,Bob Jones,Dana Lee", "d,o", "All Employees"},
        {"c12c", Kind::Members, true, true, false, "Bob Jones", "d", "Bob Jones"},
        {"c11d", Kind::Projects, true, false, false, "Design", "d", "Design"},
        // Never ticked by a show-all post, the drawer stays as it opened.
        {"c11e", Kind::Projects, false, false, false, "", "d,o", "All Projects"},
        {"c13", Kind::Categories, false, true, true, "No Category", "b,d", "No Category"},
        {"c13b", Kind::Projects, false, true, true, "Ops", "o", "All Projects"},
        {"c13c", Kind::Members, false, true, true, "Ann Smith,Dana Lee", "o", "All Employees"},
        {"c13d", Kind::Categories, false, false, true, "No Category", "b,d", "No Category"},
        {"c13e", Kind::Projects, false, false, true, "Ops", "o", "All Projects"},
        {"c13f", Kind::Members, false, false, true, "Ann Smith,Dana Lee", "o", "All Employees"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        TearDown();
        SetUp();
        const std::shared_ptr<Project> ps[] = {design, build, ops};
        const std::shared_ptr<Category> cs[] = {code, meet, review};
        const std::shared_ptr<cEmployee> ms[] = {bob, carl, dana};
        open();
        const KindNames& k = kKinds[int(r.kind)];
        if (r.popupFirst)
            pick(r.kind, k.first);
        showDrawer(r.kind);
        if (r.alsoFirst && !r.popupFirst)
            tick(r.kind, k.first);
        tick(r.kind, k.second, r.delivered);
        change(r.kind, 1, Change::Delete, ps, cs, ms, *app);
        if (r.alsoFirst)
            change(r.kind, 0, Change::Delete, ps, cs, ms, *app);
        if (HasFatalFailure())
            return;
        settleUntil(r.shown, r.face, r.kind);
        EXPECT_EQ(ticked(r.kind), r.ticks);
        EXPECT_EQ(listed(), r.shown);
        EXPECT_EQ(face(r.kind), r.face);
        EXPECT_EQ(charted(), size_t(QString(r.shown).split(',', Qt::SkipEmptyParts).size()));
    }
}

// Two records whose names differ only in letter case: the row the user
// ticks is the record the report narrows to, before and after a popup's
// choice of the other.
TEST_F(DrawerTicks, TheTickedRowOfTwoCaseTwinsIsTheOneShown) {
    const auto twinProject = newProject("design");
    const auto twinCat = newCategory("code", Currency());
    add(twinProject, twinCat, carl, "x", 600);
    flush();
    struct Row {
        const char* id;
        Kind kind;
        const char* popupFirst;  // chosen in the popup before, or nullptr
        const char* ticks;
        const char* shown;
    };
    const Row rows[] = {
        {"c16", Kind::Projects, nullptr, "design", "x"},
        {"c16b", Kind::Categories, nullptr, "code", "x"},
        {"c16c", Kind::Projects, "Design", "Design,design", "d,x"},
        {"c16d", Kind::Categories, "Code", "Code,code", "d,x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        open();
        if (r.popupFirst)
            pick(r.kind, r.popupFirst);
        showDrawer(r.kind);
        const QString twin = r.kind == Kind::Projects ? "design" : "code";
        tick(r.kind, twin);
        EXPECT_EQ(listed(), r.shown);
        EXPECT_EQ(ticked(r.kind), r.ticks);
        EXPECT_EQ(charted(), size_t(QString(r.shown).split(',').size()));
        delete win.data();
    }
}

// Two report windows on one file, each narrowed its own way; a record one of
// them chose goes. Each window keeps its own choice, or follows its own
// record's successor, and never takes the other's.
TEST_F(DrawerTicks, TwoReportWindowsKeepTheirOwnChoices) {
    struct Row {
        const char* id;
        Kind kind;
        Change change;
        const char* firstTicks;
        const char* firstShown;
        const char* secondTicks;
        const char* secondShown;
    };
    const Row rows[] = {
        // The first window's drawer, open, is told "show all": every row ticked.
        {"c17", Kind::Projects, Change::Delete, "Build,Ops", "b,o", "Build,Ops", "b,o"},
        {"c17b", Kind::Categories, Change::Delete, "No Category", "d", "Meetings,Review", "b,o"},
        {"c17c", Kind::Members, Change::Delete, "Ann Smith,Carl Doe,Dana Lee", "b,o", "Carl Doe,Dana Lee", "b,o"},
        {"c17d", Kind::Categories, Change::MergeIntoSecond, "Meetings", "b,d", "Meetings,Review", "b,d,o"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        TearDown();
        SetUp();
        const std::shared_ptr<Project> ps[] = {design, build, ops};
        const std::shared_ptr<Category> cs[] = {code, meet, review};
        const std::shared_ptr<cEmployee> ms[] = {bob, carl, dana};
        const KindNames& k = kKinds[int(r.kind)];
        // The second window ticks the second and third records in its drawer.
        open();
        showDrawer(r.kind);
        tick(r.kind, k.second);
        tick(r.kind, k.third);
        QPointer<ReportWin> second = win;
        // The first chooses the first record in its popup and opens its drawer.
        open();
        pick(r.kind, k.first);
        showDrawer(r.kind);
        QPointer<ReportWin> first = win;
        change(r.kind, 0, r.change, ps, cs, ms, *app);
        if (HasFatalFailure())
            return;
        waitUntil(
            [&] {
                for (ReportWin* w : {first.data(), second.data()}) {
                    win = w;
                    settle();
                }
                win = first;
                const bool a = listed() == r.firstShown;
                win = second;
                return a && listed() == r.secondShown;
            },
            3000);
        win = first;
        EXPECT_EQ(ticked(r.kind), r.firstTicks) << "first window";
        EXPECT_EQ(listed(), r.firstShown) << "first window";
        win = second;
        EXPECT_EQ(ticked(r.kind), r.secondTicks) << "second window";
        EXPECT_EQ(listed(), r.secondShown) << "second window";
        EXPECT_EQ(face(r.kind), k.multiple) << "second window";
        delete first.data();
    }
}

}  // namespace
