#include "windows/projects/AddressBookPopup.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "platform/RuntimeException.h"

#include <QStandardItemModel>

#include <algorithm>


AddressBookPopup::AddressBookPopup(QWidget* parent) : QComboBox(parent) {
    setToolTip(QStringLiteral("Copy from Contacts"));
    connect(this, &QComboBox::activated, this, [this](int row) { rowChosen(row); });
}

void AddressBookPopup::Show() {
    ShowPopupMenu();
}

void AddressBookPopup::ShowPopupMenu() {
    const QSignalBlocker quiet(this);
    // The rows go into a model of their own that replaces the shown one at
    // the end: filling a model the combo box watches row by row costs far
    // more than the address book itself.
    auto* rows = new QStandardItemModel(this);
    auto addRow = [rows](const QString& text) {
        auto* item = new QStandardItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        rows->appendRow(item);
        return item;
    };
    auto install = [this, rows] {
        // The combo box deletes the model it owned before.
        setModel(rows);
        setCurrentIndex(0);
    };
    try {
        addRow(QStringLiteral("Copy from Contacts"));
        auto* separator = new QStandardItem;
        separator->setData(QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
        separator->setFlags(Qt::NoItemFlags);
        rows->appendRow(separator);
        App* app = App::instance();
        if (app && app->SafeMode) {
            addRow(QStringLiteral("Contacts unavailable in safe mode"));
            install();
            return;
        }
        auto contacts = cAddressBookContact::GetContacts();
        if (contacts.empty()) {
            addRow(QStringLiteral("No contacts available"));
            install();
            return;
        }
        std::vector<std::pair<QString, std::shared_ptr<cAddressBookContact>>> sorted;
        sorted.reserve(contacts.size());
        for (auto& c : contacts)
            sorted.emplace_back(c->GetDisplayName(), std::move(c));
        // As a reader of the user's language orders names, as the project
        // and client lists do: "élodie" with the E's, not after "Zoé"; names
        // equal but for the letter case, capitals first.
        const QCollator collator = NameCollator();
        std::stable_sort(sorted.begin(), sorted.end(), [&collator](const auto& a, const auto& b) {
            const int c = collator.compare(a.first, b.first);
            return c != 0 ? c < 0 : a.first < b.first;
        });
        for (auto& [name, contact] : sorted)
            addRow(name)->setData(QVariant::fromValue(contact), kContactRole);
        install();
    } catch (...) {
        // The rows made up to the failure stay.
        install();
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddressBookPopup.ShowPopupMenu"), 3, std::current_exception());
    }
}

std::shared_ptr<cAddressBookContact> AddressBookPopup::RowContact(int row) const {
    if (row < 0 || row >= count())
        return nullptr;
    return itemData(row, kContactRole).value<std::shared_ptr<cAddressBookContact>>();
}

std::shared_ptr<cAddressBookContact> AddressBookPopup::ChosenContact() const {
    return m_chosen;
}

void AddressBookPopup::Choose(const std::shared_ptr<cAddressBookContact>& contact) {
    if (!contact)
        return;
    int row = -1;
    for (int i = 0; i < count() && row < 0; ++i)
        if (RowContact(i) == contact)
            row = i;
    if (row < 0) {
        const QSignalBlocker quiet(this);
        addItem(contact->GetDisplayName(), QVariant::fromValue(contact));
        row = count() - 1;
    }
    setCurrentIndex(row);
    Q_EMIT activated(row);
}

void AddressBookPopup::ClearChoice() {
    m_chosen.reset();
    const QSignalBlocker quiet(this);
    setCurrentIndex(count() > 0 && !RowContact(0) ? 0 : -1);
}

void AddressBookPopup::rowChosen(int row) {
    // The title and the message rows carry no contact and raise nothing.
    if (auto contact = RowContact(row)) {
        m_chosen = contact;
        Q_EMIT ContactChosen(contact);
    }
}

void AddressBookPopup::showPopup() {
    Show();
    QComboBox::showPopup();
}

void AddressBookPopup::focusInEvent(QFocusEvent* event) {
    Show();
    QComboBox::focusInEvent(event);
    Q_EMIT GotFocus();
}
