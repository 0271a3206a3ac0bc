/*
 * Tells the user that an update is needed and ends the program whichever of its three buttons is
 * pressed. Each action opens its mail or page first, if it has one, and then goes through
 * quitAndClose. The quit step and the page address sit in static storage that can be replaced from
 * outside.
 */
#include "windows/cloud/SchemaMismatchDialog.h"

#include "core/utils/UtilsMail.h"
#include "platform/desktop/DesktopShell.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

SchemaMismatchDialog::SchemaMismatchDialog(QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Update Needed"));
    setModal(true);
    setFixedSize(600, 118);
    setMinimumSize(64, 64);
    // Qt::CustomizeWindowHint drops the usual title bar extras, so only the title is asked for and
    // no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    btnQuit = new QPushButton(QStringLiteral("Quit"), this);
    btnQuit->setGeometry(127, 85, 80, 22);
    btnQuit->setDefault(true);
    btnQuit->setAutoDefault(true);
    btnContactSupport = new QPushButton(QStringLiteral("Contact Support"), this);
    btnContactSupport->setGeometry(227, 85, 125, 22);
    btnContactSupport->setAutoDefault(false);
    btnDownload = new QPushButton(QStringLiteral("Update"), this);
    btnDownload->setGeometry(372, 85, 98, 22);
    btnDownload->setAutoDefault(false);
    lblMessage = new QLabel(
        QStringLiteral("You need to update Bellwick to continue and sync to your other devices."), this);
    lblMessage->setGeometry(46, 32, 508, 41);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTabOrder(btnQuit, btnContactSupport);
    setTabOrder(btnContactSupport, btnDownload);

    connect(btnQuit, &QPushButton::clicked, this, &SchemaMismatchDialog::btnQuit_Action);
    connect(btnContactSupport, &QPushButton::clicked, this, &SchemaMismatchDialog::btnContactSupport_Action);
    connect(btnDownload, &QPushButton::clicked, this, &SchemaMismatchDialog::btnDownload_Action);
}

// Returns a reference to one hook shared by all dialogs, so a caller sets it by assignment.
// Assigning an empty function brings back the normal quit.
std::function<void()>& SchemaMismatchDialog::QuitHook() {
    static std::function<void()> hook;
    return hook;
}

QString& SchemaMismatchDialog::DownloadPage() {
    static QString page = QStringLiteral("https://bellwick.app/download");
    return page;
}

// QCoreApplication::quit only asks the event loop to end and then returns, so accept() still runs
// and closes this modal dialog. A hook has to return as well for that to happen.
void SchemaMismatchDialog::quitAndClose() {
    if (QuitHook())
        QuitHook()();
    else
        QCoreApplication::quit();
    accept();
}

void SchemaMismatchDialog::btnQuit_Action() {
    quitAndClose();
}

void SchemaMismatchDialog::btnContactSupport_Action() {
    DesktopShell::instance().openUrlOrTell(QUrl(Utils::GetMailURL(QStringLiteral("BUG REPORT"), QString())));
    quitAndClose();
}

void SchemaMismatchDialog::btnDownload_Action() {
    // The address is read at the click, so a change to DownloadPage() also reaches a dialog that
    // is already open.
    DesktopShell::instance().openUrlOrTell(QUrl(DownloadPage()));
    quitAndClose();
}
