#pragma once

#include "model/project/Project.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QStringList>

#include <memory>
#include <vector>

// The view of a list over every date, every member and done sessions too,
// as the benchmarks' lists show it.
inline void ShowEveryDate(UIState& state) {
    ModeState* mode = state.GetCurrentState();
    mode->SetSegmentedLabelState(1);
    ViewData* view = mode->ViewData();
    view->SetDateByString(QStringLiteral("All Dates"));
    view->SetShowAllEmployees(true);
    view->SetShowComplete(true);
}

// The thirteen column headings a session list is made with.
inline QStringList SessionListHeadings() {
    QStringList headings;
    for (int c = 0; c < 13; ++c)
        headings << QString::number(c);
    return headings;
}

// A session list of every date, subtotalled by project with its session rows,
// over the given projects: the list the bulk commands' benchmarks keep open,
// as a window shows it. Closed when it goes.
struct ProjectSessionList {
    UIState state;
    std::unique_ptr<SessionBox_o> box;

    explicit ProjectSessionList(const std::vector<std::shared_ptr<Project>>& projects) {
        ShowEveryDate(state);
        box = std::make_unique<SessionBox_o>(SessionListHeadings());
        box->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        box->InitUIState(&state);
        box->resize(800, 600);
        box->SubtotalList = {1};
        box->SubTotalShowDetails = true;
        box->ShowAllProjects = true;
        box->myProjects.assign(projects.begin(), projects.end());
        box->myProjects.insert(box->myProjects.begin(), nullptr);
        box->SetUpdate(true, false, false);
        box->UpdateSessions();
    }
    ~ProjectSessionList() { box->Event_Close(); }
};
