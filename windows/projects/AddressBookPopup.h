#pragma once

#include <QComboBox>
#include <QString>

#include <memory>
#include <vector>

// One contact of the user's address book.
struct cAddressBookContact {
    QString FullName, Company, Street, City, State, Postal;
    // The company, or the full name when there is no company.
    QString GetComboName() const { return Company.isEmpty() ? FullName : Company; }
    QString GetFullName() const { return FullName; }
    QString GetCompany() const { return Company; }
    QString GetStreet() const { return Street; }
    QString GetCity() const { return City; }
    QString GetState() const { return State; }
    QString GetPostal() const { return Postal; }
};

// The "Copy from Contacts" popup. This build reads no address book: the
// popup lists the contacts handed to it (none by default) and raises
// ContactChosen when one is chosen, keeping it as its chosen row. Main
// thread only.
class AddressBookPopup : public QComboBox {
    Q_OBJECT
public:
    explicit AddressBookPopup(QWidget* parent = nullptr);

    void AddContact(const std::shared_ptr<cAddressBookContact>& contact);
    // Chooses the contact (it becomes the chosen row) and raises
    // ContactChosen.
    void Choose(const std::shared_ptr<cAddressBookContact>& contact);
    // The contact of the chosen row; none when no contact is chosen.
    std::shared_ptr<cAddressBookContact> ChosenContact() const;

Q_SIGNALS:
    void ContactChosen(const std::shared_ptr<cAddressBookContact>& contact);

private:
    std::vector<std::shared_ptr<cAddressBookContact>> m_contacts;
};
