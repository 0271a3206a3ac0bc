// The main window's session list in the real program: a data file of three
// projects with 40 sessions over ten days, an expense and a done session;
// the Timesheet view by day then project with details; changes made
// elsewhere through the sessions' own operations; done sessions hidden.
#include "app/menubar/MenuBar1.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTest>

#include <map>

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

class SessionListEndToEnd : public MainWindowProgram {
protected:
    // A data file of three projects with four sessions a day from 1 to 10
    // March, the projects in turn, 15 to 60 minutes, notes "s0" to "s39";
    // the eighth is done. An expense "taxi" of the second project on 5
    // March. Saved, then opened as the program opens a file. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void openFortySessions(const QStringList& names) {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        std::vector<std::shared_ptr<Project>> projects;
        for (const QString& name : names) {
            projects.push_back(std::make_shared<Project>(name, QString()));
            app->ProjectKeeper->AddNewProject(projects.back(), true, false);
        }
        app->AfterDataCreated();
        app->Prefs->ShowDurationAs = 0;
        for (int i = 0; i < 40; ++i)
            projects[size_t(i % 3)]->AddSession(Date::fromLocalFields(2026, 3, 1 + i / 4, 8 + 2 * (i % 4)),
                                                900 * (1 + i % 4), QStringLiteral("s%1").arg(i), nullptr,
                                                Currency(), Currency(), QString(), true, false, nullptr, i == 7,
                                                QString(), true, false);
        projects[1]->AddSession(Date::fromLocalFields(2026, 3, 5, 17), 0, QStringLiteral("taxi"), nullptr,
                                Currency::fromUnits(25), Currency(), QString(), true, false, nullptr, false,
                                QString(), true, true);
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
    // The main window's list in the Timesheet view: all dates, by day then
    // project, details shown, done sessions and expenses too.
    static void showTimesheetByDayThenProject(UIState* ui) {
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
    }
};

TEST_F(SessionListEndToEnd, TheMainWindowsListShowsTheFileAndFollowsChangesMadeElsewhere) {
    ASSERT_NO_FATAL_FAILURE(openFortySessions({QStringLiteral("Apps"), QStringLiteral("Books"), QStringLiteral("Cars")}));

    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    SessionBox_o* list = w->SessionBox();
    UIState* ui = w->TheUIState();
    ASSERT_TRUE(list && ui);
    showTimesheetByDayThenProject(ui);
    ModeState* mode = ui->GetCurrentState();
    ViewData* view = mode->ViewData();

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

namespace {

// The list line of the session's own row; -1 when it has none.
int rowOf(SessionBox_o& list, const std::shared_ptr<Session>& s) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (auto d = std::dynamic_pointer_cast<RowData>(list.RowTag(i)); d && d->GetSession() == s)
            return i;
    return -1;
}

// Whether every run of session lines under one heading is ordered by
// duration, ascending (direction 1) or descending (-1); at least one run
// must hold two different durations for the order to show.
bool sessionRunsOrdered(SessionBox_o& list, int direction) {
    bool shown = false;
    std::shared_ptr<Session> previous;
    for (int i = 0; i < list.ListCount(); ++i) {
        auto d = std::dynamic_pointer_cast<RowData>(list.RowTag(i));
        if (!d) {
            previous.reset();
            continue;
        }
        const auto s = d->GetSession();
        if (!s) {
            previous.reset();
            continue;
        }
        if (previous) {
            const int64_t a = previous->DurationNotIncludingRunningTimer();
            const int64_t b = s->DurationNotIncludingRunningTimer();
            if ((b - a) * direction < 0)
                return false;
            shown = shown || a != b;
        }
        previous = s;
    }
    return shown;
}

}  // namespace

