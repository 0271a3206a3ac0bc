#pragma once

#include "core/bus/BroadcastListener.h"
#include "model/money/Currency.h"
#include "model/project/SessionList.h"
#include "platform/Date.h"
#include "reports/chart/GraphSessionList.h"
#include "ui/sessionlist/Listbox.h"
#include "ui/controls/Highlight_o.h"
#include "ui/controls/SafetyLock.h"

#include <QHash>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Broadcaster;
class Category;
class ChangeArrows;
class ColumnList;
class CommentOldVersion1;
class DisplayTotalV2;
class Graph;
class Highlight_o;
class HighlightedList;
class QPainter;
class GraphAndLegend;
class ListBoxScrollbar;
class ListboxHeader;
class ModeState;
class Project;
class ProjectDisplayWin;
class QScrollBar;
class RowSubtotal;
class Session;
class SessionListTotals;
class UIState;
class cEmployeeKeeper;
class Updater;
class ViewData;
class cEmployee;
class ccMultiLineTextArea;
class QDrag;
class QFontMetrics;
class RowHighlightList;
class QMimeData;

// The session list: a list box that shows the sessions its filter admits as
// a tree of subtotal rows, session rows and blank rows (the row tree under
// MasterSubTotal), and keeps that tree current as sessions, projects,
// categories, the window's view state and the record selectors change.
//
// What the list shows: the sessions of the projects in its project set
// (myProjects, or every project with ShowAllProjects) that its filter admits
// (isSessionValid: team members, done flag, kind, date bounds, category set,
// deleted and archived projects, the view's search text). A reload
// (UpdateSessions) gathers them into mySessions; a rebuild (UpdateAllRows)
// builds the tree afresh from mySessions. Callers batch with SetUpdate; while
// the application is frozen a reload or rebuild is only noted, and the
// application carries it out when the freeze ends.
//
// In the main window the list follows the window's view state (InitUIState,
// SetStateFromUI). Lists of other windows have none; their filter then reads
// the view as "all team members, done sessions shown, no search text, no
// segment".
//
// The column layouts, selection and highlight operations of the painting
// and editing half note their calls in Calls, in order, which tells what
// the window asked of the list. Every operation runs on the main thread. SafetyLock guards the sets and the session list (see SafetyLock).
class SessionBox_o : public Listbox, public GraphSessionList, public BroadcastListener {
    Q_OBJECT
public:
    // The construction leaves the update counter at 0: nothing is filled or
    // painted before Init.
    explicit SessionBox_o(const QStringList& headings, QWidget* parent = nullptr);
    ~SessionBox_o() override;

    // Appends a line of cell texts showing the session (without a tree).
    void AddRow(const QStringList& cells, const std::shared_ptr<Session>& session);
    // The session the line shows (none for a subtotal or blank line, or a
    // line out of range).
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

    // ---- set-up and close ----
    // Binds the list to its window's controls (the change arrows, the totals
    // label, the notes field, the window, the click bus, the window's scroll
    // bar and graph panel; the last two are none outside the main window),
    // registers on the session bus, the click bus, the project store and the
    // category store, and gives back the count the construction took. Errors
    // reach the caller.
    void Init(ChangeArrows* arrows, DisplayTotalV2* totals, CommentOldVersion1* notes, ProjectDisplayWin* window,
              const std::shared_ptr<Broadcaster>& clicks, ListBoxScrollbar* scrollBar, GraphAndLegend* graph);
    // Follows the window's view state from now on (main window only).
    void InitUIState(UIState* state);
    // The close: deregisters everywhere, empties the list, takes one count.
    // Failures are logged ("SessionBox_o.Close").
    void Event_Close();

    // ---- posts (BroadcastListener) ----
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;
    bool IsSessionList() const override { return true; }
    // What the list registers on the buses: it forwards to this list while
    // the list lives.
    std::shared_ptr<BroadcastListener> Listener() const { return mListener; }

    // ---- filter and date bounds ----
    // Whether the session belongs in this list. Failures: false, logged.
    bool isSessionValid(const std::shared_ptr<Session>& session) override;
    // The bounds, normalised to the start and end of their day; with reload
    // the list reloads afterwards. The same bound again changes nothing.
    void SetLowDate(std::optional<Date> date, bool reload);
    void SetHighDate(std::optional<Date> date, bool reload);
    // The bound, or without one the earliest (latest) start among the
    // list's sessions; ticked sessions take part when asked. Errors reach
    // the caller with the list's context added.
    std::optional<Date> GetLowDate(bool tickedCount);
    std::optional<Date> GetHighDate(bool tickedCount);
    std::optional<Date> GetSessionLowDate(bool tickedCount);
    std::optional<Date> GetSessionHighDate(bool tickedCount);
    // GetLowDate and GetHighDate together, the sessions read once.
    std::pair<std::optional<Date>, std::optional<Date>> GetDateRange(bool tickedCount);

