/*
 * Shows the store's clients in a list and keeps that list in step with the store, whether a change
 * starts at this window's buttons or elsewhere. ManagerBoxClient fills itself from the client
 * store and hands back the Client of a row; wClientManager takes the selected rows to an editor or
 * to the store's Delete. The list is then refilled from the store, not patched row by row. Changes
 * from elsewhere arrive through one listener that sits on two buses, and end in a deferred refill.
 * The constructor registers that listener and the destructor takes it off again.
 */
#include "windows/clients/wClientManager.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/SyncableData.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/RecordsCloud.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/IncomingRow.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "windows/clients/wClientEdit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

ManagerBoxClient::ManagerBoxClient(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(false);
    Update();
}

// Starts from nothing on every call: earlier rows, item pointers and the selection are gone
// afterwards, so a caller that needs the selection must save the clients first, as
// followClientChange does. Without an app or a client store the list ends up empty.
void ManagerBoxClient::Update() {
    clear();
    App* app = App::instance();
    if (!app || !app->ClientKeeper)
        return;
    for (const auto& client : app->ClientKeeper->GetAllAlphabetical()) {
        if (!client) {
            Debug::Warning(QStringLiteral("ManagerBoxClient.Update nil client"), 3);
            continue;
        }
        auto* item = new QListWidgetItem(client->Name());
        item->setSizeHint(QSize(0, 21));
        // The row holds a shared_ptr, so the Client object lives at least as long as its row, even
        // after the store has dropped it. It also keeps two clients with the same name apart.
        item->setData(kClientRole, QVariant::fromValue(client));
        addItem(item);
    }
}

// QListWidget::item returns null for a row out of range, so the -1 of firstSelectedRow comes out
// as a null client.
std::shared_ptr<Client> ManagerBoxClient::ClientAt(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(kClientRole).value<std::shared_ptr<Client>>() : nullptr;
}

wClientManager::wClientManager(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit Clients"));
    resize(492, 426);
    // The controls keep their design places and sizes: a smaller window
    // would cut their texts or lay them over each other.
    setMinimumSize(492, 426);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setAttribute(Qt::WA_DeleteOnClose);

    // The white panel behind the list; in dark mode the list shows its own
    // background.
    Rectangle1 = new QFrame(this);
    Rectangle1->setGeometry(0, 0, 372, 426);
    Rectangle1->setAutoFillBackground(true);
    QPalette white = Rectangle1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Rectangle1->setPalette(white);
    Rectangle1->setVisible(!ColourScheme::IsDarkMode());

    lbClient = new ManagerBoxClient(this);
    lbClient->setGeometry(13, 12, 359, 414);
    OKBut = new PushButtonAutoAdjust(QStringLiteral("OK"), this);
    OKBut->setGeometry(403, 386, 69, 20);
    OKBut->setDefault(true);
    OKBut->setAutoDefault(true);
    pbEdit = new QPushButton(QStringLiteral("Edit..."), this);
    pbEdit->setGeometry(392, 52, 80, 20);
    pbEdit->setEnabled(false);
    pbEdit->setAutoDefault(false);
    pbDelete = new QPushButton(QStringLiteral("Delete"), this);
    pbDelete->setGeometry(392, 84, 80, 20);
    pbDelete->setEnabled(false);
    pbDelete->setAutoDefault(false);
    pbNew = new QPushButton(QStringLiteral("New..."), this);
    pbNew->setGeometry(392, 20, 80, 20);
    pbNew->setAutoDefault(false);
    setTabOrder(lbClient, OKBut);
    setTabOrder(OKBut, pbEdit);
    setTabOrder(pbEdit, pbDelete);
    setTabOrder(pbDelete, pbNew);

    connect(lbClient, &QListWidget::itemSelectionChanged, this, [this] { lbClient_Change(); });
    connect(lbClient, &QListWidget::itemDoubleClicked, this, [this] { lbClient_DoubleClick(); });
    connect(OKBut, &QPushButton::clicked, this, [this] { OKBut_Action(); });
    connect(pbEdit, &QPushButton::clicked, this, [this] { pbEdit_Action(); });
    connect(pbDelete, &QPushButton::clicked, this, [this] { pbDelete_Action(); });
    connect(pbNew, &QPushButton::clicked, this, [this] { pbNew_Action(); });

    // Turns null when the window is destroyed, so a late call of the listener does nothing.
    QPointer<wClientManager> self(this);
    // Changes made here reach the change keeper's bus; a sync's rows reach
    // the client store on the bus of incoming rows without passing there.
    mClientChanges = std::make_shared<FunctionListener>([self](const QVariant& value) {
        // A QVariant holding some other type yields a null SyncableDataPtr, and the cast of that
        // is null too; only then is the value tested as an incoming row.
        if (self && (std::dynamic_pointer_cast<Client>(value.value<SyncableDataPtr>()) ||
                     IncomingRow::rowOfKind(value, QStringLiteral("Client"))))
            self->followClientChange();
        return false;
    });
    App* app = App::instance();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->BroadcastToMe(mClientChanges);
    if (const auto incoming = RecordsCloud::IncomingRowsOf(app))
        incoming->Register(mClientChanges);
}

// The buses are told which listener to drop by its raw pointer, so this must happen while
// mClientChanges still holds it.
wClientManager::~wClientManager() {
    App* app = App::instance();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->DeregisterBroadcasting(mClientChanges.get());
    if (const auto incoming = RecordsCloud::IncomingRowsOf(app))
        incoming->DeRegister(mClientChanges.get());
}

