#pragma once

#include <QComboBox>
#include <QString>

#include <memory>

class Broadcaster;
class FunctionListener;
class UpdaterEmployees;
class cEmployee;

// The popup of a report window that narrows the report to team members: one
// row per member of the team-member store, then "All Employees", "Multiple
// Employees...", "Import Employees..." and "Remove Employees..." (and "Edit
// Employees..." with the developer switch). A choice is delivered at once on
// the window's selection bus as an UpdaterEmployees; a selection made
// elsewhere on that bus shows in the popup without being posted again.
// Every member's row carries that member and every command row its command:
// a choice posts the row's own member, so two members of one name stay
// apart and a member named like a command is a member. Looking a row up by
// text compares ignoring letter case. Main thread only.
class EmployeeChanger : public QComboBox {
    Q_OBJECT
public:
    static const QString kAll;       // "All Employees"
    static const QString kMultiple;  // "Multiple Employees..."
    static const QString kImport;    // "Import Employees..."
    static const QString kRemove;    // "Remove Employees..."
    static const QString kEdit;      // "Edit Employees..."
    enum Command { kNoCommand = 0, kAllCommand, kMultipleCommand, kImportCommand, kRemoveCommand, kEditCommand };
    static constexpr int kMemberRole = Qt::UserRole;
    static constexpr int kCommandRole = Qt::UserRole + 1;

    explicit EmployeeChanger(QWidget* parent = nullptr);
    ~EmployeeChanger() override;

    void SetBroadcaster(const std::shared_ptr<Broadcaster>& bus);
    void SetShowAll(bool post);
    void SetShowExisting();
    void SetShowMultiple();
    // Selects the first member row of that name; false when there is none.
    bool SetPopupToThis(const QString& text);
    // Selects the row of this very member / the command's row.
    bool SetPopupToThis(const std::shared_ptr<cEmployee>& member);
    bool SetPopupToCommand(int command);
    std::shared_ptr<cEmployee> MemberAt(int row) const;
    int CommandAt(int row) const;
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
    void addCommandRow(const QString& text, int command);
    // Selects the row by code, not as a choice, and takes its text as the
    // selection.
    void showRow(int row);
    void Broadcast();
    bool ChangedCheckHeaders();
    void ChangedCheckBody();

    // The member shown (CurrentSelection is its name), or the command row
    // shown in its place: a rebuild shows it again.
    std::shared_ptr<cEmployee> mShown;
    int mShownCommand = kNoCommand;
    std::shared_ptr<Broadcaster> mBroadcaster;
    std::shared_ptr<FunctionListener> mListener;
};
