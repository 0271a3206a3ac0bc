#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The questions device sync asks the user: whether a device may sync, and
// whether to fetch a newer version when a device speaks a newer protocol.
// Both are message boxes on the main thread that do not block the caller:
// the answer arrives through the callback when the box closes (never from
// inside the asking call in the system implementation). Tests install
// their own and answer when they choose. Main thread only.
class DeviceSyncDialogs {
public:
    enum class Answer { Sync, DontSync, Closed };

    virtual ~DeviceSyncDialogs();

    // "Allow <name> to sync with Bellwick?" with the buttons "Sync" (the
    // default) and "Don't Sync"; closing it any other way answers Closed.
    // The name is shown as plain text.
    virtual void AskPermission(const QString& deviceName, std::function<void(Answer)> answered) = 0;
    // "Update Required." with Yes and No; true for Yes.
    virtual void AskUpdate(const QString& text, std::function<void(bool yes)> answered) = 0;
    // Opens a page in the web browser.
    virtual void OpenPage(const QUrl& page) = 0;

    static DeviceSyncDialogs& instance();
    // Installs dialogs (not owned); nullptr goes back to the system ones.
    static void setInstance(DeviceSyncDialogs* dialogs);

    // The texts of the permission box.
    static QString PermissionMessage(const QString& deviceName);
    static QString PermissionExplanation();
};
