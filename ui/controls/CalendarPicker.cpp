#include "ui/controls/CalendarPicker.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {
QPushButton* smallButton(const QString& caption, int left, int top, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(left, top, 60, 19);
    QFont font = b->font();
    font.setPointSize(9);
    b->setFont(font);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}
}  // namespace

// The picker's controls sit 8 points right of and 7 below the calendar
// window's.
CalendarPicker::CalendarPicker(QWidget* parent) : MonthGridWindow(226, 250, 8, 7, parent) {
    YesterdayButton = smallButton(QStringLiteral("Yesterday"), 73, 211, this);
    TodayButton = smallButton(QStringLiteral("Today"), 139, 211, this);
    connect(YesterdayButton, &QPushButton::clicked, this, &CalendarPicker::YesterdayButton_Action);
    connect(TodayButton, &QPushButton::clicked, this, &CalendarPicker::TodayButton_Action);
}

CalendarPicker::~CalendarPicker() {
    // A picker destroyed without being closed (its opener's window went)
    // still owes the notice.
    TellClosed();
}

void CalendarPicker::Init(CalendarMaker* maker, const std::optional<Date>& date) {
    SetCreator(maker);
    SetDate(date);
    PressChosen();
}

void CalendarPicker::SetDate(const std::optional<Date>& date) {
    LoadDate(date);
}

void CalendarPicker::TodayButton_Action() {
    TakeNow(0);
}

void CalendarPicker::YesterdayButton_Action() {
    // Day 0 of a month is the last day of the month before.
    TakeNow(-1);
}

bool CalendarPicker::Event_KeyDown(int key) {
    if (key == 9)
        TabPressed = true;
    if (key == 27 || key == 13 || key == 32 || key == 9)
        close();
    return false;
}

void CalendarPicker::Event_Deactivate() {
    close();
}

void CalendarPicker::closeEvent(QCloseEvent* event) {
    TellClosed();
    event->accept();
}

void CalendarPicker::TellClosed() {
    if (mToldClosed)
        return;
    mToldClosed = true;
    if (CalendarMaker* maker = Creator())
        maker->CalendarWindowWasClosed(TabPressed);
}
