#pragma once

#include "ui/controls/Datefield.h"

// The end of a report's date range: its date becomes the list's high date,
// and its day adjustment goes to the end of the day. Main thread.
class DateFieldHigh : public Datefield {
    Q_OBJECT
public:
    explicit DateFieldHigh(QWidget* parent = nullptr);

    void SetBox(const std::optional<Date>& date, bool refresh) override;
    // The date becomes its day's last moment (23:59:59).
    void AdjustDate() override;
};
