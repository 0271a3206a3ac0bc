#pragma once

#include <QString>

#include <optional>

// The desktop's Secret Service (org.freedesktop.secrets on the session bus),
// where the key of the stored secrets is kept when the desktop has one. Never
// used while BELLWICK_HOME points the program at another home (tests), so that
// no test reads or writes the user's keyring. A missing bus or service, a
// locked collection or a failed call all mean "not available". Any thread
// that may use the session bus.
namespace Utils::SecretStore {

// True when the service runs and may be used.
bool Available();

// The key text kept for the program, or none.
std::optional<QString> ReadKeyText();

// Keeps the key text in the default collection, replacing an earlier one.
// False when the service is not available or asks for a prompt (locked).
bool StoreKeyText(const QString& keyText);

}  // namespace Utils::SecretStore
