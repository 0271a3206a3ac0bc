#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

class FunctionListener;
class Graph;
class GraphLegend;
class LineStraight;
class ModeState;
class QLabel;
class GraphSessionList;
class UIState;

// The main window's graph panel: the pie chart of the session list's
// sessions, its legend and its title. On every post of the view state it
// decides whether it shows (not in the Favorites mode; a view with details
// leaves it as it was) and what the pie groups: today's projects, the top
// projects, all projects, categories, team members or clients, by mode and
// segment, and in report views by the report's first subtotal of a record
// kind. Main thread.
class GraphAndLegend : public QWidget {
    Q_OBJECT
public:
    explicit GraphAndLegend(QWidget* parent = nullptr);
    ~GraphAndLegend() override;

    // Binds the view state (subscribing) and the session list to the graph,
    // the legend and the title.
    void Init(UIState* state, GraphSessionList* list);
    // A post: true when the kind was decided outright (or details show),
    // false for report views, other timesheet segments and errors.
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}
    // While shown: all projects' results, the kind by the report subtotals.
    void SetReportsMode(ModeState* mode);
    // The first subtotal of a record kind decides (locked); none: projects,
    // not locked.
    void SetModeToMatchTopSubtotal(ModeState* mode);
    void AppearanceChange();
    void Event_Close();
    void TheGraph_JustUpdated() {}

    bool HasBackground() const { return mHasBackground; }

    QPointer<UIState> UISTate;
    QLabel* lGraphTitle = nullptr;
    GraphLegend* TheLegend = nullptr;
    ::Graph* TheGraph = nullptr;
    LineStraight* LineBelowTitle = nullptr;

protected:
    // Keeps the legend's bottom inside the container as the window's
    // layout pass sets the container's height.
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // ShowTopResultsOnly, then the kind and lock, then a repaint.
    void show(bool topOnly, int kind, bool lock);
    // The chart's grouping, with the view's lock also when the chart shows
    // that grouping already (its SetMode then changes nothing).
    void setGrouping(int kind, bool lock);

    std::shared_ptr<FunctionListener> mListener;
    bool mHasBackground = true;
};
