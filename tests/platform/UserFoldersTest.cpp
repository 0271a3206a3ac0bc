/*
 * Checks where the program's folders resolve and that the folder for its lock and socket is closed
 * to other users. The first two tests ask for the standard locations under the test home. The last
 * one fills a temporary folder with good and bad candidates, offers each to privateFolder, and
 * expects either that path or a different one, in both cases a real folder of the current user
 * with mode 0700.
 */
#include "platform/UserFolders.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

// Every place the program writes must resolve under the test home, never the
// real user's folders.
TEST(UserFolders, AllLocationsStayUnderTheOverrideRoot) {
    const QString root = TestHome::path();
    // With an empty root the prefix below would be just "/", and every absolute path would pass.
    ASSERT_FALSE(root.isEmpty());
    const struct {
        const char* name;
        QString path;
    } rows[] = {
        {"application support", UserFolders::applicationSupport()},
        {"documents", UserFolders::documents()},
        {"temporary", UserFolders::temporary()},
        {"runtime", UserFolders::runtime()},
        {"home", UserFolders::home()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The added slash keeps a sibling such as /tmp/home2 from counting as inside /tmp/home.
        EXPECT_TRUE(row.path == root || row.path.startsWith(root + "/")) << row.path.toStdString();
    }
    EXPECT_TRUE(UserFolders::applicationSupport().endsWith("/Bellwick"));
    EXPECT_TRUE(QFileInfo(UserFolders::applicationSupport()).isDir());
}

TEST(UserFolders, RuntimeFolderIsPrivateToTheUser) {
    const QFileInfo info(UserFolders::runtime());
    ASSERT_TRUE(info.isDir());
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(info.permissions() & others, QFileDevice::Permissions());
}

// Without XDG_RUNTIME_DIR the runtime folder is a fixed name in the shared
// temporary folder: whatever someone else put there first must not become
// the place of the program's lock and socket.
TEST(UserFolders, PrivateFolderNeverTakesOverAForeignOrOpenOne) {
    QTemporaryDir dir;
    const QString other = dir.filePath("elsewhere");
    // The mode mkdir gives depends on the umask, so each folder's mode is set outright with chmod.
    ASSERT_TRUE(QDir().mkdir(other));
    ::chmod(QFile::encodeName(other).constData(), 0755);
    const auto at = [&](const char* name) { return dir.filePath(name); };
    // lstat describes a link itself, not its target. A failure gives -1, which no real mode
    // equals.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };

    ASSERT_TRUE(QDir().mkdir(at("ours-0700")));
    ::chmod(QFile::encodeName(at("ours-0700")).constData(), 0700);
    ASSERT_TRUE(QDir().mkdir(at("ours-0755")));
    ::chmod(QFile::encodeName(at("ours-0755")).constData(), 0755);
    ASSERT_TRUE(QDir().mkdir(at("ours-0777")));
    ::chmod(QFile::encodeName(at("ours-0777")).constData(), 0777);
    // The link leads to a folder that would be accepted by its own path, so being a link is the
    // one reason to refuse it.
    ASSERT_TRUE(QFile::link(other, at("a-link")));
    {
        QFile file(at("a-file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Giving a folder to another owner takes root, so without it this row is skipped below. Its
    // mode is 0700, leaving the owner as the only thing wrong.
    const bool canChown = ::geteuid() == 0;
    if (canChown) {
        ASSERT_TRUE(QDir().mkdir(at("someone-elses")));
        ::chmod(QFile::encodeName(at("someone-elses")).constData(), 0700);
        ASSERT_EQ(::chown(QFile::encodeName(at("someone-elses")).constData(), 65534, 65534), 0);
    }

    const struct {
        const char* name;
        bool kept;
    } rows[] = {
        {"missing", true},
        {"ours-0700", true},
        {"ours-0755", true},  // no one else could write into it
        {"ours-0777", false},
        {"a-link", false},
        {"a-file", false},
        {"someone-elses", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (QLatin1String(row.name) == QLatin1String("someone-elses") && !canChown)
            continue;
        // A kept folder may still be changed: ours-0755 comes back under its own path but must
        // then have mode 0700.
        const QString got = UserFolders::privateFolder(at(row.name));
        ASSERT_FALSE(got.isEmpty());
        EXPECT_EQ(got == at(row.name), row.kept) << got.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(got).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << "a real folder, not a link";
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(mode(got), 0700);
    }
    // chmod follows links, so tightening a-link would have turned this folder's 0755 into 0700.
    EXPECT_EQ(mode(other), 0755) << "the folder a link leads to is left alone";
}
