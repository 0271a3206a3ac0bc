#include "windows/cloud/ServerWranglerWindow.h"

#include "core/utils/UtilsMail.h"
#include "platform/desktop/DesktopShell.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>

ServerWranglerWindow::ServerWranglerWindow(QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Bellwick Sync"));
    resize(600, 140);
    // The controls keep their design places and sizes: a smaller window
    // would cut their texts or lay them over each other.
    setMinimumSize(600, 140);
    setSizeGripEnabled(true);
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);

    Label1 = new QLabel(QStringLiteral("Cloud syncing is not available right now.\n\nThe server is probably "
                                       "misbehaving and we've got server wranglers en route."),
                        this);
    Label1->setGeometry(20, 20, 560, 58);
    Label1->setWordWrap(true);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setGeometry(506, 107, 74, 20);
    btnOk->setDefault(true);
    btnContactSupport = new QPushButton(QStringLiteral("Contact Support"), this);
    btnContactSupport->setGeometry(345, 107, 149, 20);
    btnContactSupport->setAutoDefault(false);

    // File > Close Window.
    auto* close = new QAction(QStringLiteral("&Close Window"), this);
    // Every key of Close, Ctrl+W among them (setShortcut would keep only the
    // first, Ctrl+F4 on Linux).
    close->setShortcuts(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    addAction(close);

    connect(btnOk, &QPushButton::clicked, this, &ServerWranglerWindow::btnOk_Action);
    connect(btnContactSupport, &QPushButton::clicked, this, &ServerWranglerWindow::btnContactSupport_Action);
}

void ServerWranglerWindow::btnOk_Action() {
    accept();
}

void ServerWranglerWindow::btnContactSupport_Action() {
    DesktopShell::instance().openUrlOrTell(QUrl(Utils::GetMailURL(QStringLiteral("BUG REPORT"), QString())));
    accept();
}

void ServerWranglerWindow::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    // The buttons keep their distance from the right and bottom edges.
    const int w = event->size().width();
    const int h = event->size().height();
    btnOk->move(w - 600 + 506, h - 140 + 107);
    btnContactSupport->move(w - 600 + 345, h - 140 + 107);
}