    // ---- project, category and team-member sets ----
    void AddAllProjects();
    void RemoveAllProjects(bool reload);
    void ProjectAdd(const std::shared_ptr<Project>& project, bool reload);
    void RemoveProject(const std::shared_ptr<Project>& project, bool reload);
    void SetProject(const std::shared_ptr<Project>& project);
    void SetProjects(const std::vector<std::shared_ptr<Project>>& projects);
    bool HaveProject(const std::shared_ptr<Project>& project) const;
    int64_t GetTotalProjects() const;
    // Brings the project set up to what stands for its projects now: a
    // project merged away (once or along a chain) gives way to the one it
    // lives on as, a deleted one leaves the set, and a project met twice
    // stays once. Reloads when the set changed and reload is asked. False
    // when the set held projects and none of them stands any more: whatever
    // a command made for this list would go into a project that no list,
    // total or save shows.
    bool FollowProjects(bool reload);
    // The project a command of this list puts sessions into: the one project
    // of the set; none when the set holds none or several (then each session
    // keeps its own). Read it after FollowProjects.
    std::shared_ptr<Project> TargetProject() const;
    void CatAdd(const std::shared_ptr<Category>& category, bool reload);
    bool CatHave(const std::shared_ptr<Category>& category);
    void CatRemove(const std::shared_ptr<Category>& category, bool reload);
    void CatRemoveAll(bool reload);
    void SetCategories(const std::vector<std::shared_ptr<Category>>& categories);
    int64_t GetTotalCats();
    void EmployeeAdd(const std::shared_ptr<cEmployee>& member, bool reload, bool clearFirst);
    void EmployeeRemoveAll(bool reload);
    void SetEmployees(const std::vector<std::shared_ptr<cEmployee>>& members);
    void EmployeeIDChanged(const QString& oldUID, const QString& newUID);
    int64_t GetTotalEmployees();

    // ---- view state and subtotal kinds ----
    // Applies a view state: kinds, flags, sets, dates, columns; reloads when
    // the view asks for it and rebuilds. Nothing unless the view asks.
    void SetStateFromUI(ModeState* state);
    void SetSubtotal(bool on, const QString& key);
    void SetSubtotals(const std::vector<int64_t>* kinds);
    void ResetSubtotals() { SubtotalList.clear(); }
    void RemoveSubTotals();
    bool HasGrandTotal() const { return GrandTotal; }

    // ---- filling ----
    // The reload: gathers the admitted sessions; rebuilds when allowed.
    void UpdateSessions();
    // The rebuild: the row tree afresh from mySessions, then the totals
    // label, the notes field, the chart and the nothing-shown check.
    void UpdateAllRows();
    // After the program's freeze: the reload, or else the rebuild, asked of
    // the list while it was frozen; true when it did either.
    bool CatchUpAfterFreeze();
    // A project or category changed (its name, menu order or budget): the
    // subtotal rows are put in the order their records now give, once for
    // the changes of one turn of the event loop.
    void FollowRecordsOrderLater();
    // Builds the row tree from mySessions (and, in the categories segment,
    // a placeholder per category).
    void CreateMasterSubtotal();
    // Empties the list: closes the cell editor, kills every row (and the
    // placeholders of the tree), drops the master row.
    void DeleteAllRowsSafely();
    void CheckIfNothingShown();
    // The same once the lines have settled: a session that leaves the list
    // (deleted, moved, marked done) takes its line away after the list has
    // heard of it, and the last line to go leaves the list empty only then.
    void CheckIfNothingShownLater();
    // Asks the totals line under the list to read its figures again once
    // the lines have settled (one refresh for a burst of changes). The line
    // hears a session's post on the sessions' bus, and may hear it before
    // the list's rows have taken the session in, out or changed.
    void totalsChanged();
    // allow: one count more (and a reload with updateNow once thawed), else
    // one less (painting stops unless keepPainting).
    void SetUpdate(bool allow, bool updateNow, bool keepPainting);
    void RefreshVisible();
    // Binds the chart; the next rebuild reloads it.
    void SetGraph(Graph* graph) override;

    // ---- live updates ----
    void SessionChanged(const std::shared_ptr<Session>& session);
    void SessionDeleted(const std::shared_ptr<Session>& session);
    void AddSession(const std::shared_ptr<Session>& session);
    void RemoveSession(const std::shared_ptr<Session>& session);
    bool HaveSession(const std::shared_ptr<Session>& session) override;
    void AddSessionBetween(const std::shared_ptr<Session>& upper, const std::shared_ptr<Session>& lower);
    void UpdateRow(int, const std::shared_ptr<Session>&) {}
    // Replaces mySessions with these sessions, each once, in their order
    // (for the list's own callers that gather sessions themselves).
    void SetSessions(const std::vector<std::shared_ptr<Session>>& sessions);

    // ---- selector messages ----
    void UpdateByProjects(const std::shared_ptr<Updater>& message);
    void UpdateByCategories(const std::shared_ptr<Updater>& message);
    void UpdateByEmployees(const std::shared_ptr<Updater>& message);
    // Without a view state (the report window's list) the team members
    // follow the team-member messages: set once a message chose some, cleared
    // when one chose all.
    bool NarrowedByTeamMembers = false;
    // Without a view state (the report window's list) done sessions show
    // while this is set; the report's "Invoiced / Reported" box sets it.
    bool ShowCompleteWithoutView = true;

