// What a click on a cell of the session list means: the tick box, the
// project, category and team-member menus, the duration's hours or minutes,
// the month calendar, the rate or amount dialog, the notes editor, the back
// view of a subtotal row and the budget chooser of a project row.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/CalendarMaker.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/CatPopup.h"
#include "ui/controls/ProjectPopup.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/EmployeePopup.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/main/wBudgetChooser.h"
#include "ui/ShellCommands.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Does nothing where there is no App instance, so the click handlers can call it unconditionally.
void avoidCPU() {
    if (App* app = App::instance())
        ShellCommands::Of().AvoidCPUforX(10);
}

}  // namespace

// Tells whether x falls on the hours of a right-aligned duration. The minutes are measured and
// counted back from the right edge: in a cell 80 wide with minutes 14 wide, the border is 80 - 14
// - 13 = 53, so x = 52 means hours and x = 53 means minutes. As DurationTextLeft leaves a margin
// of 10, the border lies 3 pixels left of the first minutes digit.
bool SessionBox_o::DurationClickOnHours(const QString& text, const QString& separator, const QFontMetrics& metrics,
                                        int width, int x) {
    // A bare "0h", in either case, has no minutes part to measure, so a click anywhere on it
    // counts as minutes.
    if (text.trimmed().compare(QLatin1String("0h"), Qt::CaseInsensitive) == 0)
        return false;
    // With ":" as separator "2:30" leaves "30". Where the separator is empty or not in the text,
    // the whole text is measured as minutes, and just the space to its left counts as hours.
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    const QString minutes = at < 0 ? text : text.mid(at + separator.size());
    return x < width - metrics.horizontalAdvance(minutes) - 13;
}

// Formats the session's time in the style the user prefers, or gives an empty string for a style
// other than 0, 1 and 2. durationDrawn relies on that empty result to fall back to the cell's own
// text.
QString SessionBox_o::DurationShown(Session& session) {
    const App* app = App::instance();
    // Without an App or its preferences the style is 0, which ends as mode 4 below.
    const int64_t style = app && app->Prefs ? app->Prefs->ShowDurationAs.load() : 0;
    int mode = -1;
    switch (style) {
    case 0: mode = 4; break;
    case 1: mode = 12; break;
    case 2: mode = 11; break;
    default: break;
    }
    // The shared formatter stands in while the App or its TimeFormatter does not exist yet, so the
    // reference is valid either way.
    const Number& formatter = app && app->TimeFormatter ? *app->TimeFormatter : Number::Shared();
    return mode < 0 ? QString() : formatter.FormatTime(session.GetTimeDisplay(), mode);
}

// Left edge of a text drawn right-aligned with a margin of 10: text 35 wide in a cell 80 wide
// starts at 35. The result is negative when the text is wider than the cell less its margin.
int SessionBox_o::DurationTextLeft(const QFontMetrics& metrics, const QString& text, int width) {
    return width - metrics.horizontalAdvance(text) - 10;
}

// The text ClickTime must measure. A row without a session, an expense, and a duration style that
// DurationShown does not know all give the stored cell text instead.
QString SessionBox_o::durationDrawn(int row) {
    const auto session = GetSession(row);
    const QString shown = session && !session->IsExpense() ? DurationShown(*session) : QString();
    return shown.isEmpty() ? Cell(row, int(ColumnList->Duration)) : shown;
}

// Global position for a menu opened from a cell. QRect's bottom() is the last row of pixels inside
// the cell, hence the + 1: a cell with top 100 and height 20 has bottom 119, so the menu starts at
// 120 + 5 = 125 before mapping to the screen. A negative dx shifts the menu left.
QPoint SessionBox_o::menuPoint(int row, int column, int dx) const {
    const QRect cell = visualRect(model()->index(row, column));
    const QPoint below = viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));
    return {below.x() + dx, below.y() + 5};
}

