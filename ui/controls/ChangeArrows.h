#pragma once

#include "platform/Date.h"
#include "ui/controls/UpDownArrows.h"

#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

class Broadcaster;
class BroadcastListener;
class Session;
class SessionBox_o;
namespace DurationField {
class Number;
}

// The arrows beside the time a session list's keyboard highlight is on:
// they change one time of one session (start, end or duration, by the hour
// or the minute, or the AM/PM of start or end). The list hands them the keys
// the user types through its clicks bus: up and down keys step like the
// arrows, "." or "," starts decimal entry, and digits set the hour or the
// minute directly. Main thread.
class ChangeArrows : public UpDownArrows {
    Q_OBJECT
public:
    // What the arrows change.
    enum What { Start = 1, Duration = 2, StartAmPm = 3, End = 4, EndAmPm = 5 };

    explicit ChangeArrows(QWidget* parent = nullptr);
    ~ChangeArrows() override;

    // Binds the arrows to the session and the list's clicks bus and shows
    // them; the typing starts afresh.
    void Init(const std::shared_ptr<Session>& session, int changeWhat, int changeAmount,
              const std::shared_ptr<Broadcaster>& clicks);
    // Shows the arrows and listens on the clicks bus.
    void GetFocus();
    // Hides the arrows, lets go of the session, has the tied duration field
    // drop its highlight and stops listening; keys still queued on the bus
    // never arrive. Nothing while hidden.
    void LoseFocus();
    // Places the arrows beside the row of the list.
    void SetY(const SessionBox_o* list, int row);
    // Ties the arrows to the duration field they stand beside (the version-1
    // window's); not owned, the field's window holds it.
    void SetNumber(DurationField::Number* number);
    // One step, up (later, longer) or down.
    void Action(bool up);
    // The duration becomes the displayed duration plus seconds, unrounded.
    void AdjustDuration(int64_t seconds);
    // One typed key from the bus; true when it was used.
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}
    void WaitNotification() { repaint(); }

    int ChangeAmount = 0;
    int ChangeWhat = 0;
    int64_t LastChangeAmountInSeconds = 0;
    int LastClick = 0;
    int noOfKeystrokesInDecimal = 0;
    Date OriginalEndDate;
    std::shared_ptr<Session> MySession;
    std::shared_ptr<Broadcaster> BCClicks;
    QPointer<DurationField::Number> myNumber;

private:
    class Listener;
    // The bound session may have been deleted elsewhere (another window, a
    // sync) while the arrows showed: it is not changed, posted or handed on
    // for the cloud again. True, after a beep, when that is so.
    bool refusedAsGone();
    // The click's change of the session, by d seconds.
    void act(int64_t d);
    // A step that would take the start before 1970 or past the year 9999
    // (the moments the cloud's rows carry) is refused: true, after a beep,
    // when that is so.
    bool refusedAsOutsideEveryCopysMoments(double startSeconds);
    void digitOnDuration(int k, int last, int countdown);
    void digitOnStart(int k, int last);
    void digitOnEnd(int k, int last, bool spannedDay);

    std::shared_ptr<Listener> mListener;
    // The hours typed on a duration's hours since the arrows were bound.
    int64_t mTypedHours = 0;
    // The end a start digit could not keep (the start went past it and the
    // session shrank to nothing): the next digit of the same number keeps it
    // again when its start lies before it.
    std::optional<Date> mEndLostToAStartDigit;
};
