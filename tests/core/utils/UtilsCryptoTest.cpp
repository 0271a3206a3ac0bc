/*
 * Checks that enciphered text comes back unchanged, that a wrong key or a damaged value gives an
 * error instead of other text, and that keys and texts stay out of the logs. The tests start and
 * end without the key file, so the making of a key can be watched from nothing. A key lives in
 * that file or in a keyring, which KeyringTest replaces with two callbacks whose answers a test
 * changes as it goes. Warnings are read as what was added to a history that outlives a single
 * test.
 */
#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsCrypto.h"
#include "core/utils/UtilsSecretStore.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString kKeyA = "Q2xvdWRLZXlBbHBoYTEy";  // 20 Base64 letters and digits
const QString kKeyB = "T3RoZXJLZXlCZXRhOTg3";

QString keyFile() {
    return UserFolders::applicationSupport() + "/Secrets Key";
}

class UtilsCryptoTest : public ::testing::Test {
protected:
    // Left behind, a key file would be found by the next test: NoKeyIsBuiltIn expects GetKey to
    // throw, and the keyring tests expect no file.
    void SetUp() override { QFile::remove(keyFile()); }
    void TearDown() override { QFile::remove(keyFile()); }
    App app;
    // Built after app, as members are made in order of declaration, so warnings from App's
    // construction are not counted as the test's. newWarnings cuts this many characters off the
    // front, which works as long as the history only grows at its end.
    QString historyBefore = Debug::WarningHistory();
    QString newWarnings() const { return Debug::WarningHistory().mid(historyBefore.size()); }
};

