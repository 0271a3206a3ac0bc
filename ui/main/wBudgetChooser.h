#pragma once

#include <QDialog>

#include <memory>

class Currency;
class HeldFields;
class Project;
class QComboBox;
class QLabel;
class QLineEdit;

// Shows a budget in a number field and its kind popup (0 hours, 1 money) in
// the form a close reads back in every locale: the hours when there are
// any, else the money, else an empty field.
void ShowBudgetIn(QLineEdit* number, QComboBox* kind, double hours, Currency money);

// The small borderless window that a click on a project row's budget cell
// opens over the row: "Budget [field] / [Hours | Cost]". While the user types
// nothing it shows the project's budget as it is (changed elsewhere
// meanwhile, perhaps); every way of closing it (Return, Escape, a click
// elsewhere, the program quitting) stores a budget the user typed or chose
// the kind of, and nothing else. Numbers are written and read with a
// point as decimal separator and no grouping, so that opening and closing it
// leaves the budget as it was in every locale. Main thread.
class wBudgetChooser : public QDialog {
    Q_OBJECT
public:
    explicit wBudgetChooser(QWidget* parent = nullptr);
    ~wBudgetChooser() override;

    // Binds the window to the project and shows its budget.
    void SetProject(const std::shared_ptr<Project>& project);
    // Stores the entry (every close); false: the close goes ahead.
    bool Event_CancelClose(bool quitting);
    // Stores a budget typed so far while the window stays open: a quit or a
    // save ahead of another file closes no window before the data file is
    // written, and the process's end would take the typing with it.
    void KeepTyped();

    std::shared_ptr<Project> TheProject;
    QLineEdit* tfHours = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* pmKind = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Return and Escape close (and store); they never reject the dialog.
    void keyPressEvent(QKeyEvent* event) override;
    // Any ending of the dialog stores, like a close.
    void done(int result) override;

private:
    // Reads the typed budget into the project; a text that is no number
    // stores nothing and, unless quitting, says so.
    void storeTyped();

    HeldFields* mHeld = nullptr;
    bool mQuitting = false;
    bool mStored = false;
    // Deactivation closes only a window that was active once.
    bool mWasActive = false;
};
