#pragma once

#include <QList>
#include <QString>

#include <memory>

// Where notifications go. Linux: the freedesktop service on the session
// bus, whose default action on a notification we posted reaches
// NotificationsCenter::NotificationClicked. Tests use MemoryNotifications.
// Main thread.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Shows a notification now; the texts are plain (escaped here for
    // servers that read markup).
    virtual void Notify(const QString& title, const QString& subtitle, const QString& body) = 0;

    // The desktop's service, or null when there is no session bus or no
    // notification service on it ("not available").
    static std::shared_ptr<NotificationService> OpenDesktop();
    // &, < and > escaped.
    static QString EscapeMarkup(const QString& text);
};

// The in-memory stand-in: keeps what it was given; Click plays the user's
// click on the default action of the last notification.
class MemoryNotifications : public NotificationService {
public:
    struct Shown {
        QString title, subtitle, body;
    };
    void Notify(const QString& title, const QString& subtitle, const QString& body) override;
    void Click();
    QList<Shown> shown;
};
