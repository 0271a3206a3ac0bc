#pragma once

#include "platform/Date.h"
#include "ui/controls/ccCustomPopup.h"

#include <QPointer>

#include <memory>
#include <optional>

class DateTextField;
class FunctionListener;
class UIState;

// The filter bar's date-range menu: ten named ranges ("All Dates", "Today",
// "Yesterday", "Recent", "This Week", "Last Week", "This Month", "Last
// Month", "This Year", "Last Year"). Choosing one sets the current view's
// dates and updates the view state; every post of the view state shows the
// name of the range the view's dates form ("Dates" for none, "Custom Date"
// when matching failed). Ranges are taken from the clock and the week-start
// preference at each match. DontChange keeps a choice being applied from
// being applied again. Main thread.
class DateMenu : public ccCustomPopup {
    Q_OBJECT
public:
    explicit DateMenu(QWidget* parent = nullptr);
    ~DateMenu() override;

    // Binds the filter bar's date fields and shows the name of their range.
    void Init(DateTextField* low, DateTextField* high);
    // Binds the window's view state and subscribes to its posts.
    void InitUIState(UIState* state);
    // Rebuilds the ten items (in place of the popup's own refresh).
    void Update() override;
    // Applies a range name to the current view and updates the view state.
    void SetDate(const QString& name);
    // Shows the name of the range the dates form; raises ValueChanged with
    // no item.
    void SetDates(const std::optional<Date>& low, const std::optional<Date>& high);
    // A post of the view state: matches the current view's dates. False.
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}
    // The popup reported a choice (none: no item).
    void Event_ValueChanged(std::shared_ptr<PopupMenuItem> item);
    static void SubtractDays(Date& date, int days);

    bool DontChange = false;
    QPointer<DateTextField> LowDate_f;
    QPointer<DateTextField> HighDate_f;
    QPointer<UIState> TheUIState;

Q_SIGNALS:
    // To the host: the chosen item, or none after a match of its own.
    void ValueChanged(std::shared_ptr<PopupMenuItem> item);

private:
    std::shared_ptr<FunctionListener> mListener;
};
