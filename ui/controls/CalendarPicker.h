#pragma once

#include "ui/controls/MonthGridWindow.h"

class QPushButton;

// The date picker of the current session's date field: the month calendar's
// twin, 226 x 250, with "Yesterday" and "Today" in place of "Cancel" and
// "Now". A pick hands the date to the creator, then the window closes; a
// closing key (Escape, Return, Space, Tab) or a loss of activation closes it
// without a pick. Every close, whatever caused it, tells the creator once
// through CalendarWindowWasClosed, with true when Tab closed it.
// Main thread.
class CalendarPicker : public MonthGridWindow {
    Q_OBJECT
public:
    explicit CalendarPicker(QWidget* parent = nullptr);
    ~CalendarPicker() override;

    // Stores the creator, writes the weekday letters, loads the date (now
    // when none) and presses the chosen day's and month's buttons. Placing
    // and showing the window are the opener's.
    void Init(CalendarMaker* maker, const std::optional<Date>& date);
    // Loads a date: ReturnDate (time of day included), day, month, year, the
    // year label and the grid.
    void SetDate(const std::optional<Date>& date);

    // Today / yesterday at the current hour and minute, whatever they are.
    void TodayButton_Action();
    void YesterdayButton_Action();

    bool TabPressed = false;
    QPushButton* YesterdayButton = nullptr;
    QPushButton* TodayButton = nullptr;

protected:
    bool Event_KeyDown(int key) override;
    void Event_Deactivate() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TellClosed();
    bool mToldClosed = false;
};
