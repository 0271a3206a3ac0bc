#include "sync/device/MessageParser.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsText.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/MainThread.h"
#include "settings/Preferences_o.h"
#include "settings/xml/xmlUtils.h"
#include "sync/cloud/DravikBase.h"
#include "sync/device/DeviceSyncDialogs.h"
#include "sync/device/MessageServer.h"
#include "sync/device/NetworkUtils.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"

#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

enum HelloResult { Refuse = 0, Accept = 1, Drop = 2, Pending = 3 };

bool startsWith(const QString& text, const char* word) {
    return text.startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The document without the control characters a device's reader chokes on
// (all but tab, line feed and carriage return). Bytes of UTF-8 sequences are
// all 0x80 or above, so the text stays whole.
QByteArray withoutGremlins(QByteArray text) {
    qsizetype out = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar c = uchar(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        text[out++] = char(c);
    }
    text.truncate(out);
    return text;
}

// Device sync chosen by the user: cloud sync is signed out and switched off,
// device sync on.
void setSyncToWifi() {
    Debug::Msg(QStringLiteral("Setting sync to Wifi..."));
    App* app = App::instance();
    if (!app || !app->Prefs)
        return;
    if (app->Dravik && app->Dravik->isLoggedIn())
        app->Dravik->Logout(false, true);
    app->Prefs->WinPrefSyncCloud = false;
    app->Prefs->SetWinPrefsSyncWifi(true);
}

}  // namespace

MessageParser::MessageParser(MessageServer& server, QTcpSocket* socket) : mServer(&server), mSocket(socket) {
    mSocket->setParent(this);
    mPeer = mSocket->peerAddress().toString() + QLatin1Char(':') + QString::number(mSocket->peerPort());
    Debug::Msg(QStringLiteral("MessageParser connected: ") + mPeer);
    connect(mSocket, &QTcpSocket::readyRead, this, &MessageParser::Event_DataAvailable);
    connect(mSocket, &QTcpSocket::errorOccurred, this, &MessageParser::Event_Error);
    connect(mSocket, &QTcpSocket::disconnected, this, [this] { Close(); });
    mIdle.setSingleShot(true);
    mIdle.setInterval(server.Limits.IdleMs);
    connect(&mIdle, &QTimer::timeout, this, [this] {
        Close(QStringLiteral("Device sync connection closed: silent for ") + QString::number(mIdle.interval()) +
              QStringLiteral(" ms at stage ") + QString::number(Stage) +
              QStringLiteral(" (") + mPeer + QLatin1Char(')'));
    });
    mOverall.setSingleShot(true);
    connect(&mOverall, &QTimer::timeout, this, [this] {
        Close(QStringLiteral("Device sync connection closed: not done in time at stage ") +
              QString::number(Stage) + QStringLiteral(" (") + mPeer + QLatin1Char(')'));
    });
    mIdle.start();
    mOverall.start(server.Limits.OverallMs);
}

MessageParser::~MessageParser() {
    if (mSocket && mSocket->state() != QAbstractSocket::UnconnectedState)
        mSocket->abort();
}

void MessageParser::Close(const QString& warning) {
    if (mEnded)
        return;
    mEnded = true;
    if (!warning.isEmpty())
        Debug::Warning(warning, 3);
    mIdle.stop();
    mOverall.stop();
    SocketBuffer.clear();
    SocketBuffer.squeeze();
    if (mSocket->state() != QAbstractSocket::UnconnectedState) {
        // What was written goes out before the end of the connection.
        mSocket->flush();
        mSocket->disconnectFromHost();
    }
    // The server drops the object once this call has returned.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT ended(this); }, Qt::QueuedConnection);
}

qint64 MessageParser::messageCap() const {
    if (!mServer)
        return 0;
    // A length that read as 0 takes the next message as the document.
    return Stage == 4 ? mServer->Limits.DocumentBytes : mServer->Limits.MessageBytes;
}

