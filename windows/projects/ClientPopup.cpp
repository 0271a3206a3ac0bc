#include "windows/projects/ClientPopup.h"

#include "core/App.h"
#include "core/WindowMakers.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

#include <QLineEdit>

ClientPopup::ClientPopup(QWidget* parent) : QComboBox(parent) {
    Update();
    connect(this, &QComboBox::activated, this, [this](int row) { rowChosen(row); });
}

void ClientPopup::Update() {
    m_filling = true;
    clear();
    m_tags.clear();
    addItem(QStringLiteral("None"));
    m_tags.push_back(nullptr);
    insertSeparator(count());
    m_tags.push_back(nullptr);
    App* app = App::instance();
    if (app && app->ClientKeeper) {
        for (const auto& client : app->ClientKeeper->GetAllAlphabetical()) {
            addItem(client->Name());
            m_tags.push_back(client);
        }
    }
    if (!HideNewAndEdit) {
        insertSeparator(count());
        m_tags.push_back(nullptr);
        addItem(kNewClient);
        m_tags.push_back(nullptr);
        addItem(kEditClients);
        m_tags.push_back(nullptr);
    }
    setCurrentIndex(0);
    m_filling = false;
}

void ClientPopup::SetPopupToThis(const QString& name) {
    if (name.isEmpty())
        return;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            return;
        }
    }
}

std::shared_ptr<Client> ClientPopup::RowTag(int row) const {
    return row >= 0 && size_t(row) < m_tags.size() ? m_tags[size_t(row)] : nullptr;
}

void ClientPopup::rowChosen(int row) {
    if (m_filling)
        return;
    const QString text = itemText(row);
    if (RowTag(row) || (text != kNewClient && text != kEditClients))
        return;
    WindowMakers::Request request;
    const bool isNew = text == kNewClient;
    QWidget* window = WindowMakers::Make(isNew ? WindowMakers::kClientEdit : WindowMakers::kClientManager, request);
    if (window) {
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
    Update();
}
