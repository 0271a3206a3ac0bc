// A view of the timesheet mode kept from one run of the program to the next:
// filters on projects merged once or twice, on one of two team members whose
// names differ only in letter case, the current member's filter beside a twin,
// a filter kept when the program quits with its window open, the subtotal
// levels; and named ranges as the day changes at midnight. Each run works on
// the data file the run before saved; totals are worked out by hand.
#include "tests/app/MainWindowProgramFixture.h"

#include "core/utils/UtilsFiles.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class SavedViewsAcrossRuns : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->followSystemZone();
        setNow(2026, 12, 16, 10, 30);
        clearViews();
    }
    void TearDown() override {
        MainWindowProgram::TearDown();
        clearViews();
    }

    void setNow(int y, int m, int d, int h, int min, int s = 0) {
        clock->setNow(QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime).toMSecsSinceEpoch());
    }
    static FolderItem viewsFolder() { return Utils::GetApplicationSupportFolder().child(QStringLiteral("Views")); }
    static void clearViews() { QDir(viewsFolder().nativePath()).removeRecursively(); }

    // Clients Acme (Design, Build) and Zeta (Audit), the clientless
    // Internal, each with 1:00 at 09:00 on 2, 9 and 15 December 2026 by the
    // current member; `more` adds records before the file is saved.
    void writeFile(const std::function<void()>& more = {}) {
        app->CreateDefaultData();
        app->Prefs->WeekStartDay = 1;
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        auto zeta = app->ClientKeeper->CreateClient(QStringLiteral("Zeta"));
        for (const auto& [name, client] : std::vector<std::pair<QString, std::shared_ptr<Client>>>{
                 {QStringLiteral("Design"), acme},
                 {QStringLiteral("Build"), acme},
                 {QStringLiteral("Audit"), zeta},
                 {QStringLiteral("Internal"), nullptr}}) {
            auto p = std::make_shared<Project>(name, QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            if (client)
                p->SetClient(client);
            for (int day : {2, 9, 15})
                addAt(p, 2026, 12, day, 9, 3600);
        }
        if (more)
            more();
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
    }
    std::shared_ptr<Session> addAt(const std::shared_ptr<Project>& p, int y, int m, int d, int h, int64_t seconds,
                                   const std::shared_ptr<cEmployee>& member = nullptr) {
        return p->AddSession(Date::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime)), seconds,
                             QStringLiteral("%1 %2-%3-%4").arg(p->Name()).arg(y).arg(m).arg(d), nullptr, Currency(),
                             Currency(), QString(), true, false, member, false, QString(), true, false);
    }
    std::shared_ptr<Project> project(const char* name) { return app->ProjectKeeper->FindProject(QLatin1String(name)); }

    // The data file opened and a window on the timesheet mode, on that
    // segment.
    void open(int64_t segment) {
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        window = new MainWindow(40, 40, 1100, 700, 1, 1, std::shared_ptr<Project>());
        window->show();
        if (segment != 1) {
            window->TheUIState()->GetCurrentState()->SetSegmentedLabelState(segment);
            window->TheUIState()->Update(true);
        }
        settle();
    }
    // The window closes, the file is saved, the program ends and starts
    // again on the same home, and a window opens on the segment.
    void nextRun(int64_t segment) {
        if (window) {
            window->close();
            settle();
        }
        ASSERT_TRUE(File::SaveFile());
        app->Prefs->Write();
        File::CloseWithoutSaving(false);
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(open(segment));
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    ViewData& view() { return *window->TheUIState()->GetCurrentState()->ViewData(); }
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    void tick(ccCustomPopup* popup, const QString& text) { PopupChoices::tick(bar(), popup, QStringList{text}); }
    int64_t listedSeconds() {
        int64_t sum = 0;
        for (const auto& s : window->SessionBox()->GetActiveSessions())
            sum += s->DurationNotIncludingRunningTimer();
        return sum;
    }
    bool showsSeconds(int64_t seconds) {
        return waitUntil(
            [&] { return listedSeconds() == seconds && window->SessionBox()->GetTotalTime(true, false) == seconds; },
            2000);
    }
    QString shown(const std::optional<Date>& d) const { return d ? d->SQLDateTime() : QStringLiteral("none"); }
    QString projectNames() {
        QStringList out;
        for (const auto& p : view().GetProjects())
            out << p->Name();
        return out.join(QLatin1Char(' '));
    }

    QPointer<MainWindow> window;
};