void MessageParser::hold(bool held) {
    if (mHeld == held || mEnded)
        return;
    mHeld = held;
    if (held) {
        mIdle.stop();
        mOverallLeft = std::max(1, mOverall.remainingTime());
        mOverall.stop();
    } else {
        mOverall.start(mOverallLeft);
        waitForDevice();
        // The bytes that came meanwhile are taken now, outside the dialog's
        // callback.
        QMetaObject::invokeMethod(
            this, [self = QPointer<MessageParser>(this)] {
                if (self)
                    self->ParseBuffer();
            },
            Qt::QueuedConnection);
    }
}

void MessageParser::waitForDevice() {
    if (!mEnded && !mHeld && !mBuilding)
        mIdle.start();
}

void MessageParser::Event_DataAvailable() {
    try {
        if (mEnded)
            return;
        SocketBuffer.append(mSocket->readAll());
        waitForDevice();
        ParseBuffer();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageParser.DataAvailable"), 3, &e);
    }
}

void MessageParser::Event_Error() {
    if (mSocket->error() == QAbstractSocket::RemoteHostClosedError)
        Debug::Msg(QStringLiteral("MessageParser disconnected\n"));
    else
        Debug::Warning(QStringLiteral("MessageParser Error: ") + QString::number(int(mSocket->error())), 3);
}

void MessageParser::ParseBuffer() {
    try {
        while (!mEnded && !mHeld) {
            if (ParseByBytesMode) {
                if (!ParseBufferByBytes())
                    break;
                continue;
            }
            const qsizetype p = SocketBuffer.indexOf('\0', mScanned);
            if (p < 0) {
                mScanned = SocketBuffer.size();
                break;
            }
            if (p > messageCap()) {
                Close(QStringLiteral("Device sync connection closed: a message of ") + QString::number(p) +
                      QStringLiteral(" bytes at stage ") + QString::number(Stage) + QStringLiteral(" (") + mPeer +
                      QLatin1Char(')'));
                return;
            }
            const QByteArray message = SocketBuffer.left(p + 1);
            SocketBuffer.remove(0, p + 1);
            mScanned = 0;
            Receive(message);
            mLeftover = false;
        }
        if (!mEnded && !ParseByBytesMode && SocketBuffer.size() > messageCap())
            Close(QStringLiteral("Device sync connection closed: more than ") + QString::number(messageCap()) +
                  QStringLiteral(" bytes without the end of a message at stage ") + QString::number(Stage) +
                  QStringLiteral(" (") + mPeer + QLatin1Char(')'));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageParser.ParseBuffer"), 3, &e);
    }
}

bool MessageParser::ParseBufferByBytes() {
    try {
        if (SocketBuffer.size() < ExpectedXMLSize)
            return false;
        const QByteArray body = SocketBuffer.left(ExpectedXMLSize);
        // The body's last byte stays at the front of the buffer: a device
        // that sends "Goodbye" after a document ending in ">" is read as
        // ">Goodbye", which is what the goodbye stage expects.
        SocketBuffer = SocketBuffer.mid(ExpectedXMLSize - 1);
        mScanned = 0;
        ExpectedXMLSize = 0;
        ParseByBytesMode = false;
        Receive(body);
        mLeftover = true;
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageParser.ParseBufferByBytes"), 3, &e);
        ParseByBytesMode = false;
        return false;
    }
}

