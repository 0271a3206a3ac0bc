/*
 * Turns a text into one Base64 line and back, and finds, makes or sets the key both ways need.
 * Encrypt builds text, check and padding, enciphers them under a fresh IV and puts that IV in
 * front; decryptOrThrow undoes these steps in reverse and tests each layer. Both ways get the key
 * through configuredKeyText, but only the enciphering way makes one when there is none. A single
 * mutex covers every lookup and change of the key, while the cipher work runs outside it on
 * objects local to the call.
 */
#include "core/utils/UtilsCrypto.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsSecretStore.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/files/SafeFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gcrypt.h>

#include <mutex>

namespace Utils {

namespace {

// 20 Base64 characters of 6 bits make 120 bits, which is 15 bytes with no "=" padding.
constexpr int kKeyBytes = 15;
constexpr int kKeyTextLength = 20;
constexpr int kBlock = 8;   // Blowfish block and IV size
constexpr int kCheck = 8;   // bytes of SHA-256 of the text kept as its check

// The mutex is not recursive: GetKey, SetKeyText and keyForEnciphering each take it, so none of
// them may call another. The helpers beneath them take no lock and rely on the caller's.
QMutex& keyLock() {
    static QMutex lock;
    return lock;
}

// libgcrypt wants the version check before other calls and the finished mark last. The whole
// sequence is skipped when something else in the process has already completed it.
void initGcrypt() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_check_version(nullptr);
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
    });
}

QString keyFilePath() {
    return UserFolders::applicationSupport() + QStringLiteral("/Secrets Key");
}

// Narrower than Base64 itself: "+", "/" and "=" are refused.
bool wellFormedKeyText(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]{20}$"));
    return form.match(text).hasMatch();
}

QByteArray keyFromText(const QString& text) {
    if (!wellFormedKeyText(text))
        throw KeyChainException(QStringLiteral("The configured key is not 20 Base64 letters and digits"));
    const QByteArray key = QByteArray::fromBase64(text.toLatin1());
    if (key.size() != kKeyBytes)
        throw KeyChainException(QStringLiteral("The configured key does not give 15 bytes"));
    return key;
}

// The configured key text: the setting file first, so that a key given on
// purpose wins, then the Secret Service. None when neither holds one.
std::optional<QString> configuredKeyText() {
    // A file that exists decides alone. If it cannot be opened this throws instead of trying the
    // store, and an empty file yields an empty text, which keyFromText then rejects.
    QFile file(keyFilePath());
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw KeyChainException(QStringLiteral("The key setting cannot be read"));
        // Trimming drops the newline that writeKeyFile adds.
        return QString::fromLatin1(file.readAll()).trimmed();
    }
    return SecretStore::ReadKeyText();
}

void writeKeyFile(const QString& keyText) {
    QString why;
    QDir().mkpath(UserFolders::applicationSupport());
    if (!SafeFileWriter::Write(keyFilePath(), keyText.toLatin1() + '\n', &why, 0600))
        throw KeyChainException(QStringLiteral("The key setting cannot be written: ") + why);
}

QString newKeyText() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(kKeyTextLength, Qt::Uninitialized);
    gcry_randomize(random.data(), size_t(random.size()), GCRY_STRONG_RANDOM);
    QString text;
    // The cast keeps the index from going negative where char is signed; byte 63, for instance,
    // gives index 1, "B".
    for (char c : random)
        text += QLatin1Char(alphabet[quint8(c) % 62]);
    return text;
}

// The key, made and kept on first use when none is configured.
QByteArray keyForEnciphering() {
    // Held from the lookup until the new key is stored, so two threads cannot each make a key.
    QMutexLocker locker(&keyLock());
    if (const auto text = configuredKeyText())
        return keyFromText(*text);
    const QString text = newKeyText();
    // The key is kept before it is used: if the file write fails too, this throws and nothing is
    // enciphered with a key that would be lost.
    if (!SecretStore::StoreKeyText(text))
        writeKeyFile(text);
    return keyFromText(text);
}

