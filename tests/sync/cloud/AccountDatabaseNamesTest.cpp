// Every account's local sync database is a file of its own directly in the
// program's folder, whatever characters the user name holds: two accounts
// never share one, and no name reaches outside the folder.
#include "sync/cloud/DravikBase.h"

#include "core/utils/UtilsFiles.h"

#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

namespace {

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

}  // namespace
