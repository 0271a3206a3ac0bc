#pragma once

// What the files of RowSubtotal share, and nothing else includes.

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"

#include <memory>

namespace RowSubtotalParts {

// How many posts of sessions the rows are handling (main thread). Only a
// refresh made while one is handled may read the kept sums: the change
// itself has been counted. A refresh asked for otherwise (a reload, the end
// of a freeze, a row built) may follow changes no row heard of, and adds
// everything up again.
inline int heardChanges = 0;

class HeardChange {
public:
    HeardChange() { ++heardChanges; }
    ~HeardChange() { --heardChanges; }
    HeardChange(const HeardChange&) = delete;
    HeardChange& operator=(const HeardChange&) = delete;
};

inline std::shared_ptr<Project> projectOf(const std::shared_ptr<Session>& s) {
    auto project = s->myProject();
    if (!project)
        throw NilObjectException(QStringLiteral("session without a project"));
    return project;
}

// Narrows low and high to the month of date (day 1 at 00:00:00 to its last
// day at 23:59:59), as a week directly under a month row is cut.
void clampToMonth(const Date& date, Date& low, Date& high);

}  // namespace RowSubtotalParts
