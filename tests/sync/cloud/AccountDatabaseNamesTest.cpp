// Every account's local sync database is a file of its own directly in the
// program's folder, whatever characters the user name holds: two accounts
// never share one, and no name reaches outside the folder.
#include "sync/cloud/DravikBase.h"

#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsMail.h"
#include "tests/sync/cloud/HelperFixture.h"
#include "tests/sync/cloud/StandIns.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Addresses the sign-in dialog takes, up to the longest an address can be
// (254 characters, a local part of 64): each must name a file that the
// file system can make, with room for SQLite's "-journal", "-wal" and "-shm"
// beside it.
QString label(QChar c, int n) { return QString(n, c); }
QStringList longAddresses() {
    const QString domain = label(u'b', 63) + u'.' + label(u'c', 63) + u'.' + label(u'd', 57) + QStringLiteral(".org");
    return {
        label(u'a', 64) + u'@' + domain,                        // 254 characters
        label(u'a', 63) + u'z' + u'@' + domain,                 // the same but for one letter near the middle
        label(u'a', 64) + u'@' + domain.chopped(5) + QStringLiteral("e.org"),  // ... and near the end
        label(u'%', 64) + u'@' + domain,                        // escaped, three bytes a character
        label(u'a', 60) + QStringLiteral("@example.org"),      // a plain long one
        // 243 characters: the longest name whose ".dat-journal" fits, which
        // an account may have a database under today.
        label(u'a', 64) + u'@' + label(u'b', 63) + u'.' + label(u'c', 63) + u'.' + label(u'd', 46) +
            QStringLiteral(".org"),
        // One more.
        label(u'a', 64) + u'@' + label(u'b', 63) + u'.' + label(u'c', 63) + u'.' + label(u'd', 47) +
            QStringLiteral(".org"),
    };
}

TEST(AccountDatabaseNames, EachAccountItsOwnFileInTheFolder) {
    // D2: names that a file system would read as folders, or that a simple
    // replacement of the separators would fold into one another.
    const QStringList names = {
        QStringLiteral("ab@y.org"),      QStringLiteral("a/b@y.org"),    QStringLiteral("a_b@y.org"),
        QStringLiteral("a\\b@y.org"),    QStringLiteral("a%2Fb@y.org"),  QStringLiteral("a%2fb@y.org"),
        QStringLiteral("a-b@y.org"),     QStringLiteral("x@y.org"),      QStringLiteral("../../x@y.org"),
        QStringLiteral("..@y.org"),      QStringLiteral("a:b@y.org"),    QStringLiteral("a%b@y.org"),
    };
    const QString folder = QFileInfo(Utils::GetApplicationSupportFolder().nativePath()).absoluteFilePath();
    QSet<QString> files;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo file(DravikBase::LocalDBPath(name));
        EXPECT_EQ(QFileInfo(file.absolutePath()).absoluteFilePath(), folder) << file.filePath().toStdString();
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".dat")));
        EXPECT_FALSE(file.fileName().startsWith(QLatin1Char('.')));
        files.insert(file.absoluteFilePath());
    }
    EXPECT_EQ(files.size(), names.size()) << "two accounts would share one database";
}

TEST(AccountDatabaseNames, EveryAddressTheDialogTakesGetsAFileTheSystemCanMake) {
    // N1: a long address signed in to the account service and then failed
    // its first download, for no file of that name can exist.
    const QStringList names = longAddresses();
    QSet<QString> files;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(Utils::CheckValidEmailAddress(name)) << "the dialog takes it";
        const QFileInfo file(DravikBase::LocalDBPath(name));
        EXPECT_LE(file.fileName().toUtf8().size() + qsizetype(sizeof("-journal") - 1), 255)
            << file.fileName().toStdString();
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".dat")));
        QFile made(file.filePath());
        EXPECT_TRUE(made.open(QIODevice::WriteOnly)) << made.errorString().toStdString();
        made.close();
        QFile::remove(file.filePath());
        files.insert(file.absoluteFilePath());
    }
    EXPECT_EQ(files.size(), names.size()) << "two accounts would share one database";
    // A name that is long only after escaping stays apart from the same
    // characters typed as its escapes.
    EXPECT_NE(DravikBase::LocalDBPath(names[3]),
              DravikBase::LocalDBPath(DravikBase::SafeFileName(names[3])));
    // The names that can have a file today keep it.
    for (const QString& kept : {names[4], names[5]})
        EXPECT_EQ(QFileInfo(DravikBase::LocalDBPath(kept)).fileName(), kept + QStringLiteral(".dat"));
}

class AccountDatabaseOfALongAddress : public HelperFixture {
protected:
    QTemporaryDir stateDir;
};

// The whole way: the first download of the real helper makes the database of
// the longest address under the name the program opens, and a cycle syncs it.
TEST_F(AccountDatabaseOfALongAddress, FirstDownloadAndCycle) {
    const QString name = longAddresses().first();
    standins::Server server;
    ASSERT_TRUE(server.start(QStringLiteral("sync_server.py"),
                             {QStringLiteral("--state"), stateDir.path(), QStringLiteral("--lifetime"),
                              QStringLiteral("240")}));
    const QByteArray schema = TestFiles::readFile(TestFiles::fixtures(QStringLiteral("sync/desktop_schema.json")));
    ASSERT_EQ(server.request(QStringLiteral("/admin/create?db=bellwick"),
                             "{\"schema\":" + schema + ",\"users\":[[\"" + name.toUtf8() + "\",\"pw\",true]],\"rows\":{}}"),
              "created");
    const QString path = DravikBase::LocalDBPath(name);
    for (const char* s : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(s));
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, name, QStringLiteral("pw"), 77));
    EXPECT_TRUE(QFile::exists(path));
    auto project = newProject(QStringLiteral("Long address"));
    ASSERT_TRUE(dravik->WriteToLocalDB(project));
    EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    dravik->DB.close();
    for (const char* s : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(s));
}

}  // namespace
