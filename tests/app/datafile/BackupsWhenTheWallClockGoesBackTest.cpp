// The automatic copies of the data file are pruned to the newest ones by the
// order they were made in, also when the wall clock that stamps their names
// runs back: at the year's turn the stamps' texts sort the other way, on the
// autumn night the clock shows the same hour twice, and a clock set back by
// hand stamps the newest copy with an earlier time.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QDateTime>
#include <QFile>

namespace {

class BackupsWhenTheWallClockGoesBack : public LifeCycleFixture {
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

// B2, B7: four runs, each after a change, with two copies to keep.
TEST_F(BackupsWhenTheWallClockGoesBack, TheCopiesOfTheLastTwoRunsAreKept) {
    ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    const struct {
        const char* name;
        const char* runs[4];
    } rows[] = {
        {"the year's turn",
         {"2026-12-31 23:58:00 +01:00", "2026-12-31 23:59:00 +01:00", "2027-01-01 00:00:00 +01:00",
          "2027-01-01 00:01:00 +01:00"}},
        {"the autumn night",
         {"2026-10-25 02:30:00 +02:00", "2026-10-25 02:40:00 +02:00", "2026-10-25 02:10:00 +01:00",
          "2026-10-25 02:20:00 +01:00"}},
        {"a clock set back by hand an hour",
         {"2026-06-10 10:00:00 +02:00", "2026-06-10 10:01:00 +02:00", "2026-06-10 09:00:00 +02:00",
          "2026-06-10 09:01:00 +02:00"}},
    };
    loadNewFile();
    app->Prefs->BackupNumberToKeep = 2;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
        int n = 0;
        const QDateTime first = QDateTime::currentDateTimeUtc();
        for (const char* at : row.runs) {
            clock->setNow(localTextMs(QString::fromLatin1(at)));
            const QByteArray text = "run " + QByteArray::number(++n);
            writeText(dataPath(), text);
            app->FileKeeper->DoBackups();
            // The copies are told apart by the file system's times, and four
            // made in a row can share one tick of its clock, where runs
            // minutes apart never do: once made, each run's copies are dated
            // a minute after the last run's, all before the next copy.
            for (const QString& name : backups()) {
                QFile copy(backupPath() + QLatin1Char('/') + name);
                if (copy.open(QIODevice::ReadOnly) && copy.peek(text.size() + 1) == text)
                    copy.setFileTime(first.addSecs(-3600 + 60 * n), QFileDevice::FileModificationTime);
            }
        }
        EXPECT_EQ(currentCopies(), (QStringList{"run 3", "run 4"})) << backups().join(" | ").toStdString();
    }
}

}  // namespace
