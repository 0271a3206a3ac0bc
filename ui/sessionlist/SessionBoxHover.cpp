// The session list following the pointer, the keyboard focus and the
// selection: the cell under the pointer, the resume button on the row under
// the pointer or the selected row, the pointing hand over subtotal rows that
// react to a click, and the resume button's click.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/diagnostics/Debug.h"
#include "model/session/Expense.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/ProjectDisplayWin.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

// A static member, so every SessionBox_o shares one value. -1 means no budget cell is hovered. It
// starts at 0, so the first move over any other row goes through the reset in Event_MouseMove.
int SessionBox_o::BudgetMouseOverRow = 0;

namespace {
// Dynamic property on the top-level window: Event_MouseEnter saves and clears it, and
// Event_MouseExit puts the saved value back.
const char* const kMovable = "movableByWindowBackground";
}

// The handlers below run before the base class sees the event, and none of them consumes it: even
// the result of Event_MouseDown is dropped, so Listbox still does its own selecting and scrolling.
bool SessionBox_o::viewportEvent(QEvent* event) {
    // A paint or a click meets the lines as they stand, also in an event
    // loop run within a firing that relocated lines (a dialog's).
    Model()->settleMoves();
    switch (event->type()) {
    case QEvent::Enter:
        Event_MouseEnter();
        break;
    case QEvent::Leave:
        Event_MouseExit();
        break;
    case QEvent::MouseMove: {
        // Positions of events sent to the viewport are in viewport coordinates, which is what
        // indexAt() in Event_MouseMove expects.
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        Event_MouseMove(p.x(), p.y());
        break;
    }
    case QEvent::MouseButtonPress: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        Event_MouseDown(p.x(), p.y());
        break;
    }
    default:
        break;
    }
    return Listbox::viewportEvent(event);
}

void SessionBox_o::focusInEvent(QFocusEvent* event) {
    Listbox::focusInEvent(event);
    // The frame is the keyboard's: Tab brings it, the mouse takes it away.
    // Editors the keyboard opens (a pop-up menu, the notes editor) hand the
    // focus back with it still on.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        mKeyboardFocus = true;
    else if (event->reason() == Qt::MouseFocusReason)
        mKeyboardFocus = false;
    viewport()->update();
    Event_GotFocus();
}

void SessionBox_o::focusOutEvent(QFocusEvent* event) {
    Listbox::focusOutEvent(event);
    viewport()->update();
    // Ends in HideHighlight, which first delivers keys still waiting for the arrows and then
    // unbinds them. A highlight held by HoldHighlight survives the loss of focus.
    Event_LostFocus();
}

void SessionBox_o::Event_MouseEnter() {
    QWidget* top = window();
    // A window that never had the property yields an invalid QVariant, which reads as false.
    mWasBackgroundDragEnabledOnMouseEnter = top->property(kMovable).toBool();
    top->setProperty(kMovable, false);
}

void SessionBox_o::Event_MouseExit() {
    try {
        window()->setProperty(kMovable, mWasBackgroundDragEnabledOnMouseEnter);
        // -1 stands for "none" in all four, so no row counts as hovered once the pointer has left.
        ResumeButtonRow = ResumeButtonMouseOverRow = MouseOverRow = MouseOverColumn = -1;
        InvalidateCellSafe(-1, int(ColumnList->Resume));
        viewport()->unsetCursor();
        // The header may be destroyed during the half second: the QPointer copy then reads null.
        // With this as the timer's context, the call is dropped if the list itself goes first.
        QPointer<::ListboxHeader> header = ListboxHeader;
        QTimer::singleShot(500, this, [header] {
            if (header)
                header->hide();
        });
    } catch (...) {
        // What rethrowIfEnding lets pass is logged and swallowed here, since Qt does not support
        // exceptions leaving an event handler.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.MouseExit"), 3, std::current_exception());
    }
}

void SessionBox_o::Event_MouseMove(int x, int y) {
    try {
        // During editing the hover state stays frozen as it was, cursor included.
        if (EditinginProgress)
            return;
        // The header appears for the top 30 pixels of the viewport: y = 29 shows it, y = 30 does
        // not.
        if (y < 30)
            if (::ListboxHeader* header = ListboxHeader)
                header->HeaderShow();
        const QModelIndex index = indexAt(QPoint(x, y));
        MouseOverRow = index.isValid() ? index.row() : -1;
        MouseOverColumn = index.isValid() ? index.column() : -1;
        const ::ColumnList& c = *ColumnList;
        bool hand = false;
        // The resume and comment columns keep the arrow cursor even on a subtotal row.
        if (MouseOverRow != -1 && MouseOverColumn != c.Resume && MouseOverColumn != c.Comment)
            if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(RowTag(MouseOverRow))) {
                const ModeState* mode = TheUIState ? TheUIState->GetCurrentState() : nullptr;
                // Only a level 1 subtotal in label state 7 loses the hand. Level 2 has it in any
                // state, and level 1 also has it when no mode is known.
                hand = subtotal->Level() != 1 || !mode || mode->SegmentedLabelState() != 7;
            }
        viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        const int budget = int(c.Budget);
        // Going from the budget cell of row 3 to that of row 5 first sets -1 and invalidates, then
        // the next step stores 5 and invalidates that cell.
        if (MouseOverRow != BudgetMouseOverRow && BudgetMouseOverRow != -1) {
            BudgetMouseOverRow = -1;
            InvalidateCellSafe(-1, budget);
        }
        if (MouseOverColumn == budget) {
            BudgetMouseOverRow = MouseOverRow;
            InvalidateCellSafe(MouseOverRow, budget);
        }
        // The old row must be read before it is overwritten, as its cells need repainting. From
        // row 2 to row 3, the resume and project cells of row 2 are invalidated first, then those
        // of row 3.
        const int old = ResumeButtonRow;
        ResumeButtonRow = MouseOverRow;
        if (old != ResumeButtonRow && ResumeButtonMouseOverRow != -1) {
            ResumeButtonMouseOverRow = -1;
            InvalidateCellSafe(old, int(c.Resume));
            InvalidateCellSafe(old, int(c.Project));
        }
        ResumeButtonMouseOverRow = MouseOverRow;
        InvalidateCellSafe(ResumeButtonRow, int(c.Resume));
        InvalidateCellSafe(ResumeButtonRow, int(c.Project));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.MouseMove"), 3, std::current_exception());
    }
}

