/*
 * Keeps one DNS-SD announcement for the whole program and passes the latest document texts from
 * the sync connections to their reader. Register and Withdraw share gRegistered, which has no lock
 * and relies on the main thread. The two texts sit behind one mutex, so they can be set and taken
 * from different threads.
 */
#include "sync/device/NetworkUtils.h"

#include "core/diagnostics/Debug.h"
#include "platform/dnssd/DnsSd.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace {

bool gRegistered = false;

QMutex& textsLock() {
    static QMutex lock;
    return lock;
}
QString gLastDataReceived;
QString gLastDataSent;

// Handles the daemon's report on a registration; an error is only logged, and gRegistered stays
// true until Withdraw.
void serviceRegistration(const DnsSd::Registration& r) {
    Debug::Msg(QStringLiteral("Bonjour ServiceRegistration event."));
    if (r.errorCode != 0)
        Debug::Warning(QStringLiteral(" MyBonjourRegisterMBS.ServiceRegistration  Errorcode: ") +
                           QString::number(r.errorCode),
                       3);
}

}  // namespace

namespace NetworkUtils {

bool BonjourIsOk() {
    if (DnsSd::instance().Available()) {
        Debug::Msg(QStringLiteral("Bonjour is available."));
        return true;
    }
    Debug::Msg(QStringLiteral("Bonjour not installed on this computer"));
    return false;
}

bool Register(const QString& serviceType, int port) {
    if (gRegistered)
        return true;
    try {
        // Set before the attempt and left set on refusal or exception, so a later call returns
        // true at the top without trying again until Withdraw clears it.
        gRegistered = true;
        if (DnsSd::instance().Register(serviceType, DnsSd::ComputerName(), QStringLiteral("local."),
                                       quint16(port), &serviceRegistration)) {
            Debug::Msg(QStringLiteral("Registering started successfully."));
            return true;
        }
        Debug::Warning(QStringLiteral("Registering failed."), 3);
        return false;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("NetworkUtils.Register"), 3, &e);
        return false;
    }
}

void Withdraw() {
    if (!gRegistered)
        return;
    gRegistered = false;
    DnsSd::instance().Withdraw();
}

bool Registered() {
    return gRegistered;
}

void SetLastDataReceived(const QString& text) {
    QMutexLocker locker(&textsLock());
    gLastDataReceived = text;
}

void SetLastDataSent(const QString& text) {
    QMutexLocker locker(&textsLock());
    gLastDataSent = text;
}

QString TakeLastDataReceived() {
    QMutexLocker locker(&textsLock());
    // Reading and emptying under one lock keeps a text stored in between from being erased unseen.
    return std::exchange(gLastDataReceived, QString());
}

QString TakeLastDataSent() {
    QMutexLocker locker(&textsLock());
    return std::exchange(gLastDataSent, QString());
}

}  // namespace NetworkUtils
