#pragma once

#include "platform/Date.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The commands of the Reports menu as one table: for each menu item the
// report it makes of the front main window's list (the seven settings of
// the view state's SetReport) or, for the two quick commands, the switch to
// the reports segment. The menu's handlers and the tests walk the same table.
// Any thread; no state.
namespace ReportCommands {

// How a command's date range is worked out from now. Kept passes no date
// (the stored range is reused).
enum class Range {
    Kept,
    Today,
    Yesterday,
    ThisWeek,
    LastWeek,
    ThisMonth,
    LastMonth,
    ThisYear,
    LastYear,
    EighteenMonthsBack,  // a start only: the same day and time 18 months earlier
    JanuaryFirst,        // a start only: 1 January of this year
};

enum class Kind { Report, QuickReport, QuickDetails };

struct Command {
    const char* item;     // the menu item's name
    const char* context;  // "App." + this names the handler in logs
    Kind kind;
    int64_t first;        // subtotal kinds: 1 project, 3 category, 4 day,
    int64_t second;       // 5 week, 6 month, 7 team member, 8 year, 12 client
    Range range;
    int64_t viewKind;     // 1 summary, 2 summary and details, 3 details
    bool showDone;
    bool showSessions;
    bool logsErrors;      // catches its errors, logs them and answers false
};

// The 69 commands in the order of the Reports menu.
const std::vector<Command>& All();
// The command of a menu item (letter case ignored), or null.
const Command* Find(const QString& item);

// The start and end of a range from now; none on a side the rule leaves
// to the stored range. A day, month or year that does not exist in the
// target month (Last Month, 18 months back) becomes that month's last day.
struct Bounds {
    std::optional<Date> start, end;
};
Bounds BoundsOf(Range range, const Date& now);

}  // namespace ReportCommands
