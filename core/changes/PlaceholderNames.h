#pragma once

#include "core/changes/SyncableData.h"

#include <QString>

// The names of the two placeholder records every data file has: the project
// and the category of work that belongs to none. They are matched ignoring
// letter case, and never travel to the cloud.
namespace PlaceholderNames {

inline QString NoProject() { return QStringLiteral("No Project"); }
inline QString NoCategory() { return QStringLiteral("No Category"); }

inline bool IsNoProject(const QString& name) {
    return name.compare(NoProject(), Qt::CaseInsensitive) == 0;
}
inline bool IsNoCategory(const QString& name) {
    return name.compare(NoCategory(), Qt::CaseInsensitive) == 0;
}

// A record the cloud never holds: the placeholder project or category each
// copy makes for itself.
inline bool IsPlaceholder(SyncableKind kind, const QString& name) {
    return (kind == SyncableKind::Project && IsNoProject(name)) ||
           (kind == SyncableKind::Category && IsNoCategory(name));
}

}  // namespace PlaceholderNames
