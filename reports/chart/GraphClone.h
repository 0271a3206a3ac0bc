#pragma once

#include "reports/chart/Graph.h"

// The chart of the enlarged window: a full chart that mirrors another, its
// parent. It works out its own slices from the parent's list and grouping,
// locked as the parent's is; the parent passes on every update, reload,
// grouping and highlight while it holds the clone. Main thread.
class GraphClone : public Graph {
    Q_OBJECT
public:
    explicit GraphClone(QWidget* parent = nullptr);

    // Detaches from the parent (the parent forgets the clone). A clone that
    // never had a parent logs a level-4 warning; one whose parent has gone
    // (its report window closed first) detaches silently.
    void Destroy();
    void SetParent(Graph* parent);
    // The parent's groupings: the clone falls back no further than the
    // report's chart can, so both show one grouping.
    bool GroupingOffered(int mode) const override;

    QPointer<Graph> ParentGraph;
    bool HadParent() const { return mHadParent; }

private:
    bool mHadParent = false;
};