// The Edit menu's commands on the main window's list, chosen by name as the
// menu bar routes a choice, the notes editor and a heading press; a second
// run of the program on the saved file finds what the first one left.
TEST_F(SessionListEndToEnd, EditCommandsNotesAndSortingLastIntoTheNextRun) {
    ASSERT_NO_FATAL_FAILURE(
        openFortySessions({QStringLiteral("Design"), QStringLiteral("Build"), QStringLiteral("Support")}));
    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    SessionBox_o* list = w->SessionBox();
    UIState* ui = w->TheUIState();
    ASSERT_TRUE(list && ui);
    showTimesheetByDayThenProject(ui);
    w->resize(900, 700);
    ASSERT_EQ(sessionCount(), 41) << "40 sessions and the expense";

    QStringList asked;
    struct PresenterReset {
        ~PresenterReset() { SessionBoxMessages::setPresenter({}); }
    } presenterReset;
    SessionBoxMessages::setPresenter([&](const SessionBoxMessages::Message& m) {
        asked << m.title + QStringLiteral(" | ") + m.text;
        return true;  // OK
    });
    QApplication::clipboard()->clear();

    auto choose = [&](const char* name) { return MenuBar1::Route(QString::fromLatin1(name), -1, list, w); };
    auto withNotes = [&](const QString& notes) {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->Comment() == notes)
                out.push_back(s);
        return out;
    };
    auto named = [&](const char* notes) {
        const auto found = withNotes(QString::fromLatin1(notes));
        return found.size() == 1 ? found.front() : nullptr;
    };
    auto select = [&](const std::vector<std::shared_ptr<Session>>& sessions) {
        list->clearSelection();
        for (const auto& s : sessions) {
            ASSERT_TRUE(waitUntil([&] { return rowOf(*list, s) >= 0; })) << s->Comment().toStdString();
            list->selectionModel()->select(list->model()->index(rowOf(*list, s), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    };

    // Copy two rows, Paste: two copies with UIDs of their own.
    const auto s1 = named("s1"), s2 = named("s2"), s3 = named("s3"), s4 = named("s4");
    const auto s5 = named("s5"), s6 = named("s6"), s8 = named("s8");
    ASSERT_TRUE(s1 && s2 && s3 && s4 && s5 && s6 && s8);
    ASSERT_NO_FATAL_FAILURE(select({s1, s2}));
    ASSERT_TRUE(choose("EditCopy"));
    ASSERT_TRUE(choose("EditPaste"));
    ASSERT_EQ(withNotes(QStringLiteral("s1")).size(), 2u);
    ASSERT_EQ(withNotes(QStringLiteral("s2")).size(), 2u);
    for (const auto& copy : withNotes(QStringLiteral("s1")))
        EXPECT_TRUE(copy == s1 || copy->GetUID() != s1->GetUID());
    for (const auto& copy : withNotes(QStringLiteral("s1")))
        EXPECT_TRUE(waitUntil([&] { return rowOf(*list, copy) >= 0; })) << "the copy is listed";

    // Cut, then Paste: the same session is back, under its own UID.
    const QString cutUID = s3->GetUID();
    ASSERT_NO_FATAL_FAILURE(select({s3}));
    ASSERT_TRUE(choose("EditCut"));
    EXPECT_TRUE(s3->Deleted());
    EXPECT_TRUE(waitUntil([&] { return rowOf(*list, s3) < 0; }));
    ASSERT_TRUE(choose("EditPaste"));
    EXPECT_FALSE(s3->Deleted());
    EXPECT_EQ(withNotes(QStringLiteral("s3")), std::vector<std::shared_ptr<Session>>{s3});
    EXPECT_TRUE(waitUntil([&] { return rowOf(*list, s3) >= 0; }));
    EXPECT_FALSE(app->DeletedItems->HaveUID(cutUID));

    // Delete, answering OK.
    const QString deletedUID = s4->GetUID();
    ASSERT_NO_FATAL_FAILURE(select({s4}));
    asked.clear();
    ASSERT_TRUE(choose("EditDelete"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Delete Session | Delete the selected session?  \n\nThis cannot be undone.")});
    EXPECT_TRUE(s4->Deleted());
    EXPECT_TRUE(waitUntil([&] { return rowOf(*list, s4) < 0; }));

    // Duplicate.
    ASSERT_NO_FATAL_FAILURE(select({s5}));
    ASSERT_TRUE(choose("EditDuplicateSession"));
    EXPECT_EQ(withNotes(QStringLiteral("s5")).size(), 2u);

    // Mark done through the Edit menu's tick item, after the menu bar's
    // enabling pass with the list in focus has set its caption.
    ASSERT_NO_FATAL_FAILURE(select({s6}));
    w->show();
    // The window manager may hand the activation elsewhere first: ask again
    // until the list holds the focus.
    ASSERT_TRUE(waitUntil([&] {
        if (!list->hasFocus()) {
            w->activateWindow();
            list->setFocus();
        }
        return list->hasFocus();
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    MenuBar1::OfApp(app.get())->EnableMenuItems();
    QAction* tick = app->MenuBar->Lookup(QStringLiteral("EditTickSelected"));
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->text(), "&Mark Done");
    EXPECT_TRUE(tick->isEnabled());
    ASSERT_TRUE(choose("EditTickSelected"));
    EXPECT_TRUE(s6->GetTicked());

    // Notes typed in the list's notes editor are stored when it closes.
    ASSERT_TRUE(waitUntil([&] { return rowOf(*list, s8) >= 0; }));
    ASSERT_TRUE(list->EditComments(rowOf(*list, s8), -1));
    ASSERT_TRUE(list->CommentEditingTextArea);
    list->CommentEditingTextArea->taEdit()->setPlainText(QStringLiteral("s8 edited"));
    list->CloseCommentEditing();
    EXPECT_EQ(s8->Comment(), "s8 edited");

    // A press on the floating header's duration heading orders the rows of
    // each group by duration; a second press reverses them.
    auto* header = w->findChild<ListboxHeader*>(QStringLiteral("lbheader"));
    ASSERT_NE(header, nullptr);
    const int duration = int(list->ColumnList->Duration);
    int x = -list->horizontalScrollBar()->value();
    for (int c = 0; c < duration; ++c)
        x += list->columnWidth(c);
    x += list->columnWidth(duration) / 4;
    int presses = 0;
    QObject::connect(header, &ListboxHeader::ClickColumn, header, [&](int column) {
        EXPECT_EQ(column, duration);
        ++presses;
    });
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(x, 5));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(x, 5));
    ASSERT_EQ(presses, 1);
    ASSERT_TRUE(waitUntil([&] { return sessionRunsOrdered(*list, 1) || sessionRunsOrdered(*list, -1); }));
    const int firstDirection = sessionRunsOrdered(*list, 1) ? 1 : -1;
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(x, 5));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(x, 5));
    ASSERT_EQ(presses, 2);
    EXPECT_TRUE(waitUntil([&] { return sessionRunsOrdered(*list, -firstDirection); }));
    EXPECT_TRUE(w->grab().save(shotsFolder() + QStringLiteral("/session-list-edited.png")));
    EXPECT_TRUE(list->SafetyLock.IsFree());
    EXPECT_EQ(sessionCount(), 41 + 2 - 1 + 1);

    ASSERT_TRUE(File::SaveFile());

    // The next run: a new program over the same home opens the saved file.
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());

    EXPECT_EQ(sessionCount(), 43) << "41, two copies, a duplicate, one deleted";
    std::map<QString, int> counts;
    QStringList done;
    for (const auto& s : app->SessionKeeper->GetAllSessions()) {
        if (s->Invisible())
            continue;
        ++counts[s->Comment()];
        if (s->GetTicked())
            done << s->Comment();
    }
    for (int i = 0; i < 40; ++i) {
        const QString notes = QStringLiteral("s%1").arg(i);
        const int expected = (i == 1 || i == 2 || i == 5) ? 2 : (i == 4 || i == 8) ? 0 : 1;
        EXPECT_EQ(counts[notes], expected) << notes.toStdString();
    }
    EXPECT_EQ(counts[QStringLiteral("s8 edited")], 1);
    EXPECT_EQ(counts[QStringLiteral("taxi")], 1);
    done.sort();
    EXPECT_EQ(done, (QStringList{QStringLiteral("s6"), QStringLiteral("s7")}));
    const auto back = app->SessionKeeper->GetSession(cutUID);
    ASSERT_TRUE(back) << "the cut and pasted session keeps its UID";
    EXPECT_EQ(back->Comment(), "s3");
    EXPECT_FALSE(app->DeletedItems->HaveUID(cutUID));
    EXPECT_FALSE(app->SessionKeeper->GetSession(deletedUID));
    EXPECT_TRUE(app->DeletedItems->HaveUID(deletedUID));
}