// V20-08, V20-09: a project filter saved after its project was merged, once
// and twice, holds where the sessions went.
TEST_F(SavedViewsAcrossRuns, AFilterOnAMergedProjectHoldsWhereItsSessionsWent) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, const char*>> merges;  // (keep, merge)
        QString filter;
        int64_t seconds;
    };
    const Row rows[] = {
        {"V20-08 merged once", {{"Audit", "Build"}}, QStringLiteral("Audit"), 6 * 3600},
        {"V20-09 merged twice", {{"Audit", "Build"}, {"Internal", "Audit"}}, QStringLiteral("Internal"), 9 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearViews();
        ASSERT_NO_FATAL_FAILURE(writeFile());
        ASSERT_NO_FATAL_FAILURE(open(5));
        tick(bar()->Popup2, QStringLiteral("Build"));
        ASSERT_TRUE(showsSeconds(3 * 3600));
        for (const auto& [keep, merge] : row.merges)
            app->ProjectKeeper->MergeProjects(project(keep), project(merge));

        settle();
        ASSERT_NO_FATAL_FAILURE(nextRun(5));
        EXPECT_EQ(projectNames(), row.filter);
        EXPECT_TRUE(showsSeconds(row.seconds)) << listedSeconds();
        delete window.data();
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

// V20-10, V20-11: of team members whose names differ only in letter case,
// the one the view filtered is the one it filters in the next run; with
// "Hide other team members" the timesheet stays on the current member.
TEST_F(SavedViewsAcrossRuns, ATeamMemberFilterKeepsItsMemberBesideATwin) {
    struct Row {
        const char* name;
        bool hideOthers;
        int64_t segment;
        const char* ticked;  // in the team-member popup; none: as the preference leaves it
        int64_t seconds;
    };
    const Row rows[] = {
        {"V20-10 one of two Dana Lees", false, 5, "DANA LEE", 7200},
        {"V20-11 the current member beside ANN SMITH", true, 1, nullptr, 12 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearViews();
        ASSERT_NO_FATAL_FAILURE(writeFile([&] {
            app->Prefs->ShowAllEmployeesInProjectWindow = !row.hideOthers;
            auto twin = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("ANN SMITH"), QStringLiteral("AS"));
            auto a = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
            auto b = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("DANA LEE"), QStringLiteral("DL"));
            addAt(project("Internal"), 2026, 12, 15, 13, 5 * 3600, twin);
            addAt(project("Design"), 2026, 12, 15, 13, 3600, a);
            addAt(project("Audit"), 2026, 12, 15, 13, 7200, b);
        }));
        ASSERT_NO_FATAL_FAILURE(open(row.segment));
        if (row.ticked)
            tick(bar()->Popup4, QString::fromLatin1(row.ticked));
        ASSERT_TRUE(showsSeconds(row.seconds)) << listedSeconds();
        const auto chosen = view().GetEmployees().front();
        const QString name = chosen->GetName();
        const QString uid = chosen->UID;
        ASSERT_NO_FATAL_FAILURE(nextRun(row.segment));
        ASSERT_EQ(view().GetEmployees().size(), 1u);
        EXPECT_EQ(view().GetEmployees().front()->GetName(), name);
        EXPECT_EQ(view().GetEmployees().front()->UID, uid);
        if (row.hideOthers)
            EXPECT_EQ(view().GetEmployees().front(), app->EmployeeKeeper->GetCurrentEmployee());
        EXPECT_TRUE(showsSeconds(row.seconds)) << listedSeconds();
        delete window.data();
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

// V20-24, F21-19: the program quits with its window open: the filter and the
// subtotal levels of its report view are there in the next run.
TEST_F(SavedViewsAcrossRuns, AQuitWithTheWindowOpenKeepsItsView) {
    ASSERT_NO_FATAL_FAILURE(writeFile());
    ASSERT_NO_FATAL_FAILURE(open(5));
    tick(bar()->Popup1, QStringLiteral("Zeta"));
    PopupChoices::pick(subtotals()->Popup1, QStringLiteral("Client"));
    subtotals()->Event_MouseEnter();
    PopupChoices::pick(subtotals()->Popup2, QStringLiteral("Project"));
    ASSERT_EQ(view().ReportSubtotals, (std::vector<int64_t>{12, 1}));
    ASSERT_TRUE(showsSeconds(3 * 3600));
    const QString zeta = app->ClientKeeper->GetAllAlphabetical().back()->UID();

    // The Quit command's sequence (Quit itself would also end the test's
    // event loop).
    EXPECT_FALSE(app->Event_CancelClose()) << "the quit goes on";
    QFile file(viewsFolder().child(QStringLiteral("REPORTS.json")).nativePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the report view is kept at the quit";
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(saved.value(QStringLiteral("Clients")).toArray(), QJsonArray{zeta});

    delete window.data();
    File::CloseWithoutSaving(false);
    startNewShell();
    ASSERT_NO_FATAL_FAILURE(open(5));
    EXPECT_TRUE(showsSeconds(3 * 3600)) << listedSeconds();
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{12, 1}));
    EXPECT_EQ(subtotals()->Popup1->tfEntryField->text(), QStringLiteral("By Client"));
    EXPECT_EQ(subtotals()->Popup2->tfEntryField->text(), QStringLiteral("By Project"));
}

// V20-20, V20-21: when the working day changes a named range moves to the new day and the
// list follows; a range set by hand stays.
TEST_F(SavedViewsAcrossRuns, OnANewDayANamedRangeMovesAndAHandRangeStays) {
    setNow(2026, 12, 31, 23, 59, 50);
    ASSERT_NO_FATAL_FAILURE(writeFile([&] {
        addAt(project("Internal"), 2026, 9, 2, 9, 7200);
        addAt(project("Internal"), 2027, 1, 5, 9, 3600);
    }));
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_EQ(shown(view().LowDate), QStringLiteral("2026-09-01 00:00:00"));
    ASSERT_TRUE(showsSeconds(14 * 3600)) << listedSeconds();
    // A second window on the report view with a range of its own.
    QPointer<MainWindow> second = new MainWindow(60, 60, 1100, 700, 1, 1, std::shared_ptr<Project>());
    second->show();
    second->TheUIState()->GetCurrentState()->SetSegmentedLabelState(5);
    ViewData& byHand = *second->TheUIState()->GetCurrentState()->ViewData();
    byHand.SetLowDate(Date::fromQDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::LocalTime)));
    byHand.SetHighDate(Date::fromQDateTime(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59), Qt::LocalTime)));
    second->TheUIState()->Update(true);
    settle();

    // The working day begins at 04:00: work just after midnight still
    // belongs to the day before.
    setNow(2027, 1, 1, 4, 0, 10);
    app->NewDayCheck();
    settle();
    EXPECT_EQ(shown(view().LowDate), QStringLiteral("2026-10-01 00:00:00")) << "V20-20";
    EXPECT_EQ(shown(view().HighDate), QStringLiteral("2027-01-31 23:59:59")) << "V20-20";
    EXPECT_TRUE(showsSeconds(13 * 3600)) << "V20-20: 5 Jan in, 2 Sep out: " << listedSeconds();
    EXPECT_EQ(shown(byHand.LowDate), QStringLiteral("2026-12-01 00:00:00")) << "V20-21";
    EXPECT_EQ(shown(byHand.HighDate), QStringLiteral("2026-12-15 23:59:59")) << "V20-21";
    delete second.data();
}

}  // namespace
