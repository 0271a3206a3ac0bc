/*
 * Links a mirroring chart to its parent, takes the parent's fallback groupings while that lives,
 * and unlinks on Destroy.
 */
#include "reports/chart/GraphClone.h"

#include "core/diagnostics/Debug.h"

GraphClone::GraphClone(QWidget* parent) : Graph(parent) {
    Debug::Msg(QStringLiteral("Graphclone constructor called"));
}

void GraphClone::Destroy() {
    if (ParentGraph) {
        // A parent that now holds another clone keeps it.
        if (ParentGraph->MyGraphClone == this)
            ParentGraph->SetGraphClone(nullptr);
    } else if (!mHadParent) {
        Debug::Warning(QStringLiteral("Graph clone had no parent on destroy"), 4);
    }
}

void GraphClone::SetParent(Graph* parent) {
    ParentGraph = parent;
    // Never reset: ParentGraph reads null once the parent is destroyed, so only this flag
    // remembers it.
    if (parent)
        mHadParent = true;
}

bool GraphClone::GroupingOffered(int mode) const {
    return ParentGraph ? ParentGraph->GroupingOffered(mode) : Graph::GroupingOffered(mode);
}
