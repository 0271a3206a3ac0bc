#pragma once

#include <QDialog>
#include <QListWidget>

#include <functional>
#include <memory>

class Client;
class FunctionListener;
class QFrame;
class QPushButton;
class PushButtonAutoAdjust;

// The list of the "Edit Clients" window: one row per client of the store in
// the store's alphabetical order, the name exactly as stored, the Client in
// the row's item data (Qt::UserRole).
class ManagerBoxClient : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kClientRole = Qt::UserRole;
    explicit ManagerBoxClient(QWidget* parent = nullptr);
    void Update();
    std::shared_ptr<Client> ClientAt(int row) const;
};

// The "Edit Clients" window: lists the clients and creates, edits and
// deletes them through the client editor and the client store. It keeps no
// state of its own and is deleted when it closes. Main thread only.
class wClientManager : public QDialog {
    Q_OBJECT
public:
    explicit wClientManager(QWidget* parent = nullptr);
    ~wClientManager() override;

    QFrame* Rectangle1 = nullptr;
    ManagerBoxClient* lbClient = nullptr;
    PushButtonAutoAdjust* OKBut = nullptr;
    QPushButton* pbEdit = nullptr;
    QPushButton* pbDelete = nullptr;
    QPushButton* pbNew = nullptr;

    void lbClient_DoubleClick();
    void lbClient_Change();
    void OKBut_Action();
    void pbEdit_Action();
    void pbDelete_Action();
    void pbNew_Action();

    // Shows the window modally (the client popup) and returns when it closed.
    void ShowModal();

    // Test seam: when set, ShowModal calls it in place of the modal loop.
    static std::function<void(wClientManager*)>& ModalShowingForTests();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int firstSelectedRow() const;
    // Rebuilds the list once the changes of this turn of the event loop are
    // in, the selected clients still selected.
    void followClientChange();

    // Hears the clients made, renamed or deleted elsewhere (another window,
    // a sync) while the window is open.
    std::shared_ptr<FunctionListener> mClientChanges;
    bool mRebuildQueued = false;
};
