#include "ui/controls/DateFieldHigh.h"

#include "core/utils/UtilsDates.h"
#include "ui/controls/DateBoundsList.h"

DateFieldHigh::DateFieldHigh(QWidget* parent) : Datefield(parent) {}

void DateFieldHigh::SetBox(const std::optional<Date>& date, bool refresh) {
    if (mySessionBox)
        mySessionBox->SetHighDate(date, refresh);
}

void DateFieldHigh::AdjustDate() {
    if (!myDate)
        return;
    myDate = Utils::GetDayEnd(*myDate);
}
