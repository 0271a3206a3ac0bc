#include "core/diagnostics/DupeAppDetector.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringConverter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kName = QStringLiteral("BellwickSocket");
const QByteArray kFront = QByteArrayLiteral("?front?");

// A handed-over text goes into the log: keep it short and on one line.
QString printable(const QByteArray& bytes) {
    const QString whole = QString::fromUtf8(bytes);
    QString text = Utils::CutToCharacters(whole, 300);
    const bool cut = text.size() < whole.size();
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar('?');
    return cut ? text + "..." : text;
}

}  // namespace

DupeAppDetector::DupeAppDetector(Actions actions, QObject* parent)
    : DupeAppDetector(std::move(actions), QString(), parent) {}

DupeAppDetector::DupeAppDetector(Actions actions, const QString& folder, QObject* parent)
    : QObject(parent), m_actions(std::move(actions)), m_allowedPeerUid(uint(::getuid())) {
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, &DupeAppDetector::WaitNotification);
    try {
        construct(folder.isEmpty() ? UserFolders::runtime() : folder);
    } catch (const std::exception& e) {
        Debug::Warning("DupeAppDetector.Constructor", 3, &e);
    }
}

DupeAppDetector::~DupeAppDetector() {
    if (m_lockFd >= 0)
        ::close(m_lockFd);  // frees the lock
}

void DupeAppDetector::construct(const QString& folder) {
    m_weAreADupeApp = false;
    if (folder.isEmpty())
        throw IOException("no private runtime folder for the instance lock", 0);
    m_socketPath = folder + "/" + kName;
    const QByteArray lockPath = QFile::encodeName(m_socketPath + ".lock");
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0) {
        // Something that is no file stands in the lock's place (a folder,
        // say). The socket alone then tells whether a first copy runs: two
        // copies on one data file would save over each other's work.
        Debug::Warning("cannot open the instance lock " + QString::fromLocal8Bit(lockPath) + ": " +
                           QString::fromLocal8Bit(std::strerror(errno)),
                       3);
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(2000)) {
            probe.disconnectFromServer();
            m_weAreADupeApp = true;
            m_toFirstCopy = new QLocalSocket(this);
            m_toFirstCopy->connectToServer(m_socketPath);
            if (!m_toFirstCopy->waitForConnected(2000)) {
                Debug::Warning(
                    "Couldn't communicate with other Bellwick currently running. Please close one of the two copies", 3);
                Quit();
            }
            return;
        }
    }

    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
        // First copy. A socket file left by a copy that crashed is in the way;
        // holding the lock, it can only be stale.
        QLocalServer::removeServer(m_socketPath);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &DupeAppDetector::acceptConnections);
        if (!m_server->listen(m_socketPath))
            throw IOException("cannot listen on " + m_socketPath + ": " + m_server->errorString());
        return;
    }

    ::close(m_lockFd);
    m_lockFd = -1;
    m_weAreADupeApp = true;
    m_toFirstCopy = new QLocalSocket(this);
    m_toFirstCopy->connectToServer(m_socketPath);
    if (!m_toFirstCopy->waitForConnected(2000)) {
        Debug::Warning("Couldn't communicate with other Bellwick currently running. Please close one of the two copies", 3);
        Quit();
    }
}

bool DupeAppDetector::AnotherAppExists() {
    try {
        if (m_lockFd >= 0 || m_socketPath.isEmpty())
            return false;  // we hold it, or there is no place for one
        const QByteArray lockPath = QFile::encodeName(m_socketPath + ".lock");
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw IOException("cannot open the instance lock", errno);
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return held;
    } catch (const std::exception& e) {
        Debug::Warning("DupeAppDetector.AnotherAppExists", 3, &e);
        return false;
    }
}

void DupeAppDetector::AppLaunchWithNewDocument() {
    m_waitTimer.start(1);
}

void DupeAppDetector::AppLaunchWithOpenDocument(const FolderItem& file) {
    m_documentToOpen = file;
    m_waitTimer.start(1);
}

void DupeAppDetector::Send(const QByteArray& text) {
    if (!m_toFirstCopy || m_toFirstCopy->state() != QLocalSocket::ConnectedState)
        return;
    m_toFirstCopy->write(text);
    m_toFirstCopy->flush();
    m_toFirstCopy->waitForBytesWritten(2000);
    // The end of the connection ends the message for the first copy.
    m_toFirstCopy->disconnectFromServer();
}

