/*
 * Builds a calendar grid, moves it between months and years, and hands one picked date to a
 * creator. LoadDate sets year, month and day and has SetUpCalendar work out offset, which ties a
 * day to its cell: cell = day + offset - 2. The month and year handlers change that state and lay
 * the grid out again; a day click and TakeNow both end in saveDate, which commits and closes. A
 * creator has to be set before LoadDate, since that is where the window starts following the
 * creator's date.
 */
#include "ui/controls/MonthGridWindow.h"

#include "core/utils/UtilsMoments.h"
#include "platform/desktop/DesktopShell.h"
#include "ui/controls/CalendarMath.h"
#include "ui/controls/HeldFields.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {
// Counted from 0, while month counts from 1: button index and month differ by one wherever they
// meet.
const char* const kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

QFont pointFont(int points, bool bold) {
    QFont font;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

bool altHeld() {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
}
}  // namespace

MonthGridWindow::MonthGridWindow(int width, int height, int dx, int dy, QWidget* parent) : BWWindow(parent) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Calendar"));
    setFixedSize(width, height);
    // The close() in saveDate therefore also ends the window's life, by deferred deletion:
    // handlers still on the stack may finish, but a raw pointer kept elsewhere goes stale.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("MonthGridWindow { background: white; }"));

    YearStatic = new QLabel(QStringLiteral("1999"), this);
    YearStatic->setGeometry(6 + dx, 14 + dy, 200, 16);
    YearStatic->setFont(pointFont(12, true));
    YearStatic->setAlignment(Qt::AlignCenter);

    const QString monthStyle = QStringLiteral(
        "QToolButton { color: rgb(45,60,100); background: white; border: 1px solid #d0d0d0; }"
        "QToolButton:checked { background: rgb(45,60,100); color: white; }");
    // Each month's cell as wide as the widest month name needs inside its
    // border (never narrower than the design's 30), the row centred where
    // the design's row of six stood.
    int cell = 30;
    const QFontMetrics monthMetrics(pointFont(10, false));
    for (int i = 0; i < 12; ++i)
        cell = std::max(cell, monthMetrics.horizontalAdvance(QString::fromLatin1(kMonthNames[i])) + 4);
    // Half of the extra width of six cells goes to the left. With cells of 34 the row starts at 13
    // - 12 = 1 and ends at 205, centre 103, just as six cells of 30 from 13 to 193.
    const int rowLeft = 13 + dx - 3 * (cell - 30);
    for (int i = 0; i < 12; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromLatin1(kMonthNames[i]));
        b->setGeometry(rowLeft + cell * (i % 6), 35 + dy + 18 * (i / 6), cell, 18);
        b->setFont(pointFont(10, false));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(monthStyle);
        b->setProperty("index", i);
        connect(b, &QToolButton::clicked, this, [this, i] {
            // Sticky: a click on the shown month leaves it pressed.
            MonthButton_Action(i);
            MonthButton[size_t(i)]->setChecked(true);
        });
        MonthButton.push_back(b);
    }

    const QString dayStyle = QStringLiteral(
        "QToolButton { color: rgb(57,76,128); background: white; border: none; }"
        "QToolButton:checked { background: rgb(57,76,128); color: white; }");
    for (int i = 0; i < 42; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QStringLiteral("30"));
        // Six weeks of seven days: cell 10 is column 3 of row 1, at x 15 + 75 and y 98 + 16. The
        // text is a placeholder until SetUpCalendar runs.
        b->setGeometry(15 + dx + 25 * (i % 7), 98 + dy + 16 * (i / 7), 25, 16);
        b->setFont(pointFont(9, false));
        // Checkable only to show the chosen day; a click never latches it.
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(dayStyle);
        b->setProperty("index", i);
        connect(b, &QToolButton::clicked, this, [this, i] { DayButton_Action(i); });
        DayButton.push_back(b);
    }

    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(this);
        l->setGeometry(15 + dx + 25 * i, 81 + dy, 25, 16);
        l->setFont(pointFont(9, true));
        l->setAlignment(Qt::AlignCenter);
        Header.push_back(l);
    }

    YearRight = new QToolButton(this);
    YearRight->setArrowType(Qt::RightArrow);
    YearRight->setAutoRaise(true);
    YearRight->setGeometry(134 + dx, 13 + dy, 16, 16);
    YearRight->setFocusPolicy(Qt::NoFocus);
    connect(YearRight, &QToolButton::clicked, this, [this] { YearRight_Action(altHeld()); });
    YearLeft = new QToolButton(this);
    YearLeft->setArrowType(Qt::LeftArrow);
    YearLeft->setAutoRaise(true);
    YearLeft->setGeometry(65 + dx, 13 + dy, 16, 16);
    YearLeft->setFocusPolicy(Qt::NoFocus);
    connect(YearLeft, &QToolButton::clicked, this, [this] { YearLeft_Action(altHeld()); });
}

