// A user who travels west takes the computer into a zone an hour behind: an
// hour after a copy of the data file, the wall clock shows the time that copy
// was named after. The copy made then holds what the data file holds an hour
// later; it must not take the place of the earlier one, which is another
// version of the user's data. Two runs of one moment still keep one copy,
// the later data.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QDateTime>
#include <QFile>

#include <optional>

namespace {

class BackupsAcrossAZoneChange : public LifeCycleFixture {
protected:
    QStringList currentCopies() const {
        QStringList out;
        for (const QString& name : backups())
            if (name.startsWith(QStringLiteral("Work (Current AutoBackup) ")))
                out << QString::fromUtf8(bytesOf(backupPath() + QLatin1Char('/') + name));
        out.sort();
        return out;
    }
};

// Case B4 (a zone change), added after reading the tests of the autumn night.
TEST_F(BackupsAcrossAZoneChange, ACopyAnHourLaterAtTheSameWallTimeKeepsTheEarlierOne) {
    const struct {
        const char* name;
        const char* firstZone;
        const char* first;
        const char* secondZone;
        const char* second;
        qint64 secondsBetween;  // as the file system's clock counts them
        QStringList current;
    } rows[] = {
        {"Berlin to London in summer", "Europe/Berlin", "2026-06-10 12:00:00 +02:00", "Europe/London",
         "2026-06-10 12:00:00 +01:00", 3600, {"run 1", "run 2"}},
        {"New York to Chicago in winter", "America/New_York", "2026-01-15 09:00:00 -05:00", "America/Chicago",
         "2026-01-15 09:00:00 -06:00", 3600, {"run 1", "run 2"}},
        {"Kathmandu to Delhi, a quarter of an hour behind", "Asia/Kathmandu", "2026-03-10 17:50:00 +05:45",
         "Asia/Kolkata", "2026-03-10 17:50:30 +05:30", 930, {"run 1", "run 2"}},
        // Control: two runs of one moment in one zone, the data saved between
        // them: the later data replaces the earlier.
        {"one zone, one moment", "Europe/Berlin", "2026-06-10 12:00:05 +02:00", "Europe/Berlin",
         "2026-06-10 12:00:05 +02:00", 45, {"run 2"}},
    };
    loadNewFile();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
        const QDateTime realNow = QDateTime::currentDateTimeUtc();
        {
            ScopedTZ zone(row.firstZone);
            clock->followSystemZone();
            clock->setNow(localTextMs(QString::fromLatin1(row.first)));
            writeText(dataPath(), "run 1");
            app->FileKeeper->DoBackups();
        }
        ASSERT_EQ(currentCopies(), QStringList{"run 1"});
        // The first run's file and copy are dated as long before the second
        // run as the travel took.
        for (const QString& path : {dataPath(), backupPath() + QLatin1Char('/') + backups().first()}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(realNow.addSecs(-row.secondsBetween), QFileDevice::FileModificationTime));
        }
        ScopedTZ zone(row.secondZone);
        clock->followSystemZone();
        clock->setNow(localTextMs(QString::fromLatin1(row.second)));
        writeText(dataPath(), "run 2");
        app->FileKeeper->DoBackups();
        EXPECT_EQ(currentCopies(), row.current) << backups().join(" | ").toStdString();
    }
}

}  // namespace
