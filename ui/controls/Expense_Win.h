#pragma once

#include "platform/Date.h"
#include "ui/controls/BWWindow.h"

#include <memory>
#include <optional>

class CalendarBev;
class CatChanger_o;
class DateFieldExpense;
class HeldFields;
class Project;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextAreaWithSpellCheckingAndCopyPasteMenu;

// "Add An Expense": a non-modal window in which the user records one fixed
// cost after another for one project: an amount, whether it is taxable, a
// comment, a date and a category. "OK" adds and closes, "Add Another" adds
// and starts the next, "Cancel" adds nothing more. Validation messages go
// through the program's message boxes (UserDialogs). Main thread.
class Expense_Win : public BWWindow {
    Q_OBJECT
public:
    // Builds the window for the project (the date may be absent). When the
    // project hides money from this user the permission message is shown and
    // the window closes at once: Refused() is then true and it is deleted
    // later. Use Open to build and show.
    Expense_Win(const std::shared_ptr<Project>& project, const std::optional<Date>& date, QWidget* parent = nullptr);
    // Builds and shows the window; null when it was refused.
    static Expense_Win* Open(const std::shared_ptr<Project>& project, const std::optional<Date>& date);

    // Checks the fields (the date first, then the amount) and adds one
    // expense to the project. True when one was added; false after a message,
    // or when the project could make none (nothing is heard then and the
    // window keeps what the user typed).
    bool AddExpense();
    // Focus in the amount, set to the zero amount and selected.
    void SetAmountDefault();

    bool Refused() const { return mRefused; }
    std::shared_ptr<Project> myProject;

    QPushButton* OKBut = nullptr;
    QPushButton* PushButton2 = nullptr;  // "Cancel"
    QPushButton* PushButton1 = nullptr;  // "Add Another"
    QLineEdit* Amount_f = nullptr;
    TextAreaWithSpellCheckingAndCopyPasteMenu* Comment_f = nullptr;
    DateFieldExpense* Date_f = nullptr;
    QLabel* ProjectName_t = nullptr;
    CatChanger_o* CatPop = nullptr;
    CalendarBev* Canvas1 = nullptr;
    QCheckBox* cbIncludesTax = nullptr;

private:
    bool mRefused = false;
    HeldFields* mHeld = nullptr;
};
