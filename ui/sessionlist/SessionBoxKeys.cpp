// Keyboard editing of the session list: the edit highlight on one part of a
// row, the walk from part to part, and the keys that drive it.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDurations.h"
#include "core/utils/UtilsTyped.h"
#include "model/money/Number.h"
#include "model/session/Expense.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/Highlight_o.h"
#include "ui/controls/KeyState.h"
#include "ui/controls/SessionMenuBase.h"
#include "ui/controls/UIStyles.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/ShellCommands.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace {

// Keys typed on a part reach the arrows through the bus a moment later. The
// arrows about to let go of their part, or to take another, first hear what
// was typed on this one: a quick typist's digit then Tab, Escape or a click
// changes the part it was typed on, never the next one, and is not lost.
void deliverTypedKeys(const std::shared_ptr<Broadcaster>& clicks, const ChangeArrows* arrows) {
    if (clicks && arrows && arrows->MySession)
        clicks->ProcessQueue(true);
}

// The field of a rate or amount sheet, and the session it edits.
QLineEdit* amountField(QWidget* sheet) {
    if (auto* rate = qobject_cast<AdjustRate_w*>(sheet))
        return rate->Rate_f;
    if (auto* amount = qobject_cast<AdjustMoney_w*>(sheet))
        return amount->Total_f;
    return nullptr;
}

std::shared_ptr<Session> sheetSession(QWidget* sheet) {
    if (auto* rate = qobject_cast<AdjustRate_w*>(sheet))
        return rate->mySession;
    if (auto* amount = qobject_cast<AdjustMoney_w*>(sheet))
        return amount->mySession;
    return nullptr;
}

// The rate or amount sheet shown in the window for the session, if one is.
QWidget* shownAmountSheet(QWidget* window, const std::shared_ptr<Session>& session) {
    if (!window || !session)
        return nullptr;
    for (QWidget* open : window->findChildren<QWidget*>())
        if (amountField(open) && open->isVisible() && sheetSession(open) == session)
            return open;
    return nullptr;
}

// The field of that sheet, if one is shown.
QLineEdit* shownAmountField(QWidget* window, const std::shared_ptr<Session>& session) {
    return amountField(shownAmountSheet(window, session));
}

// The one character a key typed, whole: a digit beyond the BMP (Adlam,
// say) comes as one key of two UTF-16 units. 0 for no key or more than one
// character.
char32_t oneCharacter(const QString& typed) {
    const QList<uint> points = typed.toUcs4();
    return points.size() == 1 ? char32_t(points.front()) : 0;
}

bool isDecimalDigit(char32_t c) {
    return c != 0 && QChar::category(c) == QChar::Number_DecimalDigit;
}

// A character of an amount as people type it: its digits, and the decimal
// and grouping marks of any locale ("12,5", "1.234,50", "1 234,5").
bool typedIntoAmount(const QString& typed) {
    const char32_t c = oneCharacter(typed);
    return c != 0 && QChar::isPrint(c);
}

// The first key of an amount typed on the highlighted one: a digit of any
// script, a sign or a decimal point (the locale's or "."), read as typed
// text is read (the minus sign U+2212 is a minus, a full-width point a
// point). A letter or another mark only opens the sheet.
bool opensAnAmount(const QString& typed) {
    const char32_t c = oneCharacter(typed);
    if (c == 0)
        return false;
    const QLocale locale;
    const QString plain = Utils::PlainTyped(typed);
    return isDecimalDigit(c) || plain == QLatin1String("-") || plain == QLatin1String(".") ||
           typed == locale.decimalPoint() || typed == locale.negativeSign();
}

}  // namespace

RowHighlightList& SessionBox_o::rowParts() {
    if (!UserRowHighlight)
        UserRowHighlight = std::make_unique<RowHighlightList>();
    return *UserRowHighlight;
}

QFont SessionBox_o::rowFont() const {
    // The rows draw their text in pixels (RowPaint): a part measured in
    // points on a screen of another resolution lands beside the text drawn.
    QFont f = font();
    const App* app = App::instance();
    const int size = app && app->Prefs ? UIStyles::GetListBoxFontSize() : RowTextSize;
    if (size > 0)
        f.setPixelSize(size);
    return f;
}

