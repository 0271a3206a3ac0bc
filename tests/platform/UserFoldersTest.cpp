#include "platform/SpecialFolders.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

// Every place the program writes must resolve under the test home, never the
// real user's folders.
TEST(SpecialFolders, AllLocationsStayUnderTheOverrideRoot) {
    const QString root = TestHome::path();
    ASSERT_FALSE(root.isEmpty());
    const struct {
        const char* name;
        QString path;
    } rows[] = {
        {"application support", SpecialFolders::applicationSupport()},
        {"documents", SpecialFolders::documents()},
        {"temporary", SpecialFolders::temporary()},
        {"runtime", SpecialFolders::runtime()},
        {"home", SpecialFolders::home()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.path == root || row.path.startsWith(root + "/")) << row.path.toStdString();
    }
    EXPECT_TRUE(SpecialFolders::applicationSupport().endsWith("/Bellwick"));
    EXPECT_TRUE(QFileInfo(SpecialFolders::applicationSupport()).isDir());
}

TEST(SpecialFolders, RuntimeFolderIsPrivateToTheUser) {
    const QFileInfo info(SpecialFolders::runtime());
    ASSERT_TRUE(info.isDir());
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(info.permissions() & others, QFileDevice::Permissions());
}
