#pragma once

#include "ui/controls/Datefield.h"

// The date of a new expense: no list and no popup, starts on today, takes
// the years the other date fields take (1920 to 2199), and leaves the date
// empty (keeping the typed text) when the text is no date, so that the
// expense dialog can refuse it.
// Main thread.
class DateFieldExpense : public Datefield {
    Q_OBJECT
public:
    explicit DateFieldExpense(QWidget* parent = nullptr);

    // Today, from the field's opening.
    void Init();

    void SetBox(const std::optional<Date>&, bool) override {}
    void SetDateByUser(const QString& text) override;
    // Shows the date; nothing is passed on and DateChanged is not raised.
    void Update(bool refresh) override;
};