    // ---- totals (every call reads the rows and the selection afresh) ----
    // Seconds of the shown or the selected items: the session rows walked
    // when a selection exists and a session row is under consideration,
    // else the outermost selected subtotal rows (selectedOnly) or the master
    // row. Blank rows decide nothing. Failures: 0, logged.
    int64_t GetTotalTime(bool includeTicked, bool selectedOnly);
    // Money of the session rows, or of the master row when none is shown.
    // Failures: 0, logged.
    Currency GetTotalMoney(bool includeTicked, bool timeSessions, bool expenses, bool leaveOutTaxIncluded);
    // Money of the selected session rows, else of the outermost selected
    // subtotal rows; ticked sessions count. Errors reach the caller.
    Currency GetSelectionTotalMoney(bool timeSessions, bool expenses, bool leaveOutTaxIncluded);
    // A subtotal row's texts for invoices and copies: "DATE" its label as
    // shown, "HOURS" its duration (as shown with mode -1, else its seconds in
    // that display mode), "AMOUNT" its money as shown; case does not matter
    // and the separator changes nothing. Another kind, or a failure: "",
    // logged.
    QString GetSubTotal(int row, const QString& what, const QString& separator, int64_t mode);
    // The line above the first line, from the second on, whose session
    // started before the date; 0 when there is none. Errors reach the caller
    // with the list's context.
    int GetDateRow(const Date& date);
    // The three totals above for a totals label; Init hands them to the
    // label it is given.
    std::shared_ptr<SessionListTotals> Totals();
    // The selected rows, in order.
    std::vector<int> SelectedRows() const;
    bool IsRowSelected(int row) const;

    // ---- rows and the pie chart ----
    // True when the line's row tag is a subtotal row; false (logged
    // "SessionBox_o.IsRowASubtotal", level 3) for a line out of range.
    bool IsRowASubtotal(int row);
    // What the line's row tag answers to GetSession.
    std::shared_ptr<Session> GetSession(int row);
    // The list's sessions that are not invisible, in the list's order.
    std::vector<std::shared_ptr<Session>> GetActiveSessions() override;
    QObject* ListObject() override { return this; }
    // The view the filter and the rows follow: the current mode's view of
    // TheUIState; none without one.
    ViewData* CurrentView() const;

    // ---- the painting and editing half ----
    // Each notes its call in Calls; the column layouts also set
    // ColumnViewMode (1 summary, 2 summary and details, 3 details, 4
    // summary with budget) and SetVisible sets AmVisible.
    void SetColumnsSummary();
    void SetColumnsSummaryWithBudget();
    void SetColumnsDetails();
    // The width the start-end time column needs for its widest text in this
    // locale and the list's font, the cell's margins included.
    int StartEndTimeTextWidth() const;
    // Widens a shown start-end time column that is narrower than its widest
    // text; a hidden (zero-width) column stays hidden.
    void FitStartEndTimeColumn();
    void SetColumnsSummaryAndDetails();
    // Accepts the column and changes nothing: the sorted column and its
    // direction stay (the subtotals call it when their kinds change).
    void SetSortColumnDontSort(int64_t column);
    void ShowBackMode();
    // The favourites mode's entry; it shows nothing of its own.
    void ShowFavoritesMode(ModeState*) {}
    void MoveResumeButton(int row);
    void HideHighlight();
    void TabPressed(bool backwards);
    void UpdateColumnWidths();
    void SetVisible(bool visible);
    void FixColumnBounds(bool widen);
    void AdjustHeight();
    // -99 selects no row; another row below 0 changes nothing.
    void SelectRow(int row, bool showNotes);
    // How many rows are selected.
    int SelectedRowCount() const;
    // The calls of the operations above, in order, by name.
    QStringList Calls;

    // ---- properties ----
    // Filter sets; element 0 of myProjects and Cats stays empty.
    std::vector<std::shared_ptr<Category>> Cats{nullptr};
    bool CatsHaveAll = false;
    QHash<QString, std::shared_ptr<cEmployee>> Employees;
    std::vector<std::shared_ptr<Project>> myProjects{nullptr};
    bool ShowAllProjects = false;
    bool ShowArchived = false;
    std::optional<Date> LowDate;
    std::optional<Date> HighDate;
    bool HideSessions = false;
    bool HideExpenses = false;
    bool HideTicked = false;
    bool RejectedHiddenSessions = false;
    std::vector<std::shared_ptr<Project>> ProjectsVisible;

    // View state.
    QPointer<UIState> TheUIState;
    std::vector<int> SubtotalList;
    bool SubTotalShowDetails = false;
    bool BlankLinesFollowUserDividers = false;
    bool BlankLinesShouldNotBeShown = false;
    int ColumnViewMode = 0;
    bool GrandTotal = false;
    bool AmVisible = false;
    bool DontSort = false;
    bool DisableHeaders = false;
    bool RememberSelectionOnSort = true;

    // Row tree and fill state. mySessions keeps its order and answers
    // whether it holds a session in constant time.
    std::shared_ptr<RowSubtotal> MasterSubTotal;
    bool mRecordsOrderCheckWaits = false;
    bool mNothingShownCheckWaits = false;
    SessionList mySessions;
    int OKToUpdate = 1;
    bool AllowCellPaint = false;
    bool Freeze = false;
    bool UpdateSessionCalledWhileFrozen = false;
    bool UpdateAllRowsCalledWhileFrozen = false;

    // Bound controls.
    QPointer<ProjectDisplayWin> myWindow;
    QPointer<ChangeArrows> myLittleArrows;
    QPointer<DisplayTotalV2> myDisplayTotal;
    QPointer<CommentOldVersion1> myComment;
    std::shared_ptr<Broadcaster> BCClicks;
    // The window's own scroll bar for the list (main window only).
    QPointer<ListBoxScrollbar> TheListBoxScrollbar;
    QPointer<GraphAndLegend> theGraphandLegend;
    QPointer<Graph> MyGraph;
    QPointer<::ListboxHeader> ListboxHeader;
    // The column numbers every row of this list uses.
    std::shared_ptr<::ColumnList> ColumnList;

