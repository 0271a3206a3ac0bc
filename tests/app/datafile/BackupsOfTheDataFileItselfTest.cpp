// Backup Now onto the data file itself (by its path or through a link)
// must leave the data there, and the names of backup copies tell the day and
// time on the user's wall clock, also on the nights when the local day is
// not the day at Greenwich.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/ScopedTZ.h"

#include <QDateTime>
#include <QFileInfo>

#include <unistd.h>

namespace {

class BackupsOfTheDataFileItself : public LifeCycleFixture {};

// Case E1: a copy "onto" the file it copies keeps the file whole.
TEST_F(BackupsOfTheDataFileItself, BackupNowOntoTheDataFileKeepsIt) {
    const QString linkedFolder = dir->path() + QStringLiteral("/Linked");
    ASSERT_TRUE(QFile::link(dir->path(), linkedFolder));
    struct Row {
        const char* name;
        QString target;
        std::function<bool()> make;  // makes the target when it is a link of its own
    };
    const QString fileLink = dir->path() + QStringLiteral("/Link.bwd");
    const QString hardLink = dir->path() + QStringLiteral("/Hard.bwd");
    const Row rows[] = {
        {"the data file by its path", dataPath(), [] { return true; }},
        {"the data file through a link to its folder", linkedFolder + QStringLiteral("/Work.bwd"), [] { return true; }},
        {"a link to the data file", fileLink, [&] { return QFile::link(dataPath(), fileLink); }},
        {"another name of the same file",
         hardLink,
         [&] { return ::link(QFile::encodeName(dataPath()).constData(), QFile::encodeName(hardLink).constData()) == 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto web = loadNewFile();
        addSession(web, 60, QStringLiteral("latest"));
        ASSERT_TRUE(row.make());
        dialogs.files = {FolderItem(row.target)};
        dialogs.answers = {UserDialogs::Answer::No};
        app->mBackupNow();
        EXPECT_GT(QFileInfo(dataPath()).size(), 0);

        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(visibleNotes(), (QStringList{"latest", "work"}));
        startNewShell();
        QFile::remove(fileLink);
        QFile::remove(hardLink);
    }
}

// Cases H4, H5: the day in Backup Now's suggested name and the stamp of an
// automatic copy are those of the wall clock in the user's zone.
TEST_F(BackupsOfTheDataFileItself, NamesTellTheLocalDayAndTime) {
    const struct {
        const char* zone;
        const char* utc;          // the moment, at Greenwich
        const char* suggested;    // Backup Now's name (en_US)
        const char* stamp;        // the automatic copy's stamp (ja_JP)
    } rows[] = {
        {"America/Los_Angeles", "2027-01-01T03:00:00Z", "Bellwick Backup AS 12-31-26.bwd", "2026年12月31日 19-00"},
        {"Pacific/Auckland", "2026-12-31T11:30:00Z", "Bellwick Backup AS 1-1-27.bwd", "2027年1月1日 0-30"},
        // The first of the two 02:30s of the autumn night in Berlin.
        {"Europe/Berlin", "2026-10-25T00:30:00Z", "Bellwick Backup AS 10-25-26.bwd", "2026年10月25日 2-30"},
        {"Europe/Berlin", "2024-02-29T23:30:00Z", "Bellwick Backup AS 3-1-24.bwd", "2024年3月1日 0-30"},
    };
    loadNewFile();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.utc);
        ScopedTZ zone{QByteArray(row.zone)};
        clock->setNow(QDateTime::fromString(QString::fromLatin1(row.utc), Qt::ISODate).toMSecsSinceEpoch());

        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        dialogs.saveRequests.clear();
        dialogs.files.clear();  // the user cancels
        app->mBackupNow();
        ASSERT_EQ(dialogs.saveRequests.size(), 1);
        EXPECT_EQ(dialogs.saveRequests.first().name, QString::fromUtf8(row.suggested));

        QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
        EXPECT_EQ(FileKeeper::BackupStamp(Date::now()), QString::fromUtf8(row.stamp));
        ASSERT_TRUE(app->FileKeeper->DoBackupThisType(QStringLiteral("Current"), FolderItem(dataPath())));
        EXPECT_TRUE(backups().contains(QStringLiteral("Work (Current AutoBackup) ") + QString::fromUtf8(row.stamp) +
                                       QStringLiteral(".bwd")))
            << backups().join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace
