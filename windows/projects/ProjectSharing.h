#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class Project;

// What the project windows ask of team sharing while its own window is not
// part of this build: the name the sharing window is registered under, the
// check that a project may be shared, and the owner of a shared project.
// Main thread only.
namespace ProjectSharing {

// The window maker name of the sharing window.
inline const QString kTeamWindow = QStringLiteral("AddEditProjectTeam");

// True when the project may be shared. After telling the user why, false for
// no project, "Untitled Project", "No Project", no internet and a user who is
// not signed in (this build offers no sign-in from here, so that question
// always ends in false).
bool isProjectValid(const std::shared_ptr<Project>& project);

// The e-mail address of the cloud user of that number in the local sync
// database, trimmed; empty when unknown or without a database.
QString OwnerEmail(int64_t userNumber);

}  // namespace ProjectSharing