    // Heading texts.
    QString hTime, hDate, hEndTime, hCategory, hProject, hSessionNo, hSelected, hTicked, hComment, hWho, hMoney,
        hResume;

    // Editing and mouse state of the view half.
    int ClickedRow = -1;
    int ClickedColumn = -1;
    int MouseOverRow = -1;
    int MouseOverColumn = -1;
    int ResumeButtonRow = -1;
    int ResumeButtonMouseOverRow = -1;
    bool EditinginProgress = false;

    // ==== Edit menu, commands, clipboard and drag, text of the selection ====
    // (SessionBoxEdit.cpp, SessionBoxClipboard.cpp, SessionBoxText.cpp)

    // The value the next tick command applies; written by the menu enabling.
    bool MenuIsSetToTickSessions = false;
    // What the rounding item said at the last menu enabling (true: "Remove
    // Rounding") and the sessions it said it of: choosing the item does
    // that, also when one of them changed or went while the menu was open.
    std::optional<bool> MenuIsSetToRemoveRounding;
    std::vector<std::weak_ptr<Session>> MenuRoundingSessions;
    // The list's step of the menu bar's enabling pass while it has the focus.
    void Event_EnableMenuItems();
    Q_INVOKABLE void EnableMenuItems() { Event_EnableMenuItems(); }
    // Enables and words Delete and Duplicate by the selection count.
    void EnableMenuDelete();
    // Paste: session data on the clipboard, or text while a cell is edited.
    void EnableMenuPaste();

    // Deletes the sessions of the selected session rows (asking first when
    // ask); true when sessions were deleted.
    Q_INVOKABLE bool mEditDelete(bool ask);
    // Copy, then Paste; true when the copy happened.
    Q_INVOKABLE bool mDuplicateSession();
    // Applies rounding to the selected sessions, or removes it.
    void mEditReapplyRounding();
    // Sets the done flag of the sessions of the selected rows (or of every
    // row); a subtotal row stands for every session it counts.
    void SetTicked(bool selectedRowsOnly, bool value);
    // The sessions SetTicked(selectedRowsOnly, ...) sets, each once, in
    // the rows' order.
    std::vector<std::shared_ptr<Session>> SessionsOfRows(bool selectedRowsOnly);
    // Sets the done flag of these sessions, those deleted or invisible left
    // out, with the list's updates held back meanwhile.
    void SetTicked(const std::vector<std::shared_ptr<Session>>& sessions, bool value);
    // As SetTicked, of those of these sessions still held.
    void SetTickedOn(const std::vector<std::weak_ptr<Session>>& sessions, bool value);

    // The item handlers, by the menu items' names; true: answered.
    Q_INVOKABLE bool _EditCopy_Action();
    Q_INVOKABLE bool _EditCut_Action();
    Q_INVOKABLE bool _EditDelete_Action();
    Q_INVOKABLE bool _EditDuplicateSession_Action();
    Q_INVOKABLE bool _EditPaste_Action();
    Q_INVOKABLE bool _EditReapplyRounding_Action();
    Q_INVOKABLE bool _EditSelectAll_Action();
    Q_INVOKABLE bool _EditTickSelected_Action();
    // What the menu bar finds along the focus chain. Rounding answers here
    // (no window or application has a handler of its own), so that a window
    // that hands the item on to its list does not run it a second time.
    Q_INVOKABLE bool EditCopy_Action() { return _EditCopy_Action(); }
    Q_INVOKABLE bool EditCut_Action() { return _EditCut_Action(); }
    Q_INVOKABLE bool EditDelete_Action() { return _EditDelete_Action(); }
    Q_INVOKABLE bool EditDuplicateSession_Action() { return _EditDuplicateSession_Action(); }
    Q_INVOKABLE bool EditPaste_Action() { return _EditPaste_Action(); }
    Q_INVOKABLE bool EditReapplyRounding_Action() {
        _EditReapplyRounding_Action();
        return true;
    }
    Q_INVOKABLE bool EditSelectAll_Action() { return _EditSelectAll_Action(); }
    Q_INVOKABLE bool EditTickSelected_Action() { return _EditTickSelected_Action(); }

    // ---- session transfer data ----
    // The MIME type of the UID text on the clipboard and on drags.
    static QString SessionDataType();
    // The UIDs of the selected session rows, joined by single spaces.
    QString GetSelectedUIDs();
    // Clipboard: the text of the selection and the session data.
    Q_INVOKABLE bool mEditCopy();
    Q_INVOKABLE bool mEditPaste();
    // A copied session's values, carried beside its UID on the clipboard.
    struct CarriedSession;
    // Reads a UID text into this list: copies (copy) or moves the sessions.
    // A UID the open file does not hold is made again from what carried
    // holds of it, if anything.
    void MoveSessions(const QString& uids, bool deleteSource, bool skipIfPresent, bool copy,
                      const QHash<QString, CarriedSession>* carried = nullptr);
    // Fills the drag of the selected rows; false: no drag.
    bool Event_DragRow(QDrag* drag, int row);
    // A drop of session data. Only a drag that started in this program (a
    // source object) is read; a drop always moves.
    void Event_DropObject(const QMimeData* data, Qt::DropAction action, QObject* source);