// The branches run from the most specific to the most general, and their order matters: resume and
// tick box are taken before anything looks at or changes the selection. True is returned for
// resume, the tick box, a subtotal click and a notes click on the sole selected row; the other
// paths return false, even when ClickEdit has opened something.
bool SessionBox_o::Event_CellClick(int row, int column, int x, int y, bool contextual) {
    try {
        // Comes before the click is recorded, so a click that is dropped here leaves ClickedRow
        // and ClickedColumn as they were. A list in another kind of window skips this test.
        if (auto* main = qobject_cast<MainWindow*>(myWindow.data()); main && main->ClickFollowsActivation())
            return false;
        const ::ColumnList& c = *ColumnList;
        // The list has the keyboard focus (QWidget's own flag).
        setFocus(Qt::MouseFocusReason);
        setToolTip(QString());
        // ClickEdit, ClickSubtotal, ClickBudget and ClickCheckBox read the click from these
        // members, not from parameters, so they must be set before any of the branches below.
        ClickedX = x;
        ClickedY = y;
        ClickedRow = row;
        ClickedColumn = column;
        // A ClickEdit that ended in an exception does not reach its own reset, so each recorded
        // click starts again from false.
        EditinginProgress = false;
        if (column == c.Resume) {
            ClickResume(contextual);
            return true;
        }
        // Restricted to rows tagged with a RowData; on other rows a click in this zone goes on to
        // the branches below.
        if (column == c.Project && x < kTickZone && std::dynamic_pointer_cast<RowData>(RowTag(row))) {
            ClickCheckBox();
            return true;
        }
        if (contextual) {
            // A contextual click inside the selection keeps it, so the menus act on all the
            // selected sessions. Outside it, the clicked row becomes the whole selection first;
            // otherwise the menu would change sessions the user did not click.
            if (!IsRowSelected(row)) {
                clearSelection();
                selectionModel()->select(model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
            ClickEdit(x, true);
            return false;
        }
        const bool subtotal = IsRowASubtotal(row);
        // These three columns open menus that work on the whole selection, so the row may be one
        // of several selected. The test further down, for the other columns, wants it to be the
        // only one.
        if ((column == c.Category || column == c.Project || column == c.Who) && IsRowSelected(row) && !subtotal) {
            ClickEdit(x, false);
            return false;
        }
        HideHighlight();
        // The notes column of a subtotal row is left out here and falls through to ClickEdit,
        // which returns at once for a subtotal.
        if (row != -1 && column != c.Comment && subtotal) {
            ClickSubtotal(row);
            return true;
        }
        if (IsRowSelected(row) && SelectedRowCount() == 1) {
            ClickEdit(x, false);
            return column == c.Comment;
        }
        return false;
    } catch (...) {
        // Must precede the logging: an exception it throws on leaves the handler, while one it
        // lets pass is logged and swallowed.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.CellClick"), 3, std::current_exception());
        return false;
    }
}

// Opens the editor that belongs to ClickedColumn on ClickedRow, both recorded beforehand by
// Event_CellClick. Contextual and plain clicks are dispatched alike.
void SessionBox_o::ClickEdit(int x, bool) {
    try {
        const auto tag = RowTag(ClickedRow);
        if (std::dynamic_pointer_cast<RowSubtotal>(tag) || !GetSession(ClickedRow))
            return;
        EditinginProgress = true;
        avoidCPU();
        const ::ColumnList& c = *ColumnList;
        const int column = ClickedColumn;
        if (column == c.Duration)
            ClickTime(ClickedX, ClickedRow, int(c.Duration));
        else if (column == c.Date)
            ClickDate(ClickedRow);
        else if (column == c.Category)
            ClickCat(ClickedRow, int(c.Category));
        else if (column == c.Who)
            ClickEmployee(ClickedRow, int(c.Who));
        else if (column == c.StartEndTime)
            ClickStartEndTime(ClickedX, ClickedRow, int(c.StartEndTime), 0);
        else if (column == c.Comment)
            EditComments(ClickedRow, ClickedX);
        else if (column == c.Money)
            ClickMoney(ClickedRow);
        else if (column == c.Project) {
            // Event_CellClick has already taken this zone for RowData rows, so from there this is
            // reached for a row with another tag that still has a session.
            if (x < kTickZone)
                ClickCheckBox();
            else
                ClickProject(ClickedRow, int(c.Project));
        }
        // The calendar and the money dialogs are opened with show(), which does not wait, so the
        // flag is false again while they are still on screen.
        EditinginProgress = false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickEdit"), 3, std::current_exception());
    }
}

// Highlights the hours or the minutes of a duration, depending on where in the cell the click
// fell. Subtotals, expenses and rows without a session are left alone.
void SessionBox_o::ClickTime(int x, int row, int column) {
    try {
        if (IsRowASubtotal(row))
            return;
        const auto session = GetSession(row);
        if (!session || std::dynamic_pointer_cast<Expense>(session))
            return;
        App* app = App::instance();
        const QString separator = app && app->Prefs ? app->Prefs->GetDurationSeparator() : QStringLiteral(":");
        // Looks at the stored cell text; DurationClickOnHours repeats the test on the drawn text,
        // which can be in another style.
        if (Cell(row, column).trimmed().compare(QLatin1String("0h"), Qt::CaseInsensitive) == 0) {
            SetHighlightTimeMinutes(row);
            return;
        }
        // Measured as the selected cell draws it: that text, in the rows'
        // pixel-sized font, right-aligned.
        if (DurationClickOnHours(durationDrawn(row), separator, QFontMetrics(rowFont()), columnWidth(column), x))
            SetHighlightTimeHours(row);
        else
            SetHighlightTimeMinutes(row);
        InvalidateCellSafe(row, column);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickTime"), 3, std::current_exception());
    }
}

void SessionBox_o::ClickDate(int row) {
    try {
        SetHighlightDate(row);
        ClickCalendar(row);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickDate"), 3, std::current_exception());
    }
}

// Shows a month calendar under the date of the row's session, centred on the date's text.
void SessionBox_o::ClickCalendar(int row) {
    try {
        const auto session = GetSession(row);
        if (!session)
            return;
        auto* calendar = new CalendarWindow;
        // The window has no parent, so closing it is what frees it.
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        const int column = int(ColumnList->Date);
        const QRect cell = visualRect(model()->index(row, column));
        const int textWidth = QFontMetrics(rowFont()).horizontalAdvance(session->GetDateString(true, true).trimmed());
        const QPoint below = viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));
        // Centres the calendar on the text, not on the cell: with the cell at 400, a calendar 200
        // wide and text 60 wide, x is 400 - 100 + 30 = 330.
        int x = int(double(below.x()) - calendar->width() / 2.0 + textWidth / 2.0);
        const int y = below.y() + RowHeight() - 3;
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            // For a date near the left border the centring can give an x outside the usable area,
            // such as -30 where that area starts at 0; the calendar then opens at 4.
            if (x < area.left())
                x = area.left() + 4;
        }
        calendar->Init(CalendarMakerForSession(session), session->TheDate(), x, y);
        calendar->show();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickCalendar"), 3, std::current_exception());
    }
}

