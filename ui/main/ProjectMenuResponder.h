#pragma once

#include <memory>

class Project;

// The receiver of a choice made in a project menu. Main thread.
class ProjectMenuResponder {
public:
    virtual ~ProjectMenuResponder() = default;
    // "All projects" was chosen.
    virtual void SetAllProjects() = 0;
    // A project was chosen (null for none).
    virtual void SetCurrentProject(const std::shared_ptr<Project>& project) = 0;
};
