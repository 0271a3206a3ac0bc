// The main window's session list in the real program: a data file of three
// projects with 40 sessions over ten days, an expense and a done session;
// the Timesheet view by day then project with details; changes made
// elsewhere through the sessions' own operations; done sessions hidden.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/ModeState.h"
#include "ui/controls/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/ColumnList.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RowData.h"
#include "ui/main/RowDataEmpty.h"
#include "ui/main/RowSubtotal.h"


namespace {

// One line per list line: "-" for a blank line, else the level, the
// project cell and the duration cell.
QStringList lines(SessionBox_o& list) {
    const ColumnList& c = *list.ColumnList;
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) {
        const auto tag = list.RowTag(i);
        if (std::dynamic_pointer_cast<RowDataEmpty>(tag))
            out << QStringLiteral("-");
        else
            out << QStringLiteral("%1 %2 | %3")
                       .arg(tag->Level())
                       .arg(list.Cell(i, int(c.Project)), list.Cell(i, int(c.Duration)));
    }
    return out;
}

// The lines of a list built afresh with the live list's sets, bounds and
// kinds under the same view state.
QStringList freshLines(SessionBox_o& live, UIState* state) {
    QStringList headings;
    for (int i = 0; i < 13; ++i)
        headings << QString();
    SessionBox_o fresh(headings);
    fresh.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    fresh.InitUIState(state);
    fresh.myProjects = live.myProjects;
    fresh.ShowAllProjects = live.ShowAllProjects;
    fresh.Cats = live.Cats;
    fresh.CatsHaveAll = live.CatsHaveAll;
    fresh.Employees = live.Employees;
    fresh.ShowArchived = live.ShowArchived;
    fresh.HideSessions = live.HideSessions;
    fresh.HideExpenses = live.HideExpenses;
    fresh.LowDate = live.LowDate;
    fresh.HighDate = live.HighDate;
    fresh.SubtotalList = live.SubtotalList;
    fresh.SubTotalShowDetails = live.SubTotalShowDetails;
    fresh.BlankLinesFollowUserDividers = live.BlankLinesFollowUserDividers;
    fresh.UpdateSessions();
    const QStringList out = lines(fresh);
    fresh.Event_Close();
    return out;
}

}  // namespace

using SessionListEndToEnd = MainWindowProgram;

