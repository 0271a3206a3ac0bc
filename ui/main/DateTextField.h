#pragma once

#include "platform/Date.h"
#include "ui/controls/CalendarMaker.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <optional>

class CalendarPicker;
class HeldFields;
class Session;
class UIState;

// A one-line date: the current session's day in the main window, or one end
// of a list's date range in the filter bar ("from"/"to" placeholders). Shows
// the date's day label, reads typed dates and "Today"/"Yesterday", steps by
// day (or month with Shift/Alt) with the arrow and page keys, and opens the
// calendar picker on a click; the picker closes when the focus moves on
// from the field (Tab, a click elsewhere in its window). A bound session's day follows every date the
// field accepts; while the user types nothing, the field follows the bound
// session's day as it changes elsewhere (another window, a sync, a phone).
// Main thread.
class DateTextField : public QLineEdit, public CalendarMaker {
    Q_OBJECT
public:
    explicit DateTextField(QWidget* parent = nullptr);
    ~DateTextField() override;

    void Init(UIState* state, QWidget* graph);
    void SetSession(const std::shared_ptr<Session>& session);
    // The bound session posted a change: an untouched field shows its day.
    void FollowSession();
    // CalendarMaker: also what the picker calls with the picked date.
    void SetDate(const std::optional<Date>& date) override;
    void CalendarWindowWasClosed(bool tabbed) override;
    // The bound session's start as it is now, else the field's date.
    std::optional<Date> HeldDate() override;
    QObject* makerObject() override { return this; }
    // Reads pending typed text first.
    std::optional<Date> GetDate();
    // Empty text, "from" and "to" give no date; a typed date of 1920-2199,
    // "Today" and "Yesterday" are taken; anything else is refused with a
    // message, and the date held (a bound session's day) stays.
    void SetDateByUser(const QString& text);
    void Update(bool raiseEvent);
    void SetDateandWait(const Date& date);
    void AdjustDate();
    void ShowCalendar();
    // Closes the picker this field opened, if it is still open.
    void CloseCalendar();
    void WindowRecentlyBroughtToFront();
    void AppearanceChanged();
    void PrepareToClose() { Closing = true; }
    // The key-down handling by character code (KeyCodes); true: consumed.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);

    bool Closing = false;
    QString DefaultText;
    bool Dirty = false;
    bool DontUpdate = false;
    bool TabRecentlyPressed = false;
    // Shift was held with the Tab that closed the calendar.
    bool TabRecentlyPressedWithShift = false;
    QPointer<CalendarPicker> myCalendar;
    QPointer<QWidget> TheGraph;
    std::shared_ptr<Session> BoundSession() const { return theSession; }

Q_SIGNALS:
    void DateChanged();
    // The user emptied the field that showed a day (DateChanged is not
    // raised for a field without a date).
    void Cleared();
    void TabPressed(bool shift);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void stepBy(int days, int months);
    bool mTypedRefused = false;  // the last typed text read was refused

    std::optional<Date> myDate;
    std::shared_ptr<Session> theSession;
    // The clock time of the bound session's start before this field first
    // moved its day, and the start it wrote last.
    std::optional<Date> mClockTime;
    std::optional<Date> mStartWritten;
    HeldFields* mHeld = nullptr;
    QPointer<UIState> mState;
};