// Owns one libgcrypt handle, hence no copies, which would close it twice. Data is changed in place
// and must be whole 8-byte blocks, as CBC adds no padding here. Set the IV before the first
// encrypt or decrypt.
class Cipher {
public:
    explicit Cipher(const QByteArray& key) {
        initGcrypt();
        if (gcry_cipher_open(&mHandle, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_CBC, 0) != 0)
            throw RuntimeException(QStringLiteral("The cipher cannot be opened"));
        if (gcry_cipher_setkey(mHandle, key.constData(), size_t(key.size())) != 0)
            throw RuntimeException(QStringLiteral("The key is not accepted by the cipher"));
    }
    ~Cipher() { gcry_cipher_close(mHandle); }
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    void setIV(const QByteArray& iv) {
        if (gcry_cipher_setiv(mHandle, iv.constData(), size_t(iv.size())) != 0)
            throw RuntimeException(QStringLiteral("The cipher refused its IV"));
    }
    void encrypt(QByteArray& data) {
        if (gcry_cipher_encrypt(mHandle, data.data(), size_t(data.size()), nullptr, 0) != 0)
            throw RuntimeException(QStringLiteral("Enciphering failed"));
    }
    void decrypt(QByteArray& data) {
        if (gcry_cipher_decrypt(mHandle, data.data(), size_t(data.size()), nullptr, 0) != 0)
            throw RuntimeException(QStringLiteral("Deciphering failed"));
    }

private:
    gcry_cipher_hd_t mHandle = nullptr;
};

QByteArray checkOf(const QByteArray& plain) {
    return QCryptographicHash::hash(plain, QCryptographicHash::Sha256).left(kCheck);
}

QString decryptOrThrow(const QString& stored) {
    const QByteArray key = GetKey();
    const auto decoded = QByteArray::fromBase64Encoding(stored.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // The IV and at least one block. Encrypt's shortest output, for an empty text, is 24 bytes:
    // IV, check and a full block of padding.
    if (!decoded || decoded.decoded.size() < 2 * kBlock || decoded.decoded.size() % kBlock != 0)
        throw UnsupportedFormatException(QStringLiteral("The stored text is not an enciphered value"));
    QByteArray body = decoded.decoded.mid(kBlock);
    Cipher cipher(key);
    cipher.setIV(decoded.decoded.left(kBlock));
    cipher.decrypt(body);

    // Padding, then the check: with another key or a damaged text either fails.
    const int pad = quint8(body.back());
    // Every padding byte holds the padding length, 1 to 8. The range is tested first so that the
    // loop stays inside the body.
    bool padOk = pad >= 1 && pad <= kBlock && pad <= body.size();
    for (int i = 1; padOk && i <= pad; ++i)
        padOk = quint8(body.at(body.size() - i)) == pad;
    // The check must still fit once the padding is gone; otherwise the lengths below would go
    // negative.
    if (!padOk || body.size() - pad < kCheck)
        throw KeyChainException(QStringLiteral("The stored value does not open with this key"));
    body.chop(pad);
    const QByteArray plain = body.left(body.size() - kCheck);
    if (checkOf(plain) != body.right(kCheck))
        throw KeyChainException(QStringLiteral("The stored value does not open with this key"));
    return QString::fromUtf8(plain);
}

}  // namespace

// Never makes a key, so deciphering without one fails instead of storing a new key that could not
// open the value.
QByteArray GetKey() {
    QMutexLocker locker(&keyLock());
    const auto text = configuredKeyText();
    if (!text)
        throw KeyChainException(QStringLiteral("No key for stored secrets is configured"));
    return keyFromText(*text);
}

void SetKeyText(const QString& keyText) {
    QMutexLocker locker(&keyLock());
    // Called only for its exceptions: a malformed text is refused before the existing file is
    // touched.
    keyFromText(keyText);
    writeKeyFile(keyText);
}

QString Encrypt(const QString& text) {
    const QByteArray key = keyForEnciphering();
    const QByteArray plain = text.toUtf8();
    QByteArray body = plain + checkOf(plain);
    // Always 1 to 8, so the padding can be removed without doubt. "abc" gives 3 + 8 = 11 bytes and
    // a padding of 5, making 16; a body already at a multiple of 8 gains a whole block.
    const int pad = kBlock - int(body.size() % kBlock);
    body.append(QByteArray(pad, char(pad)));

    QByteArray iv(kBlock, Qt::Uninitialized);
    initGcrypt();
    gcry_create_nonce(iv.data(), size_t(iv.size()));
    Cipher cipher(key);
    cipher.setIV(iv);
    cipher.encrypt(body);
    // The IV travels unenciphered as the first 8 bytes, where decryptOrThrow looks for it.
    return QString::fromLatin1((iv + body).toBase64());
}

std::optional<QString> TryDecrypt(const QString& stored) {
    try {
        return decryptOrThrow(stored);
    } catch (const std::exception& e) {
        // The exception's message names the failure, never the texts.
        Debug::Warning(QStringLiteral("Utils.Decrypt"), 3, &e);
        return std::nullopt;
    }
}

QString Decrypt(const QString& stored) {
    return TryDecrypt(stored).value_or(QString());
}

}  // namespace Utils