void SessionBox_o::bindArrows(const std::shared_ptr<Session>& session, int what, int step, int row, int column,
                              int dx) {
    ChangeArrows* arrows = myLittleArrows;
    if (!arrows || !session)
        return;
    arrows->Init(session, what, step, BCClicks);
    arrows->SetY(this, row);
    if (!HasHeading())
        arrows->move(arrows->x(), arrows->y() - HeaderHeight());
    const QRect cell = visualRect(model()->index(row, column));
    const QPoint left = viewport()->mapTo(arrows->parentWidget() ? arrows->parentWidget() : window(),
                                          QPoint(cell.left(), 0));
    arrows->move(left.x() + dx, arrows->y());
    arrows->GetFocus();
}

void SessionBox_o::HoldHighlight() {
    mHighlightHeld = Highlight && Highlight->Visible;
}

void SessionBox_o::FollowHeldHighlight(int line) {
    if (!mHighlightHeld || line < 0 || line >= ListCount())
        return;
    mHighlightHeld = false;
    ClickedRow = line;
    const int was = Highlight->FocusRow;
    Highlight->FocusRow = line;
    InvalidateCellSafe(was, Highlight->FocusColumn);
    InvalidateCellSafe(line, Highlight->FocusColumn);
    if (ChangeArrows* arrows = myLittleArrows; arrows && arrows->MySession) {
        const int x = arrows->x();
        arrows->SetY(this, line);
        arrows->move(x, HasHeading() ? arrows->y() : arrows->y() - HeaderHeight());
    }
}

void SessionBox_o::EndHeldHighlight() {
    if (!mHighlightHeld)
        return;
    mHighlightHeld = false;
    HideHighlight();
    ClickedRow = -1;
}

