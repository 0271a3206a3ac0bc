#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Encipherment of the secrets the program stores on disk (the cached cloud
// password, the object store's secret access key). The cipher is Blowfish
// (libgcrypt) in CBC mode with a fresh random IV per value; the enciphered
// bytes carry a check of the text, so a value read with the wrong key or a
// damaged value is reported as an error, never returned as some other text.
// The stored form is one line of standard Base64.
//
// The key is 15 bytes, configured as 20 Base64 letters and digits. It is never
// part of the program: GetKey reads it from the setting file "Secrets Key" in
// the application-support folder or, where the desktop runs a Secret Service
// (and BELLWICK_HOME does not point elsewhere), from that store. The first
// Encrypt on a system without a key makes a random one and keeps it there.
// A keyring that holds a key it cannot give now (locked, not answering) is an
// error, never a reason to make another key: that would strand every secret
// stored with the first.
//
// Neither the texts nor their stored forms are ever logged. Any thread.
namespace Utils {

// The stored form of the text. Throws KeyChainException when no key can be had,
// RuntimeException when the cipher fails.
QString Encrypt(const QString& text);

// The text that was enciphered, or "" on failure (no key, wrong key, damaged
// or foreign text), which is logged as the level-3 warning "Utils.Decrypt".
QString Decrypt(const QString& stored);

// The same, with failure as none so that an empty secret and a failure differ.
std::optional<QString> TryDecrypt(const QString& stored);

// The configured 15-byte key. Throws KeyChainException when none is configured
// or the configured text is not 20 Base64 letters and digits.
QByteArray GetKey();

// Configures the key (20 Base64 letters and digits) in the setting file, e.g.
// to read values an earlier installation stored. Throws KeyChainException for a
// malformed key or a failed write.
void SetKeyText(const QString& keyText);

}  // namespace Utils
