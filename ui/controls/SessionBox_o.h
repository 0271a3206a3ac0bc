#pragma once

#include "reports/chart/GraphSessionList.h"
#include "ui/controls/Listbox.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Broadcaster;
class ChangeArrows;
class ColumnList;
class Graph;
class ProjectDisplayWin;
class QScrollBar;
class RowSubtotal;
class Session;
class UIState;
class ViewData;
class cEmployee;
class ccMultiLineTextArea;

// The session list, on the virtual list box: its lines show the rows of a
// row tree (a master row with subtotal rows, session rows and blank rows)
// built from the list's sessions, or plain lines of cell texts added one by
// one. It also gives the notes editor what it asks of a list (font, row
// height, first visible row, column widths, the column under a point, cell
// text, border, heading), its scroll bar, the editor it holds while notes
// are edited, and the start and end of that editing. Main thread.
class SessionBox_o : public Listbox, public GraphSessionList {
    Q_OBJECT
public:
    explicit SessionBox_o(const QStringList& headings, QWidget* parent = nullptr);
    ~SessionBox_o() override;

    // Appends a line of cell texts showing the session.
    void AddRow(const QStringList& cells, const std::shared_ptr<Session>& session);
    // The session the line shows (none for a subtotal or blank line).
    std::shared_ptr<Session> RowSession(int row) const;
    int RowCount() const { return ListCount(); }

    // The column whose notes are edited.
    int NotesColumn = 0;
    // The text size of the list's rows in points, and the whole points the
    // rows are laid out for (the preferences' list text size).
    double TextSize = 11;
    int RowTextSize = 11;

    // ---- what the notes editor reads; positions in the list's own
    // coordinates (its top-left corner, heading included, is 0, 0) ----
    // The cell's text; "" for a cell the list does not have.
    QString Cell(int row, int column) const;
    // The column under the point, -1 for none.
    int ColumnFromXY(int x, int y) const;
    bool HasHeading() const;
    int HeaderHeight() const;
    bool HasBorder() const;
    void SelectRow(int row);

    // ---- what the main window asks of its list ----
    // Binds the list to the window's controls and key channel.
    void Init(ChangeArrows* arrows, QWidget* totals, QWidget* notes, ProjectDisplayWin* window,
              const std::shared_ptr<Broadcaster>& clicks, QScrollBar* scrollBar, QWidget* graph);
    // The view state the list and its rows follow.
    void InitUIState(UIState* state);
    void FixColumnBounds(bool widen);
    void AdjustHeight();
    // -99 selects no row; another row below 0 changes nothing.
    void SelectRow(int row, bool showNotes);
    void EmployeeAdd(const std::shared_ptr<cEmployee>& member, bool update, bool clear);
    // raise: one more permission to rebuild (OKToUpdate), else one less.
    void SetUpdate(bool raise, bool rebuildNow, bool keepReload);
    // The rows are rebuilt only while this is 1 or more.
    int OKToUpdate = 1;
    void UpdateColumnWidths();
    // How many rows are selected.
    int SelectedRowCount() const;
    // The calls above, in order, by name.
    QStringList Calls;
    QPointer<UIState> TheUIState;

    // The scroll bar the window bound to the list (Init), else the list's
    // own; hidden while notes are edited. Without a bound bar the wheel does
    // not scroll the list; with one, the bar follows the wheel.
    QScrollBar* TheScrollBar() const;
    // The open notes editor, or null.
    QPointer<ccMultiLineTextArea> CommentEditingTextArea;

    // Starts editing the notes of the row, for a click at (x, y) inside
    // the cell (x -1: no click).
    ccMultiLineTextArea* EditNotes(int row, int x, int y);
    // Ends the editing from outside: the editor saves and closes at once.
    void CloseCommentEditing();
    // Redraws one cell (nothing for a cell out of range).
    void InvalidateCellSafe(int row, int column) { InvalidateCell(row, column); }

    // ---- the row tree ----
    // The column numbers every row of this list uses.
    std::shared_ptr<::ColumnList> ColumnList;
    // The list's sessions, in the order added.
    std::vector<std::shared_ptr<Session>> Sessions;
    // The kind of each level of subtotal rows; 2 (the total) first.
    std::vector<int> SubTotalList{2};
    // Whether the rows of the last level list their sessions.
    bool SubTotalShowDetails = false;
    // Blank lines go below the top-level rows whose project or category has
    // a divider after it (instead of above every top-level row).
    bool BlankLinesFollowUserDividers = false;
    // While false, added sessions only join the list's sessions.
    bool ReadyForUpdates = true;
    // The list's filter: whether a session belongs in it (all do until one
    // is set).
    std::function<bool(const std::shared_ptr<Session>&)> SessionFilter;
    bool isSessionValid(const std::shared_ptr<Session>& session) const;
    // The view the rows follow: the current mode's view of TheUIState;
    // none without one.
    ViewData* CurrentView() const;

    // Builds the whole row tree from the list's sessions.
    void CreateMasterSubtotal();
    // Takes a new session into the list and its tree.
    void AddSession(const std::shared_ptr<Session>& session);
    // Empties the list: closes the notes editor, kills the row of every
    // line from the last to the first, then the master row, then removes
    // every line.
    void DeleteAllRowsSafely();
    // True when the line's row tag is a subtotal row; false (logged
    // "SessionBox_o.IsRowASubtotal", level 3) for a line out of range.
    bool IsRowASubtotal(int row);
    // What the line's row tag answers to GetSession.
    std::shared_ptr<Session> GetSession(int row);
    // Set by a session row that hears its session while the application is
    // frozen.
    bool UpdateSessionCalledWhileFrozen = false;
    std::shared_ptr<RowSubtotal> MasterSubTotal;

    // ---- the pie chart this list feeds ----
    // The list's sessions that are not invisible, in the list's order.
    std::vector<std::shared_ptr<Session>> GetActiveSessions() override;
    // Whether the list holds this very session.
    bool HaveSession(const std::shared_ptr<Session>& session) override;
    bool isSessionValid(const std::shared_ptr<Session>& session) override {
        return std::as_const(*this).isSessionValid(session);
    }
    // Binds the chart; the next rebuild reloads it.
    void SetGraph(Graph* graph) override;
    QObject* ListObject() override { return this; }
    QPointer<Graph> MyGraph;
    // The rebuild: builds the row tree from the list's sessions, then lets
    // the bound chart reload. While the application is frozen it only
    // notes that it was asked (UpdateAllRowsCalledWhileFrozen).
    void UpdateAllRows();
    bool UpdateAllRowsCalledWhileFrozen = false;

    // A click on a subtotal row of a main window's list drills down into it
    // (the view state's back view); other rows are the list box's own.
    void ClickSubtotal(int row);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void killAllRows();
    QPointer<QScrollBar> mBoundScrollBar;
};
