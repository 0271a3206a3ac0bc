#include "ui/controls/DateFieldExpense.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

DateFieldExpense::DateFieldExpense(QWidget* parent) : Datefield(parent) {
    Init();
}

void DateFieldExpense::Init() {
    Closing = false;
    SetDate(Date::now());
}

void DateFieldExpense::SetDateByUser(const QString& typed) {
    if (typed.isEmpty()) {
        SetDate(std::nullopt);
        return;
    }
    if (const std::optional<Date> date = parseTyped(typed, 2199)) {
        SetDate(date);
        return;
    }
    // No beep and no redisplay: the text stays for the user to mend, and the
    // dialog refuses the missing date.
    myDate.reset();
}

void DateFieldExpense::Update(bool) {
    showDateText();
    Dirty = false;
}