TEST_F(UtilsCryptoTest, RoundTrips) {
    Utils::SetKeyText(kKeyA);
    const QRegularExpression base64Line("^[A-Za-z0-9+/]+=*$");
    for (const QString& text : {QString(), QString("12345678"), QString::fromUtf8("p\xc3\xa4ssw\xc3\xb6rd \xe2\x82\xac"),
                                QString("a longer secret access key of forty chars"),
                                // Kept exactly: spaces and breaks at the ends, a no-break
                                // space, an emoji, a length far past one cipher block.
                                QStringLiteral(" pass\u00A0word\r\n\t"), QStringLiteral("\U0001F511 key \U0001F511"),
                                QString(20000, QChar(u'\u00E9'))}) {
        SCOPED_TRACE(text.left(40).toStdString());
        const QString stored = Utils::Encrypt(text);
        EXPECT_TRUE(base64Line.match(stored).hasMatch()) << stored.toStdString();
        EXPECT_NE(stored, Utils::Encrypt(text)) << "each value gets a fresh IV";
        // An empty optional equals no text, so the empty string has to come back as a value and
        // not as a failure.
        EXPECT_EQ(Utils::TryDecrypt(stored), text);
        EXPECT_EQ(Utils::Decrypt(stored + "\n"), text) << "white space around the stored text is trimmed";
    }
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(UtilsCryptoTest, AWrongKeyOrADamagedValueIsAnErrorNeverAnotherText) {
    Utils::SetKeyText(kKeyA);
    const QString stored = Utils::Encrypt("hunter2");
    Utils::SetKeyText(kKeyB);
    EXPECT_FALSE(Utils::TryDecrypt(stored).has_value());
    EXPECT_EQ(Utils::Decrypt(stored), "");
    EXPECT_TRUE(newWarnings().startsWith("EVENT: Utils.Decrypt\n")) << newWarnings().toStdString();
    EXPECT_TRUE(newWarnings().contains("KeyChainException"));

    Utils::SetKeyText(kKeyA);
    QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
    // Flips one bit after decoding and encodes again, so the text is still good Base64 and only
    // its content is wrong. The XOR guarantees that the byte changes, which overwriting it with a
    // constant would not.
    bytes[bytes.size() - 9] = char(bytes[bytes.size() - 9] ^ 0x01);
    for (const QString& bad : {QString::fromLatin1(bytes.toBase64()), QString("not base64 at all!"), QString("QUJD"),
                               QString()}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(Utils::TryDecrypt(bad).has_value());
    }
    EXPECT_EQ(Utils::TryDecrypt(stored), "hunter2");
}

TEST_F(UtilsCryptoTest, NoKeyIsBuiltIn) {
    // Must come before the first Encrypt, which makes a key: asking for one or deciphering does
    // not.
    EXPECT_THROW(Utils::GetKey(), KeyChainException);
    EXPECT_EQ(Utils::Decrypt("QUJDREVGR0hJSktMTU5PUA=="), "");
    EXPECT_TRUE(newWarnings().startsWith("EVENT: Utils.Decrypt\n"));

    // The first value enciphered makes a key and keeps it in the setting, readable only by the user.
    const QString stored = Utils::Encrypt("first");
    ASSERT_TRUE(QFile::exists(keyFile()));
    struct stat st {};
    // An assertion, since st starts zeroed: had the call failed, the mode check below would pass
    // on 0. The mask 0077 takes the group and other bits, so 0600 gives 0 and 0644 gives 044.
    ASSERT_EQ(::stat(QFile::encodeName(keyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_EQ(Utils::GetKey().size(), 15);
    EXPECT_EQ(Utils::Decrypt(stored), "first");

    EXPECT_THROW(Utils::SetKeyText("too short"), KeyChainException);
    EXPECT_THROW(Utils::SetKeyText("Q2xvdWRLZXlBbHBoYT+/"), KeyChainException) << "letters and digits only";
}

// The keyring stands in for the desktop's Secret Service.
class KeyringTest : public UtilsCryptoTest {
protected:
    using Lookup = Utils::SecretStore::KeyLookup;
    void SetUp() override {
        UtilsCryptoTest::SetUp();
        // The callbacks read the members at the time of the call, so a test can change answer or
        // acceptsKeys midway. They hold this, so TearDown must take them out before the fixture is
        // destroyed.
        Utils::SecretStore::detail::SetServiceForTests([this] { return answer; },
                                                       [this](const QString& key) {
                                                           stored << key;
                                                           return acceptsKeys;
                                                       });
    }
    void TearDown() override {
        Utils::SecretStore::detail::SetServiceForTests({}, {});
        UtilsCryptoTest::TearDown();
    }
    Lookup answer;
    bool acceptsKeys = true;
    QStringList stored;
};

// A key in a locked (or silent) keyring must not be replaced by a new one:
// the new key would go to the setting file, which is read first from then
// on, and nothing stored with the keyring's key could be read again.
TEST_F(KeyringTest, ALockedKeyringIsAnErrorNeverANewKey) {
    answer = {Lookup::State::Found, kKeyA};
    const QString secret = Utils::Encrypt("in the keyring");
    EXPECT_FALSE(QFile::exists(keyFile())) << "the keyring's key is used as it is";
    EXPECT_TRUE(stored.isEmpty());

    for (const auto state : {Lookup::State::Locked, Lookup::State::Failed}) {
        SCOPED_TRACE(int(state));
        answer = {state, {}};
        // The key found a moment ago is not reused: the keyring is asked again, and its refusal
        // goes up as an exception, while TryDecrypt turns it into no value.
        EXPECT_THROW(Utils::Encrypt("more"), KeyChainException);
        EXPECT_THROW(Utils::GetKey(), KeyChainException);
        EXPECT_FALSE(Utils::TryDecrypt(secret).has_value());
        EXPECT_FALSE(QFile::exists(keyFile())) << "no key was made";
        EXPECT_TRUE(stored.isEmpty());
    }

    answer = {Lookup::State::Found, kKeyA};
    EXPECT_EQ(Utils::TryDecrypt(secret), "in the keyring") << "unlocked, the old secrets open again";
}

TEST_F(KeyringTest, WithoutAKeyTheNewOneGoesToTheKeyringOrElseTheSetting) {
    answer = {Lookup::State::Missing, {}};
    const QString first = Utils::Encrypt("first");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(QFile::exists(keyFile()));
    // The callbacks do not hand a stored key back by themselves, so the test plays the keyring and
    // returns the one it was given.
    answer = {Lookup::State::Found, stored.first()};
    EXPECT_EQ(Utils::Decrypt(first), "first");

    // A keyring that refuses to keep it (it asks for a prompt): the setting file keeps it.
    answer = {Lookup::State::Missing, {}};
    acceptsKeys = false;
    const QString second = Utils::Encrypt("second");
    EXPECT_TRUE(QFile::exists(keyFile()));
    // answer is still Missing here, so the key can only come from the file.
    EXPECT_EQ(Utils::Decrypt(second), "second");
}

TEST_F(UtilsCryptoTest, TheTextsNeverReachALog) {
    QTemporaryDir dir;
    app.SyncLogger = std::make_shared<SyncLogger>(dir.filePath("sync log.txt"));
    LogCapture log;
    Utils::SetKeyText(kKeyA);
    const QString secret = "CorrectHorseBatteryStaple";
    const QString stored = Utils::Encrypt(secret);
    Utils::SetKeyText(kKeyB);
    // One failure and one success, so that both paths have had their chance to log before the logs
    // are read.
    EXPECT_EQ(Utils::Decrypt(stored), "");
    Utils::SetKeyText(kKeyA);
    EXPECT_EQ(Utils::Decrypt(stored), secret);

    QFile syncLog(app.SyncLogger->FileLocation());
    ASSERT_TRUE(syncLog.open(QIODevice::ReadOnly));
    const QString everything = Debug::WarningHistory() + log.debugLog().join('\n') + log.systemLog(1004).join('\n') +
                               log.msgs().join('\n') + QString::fromUtf8(syncLog.readAll());
    // Without this, logs that captured nothing would pass the search below.
    EXPECT_TRUE(everything.contains("Utils.Decrypt")) << "the failure itself is logged";
    for (const QString& text : {secret, stored, kKeyA, kKeyB}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(everything.contains(text));
    }
}

}  // namespace
