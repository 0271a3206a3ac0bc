// Stored secrets enciphered by several threads at once on a system that has
// no key yet.
#include "core/App.h"
#include "core/utils/UtilsCrypto.h"
#include "platform/UserFolders.h"
#include "tests/support/ScopedHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <thread>
#include <vector>

// C29: the sign-in on the main thread and the object-store threads may be the
// first to encipher on a new system at the same moment; every value stored
// then still deciphers, under the one key that was kept.
TEST(FirstSecrets, OfManyThreadsAtOnceShareOneKey) {
    ScopedHome home;
    App app;
    ASSERT_FALSE(QFile::exists(UserFolders::applicationSupport() + "/Secrets Key"));
    constexpr int kThreads = 8;
    std::vector<QString> stored(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([i, &stored] { stored[i] = Utils::Encrypt(QStringLiteral("secret %1").arg(i)); });
    for (std::thread& t : threads)
        t.join();
    const QByteArray key = Utils::GetKey();
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Utils::TryDecrypt(stored[i]), QStringLiteral("secret %1").arg(i));
    }
    EXPECT_EQ(Utils::GetKey(), key) << "the key kept is the one the values were made with";
}
