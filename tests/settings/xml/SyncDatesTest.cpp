#include "app/App.h"
#include "platform/Clock.h"
#include "settings/xml/xmlUtils.h"
#include "tests/support/LogCapture.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

qint64 utcSecs(int y, int mo, int d, int h, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch();
}

// Stands still at a set moment and follows Berlin's daylight-saving rules.
class BerlinClock : public Clock {
public:
    explicit BerlinClock(qint64 nowSecs) : mNow(nowSecs) {}
    qint64 nowMSecsSinceEpoch() const override { return mNow * 1000; }
    int localOffsetSecondsAt(qint64 secs) const override {
        return mZone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC));
    }

private:
    QTimeZone mZone{"Europe/Berlin"};
    qint64 mNow;
};

class SyncDates : public ::testing::Test {
protected:
    App app;
};

}  // namespace

TEST_F(SyncDates, ExportWritesWholeSecondsOnOurClock) {
    const qint64 winter = utcSecs(2026, 1, 15, 12);
    const qint64 summer = utcSecs(2026, 7, 15, 12);
    const struct {
        const char* name;
        qint64 now;
        std::optional<Date> date;
        const char* expected;
    } rows[] = {
        {"no date", winter, std::nullopt, "0"},
        {"the zero date", winter, Date(), "0"},
        {"before 1970", winter, Date::fromUnixSeconds(-1, 0), "0"},
        {"the epoch", winter, Date::fromUnixSeconds(0, 0), "0"},
        {"one billion, same state", summer, Date::fromUnixSeconds(1e9 + 0.4, 2), "1000000000"},
        {"rounded to the nearest second", summer, Date::fromUnixSeconds(1e9 + 0.5, 2), "1000000001"},
        // The day before the change to summer time, made in winter: no move.
        {"before the change", winter, Date::fromFields(2026, 3, 28, 12, 0, 0, 1),
         "1774695600"},
        // The day after, made in winter (today's offset +1): the hour the
        // wall clock gained is taken back, so 12:00 summer time is sent.
        {"after the change, made in winter", winter, Date::fromFields(2026, 3, 30, 12, 0, 0, 1),
         "1774864800"},
        // The same wall-clock time made in summer (offset +2) is the same number.
        {"after the change, made in summer", summer, Date::fromFields(2026, 3, 30, 12, 0, 0, 2),
         "1774864800"},
    };
    for (const auto& row : rows) {
        ScopedClock scoped(std::make_shared<BerlinClock>(row.now));
        EXPECT_EQ(xmlUtils::xsdDateTime(row.date), QString::fromLatin1(row.expected)) << row.name;
    }
}

TEST_F(SyncDates, ImportMovesTheDeviceTimeByTheDocumentsOffset) {
    ScopedClock scoped(std::make_shared<BerlinClock>(utcSecs(2026, 7, 15, 12)));
    const struct {
        const char* text;
        double delta;
        double unixSeconds;
        bool notedAsZero;
    } rows[] = {
        {"1000000000", 0, 1e9, false},
        {"1000000000", 3600, 1e9 + 3600, false},
        {"1000000000.75", 0, 1e9 + 0.75, false},
        {"12abc", 0, 12, false},
        {"0", 0, 0, true},
        {"", 7, 7, true},
        {"x", 0, 0, true},
        {"-3600", 0, -3600, false},
    };
    for (const auto& row : rows) {
        LogCapture log;
        const auto date = xmlUtils::CreateDateFromImport(QString::fromLatin1(row.text), row.delta);
        ASSERT_TRUE(date.has_value()) << row.text;
        EXPECT_DOUBLE_EQ(date->UnixSeconds(), row.unixSeconds) << row.text;
        // Held at the offset in force now (summer), whatever its own date.
        EXPECT_EQ(date->GMTOffset(), 2.0) << row.text;
        EXPECT_EQ(log.msgs().contains(QStringLiteral("Date received 0. 1970 date? ") + QString::fromLatin1(row.text)),
                  row.notedAsZero)
            << row.text;
    }
    // 2001-09-09 01:46:40 UTC.
    const auto billion = xmlUtils::CreateDateFromImport(QStringLiteral("1000000000"), 0);
    EXPECT_EQ(billion->SQLDateTime(), QStringLiteral("2001-09-09 03:46:40"));
    // Beyond what a date can hold: none, never a wrapped date.
    EXPECT_FALSE(xmlUtils::CreateDateFromImport(QStringLiteral("99999999999999999999"), 0).has_value());
    EXPECT_FALSE(xmlUtils::GetDateFromImportOLD(1e20, 0).has_value());
}

TEST_F(SyncDates, TheGlobalOffsetIsNotRead) {
    xmlUtils::CurrentDelta = 5000;
    const auto date = xmlUtils::CreateDateFromImport(QStringLiteral("1000000000"), 0);
    xmlUtils::CurrentDelta = 0;
    EXPECT_DOUBLE_EQ(date->UnixSeconds(), 1e9);
}

TEST_F(SyncDates, RoundTripWhileBothSidesShareTheirState) {
    ScopedClock scoped(std::make_shared<BerlinClock>(utcSecs(2026, 1, 15, 12)));
    for (const qint64 secs : {utcSecs(2001, 2, 9, 1, 46), utcSecs(2026, 2, 1, 8, 30), utcSecs(2025, 12, 31, 23)}) {
        const auto date = xmlUtils::CreateDateFromImport(QString::number(secs), 0);
        EXPECT_EQ(xmlUtils::xsdDateTime(date), QString::number(secs));
    }
}
