#pragma once

#include <QPointer>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>
#include <vector>

class Broadcaster;
class ChangeArrows;
class ProjectDisplayWin;
class QScrollBar;
class Session;
class UIState;
class cEmployee;
class ccMultiLineTextArea;

// The session list in its least form until the real one arrives: a plain
// list of text cells, one session per row, with what the notes editor asks
// of a list (font, row height, first visible row, column widths, the column
// under a point, cell text, border, heading), its scroll bar, the editor it
// holds while notes are edited, and the start and end of that editing.
// Main thread.
class SessionBox_o : public QTreeView {
    Q_OBJECT
public:
    explicit SessionBox_o(const QStringList& headings, QWidget* parent = nullptr);
    ~SessionBox_o() override;

    // Appends a row of cell texts for the session.
    void AddRow(const QStringList& cells, const std::shared_ptr<Session>& session);
    std::shared_ptr<Session> RowSession(int row) const;
    int RowCount() const;

    // The column whose notes are edited.
    int NotesColumn = 0;

    // ---- what the notes editor reads; positions in the list's own
    // coordinates (its top-left corner, heading included, is 0, 0) ----
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    int RowHeight() const { return mRowHeight; }
    void SetRowHeight(int height);
    // The first row in view.
    int ScrollPosition() const;
    int ColumnWidthActual(int column) const;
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
    void InitUIState(UIState* state);
    void FixColumnBounds(bool widen);
    void AdjustHeight();
    // -99 selects no row; another row below 0 changes nothing.
    void SelectRow(int row, bool showNotes);
    void EmployeeAdd(const std::shared_ptr<cEmployee>& member, bool update, bool clear);
    void SetUpdate(bool raise, bool rebuildNow, bool keepReload);
    void UpdateColumnWidths();
    // How many rows are selected.
    int SelectedRowCount() const;
    // The calls above, in order, by name.
    QStringList Calls;
    QPointer<UIState> TheUIState;

    // The list's own scroll bar, hidden while notes are edited.
    QScrollBar* TheScrollBar() const;
    // The open notes editor, or null.
    QPointer<ccMultiLineTextArea> CommentEditingTextArea;

    // Starts editing the notes of the row, for a click at (x, y) inside
    // the cell (x -1: no click).
    ccMultiLineTextArea* EditNotes(int row, int x, int y);
    // Ends the editing from outside: the editor saves and closes at once.
    void CloseCommentEditing();
    // Redraws one cell (nothing for a cell out of range).
    void InvalidateCellSafe(int row, int column);

private:
    QStandardItemModel mModel;
    std::vector<std::weak_ptr<Session>> mSessions;
    int mRowHeight = 20;
};
