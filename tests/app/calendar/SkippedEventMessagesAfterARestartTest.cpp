// The three messages about events the calendar's read leaves out (all-day,
// repeating, not yet come) are each shown once to a user, not once a run:
// after a quit and the next start, events of the same kinds are left out
// silently, and the one of a later day still comes in on its day.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"

#include <QTimeZone>

namespace {

class SkippedEventMessagesAfterARestart : public CalendarProgramFixture {
protected:
    void readWork() {
        auto link = app->CalendarKeeper->GetOrMakeCalendar(QStringLiteral("Work"), QString());
        ASSERT_NE(link, nullptr);
        link->ReadCalUpdateProjectsForced(Date());
        settle();
    }
    static QByteArray ics(qint64 secs) {
        return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc())
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
            .toLatin1();
    }
    // One event of each kind left out, named with the run's mark.
    void writeLeftOut(const QString& mark, qint64 tomorrow) {
        const qint64 now = qint64(Date::now().UnixSeconds());
        writeEvent("day-" + mark, "DTSTART:" + ics(now - 2 * 86400) + "\r\nDTEND:" + ics(now - 86400) +
                                      "\r\nSUMMARY:GS-12 trip\r\n");
        writeEvent("daily-" + mark, "DTSTART:" + ics(now - 7200) + "\r\nDTEND:" + ics(now - 5400) +
                                        "\r\nRRULE:FREQ=DAILY;COUNT=3\r\nSUMMARY:GS-12 standup\r\n");
        writeEvent("later-" + mark, "DTSTART:" + ics(tomorrow) + "\r\nDTEND:" + ics(tomorrow + 1800) +
                                        "\r\nSUMMARY:GS-12 visit\r\n");
    }
};

// C1 (the messages once), C2 (tomorrow's event on its day).
TEST_F(SkippedEventMessagesAfterARestart, C1_EachMessageOnceAcrossRuns) {
    makeShed();
    const QDateTime here = QDateTime::fromSecsSinceEpoch(qint64(Date::now().UnixSeconds()), QTimeZone::systemTimeZone());
    const qint64 tomorrow =
        QDateTime(here.date().addDays(1), QTime(9, 0), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
    writeLeftOut(QStringLiteral("1"), tomorrow);
    readWork();
    ASSERT_TRUE(waitUntil([&] { return shown.size() >= 3; }, 10000)) << shown.join("\n").toStdString();
    const char* starts[] = {"Bellwick did not import an all day event from the calendar Work.",
                            "Bellwick did not import an a recurring event from the calendar Work.",
                            "Bellwick did not import a future event from the calendar Work."};
    for (const char* start : starts)
        EXPECT_EQ(shown.filter(QString::fromUtf8(start)).size(), 1) << start;
    EXPECT_EQ(shown.size(), 3);

    // The quit writes the preferences; the next start reads them.
    ASSERT_TRUE(File::SaveFile());
    ASSERT_FALSE(app->Event_CancelClose());
    ThreadKeeper::RestartThreads();
    LifeCycleFixture::startAgain();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    app->AfterDataCreated();
    shown.clear();

    writeLeftOut(QStringLiteral("2"), tomorrow + 3600);
    readWork();
    waitUntil([&] { return !shown.isEmpty(); }, 2000);
    EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    for (const char* uid : {"day-1", "daily-1", "later-1", "day-2", "daily-2", "later-2"})
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QString::fromUtf8(uid)), nullptr) << uid;

    // Its day come, the later event is a session, and still nothing is shown.
    clock->setNow((tomorrow + 2 * 3600) * 1000);
    readWork();
    const auto visit = importedAs(QStringLiteral("later-1"));
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(qint64(visit->TheDate().UnixSeconds()), tomorrow);
    EXPECT_EQ(visit->DurationNotIncludingRunningTimer(), 1800);
    EXPECT_NE(importedAs(QStringLiteral("later-2")), nullptr);
    EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    EXPECT_FALSE(app->Event_CancelClose());
}

}  // namespace
