// When a project last took an event from its calendar is where the calendar
// link starts reading after the next open: saved and read back it is the
// same moment, in either pass of the autumn night's repeated hour and at the
// year's edges, read in winter or in summer.
#include "tests/model/RecordingCalendar.h"
#include "tests/model/datafile/DataFileFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

namespace {

class CalendarLastReadAcrossTheNights : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        app->CalendarKeeper = std::make_shared<RecordingCalendars>();
    }
    void TearDown() override {
        app->CalendarKeeper.reset();
        DataFileFixture::TearDown();
    }
};

// R6-24
TEST_F(CalendarLastReadAcrossTheNights, ReadsBackAsTheSameMoment) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const char* moments[] = {"2026-10-25 02:30:00 +02:00", "2026-10-25 02:30:00 +01:00",
                             "2027-01-01 00:00:30 +01:00", "2028-02-29 23:59:59 +01:00"};
    const QString readAt[] = {QStringLiteral("2026-12-10 12:00:00 +01:00"), QStringLiteral("2027-07-10 12:00:00 +02:00")};
    for (const char* moment : moments) {
        for (const QString& read : readAt) {
            SCOPED_TRACE(std::string(moment) + ", read " + read.toStdString());
            clock->setNow(localTextMs(QStringLiteral("2026-10-01 12:00:00 +02:00")));
            auto p = std::make_shared<Project>(QStringLiteral("Linked"), QStringLiteral("P-linked"));
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, localDate(QString::fromLatin1(moment)));
            ASSERT_TRUE(p->GetDateCalLastRead());
            ASSERT_EQ(localText(*p->GetDateCalLastRead()), QString::fromLatin1(moment));
            const QStringList lines = writeBlocks();
            eraseStores();
            clock->setNow(localTextMs(read));
            ASSERT_TRUE(readBlocks(lines, 24, 1));
            const auto back = app->ProjectKeeper->GetAllProjects().front();
            ASSERT_TRUE(back->GetDateCalLastRead());
            EXPECT_EQ(localText(*back->GetDateCalLastRead()).toStdString(), std::string(moment));
            eraseStores();
        }
    }
}

// The data file carried to another zone: the calendar's last read, saved in
// Berlin at 10:00 (09:00 UTC), is the same moment in New York and in Tokyo.
// Read as the same wall clock it would be six hours later in New York, and
// the calendar's events of those hours would never be taken.
TEST_F(CalendarLastReadAcrossTheNights, ReadsBackAsTheSameMomentInAnotherZone) {
    constexpr qint64 kLastRead = 1799744400;  // 2027-01-12 09:00 UTC
    for (const char* readIn : {"America/New_York", "Asia/Tokyo", "Asia/Kolkata"}) {
        SCOPED_TRACE(readIn);
        std::optional<ScopedTZ> zone;
        zone.emplace("Europe/Berlin");
        clock->followSystemZone();
        clock->setNow(kLastRead * 1000 + 60000);
        auto p = std::make_shared<Project>(QStringLiteral("Linked"), QStringLiteral("P-linked"));
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false,
                       localDate(QStringLiteral("2027-01-12 10:00:00 +01:00")));
        const QStringList lines = writeBlocks();
        eraseStores();
        zone.reset();
        zone.emplace(readIn);
        clock->followSystemZone();
        clock->setNow(kLastRead * 1000 + 86400000);
        ASSERT_TRUE(readBlocks(lines, 24, 1));
        const auto back = app->ProjectKeeper->GetAllProjects().front();
        ASSERT_TRUE(back->GetDateCalLastRead());
        EXPECT_EQ(qint64(back->GetDateCalLastRead()->UnixSeconds()), kLastRead);
        eraseStores();
    }
}

}  // namespace
