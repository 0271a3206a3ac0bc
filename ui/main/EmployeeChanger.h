#pragma once

#include <QComboBox>
#include <QString>

#include <memory>

class Broadcaster;
class FunctionListener;
class UpdaterEmployees;

// The popup of a report window that narrows the report to team members: one
// row per member of the team-member store, then "All Employees", "Multiple
// Employees...", "Import Employees..." and "Remove Employees..." (and "Edit
// Employees..." with the developer switch). A choice is delivered at once on
// the window's selection bus as an UpdaterEmployees; a selection made
// elsewhere on that bus shows in the popup without being posted again.
// Texts of rows are compared ignoring letter case. Main thread only.
class EmployeeChanger : public QComboBox {
    Q_OBJECT
public:
    static const QString kAll;       // "All Employees"
    static const QString kMultiple;  // "Multiple Employees..."
    static const QString kImport;    // "Import Employees..."
    static const QString kRemove;    // "Remove Employees..."
    static const QString kEdit;      // "Edit Employees..."

    explicit EmployeeChanger(QWidget* parent = nullptr);
    ~EmployeeChanger() override;

    void SetBroadcaster(const std::shared_ptr<Broadcaster>& bus);
    void SetShowAll(bool post);
    void SetShowExisting();
    void SetShowMultiple();
    bool SetPopupToThis(const QString& text);
    // Rebuilds the rows from the store and shows the previous row again.
    void Update();
    // A post of the bus: true when it was a team-member selection.
    bool ReceiveBC(const QVariant& value);

    std::shared_ptr<UpdaterEmployees> Updater;
    QString CurrentSelection;
    bool DontChange = false;

    // Rows are rebuilt every time the user opens the popup.
    void showPopup() override;

Q_SIGNALS:
    void SetMultiple();

private:
    void Event_Change();
    void AddHeaders();
    void Broadcast();
    bool ChangedCheckHeaders();
    void ChangedCheckBody();

    std::shared_ptr<Broadcaster> mBroadcaster;
    std::shared_ptr<FunctionListener> mListener;
};