// Acts on all the selected sessions, with the clicked cell giving just the menu's position. With
// no sessions to act on, no menu appears.
void SessionBox_o::ClickCat(int row, int column) {
    try {
        if (IsRowASubtotal(row))
            return;
        const QPoint at = menuPoint(row, column, 10);
        const auto sessions = selectedSessionsForCommands();
        if (sessions.empty())
            return;
        CatPopup::Create()->ShowMenu(sessions, at.x(), at.y());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickCat"), 3, std::current_exception());
    }
}

void SessionBox_o::ClickProject(int row, int column) {
    try {
        if (IsRowASubtotal(row))
            return;
        const QPoint at = menuPoint(row, column, 30);
        const auto sessions = selectedSessionsForCommands();
        if (sessions.empty())
            return;
        ProjectPopup::Create(sessions, nullptr, nullptr, at.x(), at.y());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickProject"), 3, std::current_exception());
    }
}

void SessionBox_o::ClickEmployee(int row, int column) {
    try {
        if (IsRowASubtotal(row))
            return;
        const QPoint at = menuPoint(row, column, -18);
        auto sessions = selectedSessionsForCommands();
        if (sessions.empty())
            return;
        // The menu pops up at once, applies the choice and refuses a member
        // not invited to a session's project with its own message.
        EmployeePopup popup(sessions, at.x(), at.y());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickEmployee"), 3, std::current_exception());
    }
}

