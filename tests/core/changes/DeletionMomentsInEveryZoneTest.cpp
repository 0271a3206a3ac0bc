// A deletion's moment read back from the data file is the moment it was: in
// zones whose clocks move by half an hour or stand a quarter hour off the
// hour, in either pass of a repeated hour or half hour, for a moment dated by
// a phone at another offset, and in a file carried to a computer in another
// zone. The 150 days a deletion is kept are counted to the second from it,
// also across a change of the clocks.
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

struct Written {
    const char* zone;
    const char* clock;  // the clock while the block is written or read
};

// The block of a registry holding one deletion, written to a file in one
// zone and read back in another; the moment read, if the entry was kept.
std::optional<Date> writtenAndRead(const Written& writer, const Date& deleted, const Written& reader) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Work.bwd"));
    {
        const InZone zone(writer.zone, writer.clock);
        DeletedItemsKeeper keeper;
        keeper.AddItem(QStringLiteral("S-1"), deleted);
        DiskIO out;
        out.Append(QStringLiteral("head"), false);
        if (!keeper.Write(out))
            return std::nullopt;
        out.Append(QStringLiteral("tail"), false);
        if (!out.WriteAll(path))
            return std::nullopt;
    }
    const InZone zone(reader.zone, reader.clock);
    DiskIO in;
    if (!in.ReadAll(path, true) || in.Get(true) != QLatin1String("head"))
        return std::nullopt;
    DeletedItemsKeeper reread;
    if (!reread.Read(in, 24, ImportStyle{}))
        return std::nullopt;
    EXPECT_EQ(in.Get(true), QStringLiteral("tail")) << "the block took its own lines only";
    if (!reread.HaveUID(QStringLiteral("S-1")))
        return std::nullopt;
    return reread.GetDateChanged(QStringLiteral("S-1"));
}

// D1
TEST(DeletionMomentsInEveryZone, AMomentReadsBackAsTheSameMoment) {
    App app;
    const struct {
        const char* what;
        Written writer;
        const char* deleted;  // the moment, at the offset it was dated with
        Written reader;
    } rows[] = {
        {"Lord Howe, first pass of the repeated half hour", {"Australia/Lord_Howe", "2026-04-05 09:00:00 +10:30"},
         "2026-04-05 01:45:00 +11:00", {"Australia/Lord_Howe", "2026-07-01 09:00:00 +10:30"}},
        {"Lord Howe, second pass of the repeated half hour", {"Australia/Lord_Howe", "2026-04-05 09:00:00 +10:30"},
         "2026-04-05 01:45:00 +10:30", {"Australia/Lord_Howe", "2026-07-01 09:00:00 +10:30"}},
        {"Lord Howe, summer read in winter", {"Australia/Lord_Howe", "2026-02-01 09:00:00 +11:00"},
         "2026-01-31 23:55:00 +11:00", {"Australia/Lord_Howe", "2026-06-20 09:00:00 +10:30"}},
        {"Kathmandu, just after midnight", {"Asia/Kathmandu", "2026-03-01 09:00:00 +05:45"},
         "2026-03-01 00:10:00 +05:45", {"Asia/Kathmandu", "2026-03-02 09:00:00 +05:45"}},
        {"New York, second pass of the repeated hour", {"America/New_York", "2026-11-01 09:00:00 -05:00"},
         "2026-11-01 01:30:00 -05:00", {"America/New_York", "2026-11-02 09:00:00 -05:00"}},
        {"New York, first pass of the repeated hour", {"America/New_York", "2026-11-01 09:00:00 -05:00"},
         "2026-11-01 01:30:00 -04:00", {"America/New_York", "2026-11-02 09:00:00 -05:00"}},
        {"a phone's moment at another offset", {"Europe/Berlin", "2026-07-02 09:00:00 +02:00"},
         "2026-07-01 23:30:00 +05:45", {"Europe/Berlin", "2026-07-03 09:00:00 +02:00"}},
        {"a file carried from Berlin to New York", {"Europe/Berlin", "2026-07-02 09:00:00 +02:00"},
         "2026-07-01 12:00:00 +02:00", {"America/New_York", "2026-07-05 09:00:00 -04:00"}},
        {"a file carried from Kathmandu to Lord Howe", {"Asia/Kathmandu", "2026-12-31 23:00:00 +05:45"},
         "2026-12-31 23:59:59 +05:45", {"Australia/Lord_Howe", "2027-01-02 09:00:00 +11:00"}},
        {"Berlin, 29 February, read in the missing spring hour's night",
         {"Europe/Berlin", "2028-02-29 12:00:00 +01:00"}, "2028-02-29 02:30:00 +01:00",
         {"Europe/Berlin", "2028-03-26 03:10:00 +02:00"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Date deleted = localDate(QString::fromLatin1(row.deleted));
        const std::optional<Date> back = writtenAndRead(row.writer, deleted, row.reader);
        ASSERT_TRUE(back.has_value()) << "the deletion was not read back";
        EXPECT_EQ(back->UnixSeconds(), deleted.UnixSeconds()) << localText(*back).toStdString();
    }
}

// D2: kept through exactly 150 days of real time, counted across the change
// of the clocks in between; dropped one second later.
TEST(DeletionMomentsInEveryZone, KeptForOneHundredFiftyDaysToTheSecond) {
    App app;
    const struct {
        const char* what;
        const char* zone;
        const char* deleted;
        const char* readAt;
        bool kept;
    } rows[] = {
        // 2026-01-10 12:00 +11:00 is 01:00 GMT; 150 days later, 2026-06-09
        // 01:00 GMT, Lord Howe's clock shows 11:30 at +10:30.
        {"Lord Howe, at the cutoff", "Australia/Lord_Howe", "2026-01-10 12:00:00 +11:00",
         "2026-06-09 11:30:00 +10:30", true},
        {"Lord Howe, a second past it", "Australia/Lord_Howe", "2026-01-10 12:00:00 +11:00",
         "2026-06-09 11:30:01 +10:30", false},
        {"Lord Howe, half an hour before it by the clock of the deletion", "Australia/Lord_Howe",
         "2026-01-10 12:00:00 +11:00", "2026-06-09 11:59:59 +10:30", false},
        // 2026-05-01 12:00 -04:00 is 16:00 GMT; 150 days later, 2026-09-28
        // 16:00 GMT, 12:00 at -04:00 again; and in winter across the change.
        {"New York, summer to summer", "America/New_York", "2026-05-01 12:00:00 -04:00",
         "2026-09-28 12:00:00 -04:00", true},
        {"New York, summer into winter, at the cutoff", "America/New_York", "2026-08-01 12:00:00 -04:00",
         "2026-12-29 11:00:00 -05:00", true},
        {"New York, summer into winter, a second past", "America/New_York", "2026-08-01 12:00:00 -04:00",
         "2026-12-29 11:00:01 -05:00", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Date deleted = localDate(QString::fromLatin1(row.deleted));
        const std::optional<Date> back =
            writtenAndRead({row.zone, row.deleted}, deleted, {row.zone, row.readAt});
        EXPECT_EQ(back.has_value(), row.kept);
        if (back)
            EXPECT_EQ(back->UnixSeconds(), deleted.UnixSeconds());
    }
}

}  // namespace
