/*
 * Keeps a list of sessions and shows it as a tree of rows, with one tag per line linking the line
 * to its row object. AddSession stores a session, then either hands it to the living master row or
 * has CreateMasterSubtotal build the tree from Sessions; UpdateAllRows rebuilds the tree and then
 * reloads the bound chart. Rows must be killed before their lines are deleted, which killAllRows
 * takes care of. The remaining methods serve the window and the notes editor: selection, geometry,
 * the scroll bar and clicks on subtotals. The view state, scroll bar, chart and editor are held
 * through QPointers, so each may vanish before the list does.
 */
#include "ui/controls/SessionBox_o.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "reports/chart/Graph.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/ColumnList.h"
#include "ui/main/RowData.h"
#include "ui/main/RowSubtotal.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

SessionBox_o::SessionBox_o(const QStringList& headings, QWidget* parent)
    : Listbox(headings, parent), ColumnList(std::make_shared<::ColumnList>()) {}

SessionBox_o::~SessionBox_o() {
    // The session buses hold the rows they tell; killing the rows lets them
    // go. An open notes editor outlives the list and ends by itself.
    killAllRows();
}

// The range check lets callers pass any row or column, such as the -1 from ColumnFromXY, and get
// an empty string back.
QString SessionBox_o::Cell(int row, int column) const {
    if (row < 0 || row >= ListCount() || column < 0 || column >= ColumnCount())
        return QString();
    return Listbox::Cell(row, column);
}

// The tags can be reached only while the lines exist, so DeleteAllRows comes last. Resetting the
// master pointer matters as well: a null master is what makes AddSession build a new tree.
void SessionBox_o::killAllRows() {
    for (int row = ListCount() - 1; row >= 0; --row)
        if (const auto tag = RowTag(row))
            tag->Kill();
    if (MasterSubTotal) {
        MasterSubTotal->Kill();
        MasterSubTotal.reset();
    }
    DeleteAllRows();
}

// Cells beyond the last column are ignored, and columns without a text stay as inserted. This adds
// a plain line outside the tree, so neither Sessions nor the master row learns of the session.
void SessionBox_o::AddRow(const QStringList& cells, const std::shared_ptr<Session>& session) {
    const int row = ListCount();
    InsertRow(row, QString());
    for (int c = 0; c < cells.size() && c < ColumnCount(); ++c)
        SetCell(row, c, cells.at(c));
    SetRowTag(row, RowData::Create(this, 0, ColumnList, session));
}

// The checked counterpart of GetSession: a row out of range gives null here, whereas GetSession
// passes the number straight to RowTag.
std::shared_ptr<Session> SessionBox_o::RowSession(int row) const {
    if (row < 0 || row >= ListCount())
        return nullptr;
    const auto tag = RowTag(row);
    return tag ? tag->GetSession() : nullptr;
}

std::shared_ptr<Session> SessionBox_o::GetSession(int row) {
    const auto tag = RowTag(row);
    return tag ? tag->GetSession() : nullptr;
}

bool SessionBox_o::IsRowASubtotal(int row) {
    try {
        return std::dynamic_pointer_cast<RowSubtotal>(RowTag(row)) != nullptr;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.IsRowASubtotal"), 3, std::current_exception());
        return false;
    }
}

// Null never belongs in the list, and the filter is not called for it. An unset filter accepts
// every other session.
bool SessionBox_o::isSessionValid(const std::shared_ptr<Session>& session) const {
    return session && (!SessionFilter || SessionFilter(session));
}

ViewData* SessionBox_o::CurrentView() const {
    UIState* state = TheUIState;
    if (!state)
        return nullptr;
    ModeState* mode = state->GetCurrentState();
    return mode ? mode->ViewData() : nullptr;
}