    // ---- new session and expense (SessionBoxNew.cpp) ----
    // A new session of the project (none: the default project, or the
    // list's first) and category, added to the list and selected with its
    // notes open; none when the list has no projects or on failure.
    std::shared_ptr<Session> CreateNewSession(const std::shared_ptr<Project>& project,
                                              const std::shared_ptr<Category>& category);
    // Opens the new-expense window for the first selected session's project
    // and date, or for the list's first project. Errors reach the caller.
    void CreateNewExpense();

    // ---- the list box's own sorting (SessionBoxSort.cpp) ----
    // The column the list box sorted by last (-1 none) and each column's
    // direction (1 ascending, -1 descending; 1 until set).
    int SortedColumn = -1;
    int ColumnSortDirection(int column) const;
    void SetColumnSortDirection(int column, int direction);
    // A press on the list's own heading; true: handled, no sort.
    bool Event_HeaderPressed(int column);
    // The sort request before the list box sorts; true refuses it.
    bool Event_SortColumn(int column);
    // The comparison of two rows for a column; true when result was set
    // (-1 first before second in ascending order, 1 after, 0 equal).
    bool Event_CompareRows(int row1, int row2, int column, int& result);
    // Rows dragged to a new place: the edit highlight goes; false.
    bool Event_DragReorderRows(int newPosition, int parentRow);
    void SetSortPermission(bool allow) { DontSort = !allow; }
    // Sorts again by the sorted column and its direction.
    void Resort();
    // Subtotals off, sorted by start time, newest first.
    void SortbyDate();
    // Marks each selected row in the Selected column and deselects it, so
    // that the selection follows the rows through the list box's sort.
    void RememberSelections();

    // ---- cell clicks and pop-up editors (SessionBoxClicks.cpp) ----
    // Where the last click fell inside its cell.
    int ClickedX = 0;
    int ClickedY = 0;
    // Session rows toggle their done flag in the project cell's first pixels.
    static constexpr int kTickZone = 25;
    // A click at (x, y) inside the cell; true: consumed, the list box does
    // not go on (selection, dragging).
    bool Event_CellClick(int row, int column, int x, int y, bool contextual);
    // The list box's own check box in the tick column changed.
    void Event_CellAction(int row, int column);
    void Event_DoubleClick();
    // Opens the editor of the cell at ClickedRow, ClickedColumn.
    void ClickEdit(int x, bool contextual);
    void ClickTime(int x, int row, int column);
    void ClickDate(int row);
    void ClickCalendar(int row);
    void ClickCat(int row, int column);
    void ClickProject(int row, int column);
    void ClickEmployee(int row, int column);
    // The rate or amount sheet opened, or none (a subtotal, a refusal).
    QWidget* ClickMoney(int row);
    void ClickCheckBox();
    void ClickBudget();
    // Whether a click at x inside a duration cell showing this text (the
    // column `width` wide) lands on the hours rather than the minutes.
    static bool DurationClickOnHours(const QString& text, const QString& separator, const QFontMetrics& metrics,
                                     int width, int x);
    // The duration a selected session row draws in its cell (empty when the
    // preference names no format), and the left edge of a text drawn
    // right-aligned in that cell, `width` wide: the cell's painting, its
    // click test and its highlight all place the duration through these.
    static QString DurationShown(Session& session);
    static int DurationTextLeft(const QFontMetrics& metrics, const QString& text, int width);
    // ---- keyboard and the edit highlight (SessionBoxKeys.cpp) ----
    // The parts of a row the keyboard walks, and the current one.
    std::unique_ptr<RowHighlightList> UserRowHighlight;
    // Places and shows the highlight on one part of the row.
    void SetHighlightProject(int row);
    void SetHighlightCategory(int row);
    void SetHighlightTimeHours(int row);
    void SetHighlightTimeMinutes(int row);
    void SetHighlightDate(int row);
    void SetHighlightMoney(int row);
    // The list's key, as a one-character text (28-31 the arrows); true:
    // handled.
    bool Event_KeyDown(const QString& key);
    // The walk one part on (or back) along ClickedRow; bounded to one lap of
    // the row's parts: when none takes the highlight it ends where it began.
    void MoveUserSelection(bool backwards);
    // Return or F2 on the session row the keyboard works on (ClickedRow):
    // opens the editor of its highlighted part (project, category, date or
    // amount menus and windows; a time part's change ends there); with no
    // part of the row highlighted, the walk takes its first part and that
    // part's editor opens. False (nothing done) on a subtotal or blank row
    // and with no row.
    bool EditClickedRow();
    // Start-end time (SessionBoxStartEnd.cpp): a click at x (part 0) or a
    // walk's part (2-4 start hour, minute, AM/PM; 5-7 the end's).
    void ClickStartEndTime(int x, int row, int column, int part);
    void ClickStartEndTimeHighlightArea(int x, const QString& time, int offset, int row, int column, int kind,
                                        bool start);
    // Whether a click at x in a start-end cell whose start text is `start`
    // falls on the start time.
    static bool StartEndClickOnStart(const QString& start, const QFontMetrics& metrics, int x, bool expense);
    // The area of one time text a click at x or a kind (2 hour, 3
    // minute, 4 AM/PM) picks: 2, 3 or 4.
    static int StartEndArea(const QString& time, const QString& separator, const QFontMetrics& metrics, int x,
                            int kind);
    // The font the rows draw and are measured in: the list's own at the
    // list style's size in pixels.
    QFont rowFont() const;
    // A row placed again among its group takes a new line: while it is out
    // of the list, the click and the highlight on its line wait for it and
    // the arrows stay bound to its session, so that what the user types goes
    // on where it was typed (the 5 of "45" on the start's minutes, after the
    // 4 moved the session). Hold before the line goes; FollowHeldHighlight
    // gives the new line; EndHeldHighlight hides what no line took up.
    void HoldHighlight();
    void FollowHeldHighlight(int line);
    void EndHeldHighlight();
    // Whether a shown time (or start-end text) carries a day-half word, before
    // or after the time, so that its AM/PM part can be picked.
    static bool ShowsDayHalf(const QString& time);
    // Opens the notes editor over the row's notes cell (-1: ClickedRow);
    // true when one opened.
    bool EditComments(int row, int x);
    // A click on the resume column of ClickedRow (SessionBoxHover.cpp).
    void ClickResume(bool contextual);

