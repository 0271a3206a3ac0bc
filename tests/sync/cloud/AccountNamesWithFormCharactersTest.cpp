// An e-mail address may hold characters that mean something in a form, a
// URL or a header: "+", "&", "=", "%", "#", "?", "'", "/". The account's
// first download and its cycles go through the real helper to the sync
// server under the name as it stands; a name changed on the way (a "+" read
// as a blank, an "&" ending a field) would make the server refuse the
// account and sign the user out.
#include "sync/cloud/DravikBase.h"

#include "tests/sync/cloud/HelperFixture.h"
#include "tests/sync/cloud/StandIns.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AccountNamesWithFormCharacters : public HelperFixture {
protected:
    static void removeDBOf(const QString& name) {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(name) + QString::fromLatin1(s));
    }
    QTemporaryDir stateDir;
};

// Cases B1, B2.
TEST_F(AccountNamesWithFormCharacters, FirstDownloadAndCycleUnderTheNameAsItStands) {
    const QStringList names = {
        QStringLiteral("dana.lee+work@example.com"),
        QStringLiteral("a&b=c@example.com"),
        QStringLiteral("x%41y@example.com"),
        QStringLiteral("q#r?s@example.com"),
        QStringLiteral("o'neil@example.com"),
        QStringLiteral("s/t@example.com"),
        QStringLiteral("u v@example.com"),
    };
    standins::Server server;
    ASSERT_TRUE(server.start(QStringLiteral("sync_server.py"),
                             {QStringLiteral("--state"), stateDir.path(), QStringLiteral("--lifetime"),
                              QStringLiteral("240")}));
    const QByteArray schema = TestFiles::readFile(TestFiles::fixtures(QStringLiteral("sync/desktop_schema.json")));
    QJsonArray users;
    for (const QString& name : names)
        users.append(QJsonArray{name, QStringLiteral("pw-") + name, true});
    ASSERT_EQ(server.request(QStringLiteral("/admin/create?db=bellwick"),
                             "{\"schema\":" + schema + ",\"users\":" + QJsonDocument(users).toJson() + ",\"rows\":{}}"),
              "created");

    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        removeDBOf(name);
        ASSERT_NO_FATAL_FAILURE(signIn(server.base, name, QStringLiteral("pw-") + name, 77));
        EXPECT_TRUE(QFile::exists(DravikBase::LocalDBPath(name)));
        auto project = newProject(QStringLiteral("Of ") + name);
        ASSERT_TRUE(dravik->WriteToLocalDB(project));
        EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_TRUE(dravik->isLoggedIn()) << app->Prefs->LastCloudSyncMessage.toStdString();
        dravik->DB.close();
        removeDBOf(name);
    }
}

}  // namespace