// Returns the dialog it opened, or nullptr when there is none. It catches nothing itself: when
// called from ClickEdit, an exception is logged there.
QWidget* SessionBox_o::ClickMoney(int row) {
    if (IsRowASubtotal(row))
        return nullptr;
    // Set before the checks below, so the amount stays highlighted even when a message explains
    // why it can't be edited.
    SetHighlightMoney(row);
    const auto session = GetSession(row);
    if (!session)
        return nullptr;
    const auto project = session->myProject();
    if (!project)
        throw NilObjectException(QStringLiteral("session without project"));
    QWidget* holder = window();
    if (std::dynamic_pointer_cast<Expense>(session)) {
        // A non-empty answer is the reason for refusing, shown to the user in place of the dialog.
        if (const QString why = AdjustMoney_w::WhyNoAmount(*session); !why.isEmpty()) {
            SessionBoxMessages::Tell(why);
            return nullptr;
        }
        auto* dialog = new AdjustMoney_w(holder);
        // The dialog is freed when it is closed or when its parent window goes, whichever comes
        // first, so a caller must not keep the returned pointer beyond that.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->Init(session);
        dialog->show();
        return dialog;
    }
    if (const QString why = AdjustRate_w::WhyNoRate(*session); !why.isEmpty()) {
        SessionBoxMessages::Tell(why);
        return nullptr;
    }
    auto* dialog = new AdjustRate_w(holder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Init(session);
    dialog->show();
    return dialog;
}

// Flips the tick of the clicked row's session alone, whatever else is selected.
void SessionBox_o::ClickCheckBox() {
    const auto session = GetSession(ClickedRow);
    if (!session)
        return;
    session->SetTicked(!session->Ticked());
    InvalidateCellSafe(ClickedRow, ClickedColumn);
}

void SessionBox_o::Event_CellAction(int row, int column) {
    try {
        if (IsRowASubtotal(row))
            return;
        Debug::Msg(QStringLiteral("Action"));
        const auto session = GetSession(row);
        if (!session)
            return;
        if (column != ColumnList->Ticked)
            return;
        // Copies the state of the box instead of flipping the session's, so the two agree even if
        // they differed before.
        session->SetTicked(CellCheck(row, column));
        App* app = App::instance();
        if (app && app->Prefs && app->Prefs->msgHideSession.load()) {
            SessionBoxMessages::Tell(
                QStringLiteral("TIP: MANAGING YOUR DATA\n\nCheck this box when your sessions are no longer relevant. "
                               "For instance when you have reported or billed for this time or it is just old. \n\n"
                               "You can hide checked sessions by unchecking Show: Invoiced / Reported ('x')  below.\n\n"
                               "(This is a one time message for your convenience.)"));
            // Cleared once the tip has been shown, so later changes of the box pass without it.
            app->Prefs->msgHideSession = false;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.CellAction"), 3, std::current_exception());
    }
}

void SessionBox_o::Event_DoubleClick() {
    Debug::Msg(QStringLiteral("Double Click..."));
}

// A negative row keeps the ClickedRow of the last click. The column comes from ClickedColumn in
// either case, so a click must have been recorded first.
void SessionBox_o::ClickSubtotal(int row) {
    try {
        if (row >= 0)
            ClickedRow = row;
        // In a list outside the main window, clicks on subtotals have no effect.
        if (!qobject_cast<MainWindow*>(myWindow.data()))
            return;
        const ::ColumnList& c = *ColumnList;
        if (ClickedColumn == c.Resume)
            return;
        // Taken before the row's tag is examined, because ClickBudget makes its own check and
        // beeps when the row is not a project's.
        if (ClickedColumn == c.Budget) {
            ClickBudget();
            return;
        }
        const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(RowTag(ClickedRow));
        if (!subtotal) {
            Debug::Warning(QStringLiteral("SessionBox_o.ClickSubtotal found no subtotal"), 3);
            return;
        }
        if (UIState* state = TheUIState)
            state->SetBackMode(subtotal);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickSubtotal"), 3, std::current_exception());
    }
}

void SessionBox_o::ClickBudget() {
    try {
        const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(RowTag(ClickedRow));
        // QVariant's value() gives a null pointer when the variant holds another type, so a
        // subtotal of something other than a project ends in the warning and beep below.
        const auto project = subtotal ? subtotal->GetUnderlyingObject().value<std::shared_ptr<Project>>() : nullptr;
        if (!project) {
            Debug::Warning(QStringLiteral("SessionBox_o.ClickBudget Row tag was not a project"), 3);
            UserDialogs::instance().Beep();
            return;
        }
        if (!project->AllowedToSeeMoney)
            return;
        auto* chooser = new wBudgetChooser(window());
        chooser->SetProject(project);
        // Over the clicked row, its right edge half-way into the budget column.
        const QRect row = visualRect(model()->index(ClickedRow, 0));
        const QPoint rowTop = viewport()->mapToGlobal(QPoint(0, row.top()));
        // A fifth of a row above the row's top: 4 pixels for a row height of 20.
        const int top = int(rowTop.y() - 0.2 * RowHeight());
        const QRect start = visualRect(model()->index(ClickedRow, int(ColumnList->StartEndTime)));
        const QPoint startLeft = viewport()->mapToGlobal(QPoint(start.left(), 0));
        // With the start and end time column at 600 on the screen, a chooser 300 wide and a budget
        // column 80 wide, left is 600 - 300 + 40 = 340, which puts the right edge at 640.
        const int left = int(startLeft.x() - chooser->width() + columnWidth(int(ColumnList->Budget)) / 2.0);
        chooser->move(left, top);
        chooser->show();
        chooser->activateWindow();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickBudget"), 3, std::current_exception());
    }
}

// Starts the notes editor and returns true once EditNotes has been called. A row of -1 means the
// last clicked one; with no such row, a subtotal or no session, the result is false.
bool SessionBox_o::EditComments(int row, int x) {
    try {
        if (row != -1)
            ClickedRow = row;
        if (ClickedRow == -1) {
            Debug::Msg(QStringLiteral("Edit Comment called but row was not applicable."));
            return false;
        }
        if (IsRowASubtotal(ClickedRow))
            return false;
        const auto session = GetSession(ClickedRow);
        if (!session)
            return false;
        const int column = int(ColumnList->Comment);
        // The editor starts from the session's notes, not a lagging cell.
        if (session->Comment() != Cell(ClickedRow, column)) {
            SetCell(ClickedRow, column, session->Comment());
            SessionChanged(session);
        }
        NotesColumn = column;
        // The vertical position comes from the last recorded click, also when the caller passed a
        // row of its own.
        EditNotes(ClickedRow, x, ClickedY);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.EditComments"), 3, std::current_exception());
        return false;
    }
}
