/*
 * Offers ten named date ranges and keeps the name shown in step with the current view's dates. A
 * choice goes from the popup's signal through Event_ValueChanged to SetDate, which hands the name
 * to the view's data and updates the view state. Posts of that state come back through ReceiveBC
 * to SetDates, which finds a name by comparing the dates with each range. InitUIState has to bind
 * a state first: a choice made without one ends in a logged warning.
 */
#include "ui/main/DateMenu.h"

#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "platform/RuntimeException.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/DateTextField.h"

#include <QLineEdit>

#include <array>

namespace {

struct Range {
    const char* name;
    bool divider;
};

// A range's position is the index boundsOf switches on, so reordering or adding one means changing
// both. SetDate passes the chosen name on to the view's data.
const std::array<Range, 10> kRanges{{
    {"All Dates", true},
    {"Today", false},
    {"Yesterday", false},
    {"Recent", true},
    {"This Week", false},
    {"Last Week", true},
    {"This Month", false},
    {"Last Month", true},
    {"This Year", false},
    {"Last Year", false},
}};

// The first and last moment of a named range, from now.
struct Bounds {
    std::optional<Date> start, end;
};

Bounds boundsOf(int index, const Date& now) {
    switch (index) {
    case 0:
        return {};
    case 1:
        return {Utils::GetDayStart(now), Utils::GetDayEnd(now)};
    case 2: {
        Date d = now;
        // On the 1st this asks for day 0 and relies on SetDay carrying into the month before.
        d.SetDay(d.Day() - 1);
        return {Utils::GetDayStart(d), Utils::GetDayEnd(d)};
    }
    case 3: {
        // Stepping from the first of the month avoids a day the target month lacks. On 15 May this
        // gives 1 February to the end of May, four calendar months.
        Date d = Utils::GetMonthStartDay(now);
        d.SetMonth(d.Month() - 3);
        return {Utils::GetMonthStartDay(d), Utils::GetMonthEndDate(now)};
    }
    case 4:
        return {Utils::GetWeekStartDay(now), Utils::GetWeekEndDay(now)};
    case 5: {
        Date d = now;
        d.SetDay(d.Day() - 7);
        return {Utils::GetWeekStartDay(d), Utils::GetWeekEndDay(d)};
    }
    case 6:
        return {Utils::GetMonthStartDay(now), Utils::GetMonthEndDate(now)};
    case 7: {
        Date d = Utils::GetMonthStartDay(now);
        d.SetMonth(d.Month() - 1);
        return {Utils::GetMonthStartDay(d), Utils::GetMonthEndDate(d)};
    }
    case 8:
        return {Utils::GetYearStartDay(now), Utils::GetYearEndDay(now)};
    default: {
        // Index 9 lands here. Starting from the year's first day keeps 29 February from being
        // asked for in a year without one.
        Date d = Utils::GetYearStartDay(now);
        d.SetYear(d.Year() - 1);
        return {Utils::GetYearStartDay(d), Utils::GetYearEndDay(d)};
    }
    }
}

}  // namespace

DateMenu::DateMenu(QWidget* parent) : ccCustomPopup(parent) {
    // The host creates the menu with alphabetical sorting off: the ranges
    // keep their order.
    AlphaSort = false;
    connect(this, &ccCustomPopup::ValueChanged, this,
            [this](ccCustomPopup*, std::shared_ptr<PopupMenuItem> item) { Event_ValueChanged(std::move(item)); });
}

DateMenu::~DateMenu() = default;

void DateMenu::Init(DateTextField* low, DateTextField* high) {
    LowDate_f = low;
    HighDate_f = high;
    Update();
    MultipleSelection = false;
    // A missing field counts as an open end; two open ends match "All Dates".
    SetDates(low ? low->GetDate() : std::nullopt, high ? high->GetDate() : std::nullopt);
}

void DateMenu::InitUIState(UIState* state) {
    TheUIState = state;
    QPointer<DateMenu> self(this);
    // The state is given a shared listener that may outlive the menu, so it holds a guarded
    // pointer and answers false once the menu is gone.
    mListener = std::make_shared<FunctionListener>([self](const QVariant& value) {
        return self ? self->ReceiveBC(value) : false;
    });
    if (state)
        state->Subscribe(mListener);
}

void DateMenu::Update() {
    // A change the popup reports during the rebuild is dropped by Event_ValueChanged, so it is not
    // taken for a choice.
    DontChange = true;
    ClearMenuValues();
    for (const Range& r : kRanges)
        AddMenuItem(QLatin1String(r.name), QPixmap(), r.divider, QVariant(), true);
    if (tfEntryField->text().isEmpty())
        tfEntryField->setText(QStringLiteral("All Dates"));
    DontChange = false;
}

void DateMenu::Event_ValueChanged(std::shared_ptr<PopupMenuItem> item) {
    if (DontChange)
        return;
    // A report without an item changes no dates but is still passed on.
    if (item)
        SetDate(item->DisplayText);
    Q_EMIT ValueChanged(item);
}

void DateMenu::SetDate(const QString& name) {
    if (DontChange)
        return;
    try {
        SetCurrentSelection(name);
        // The update below can bring a post back to ReceiveBC before it returns. The name is still
        // matched then, but a choice reported meanwhile is not applied.
        DontChange = true;
        UIState* state = TheUIState;
        if (!state)
            throw NilObjectException(QStringLiteral("DateMenu.SetDate: no view state"));
        ModeState* mode = state->GetCurrentState();
        if (!mode || !mode->ViewData())
            throw NilObjectException(QStringLiteral("DateMenu.SetDate: no current view"));
        mode->ViewData()->SetDateByString(name);
        state->Update(true);
        DontChange = false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        DontChange = false;
        Debug::WarningFor(QStringLiteral("DateMenu.SetDate"), 3, std::current_exception());
    }
}

void DateMenu::SetDates(const std::optional<Date>& low, const std::optional<Date>& high) {
    try {
        // One reading of the clock serves all the ranges, so a match running over midnight does
        // not mix two days.
        const Date now = Date::now();
        // Widening to whole days takes the time of day out of the comparison: a low date of today
        // at 14:30 still matches the start of "Today".
        const std::optional<Date> start = Utils::GetDayStart(low);
        const std::optional<Date> end = Utils::GetDayEnd(high);
        QString shown = QStringLiteral("Dates");
        for (size_t i = 0; i < kRanges.size(); ++i) {
            const Bounds b = boundsOf(int(i), now);
            // An absent bound equals only an absent bound.
            if (b.start == start && b.end == end) {
                shown = QLatin1String(kRanges[i].name);
                break;
            }
        }
        SetCurrentSelection(shown);
        Q_EMIT ValueChanged(nullptr);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DateMenu.SetDates"), 3, std::current_exception());
        tfEntryField->setText(QStringLiteral("Custom Date"));
    }
}

bool DateMenu::ReceiveBC(const QVariant& value) {
    // The posted state only shows what kind of broadcast this is; the dates are read from the
    // bound state.
    UIState* posted = value.canConvert<UIState*>() ? value.value<UIState*>() : nullptr;
    if (!posted) {
        Debug::Warning(QStringLiteral("DateMenu.ReceiveBC received unknown broadcast"), 3);
        return false;
    }
    UIState* state = TheUIState;
    ModeState* mode = state ? state->GetCurrentState() : nullptr;
    if (mode && mode->ViewData())
        SetDates(mode->ViewData()->LowDate, mode->ViewData()->HighDate);
    return false;
}

void DateMenu::SubtractDays(Date& date, int days) {
    Utils::SubtractDays(date, days);
}
