/*
 * Builds a month window on MonthGridWindow: Init stores the receiver, then Place positions the
 * window, loads the date and presses the chosen buttons. Cancel and the closing keys go through
 * close(), while a loss of activation hides the window and leaves its deletion to the event loop.
 */
#include "ui/controls/CalendarWindow.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {
QPushButton* smallButton(const QString& caption, int left, int top, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(left, top, 60, 19);
    QFont font = b->font();
    font.setPointSize(9);
    b->setFont(font);
    // Keeps a click or the Tab key from moving the keyboard focus to the button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}
}  // namespace

CalendarWindow::CalendarWindow(QWidget* parent) : MonthGridWindow(210, 240, 0, 0, parent) {
    CancelBut = smallButton(QStringLiteral("Cancel"), 61, 204, this);
    TodayButton = smallButton(QStringLiteral("Now"), 131, 204, this);
    connect(CancelBut, &QPushButton::clicked, this, &CalendarWindow::CancelBut_Action);
    connect(TodayButton, &QPushButton::clicked, this, &CalendarWindow::TodayButton_Action);
}

void CalendarWindow::Init(CalendarMaker* maker, const std::optional<Date>& date, int x, int y) {
    SetCreator(maker);
    Place(date, x, y);
}

void CalendarWindow::Init(std::shared_ptr<CalendarMaker> maker, const std::optional<Date>& date, int x,
                          int y) {
    SetCreator(std::move(maker));
    Place(date, x, y);
}

void CalendarWindow::Place(const std::optional<Date>& date, int x, int y) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : 0;
    // With 800 points available, a y of 600 would reach 840, so the window moves up to 600 - 240 -
    // 20 = 340. Without a screen y stays as given.
    if (screen && available < y + height())
        y = y - height() - 20;  // above the point instead of below it
    move(x, y);
    LoadDate(date);
    PressChosen();
}

void CalendarWindow::CancelBut_Action() {
    close();
}

void CalendarWindow::TodayButton_Action() {
    TakeNow(0);
}

bool CalendarWindow::Event_KeyDown(int key) {
    if (key == 27 || key == 13 || key == 32 || key == 9)
        close();
    return false;
}

void CalendarWindow::Event_Deactivate() {
    // Dismissed: never shown again and nothing handed back.
    hide();
    // Deferred, so that the event handling that led here can finish before the object goes.
    deleteLater();
}
