// On the autumn night the wall clock shows the same hour twice. Copies of
// the data file made an hour apart then carry the same day and time in their
// names; each holds what the data file held at its own moment, and the later
// one must not take the earlier one's place: they are two versions of the
// user's data, not two runs of one minute.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QFile>

namespace {

class BackupsOfAnHourThatComesTwice : public LifeCycleFixture {
protected:
    // The texts of the copies of that kind, sorted.
    QStringList copiesOf(const QString& kind) const {
        QStringList out;
        for (const QString& name : backups())
            if (name.startsWith(QStringLiteral("Work (") + kind + QStringLiteral(" AutoBackup) ")))
                out << QString::fromUtf8(bytesOf(backupPath() + QLatin1Char('/') + name));
        out.sort();
        return out;
    }
};

// E8 (added after reading the tests): two runs at 02:30:00, the first before
// the clocks go back and the second an hour later, each after a change of
// the data file, in three zones; and, as a control, two runs at one moment,
// which keep one copy with the later data.
TEST_F(BackupsOfAnHourThatComesTwice, EachRunKeepsItsOwnCopy) {
    const struct {
        const char* zone;
        const char* first;
        const char* second;
        QStringList current;
    } rows[] = {
        {"Europe/Berlin", "2026-10-25 02:30:00 +02:00", "2026-10-25 02:30:00 +01:00", {"run 1", "run 2"}},
        {"America/New_York", "2026-11-01 01:30:00 -04:00", "2026-11-01 01:30:00 -05:00", {"run 1", "run 2"}},
        // Lord Howe Island puts its clocks back half an hour.
        {"Australia/Lord_Howe", "2026-04-05 01:45:00 +11:00", "2026-04-05 01:45:00 +10:30", {"run 1", "run 2"}},
        {"Europe/Berlin", "2026-10-25 03:30:00 +01:00", "2026-10-25 03:30:00 +01:00", {"run 2"}},
    };
    loadNewFile();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.first + " then " + row.second);
        ScopedTZ zone(row.zone);
        clock->followSystemZone();
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
        clock->setNow(localTextMs(QString::fromLatin1(row.first)));
        writeText(dataPath(), "run 1");
        app->FileKeeper->DoBackups();
        clock->setNow(localTextMs(QString::fromLatin1(row.second)));
        writeText(dataPath(), "run 2");
        app->FileKeeper->DoBackups();
        EXPECT_EQ(copiesOf(QStringLiteral("Current")), row.current) << backups().join(" | ").toStdString();
    }
}

}  // namespace
