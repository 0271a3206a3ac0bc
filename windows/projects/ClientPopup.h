#pragma once

#include <QComboBox>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class Client;
class Project;
class QLineEdit;

// The client chooser of the project dialog: "None", a separator, the
// clients in alphabetical order (plain names; the Client in the item data)
// and, unless HideNewAndEdit, a separator and the command rows "New
// Client..." and "Edit Clients...", which open the client editor or the
// client list modally and then bring the rows up to date. Selections made by
// code never run a command. Main thread only.
class ClientPopup : public QComboBox {
    Q_OBJECT
public:
    static inline const QString kNewClient = QStringLiteral("New Client...");
    static inline const QString kEditClients = QStringLiteral("Edit Clients...");

    explicit ClientPopup(QWidget* parent = nullptr);

    bool HideNewAndEdit = false;
    // The name of the project being made, offered to a new client.
    QPointer<QLineEdit> NameOfProjectBeingCreated;
    // The project of that name already in the store (edited, or made early
    // for its team), if any: the new client's editor lists it once, under
    // the name typed for it.
    std::function<std::shared_ptr<Project>()> ProjectBeingCreated;

    // Rebuilds the rows from the client store; no row is selected after.
    void Update();
    // Selects the first row of that text; an empty name or no such row
    // leaves the selection.
    void SetPopupToThis(const QString& name);
    // Selects the row of this very client (another of its name stays
    // unselected); no such row leaves the selection.
    void SetPopupToThis(const std::shared_ptr<Client>& client);
    // The client of a row; none for "None", separators and commands.
    std::shared_ptr<Client> RowTag(int row) const;
    // Opens the list on the clients of now (made, renamed or deleted in
    // another window since the rows were built), the choice kept while its
    // client lives.
    void showPopup() override;

private:
    void rowChosen(int row);
    // Selects a row without acting on it.
    void select(int row);
    std::shared_ptr<Client> m_chosen;
    bool m_filling = false;
};
