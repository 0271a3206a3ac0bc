#pragma once

#include <QString>

#include <cstdint>

// Program-wide state of local-network device sync: the DNS-SD announcement
// of the sync server, and the last documents exchanged with a device, which
// the sync traffic window shows.
namespace NetworkUtils {

// True when DNS-SD can announce on this computer ("Bonjour is available."),
// else "Bonjour not installed on this computer". Main thread.
bool BonjourIsOk();

// Announces the service at the port under the computer's name, once: while
// an announcement (or a refused attempt) is held, a further call answers
// true and registers nothing. True when the request was taken ("Registering
// started successfully."), false when refused ("Registering failed.").
// The daemon's later reports are logged. Main thread.
bool Register(const QString& serviceType, int port);
// Ends the announcement; the next Register announces again. Main thread.
void Withdraw();
// True while a registration is held (after Register, until Withdraw).
bool Registered();

// The last documents: written by the connections, read and emptied by the
// traffic window. Each take is one step with respect to the writers: a
// document stored meanwhile is either taken or stays. Any thread.
void SetLastDataReceived(const QString& text);
void SetLastDataSent(const QString& text);
QString TakeLastDataReceived();
QString TakeLastDataSent();

}  // namespace NetworkUtils
