// The session list object: construction, set-up by its window, the close,
// the line helpers the notes editor and the window use, and the sort column
// the subtotals name.
#include "ui/sessionlist/SessionBox_o.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "core/App.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/CommentOldVersion1.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/MainWindow.h"
#include "platform/Date.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/ListBoxScrollbar.h"
#include "ui/main/ProjectDisplayWin.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/main/TimerKeeper.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QItemSelectionModel>
#include <QScrollBar>

// Turns a list box into a live session list in steps that must run in order. The constructor
// leaves it inert with one listener, mListener; Init binds the window's controls and hands that
// listener to the buses and stores, and InitUIState adds the view state. From then on posts arrive
// through the listener, and lines carry row tags through which the helpers reach their sessions.
// Event_Close leaves the buses and empties the list, and the destructor repeats this for a list
// that was never closed.
SessionBox_o::SessionBox_o(const QStringList& headings, QWidget* parent)
    : Listbox(headings, parent), ColumnList(std::make_shared<::ColumnList>()) {
    // Nothing is filled or painted before the window sets the list up.
    SetUpdate(false, false, false);
    initViewHalf();
    UserRowHighlight = std::make_unique<RowHighlightList>();
    // Presses on the list's own heading row may sort it; hover follows the
    // pointer (SessionBoxSort.cpp, SessionBoxHover.cpp).
    connect(header(), &QHeaderView::sectionPressed, this, [this](int column) { headingPressed(column); });
    // Qt sends move events without a pressed button just to widgets that track the mouse; hovering
    // would go unnoticed otherwise.
    viewport()->setMouseTracking(true);
    // The window's word that everything is hidden as done follows the last
    // line going, however it goes.
    connect(Model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        // rowsRemoved is emitted after the lines have gone, so a count of 0 here means that the
        // last one has left.
        if (ListCount() == 0)
            CheckIfNothingShownLater();
    });
    // The buses share ownership of the listener and may outlive the list. The QPointer turns null
    // when the list is destroyed, so a late post is answered with false instead of reaching a dead
    // object.
    QPointer<SessionBox_o> self(this);
    mListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) { return self ? self->ReceiveBC(value) : false; },
        [self](const QVariant& value) {
            if (self)
                self->ReceiveBCDelete(value);
        },
        true);
}

// The buses are left first, so that posts sent while the rows are being killed no longer come in
// through the listener.
SessionBox_o::~SessionBox_o() {
    // The buses hold the list's listener and the session buses hold the
    // rows; both let go here. An open notes editor ends by itself.
    deregisterEverywhere();
    killAllRows();
}

QString SessionBox_o::windowTitleText() const {
    ProjectDisplayWin* w = myWindow;
    return w ? w->windowTitle() : QString();
}

QString SessionBox_o::context(const QString& operation) const {
    return QStringLiteral("SessionBox ") + windowTitleText() + QStringLiteral(" - ") + operation;
}

// TheUIState is a QPointer, so a view state that was never set and one already destroyed both give
// null here. CurrentView passes that null on, and its callers have to expect it.
ModeState* SessionBox_o::currentState() const {
    UIState* state = TheUIState;
    return state ? state->GetCurrentState() : nullptr;
}

ViewData* SessionBox_o::CurrentView() const {
    ModeState* mode = currentState();
    return mode ? mode->ViewData() : nullptr;
}

// ---- set-up and close ----

