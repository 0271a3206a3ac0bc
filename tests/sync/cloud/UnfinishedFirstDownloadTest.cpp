// An account's database file that holds nothing yet: a first download the
// computer never finished (power lost, both programs killed) leaves the file
// the helper had just made, with no table in it. Opened as it stands, the
// sign-in finds no row of the user's own team member and fails with "Unable
// to sync. Current employee did not sync." at every later sign-in, since no
// sync ever runs to fill it. Such a file is downloaded again, like a missing
// one; a database the helper made is opened untouched.
#include "tests/sync/cloud/CloudFixture.h"

#include <QFileInfo>

namespace {

using UnfinishedFirstDownload = CloudFixture;

TEST_F(UnfinishedFirstDownload, AFileWithNoTableIsDownloadedAgain) {
    const QString newcomer = QStringLiteral("new.member@example.org");
    const QString db = DravikBase::LocalDBPath(newcomer);
    // The server's copy of the account, which the stand-in helper puts in
    // place of the file it was given.
    const QString served = helperDir.filePath("served.dat");
    syncdb::make(served);
    {
        syncdb::Peek peek(served);
        peek.exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (901, 'New', 'Member', "
                  "'new.member@example.org', 901)");
    }
    QFile f(helperDir.filePath("download.sh"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n"
            "d=$(dirname \"$0\")\n"
            "cat > /dev/null\n"
            "echo run >> \"$d/runs\"\n"
            "rm -f \"$1-wal\" \"$1-shm\" \"$1-journal\"\n"
            "cp \"$d/served.dat\" \"$1\"\n"
            "echo BWSYNCOK\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dravik->Settings.HelperPath = helperDir.filePath("download.sh");

    struct Row {
        const char* name;
        std::function<void()> leave;  // what the earlier run left at the path
        bool downloaded;
    };
    const Row rows[] = {
        {"a file of no bytes",
         [&] {
             QFile empty(db);
             ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
         },
         true},
        {"a database file without a table",
         [&] {
             syncdb::Peek peek(db);
             peek.exec("CREATE TABLE half_made (x INTEGER); DROP TABLE half_made;");
         },
         true},
        {"a database the helper made",
         [&] {
             syncdb::make(db);
             syncdb::Peek peek(db);
             peek.exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (901, 'Kept', 'Here', "
                       "'new.member@example.org', 901)");
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dravik->DB.close();
        removeDB(db);
        QFile::remove(helperDir.filePath("runs"));
        dravik->ReSyncFlag = false;
        row.leave();
        ASSERT_TRUE(QFileInfo::exists(db));

        ASSERT_TRUE(dravik->OpenDBForUser(newcomer, QStringLiteral("pw-new-1"), 901));
        EXPECT_EQ(!helperFile("runs").isEmpty(), row.downloaded);
        EXPECT_EQ(bool(dravik->ReSyncFlag), row.downloaded) << "a download delivers every row";
        // What the sign-in asks next: the user's own team member.
        EXPECT_EQ(dravik->GetEmpFullNameByGUID(QStringLiteral("901")),
                  row.downloaded ? QStringLiteral("New Member") : QStringLiteral("Kept Here"));
    }
    dravik->DB.close();
    removeDB(db);
    dravik->ReSyncFlag = false;
}

}  // namespace
