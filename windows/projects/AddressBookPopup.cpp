#include "windows/projects/AddressBookPopup.h"

AddressBookPopup::AddressBookPopup(QWidget* parent) : QComboBox(parent) {
    setToolTip(QStringLiteral("Copy from Contacts"));
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (row >= 0 && size_t(row) < m_contacts.size())
            Q_EMIT ContactChosen(m_contacts[size_t(row)]);
    });
    setCurrentIndex(-1);
}

void AddressBookPopup::AddContact(const std::shared_ptr<cAddressBookContact>& contact) {
    if (!contact)
        return;
    m_contacts.push_back(contact);
    const int keep = currentIndex();
    addItem(contact->GetComboName());
    setCurrentIndex(keep);
}

void AddressBookPopup::Choose(const std::shared_ptr<cAddressBookContact>& contact) {
    if (!contact)
        return;
    auto it = std::find(m_contacts.begin(), m_contacts.end(), contact);
    if (it == m_contacts.end()) {
        AddContact(contact);
        it = m_contacts.end() - 1;
    }
    setCurrentIndex(int(it - m_contacts.begin()));
    Q_EMIT ContactChosen(contact);
}

std::shared_ptr<cAddressBookContact> AddressBookPopup::ChosenContact() const {
    const int row = currentIndex();
    return row >= 0 && size_t(row) < m_contacts.size() ? m_contacts[size_t(row)] : nullptr;
}
