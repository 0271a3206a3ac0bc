#pragma once

#include "platform/Date.h"
#include "ui/controls/CalendarMaker.h"

#include <QLineEdit>
#include <QPointer>

#include <optional>

class DateBoundsList;
class DatePop_o;

// A one-line field holding one date or none: the start of a report's date
// range. Typed text is read on Return, when the field loses the focus or on
// GetDate; the calendar button beside it opens the month calendar. Every
// change of its date becomes the list's low date, switches the range popup
// to "Custom" and raises DateChanged. Main thread.
class Datefield : public QLineEdit, public CalendarMaker {
    Q_OBJECT
public:
    explicit Datefield(QWidget* parent = nullptr);

    // Dark grey text; remembers the list and the popup (either may be null).
    void Init(DateBoundsList* list, DatePop_o* popup);

    // The field's date; none shows as empty text.
    std::optional<Date> myDate;
    // The text was edited since the field last displayed its date.
    bool Dirty = false;
    // Set while the focus-loss handler is reading the text.
    bool DontUpdate = false;
    // The host window is closing: leaving the field then reads nothing.
    bool Closing = false;

    // Takes the date, shows it and passes it on with a rebuild of the list.
    void SetDate(const std::optional<Date>& date) override;
    void CalendarWindowWasClosed(bool) override {}
    std::optional<Date> HeldDate() override { return myDate; }
    QObject* makerObject() override { return this; }
    // Takes the date, shows it and passes it on; the list does not rebuild.
    void SetDateandWait(const std::optional<Date>& date);
    // Reads pending typed text first.
    std::optional<Date> GetDate();
    // Reads typed text: empty gives no date; a date of 1920-2199 is taken;
    // anything else is refused with a message and the date held stays.
    virtual void SetDateByUser(const QString& text);
    // Shows the date and passes it on (refresh: the list rebuilds).
    virtual void Update(bool refresh);
    // Passes the date to the list's bound.
    virtual void SetBox(const std::optional<Date>& date, bool refresh);
    // Start of the range: the date becomes its day's first moment (00:00:00).
    virtual void AdjustDate();
    void PrepareToClose() { Closing = true; }
    // The close was cancelled: typed dates count again.
    void CloseCancelled() { Closing = false; }
    // Opens the month calendar on the field's date (today when there is
    // none; a cancelled calendar then leaves the field without a date).
    void ShowCalendar();

Q_SIGNALS:
    void DateChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // A date in the accepted years, or none when the text reads as no date.
    std::optional<Date> parseTyped(const QString& text, int lastYear) const;
    void showDateText();

    DateBoundsList* mySessionBox = nullptr;
    QPointer<DatePop_o> myDatePop;
};