// Every normal way out must undo both BeginBuild and the painting switch, which is why the early
// return for an empty list repeats the two calls found at the end.
void SessionBox_o::CreateMasterSubtotal() {
    // The view hears of the new lines once, when the tree is built.
    BeginBuild();
    try {
        Debug::Msg(QStringLiteral("** CREATE MasterSubTotal **"));
        SetCellPaintingEnabled(false);
        // The old tree goes before the check for sessions, so rebuilding with none left empties
        // the list and leaves the master null.
        if (MasterSubTotal)
            DeleteAllRowsSafely();
        if (Sessions.empty()) {
            SetCellPaintingEnabled(true);
            EndBuild();
            return;
        }
        // The total must be the first level. A list of 5, 7 becomes 2, 5, 7; one that already
        // holds a 2 anywhere is left as it is.
        if (std::find(SubTotalList.begin(), SubTotalList.end(), 2) == SubTotalList.end())
            SubTotalList.insert(SubTotalList.begin(), 2);
        const ViewData* view = CurrentView();
        // Without a current view this is true, just as for a view that does not ask for subtotals
        // of zero duration.
        const bool skipInvisible = !(view && view->ShowZeroDurationSubtotals);
        MasterSubTotal = RowSubtotal::Create(this, ColumnList, SubTotalList, Sessions, nullptr, 0,
                                             skipInvisible);
        MasterSubTotal->SetShowDetails(SubTotalShowDetails);
        MasterSubTotal->AddToSessionBox(0);
        SetCellPaintingEnabled(true);
        MasterSubTotal->Update(false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.CreateMasterSubtotal"), 3, std::current_exception());
    }
    // Repeated for the path through the catch block, where painting may still be switched off.
    SetCellPaintingEnabled(true);
    EndBuild();
}

// The session joins Sessions first because CreateMasterSubtotal builds from that vector and would
// miss it otherwise. Adding the same session twice stores it once.
void SessionBox_o::AddSession(const std::shared_ptr<Session>& session) {
    try {
        if (!session)
            return;
        const bool held = std::find(Sessions.begin(), Sessions.end(), session) != Sessions.end();
        if (!held && isSessionValid(session))
            Sessions.push_back(session);
        if (!ReadyForUpdates)
            return;
        if (!MasterSubTotal || MasterSubTotal->Killed()) {
            CreateMasterSubtotal();
            return;
        }
        if (!MasterSubTotal->AddSession(session, false))
            Debug::Msg(QStringLiteral("SessionBox_o.AddSession failed to add session to master Subtotal"));
        MasterSubTotal->Update(false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.AddSession exception"), 4, std::current_exception());
    }
}

// The editor is closed first, while the row it belongs to is still alive and its notes can be
// saved.
void SessionBox_o::DeleteAllRowsSafely() {
    CloseCommentEditing();
    killAllRows();
}

void SessionBox_o::Init(ChangeArrows*, QWidget*, QWidget*, ProjectDisplayWin*, const std::shared_ptr<Broadcaster>&,
                        QScrollBar* scrollBar, QWidget*) {
    Calls << QStringLiteral("Init");
    mBoundScrollBar = scrollBar;
}

// A left click on a subtotal is consumed, so the list box does not see it and does not select the
// line. Other buttons, other rows and a list without a view state take the normal path.
void SessionBox_o::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && TheUIState && IsRowASubtotal(index.row())) {
        event->accept();
        ClickSubtotal(index.row());
        return;
    }
    Listbox::mousePressEvent(event);
}

void SessionBox_o::ClickSubtotal(int row) {
    try {
        const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(RowTag(row));
        if (subtotal && TheUIState)
            TheUIState->SetBackMode(subtotal);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickSubtotal"), 3, std::current_exception());
    }
}

void SessionBox_o::wheelEvent(QWheelEvent* event) {
    // Accepting the event keeps the wheel from scrolling a parent widget instead.
    if (!mBoundScrollBar) {
        event->accept();
        return;
    }
    Listbox::wheelEvent(event);
    // Must follow the base call, as the bar copies the position the list has just scrolled to.
    mBoundScrollBar->setValue(ScrollPosition());
}

void SessionBox_o::InitUIState(UIState* state) {
    TheUIState = state;
    Calls << QStringLiteral("InitUIState");
}

void SessionBox_o::FixColumnBounds(bool) {
    Calls << QStringLiteral("FixColumnBounds");
}

void SessionBox_o::AdjustHeight() {
    Calls << QStringLiteral("AdjustHeight");
}

