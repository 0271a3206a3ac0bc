#pragma once

#include <QTreeWidget>

class QPushButton;

// The list of team members in the team-member manager: one row per member of
// the store, in the store's order, with the name and the initials. It enables
// the manager's delete button only while a row is selected. Each row carries
// its member's UID (kUIDRole of column 0), since display names may repeat;
// the list is filled once, by Init.
// Main thread only.
class ManagerBoxEmployee : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kUIDRole = Qt::UserRole;

    explicit ManagerBoxEmployee(QWidget* parent = nullptr);

    // deleteButton: the window's "Delete Person" button (made disabled by
    // the window). With the developer switch the cells can be typed over.
    void Init(QPushButton* deleteButton);
    // Refills the list from the team-member store.
    void Populate();
    // True when at least two rows have a name other than "---".
    bool hasMoreThanOne() const;

private:
    void Event_Change();
    QPushButton* mDeleteBut = nullptr;
};