void SessionBox_o::HideHighlight() {
    Calls << QStringLiteral("HideHighlight");
    try {
        App* app = App::instance();
        if ((app && app->IsQuiting()) || !Highlight || mHighlightHeld)
            return;
        // Arrows bound to a session let it go and hide; arrows a window laid
        // out and never bound stay as laid out.
        deliverTypedKeys(BCClicks, myLittleArrows);
        if (ChangeArrows* arrows = myLittleArrows; arrows && arrows->MySession)
            arrows->LoseFocus();
        // Digits typed on the minutes belong to that editing only.
        mTypedOnMinutes.clear();
        if (Highlight->Visible) {
            Highlight->Hide();
            InvalidateCellSafe(Highlight->FocusRow, Highlight->FocusColumn);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.HideHighlight"), 3, std::current_exception());
    }
}

namespace {

void place(Highlight_o& h, int row, int column, int x, int width, int height) {
    h.FocusRow = row;
    h.FocusColumn = column;
    h.x = x;
    h.y = 0;
    h.Width = width;
    h.Height = height;
    h.Show();
}

}  // namespace

void SessionBox_o::SetHighlightProject(int row) {
    const int column = int(ColumnList->Project);
    place(*Highlight, row, column, 0, QFontMetrics(rowFont()).horizontalAdvance(Cell(row, column)) + 52, RowHeight());
}

void SessionBox_o::SetHighlightCategory(int row) {
    const int column = int(ColumnList->Category);
    place(*Highlight, row, column, 0, QFontMetrics(rowFont()).horizontalAdvance(Cell(row, column)) + 42, RowHeight());
}

void SessionBox_o::SetHighlightDate(int row) {
    try {
        const int column = int(ColumnList->Date);
        rowParts().CurrentHighlight = rowParts().Date;
        place(*Highlight, row, column, 0, QFontMetrics(rowFont()).horizontalAdvance(Cell(row, column)) + 10,
              RowHeight());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetHighlightDate"), 3, std::current_exception());
    }
}

void SessionBox_o::SetHighlightMoney(int row) {
    try {
        const int column = int(ColumnList->Money);
        place(*Highlight, row, column, 0, columnWidth(column), RowHeight());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetHighlightMoney"), 3, std::current_exception());
    }
}

void SessionBox_o::SetHighlightTimeHours(int row) {
    try {
        Debug::Msg(QStringLiteral("Highlight Hours: Row = ") + QString::number(ClickedRow) + QStringLiteral(" Col = ") +
                   QString::number(ColumnList->Duration));
        const int column = int(ColumnList->Duration);
        App* app = App::instance();
        const auto session = GetSession(row);
        const QString text = durationDrawn(row);
        const QString separator = app && app->Prefs ? app->Prefs->GetDurationSeparator() : QStringLiteral(":");
        const QString hours = text.section(separator, 0, 0).trimmed();
        const QFontMetrics metrics(rowFont());
        rowParts().CurrentHighlight = rowParts().DurationHours;
        // Around the hours as the cell draws them, right-aligned.
        place(*Highlight, row, column, DurationTextLeft(metrics, text, columnWidth(column)) - 1,
              metrics.horizontalAdvance(hours) + 2, RowHeight());
        bindArrows(session, 2, 3600, row, column, columnWidth(column) - 9);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetHighlightTimeHours"), 3, std::current_exception());
    }
}

void SessionBox_o::SetHighlightTimeMinutes(int row) {
    try {
        Debug::Msg(QStringLiteral("Highlight Mins: Row = ") + QString::number(ClickedRow) + QStringLiteral(" Col = ") +
                   QString::number(ColumnList->Duration));
        const int column = int(ColumnList->Duration);
        App* app = App::instance();
        const QString text = durationDrawn(row);
        const QString separator = app && app->Prefs ? app->Prefs->GetDurationSeparator() : QStringLiteral(":");
        const QString minutes =
            text.contains(separator) ? text.section(separator, 1, 1).trimmed() : text.trimmed();
        const QFontMetrics metrics(rowFont());
        rowParts().CurrentHighlight = rowParts().DurationMinutes;
        // The minutes end the text the cell draws right-aligned.
        place(*Highlight, row, column, DurationTextLeft(metrics, minutes, columnWidth(column)) - 1,
              metrics.horizontalAdvance(minutes) + 2, RowHeight());
        const int step = app && app->Prefs && app->Prefs->ShowDurationAs.load() == 2 ? 180 : 60;
        const auto session = GetSession(row);
        mTypedOnMinutes.clear();
        mDurationBeforeTyping = session ? session->GetTimeUnrounded() : 0;
        bindArrows(session, 2, step, row, column, columnWidth(column) - 9);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetHighlightTimeMinutes"), 3, std::current_exception());
    }
}

void SessionBox_o::TabPressed(bool backwards) {
    Calls << (backwards ? QStringLiteral("TabPressed true") : QStringLiteral("TabPressed false"));
    try {
        Debug::Msg(QStringLiteral("Tab pressed"));
        MoveUserSelection(backwards || KeyState::shiftNow());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.TabPressed"), 3, std::current_exception());
    }
}

void SessionBox_o::MoveUserSelection(bool backwards) {
    try {
        if (ListCount() == 0 || ClickedRow < 0 || ClickedRow >= ListCount() || IsRowASubtotal(ClickedRow))
            return;
        setFocus();
        deliverTypedKeys(BCClicks, myLittleArrows);
        if (ChangeArrows* arrows = myLittleArrows)
            arrows->LoseFocus();
        const auto session = GetSession(ClickedRow);
        const bool expense = std::dynamic_pointer_cast<Expense>(session) != nullptr;
        const ::ColumnList& c = *ColumnList;
        const auto usable = [&](int64_t column) { return columnWidth(int(column)) > 9; };
        const auto hasAmPm = [&] { return ShowsDayHalf(Cell(ClickedRow, int(c.StartEndTime))); };
        RowHighlightList& parts = rowParts();
        const int64_t began = parts.CurrentHighlight;
        // One lap at most: when no part takes the highlight (a notes editor
        // that fails to open and nothing else usable), the walk ends where
        // it began.
        bool taken = false;
        for (int64_t step = 0; step < parts.LastLocation && !taken; ++step) {
            const int64_t part = backwards ? parts.DecrementHighlight() : parts.IncrementHighlight();
            const int row = ClickedRow;
            const int start = int(c.StartEndTime);
            if (part == parts.Project && usable(c.Project)) {
                SetHighlightProject(row);
                taken = true;
            } else if (part == parts.Date && usable(c.Date)) {
                SetHighlightDate(row);
                taken = true;
            } else if (part == parts.DurationHours && usable(c.Duration) && !expense) {
                SetHighlightTimeHours(row);
                taken = true;
            } else if (part == parts.DurationMinutes && usable(c.Duration) && !expense) {
                SetHighlightTimeMinutes(row);
                taken = true;
            } else if (part == parts.StartTimeHour && usable(c.StartEndTime)) {
                ClickStartEndTime(1000, row, start, 2);
                taken = true;
            } else if (part == parts.StartTimeMinute && usable(c.StartEndTime)) {
                ClickStartEndTime(1000, row, start, 3);
                taken = true;
            } else if (part == parts.StartTimeAMPM && usable(c.StartEndTime) && hasAmPm()) {
                ClickStartEndTime(1000, row, start, 4);
                taken = true;
            } else if (part == parts.EndTimeHour && usable(c.StartEndTime) && !expense) {
                ClickStartEndTime(1000, row, start, 5);
                taken = true;
            } else if (part == parts.EndTimeMinute && usable(c.StartEndTime) && !expense) {
                ClickStartEndTime(1000, row, start, 6);
                taken = true;
            } else if (part == parts.EndTimeAMPM && usable(c.StartEndTime) && !expense && hasAmPm()) {
                ClickStartEndTime(1000, row, start, 7);
                taken = true;
            } else if (part == parts.Money && usable(c.Money)) {
                SetHighlightMoney(row);
                taken = true;
            } else if (part == parts.Category && usable(c.Category)) {
                SetHighlightCategory(row);
                taken = true;
            } else if (part == parts.Comment) {
                taken = EditComments(row, -1);
            }
        }
        if (!taken)
            parts.CurrentHighlight = began;
        InvalidateCellSafe(ClickedRow, -1);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.MoveUserSelection"), 3, std::current_exception());
    }
}

bool SessionBox_o::Event_KeyDown(const QString& key) {
    try {
        if (App* app = App::instance())
            ShellCommands::Of().AvoidCPUforX(10);
        // The marks between typed digits are read as any typed text is: the
        // full-width colon, point, space and "h" of an input method beside
        // its full-width digits, or the Arabic decimal separator, part hours
        // from minutes as their ASCII twins do ("１：３０" is an hour and a
        // half, not 130 hours).
        const QString plain = Utils::PlainTyped(key);
        const QChar k = plain.isEmpty() ? QChar() : plain.at(0);
        if (k == QChar(13) || k == QChar(3)) {
            // An amount typed quickly and ended with Return before its sheet
            // took the keyboard: the Return is the sheet's OK, as it would be
            // a moment later ("12", Return stores 12, not nothing).
            if (QWidget* sheet = ClickedRow >= 0 && ClickedRow < ListCount()
                                     ? shownAmountSheet(window(), GetSession(ClickedRow))
                                     : nullptr) {
                QLineEdit* field = amountField(sheet);
                field->setFocus();
                QKeyEvent press(QEvent::KeyPress, k == QChar(3) ? Qt::Key_Enter : Qt::Key_Return, Qt::NoModifier,
                                QString(k));
                QCoreApplication::sendEvent(field, &press);
                return true;
            }
            // What was typed just before reaches its part before Return acts.
            if (BCClicks)
                BCClicks->ProcessQueue(true);
            const std::vector<int> selected = SelectedRows();
            ClickedRow = selected.empty() ? -1 : selected.front();
            if (ClickedRow >= 0 && IsRowASubtotal(ClickedRow)) {
                ClickSubtotal(ClickedRow);
                return true;
            }
            // On a session the key edits it, as in any list; left to the
            // window it would open a new entry instead.
            return EditClickedRow();
        }
        Debug::Msg(QStringLiteral("Sessionbox key down ") + key + QStringLiteral(" Chr(") +
                   QString::number(k.unicode()) + QStringLiteral(")"));
        // The rate or amount sheet of the clicked row, opened by a key or a
        // click on its amount, while it has not taken the keyboard yet: what
        // is typed meanwhile is the sheet's, as it would be a moment later.
        QWidget* quickSheet = ClickedRow >= 0 && ClickedRow < ListCount()
                                  ? shownAmountSheet(window(), GetSession(ClickedRow))
                                  : nullptr;
        if (quickSheet && (k == QChar(8) || k == QChar(27))) {
            // Backspace takes back the last character typed ("12",
            // Backspace, "5" is 15, not 125), Escape is its Cancel (nothing
            // stored, and the next digit starts a new amount).
            if (k == QChar(8))
                amountField(quickSheet)->backspace();
            else
                quickSheet->close();
            return true;
        }
        if (k == QChar(8) || k == QChar(28) || k == QLatin1Char('[')) {
            auto* main = qobject_cast<MainWindow*>(myWindow.data());
            if (!main)
                throw NilObjectException(QStringLiteral("not a main window"));
            main->mWindowGoBack();
            return true;
        }
        if (ClickedRow == -1)
            return false;
        RowHighlightList& parts = rowParts();
        // An amount typed quickly on the highlighted amount: its first key
        // (or the click on it) opened the rate or amount sheet, which has
        // not taken the keyboard yet. The rest of the amount goes on into
        // that sheet, its decimal comma too ("12,5" in German is twelve and a
        // half, not 12 with a walk on to the category), whatever part the
        // keyboard was on before the amount was clicked.
        if (quickSheet && typedIntoAmount(key)) {
            QLineEdit* field = amountField(quickSheet);
            field->insert(key);
            field->setFocus();
            return true;
        }
        // A duration part is being typed on only while its arrows are bound:
        // once the highlight was left (Escape, a click, a rebuild) a key
        // acts as on no part of a duration.
        const bool arrowsBound = myLittleArrows && myLittleArrows->isVisible() && myLittleArrows->MySession;
        const bool onHours = arrowsBound && parts.CurrentHighlight == parts.DurationHours;
        const bool onMinutes = arrowsBound && parts.CurrentHighlight == parts.DurationMinutes;
        const bool space = k == QLatin1Char(' ') && (onHours || onMinutes);
        const bool walks = k == QLatin1Char(',') || k == QLatin1Char(':') || k.toLower() == QLatin1Char('h') ||
                           k == QLatin1Char('.') || space;
        // Digits typed before a key that walks on reach the part they were
        // typed on: the bus hands them to the arrows only a moment later.
        if (walks && BCClicks)
            BCClicks->ProcessQueue(true);
        // Minutes written after a colon, an "h" or a space are minutes of the
        // clock ("1:30" is an hour and a half), also where durations are
        // shown as decimal hours.
        const auto minutesOfTheClock = [&] {
            if (ChangeArrows* arrows = myLittleArrows; arrows && arrows->MySession &&
                                                       parts.CurrentHighlight == parts.DurationMinutes &&
                                                       arrows->ChangeAmount == 180)
                arrows->ChangeAmount = 60;
        };
        if ((k == QLatin1Char(':') || k.toLower() == QLatin1Char('h') || space) && onMinutes) {
            // The separator of a duration typed whole belongs to the
            // duration: it never walks on to the start's hour. A space
            // parts hours from minutes as the colon does ("1 30").
            typedHoursOnMinutes();
            minutesOfTheClock();
            return true;
        }
        if ((k == QLatin1Char(',') || k == QLatin1Char('.')) && onMinutes && BCClicks) {
            // A decimal comma or point on the minutes: the digits before it
            // are the hours and what follows the fraction of an hour
            // ("1,5" is an hour and a half), in every locale; the comma
            // never walks on to the start's hour.
            typedHoursOnMinutes();
            BCClicks->Broadcast(QVariant(QString(QLatin1Char('.'))), mListener.get(), QString());
            return true;
        }
        if (space) {
            // On the hours a space goes on to the minutes, as the colon does.
            MoveUserSelection(false);
            minutesOfTheClock();
            return true;
        }
        if (k == QLatin1Char('.') && arrowsBound &&
            (parts.CurrentHighlight == parts.StartTimeHour || parts.CurrentHighlight == parts.EndTimeHour) &&
            Utils::GetTimeSeparator() == QLatin1String(".")) {
            // Where times are written "9.45" the point parts a typed hour
            // from its minutes, as the colon does elsewhere.
            MoveUserSelection(false);
            return true;
        }
        if ((k.toLower() == QLatin1Char('a') || k.toLower() == QLatin1Char('p')) && arrowsBound &&
            ShowsDayHalf(Cell(ClickedRow, int(ColumnList->StartEndTime)))) {
            const int64_t part = parts.CurrentHighlight;
            const int dayHalf = part == parts.StartTimeHour || part == parts.StartTimeMinute ? 4
                                : part == parts.EndTimeHour || part == parts.EndTimeMinute   ? 7
                                                                                             : 0;
            if (dayHalf > 0) {
                // A time typed with its day half ("5:15p"): the highlight
                // goes on to that time's AM/PM mark, whose half becomes the
                // one typed; no minute is stepped.
                if (BCClicks)
                    BCClicks->ProcessQueue(true);
                const auto session = GetSession(ClickedRow);
                ClickStartEndTime(1000, ClickedRow, int(ColumnList->StartEndTime), dayHalf);
                const int hour = !session ? -1 : dayHalf == 4 ? session->TheDate().Hour() : session->EndTime().Hour();
                const bool afternoon = hour >= 12;
                if (hour < 0 || afternoon == (k.toLower() == QLatin1Char('p')))
                    return true;
                if (dayHalf == 4 && !session->Deleted() && !session->Killed) {
                    // The day half belongs to the start typed, like its
                    // digits: the end stays where it was ("5:15p" on
                    // 9:00 AM-6:00 PM is 5:15 PM-6:00 PM, not a session
                    // ending the next morning).
                    const Date endBefore = session->GetEndTimeUnrounded();
                    session->AdjustAmPm(false);
                    session->AdjustTime(
                        int64_t(std::trunc(endBefore.UnixSeconds() - session->GetEndTimeUnrounded().UnixSeconds())),
                        false);
                    InvalidateCellSafe(ClickedRow, -1);
                    return true;
                }
            }
        }
        if (k == QLatin1Char(',') || k == QLatin1Char(':') || k.toLower() == QLatin1Char('h')) {
            MoveUserSelection(false);
            if (onHours && k != QLatin1Char(','))
                minutesOfTheClock();
        }
        if (k == QLatin1Char('.') && parts.CurrentHighlight == parts.DurationHours)
            MoveUserSelection(false);
        if (k == QChar(29)) {
            if (EditinginProgress)
                return false;
            TabPressed(false);
            return true;
        }
        if (k == QChar(9)) {
            TabPressed(false);
            return true;
        }
        if (k == QChar(27)) {
            HideHighlight();
            return true;
        }
        if (ChangeArrows* arrows = myLittleArrows; arrows && arrows->isVisible() && BCClicks) {
            if (parts.CurrentHighlight == parts.DurationMinutes && isDecimalDigit(oneCharacter(key)))
                mTypedOnMinutes += key;
            // Sent as the listener the list registered, so the list does not
            // hear its own key again (a ":" would walk on a second time); a
            // mark as read above (the Arabic decimal separator is a point).
            BCClicks->Broadcast(QVariant(plain.isEmpty() ? key : plain), mListener.get(), QString());
            return true;
        }
        if (k == QChar(30) || k == QChar(31)) {
            HideHighlight();
            return false;
        }
        return openEditorOfPart(key);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.KeyDown"), 3, std::current_exception());
        return false;
    }
}

bool SessionBox_o::openEditorOfPart(const QString& typed) {
    const RowHighlightList& parts = rowParts();
    const ::ColumnList& c = *ColumnList;
    const int64_t part = parts.CurrentHighlight;
    if (part == parts.Money) {
        // A key typed before the sheet a key opened has taken the keyboard
        // (a quick typist's second digit, or the decimal mark) goes on into
        // that sheet: it opens no second sheet over it, and the amount typed
        // stays whole.
        const auto session = GetSession(ClickedRow);
        if (QLineEdit* field = shownAmountField(window(), session)) {
            if (typedIntoAmount(typed))
                field->insert(typed);
            field->setFocus();
            return true;
        }
        QWidget* sheet = ClickMoney(ClickedRow);
        // The user typing the new amount on the highlighted one: the digit
        // that opened the sheet is its first, in place of the amount shown
        // selected, so that "25" is 25 and not the 5 typed after it. So is a
        // leading sign or decimal point: "-25" is a refund of 25, ".5" half
        // of one.
        if (opensAnAmount(typed)) {
            if (QLineEdit* field = amountField(sheet))
                field->insert(typed);
        }
    } else if ((part == parts.Category || part == parts.Project) && SessionMenuBase::AnyOpenOrWaiting()) {
        // The letters of a name typed on the part: the first opened its
        // menu, which shows a moment later; the others open no menu over it.
    } else if (part == parts.Category)
        ClickCat(ClickedRow, int(c.Category));
    else if (part == parts.Project)
        ClickProject(ClickedRow, int(c.Project));
    else if (part == parts.Date) {
        // One calendar at a time: a key typed while it opens opens no other.
        bool showing = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            showing = showing || (qobject_cast<CalendarWindow*>(w) && w->isVisible());
        if (!showing)
            ClickCalendar(ClickedRow);
    }
    else
        return false;
    return true;
}

bool SessionBox_o::EditClickedRow() {
    try {
        if (ClickedRow < 0 || ClickedRow >= ListCount() || IsRowASubtotal(ClickedRow) || !GetSession(ClickedRow))
            return false;
        RowHighlightList& parts = rowParts();
        if (!Highlight || !Highlight->Visible || Highlight->FocusRow != ClickedRow) {
            // Nothing of this row is marked: start at its first part.
            parts.CurrentHighlight = 0;
            MoveUserSelection(false);
        }
        if (!openEditorOfPart() && parts.CurrentHighlight != parts.Comment)
            HideHighlight();  // a time part: what was typed stands
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.EditClickedRow"), 3, std::current_exception());
        return false;
    }
}

void SessionBox_o::typedHoursOnMinutes() {
    const QString hours = mTypedOnMinutes;
    const auto session = GetSession(ClickedRow);
    if (hours.isEmpty() || !session || !BCClicks)
        return;
    // The digits went to the minutes: they are taken back and typed on the
    // hours, and the minutes wait for what follows.
    session->AdjustTime(mDurationBeforeTyping - session->GetTimeUnrounded(), false);
    SetHighlightTimeHours(ClickedRow);
    for (const char32_t digit : hours.toUcs4())
        BCClicks->BroadcastNow(QVariant(QString::fromUcs4(&digit, 1)), mListener.get());
    SetHighlightTimeMinutes(ClickedRow);
    InvalidateCellSafe(ClickedRow, -1);
}

void SessionBox_o::keyPressEvent(QKeyEvent* event) {
    QString key = event->text();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = QString(QChar(13));
        break;
    case Qt::Key_Tab:
        key = QString(QChar(9));
        break;
    case Qt::Key_Backtab:
        // Shift+Tab walks back whatever the keyboard's state reads by the
        // time the key is handled.
        if (ClickedRow != -1) {
            if (App::instance())
                ShellCommands::Of().AvoidCPUforX(10);
            TabPressed(true);
            event->accept();
            return;
        }
        key = QString(QChar(9));
        break;
    case Qt::Key_Escape:
        key = QString(QChar(27));
        break;
    case Qt::Key_Backspace:
        key = QString(QChar(8));
        break;
    case Qt::Key_Left:
        key = QString(QChar(28));
        break;
    case Qt::Key_Right:
        key = QString(QChar(29));
        break;
    case Qt::Key_Up:
        key = QString(QChar(30));
        break;
    case Qt::Key_Down:
        key = QString(QChar(31));
        break;
    case Qt::Key_F2:
        // The desktop's key for editing the current item: as Return.
        key = QString(QChar(13));
        break;
    default:
        break;
    }
    if (!key.isEmpty() && Event_KeyDown(key)) {
        event->accept();
        return;
    }
    Listbox::keyPressEvent(event);
}

bool SessionBox_o::focusNextPrevChild(bool next) {
    if (ClickedRow != -1)
        return false;
    return Listbox::focusNextPrevChild(next);
}