// Folds a burst of changes into one refill: if 50 client rows arrive before the event loop turns,
// the first queues the timer and the other 49 return at once. The delay also leaves the rows in
// place for code that is still walking them, such as the loop in pbDelete_Action. With this window
// as the timer's context, a queued refill is dropped if the window goes away first.
void wClientManager::followClientChange() {
    if (mRebuildQueued)
        return;
    mRebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that a change arriving during the refill queues another one.
        mRebuildQueued = false;
        // Remembers clients, not row numbers, because a new or renamed client shifts the rows. If
        // row 2 was selected and a new client sorts in above it, the same client is selected again
        // at row 3. A deleted client is simply not found.
        std::vector<std::shared_ptr<Client>> selected;
        for (int i = 0; i < lbClient->count(); ++i)
            if (lbClient->item(i)->isSelected())
                selected.push_back(lbClient->ClientAt(i));
        lbClient->Update();
        for (int i = 0; i < lbClient->count(); ++i)
            if (std::find(selected.begin(), selected.end(), lbClient->ClientAt(i)) != selected.end())
                lbClient->item(i)->setSelected(true);
        lbClient_Change();
    });
}

std::function<void(wClientManager*)>& wClientManager::ModalShowingForTests() {
    static std::function<void(wClientManager*)> hook;
    return hook;
}

// With Qt::WA_DeleteOnClose set, exec() deletes the dialog once it has closed. The window must
// therefore come from new, and the caller must not touch it after this returns. With the test hook
// set, nothing is deleted here.
void wClientManager::ShowModal() {
    if (ModalShowingForTests()) {
        ModalShowingForTests()(this);
        return;
    }
    // Set before exec(), which would otherwise make the dialog block the whole application even
    // when it has a parent.
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    exec();
}

// Moves the controls by the growth over the 492 x 426 design size. At 592 x 476, dw is 100 and dh
// is 50: the list becomes 459 x 464 and OK moves to (503, 436). These numbers repeat the
// constructor's, so change both together. OK keeps its current width instead of a fixed one.
void wClientManager::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int dw = width() - 492, dh = height() - 426;
    lbClient->setGeometry(13, 12, 359 + dw, 414 + dh);
    OKBut->setGeometry(403 + dw, 386 + dh, OKBut->width(), 20);
    pbEdit->setGeometry(392 + dw, 52, 80, 20);
    pbDelete->setGeometry(392 + dw, 84, 80, 20);
    pbNew->setGeometry(392 + dw, 20, 80, 20);
}

void wClientManager::keyPressEvent(QKeyEvent* event) {
    // Escape takes the same way out as the OK button.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

int wClientManager::firstSelectedRow() const {
    for (int i = 0; i < lbClient->count(); ++i)
        if (lbClient->item(i)->isSelected())
            return i;
    return -1;
}

void wClientManager::lbClient_Change() {
    const bool any = !lbClient->selectedItems().isEmpty();
    pbEdit->setEnabled(any);
    pbDelete->setEnabled(any);
}

void wClientManager::lbClient_DoubleClick() {
    pbEdit_Action();
}

void wClientManager::OKBut_Action() {
    close();
}

// Edits one client even when several are selected: with rows 2 and 5 selected, row 2 opens. The
// refill afterwards drops the selection, so Edit and Delete go grey until a row is picked again.
void wClientManager::pbEdit_Action() {
    const auto client = lbClient->ClientAt(firstSelectedRow());
    if (!client) {
        UserDialogs::instance().Beep();
        return;
    }
    // A client deleted in another manager since this list was filled: the
    // list catches up instead of opening an editor on it.
    if (App* app = App::instance(); !app || !app->ClientKeeper || app->ClientKeeper->Get(client->UID()) != client) {
        UserDialogs::instance().Beep();
        lbClient->Update();
        lbClient_Change();
        return;
    }
    auto* editor = new wClientEdit(nullptr, this);
    // The local shared_ptr keeps the client alive while the editor is open, even if a queued
    // refill clears the rows meanwhile.
    editor->SetClient(client);
    editor->ShowModal();
    delete editor;
    lbClient->Update();
    lbClient_Change();
}

void wClientManager::pbNew_Action() {
    auto* editor = new wClientEdit(nullptr, this);
    editor->ShowModal();
    // Must be read before the editor is deleted. A null theClient means no client was made, and
    // the list with its selection is left alone.
    const bool made = editor->theClient != nullptr;
    delete editor;
    if (made) {
        lbClient->Update();
        lbClient_Change();
    }
}

void wClientManager::pbDelete_Action() {
    const int selected = int(lbClient->selectedItems().size());
    const QString question = (selected == 1 ? QStringLiteral("Delete this client?")
                                            : QStringLiteral("Delete selected clients?")) +
                             QStringLiteral("\n\nDeleting a client will not delete any projects or sessions.");
    if (UserDialogs::instance().Box(question, UserDialogs::Icon::Caution, UserDialogs::Buttons::YesNo) !=
        UserDialogs::Answer::Yes)
        return;
    try {
        // Reads the selection from the rows during the loop, which works because refills wait for
        // the event loop and do not shift rows here.
        for (int i = lbClient->count() - 1; i >= 0; --i) {
            if (!lbClient->item(i)->isSelected())
                continue;
            const auto client = lbClient->ClientAt(i);
            if (!client) {
                Debug::Warning(QStringLiteral("wClientManager.pbDelete.Action"), 3);
                continue;
            }
            App::instance()->ClientKeeper->Delete(client);
        }
    } catch (...) {
        // Gets the exception first and may throw it on; only what it lets pass is logged as a
        // warning.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wClientManager.pbDelete.Action"), 3, std::current_exception());
        return;
    }
    lbClient->Update();
    lbClient_Change();
}
