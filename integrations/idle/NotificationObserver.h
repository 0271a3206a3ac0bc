#pragma once

#include <QObject>
#include <QString>

// Receives the desktop's screen-lock and appearance notices under the names
// "com.apple.screenIsLocked", "com.apple.screenIsUnlocked" and
// "AppleInterfaceThemeChangedNotification" (letter case ignored). Main thread.
class NotificationObserver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void GotNotification(const QString& name);
};
