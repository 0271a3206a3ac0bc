#pragma once

#include "platform/Date.h"

#include <optional>

// The date bounds of a session list, as the report window's date fields set
// them. The session list implements it; refresh true rebuilds the list.
// Main thread.
class DateBoundsList {
public:
    virtual ~DateBoundsList() = default;
    // The lower bound (none: no lower bound).
    virtual void SetLowDate(const std::optional<Date>& date, bool refresh) = 0;
    // The upper bound (none: no upper bound).
    virtual void SetHighDate(const std::optional<Date>& date, bool refresh) = 0;
};
