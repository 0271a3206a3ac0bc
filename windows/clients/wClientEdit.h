#pragma once

#include "ui/controls/BWWindow.h"
#include "ui/main/ProjectMenuResponder.h"
#include "windows/projects/NewProjectDialog.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class AddressBookPopup;
class Client;
struct Contact;
class HeldFields;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class cAddressBookContact;

// The "Edit Client" window: names a new client or renames one, and chooses
// the projects that belong to it. OK and Cancel only hide the window, so a
// caller that showed it modally reads theClient afterwards and then deletes
// it; the close box closes without applying or undoing anything. A project
// row carries its Project in the item data (Qt::UserRole); blank divider
// rows, the row of a project under construction and the "---" row below it
// carry none. Main thread only.
class wClientEdit : public BWWindow, public ProjectMenuResponder {
    Q_OBJECT
public:
    static constexpr int kProjectRole = Qt::UserRole;
    // Whether the row was shown ticked: a tick left as shown gives the
    // project nothing when its client was changed elsewhere meanwhile.
    static constexpr int kShownTickedRole = Qt::UserRole + 1;

    explicit wClientEdit(const std::shared_ptr<Client>& client = nullptr, QWidget* parent = nullptr);
    ~wClientEdit() override;

    // The client edited, or the client this window made; none while a new
    // client has not been made.
    std::shared_ptr<Client> theClient;

    QLabel* lName = nullptr;
    QLineEdit* tfName = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
    QListWidget* lbProjects = nullptr;
    QLabel* lName1 = nullptr;
    QPushButton* pbNewProject = nullptr;
    AddressBookPopup* CopyAddress = nullptr;

    // Shows a project that is being made or edited: a ticked row of the name
    // typed for it at the top, "---" below it, and no New Project. A project
    // already in the store (edited, or made early for its team) loses its
    // own row, so that it is listed once, as the dialog will save it.
    void AddProjectUnderConstruction(const QString& name, const std::shared_ptr<Project>& project = nullptr);
    void SetClient(const std::shared_ptr<Client>& client);
    bool CreateClient();
    bool EditClient();
    bool isAProjectSelected() const;
    void SetAllProjects() override {}
    // The project editor made a project: the list is rebuilt with it ticked,
    // keeping the rows that were ticked.
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;

    // Shows the window modally and returns when it is hidden (OK, Cancel,
    // the close box). With a parent it is modal on that window only.
    void ShowModal();
    // Test seam: when set, ShowModal calls it in place of the modal loop.
    static std::function<void(wClientEdit*)>& ModalShowingForTests();

    // ---- handlers ----
    void pbOK_Action();
    void pbCancel_Action();
    void pbNewProject_Action();
    // A click on a row: toggles a check-box row; other rows do nothing.
    void lbProjects_CellClick(int row);
    void CopyAddress_ContactChosen(const std::shared_ptr<cAddressBookContact>& contact);

    // The project editor the last New Project opened (for tests).
    NewProjectDialog* LastProjectDialog() const { return m_projectDialog; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape is the Cancel button's key, so it takes back what Cancel takes
    // back (the client New Project made); the dialog's own Escape would only
    // hide the window and leave theClient to the caller as if made with OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Ends a modal showing and hides the window; it is not deleted.
    void hideWindow();
    void AddProjects();
    void CreateOrModifyClient();
    void SetClientOnProjects();
    QListWidgetItem* addCheckRow(const QString& text, bool ticked);

    bool EraseClientOnCancel = false;
    // For a new client: the client and the invoice address each project had
    // before this window first gave it theClient, so that Cancel gives them
    // back rather than leaving the project with none, or billing from the
    // address of another project it was ticked with.
    struct Taken {
        std::weak_ptr<Project> project;
        std::weak_ptr<Client> former;
        std::shared_ptr<Contact> address;
    };
    std::vector<Taken> mFormerClients;
    // For a new client: every project this window gave theClient (ticked
    // here, or made through New Project for it). Cancel takes the client
    // back from these only.
    std::vector<std::weak_ptr<Project>> mGivenHere;
    bool givenHere(const std::shared_ptr<Project>& project) const;
    QPointer<NewProjectDialog> m_projectDialog;
    // The client's name as the window holds it (HeldFields): a field left
    // as it was shows and keeps the name as it is by then (renamed
    // elsewhere meanwhile, perhaps); an edit is merged with such a rename.
    HeldFields* mHeld = nullptr;
    bool nameTouched() const;
};
