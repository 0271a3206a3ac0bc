#pragma once

#include "ui/controls/SessionMenuBase.h"
#include "ui/main/ProjectMenuResponder.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class Project;
class Session;

// The menu that moves sessions to another project: the regular projects in
// menu order (the current one checked), then "New Project...",
// "Edit Menu..." and, when a project was given, "Edit This Project...".
// The session list opens it with the selected sessions; the version-1
// project window with its project and no sessions (nothing is moved then).
// One menu per click; the pending open keeps it alive, and the new-project
// dialog keeps it as its responder. Main thread.
class ProjectPopup : public SessionMenuBase,
                     public ProjectMenuResponder,
                     public std::enable_shared_from_this<ProjectPopup> {
public:
    using Sessions = std::optional<std::vector<std::shared_ptr<Session>>>;

    // Builds the menu and opens it 150 ms later above the screen point.
    static std::shared_ptr<ProjectPopup> Create(const Sessions& sessions, const std::shared_ptr<Project>& project,
                                                QWidget* projectWindow, int x, int y);

    // Which entry was chosen: a project row (moves the sessions) or
    // "Edit This Project..." (opens the editor), told apart by the entry
    // itself, never by its text.
    enum class Entry { Row, EditThisProject };
    void MenuAction(const QVariant& tag, Entry entry);

    void SetAllProjects() override;
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;

    Sessions mySessions = std::vector<std::shared_ptr<Session>>{};
    QPointer<QWidget> myProjectWindow;

protected:
    ProjectPopup() = default;
    void Build(const Sessions& sessions, const std::shared_ptr<Project>& project, QWidget* projectWindow, int x,
               int y);
    void Chosen(QAction* action) override;
    // Moves one session (the seam where a change can fail).
    virtual void ApplyTo(const std::shared_ptr<Session>& session, const std::shared_ptr<Project>& project);
};
