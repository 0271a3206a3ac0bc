#include "core/App.h"
#include "core/utils/UtilsDates.h"
#include "platform/Clock.h"
#include "settings/xml/xmlUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedTZ.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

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
        // The moment's own wall clock in Berlin, held at the offset in force
        // at that moment (winter's for the epoch, though today is in summer).
        const double berlin = QTimeZone("Europe/Berlin")
                                  .offsetFromUtc(QDateTime::fromSecsSinceEpoch(qint64(std::floor(row.unixSeconds)), Qt::UTC));
        EXPECT_DOUBLE_EQ(date->TotalSeconds(), row.unixSeconds + xmlUtils::kEpochDifference + berlin) << row.text;
        EXPECT_EQ(date->GMTOffset(), berlin / 3600.0) << row.text;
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
    EXPECT_EQ(xmlUtils::xsdDateTime(date), QStringLiteral("1000000000"));
}

TEST_F(SyncDates, RoundTripWhileBothSidesShareTheirState) {
    ScopedClock scoped(std::make_shared<BerlinClock>(utcSecs(2026, 1, 15, 12)));
    for (const qint64 secs : {utcSecs(2001, 2, 9, 1, 46), utcSecs(2026, 2, 1, 8, 30), utcSecs(2025, 12, 31, 23)}) {
        const auto date = xmlUtils::CreateDateFromImport(QString::number(secs), 0);
        EXPECT_EQ(xmlUtils::xsdDateTime(date), QString::number(secs));
    }
}

namespace {

// Stands still at a set moment; offsets come from the system zone (TZ).
class TodayClock : public Clock {
public:
    explicit TodayClock(qint64 nowSecs) : mNow(nowSecs) {}
    qint64 nowMSecsSinceEpoch() const override { return mNow * 1000; }
    int localOffsetSecondsAt(qint64 secs) const override { return mSystem.localOffsetSecondsAt(secs); }

private:
    SystemClock mSystem;
    qint64 mNow;
};

QString number(qint64 secs) {
    return QString::number(std::max<qint64>(secs, 0));
}

}  // namespace

// A date crosses to the phone and back, and a phone's stamp crosses to us and
// back, without moving, whichever half of the year today and the date are in.
TEST_F(SyncDates, RoundTripsKeepTheMomentInEitherHalfOfTheYear) {
    for (const char* zoneName : {"Europe/Berlin", "America/New_York"}) {
        ScopedTZ tz(zoneName);
        const QTimeZone zone(zoneName);
        const auto change = [&zone](int month) {
            return zone.nextTransition(QDateTime(QDate(2026, month, 1), QTime(0, 0), Qt::UTC))
                .atUtc.toSecsSinceEpoch();
        };
        const qint64 spring = change(3);
        const qint64 autumn = change(10);
        const struct {
            const char* name;
            qint64 moment;
            bool onAChangeDay;
            bool repeatedHour;  // a wall clock that occurs twice
        } rows[] = {
            {"winter day", utcSecs(2026, 1, 15, 9), false, false},
            {"summer day", utcSecs(2026, 7, 15, 18, 30), false, false},
            {"late on the day before spring", spring - 3 * 3600 - 1800, false, false},
            {"just before the spring change", spring - 1800, true, false},
            {"just after the spring change", spring + 1800, true, false},
            {"afternoon of the spring change day", spring + 10 * 3600, true, false},
            {"first of the repeated autumn hour", autumn - 1800, true, true},
            {"second of the repeated autumn hour", autumn + 1800, true, true},
            {"just after the autumn change", autumn + 3600 + 1800, true, false},
            {"one billion (a summer date)", 1000000000, false, false},
            {"the epoch", 0, false, false},
            {"before 1970, summer", utcSecs(1969, 7, 1, 12), false, false},
            {"before 1970, winter", utcSecs(1969, 1, 1, 12), false, false},
        };
        for (const qint64 today : {utcSecs(2026, 1, 20, 12), utcSecs(2026, 7, 20, 12)}) {
            ScopedClock clock(std::make_shared<TodayClock>(today));
            for (const auto& row : rows) {
                const QString where = QString::fromLatin1(zoneName) + QStringLiteral(", today ") +
                                      QString::number(today) + QStringLiteral(": ") + QLatin1String(row.name);
                SCOPED_TRACE(where.toStdString());
                const QString localWall = QDateTime::fromSecsSinceEpoch(row.moment, zone)
                                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

                // The phone's stamp: shown at its local wall-clock time, sent
                // back as the same number (moved only by the document's offset).
                for (const double delta : {0.0, 3600.0}) {
                    const auto ours = xmlUtils::CreateDateFromImport(QString::number(row.moment), delta);
                    ASSERT_TRUE(ours.has_value());
                    EXPECT_EQ(xmlUtils::xsdDateTime(ours), number(row.moment + qint64(delta))) << delta;
                    if (delta == 0)
                        EXPECT_EQ(ours->SQLDateTime(), localWall);
                }

                // Our date, as the data file reads it (its wall clock at
                // today's offset) and as a value at its own offset.
                const Date fromFile = Date::fromTotalSeconds(
                    double(row.moment) + xmlUtils::kEpochDifference + zone.offsetFromUtc(
                        QDateTime::fromSecsSinceEpoch(row.moment, Qt::UTC)),
                    Date::now().GMTOffset());
                const Date ownOffset = Date::fromUnixSeconds(
                    double(row.moment),
                    zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(row.moment, Qt::UTC)) / 3600.0);
                for (const Date* each : {&fromFile, &ownOffset}) {
                    const Date& desktop = *each;
                    const bool isFromFile = each == &fromFile;
                    SCOPED_TRACE(isFromFile ? "as read from the data file" : "at its own offset");
                    const QString sent = xmlUtils::xsdDateTime(desktop);
                    // The phone gets the true moment; a wall clock that occurs
                    // twice can only name one of its two moments.
                    if (!(isFromFile && row.repeatedHour))
                        EXPECT_EQ(sent, number(row.moment));
                    // Where today and the date share their daylight-saving
                    // state, the number is the one peers have always received.
                    const Date now = Date::now();
                    if (!row.onAChangeDay && Utils::isDaylightSavings(desktop) == Utils::isDaylightSavings(now)) {
                        const double before = Utils::AdjustDateForDaylightSavings(desktop, false)->UnixSeconds();
                        EXPECT_EQ(sent, number(std::llround(before)));
                    }
                    if (row.moment < 0)
                        continue;  // the format has no moments before 1970: sent as 0
                    const auto back = xmlUtils::CreateDateFromImport(sent, 0);
                    ASSERT_TRUE(back.has_value());
                    EXPECT_EQ(back->SQLDateTime(), desktop.SQLDateTime());
                    EXPECT_EQ(xmlUtils::xsdDateTime(back), sent);
                    // The moment that was sent, at the offset in force then,
                    // whichever half of the year today is in.
                    EXPECT_EQ(back->UnixSeconds(), sent.toDouble());
                    EXPECT_EQ(back->GMTOffset(),
                              zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(sent.toLongLong(), Qt::UTC)) / 3600.0);
                    const auto later = xmlUtils::CreateDateFromImport(sent, 3600);
                    EXPECT_EQ(xmlUtils::xsdDateTime(later), number(sent.toLongLong() + 3600));
                }
            }
        }
    }
}