void DupeAppDetector::Quit() {
    if (m_actions.quitWithoutSaving)
        m_actions.quitWithoutSaving();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void DupeAppDetector::WaitNotification() {
    try {
        if (!m_weAreADupeApp || !m_toFirstCopy ||
            m_toFirstCopy->state() != QLocalSocket::ConnectedState)
            return;
        if (!m_documentToOpen.isNil()) {
            Debug::Msg(QStringLiteral("Tell other app to load file"));
            Send(m_documentToOpen.nativePath().toUtf8());
        } else {
            Debug::Msg(QStringLiteral("Tell other app to come to the front"));
            Send(kFront);
        }
        Quit();
    } catch (const std::exception& e) {
        Debug::Warning("DupeAppDetector.WaitNotification", 3, &e);
    }
}

void DupeAppDetector::acceptConnections() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        if (!peerIsOurUser(peer)) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        auto* buffer = new QByteArray;
        connect(peer, &QLocalSocket::readyRead, peer, [peer, buffer] {
            buffer->append(peer->readAll());
            if (buffer->size() > kMaxMessageBytes)
                peer->abort();
        });
        connect(peer, &QLocalSocket::errorOccurred, this, &DupeAppDetector::Event_Error);
        // A message is everything the dupe wrote before it hung up.
        connect(peer, &QLocalSocket::disconnected, this, [this, peer, buffer] {
            if (peer->bytesAvailable() > 0)
                buffer->append(peer->readAll());
            const QByteArray message = *buffer;
            delete buffer;
            peer->deleteLater();
            if (message.size() > kMaxMessageBytes) {
                Debug::Warning("DupeAppDetector.DataAvailable: message too long, refused", 3);
                return;
            }
            handleMessage(message);
        });
    }
}

// The socket's folder should already keep others out; the kernel's word on
// who connected makes sure, whatever the folder turned out to be.
bool DupeAppDetector::peerIsOurUser(QLocalSocket* peer) const {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) {
        Debug::Warning("DupeAppDetector: cannot tell who connected (" +
                           QString::fromLocal8Bit(std::strerror(errno)) + "), connection dropped", 3);
        return false;
    }
    if (uint(cred.uid) != m_allowedPeerUid) {
        Debug::Warning(QStringLiteral("DupeAppDetector: connection from user %1 (process %2) dropped")
                           .arg(cred.uid)
                           .arg(cred.pid), 3);
        return false;
    }
    return true;
}

void DupeAppDetector::Event_Error(QLocalSocket::LocalSocketError error) {
    try {
        // A dupe hanging up after its message is how every hand-over ends.
        if (error == QLocalSocket::PeerClosedError)
            return;
        ++m_errors;
        if (m_errors > 50)
            Debug::Warning("Network access difficulty.", 3);
    } catch (const std::exception& e) {
        Debug::Warning("DupeAppDetector.Error", 3, &e);
    }
}

namespace {

// True when the file's first line begins with the data file's mark, in any
// letter case, in UTF-8 or (with its byte-order mark) UTF-16 or UTF-32.
bool beginsAsADataFile(const QString& path) {
    static const QString kMark = QStringLiteral("###Bellwick Data File");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4 * (kMark.size() + 1));
    const auto encoding = QStringConverter::encodingForData(head).value_or(QStringConverter::Utf8);
    QString text = QStringDecoder(encoding).decode(head);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.startsWith(kMark, Qt::CaseInsensitive);
}

}  // namespace

bool DupeAppDetector::isAcceptableDocument(const QString& path, QString* why) {
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (path.isEmpty() || !path.startsWith('/') || path.contains(QChar(0)))
        return refuse("not an absolute path");
    const QFileInfo info(path);
    if (!info.exists())
        return refuse("no such file");
    if (!info.isFile())
        return refuse("not a regular file");
    if (!info.isReadable())
        return refuse("not readable");
    // A data file is known by its name or, under any other name (the
    // default "Bellwick Data" has none, and mail or a share may rename
    // one), by its first line, as a launch with that file would read it.
    if (info.suffix().compare("bwd", Qt::CaseInsensitive) != 0 && !beginsAsADataFile(path))
        return refuse("not a Bellwick data file");
    return true;
}

void DupeAppDetector::handleMessage(const QByteArray& message) {
    try {
        Debug::Msg("Data: " + printable(message));
        if (message == kFront) {
            Debug::Msg(QStringLiteral("?front?"));
            if (m_actions.bringToFront)
                m_actions.bringToFront();
            if (m_actions.showHiddenWindows)
                m_actions.showHiddenWindows();
            return;
        }
        const QString path = QString::fromUtf8(message);
        QString why;
        if (isAcceptableDocument(path, &why)) {
            if (m_actions.openFile && m_actions.openFile(path) && m_actions.bringToFront)
                m_actions.bringToFront();
        } else {
            Debug::Warning("MySpiffyIPCSocket.DataAvailable: Received unknown message: " +
                               printable(message) + " (" + why + ")", 3);
        }
        Debug::Msg(QStringLiteral("Told by another copy what file to load"));
        if (m_actions.showHiddenWindows)
            m_actions.showHiddenWindows();
    } catch (const std::exception& e) {
        Debug::Warning("DupeAppDetector.DataAvailable", 3, &e);
    }
}
