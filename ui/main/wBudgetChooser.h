#pragma once

#include <QDialog>

#include <memory>

class Project;
class QComboBox;
class QLabel;
class QLineEdit;

// The small borderless window that a click on a project row's budget cell
// opens over the row: "Budget [field] / [Hours | Cost]". Every way of
// closing it (Return, Escape, a click elsewhere, the program quitting)
// stores the entry into the project. Numbers are written and read with a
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
    bool mStored = false;
    // Deactivation closes only a window that was active once.
    bool mWasActive = false;
};