    // ---- hover, focus and resume buttons (SessionBoxHover.cpp) ----
    // The window's movable-by-background setting (a flag of the top-level
    // window, "movableByWindowBackground"; Linux has no such thing) as it
    // was when the pointer came in; it is off while the pointer is inside.
    bool mWasBackgroundDragEnabledOnMouseEnter = false;
    void Event_MouseEnter();
    void Event_MouseExit();
    void Event_MouseMove(int x, int y);
    // Closes the notes editing; false, the list box goes on.
    bool Event_MouseDown(int x, int y);
    void Event_GotFocus();
    void Event_LostFocus();
    // The resume click on a subtotal row.
    void ClickResumeSubtotal(const std::shared_ptr<RowSubtotal>& row, bool timing, bool paused,
                             const std::shared_ptr<Session>& session, bool alternate);
    // The row whose budget cell shows its detail, shared by all lists (-1
    // none).
    static int BudgetMouseOverRow;

    // The taken rows as delimited text ("\n" line ends); empty when nothing
    // is taken or on failure. A long list's rows are written by several
    // threads at once, in parts joined in order. Given `utf8`, the text goes
    // there instead, as UTF-8 in parts to be written one after another (a
    // long file's bytes never stand in one text of twice their size first),
    // and the text returned is empty.
    QString GetSelectedAsText(bool header, bool total, bool moneySymbol, int64_t durationCode,
                              const QString& separator, int64_t dateCode, bool combine, bool identifier,
                              std::vector<QByteArray>* utf8 = nullptr);
    // The threads that write a long list's text: at most this many (0: as
    // many as the machine runs at once, up to 8; 1: the calling thread
    // alone). And the parts the last text's rows were written in: 1 when
    // the calling thread wrote them all.
    static unsigned TextThreads;
    static unsigned LastTextParts;

    ::SafetyLock SafetyLock;

    // A click on a subtotal row of a main window's list: the budget chooser
    // in the budget column, else the view state's back view into the row;
    // nothing in other windows (SessionBoxClicks.cpp).
    void ClickSubtotal(int row);


    // ==== Painting, columns and header, selection ====
    // (The column layouts, UpdateColumnWidths, SetVisible, FixColumnBounds,
    // AdjustHeight, ShowBackMode and SelectRow above are real here; they
    // still note their call in Calls.)

    // ---- selection: the view's own selection model, whole rows ----
    // The list's change event: the view's selection changed. Nothing while
    // the update counter is below 1.
    void Event_Change();
    // Selects the row of the session (searched from the bottom when the rows
    // are sorted ascending by start and end) and opens its notes.
    void SelectRow(const std::shared_ptr<Session>& session);
    // Every row, in one range: one change event.
    void mSelectAll();
    // Selects the session rows that start strictly inside the date bounds and
    // unselects the others; subtotal and blank rows keep their state.
    void SelectDateRange();
    void RemoveSelections();
    // With a selection: empties the array and appends the selected sessions
    // in list order. Without one: leaves it as given.
    void GetSelectedSessions(std::vector<std::shared_ptr<Session>>& sessions);
    // The first selected row that is no subtotal row; -1 for none.
    int GetSelectedSessionRow();
    // The selected rows as ranges (first, last), ascending and disjoint.
    std::vector<std::pair<int, int>> SelectedRanges() const;
    // Selects or unselects one row from code (raises the change event).
    void SetRowSelected(int row, bool selected);
    // The keyboard edit highlight of the list's cells.
    std::unique_ptr<Highlight_o> Highlight;

    // ---- columns and header ----
    // The team-member column: hidden with exactly one team member shown,
    // else 46 pixels and resizable.
    void SetEmployeeColumnWidth();
    // The left edge of a column, the top edge of a row, from the list's own
    // top-left corner.
    int GetCellX(int column);
    int GetCellY(int row);
    // The list box's own heading row shows exactly when hide is false.
    void UpdateHeader(bool hide);
    // Turns a shown heading row off, moving the list down to keep its rows
    // in place.
    void Hideheader();
    void SetHeaderDisable(bool disable);
    // Whether the user may drag the column's width.
    bool ColumnResizable(int column) const;
    void SetColumnResizable(int column, bool resizable);

