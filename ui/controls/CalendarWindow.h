#pragma once

#include "ui/controls/MonthGridWindow.h"

class QPushButton;

// The month calendar of the date fields and of a session's date cell: a
// borderless 210 x 240 window. A day cell or "Now" hands the date to the
// creator (SetDate, at most once) and closes the window; "Cancel", Escape,
// Return, Space and Tab close it without a date; losing activation hides it
// (and it is deleted later) without a date. It never calls the creator's
// CalendarWindowWasClosed. Main thread.
class CalendarWindow : public MonthGridWindow {
    Q_OBJECT
public:
    explicit CalendarWindow(QWidget* parent = nullptr);

    // Fills and places the window without showing it: the creator, the left
    // edge x, the top edge y (or y - height - 20 when the window would reach
    // below the main screen's available height), ReturnDate from the date
    // (now when none, keeping its time of day), the grid with the day's and
    // the month's buttons pressed.
    void Init(CalendarMaker* maker, const std::optional<Date>& date, int x, int y);
    // The same for a receiver the window keeps alive (a session).
    void Init(std::shared_ptr<CalendarMaker> maker, const std::optional<Date>& date, int x, int y);

    void CancelBut_Action();
    // "Now": today at the current hour and minute, whatever they are.
    void TodayButton_Action();

    QPushButton* CancelBut = nullptr;
    QPushButton* TodayButton = nullptr;

protected:
    bool Event_KeyDown(int key) override;
    void Event_Deactivate() override;

private:
    void Place(const std::optional<Date>& date, int x, int y);
};