// Runs before the base class handles the press, so an open comment editor is closed before the
// click takes effect. The coordinates are not used.
bool SessionBox_o::Event_MouseDown(int, int) {
    CloseCommentEditing();
    return false;
}

void SessionBox_o::Event_GotFocus() {
    try {
        if (QWidget* parent = parentWidget())
            parent->update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GotFocus"), 3, std::current_exception());
    }
}

void SessionBox_o::Event_LostFocus() {
    HideHighlight();
}

// Passing -1 takes the button away: from row 4, its resume cell is invalidated and ResumeButtonRow
// becomes -1. The call is recorded in Calls even when the row is unchanged.
void SessionBox_o::MoveResumeButton(int row) {
    Calls << QStringLiteral("MoveResumeButton %1").arg(row);
    if (row == ResumeButtonRow)
        return;
    if (ResumeButtonRow >= 0)
        InvalidateCellSafe(ResumeButtonRow, int(ColumnList->Resume));
    ResumeButtonRow = row;
}

// Works on ClickedRow and ClickedColumn, which must be set before the call. On a running session a
// plain click stops and an alternate one pauses; on one not running, plain resumes and alternate
// stops.
void SessionBox_o::ClickResume(bool alternate) {
    const ::ColumnList& c = *ColumnList;
    // One match is enough to go on: either the clicked row holds the button or the click fell in
    // the resume column.
    if (ClickedRow != ResumeButtonRow && ClickedColumn != c.Resume) {
        Debug::Warning(QStringLiteral("SessionBox_o.ClickResume called but wrong row/column chosen"), 3);
        return;
    }
    const auto tag = RowTag(ClickedRow);
    if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(tag)) {
        // Without a timing session both flags go in as false, which leads ClickResumeSubtotal to
        // create a new session.
        const auto s = subtotal->GetTimingSession();
        if (s)
            ClickResumeSubtotal(subtotal, s->IsTiming(), s->IsPaused(), s, alternate);
        else
            ClickResumeSubtotal(subtotal, false, false, nullptr, alternate);
        return;
    }
    const auto s = GetSession(ClickedRow);
    if (!s) {
        InvalidateCellSafe(ClickedRow, ClickedColumn);
        return;
    }
    if (std::dynamic_pointer_cast<Expense>(s))
        return;
    ProjectDisplayWin* w = myWindow;
    // A session can report timing while paused, so only timing without a pause counts as running
    // here.
    const bool timing = s->IsTiming() && !s->IsPaused();
    if (timing && !alternate) {
        // The session changes first and the window is told afterwards. With no window, the session
        // still changes.
        s->StopTiming(true, false);
        if (w)
            w->StopTiming(s);
    } else if (timing) {
        s->Pause(true, false);
        if (w)
            w->Pause(s);
    } else if (!alternate) {
        s->Resume(true, false);
        if (w)
            w->StartTiming(s);
    } else {
        s->StopTiming(true, false);
        if (w)
            w->StopTiming(s);
    }
}

// Stops or pauses a timing session, resumes or stops a paused one, and otherwise starts a new one.
void SessionBox_o::ClickResumeSubtotal(const std::shared_ptr<RowSubtotal>& row, bool timing, bool paused,
                                       const std::shared_ptr<Session>& session, bool alternate) {
    try {
        if (!row)
            throw NilObjectException(QStringLiteral("no row"));
        // Rows of any other subtotal kind ignore the click without a warning.
        switch (row->GetSubtotalKind()) {
        case 1:
        case 3:
        case 10:
        case 11:
        case 12:
            break;
        default:
            return;
        }
        if (timing) {
            if (!session) {
                Debug::Warning(QStringLiteral("SessionBox_o.ClickResumeSubtotal nil session"), 3);
                return;
            }
            if (alternate)
                session->Pause(true, false);
            else
                session->StopTiming(true, false);
            return;
        }
        if (paused) {
            if (!session) {
                Debug::Warning(QStringLiteral("SessionBox_o.ClickResumeSubtotal nil session"), 3);
                return;
            }
            // A mismatch is only logged; the click is still carried out.
            if (!session->IsPaused())
                Debug::Warning(QStringLiteral("SessionBox_o.ClickResumeSubtotal session wasn't paused"), 3);
            if (alternate) {
                session->StopTiming(true, false);
            } else {
                session->Resume(true, false);
                if (ProjectDisplayWin* w = myWindow)
                    w->StartTiming(session);
            }
            return;
        }
        // The new session takes its project and category from the topmost session of the subtotal.
        // If there is none, the exception ends in the catch below as a logged warning.
        const auto top = row->GetTopmostSession();
        if (!top)
            throw NilObjectException(QStringLiteral("a subtotal row without sessions"));
        const auto made = CreateNewSession(top->myProject(), top->TheCategory());
        // When no session was created, nothing is started and the window is not told.
        if (!made)
            return;
        made->StartTiming(false);
        if (ProjectDisplayWin* w = myWindow)
            w->StartTiming(made);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickResumeSubtotal"), 3, std::current_exception());
    }
}