void SessionBox_o::Init(ChangeArrows* arrows, DisplayTotalV2* totals, CommentOldVersion1* notes,
                        ProjectDisplayWin* window, const std::shared_ptr<Broadcaster>& clicks,
                        ListBoxScrollbar* scrollBar, GraphAndLegend* graph) {
    MouseOverRow = MouseOverColumn = ResumeButtonRow = ResumeButtonMouseOverRow = -1;
    header()->hide();
    App* app = App::instance();
    // The sizes come from the preferences; a list set up without them (a
    // bare test harness) keeps the list box's own.
    if (app && app->Prefs) {
        QFont f = font();
        f.setPointSize(UIStyles::GetListBoxFontSize());
        setFont(f);
        SetRowHeight(UIStyles::GetListBoxHeightDetails());
    }
    ShowArchived = false;
    TheListBoxScrollbar = scrollBar;
    // Read back after setFont, so that it matches the preferences' size when there are preferences
    // and the list box's own size when there are none.
    RowTextSize = font().pointSize();
    ResumeButtonRow = -1;
    // Rows receive the shared ColumnList when they are created, so the old rows go before that
    // object is replaced.
    DeleteAllRowsSafely();
    ColumnList = std::make_shared<::ColumnList>();
    // Both bounds are cleared without a reload, as the controls and stores are not bound yet.
    SetLowDate(std::nullopt, false);
    SetHighDate(std::nullopt, false);
    CatsHaveAll = true;
    HideExpenses = false;
    HideSessions = false;
    hTime = QStringLiteral("Time");
    hDate = QStringLiteral("Date");
    hEndTime = QStringLiteral("End");
    hCategory = QStringLiteral("Category");
    hProject = QStringLiteral("Project");
    hSessionNo = QStringLiteral("Session");
    hSelected = QStringLiteral("√");
    hComment = QStringLiteral("Notes");
    hTicked = QStringLiteral("√");
    hWho = QStringLiteral("Who");
    hMoney = (app && app->Prefs ? app->Prefs->MoneySymbol : QString()) + QStringLiteral("     ");
    hResume = QStringLiteral(" ");
    const ::ColumnList& c = *ColumnList;
    // The loop below names thirteen columns. A list made with fewer headings skips the column
    // set-up here and further down, and its NotesColumn keeps the value it had.
    if (ColumnCount() >= 13) {
        for (const int64_t column : {c.Selected, c.SessionNo, c.Ticked, c.Project, c.Budget, c.Date, c.Resume, c.Who,
                                     c.StartEndTime, c.Duration, c.Money, c.Category, c.Comment})
            Model()->setHeaderData(int(column), Qt::Horizontal, QStringLiteral(" "));
        SetColumnType(int(c.Ticked), ListboxModel::kTypeCheckBox);
        // The notes editor edits the notes column.
        NotesColumn = int(c.Comment);
        SetColumnAlignment(int(c.Comment), 1);
    }
    myLittleArrows = arrows;
    myDisplayTotal = totals;
    if (totals)
        totals->SetTotals(Totals());
    myComment = notes;
    myWindow = window;
    BCClicks = clicks;
    if (BCClicks)
        BCClicks->Register(mListener);
    HideTicked = false;
    if (app && app->SessionBroadcaster)
        app->SessionBroadcaster->Register(mListener);
    setDragEnabled(true);
    setAcceptDrops(true);
    theGraphandLegend = graph;
    if (ColumnCount() >= 13)
        ColumnList->SetDefaultColumnWidths(this);
    Employees.clear();
    // Gives back the count the constructor took: OKToUpdate starts at 1, construction makes it 0,
    // and this makes it 1 again. Event_Close takes one more, so each Init pairs with one close.
    SetUpdate(true, false, false);
    SetVisible(true);
    if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster)
        app->ProjectKeeper->myBroadcaster->Register(mListener);
    if (app && app->CatKeeper)
        app->CatKeeper->Subscribe(mListener);
    followMemberUIDs();
    // Tells the close and the destructor that the category store has a subscription to end;
    // whichever runs first clears it.
    mRegistered = true;
    // The cast gives null for a window of another kind and for no window, and the list is then
    // tied to no separate heading control.
    if (auto* main = qobject_cast<MainWindow*>(window)) {
        ListboxHeader = main->ControlAs<::ListboxHeader>(QStringLiteral("lbheader"));
        if (::ListboxHeader* h = ListboxHeader)
            h->SetListbox1(this);
    }
}

// The state subscribed to and the one remembered must be the same object, because the close and
// the destructor unsubscribe through TheUIState.
void SessionBox_o::InitUIState(UIState* state) {
    if (state)
        state->Subscribe(mListener);
    TheUIState = state;
}

// Can run after Event_Close or without any Init: each bus and store is checked for null, since the
// application object or its stores may be gone before the list is.
void SessionBox_o::deregisterEverywhere() {
    App* app = App::instance();
    if (app && app->SessionBroadcaster)
        app->SessionBroadcaster->DeRegister(mListener.get());
    if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster)
        app->ProjectKeeper->myBroadcaster->DeRegister(mListener.get());
    if (app && app->TimerKeeper)
        app->TimerKeeper->Unsubscribe(mListener.get());
    if (app && app->CatKeeper && mRegistered)
        app->CatKeeper->Unsubscribe(mListener.get());
    if (BCClicks)
        BCClicks->DeRegister(mListener.get());
    if (UIState* state = TheUIState)
        state->Unsubscribe(mListener.get());
    stopFollowingMemberUIDs();
    mRegistered = false;
}