TEST_F(SessionListEndToEnd, TheMainWindowsListShowsTheFileAndFollowsChangesMadeElsewhere) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    app->CreateDefaultData();
    std::vector<std::shared_ptr<Project>> projects;
    for (const char* name : {"Apps", "Books", "Cars"}) {
        projects.push_back(std::make_shared<Project>(QString::fromLatin1(name), QString()));
        app->ProjectKeeper->AddNewProject(projects.back(), true, false);
    }
    app->AfterDataCreated();
    app->Prefs->ShowDurationAs = 0;
    // Four sessions a day from 1 to 10 March, the projects in turn, 15 to
    // 60 minutes; the eighth is done. An expense on 5 March.
    for (int i = 0; i < 40; ++i)
        projects[size_t(i % 3)]->AddSession(Date::fromLocalFields(2026, 3, 1 + i / 4, 8 + 2 * (i % 4)),
                                            900 * (1 + i % 4), QStringLiteral("s%1").arg(i), nullptr, Currency(),
                                            Currency(), QString(), true, false, nullptr, i == 7, QString(), true,
                                            false);
    projects[1]->AddSession(Date::fromLocalFields(2026, 3, 5, 17), 0, QStringLiteral("taxi"), nullptr,
                            Currency::fromUnits(25), Currency(), QString(), true, false, nullptr, false, QString(),
                            true, true);
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);

    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    SessionBox_o* list = w->SessionBox();
    UIState* ui = w->TheUIState();
    ASSERT_TRUE(list && ui);
    // The Timesheet view: all dates, by day then project, details shown.
    ui->SetMode(1, false);
    ModeState* mode = ui->GetCurrentState();
    mode->SetSegmentedLabelState(1);
    ViewData* view = mode->ViewData();
    view->SetDateByString(QStringLiteral("All Dates"));
    view->SetShowDetails(true);
    view->ShowSubtotals = true;
    view->ReportSubtotals = {4, 1};
    view->SetShowAllEmployees(true);
    view->SetShowComplete(true);
    view->SetShowSessions(true);
    view->SetShowExpenses(true);
    view->ShowZeroDurationSubtotals = false;
    view->SetSessionReloadNeeded(true);
    ui->Update(true);

    const QStringList expected =
        QString::fromUtf8(TestFiles::readFile(TestFiles::fixtures(QStringLiteral("sessionlist/timesheet-by-day.txt"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines(*list), expected) << lines(*list).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(list->GetActiveSessions().size(), 41u) << "40 sessions and the expense";
    w->resize(900, 700);
    EXPECT_TRUE(w->grab().save(shotsFolder() + QStringLiteral("/session-list-timesheet.png")));
    EXPECT_EQ(list->OKToUpdate, 1);

    // Another window changes one session's project and another's date.
    // The file was read back: the records are the store's new ones.
    const auto apps = app->ProjectKeeper->FindProject(QStringLiteral("Apps"));
    const auto cars = app->ProjectKeeper->FindProject(QStringLiteral("Cars"));
    ASSERT_TRUE(apps && cars);
    std::vector<std::shared_ptr<Session>> appsSessions;
    for (const auto& s : apps->GetAllSessions())
        if (s && !s->Invisible())
            appsSessions.push_back(s);
    ASSERT_GE(appsSessions.size(), 2u);
    auto moved = appsSessions[0];
    auto redated = appsSessions[1];
    moved->SetProject(cars, false);
    redated->SetDate(Date::fromLocalFields(2026, 3, 11, 9));
    EXPECT_TRUE(waitUntil([&] { return lines(*list) == freshLines(*list, ui); }))
        << lines(*list).join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(lines(*list), expected);

    // Hiding done sessions in the view takes the done one out.
    std::shared_ptr<Session> done;
    for (const auto& s : list->GetActiveSessions())
        if (s->GetTicked())
            done = s;
    ASSERT_TRUE(done);
    view->SetShowComplete(false);
    ui->Update(true);
    EXPECT_FALSE(list->HaveSession(done));
    EXPECT_EQ(list->GetActiveSessions().size(), 40u);
    EXPECT_EQ(lines(*list), freshLines(*list, ui));
    EXPECT_TRUE(list->SafetyLock.IsFree());

    // Under the program's freeze the view's reload is only noted; the end
    // of the freeze carries it out in the main window's list.
    app->Freeze = true;
    view->SetShowComplete(true);
    ui->Update(true);
    EXPECT_TRUE(list->UpdateSessionCalledWhileFrozen);
    EXPECT_FALSE(list->HaveSession(done));
    app->Unfreeze(0);
    EXPECT_FALSE(list->UpdateSessionCalledWhileFrozen);
    EXPECT_TRUE(list->HaveSession(done));
    EXPECT_EQ(lines(*list), freshLines(*list, ui));

    // The categories view gives each category a row through placeholders;
    // the saved file holds none of them.
    mode->SetSegmentedLabelState(4);
    ViewData* categories = mode->ViewData();
    categories->SetDateByString(QStringLiteral("All Dates"));
    categories->SetShowAllEmployees(true);
    categories->SetShowComplete(true);
    categories->ShowZeroDurationSubtotals = true;
    categories->SetSessionReloadNeeded(true);
    ui->Update(true);
    const auto noProject = app->ProjectKeeper->GetNoProject();
    QStringList placeholders;
    ASSERT_TRUE(list->MasterSubTotal);
    for (const auto& s : list->MasterSubTotal->GetSessions())
        if (s->Invisible() && s->myProject() == noProject && !noProject->Sessions.contains(s.get()))
            placeholders << s->GetUID();
    EXPECT_FALSE(placeholders.isEmpty());
    const int64_t stored = app->SessionKeeper->GetSessionCount();
    for (int i = 0; i < 10; ++i)
        list->UpdateAllRows();
    EXPECT_EQ(app->SessionKeeper->GetSessionCount(), stored);
    ASSERT_TRUE(File::SaveFile());
    const QByteArray saved = bytesOf(dataPath());
    for (const QString& uid : placeholders)
        EXPECT_FALSE(saved.contains(uid.toUtf8())) << uid.toStdString();
}
