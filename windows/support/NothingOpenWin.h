#pragma once

#include "ui/main/ProjectMenuResponder.h"

#include <QWidget>

// A window that answers a project menu's choice by opening a new main
// window and closing itself, unless DontDoAnything is set. Main thread.
class NothingOpenWin : public QWidget, public ProjectMenuResponder {
    Q_OBJECT
public:
    explicit NothingOpenWin(QWidget* parent = nullptr);

    // While true a reported project is ignored.
    bool DontDoAnything = false;

    // "All projects" means nothing here: only a warning.
    void SetAllProjects() override;
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;
};
