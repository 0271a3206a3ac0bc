/*
 * Reaches the tray through one shared slot that holds the layer in use. Install fills the slot, or
 * instance() does when it finds it empty, and a layer empties it on its own destruction. The
 * system layer passes calls on to a QSystemTrayIcon and turns that icon's clicks into activated;
 * the memory layer records calls and raises activated when told to.
 */
#include "platform/desktop/TrayIcon.h"

#include "platform/RuntimeException.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

TrayIcon*& installed() {
    static TrayIcon* layer = nullptr;
    return layer;
}

}  // namespace

TrayIcon::~TrayIcon() {
    // Destroying a layer that has already been replaced leaves its successor installed.
    if (installed() == this)
        installed() = nullptr;
}

TrayIcon& TrayIcon::instance() {
    if (!installed()) {
        // Lives until the program ends, as the tray icon does.
        static SystemTrayIcon* system = new SystemTrayIcon;
        // After Install(nullptr) this puts the same system layer back, since the static pointer
        // keeps it.
        installed() = system;
    }
    return *installed();
}

TrayIcon* TrayIcon::current() {
    return installed();
}

void TrayIcon::Install(TrayIcon* layer) {
    installed() = layer;
}

SystemTrayIcon::SystemTrayIcon() {
    // Decided once: returning here leaves m_icon null, so Available() stays false and the setters
    // do nothing.
    if (!qApp || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_icon = std::make_unique<QSystemTrayIcon>();
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        switch (why) {
        case QSystemTrayIcon::Trigger:
            Q_EMIT activated(Reason::Trigger);
            break;
        case QSystemTrayIcon::Context:
            Q_EMIT activated(Reason::Context);
            break;
        case QSystemTrayIcon::DoubleClick:
            Q_EMIT activated(Reason::DoubleClick);
            break;
        case QSystemTrayIcon::MiddleClick:
            Q_EMIT activated(Reason::MiddleClick);
            break;
        default:
            break;
        }
    });
}

SystemTrayIcon::~SystemTrayIcon() = default;

bool SystemTrayIcon::Available() const {
    return m_icon != nullptr;
}

void SystemTrayIcon::SetIcon(const QIcon& icon) {
    if (m_icon)
        m_icon->setIcon(icon);
}

void SystemTrayIcon::SetToolTip(const QString& text) {
    if (m_icon)
        m_icon->setToolTip(text);
}

void SystemTrayIcon::SetContextMenu(QMenu* menu) {
    if (m_icon)
        m_icon->setContextMenu(menu);
}

void SystemTrayIcon::SetVisible(bool visible) {
    if (m_icon)
        m_icon->setVisible(visible);
}

void SystemTrayIcon::PopUp(QMenu* menu) {
    if (m_icon && menu)
        menu->popup(QCursor::pos());
}

void MemoryTrayIcon::SetIcon(const QIcon& icon) {
    // Thrown before anything is stored, so the previous icon stays recorded.
    if (FailIconChanges)
        throw RuntimeException(QStringLiteral("the tray refused the icon"));
    Icon = icon;
    IconImage = icon.isNull() ? QImage() : icon.pixmap(32, 32).toImage();
}

void MemoryTrayIcon::SetToolTip(const QString& text) {
    if (FailIconChanges)
        throw RuntimeException(QStringLiteral("the tray refused the tooltip"));
    ToolTip = text;
}

void MemoryTrayIcon::Activate(Reason reason) {
    if (reason == Reason::Context && ContextMenu) {
        // Emitted by hand because no menu is popped up here; slots that fill the menu run before
        // activated is reported.
        Q_EMIT ContextMenu->aboutToShow();
        ++ContextMenusShown;
    }
    Q_EMIT activated(reason);
}
