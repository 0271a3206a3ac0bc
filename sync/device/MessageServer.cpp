/*
 * Opens and closes the TCP listener for device sync as the preference changes, and keeps the list
 * of live connections. The constructor subscribes to the preference, whose callback leads through
 * SyncWifiChanged to start or stop; the two can alternate as often as the user switches. An
 * accepted socket becomes a MessageParser in MySockets, and its ended signal takes it out again.
 * Once PrepareToClose has set mClosed, SyncWifiChanged does nothing.
 */
#include "sync/device/MessageServer.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "settings/Preferences_o.h"
#include "sync/device/MessageParser.h"
#include "sync/device/NetworkUtils.h"

#include <QTcpServer>
#include <QTcpSocket>

const QString MessageServer::kServiceType = QStringLiteral("_bellwick-sync._tcp.");

MessageServer::MessageServer(bool safeMode, const QHostAddress& address, const DeviceSyncLimits& limits)
    : Limits(limits), Address(address), mSafeMode(safeMode) {
    try {
        if (mSafeMode) {
            Debug::Warning(QStringLiteral("iPhone sync is off due to safemode."), 2);
            return;
        }
        App* app = App::instance();
        if (!app || !app->Prefs)
            return;
        mPrefs = app->Prefs;
        // Subscribed before the flag is read, so a switch in between is not missed; should both
        // paths call start, the second returns at its Listening check.
        mFollower = app->Prefs->FollowWinPrefsSyncWifi([this](bool on) { SyncWifiChanged(on); });
        if (app->Prefs->WinPrefsSyncWifi.load())
            start();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageServer.Constructor"), 3, &e);
    }
}

// The callback captures this, so it is removed before anything is torn down. stop runs here while
// MySockets still exists; Qt deletes the child objects only later, in the QObject destructor.
MessageServer::~MessageServer() {
    if (auto prefs = mPrefs.lock())
        prefs->UnfollowWinPrefsSyncWifi(mFollower);
    stop();
}

bool MessageServer::Listening() const {
    return mTcp && mTcp->isListening();
}

quint16 MessageServer::Port() const {
    return Listening() ? mTcp->serverPort() : 0;
}

void MessageServer::SyncWifiChanged(bool on) {
    if (mSafeMode || mClosed)
        return;
    if (on)
        start();
    else
        stop();
}

void MessageServer::start() {
    if (Listening())
        return;
    try {
        if (!NetworkUtils::BonjourIsOk()) {
            Debug::Warning(QStringLiteral("Wifi sync server could not start because Bonjour is not installed."), 2);
            return;
        }
        if (auto prefs = mPrefs.lock())
            Limits.DocumentBytes = prefs->DeviceSyncDocumentSizeCap.load();
        // The server object outlives stop, which only closes it. Connecting just once, at
        // creation, keeps a new connection from running acceptConnections twice after a restart.
        if (!mTcp) {
            mTcp = new QTcpServer(this);
            connect(mTcp, &QTcpServer::newConnection, this, &MessageServer::acceptConnections);
            connect(mTcp, &QTcpServer::acceptError, this,
                    [this](QAbstractSocket::SocketError code) { Event_Error(int(code)); });
        }
        // Port 0 lets the system pick a free port, so the announcement has to come after listen,
        // when serverPort knows the number.
        if (!mTcp->listen(Address, 0)) {
            Debug::Warning(QStringLiteral("ServerSocket error: ") + QString::number(int(mTcp->serverError())), 3);
            return;
        }
        if (!NetworkUtils::Register(kServiceType, mTcp->serverPort()))
            // Still listening: a device that knows the address can connect.
            Debug::Warning(QStringLiteral("Failed to register server on Bonjour"), 3);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageServer.Constructor"), 3, &e);
    }
}

void MessageServer::stop() {
    NetworkUtils::Withdraw();
    if (mTcp)
        mTcp->close();
    // Close makes a connection emit ended, which would run connectionEnded and change the list
    // during the loop; hence the copy, the cleared list and the disconnect before Close.
    const auto open = MySockets;
    MySockets.clear();
    for (MessageParser* c : open) {
        c->disconnect(this);
        c->Close();
        c->deleteLater();
    }
}

void MessageServer::PrepareToClose() {
    mClosed = true;
    if (auto prefs = mPrefs.lock())
        prefs->UnfollowWinPrefsSyncWifi(mFollower);
    mFollower = 0;
    stop();
}

void MessageServer::acceptConnections() {
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
    // With MaxConnections at 8, a ninth socket is aborted while eight entries are in MySockets.
    while (mTcp && mTcp->hasPendingConnections()) {
        QTcpSocket* socket = mTcp->nextPendingConnection();
        if (!socket)
            break;
        if (MySockets.size() >= Limits.MaxConnections) {
            Debug::Warning(QStringLiteral("Device sync connection refused: ") + QString::number(MySockets.size()) +
                               QStringLiteral(" connections are open (") + socket->peerAddress().toString() +
                               QLatin1Char(')'),
                           3);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        MessageParser* connection = Event_AddSocket(socket);
        if (!connection) {
            socket->abort();
            socket->deleteLater();
        }
    }
}

MessageParser* MessageServer::Event_AddSocket(QTcpSocket* socket) {
    try {
        auto* connection = new MessageParser(*this, socket);
        connection->setParent(this);
        MySockets.append(connection);
        connect(connection, &MessageParser::ended, this, &MessageServer::connectionEnded);
        return connection;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageServer.AddSocket"), 3, &e);
        return nullptr;
    }
}

void MessageServer::connectionEnded(MessageParser* connection) {
    MySockets.removeOne(connection);
    // The connection is still emitting ended at this point, so its deletion waits for the event
    // loop.
    connection->deleteLater();
}

void MessageServer::Event_Error(int code) {
    // A connection lost before it was taken is no fault of the server.
    if (code == int(QAbstractSocket::RemoteHostClosedError))
        return;
    Debug::Warning(QStringLiteral("ServerSocket error: ") + QString::number(code), 3);
}