// Any earlier observer is removed first, so calling this again leaves one observer and not two,
// which would re-key the same member twice.
void SessionBox_o::followMemberUIDs() {
    stopFollowingMemberUIDs();
    App* app = App::instance();
    if (!app || !app->EmployeeKeeper)
        return;
    QPointer<SessionBox_o> self(this);
    mUIDToken = app->EmployeeKeeper->AddUIDChangeObserver([self](const QString& oldUID, const QString& newUID) {
        // Only a list that holds the member has anything to re-key.
        if (self && self->Employees.contains(oldUID))
            self->EmployeeIDChanged(oldUID, newUID);
    });
    // Remembers the store that issued the token, as a token means something to that store alone.
    // Being weak, the reference does not keep the store alive.
    mUIDKeeper = app->EmployeeKeeper;
}

void SessionBox_o::stopFollowingMemberUIDs() {
    // If the store is already destroyed the lock fails and there is nothing to remove; token 0
    // stands for no observer.
    if (const auto keeper = mUIDKeeper.lock(); keeper && mUIDToken)
        keeper->RemoveUIDChangeObserver(mUIDToken);
    mUIDKeeper.reset();
    mUIDToken = 0;
}

void SessionBox_o::Event_Close() {
    try {
        // The widths are dealt with first, while the list still has its lines and its view state.
        UpdateColumnWidths();
        App* app = App::instance();
        if (app && app->SessionBroadcaster)
            app->SessionBroadcaster->DeRegister(mListener.get());
        if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster)
            app->ProjectKeeper->myBroadcaster->DeRegister(mListener.get());
        if (app && app->TimerKeeper)
            app->TimerKeeper->Unsubscribe(mListener.get());
        if (app && app->CatKeeper && mRegistered)
            app->CatKeeper->Unsubscribe(mListener.get());
        stopFollowingMemberUIDs();
        mRegistered = false;
        if (BCClicks)
            BCClicks->DeRegister(mListener.get());
        DeleteAllRowsSafely();
        SetUpdate(false, false, false);
        if (UIState* state = TheUIState) {
            state->Unsubscribe(mListener.get());
            TheUIState = nullptr;
        }
    } catch (...) {
        // An exception that this call throws on leaves the close; any other is logged. Either way
        // the steps after the failing one are skipped, and the destructor later ends the remaining
        // registrations and kills the remaining rows.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.Close"), 3, std::current_exception());
    }
}

// ---- lines ----

QString SessionBox_o::Cell(int row, int column) const {
    if (row < 0 || row >= ListCount() || column < 0 || column >= ColumnCount())
        return QString();
    return Listbox::Cell(row, column);
}

void SessionBox_o::killAllRows() {
    // Tags are reached through their lines, so the rows are killed before DeleteAllRows takes the
    // lines away. Counting down keeps the numbers of the lines still to come valid, should a line
    // go meanwhile.
    for (int row = ListCount() - 1; row >= 0; --row)
        if (const auto tag = RowTag(row))
            tag->Kill();
    if (MasterSubTotal) {
        MasterSubTotal->Kill();
        MasterSubTotal.reset();
    }
    DeleteAllRows();
    dropPlaceholders();
}

void SessionBox_o::dropPlaceholders() {
    // A placeholder serves the one tree it was made for: it leaves the
    // session store with that tree, so that rebuilds add nothing there.
    if (mPlaceholders.empty())
        return;
    App* app = App::instance();
    for (const auto& p : mPlaceholders)
        if (p && app && app->SessionKeeper)
            app->SessionKeeper->ForgetSession(p);
    // Emptied even when there is no session store to tell, so the next tree starts with no
    // placeholders of the old one.
    mPlaceholders.clear();
}

void SessionBox_o::AddRow(const QStringList& cells, const std::shared_ptr<Session>& session) {
    const int row = ListCount();
    InsertRow(row, QString());
    // Stops at the shorter of the two: 5 texts in a list of 13 columns fill columns 0 to 4, and
    // texts beyond the last column are dropped.
    for (int c = 0; c < cells.size() && c < ColumnCount(); ++c)
        SetCell(row, c, cells.at(c));
    SetRowTag(row, RowData::Create(this, 0, ColumnList, session));
}

std::shared_ptr<Session> SessionBox_o::RowSession(int row) const {
    if (row < 0 || row >= ListCount())
        return nullptr;
    const auto tag = RowTag(row);
    return tag ? tag->GetSession() : nullptr;
}

// Unlike RowSession, which quietly returns null, this logs a line without a tag. Both give null
// for a negative row without logging, so -1 may be passed for "no row".
std::shared_ptr<Session> SessionBox_o::GetSession(int row) {
    if (row < 0)
        return nullptr;
    try {
        const auto tag = RowTag(row);
        if (!tag) {
            Debug::Warning(QString::number(row) + QStringLiteral(" row had no RowData"), 3);
            return nullptr;
        }
        return tag->GetSession();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetSession"), 2, std::current_exception());
        return nullptr;
    }
}