// Asked again at each use instead of keeping the result, as the creator may vanish while the
// window is open; every caller has to allow for null.
CalendarMaker* MonthGridWindow::Creator() const {
    if (mCreatorIsWidget && !mCreatorGuard)
        return nullptr;  // the field went away with its window
    return mCreator;
}

void MonthGridWindow::SetCreator(CalendarMaker* maker) {
    mOwnedCreator.reset();
    mCreator = maker;
    mCreatorGuard = maker ? maker->makerObject() : nullptr;
    // Kept apart from the guard, because a guard that was never set and one whose object has died
    // are both null.
    mCreatorIsWidget = maker && maker->makerObject();
}

void MonthGridWindow::SetCreator(std::shared_ptr<CalendarMaker> maker) {
    // This overload drops any owned creator, so the ownership is stored after it; the parameter
    // keeps the new creator alive in between.
    SetCreator(maker.get());
    mOwnedCreator = std::move(maker);
}

void MonthGridWindow::LoadDate(const std::optional<Date>& date) {
    // Kept as given, even when empty, so that saveDate can tell "opened without a date" from
    // "opened on now".
    mLoadedDate = date;
    ReturnDate = Date::now();
    if (date)
        ReturnDate->SetTotalSeconds(date->TotalSeconds());
    day = ReturnDate->Day();
    month = ReturnDate->Month();
    year = ReturnDate->Year();
    dayNum = ReturnDate->DayOfWeek();
    YearStatic->setText(QString::number(year));
    SetUpCalendar();
    // When the follower itself calls LoadDate, mHeld is already set and this returns at once, so
    // one follower is made per window.
    holdCreatorDate();
}

void MonthGridWindow::holdCreatorDate() {
    CalendarMaker* maker = Creator();
    if (mHeld || !maker || !maker->HeldDate())
        return;
    mHeld = new HeldFields(this);
    HeldFields::Field shownDay;
    shownDay.name = QStringLiteral("day");
    // Gives seconds and offset in the order in which show reads them back. An invalid value stands
    // for no creator or no date.
    shownDay.stored = [this]() -> QVariant {
        CalendarMaker* m = Creator();
        const std::optional<Date> d = m ? m->HeldDate() : std::nullopt;
        return d ? QVariant(QVariantList{d->TotalSeconds(), d->GMTOffset()}) : QVariant();
    };
    // Moving to another month or year is the user's: the grid then stays.
    shownDay.shown = [this]() -> QVariant { return QVariantList{year, month, day}; };
    shownDay.show = [this](const QVariant& v) {
        const QVariantList d = v.toList();
        LoadDate(Date::fromTotalSeconds(d.value(0).toDouble(), d.value(1).toDouble()));
        // LoadDate redraws the day cells but not the month buttons, so the pressed month would be
        // stale without this.
        PressChosen();
    };
    mHeld->Add(std::move(shownDay));
    mHeld->Note();
    mHeld->FollowWhileOpen(this);
}

void MonthGridWindow::PressChosen() {
    static const QString letters = QStringLiteral("SMTWTFS");
    for (int i = 0; i < 7; ++i)
        Header[size_t(i)]->setText(letters.mid(i, 1));
    // The inverse of the sum in DayButton_Action. With offset 4, day 15 is cell 17, and a click on
    // cell 17 gives 17 - 4 + 2 = 15.
    const int cell = day + offset - 2;
    if (cell >= 0 && cell < 42)
        DayButton[size_t(cell)]->setChecked(true);
    for (int i = 0; i < 12; ++i)
        MonthButton[size_t(i)]->setChecked(i == month - 1);
}

void MonthGridWindow::SetUpCalendar() {
    const CalendarMath::Grid grid = CalendarMath::SetUpCalendar(month, day, year);
    offset = grid.offset;
    // The lowered day stays: from 31 January to a February of 28 days and back, 28 remains chosen.
    day = grid.day;
    // All cells are emptied first, as the month before may have filled cells this one does not
    // use; a hidden cell cannot be clicked either.
    for (QToolButton* b : DayButton) {
        b->setText(QString());
        b->setVisible(false);
        b->setChecked(false);
    }
    for (int k = 1; k <= grid.length; ++k) {
        QToolButton* b = DayButton[size_t(grid.cellOf(k))];
        b->setText(QString::number(k));
        b->setVisible(true);
        b->setChecked(k == day);
    }
}

