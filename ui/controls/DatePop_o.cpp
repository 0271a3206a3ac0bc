#include "ui/controls/DatePop_o.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "ui/controls/Datefield.h"

namespace {
// A "-" row is a separator.
const char* const kRows[] = {"All Dates", "-",         "Today",     "Yesterday", "-",
                             "This Week", "Last Week", "-",         "This Month", "Last Month",
                             "-",         "This Year", "Last Year", "-",         "Custom"};

// Ends the popup's own change, however SetDate leaves.
class Changing {
public:
    explicit Changing(bool& flag) : mFlag(flag) { mFlag = true; }
    ~Changing() { mFlag = false; }

private:
    bool& mFlag;
};
}  // namespace

DatePop_o::DatePop_o(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!DontChange)
            SetDate(currentText());
    });
}

void DatePop_o::Init(Datefield* low, Datefield* high) {
    LowDate_f = low;
    HighDate_f = high;
    Update();
}

void DatePop_o::Update() {
    Changing changing(DontChange);
    clear();
    for (const char* row : kRows) {
        if (qstrcmp(row, "-") == 0)
            insertSeparator(count());
        else
            addItem(QString::fromLatin1(row));
    }
    setCurrentIndex(0);
}

bool DatePop_o::SetSelection(const QString& text) {
    Changing changing(DontChange);
    const int at = findText(text, Qt::MatchFixedString);
    setCurrentIndex(at >= 0 ? at : count() - 1);
    return at >= 0;
}

void DatePop_o::SetDate(const QString& name) {
    if (DontChange)
        return;
    const Date now = Date::now();
    Date start = now;
    Date end = now;
    if (!SetSelection(name)) {
        Debug::Warning(QStringLiteral("Internal Error: DatePop couldn't find ") + name, 2);
        return;
    }
    Changing changing(DontChange);
    Datefield* low = LowDate_f;
    Datefield* high = HighDate_f;
    if (!low || !high)
        return;
    const QString range = currentText();
    if (range == QLatin1String("All Dates")) {
        low->SetDateandWait(std::nullopt);
        high->SetDate(std::nullopt);
        return;
    }
    if (range == QLatin1String("Custom"))
        return;
    // A day's range is its whole day: the list moves a bound to the day's
    // edge only when its minute is not 0 or 59, so "Today" chosen at 14:00
    // would otherwise list nothing of the morning.
    if (range == QLatin1String("Yesterday")) {
        Utils::SubtractDays(start, 1);
        high->SetDateandWait(Utils::GetDayEnd(start));
        low->SetDate(Utils::GetDayStart(start));
        return;
    }
    if (range == QLatin1String("Today")) {
        start = Utils::GetDayStart(now);
        end = Utils::GetDayEnd(now);
    } else if (range == QLatin1String("This Week")) {
        start = Utils::GetWeekStartDay(now);
        end = Utils::GetWeekEndDay(now);
    } else if (range == QLatin1String("Last Week")) {
        Date weekAgo = now;
        Utils::SubtractDays(weekAgo, 7);
        start = Utils::GetWeekStartDay(weekAgo);
        end = Utils::GetWeekEndDay(weekAgo);
    } else if (range == QLatin1String("This Month")) {
        start = Utils::GetMonthStartDay(now);
        end = Utils::GetMonthEndDate(now);
    } else if (range == QLatin1String("Last Month")) {
        Date lastOfPrevious = Utils::GetMonthStartDay(now);
        Utils::SubtractDays(lastOfPrevious, 1);
        start = Utils::GetMonthStartDay(lastOfPrevious);
        end = Utils::GetMonthEndDate(lastOfPrevious);
    } else if (range == QLatin1String("This Year")) {
        start = Utils::GetYearStartDay(now);
        end = Utils::GetYearEndDay(now);
    } else if (range == QLatin1String("Last Year")) {
        Date lastYear = now;
        lastYear.SetYear(now.Year() - 1);
        start = Utils::GetYearStartDay(lastYear);
        end = Utils::GetYearEndDay(lastYear);
    }
    low->SetDateandWait(start);
    high->SetDate(end);
}