void MessageParser::Receive(const QByteArray& bytes) {
    try {
        QByteArray raw = bytes;
        if (raw.endsWith('\0'))
            raw.chop(1);
        QString message = QString::fromUtf8(raw);
        // A hello right after a document comes behind the document's last
        // byte, which the framing leaves in front: it is a hello all the same.
        if (mLeftover && !raw.isEmpty() && startsWith(message.mid(1), "Hello"))
            message = message.mid(1);
        if (startsWith(message, "Hello")) {
            Stage = 0;
            ExpectedXMLSize = 0;
            ParseByBytesMode = false;
            ++mConversation;
            mBuilding = false;
            Debug::Msg(QStringLiteral("///// START NEW SYNC /////"));
        }
        // The conversation is with the data file the hello was accepted
        // for: once another file is loaded, that file's records are not
        // sent to this phone, nor the phone's applied to them.
        if (Stage >= 1 && Stage <= 4 && !pairedInTheLoadedFile()) {
            Close(QStringLiteral("Device sync connection closed: another data file was loaded during the sync (") +
                  mPeer + QLatin1Char(')'));
            return;
        }
        switch (Stage) {
        case 0:
            Debug::Msg(QStringLiteral("Received Hello: ") + message);
            Authenticate(message);
            break;
        case 1: {
            Debug::Msg(QStringLiteral("Received iPhone date: ") + message);
            Stage = 2;
            const Date now = Date::now();
            xmlUtils::CurrentDelta = 0;
            ClockOffset = 0;
            // A message without a time would read as the epoch, and every
            // date of the exchange would be moved by decades.
            const auto device =
                XMLParser::CarriesDate(message) ? xmlUtils::CreateDateFromImport(message, 0) : std::nullopt;
            if (!device) {
                Debug::Warning(QStringLiteral("Received bad date : ") + message, 3);
                break;
            }
            Debug::Msg(QStringLiteral("(") + device->SQLDateTime() + QStringLiteral(")"));
            Debug::Msg(QStringLiteral("(Our time is ") + now.SQLDateTime() + QStringLiteral(")"));
            ClockOffset = std::round(now.UnixSeconds() - device->UnixSeconds());
            xmlUtils::CurrentDelta = ClockOffset;
            Send(-ClockOffset);
            Debug::Msg(QStringLiteral("Send Delta:") + QString::number(ClockOffset));
            break;
        }
        case 2:
            GetCurrentXMLStart(message);
            break;
        case 3: {
            Debug::Msg(QStringLiteral("Received XML to come size: ") + message);
            Stage = 4;
            const double announced = std::trunc(xmlUtils::LeadingNumber(message));
            const qint64 cap = mServer ? mServer->Limits.DocumentBytes : 0;
            if (announced == 0) {
                Debug::Warning(QStringLiteral("Couldn't parse size of XML to come. Got: ") + message, 4);
            } else if (!(announced > 0 && announced <= double(cap))) {
                Close(QStringLiteral("Device sync connection closed: a document length out of range: ") +
                      Utils::CutToCharacters(message, 64) + QStringLiteral(" (") + mPeer + QLatin1Char(')'));
            } else {
                ExpectedXMLSize = qint64(announced);
                ParseByBytesMode = true;
            }
            break;
        }
        case 4:
            Debug::Msg(QStringLiteral("Received XML..."));
            NetworkUtils::SetLastDataReceived(message);
            ProcessGivenXML(raw);
            Debug::Msg(QStringLiteral("///// SYNC COMPLETE /////"));
            Stage = 5;
            break;
        case 5:
            if (same(message, ">Goodbye"))
                Debug::Msg(QStringLiteral("Goodbye Received"));
            else
                Debug::Warning(QStringLiteral("Failed to get a nice goodbye. :( Got ") + message +
                                   QStringLiteral(" instead."),
                               3);
            Stage = 6;
            break;
        default:
            Debug::Warning(QStringLiteral("Additional unexpected message received: ") + message, 3);
            break;
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageParser.Receive"), 3, &e);
    }
}

bool MessageParser::pairedInTheLoadedFile() const {
    App* app = App::instance();
    return CurrentSyncDevice && File::FileLoaded.load() && app && app->SyncKeyKeeper &&
           app->SyncKeyKeeper->GetDeviceByKey(CurrentSyncDevice->Key) == CurrentSyncDevice;
}

void MessageParser::HelloAnswered(int result) {
    if (mEnded)
        return;
    switch (result) {
    case Refuse:
        Debug::Msg(QStringLiteral("///// STOP - SYNC DENIED /////"));
        Send(QStringLiteral("DeniedBWV1"), true);
        break;
    case Drop:
        Debug::Msg(QStringLiteral("///// STOP SYNC BY NOT RESPONDING /////"));
        Close();
        break;
    case Accept:
        Stage = 1;
        Send(QStringLiteral("HelloBWv1"), true);
        Debug::Msg(QStringLiteral("Send OK: HelloBWv1"));
        if (CurrentSyncDevice) {
            CurrentSyncDevice->ActiveSocket = this;
            DateOfLastSync = CurrentSyncDevice->HelloAccepted();
        }
        break;
    default:
        break;
    }
}

void MessageParser::Authenticate(const QString& hello) {
    try {
        App* app = App::instance();
        if (!File::FileLoaded.load() || !app || !app->Prefs || !app->SyncKeyKeeper) {
            Debug::SyncLog(QStringLiteral("External communication attempt but no file was loaded."), 3);
            HelloAnswered(Drop);
            return;
        }
        const QStringList parts = hello.split(QLatin1Char(' '));
        const QString key = parts.size() >= 3 ? parts[1] : QString();
        const QString name = parts.size() >= 3 ? parts.mid(2).join(QLatin1Char(' ')).trimmed() : QString();
        const int most = mServer ? mServer->Limits.KeyOrNameChars : 255;
        // An empty or overlong key or name is no usable hello either.
        if (key.isEmpty() || name.isEmpty() || key.size() > most || name.size() > most) {
            Debug::SyncLog(QStringLiteral("Didn't get enough data in authentication. Got ") + hello, 3);
            HelloAnswered(Drop);
            return;
        }
        const bool firstContact = same(parts[0], "HelloBWv1");
        const bool repeat = same(parts[0], "HelloAgainBWv1");
        if (!firstContact && !repeat) {
            const auto refuse = [self = QPointer<MessageParser>(this)] {
                Debug::Warning(QStringLiteral("Unknown hello from iOS device."), 3);
                if (self) {
                    self->hold(false);
                    self->HelloAnswered(Refuse);
                }
            };
            if (!app->Prefs->MsgNeweriOSRequired.exchange(false)) {
                refuse();
                return;
            }
            hold(true);
            const QString site = app->VendorSite.Name;
            const QUrl page(app->Dravik && !app->Dravik->Settings.DownloadPage.isEmpty()
                                ? app->Dravik->Settings.DownloadPage
                                : app->VendorSite.Address);
            DeviceSyncDialogs::instance().AskUpdate(
                QStringLiteral("This version of Bellwick needs to be updated to sync to your iPhone/iPad/iPod.  "
                               "Visit ") +
                    site + QStringLiteral(" for an update now?"),
                [page, refuse](bool yes) {
                    if (yes)
                        DeviceSyncDialogs::instance().OpenPage(page);
                    refuse();
                });
            return;
        }
        if (app->Prefs->WinPrefSyncCloud.load()) {
            if (firstContact)
                ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(
                    QStringLiteral("To sync via wifi you need to sign out of cloud sync.  Go to the preferences "
                                   "to sign out."));
            HelloAnswered(Refuse);
            return;
        }
        // Matched by key only: a device that gives a paired device's name
        // with another key is a stranger.
        const auto device = app->SyncKeyKeeper->GetDeviceByKey(key);
        CurrentSyncDevice = device;
        if (device && repeat && device->SyncAllowed == SyncDevice::Yes) {
            HelloAnswered(Accept);
            return;
        }
        // The phone said this hello again while the user was answering its
        // question: the answer just given stands for it, not a second question.
        const QString answered = std::exchange(mAnsweredKey, QString());
        if (device && !answered.isEmpty() && key == answered) {
            HelloAnswered(device->SyncAllowed == SyncDevice::Yes ? Accept : Refuse);
            return;
        }
        if (device && repeat && device->SyncAllowed == SyncDevice::No) {
            HelloAnswered(Drop);
            return;
        }
        askPermission(key, name);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageParser.Authenticate"), 3, &e);
        HelloAnswered(Refuse);
    }
}

void MessageParser::askPermission(const QString& key, const QString& name) {
    if (!mServer || mServer->PermissionDialogOpen) {
        // One question at a time: the user is not stacked dialogs.
        Debug::SyncLog(QStringLiteral("Sync request from ") + name +
                           QStringLiteral(" refused: a permission dialog is open already."),
                       3);
        HelloAnswered(Refuse);
        return;
    }
    mServer->PermissionDialogOpen = true;
    hold(true);
    const QPointer<MessageServer> server = mServer;
    const QPointer<MessageParser> self(this);
    DeviceSyncDialogs::instance().AskPermission(name, [server, self, key, name](DeviceSyncDialogs::Answer a) {
        if (server)
            server->PermissionDialogOpen = false;
        if (!self)
            return;
        self->permissionAnswered(int(a), key, name);
    });
}

void MessageParser::permissionAnswered(int answer, const QString& key, const QString& name) {
    hold(false);
    try {
        App* app = App::instance();
        const auto a = DeviceSyncDialogs::Answer(answer);
        if (a == DeviceSyncDialogs::Answer::Closed || mEnded) {
            HelloAnswered(Refuse);
            return;
        }
        // The data file may have been closed or another opened meanwhile.
        if (!File::FileLoaded.load() || !app || !app->SyncKeyKeeper) {
            HelloAnswered(Drop);
            return;
        }
        auto device = app->SyncKeyKeeper->GetDeviceByKey(key);
        if (!device) {
            app->SyncKeyKeeper->AddSyncKey(key, name);
            device = app->SyncKeyKeeper->GetDeviceByKey(key);
            if (!device)
                throw std::runtime_error("The new device was not stored");
            Debug::SyncLog(QStringLiteral("First contact from new iOS device:  ") + device->DisplayName, 1);
        }
        CurrentSyncDevice = device;
        // A hello that came after the one asked about is in the buffer: the
        // phone has given up on this one and waits for the answer to its
        // newer hello, which it would otherwise read a second reply as.
        const bool superseded = SocketBuffer.contains('\0') &&
                                SocketBuffer.left(5).compare(QByteArrayLiteral("hello"), Qt::CaseInsensitive) == 0;
        mAnsweredKey = superseded ? key : QString();
        if (a == DeviceSyncDialogs::Answer::Sync) {
            device->SyncAllowed = SyncDevice::Yes;
            Debug::SyncLog(QStringLiteral("Starting brand new sync with  ") + device->DisplayName, 1);
            setSyncToWifi();
            if (!superseded)
                HelloAnswered(Accept);
        } else {
            device->SyncAllowed = SyncDevice::No;
            Debug::SyncLog(QStringLiteral("Permission denied to sync with ") + device->DisplayName, 1);
            // Device sync goes off (the server stops listening, withdraws its
            // announcement and closes this connection too), unless another
            // paired device is allowed: refusing a stranger on the network
            // must not end the syncing of the user's own phone.
            const auto devices = app->SyncKeyKeeper->GetSyncDevices();
            const bool anotherAllowed = std::any_of(devices.begin(), devices.end(), [&](const auto& d) {
                return d && d != device && d->SyncAllowed == SyncDevice::Yes;
            });
            // With device sync going off the newer hello is never read: the
            // refusal is sent now.
            if (!superseded || !anotherAllowed) {
                mAnsweredKey.clear();
                HelloAnswered(Refuse);
            }
            if (!anotherAllowed)
                app->Prefs->SetWinPrefsSyncWifi(false);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageParser.Authenticate"), 3, &e);
        HelloAnswered(Refuse);
    }
}

void MessageParser::GetCurrentXMLStart(const QString& request) {
    try {
        Stage = 3;
        auto from = xmlUtils::CreateDateFromImport(request, ClockOffset);
        if (!from) {
            Debug::Warning(QStringLiteral("Received bad date request : ") + request, 3);
            return;
        }
        Debug::Msg(QStringLiteral("Received Date to Send XML from: ") + from->SQLDateTime());
        from->SetTotalSeconds(from->TotalSeconds() - 1);
        if (CurrentSyncDevice) {
            CurrentSyncDevice->ChangesTaken();
            const Date min = CurrentSyncDevice->GetMinDateForNextSync();
            if (min < *from) {
                from = min;
                Debug::Msg(QStringLiteral("MIN SYNC DATE OF THIS DEVICE WAS ") + min.SQLDateTime());
            }
        }
        App* app = App::instance();
        if (!app || !app->Prefs || !app->Prefs->WinPrefsSyncWifi.load()) {
            // Device sync went off: no answer (the server closes the
            // connection as it stops).
            return;
        }
        const QString deviceName = CurrentSyncDevice ? CurrentSyncDevice->DisplayName : QString();
        // The records are copied here, on the main thread, in one step; the
        // text is written on a worker and handed back.
        auto copy = std::make_shared<myXMLDocSync::Copy>();
        try {
            *copy = myXMLDocSync::Take(from, deviceName, CurrentSyncDevice.get());
            if (CurrentSyncDevice) {
                for (const auto& r : copy->sessions) {
                    // A deep copy: the copy's UIDs are views into its texts,
                    // which go with it to the worker.
                    const QString view = copy->Uid(r);
                    QList<qint64>& sent = CurrentSyncDevice->SentLengths[QString(view.constData(), view.size())];
                    if (!sent.contains(r.duration))
                        sent.append(r.duration);
                }
                for (const auto* records : {&copy->sessions, &copy->expenses})
                    for (const auto& r : *records) {
                        const QString view = copy->Uid(r);
                        QList<Currency>& sent = CurrentSyncDevice->SentMoney[QString(view.constData(), view.size())];
                        if (!sent.contains(r.money))
                            sent.append(r.money);
                    }
            }
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("myXMLDocSyncThread.Run"), 3, &e);
            GetCurrentXMLFinish(mConversation, QByteArray());
            return;
        }
        mBuilding = true;
        mIdle.stop();
        const int conversation = mConversation;
        const QPointer<MessageParser> self(this);
        QThread* worker = QThread::create([copy, self, conversation] {
            QByteArray text;
            {
                ThreadKeeper::Registration registered;
                try {
                    myXMLDocSync doc(std::move(*copy));
                    if (doc.LastErrorCode() != 0)
                        Debug::Warning(QStringLiteral("Failed to parse XML in MessageParser.GetCurrentXML. Error code:") +
                                           QString::number(doc.LastErrorCode()),
                                       3);
                    else
                        text = withoutGremlins(doc.ToXML());
                } catch (const std::exception& e) {
                    Debug::Warning(QStringLiteral("myXMLDocSyncThread.Run"), 3, &e);
                    text.clear();
                }
            }
            MainThread::post([self, conversation, text] {
                if (self)
                    self->GetCurrentXMLFinish(conversation, text);
            });
        });
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start(QThread::LowPriority);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageParser.GetCurrentXMLStart"), 3, &e);
    }
}

void MessageParser::GetCurrentXMLFinish(int conversation, const QByteArray& text) {
    // A hello since the request started another conversation.
    if (mEnded || conversation != mConversation)
        return;
    mBuilding = false;
    try {
        Send(double(text.size()));
        Debug::Msg(QStringLiteral("Send Our XML Length: ") + QString::number(text.size()));
        SendBytes(text);
        Debug::Msg(QStringLiteral("Send our XML..."));
        App* app = App::instance();
        if (app && app->Prefs && app->Prefs->WinPrefiPhoneShowXML.load())
            NetworkUtils::SetLastDataSent(QString::fromUtf8(text));
        // The end of the last sync is kept on the phone's clock: on ours it
        // lies the offset measured at this sync later.
        Date since = DateOfLastSync;
        if (DateOfLastSync != Date())
            since.SetTotalSeconds(since.TotalSeconds() + ClockOffset);
        since.SetTotalSeconds(since.TotalSeconds() - 1);
        Send(xmlUtils::xsdDateTime(since), true);
        Debug::Msg(QStringLiteral("Send Request XML since:") + Utils::LongTimeWorking(DateOfLastSync));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MessageParser.GetCurrentXMLFinish"), 3, &e);
    }
    waitForDevice();
}

void MessageParser::ProcessGivenXML(const QByteArray& document) {
    auto reader = std::make_shared<XMLParser>(document, CurrentSyncDevice, nullptr, ClockOffset);
    reader->Run();
}

void MessageParser::Send(double number) {
    Send(QString::number(qint64(std::llround(number))), true);
}

void MessageParser::Send(const QString& text, bool terminator) {
    QByteArray bytes = text.toUtf8();
    if (terminator)
        bytes.append('\0');
    SendBytes(bytes);
}

void MessageParser::SendBytes(const QByteArray& bytes) {
    if (mEnded || mSocket->state() != QAbstractSocket::ConnectedState) {
        Debug::Warning(QStringLiteral("MessageParser.Send"), 3);
        return;
    }
    mSocket->write(bytes);
}
