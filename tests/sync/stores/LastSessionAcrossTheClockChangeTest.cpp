// The last session and the last stop are the latest moments, not the latest
// wall-clock readings: in the hour the clocks go back, a session that ended
// in the second pass ended after one that ended later in the first pass's
// wall-clock time. "Start From Last" and "add to the last session" act on
// what these give.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

namespace {

class LastSessionAcrossTheClockChange : public CloudRecordsFixture {};

// E4
TEST_F(LastSessionAcrossTheClockChange, TheLaterMomentIsTheLastSessionAndItsEndTheLastStop) {
    ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    // Now: 02:20 of the second pass (+01:00), 01:20 GMT.
    clock->setNow(localTextMs(QStringLiteral("2026-10-25 02:20:00 +01:00")));
    auto web = newProject(QStringLiteral("Web"));
    const auto at = [&](const char* start, int64_t seconds, const char* notes) {
        return web->AddSession(localDate(QString::fromLatin1(start)), seconds, QString::fromLatin1(notes), nullptr,
                               Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                               false);
    };
    // Ends 02:50 of the first pass (+02:00): 00:50 GMT.
    auto firstPass = at("2026-10-25 02:00:00 +02:00", 3000, "first pass");
    // Ends 02:15 of the second pass (+01:00): 01:15 GMT, 25 minutes later.
    auto secondPass = at("2026-10-25 02:05:00 +01:00", 600, "second pass");
    ASSERT_TRUE(firstPass && secondPass);
    flush();

    EXPECT_EQ(app->SessionKeeper->GetLastSession(true), secondPass);
    const auto stopped = app->SessionKeeper->GetDateLastSessionStopped();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(qint64(stopped->UnixSeconds()) * 1000, localTextMs(QStringLiteral("2026-10-25 02:15:00 +01:00")))
        << localText(*stopped).toStdString();
}

}  // namespace
