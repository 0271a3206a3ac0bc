#pragma once
// A session list's lines as text, the main window's list set to show every
// session of every date under the given subtotal kinds, and the delivery of
// what waits on the buses, for tests that compare a list kept up to date with
// a fresh build of it.
#include "app/Shell.h"
#include "core/bus/Broadcaster.h"
#include "model/session/Session.h"
#include "model/stores/Stores.h"
#include "model/stores/cSessionKeeper.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

// One text per list line: "-" for a blank line, "?" for a line without a
// row; else S (subtotal) or D (session), the level, T while the line shows
// timing, and the project, duration, money and notes cells.
inline QString listing(SessionBox_o& list) {
    const ColumnList& c = *list.ColumnList;
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) {
        const auto tag = list.RowTag(i);
        if (!tag)
            out << QStringLiteral("?");
        else if (std::dynamic_pointer_cast<RowDataEmpty>(tag))
            out << QStringLiteral("-");
        else if (auto row = std::dynamic_pointer_cast<RowSubtotal>(tag))
            out << QStringLiteral("S%1%2 %3 | %4 | %5")
                       .arg(row->Level())
                       .arg(row->isTiming() ? QStringLiteral("T") : QString(), list.Cell(i, int(c.Project)),
                            list.Cell(i, int(c.Duration)), list.Cell(i, int(c.Money)));
        else
            out << QStringLiteral("D%1%2 %3 | %4 | %5 | %6")
                       .arg(tag->Level())
                       .arg(tag->GetSession()->IsTiming() ? QStringLiteral("T") : QString(),
                            list.Cell(i, int(c.Project)), list.Cell(i, int(c.Duration)), list.Cell(i, int(c.Money)),
                            list.Cell(i, int(c.Comment)));
    }
    return out.join(QLatin1Char('\n'));
}

// The front main window in timesheet mode on all dates, every team member
// and completed sessions too, with these subtotal kinds; its list.
inline SessionBox_o* mainListOfAllSessions(Shell& app, MainWindow*& main, const std::vector<int>& kinds,
                                           bool details) {
    main = app.GetTopWindow();
    UIState* ui = main->TheUIState();
    ui->SetMode(1, false);
    ModeState* mode = ui->GetCurrentState();
    mode->SetSegmentedLabelState(1);
    ViewData* view = mode->ViewData();
    view->SetDateByString(QStringLiteral("All Dates"));
    view->SetShowDetails(details);
    view->ShowSubtotals = true;
    view->ReportSubtotals.assign(kinds.begin(), kinds.end());
    view->SetShowAllEmployees(true);
    view->SetShowComplete(true);
    view->SetSessionReloadNeeded(true);
    ui->Update(true);
    return main->SessionBox();
}

// A list of every session of these projects, not shown, subtotalled by
// project with its session rows, as a report window over them would be.
inline std::unique_ptr<SessionBox_o> projectsSessionList(UIState& state,
                                                         const std::vector<std::shared_ptr<Project>>& projects) {
    QStringList headings;
    for (int i = 0; i < 13; ++i)
        headings << QString();
    auto list = std::make_unique<SessionBox_o>(headings);
    list->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    list->InitUIState(&state);
    list->ShowAllProjects = false;
    list->CatsHaveAll = true;
    list->myProjects = {nullptr};
    for (const auto& p : projects)
        list->myProjects.push_back(p);
    list->SubtotalList = {1};
    list->SubTotalShowDetails = true;
    list->UpdateSessions();
    return list;
}

// Delivers every post waiting on the sessions' buses, the session bus and
// the stores' buses, twice over (a delivery may post again).
inline void deliverPosts(Shell& app) {
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& s : app.SessionKeeper->GetAllSessions())
            s->Bus()->ProcessQueue(true);
        app.SessionBroadcaster->ProcessQueue(true);
        for (const auto& bus : Stores::Buses(app))
            bus->ProcessQueue(true);
        QCoreApplication::processEvents();
    }
}
