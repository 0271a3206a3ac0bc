#pragma once

#include "platform/Date.h"
#include "ui/controls/BWWindow.h"
#include "ui/controls/CalendarMaker.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class HeldFields;
class QLabel;
class QPushButton;
class QToolButton;

// What the month calendar window and the date picker share: a frameless tool
// window with the year between two arrows, twelve sticky month buttons, the
// weekday letters and 42 day cells, laid out by CalendarMath; picking a day
// or the "now" button hands the date to the creator once and closes the
// window. The two windows differ in their placement of the controls, their
// second push button, and what a close and a loss of activation do.
// Main thread.
class MonthGridWindow : public BWWindow {
    Q_OBJECT
public:
    static constexpr int kFirstYear = 1582;
    static constexpr int kLastYear = 2399;

    // ---- state, as the handlers leave it ----
    int year = 0;
    int month = 1;
    int day = 1;
    int offset = 2;
    // The weekday of the loaded date, 1 = Sunday .. 7 = Saturday.
    int dayNum = 1;
    // The time of day a "now" press captured; valid while NowPressed.
    int Hour = 0;
    int Minute = 0;
    bool NowPressed = false;
    // The date handed back: the picked day at the time of day of the
    // receiver's date (CalendarMaker::HeldDate) as it is when the day is
    // picked, or else of the opening date.
    std::optional<Date> ReturnDate;

    // Lays month/year out on the day cells and presses the cell of day (and
    // lowers day to the month's length).
    void SetUpCalendar();
    // Builds the date (year, month and day set together, so a day the old
    // month lacks never spills into the next; day 0 is the previous month's
    // last day) at the receiver's time of day, or the captured hour and
    // minute after a "now" press, on the local clock at that day's offset;
    // hands it to the creator (at most once per window) and closes the
    // window.
    void saveDate();

    // Handlers, public so that tests can drive them as a click would.
    void MonthButton_Action(int index);
    void DayButton_Action(int index);
    // optionHeld: the Alt key (the platform's Option) was down at the click.
    void YearLeft_Action(bool optionHeld);
    void YearRight_Action(bool optionHeld);

    // ---- controls ----
    QLabel* YearStatic = nullptr;
    QToolButton* YearLeft = nullptr;
    QToolButton* YearRight = nullptr;
    std::vector<QToolButton*> MonthButton;  // 12
    std::vector<QLabel*> Header;            // 7
    std::vector<QToolButton*> DayButton;    // 42

    CalendarMaker* Creator() const;
    // Whether SetDate was handed to the creator.
    bool Committed() const { return mCommitted; }

protected:
    // Controls placed with their design positions moved by (dx, dy).
    MonthGridWindow(int width, int height, int dx, int dy, QWidget* parent);

    void SetCreator(CalendarMaker* maker);
    void SetCreator(std::shared_ptr<CalendarMaker> maker);
    // Loads the date (now when none): ReturnDate, day, month, year, the year
    // label and the grid.
    void LoadDate(const std::optional<Date>& date);
    // Fills the weekday letters and presses the chosen day's and month's
    // buttons.
    void PressChosen();
    // Takes the current hour, minute, day, month and year ("now" buttons),
    // the day moved by dayShift ("Yesterday": -1), then saveDate.
    void TakeNow(int dayShift);

    // A key the window handles itself (Escape, Return, Space, Tab). Returns
    // false: keys are never consumed from the window's point of view.
    virtual bool Event_KeyDown(int key) = 0;
    // The window lost activation.
    virtual void Event_Deactivate() = 0;
    bool event(QEvent* event) override;

private:
    void YearChanged();
    // While the receiver holds a date, the grid follows it until the user
    // moves to another month or year (HeldFields).
    void holdCreatorDate();

    std::optional<Date> mLoadedDate;
    HeldFields* mHeld = nullptr;
    CalendarMaker* mCreator = nullptr;
    std::shared_ptr<CalendarMaker> mOwnedCreator;
    QPointer<QObject> mCreatorGuard;
    bool mCreatorIsWidget = false;
    bool mCommitted = false;
};
