#pragma once

#include "platform/contacts/AddressBookContact.h"

#include <QComboBox>
#include <QString>

#include <memory>

// The "Copy from Contacts" popup. Each time it is clicked or gets the focus
// it rebuilds its rows from the address book: "Copy from Contacts", a
// separator and one row per contact, sorted by name ignoring case (a message
// row in safe mode or without contacts), with row 0 selected. Choosing a
// contact row raises ContactChosen with that row's contact (the item data);
// it never writes into its window. Main thread only.
class AddressBookPopup : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kContactRole = Qt::UserRole;

    explicit AddressBookPopup(QWidget* parent = nullptr);

    // Rebuilds the menu (this platform has no system contact picker).
    void Show();
    void ShowPopupMenu();

    // The contact of a row; none for the title and message rows.
    std::shared_ptr<cAddressBookContact> RowContact(int row) const;
    // The contact chosen last. The menu shows its title again each time it
    // is rebuilt, but the choice stays until another contact is chosen or
    // ClearChoice: a look at the menu, or the focus passing through it, is
    // no change of mind. None until a contact is chosen.
    std::shared_ptr<cAddressBookContact> ChosenContact() const;
    // Chooses the contact as the user would: its row (added when missing)
    // becomes the selected row and ContactChosen is raised.
    void Choose(const std::shared_ptr<cAddressBookContact>& contact);
    // No contact chosen any more: the title row when there is one, else no
    // row. Raises nothing.
    void ClearChoice();

    void showPopup() override;

Q_SIGNALS:
    void ContactChosen(const std::shared_ptr<cAddressBookContact>& contact);
    // Passed on after the popup's own focus handling.
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void rowChosen(int row);
    std::shared_ptr<cAddressBookContact> m_chosen;
};
