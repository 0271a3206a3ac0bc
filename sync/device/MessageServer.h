#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <memory>

class MessageParser;
class Preferences_o;
class QTcpServer;
class QTcpSocket;

// The bounds that keep one device connection from holding memory or a
// connection slot for ever. Each is a setting of the server.
struct DeviceSyncLimits {
    // A message outside a document, its NUL not counted.
    qint64 MessageBytes = 4096;
    // A document announced by its length (the data file's preference sets
    // it when the server starts).
    qint64 DocumentBytes = qint64(64) << 20;
    // A hello's key and name, in characters.
    int KeyOrNameChars = 255;
    // A connection silent this long while the desktop waits for it is closed.
    int IdleMs = 60 * 1000;
    // A connection not done this long after it opened is closed. Neither
    // wait counts while a permission dialog is open; the idle wait also not
    // while the desktop builds its document.
    int OverallMs = 15 * 60 * 1000;
    int MaxConnections = 8;
};

// The listening side of local-network device sync: a TCP server on a port
// the system chooses, announced by DNS-SD under the computer's name, which
// hands every device connection to a MessageParser.
//
// The server listens and announces only while device sync is switched on
// (WinPrefsSyncWifi) and never in safe mode. It follows the preference:
// switching it on starts listening and announcing; switching it off
// withdraws the announcement, stops listening and closes the open
// connections. A connection leaves MySockets when it ends. Main thread.
class MessageServer : public QObject {
    Q_OBJECT
public:
    static const QString kServiceType;

    // Starts at once when device sync is on; follows the preferences of the
    // current App from here on.
    explicit MessageServer(bool safeMode, const QHostAddress& address = QHostAddress::Any,
                           const DeviceSyncLimits& limits = DeviceSyncLimits());
    ~MessageServer() override;

    // Device sync switched on or off.
    void SyncWifiChanged(bool on);
    // At quit: connections closed, listening stopped, announcement withdrawn;
    // the server never starts again.
    void PrepareToClose();

    bool Listening() const;
    // The port listened on; 0 when not listening.
    quint16 Port() const;

    // Makes the connection object for an accepted socket (null, with the
    // warning "MessageServer.AddSocket", on failure).
    MessageParser* Event_AddSocket(QTcpSocket* socket);
    // The listening socket's errors; a lost connection is no error.
    void Event_Error(int code);

    // The open connections, oldest first.
    QList<MessageParser*> MySockets;
    DeviceSyncLimits Limits;
    QHostAddress Address;
    // True while a permission dialog is open for one of the connections:
    // a second one is not asked.
    bool PermissionDialogOpen = false;

private:
    void start();
    void stop();
    void acceptConnections();
    void connectionEnded(MessageParser* connection);

    QTcpServer* mTcp = nullptr;
    const bool mSafeMode;
    bool mClosed = false;
    std::weak_ptr<Preferences_o> mPrefs;
    int mFollower = 0;
};
