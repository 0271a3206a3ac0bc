#pragma once

#include <QString>

#include <memory>

class NotificationService;

// The program's one door to the desktop's notifications. The desktop's
// service delivers at once, so a delay is kept here by a single-shot timer
// before the notification is handed over. Main thread.
namespace NotificationsBase {

// Opens the service once (the desktop's, or the one installed for tests);
// without one nothing is ever posted.
void Init();
// True once Init found a service.
bool Available();
// Posts title, subtitle and text after delay seconds (0 means 0.1 s).
// Before Init: a warning, and nothing is posted.
void SendNotification(const QString& title, const QString& subtitle, const QString& text, double delay);

// Tests: the service Init opens instead of the desktop's, and forgetting
// what Init chose.
void SetServiceForTests(std::shared_ptr<NotificationService> service);
void ResetForTests();

}  // namespace NotificationsBase
