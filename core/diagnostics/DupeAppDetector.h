#pragma once

#include "platform/files/FolderItem.h"

#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QLocalServer;

// Makes sure only one copy of the program works on the user's data. The first
// copy holds an exclusive lock on "BellwickSocket.lock" and listens on the
// local socket "BellwickSocket", both in the user's private runtime folder
// (never in the application-support folder, so a missing one cannot let two
// copies run). A later copy (a dupe) fails to take the lock, connects, hands
// over the document it was launched with (its absolute path in UTF-8) or
// "?front?", and quits without saving. The kernel frees the lock when the
// first copy ends, also when it crashes.
//
// The first copy talks only to peers of the same user (the kernel's
// credentials of the connection); any other is dropped and logged.
// The first copy opens only what a data file can be: an existing, readable,
// regular file named by an absolute path, with the ".bwd" extension or a
// first line that marks a data file. Anything else is refused and logged.
// Main thread only.
class DupeAppDetector : public QObject {
    Q_OBJECT
public:
    // What the detector asks of the program; an action left empty does nothing
    // (quitWithoutSaving then defaults to a queued QCoreApplication::quit).
    struct Actions {
        std::function<bool(const QString& path)> openFile;  // true when opened
        std::function<void()> bringToFront;
        std::function<void()> showHiddenWindows;
        std::function<void()> quitWithoutSaving;
    };

    static constexpr int kMaxMessageBytes = 64 * 1024;

    // Takes the lock or connects to the copy that holds it, in the runtime
    // folder (UserFolders::runtime()).
    explicit DupeAppDetector(Actions actions, QObject* parent = nullptr);
    // The same in another folder (tests).
    DupeAppDetector(Actions actions, const QString& folder, QObject* parent = nullptr);
    ~DupeAppDetector() override;

    // True when another copy held the lock when this one was made.
    bool WeAreADupeApp() const { return m_weAreADupeApp; }
    // Tries the lock again: true when another copy holds it (false for the
    // holder itself).
    bool AnotherAppExists();
    // A dupe sends "?front?" 1 ms later and quits; nothing in the first copy.
    void AppLaunchWithNewDocument();
    // A dupe sends the document's path 1 ms later and quits.
    void AppLaunchWithOpenDocument(const FolderItem& file);
    // Writes the text to the first copy when connected.
    void Send(const QByteArray& text);
    void Quit();
    // The deferred step of the two launch calls.
    void WaitNotification();

    // A socket error of a connection from another copy. Counted, except the
    // normal end of a connection; from the 51st on each one is logged as
    // "Network access difficulty.".
    void Event_Error(QLocalSocket::LocalSocketError error);
    int Errors() const { return m_errors; }
    const QString& socketPath() const { return m_socketPath; }
    // Tests: the user id a peer must have (normally this process's own).
    void SetAllowedPeerUidForTests(uint uid) { m_allowedPeerUid = uid; }

    // Whether a handed-over text names a document this program may open;
    // `why` receives the reason when not.
    static bool isAcceptableDocument(const QString& path, QString* why = nullptr);

private:
    void construct(const QString& folder);
    void acceptConnections();
    void handleMessage(const QByteArray& message);
    bool peerIsOurUser(QLocalSocket* peer) const;

    Actions m_actions;
    QString m_socketPath;
    int m_lockFd = -1;
    bool m_weAreADupeApp = false;
    int m_errors = 0;
    uint m_allowedPeerUid;
    FolderItem m_documentToOpen;
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_toFirstCopy = nullptr;
    QTimer m_waitTimer;
};
