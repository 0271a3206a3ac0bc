#pragma once

#include "ui/controls/SheetDialog.h"

#include <QString>

#include <memory>

class HeldFields;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;

// "Adjust Expense": changes the amount of one expense and whether it is
// taxable, both at "OK" ("Cancel" leaves them as they were). While it is
// open, what the user has not changed follows the expense (changed elsewhere
// meanwhile, perhaps). Main thread.
class AdjustMoney_w : public SheetDialog {
    Q_OBJECT
public:
    explicit AdjustMoney_w(QWidget* parent);

    // Fills the dialog: the amount (selected) and the box, the inverse of
    // the expense's ExpenseIncludesTax.
    void Init(const std::shared_ptr<Session>& expense);
    // "OK": stores a valid amount and closes; otherwise the message "Sorry.
    // That is not a valid amount." and the dialog stays as typed. The amount
    // of a colleague's expense the user may no longer see (the rights a sync
    // brought while the dialog was open) is not stored: the dialog says why
    // and closes.
    void pbOK_Action();

    // Why the user may not see or change the expense's amount, "" when they
    // may: the project's owner withholds its money and the expense is a
    // colleague's. The session list asks before it opens the dialog, and the
    // dialog again at "OK".
    static QString WhyNoAmount(Session& expense);

    std::shared_ptr<Session> mySession;

    QLabel* Label2 = nullptr;
    QLineEdit* Total_f = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* cbIncludesTax = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HeldFields* mHeld = nullptr;
};
