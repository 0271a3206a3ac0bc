#pragma once

#include <QString>

#include <functional>
#include <optional>

// The desktop's Secret Service (org.freedesktop.secrets on the session bus),
// where the key of the stored secrets is kept when the desktop has one. Never
// used while BELLWICK_HOME points the program at another home (tests), so that
// no test reads or writes the user's keyring. Any thread that may use the
// session bus.
namespace Utils::SecretStore {

// What asking the service for the key gave.
struct KeyLookup {
    enum class State {
        Unavailable,  // no bus or no service: the program keeps its key elsewhere
        Missing,      // the service answered and holds no key for the program
        Found,        // `text` is the key
        Locked,       // a key is there but its collection is locked
        Failed,       // the service is there but did not answer properly
    };
    State state = State::Unavailable;
    QString text;
};

// True when the service runs, or is started by the bus on first use, and may
// be used.
bool Available();

// Asks the service for the key kept for the program.
KeyLookup LookUpKeyText();

// The key text kept for the program, or none when the service is not there or
// holds none. Throws KeyChainException when a key may be there but cannot be
// read (locked, or the service failed): making a new key then would strand
// every secret stored with the old one.
std::optional<QString> ReadKeyText();

// Keeps the key text in the default collection, replacing an earlier one.
// False when the service is not available or asks for a prompt (locked).
bool StoreKeyText(const QString& keyText);

// The remembered cloud password of one user: an item of the Secret Service
// where it is available, else a line of the user-only (0600) file "Cloud
// Passwords" in the application-support folder, enciphered with the key of
// stored secrets (Utils::Encrypt). Passwords are never logged. Store and
// Forget answer whether the store now holds what was asked; Read gives none
// when nothing (or nothing readable) is kept for the user. Main thread.
bool StorePassword(const QString& user, const QString& password);
std::optional<QString> ReadPassword(const QString& user);
bool ForgetPassword(const QString& user);

namespace detail {
// Replaces the service in tests (the real one is never used under
// BELLWICK_HOME). Empty functions bring the real service back.
void SetServiceForTests(std::function<KeyLookup()> lookUp, std::function<bool(const QString&)> store);
}  // namespace detail

}  // namespace Utils::SecretStore
