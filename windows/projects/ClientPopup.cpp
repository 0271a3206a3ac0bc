#include "windows/projects/ClientPopup.h"

#include "ui/controls/ElidedName.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "platform/RuntimeException.h"
#include "windows/clients/wClientEdit.h"
#include "windows/clients/wClientManager.h"

#include <QLineEdit>

ClientPopup::ClientPopup(QWidget* parent) : QComboBox(parent) {
    // A client's long name is drawn cut, and whole in the tooltip.
    ElidedPopupFace::Install(this);
    Update();
    // A new popup shows "None" until its holder chooses.
    select(0);
    // The user's choices run the commands; the chosen client follows every
    // selection but the command rows.
    connect(this, &QComboBox::activated, this, [this](int row) { rowChosen(row); });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        const QString text = itemText(row);
        if (RowTag(row) || (text != kNewClient && text != kEditClients))
            m_chosen = RowTag(row);
    });
}

void ClientPopup::Update() {
    m_filling = true;
    try {
        clear();
        addItem(QStringLiteral("None"));
        insertSeparator(count());
        App* app = App::instance();
        if (!app || !app->ClientKeeper)
            throw RuntimeException(QStringLiteral("no client store"));
        for (const auto& client : app->ClientKeeper->GetAllAlphabetical()) {
            if (!client) {
                Debug::Warning(QStringLiteral("ClientPopup.Update nil client"), 3);
                continue;
            }
            // Combo boxes show "&" as it stands, so the row holds the plain
            // name.
            addItem(client->Name(), QVariant::fromValue(client));
        }
        if (!HideNewAndEdit) {
            insertSeparator(count());
            addItem(kNewClient);
            addItem(kEditClients);
        }
    } catch (...) {
        m_filling = false;
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ClientPopup.Update"), 3, std::current_exception());
    }
    setCurrentIndex(-1);
    m_filling = false;
}

void ClientPopup::SetPopupToThis(const QString& name) {
    if (name.isEmpty())
        return;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == name) {
            select(i);
            return;
        }
    }
}

void ClientPopup::SetPopupToThis(const std::shared_ptr<Client>& client) {
    for (int i = 0; client && i < count(); ++i) {
        if (RowTag(i) == client) {
            select(i);
            return;
        }
    }
}

void ClientPopup::showPopup() {
    const int row = currentIndex();
    const auto chosen = RowTag(row);
    Update();
    if (chosen)
        SetPopupToThis(chosen);
    // "None", or a client deleted meanwhile: the project gets none.
    if (currentIndex() < 0 && row >= 0)
        select(0);
    QComboBox::showPopup();
}

std::shared_ptr<Client> ClientPopup::RowTag(int row) const {
    if (row < 0 || row >= count())
        return nullptr;
    return itemData(row).value<std::shared_ptr<Client>>();
}

void ClientPopup::select(int row) {
    const bool was = m_filling;
    m_filling = true;
    setCurrentIndex(row);
    m_filling = was;
}

void ClientPopup::rowChosen(int row) {
    if (m_filling || row < 0)
        return;
    // A client row is never a command, whatever its name.
    if (RowTag(row))
        return;
    const QString text = itemText(row);
    if (text == kNewClient) {
        // Cancelled, the editor leaves the client chosen before: a project's
        // client (and the address its invoices go to) is never dropped by a
        // look at the editor.
        const auto before = m_chosen;
        auto* editor = new wClientEdit(nullptr, window());
        if (NameOfProjectBeingCreated && !NameOfProjectBeingCreated->text().isEmpty())
            editor->AddProjectUnderConstruction(NameOfProjectBeingCreated->text(),
                                                ProjectBeingCreated ? ProjectBeingCreated() : nullptr);
        editor->ShowModal();
        const auto made = editor->theClient;
        delete editor;
        if (made) {
            Update();
            SetPopupToThis(made);
        } else {
            select(0);
            SetPopupToThis(before);
        }
    } else if (text == kEditClients) {
        // The client chosen before stays chosen when it still exists: only
        // looking at the list never drops a project's client.
        const auto before = m_chosen;
        auto* manager = new wClientManager(window());
        manager->setAttribute(Qt::WA_DeleteOnClose, false);
        manager->ShowModal();
        delete manager;
        Update();
        select(0);
        for (int i = 0; before && i < count(); ++i)
            if (RowTag(i) == before)
                select(i);
    }
}