// The values -98 to -1 leave the selection alone, while -99 clears it.
void SessionBox_o::SelectRow(int row, bool) {
    Calls << QStringLiteral("SelectRow");
    if (row == -99)
        clearSelection();
    else if (row >= 0)
        SelectRow(row);
}

void SessionBox_o::EmployeeAdd(const std::shared_ptr<cEmployee>&, bool, bool) {
    Calls << QStringLiteral("EmployeeAdd");
}

// This is a counter without limits, not a switch, so calls must be paired. From 1, two calls with
// false give -1, and it then takes two calls with true to get back to 1.
void SessionBox_o::SetUpdate(bool raise, bool, bool) {
    Calls << QStringLiteral("SetUpdate");
    OKToUpdate += raise ? 1 : -1;
}

void SessionBox_o::UpdateColumnWidths() {
    Calls << QStringLiteral("UpdateColumnWidths");
}

int SessionBox_o::SelectedRowCount() const {
    return selectionModel() ? static_cast<int>(selectionModel()->selectedRows().size()) : 0;
}

// Converts from list to viewport coordinates, as the header expects; y plays no part. With a
// viewport at x 1 and 200 wide, x 0 and x 201 give -1, and x 1 becomes 0. Space to the right of
// the last column also gives -1.
int SessionBox_o::ColumnFromXY(int x, int) const {
    const int inViewport = x - viewport()->x();
    if (inViewport < 0 || inViewport >= viewport()->width())
        return -1;
    return header()->logicalIndexAt(inViewport);
}

bool SessionBox_o::HasHeading() const {
    return !header()->isHidden();
}

int SessionBox_o::HeaderHeight() const {
    return header()->height();
}

bool SessionBox_o::HasBorder() const {
    return frameShape() != QFrame::NoFrame;
}

void SessionBox_o::SelectRow(int row) {
    setCurrentIndex(model()->index(row, 0));
}

// If the bound bar has been destroyed, its QPointer is null and the list's own bar is used again.
QScrollBar* SessionBox_o::TheScrollBar() const {
    if (mBoundScrollBar)
        return mBoundScrollBar;
    return verticalScrollBar();
}

// Only one editor is open at a time, so an earlier one is saved and closed before the new one
// takes over CommentEditingTextArea. The session comes from RowSession, so a row out of range
// hands the editor a null session.
ccMultiLineTextArea* SessionBox_o::EditNotes(int row, int x, int y) {
    if (CommentEditingTextArea)
        CloseCommentEditing();
    auto* editor = new ccMultiLineTextArea(this, row, NotesColumn, x, y, RowSession(row));
    CommentEditingTextArea = editor;
    TheScrollBar()->hide();
    return editor;
}

void SessionBox_o::CloseCommentEditing() {
    if (CommentEditingTextArea)
        CommentEditingTextArea->CloseNow();
}

// Returns a copy, so the caller may keep or change the vector without touching Sessions. Null
// entries are skipped.
std::vector<std::shared_ptr<Session>> SessionBox_o::GetActiveSessions() {
    try {
        std::vector<std::shared_ptr<Session>> active;
        active.reserve(Sessions.size());
        for (const auto& s : Sessions)
            if (s && !s->Invisible())
                active.push_back(s);
        return active;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetActiveSessions"), 3, std::current_exception());
        return {};
    }
}

// Compares pointers, so another object with equal contents does not count as held.
bool SessionBox_o::HaveSession(const std::shared_ptr<Session>& session) {
    return session && std::find(Sessions.begin(), Sessions.end(), session) != Sessions.end();
}

void SessionBox_o::SetGraph(Graph* graph) {
    MyGraph = graph;
}

// While frozen, a call leaves only the flag behind, and several calls leave the same single flag.
// Otherwise the flag is cleared and the tree is built before the chart reloads. An unset or
// destroyed chart is skipped.
void SessionBox_o::UpdateAllRows() {
    try {
        if (App* app = App::instance(); app && app->Freeze.load()) {
            UpdateAllRowsCalledWhileFrozen = true;
            return;
        }
        UpdateAllRowsCalledWhileFrozen = false;
        CreateMasterSubtotal();
        if (Graph* graph = MyGraph)
            graph->Reload();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.UpdateAllRows"), 3, std::current_exception());
    }
}
