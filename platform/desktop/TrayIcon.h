#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;
class QSystemTrayIcon;

// The program's one icon in the desktop's tray (status notifier or XEmbed
// system tray). The global menus show their status face or their
// notification-area face on it. Without a tray the layer is "not
// available": everything may still be called and nothing is shown.
// Main thread only.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Why the icon was activated: a left click, the context request, a
    // double click (XEmbed hosts) or a middle click (the secondary
    // activation of status notifier hosts).
    enum class Reason { Trigger, Context, DoubleClick, MiddleClick };

    ~TrayIcon() override;

    virtual bool Available() const = 0;
    virtual void SetIcon(const QIcon& icon) = 0;
    virtual void SetToolTip(const QString& text) = 0;
    // The menu the tray shows on a context request; not owned.
    virtual void SetContextMenu(QMenu* menu) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Pops the menu up at the pointer without waiting for a choice.
    virtual void PopUp(QMenu* menu) = 0;

    // The layer the program uses: the system tray unless a test installed
    // another. The installed layer is not owned.
    static TrayIcon& instance();
    // The layer in use, without making the system one; null before.
    static TrayIcon* current();
    static void Install(TrayIcon* layer);

Q_SIGNALS:
    void activated(TrayIcon::Reason reason);
};

// Over one QSystemTrayIcon.
class SystemTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    SystemTrayIcon();
    ~SystemTrayIcon() override;
    bool Available() const override;
    void SetIcon(const QIcon& icon) override;
    void SetToolTip(const QString& text) override;
    void SetContextMenu(QMenu* menu) override;
    void SetVisible(bool visible) override;
    void PopUp(QMenu* menu) override;

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

// Keeps in memory what a tray would show, and lets tests activate it.
class MemoryTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit MemoryTrayIcon(bool available = true) : m_available(available) {}
    bool Available() const override { return m_available; }
    void SetIcon(const QIcon& icon) override;
    void SetToolTip(const QString& text) override;
    void SetContextMenu(QMenu* menu) override { ContextMenu = menu; }
    void SetVisible(bool visible) override { Visible = visible; }
    void PopUp(QMenu* menu) override { PoppedUp << menu; }

    // What a host does on a click: the context request opens the context
    // menu (its aboutToShow runs, as a tray's would); every reason is then
    // reported.
    void Activate(Reason reason);

    QIcon Icon;
    QImage IconImage;  // the icon at 32 pixels
    QString ToolTip;
    QPointer<QMenu> ContextMenu;
    bool Visible = false;
    QList<QPointer<QMenu>> PoppedUp;
    int ContextMenusShown = 0;
    // A tray that refuses icon and tooltip changes (RuntimeException).
    bool FailIconChanges = false;

private:
    bool m_available;
};
