#pragma once

#include "platform/Date.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class MessageServer;
class QTcpSocket;
class SyncDevice;

// One device connection of local-network device sync: cuts the received
// bytes into messages (text up to a NUL, or a document of an announced
// length), runs the conversation of a sync as a stage machine (0 hello,
// 1 clock, 2 date request, 3 length, 4 document, 5 goodbye, 6 done; a hello
// restarts any stage) and writes the replies.
//
// A hello is matched by the device's key only: a key the paired devices do
// not hold is a first contact, which the user allows or refuses in the
// permission dialog before anything is stored or sent. While a dialog is
// open the connection's handling waits (received bytes are kept); other
// connections go on.
//
// The outgoing document is copied from the records here and written on a
// worker; its text comes back to the main thread, which sends it. The
// received document goes to the document reader with this connection's
// clock offset.
//
// Bounds (the server's DeviceSyncLimits) close the connection with a
// warning: a message too long, a document length out of range, silence
// while the desktop waits, a conversation not done in time. Main thread.
class MessageParser : public QObject {
    Q_OBJECT
public:
    // Takes the connected socket over.
    MessageParser(MessageServer& server, QTcpSocket* socket);
    ~MessageParser() override;

    // Closes the connection (nothing more is read or sent) and tells the
    // server, with the warning when one is given.
    void Close(const QString& warning = QString());
    bool Ended() const { return mEnded; }
    // True while the connection waits for a dialog's answer.
    bool Held() const { return mHeld; }

    int Stage = 0;
    QByteArray SocketBuffer;
    bool ParseByBytesMode = false;
    qint64 ExpectedXMLSize = 0;
    std::shared_ptr<SyncDevice> CurrentSyncDevice;
    Date DateOfLastSync;
    // Our clock minus the device's, in seconds, measured at the clock
    // message of this conversation.
    double ClockOffset = 0;

Q_SIGNALS:
    // The connection ended (closed by either side); emitted once.
    void ended(MessageParser* connection);

private:
    void Event_DataAvailable();
    void Event_Error();
    void ParseBuffer();
    bool ParseBufferByBytes();
    void Receive(const QByteArray& message);
    // Answers the hello now (0 refuse, 1 accept, 2 drop) or, when a dialog
    // asks the user, when the dialog closes.
    void Authenticate(const QString& hello);
    void HelloAnswered(int result);
    // The device of this conversation is still the loaded file's pairing.
    bool pairedInTheLoadedFile() const;
    void GetCurrentXMLStart(const QString& request);
    void GetCurrentXMLFinish(int conversation, const QByteArray& text);
    void ProcessGivenXML(const QByteArray& document);
    void Send(double number);
    void Send(const QString& text, bool terminator);
    void SendBytes(const QByteArray& bytes);

    void askPermission(const QString& key, const QString& name);
    void permissionAnswered(int answer, const QString& key, const QString& name);
    void hold(bool held);
    void waitForDevice();
    qint64 messageCap() const;

    QPointer<MessageServer> mServer;
    QTcpSocket* mSocket;
    QString mPeer;
    bool mEnded = false;
    bool mHeld = false;
    // Bytes at the front of the buffer known to hold no NUL.
    qsizetype mScanned = 0;
    // Counts hellos: a document built for an earlier conversation is dropped.
    int mConversation = 0;
    // The key whose permission the user gave on this connection while the
    // phone said its hello again: that newer hello is answered from it.
    QString mAnsweredKey;
    bool mBuilding = false;
    // The buffer begins with the last byte of a document taken by its
    // length (see ParseBufferByBytes).
    bool mLeftover = false;
    QTimer mIdle;
    QTimer mOverall;
    int mOverallLeft = 0;
};