// Takes an index from 0. It changes the view alone; nothing reaches the creator until a day is
// picked.
void MonthGridWindow::MonthButton_Action(int index) {
    if (index == month - 1)
        return;
    MonthButton[size_t(month - 1)]->setChecked(false);
    MonthButton[size_t(index)]->setChecked(true);
    month = index + 1;
    SetUpCalendar();
}

void MonthGridWindow::DayButton_Action(int index) {
    // Worked out before day changes, since afterwards the cell pressed until now could not be
    // found.
    const int old = day + offset - 2;
    if (old >= 0 && old < 42)
        DayButton[size_t(old)]->setChecked(false);
    day = index - offset + 2;
    saveDate();
}

void MonthGridWindow::YearLeft_Action(bool optionHeld) {
    // Stops at the first year: 1585 with Alt gives 1575, which beeps and becomes 1582.
    year -= optionHeld ? 10 : 1;
    if (year < kFirstYear) {
        DesktopShell::instance().beep();
        year = kFirstYear;
    }
    YearChanged();
}

void MonthGridWindow::YearRight_Action(bool optionHeld) {
    year += optionHeld ? 10 : 1;
    if (year > kLastYear) {
        DesktopShell::instance().beep();
        year = kLastYear;
    }
    YearChanged();
}

void MonthGridWindow::YearChanged() {
    YearStatic->setText(QString::number(year));
    // Another year moves the weekdays and may lack 29 February, in which case day is lowered.
    SetUpCalendar();
    YearLeft->update();
    YearRight->update();
}

void MonthGridWindow::TakeNow(int dayShift) {
    // One reading for all five fields, so that they agree even when midnight passes during the
    // call.
    const Date now = Date::now();
    Minute = now.Minute();
    Hour = now.Hour();
    NowPressed = true;
    // On the first of a month a shift of -1 gives day 0, which saveDate turns into the last day of
    // the month before. The grid is not redrawn, as the window closes.
    day = now.Day() + dayShift;
    month = now.Month();
    year = now.Year();
    saveDate();
}

void MonthGridWindow::saveDate() {
    // The picked day at the time of day of the receiver's date as it is now
    // (its start moved elsewhere meanwhile stands), else of the date the
    // window opened on, else the whole hour of now.
    CalendarMaker* maker = Creator();
    std::optional<Date> base = maker ? maker->HeldDate() : std::nullopt;
    if (!base)
        base = mLoadedDate;
    if (!base) {
        base = Date::now();
        base->SetMinute(0);
    }
    // All three at once: set one after another, a day the old month lacks
    // would carry into the next month (31 January picked on 28 February
    // would become 28 March).
    const Date wall = Date::fromFields(year, month, day, NowPressed ? Hour : base->Hour(),
                                       NowPressed ? Minute : base->Minute(), base->Second(), base->GMTOffset());
    // Read on the local clock: a day in the other season keeps the time on
    // the wall, at that day's offset.
    ReturnDate = Utils::AtWallClock(*base, wall.TotalSeconds());
    // The flag is set before the call, so a creator whose SetDate leads back into saveDate is not
    // handed a second date.
    if (!mCommitted) {
        mCommitted = true;
        if (maker)
            maker->SetDate(ReturnDate);
    }
    close();
}

bool MonthGridWindow::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress: {
        // Caught before the dialog's own handling, so that Tab never moves
        // the focus and Escape is ours.
        const auto* key = static_cast<QKeyEvent*>(e);
        int code = 0;
        switch (key->key()) {
        case Qt::Key_Escape: code = 27; break;
        case Qt::Key_Return: code = 13; break;
        case Qt::Key_Space: code = 32; break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: code = 9; break;
        default: break;
        }
        // Code 0 means the key is not handled here and goes on to the base class. The handler's
        // result is ignored.
        if (code != 0) {
            Event_KeyDown(code);
            return true;
        }
        break;
    }
    // Unlike the keys above, this still reaches the base class after the handler.
    case QEvent::WindowDeactivate:
        Event_Deactivate();
        break;
    default:
        break;
    }
    return BWWindow::event(e);
}
