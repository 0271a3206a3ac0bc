// The moment of a deletion is kept to the second through the data file
// whatever the season it is read in: a block written in summer and read in
// winter (or the other way) names the same moments, so the 150-day cutoff and
// every comparison with them see the deletion as it happened.
#include "core/App.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// R2
TEST(DeletionMomentsAcrossSeasons, AMomentReadsBackAsTheSameMoment) {
    App app;
    const struct {
        const char* writtenAt;  // the clock while the block is written
        const char* deletedAt;  // the deletion, as the local clock showed it
        const char* readAt;     // the clock while the block is read
    } rows[] = {
        {"2026-07-02 09:00:00 +02:00", "2026-07-01 12:00:00 +02:00", "2026-11-20 09:00:00 +01:00"},
        {"2026-01-10 09:00:00 +01:00", "2026-01-09 12:00:00 +01:00", "2026-06-01 09:00:00 +02:00"},
        // Just after midnight in winter, read in the next summer time.
        {"2026-12-02 09:00:00 +01:00", "2026-12-01 00:10:00 +01:00", "2027-04-15 09:00:00 +02:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.deletedAt) + " read at " + row.readAt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Work.bwd"));
        const Date deleted = localDate(QString::fromLatin1(row.deletedAt));
        {
            const InZone berlin("Europe/Berlin", row.writtenAt);
            DeletedItemsKeeper keeper;
            keeper.AddItem(QStringLiteral("S-1"), deleted);
            DiskIO out;
            ASSERT_TRUE(keeper.Write(out));
            ASSERT_TRUE(out.WriteAll(path));
        }
        const InZone berlin("Europe/Berlin", row.readAt);
        DiskIO in;
        ASSERT_TRUE(in.ReadAll(path, true));
        DeletedItemsKeeper reread;
        ASSERT_TRUE(reread.Read(in, 18, ImportStyle{}));
        const std::optional<Date> back = reread.GetDateChanged(QStringLiteral("S-1"));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->UnixSeconds(), deleted.UnixSeconds()) << localText(*back).toStdString();
    }
}

}  // namespace