bool SessionBox_o::IsRowASubtotal(int row) {
    try {
        // A line without a tag casts to null as well, so it counts as no subtotal and nothing is
        // logged.
        return std::dynamic_pointer_cast<RowSubtotal>(RowTag(row)) != nullptr;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.IsRowASubtotal"), 3, std::current_exception());
        return false;
    }
}

// The copy is made under SafetyLock, and its shared pointers keep the sessions alive, so the
// caller can walk the result after the lock is released. A failure also gives an empty result,
// which the caller cannot tell from a list with nothing visible.
std::vector<std::shared_ptr<Session>> SessionBox_o::GetActiveSessions() {
    try {
        ::SafetyLock::Hold hold(SafetyLock);
        std::vector<std::shared_ptr<Session>> active;
        active.reserve(mySessions.size());
        for (const auto& s : mySessions)
            if (s && !s->Invisible())
                active.push_back(s);
        return active;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetActiveSessions"), 3, std::current_exception());
        return {};
    }
}

void SessionBox_o::mousePressEvent(QMouseEvent* event) {
    if (mKeyboardFocus) {
        mKeyboardFocus = false;  // the mouse works the list now
        viewport()->update();
    }
    // The cell click decides first (SessionBoxClicks.cpp); what it does not
    // consume is the list box's own (selection, dragging).
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid() && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        const QRect cell = visualRect(index);
        // On macOS Qt reports the Control key as MetaModifier by default, so a Control-click there
        // counts as a right click.
        const bool contextual = event->button() == Qt::RightButton ||
                                event->modifiers().testFlag(Qt::MetaModifier);
        // The handler gets the position inside the cell: a click at x 130 in a cell whose left
        // edge is at 100 arrives as 30.
        if (Event_CellClick(index.row(), index.column(), at.x() - cell.left(), at.y() - cell.top(), contextual)) {
            event->accept();
            return;
        }
    }
    Listbox::mousePressEvent(event);
}

void SessionBox_o::wheelEvent(QWheelEvent* event) {
    if (!TheListBoxScrollbar) {
        // Accepting the event keeps it from passing on to the parent widget, which might scroll
        // instead.
        event->accept();
        return;
    }
    Listbox::wheelEvent(event);
    // The list scrolls first and the bar then takes the position actually reached, so it also
    // agrees with the list at either end.
    TheListBoxScrollbar->setValue(ScrollPosition());
}

int SessionBox_o::ColumnFromXY(int x, int) const {
    // x counts from the list's own left edge, while the header measures from the viewport's. With
    // the viewport 1 pixel in, x 0 becomes -1 and hits no column. The logical index returned stays
    // the same when columns are moved on screen.
    const int inViewport = x - viewport()->x();
    if (inViewport < 0 || inViewport >= viewport()->width())
        return -1;
    return header()->logicalIndexAt(inViewport);
}

bool SessionBox_o::HasHeading() const {
    // isHidden asks whether the heading itself was hidden; isVisible would also say no while the
    // window is not yet shown.
    return !header()->isHidden();
}

int SessionBox_o::HeaderHeight() const {
    // A hidden heading can still report a height, so ask HasHeading before allowing room for it.
    return header()->height();
}

bool SessionBox_o::HasBorder() const {
    return frameShape() != QFrame::NoFrame;
}

void SessionBox_o::SelectRow(int row) {
    // Not the view's setCurrentIndex: it reads the keys held down, and the
    // Ctrl of a menu shortcut (New Session's) would toggle the row off again.
    Model()->settleMoves();
    if (QItemSelectionModel* selection = selectionModel())
        selection->setCurrentIndex(model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QScrollBar* SessionBox_o::TheScrollBar() const {
    if (TheListBoxScrollbar)
        return TheListBoxScrollbar;
    return verticalScrollBar();
}

ccMultiLineTextArea* SessionBox_o::EditNotes(int row, int x, int y) {
    // One editor at a time: the open one saves and closes before CommentEditingTextArea is pointed
    // at the new one, or it could no longer be closed from here.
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

// ---- the sort column the subtotals name ----

void SessionBox_o::SetSortColumnDontSort(int64_t column) {
    // Column 4 adds the entry "SetSortColumnDontSort 4" to Calls; SortedColumn is left as it was.
    Calls << QStringLiteral("SetSortColumnDontSort %1").arg(column);
}


