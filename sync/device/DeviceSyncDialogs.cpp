/*
 * Asks the device sync questions in message boxes that open without blocking and hand their answer
 * to a callback. A box's finished signal runs that callback, which works the answer out from the
 * clicked button, and the box then deletes itself. Callers reach the dialogs through one access
 * point, which prefers an installed replacement over the built-in boxes.
 */
#include "sync/device/DeviceSyncDialogs.h"

#include "platform/desktop/DesktopShell.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Null means that the system dialogs are in use.
DeviceSyncDialogs* gInstalled = nullptr;

// A question box the user can also close without choosing (Escape or the
// window's close button), which a box of "Sync" and "Don't Sync" alone
// would refuse: that answers Closed.
class ClosableBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // The base class ignores a close when it finds no escape button among its buttons. Rejecting
    // here ends the box with no button clicked, which the permission question reads as Closed.
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        reject();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

class SystemDialogs : public DeviceSyncDialogs {
public:
    void AskPermission(const QString& deviceName, std::function<void(Answer)> answered) override {
        auto* box = new ClosableBox(QMessageBox::Question, QStringLiteral("Sync Bellwick"),
                                    PermissionMessage(deviceName), QMessageBox::NoButton);
        // A device names itself: its name must not be read as markup.
        box->setTextFormat(Qt::PlainText);
        box->setInformativeText(PermissionExplanation());
        QAbstractButton* sync = box->addButton(QStringLiteral("Sync"), QMessageBox::AcceptRole);
        QAbstractButton* dontSync = box->addButton(QStringLiteral("Don't Sync"), QMessageBox::DestructiveRole);
        box->setDefaultButton(qobject_cast<QPushButton*>(sync));
        box->setAttribute(Qt::WA_DeleteOnClose);
        // The box is still alive here, as delete-on-close defers the deletion to the event loop.
        // With neither button clicked, clickedButton() is null and matches neither pointer, so the
        // answer is Closed.
        QObject::connect(box, &QMessageBox::finished, box, [box, sync, dontSync, answered](int) {
            const QAbstractButton* clicked = box->clickedButton();
            answered(clicked == sync ? Answer::Sync : clicked == dontSync ? Answer::DontSync : Answer::Closed);
        });
        box->open();
    }
    void AskUpdate(const QString& text, std::function<void(bool)> answered) override {
        auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Update Required."), text,
                                    QMessageBox::Yes | QMessageBox::No);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Escape counts as No here, since No is the box's escape button; whatever isn't Yes
        // answers false.
        QObject::connect(box, &QMessageBox::finished, box, [box, answered](int) {
            answered(box->standardButton(box->clickedButton()) == QMessageBox::Yes);
        });
        box->open();
    }
    void OpenPage(const QUrl& page) override { DesktopShell::instance().openUrlOrTell(page); }
};

}  // namespace

DeviceSyncDialogs::~DeviceSyncDialogs() = default;

DeviceSyncDialogs& DeviceSyncDialogs::instance() {
    if (gInstalled)
        return *gInstalled;
    // Built on the first call that finds nothing installed, then kept until the program ends.
    static SystemDialogs system;
    return system;
}

// Only the pointer is kept, so the installer must put nullptr back before destroying its object.
void DeviceSyncDialogs::setInstance(DeviceSyncDialogs* dialogs) {
    gInstalled = dialogs;
}

QString DeviceSyncDialogs::PermissionMessage(const QString& deviceName) {
    return QStringLiteral("Allow ") + deviceName + QStringLiteral(" to sync with Bellwick?");
}

QString DeviceSyncDialogs::PermissionExplanation() {
    return QStringLiteral("Your sessions and expenses will be shared and updated automatically anytime both "
                          "copies of Bellwick are open. \n\nIf you did not ask for this, you should select "
                          "Don't Sync.");
}
