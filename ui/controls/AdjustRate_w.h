#pragma once

#include "ui/controls/SheetDialog.h"

#include <QString>

#include <memory>

class CanvasRetina;
class HeldFields;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;

// "Adjust Rate": changes the hourly rate of one timed session, showing the
// session's total for the typed rate after every keystroke. The total is the
// money the session list shows for that rate (the records' fixed-point rule,
// rounded once to the cent). While the dialog is open the time shown, and
// the rate while nobody typed in it, follow the session (changed elsewhere
// meanwhile, perhaps), and the total with them. The rate changes only at
// "OK", and only when typed. Main thread.
class AdjustRate_w : public SheetDialog {
    Q_OBJECT
public:
    explicit AdjustRate_w(QWidget* parent);

    // Fills the dialog for the session: its time, its rate (selected) and
    // the total, and one of two tips; then follows the session.
    void Init(const std::shared_ptr<Session>& session);
    // The total for the rate typed so far (letters read as 0).
    void RecalcTotal();
    // "OK": stores a valid rate and closes; otherwise the message "Sorry.
    // That is not a valid rate." and the dialog stays as typed. A rate the
    // user may no longer set (the rights a sync brought while the dialog was
    // open) is not stored: the dialog says why and closes.
    void pbOK_Action();

    // Why the user may not set the session's own rate, "" when they may: the
    // project's owner withholds its rates or the category's, or the project
    // rates the session's member itself. The session list asks before it
    // opens the dialog, and the dialog again at "OK".
    static QString WhyNoRate(Session& session);

    std::shared_ptr<Session> mySession;

    QLabel* Rate_t = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Rate_f = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
    QLabel* Time1_t = nullptr;
    QLabel* Time_t = nullptr;
    QLabel* Total_t = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lTip = nullptr;
    QLabel* Label4 = nullptr;
    CanvasRetina* Canvas1 = nullptr;

private:
    HeldFields* mHeld = nullptr;
};