    // ---- painting (each visible cell goes through these two events) ----
    // g is translated and clipped to the cell; its window is the cell's
    // width and height. True: the background is drawn.
    bool Event_CellBackgroundPaint(QPainter& g, int row, int column);
    // x, y: where the list would draw the text (left edge, baseline). True:
    // the text is drawn; false: the list draws it with what g carries.
    bool Event_CellTextPaint(QPainter& g, int row, int column, int x, int y);
    void CellPaintBackgroundGrid(QPainter& g, int row);
    void ShowHelpTag(QPainter& g, int row, int column);
    // The text's width in the font, as QFontMetrics::horizontalAdvance gives
    // it. A page of a list shows the same few hundred dates, names and times
    // over and over, and shaping each again on every paint cost more than
    // the rest of the cell: each width is measured once per font.
    static int TextWidth(const QFont& font, const QString& text);
    // The text as a row of one line shows it: each line break (CR LF as
    // one, a lone CR or LF, the line and paragraph separators) and every
    // other control character (a tab, U+0085, U+009C) as one space.
    static QString OnOneLine(const QString& text);
    // Said when an expense would go into a project whose owner gave the
    // member no right to its money (a paste here, the main window's commits).
    static QString ExpensePermissionMessage();
    // The text cut with an ellipsis to the width, never inside a number;
    // the text itself when it fits.
    static QString CutToWidth(const QFontMetrics& metrics, const QString& text, int width);
    // The cell's help tag (its tool tip); "" for none.
    QString CellHelpTag(int row, int column) const;
    // Told by a row's painting that it drew less than the whole text of the
    // cell being painted (it cut it): the cell's help tag then holds it.
    void TextCutInCell() { mCellTextCut = true; }
    void DidScroll();
    // Whether pictures are drawn from their double-resolution files.
    bool isRetinaWindow() const;
    // Paints one cell as the view does (used by the view's delegate).
    void PaintCell(QPainter& painter, const QRect& rect, int row, int column);
    int PreviousScrollPosition = 0;
    // Any post the list hears, and any change of its lines, moves this on;
    // the sums of all rows are kept for one value of it.
    uint64_t TotalsGeneration = 0;
    // How many times the sums of all rows were walked.
    int TotalsWalks = 0;
    // How many times DidScroll ran.
    int DidScrollCount = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Sets up the view half (the delegate, the change event, the highlight).
    void initViewHalf();
    void applyColumnLayoutText(const QString& text);
    // The width text with the entries replaced.
    QString widthsWith(const std::vector<std::pair<int64_t, QString>>& entries) const;
    QHash<quint64, QString> mHelpTags;
    // Of the cell being painted: whether its row drew the text, and cut it.
    bool mCellDrawnByRow = false;
    bool mCellTextCut = false;
    // The room the list's own drawing gives a text in a cell of that width,
    // inside the margins, and what it shows of the text there.
    int OwnTextRoom(int column, int cellWidth) const;
    QString OwnTextShown(const QFontMetrics& metrics, const QString& text, int column, int cellWidth) const;
    std::unique_ptr<HighlightedList> mHighlightHost;
    // The row of the clicked line, taken just before lines come, go or move:
    // the click then follows that row to its new line, or ends with it.
    std::weak_ptr<RowParent> mClickedLineRow;
    bool mHighlightHeld = false;
    void holdClickedLine();
    void followClickedLine();
    // Layouts applied inside a layout (a default made from another) are
    // not the window's calls.
    int mLayoutDepth = 0;
    // ==== end of painting, columns and header, selection ====

protected:
    // Drag and drop of rows (SessionBoxClipboard.cpp).
    void startDrag(Qt::DropActions supportedActions) override;
    // Pointer, focus (SessionBoxHover.cpp).
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Keys (SessionBoxKeys.cpp).
    void keyPressEvent(QKeyEvent* event) override;
    // Tab walks the highlight while a row is being worked on.
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Whether a date bound is read from the sessions: the list has none, or
    // one that stands for no bound.
    bool lowDateFromSessions() const { return !LowDate || LowDate->TotalSeconds() < 1; }
    bool highDateFromSessions() const { return !HighDate || HighDate->Year() >= 2500; }
    // The earliest and the latest start among the list's visible sessions
    // (ticked ones when asked), into whichever of the two is given, in one
    // walk.
    void sessionBounds(bool tickedCount, Date* low, Date* high);
    // The pop-up editor of the current part of ClickedRow (project,
    // category, date, amount) opened; false for a part without one. A digit
    // that opens the amount's sheet is the first digit of the amount typed.
    bool openEditorOfPart(const QString& typed = QString());
    // The background of the row slots below the last line, from the pixel
    // row firstEmpty of the viewport down, where the exposed area meets them.
    void paintEmptySlots(QPainter& painter, const QRect& exposed, int firstEmpty);
    // The sessions of the selected session rows, top to bottom (the Edit
    // commands' reading of the selection). A row may still show a session
    // deleted elsewhere whose post has not arrived: such a session is left
    // out, for a command must not change or hand it on again.
    std::vector<std::shared_ptr<Session>> selectedSessionsForCommands();
    // A sync or a phone that has just taken in its rows holds the lists back
    // for a moment: until they catch up, a subtotal row still holds (and
    // shows the figures of) a session moved to another project or group.
    // The text of the selected rows is written once the sessions they hold
    // have been heard and the lists let go.
    void catchUpSelectedRows();
    // Brings a cut (deleted) session back into the target project, else into
    // the project its own lives on as, with its category and team member as
    // they live on; false, with nothing changed, when its project or member
    // is gone.
    bool bringBack(const std::shared_ptr<Session>& session, const std::shared_ptr<Project>& target);
    // Notes on the clipboard that the sessions it carries were cut, those
    // that the cut deleted: their paste brings them back, wherever they are.
    static void clipboardWasCut();
    // Selects the session's row, searching from the top, and opens its
    // notes; false when the list does not show it.
    bool selectSessionAndEditNotes(const std::shared_ptr<Session>& session);
    // The list box's sort by the column in its direction; the rows marked by
    // RememberSelections are selected again at their new places.
    void sortRows(int column);
    // The last key of every sort, for rows equal by the column: the later
    // session first, then the UIDs; 0 when a row has no session.
    int compareRowsLastly(int row1, int row2);
    // A press on the list's own heading row: the press, the request, the
    // sort (the direction turns when the column was sorted already).
    void headingPressed(int column);
    std::vector<int> mSortDirections;
    // The screen point below the clicked cell where a session menu opens
    // (the column's left edge plus dx, 5 pixels under the row).
    QPoint menuPoint(int row, int column, int dx) const;
    // The part numbering, made on first use.
    RowHighlightList& rowParts();
    // The duration text the row draws when selected; the cell's text when
    // the row draws none of its own.
    QString durationDrawn(int row);
    // The digits typed on the duration's minutes since the highlight came
    // there, and the duration before them: a ":" or "h" after them says
    // they were the hours of a duration typed whole ("2:30").
    QString mTypedOnMinutes;
    int64_t mDurationBeforeTyping = 0;
    // The focus came from the keyboard (Tab, Shift+Tab): while it has the
    // focus the list frames itself, so a person on the keyboard sees where
    // the keys go, until the mouse works the list.
    bool mKeyboardFocus = false;
    void typedHoursOnMinutes();
    // Binds the change arrows beside the row, their left edge at the
    // column's left plus dx.
    void bindArrows(const std::shared_ptr<Session>& session, int what, int step, int row, int column, int dx);
    void killAllRows();
    // The selected subtotal rows that lie inside no other selected subtotal row.
    std::vector<std::shared_ptr<RowSubtotal>> outermostSelectedSubtotals(const std::vector<std::pair<int, int>>& ranges);
    // Walks of the totals over ranges of lines (first, last).
    static Session* sessionOfRow(RowParent* tag);
    bool anySessionRow(const std::vector<std::pair<int, int>>& ranges);
    std::vector<std::pair<int, int>> allRows() const;
    // Time and money of a set of session rows, split by what the totals
    // filter on (done or not; time, expense, tax-inclusive expense), so
    // that every query is a sum of parts and sums can be subtracted.
    struct RowSums {
        int64_t time[2] = {0, 0};
        Currency timeMoney[2], expenseMoney[2], taxMoney[2];
        // The subtotal rows among the rows summed: a selection holding one
        // is read as a mixed selection.
        int64_t subtotalRows = 0;
        void add(Session& session, int sign);
        // A session row's session, or a subtotal row's count.
        void addRow(RowParent* tag, int sign);
        int64_t Time(bool includeTicked) const;
        Currency Money(bool includeTicked, bool timeSessions, bool expenses, bool leaveOutTaxIncluded) const;
    };
    RowSums sumRows(const std::vector<std::pair<int, int>>& ranges);
    // The sums of every session row now: kept per TotalsGeneration, with
    // the rows whose sessions were timing or paused read again each time.
    RowSums sumAllRows();
    // The sums of the rows in the ranges: walked, or for more than half of
    // the list the sums of all rows less those of the rest.
    RowSums sumOf(const std::vector<std::pair<int, int>>& ranges);
    // A selection of subtotal rows and lines together, as the commands on
    // the selection take it (SessionsOfRows): the outermost selected
    // subtotal rows, which count all their sessions, and the sums of the
    // selected lines outside them. None when no subtotal row is selected
    // (the selection's sums, `sums`, count none), or every line is.
    struct MixedSelection {
        std::vector<std::shared_ptr<RowSubtotal>> groups;
        RowSums linesOutside;
    };
    std::optional<MixedSelection> mixedSelection(const std::vector<std::pair<int, int>>& ranges,
                                                 const RowSums& sums);
    struct AllRowsSums {
        uint64_t generation = ~uint64_t(0);
        // The rounding the sums were read under: a rounding changed in the
        // preferences window reaches every session's figures at once, and
        // the list's lines only when that window closes.
        QString rounding;
        int64_t increment = -1, minimum = -1;
        bool anySessionRow = false;
        RowSums sums;
        std::vector<std::shared_ptr<Session>> live;
    };
    AllRowsSums mAllRows;
    // A refresh of the totals line waits in the event queue (totalsChanged).
    bool mTotalsRefreshAsked = false;
    // The title of the window for failure texts.
    QString windowTitleText() const;
    // "SessionBox <title> - <operation>".
    QString context(const QString& operation) const;
    // The current mode state, or none without a view state.
    ModeState* currentState() const;
    void deregisterEverywhere();
    // Takes the category placeholders of the last tree out of the session
    // store.
    void dropPlaceholders();

    // Follows team members whose UID changes (the user's member at the first
    // sign-in takes the account's), so that Employees stays keyed by the UIDs
    // the filter reads.
    void followMemberUIDs();
    void stopFollowingMemberUIDs();

    std::shared_ptr<BroadcastListener> mListener;
    // The member store followed by followMemberUIDs and its token there.
    std::weak_ptr<cEmployeeKeeper> mUIDKeeper;
    int mUIDToken = 0;
    // The invisible sessions the last tree was built with, one per category.
    std::vector<std::shared_ptr<Session>> mPlaceholders;
    bool mRegistered = false;
};
