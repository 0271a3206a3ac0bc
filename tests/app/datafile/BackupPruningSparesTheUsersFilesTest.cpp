// The pruning of the automatic copies deletes files outright, so it must
// take nothing for a copy that the program did not make: with the copies
// kept beside the data file, the user's other files there may begin with the
// data file's name and a kind ("Work (Current plan).bwd" is another data
// file, not a copy of Work.bwd).
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDir>

namespace {

class BackupPruningSparesTheUsersFiles : public LifeCycleFixture {};

// F9 (added).
TEST_F(BackupPruningSparesTheUsersFiles, FilesNamedLikeAKindsCopiesStay) {
    const char* usersFiles[] = {
        "Work (Current plan).bwd",     "Work (Daily log).bwd",         "Work (Weekly) notes.txt",
        "Work (Monthly summary).bwd",  "work (current draft).bwd",     "Work (Current AutoBackup).bwd",
        "Work (Daily AutoBackup) my copy.txt",
    };
    auto web = loadNewFile();
    // Copies beside the data file, one of each kind kept, every kind due.
    app->Prefs->BackupToSaveFolder = true;
    app->Prefs->BackupNumberToKeep = 1;
    for (const char* name : usersFiles)
        writeText(dir->path() + QLatin1Char('/') + QString::fromUtf8(name), QByteArray("the user's ") + name);
    // The user's files are older than every copy, so an oldest-first pruning
    // that took them for copies would delete them first.
    advance(3600);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Date longAgo = Date::now();
        longAgo.SetTotalSeconds(longAgo.TotalSeconds() - 40 * 86400);
        app->Prefs->BackupLastDaily = app->Prefs->BackupLastWeekly = app->Prefs->BackupLastMonthly = longAgo;
        addSession(web, 60, QStringLiteral("run ") + QString::number(run));
        ASSERT_TRUE(File::SaveFile());
        app->FileKeeper->DoBackups();
        advance(61);
    }
    const QStringList here = QDir(dir->path()).entryList(QDir::Files);
    for (const char* kind : {"Current", "Daily", "Weekly", "Monthly"}) {
        const QString start = QStringLiteral("Work (") + QString::fromLatin1(kind) + QStringLiteral(" AutoBackup) ");
        int copies = 0;
        for (const QString& name : here)
            copies += name.startsWith(start) && name.endsWith(QStringLiteral(".bwd")) ? 1 : 0;
        EXPECT_EQ(copies, 1) << kind << ": " << here.join(" | ").toStdString();
    }
    for (const char* name : usersFiles) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bytesOf(dir->path() + QLatin1Char('/') + QString::fromUtf8(name)),
                  QByteArray("the user's ") + name);
    }
}

}  // namespace
