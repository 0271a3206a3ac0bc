#pragma once

#include <QComboBox>
#include <QPointer>

#include <memory>
#include <vector>

class Client;
class QLineEdit;

// The client chooser of the project dialog: "None", a separator, the
// clients in alphabetical order and, unless HideNewAndEdit, a separator and
// the command rows "New Client..." and "Edit Clients...". The command rows
// open the client editor and the client list through the window registry;
// the client editor of this build makes no client from here, so "New
// Client..." selects "None" afterwards. Main thread only.
class ClientPopup : public QComboBox {
    Q_OBJECT
public:
    static inline const QString kNewClient = QStringLiteral("New Client...");
    static inline const QString kEditClients = QStringLiteral("Edit Clients...");

    explicit ClientPopup(QWidget* parent = nullptr);

    bool HideNewAndEdit = false;
    // The name of the project being made, offered to a new client.
    QPointer<QLineEdit> NameOfProjectBeingCreated;

    // Rebuilds the rows from the client store; the selection returns to
    // "None".
    void Update();
    // Selects the first row of that text; an empty name or no such row
    // leaves the selection.
    void SetPopupToThis(const QString& name);
    // The client of a row; none for "None", separators and commands.
    std::shared_ptr<Client> RowTag(int row) const;

private:
    void rowChosen(int row);
    std::vector<std::shared_ptr<Client>> m_tags;
    bool m_filling = false;
};
