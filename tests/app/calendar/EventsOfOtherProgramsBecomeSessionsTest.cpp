// Events other programs put in a calendar that a project reads, as the user
// meets them: an event timed in another zone or in no zone, notes of 20,000
// characters of every kind, an event made repeating after it became a
// session, two calendars of one title, and a calendar whose folder goes away
// and comes back.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include <QTimeZone>

namespace {

class EventsOfOtherProgramsBecomeSessions : public CalendarProgramFixture {
protected:
    std::shared_ptr<CalMac> link(const QString& name) const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(name) : nullptr;
    }
    void readAgain(const QString& name = QStringLiteral("Work")) {
        advance(60);
        auto l = link(name);
        ASSERT_NE(l, nullptr);
        l->ReadCalUpdateProjectsForced(Date());
        quiet();
    }
    // A whole calendar file as another program writes one, into a folder.
    void writeCalendarFile(const QString& folder, const QString& uid, const QByteArray& body) {
        writeText(root + QLatin1Char('/') + folder + QLatin1Char('/') + uid + QStringLiteral(".ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n" + body + "END:VCALENDAR\r\n");
    }
    std::vector<std::shared_ptr<Session>> visibleSessions(const std::shared_ptr<Project>& p) const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                out.push_back(s);
        return out;
    }
    static qint64 unix(const std::shared_ptr<Session>& s) { return qint64(s->TheDate().UnixSeconds()); }
};

// R7: an event's moment, whatever zone it was written in, is the session's
// moment; one written without a zone starts at its wall-clock time here.
TEST_F(EventsOfOtherProgramsBecomeSessions, AnEventsMomentIsTheSessionsInEveryZone) {
    const Shed made = makeShed();
    const QByteArray newYork = "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
                               "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\n"
                               "DTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
                               "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\n"
                               "DTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
                               "END:VTIMEZONE\r\n";
    // New York has moved to summer time two days before; Europe has not.
    writeCalendarFile(QStringLiteral("work"), QStringLiteral("ny"),
                      newYork + "BEGIN:VEVENT\r\nUID:ny\r\nDTSTAMP:20260310T080000Z\r\n"
                                "DTSTART;TZID=America/New_York:20260310T040000\r\n"
                                "DTEND;TZID=America/New_York:20260310T050000\r\n"
                                "SUMMARY:GS-12 call with New York\r\nEND:VEVENT\r\n");
    writeCalendarFile(QStringLiteral("work"), QStringLiteral("utc"),
                      "BEGIN:VEVENT\r\nUID:utc\r\nDTSTAMP:20260310T080000Z\r\nDTSTART:20260310T063000Z\r\n"
                      "DTEND:20260310T071500Z\r\nSUMMARY:GS-12 early\r\nEND:VEVENT\r\n");
    writeCalendarFile(QStringLiteral("work"), QStringLiteral("floating"),
                      "BEGIN:VEVENT\r\nUID:floating\r\nDTSTAMP:20260310T080000Z\r\nDTSTART:20260310T020000\r\n"
                      "DTEND:20260310T023000\r\nSUMMARY:GS-12 no zone\r\nEND:VEVENT\r\n");
    readAgain();

    const struct {
        const char* uid;
        qint64 start;
        int64_t seconds;
    } rows[] = {
        {"ny", 1773129600, 3600},    // 2026-03-10 08:00 GMT
        {"utc", 1773124200, 2700},   // 2026-03-10 06:30 GMT
        {"floating", QDateTime(QDate(2026, 3, 10), QTime(2, 0)).toSecsSinceEpoch(), 1800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.uid);
        const auto s = importedAs(QString::fromLatin1(row.uid));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->myProject(), made.shed);
        EXPECT_EQ(unix(s), row.start);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
    }
}

// R8: notes from another program reach the session whole: 20,000
// characters with line ends, a line separator, a tab, markup and a
// character outside the BMP near the end.
TEST_F(EventsOfOtherProgramsBecomeSessions, LongNotesFromOutsideArriveWhole) {
    makeShed();
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString head = QStringLiteral("line one\nline two") + QChar(0x2028) + QStringLiteral("third\tcol <b>&amp;");
    const QString notes = head + QString(20000 - head.size() - 3, QLatin1Char('x')) + smile + QStringLiteral("yz");
    const QString path = root + QStringLiteral("/work/long.ics");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, datetime, icalendar\n"
                            "utc = datetime.timezone.utc\n"
                            "cal = icalendar.Calendar(); cal.add('prodid', '-//python//EN'); cal.add('version', '2.0')\n"
                            "ev = icalendar.Event(); ev.add('uid', 'long')\n"
                            "ev.add('dtstamp', datetime.datetime(2026, 3, 10, 8, 0, tzinfo=utc))\n"
                            "ev.add('dtstart', datetime.datetime(2026, 3, 10, 9, 0, tzinfo=utc))\n"
                            "ev.add('dtend', datetime.datetime(2026, 3, 10, 10, 0, tzinfo=utc))\n"
                            "ev.add('summary', 'GS-12 <b>&')\n"
                            "ev.add('description', open(sys.argv[2], encoding='utf-8').read())\n"
                            "cal.add_component(ev)\n"
                            "open(sys.argv[1], 'wb').write(cal.to_ical())\n"),
             path, [&] {
                 const QString at = dir->path() + QStringLiteral("/notes.txt");
                 QFile f(at);
                 EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write(notes.toUtf8());
                 return at;
             }()});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    readAgain();

    const auto s = importedAs(QStringLiteral("long"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Comment().size(), QStringLiteral("GS-12 <b>&: ").size() + notes.size());
    EXPECT_EQ(s->Comment(), QStringLiteral("GS-12 <b>&: ") + notes);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
}

// R5: an event already a session, made repeating in the calendar program:
// the session stays as it was, one session, and no occurrence becomes
// another.
TEST_F(EventsOfOtherProgramsBecomeSessions, AnEventMadeRepeatingLeavesItsSessionAsItWas) {
    const Shed made = makeShed();
    writeEvent(QStringLiteral("visit"), "DTSTART:20260308T090000Z\r\nDTEND:20260308T101500Z\r\n"
                                        "SUMMARY:GS-12 site visit\r\n");
    readAgain();
    const auto s = importedAs(QStringLiteral("visit"));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(visibleSessions(made.shed).size(), 1u);

    writeEvent(QStringLiteral("visit"), "LAST-MODIFIED:20260310T113000Z\r\nDTSTART:20260308T090000Z\r\n"
                                        "DTEND:20260308T101500Z\r\nRRULE:FREQ=DAILY;COUNT=5\r\n"
                                        "SUMMARY:GS-12 site visit\r\n");
    readAgain();
    EXPECT_EQ(visibleSessions(made.shed).size(), 1u) << "no occurrence taken as a session of its own";
    EXPECT_EQ(unix(s), 1772960400);   // 2026-03-08 09:00 GMT
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 4500);
    EXPECT_FALSE(s->Deleted());
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("visit")), s);
}

// R10: two calendars titled Work; the project reads the one it was bound
// to by its key, and only that one's events become sessions.
TEST_F(EventsOfOtherProgramsBecomeSessions, OfTwoCalendarsOfOneTitleOnlyTheBoundOneIsRead) {
    QDir().mkpath(root + QStringLiteral("/work2"));
    writeText(root + QStringLiteral("/work2/displayname"), "Work");
    app->CreateDefaultData();
    auto shed = std::make_shared<Project>(QStringLiteral("Garden Shed"), QString());
    app->ProjectKeeper->AddNewProject(shed, true, false);
    shed->SetJobNumber(QStringLiteral("GS-12"));
    shed->SetCalendar(QStringLiteral("Work"), QStringLiteral("work2"), true, false, true, Date::now());
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());

    writeCalendarFile(QStringLiteral("work"), QStringLiteral("in-work"),
                      "BEGIN:VEVENT\r\nUID:in-work\r\nDTSTAMP:20260310T080000Z\r\nDTSTART:20260310T090000Z\r\n"
                      "DTEND:20260310T100000Z\r\nSUMMARY:dentist\r\nEND:VEVENT\r\n");
    writeCalendarFile(QStringLiteral("work2"), QStringLiteral("in-work2"),
                      "BEGIN:VEVENT\r\nUID:in-work2\r\nDTSTAMP:20260310T080000Z\r\nDTSTART:20260310T100000Z\r\n"
                      "DTEND:20260310T103000Z\r\nSUMMARY:roof survey\r\nEND:VEVENT\r\n");
    readAgain();
    ASSERT_NE(importedAs(QStringLiteral("in-work2")), nullptr);
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("in-work")), nullptr)
        << "the other calendar of that title is not this project's";
    EXPECT_EQ(visibleSessions(shed).size(), 1u);

    // The same after a save and the next start.
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    writeCalendarFile(QStringLiteral("work"), QStringLiteral("in-work-later"),
                      "BEGIN:VEVENT\r\nUID:in-work-later\r\nDTSTAMP:20260310T080000Z\r\nDTSTART:20260310T103000Z\r\n"
                      "DTEND:20260310T110000Z\r\nSUMMARY:lunch\r\nEND:VEVENT\r\n");
    readAgain();
    auto again = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("in-work")), nullptr);
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("in-work-later")), nullptr);
    EXPECT_EQ(visibleSessions(again).size(), 1u);
}

// R11: the calendar's folder goes away while a project is bound to it: an
// edit writes nothing anywhere, the binding stays through a save and a
// start, and once the folder is back the next session reaches it.
TEST_F(EventsOfOtherProgramsBecomeSessions, ACalendarThatGoesAwayAndComesBackKeepsItsProject) {
    const Shed made = makeShed();
    auto s = written(made.shed->AddSession(Date::now(), 3600, QStringLiteral("roof"), nullptr, Currency(), Currency(),
                                           QString(), true, false, nullptr, false, QString(), true, false));
    ASSERT_TRUE(QDir(root + QStringLiteral("/work")).removeRecursively());
    advance(60);
    s->SetComment(QStringLiteral("roof and walls"));
    for (int i = 0; i < 4 && s->CalendarChangesQueued; ++i) {
        advance(5);
        waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
    }
    quiet();
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(s->Comment(), QStringLiteral("roof and walls"));

    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    QDir().mkpath(root + QStringLiteral("/work"));
    writeText(root + QStringLiteral("/work/displayname"), "Work");
    startAgain();
    auto shed = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
    ASSERT_NE(shed, nullptr);
    EXPECT_EQ(shed->iCalName(), QStringLiteral("Work"));
    EXPECT_TRUE(shed->iCalRead());
    EXPECT_TRUE(shed->iCalWrite());
    auto next = written(shed->AddSession(Date::now(), 1800, QStringLiteral("gutters"), nullptr, Currency(),
                                         Currency(), QString(), true, false, nullptr, false, QString(), true, false));
    EXPECT_EQ(python(pathOf(next->iCalUID())).value("summary").toString(), QStringLiteral("Garden Shed — gutters"));
}

} // namespace

namespace {

// R12 (added after reading): an event of another program whose length no
// session holds: ended before it began, or running 100 years. None becomes
// a session the data file cannot keep: after a save and the next start the
// file opens with every session it held.
TEST_F(EventsOfOtherProgramsBecomeSessions, EventsOfLengthsNoSessionHoldsKeepTheFileWhole) {
    const Shed made = makeShed();
    writeEvent(QStringLiteral("ordinary"), "DTSTART:20260310T080000Z\r\nDTEND:20260310T083000Z\r\n"
                                           "SUMMARY:GS-12 ordinary\r\n");
    writeEvent(QStringLiteral("reversed"), "DTSTART:20260310T100000Z\r\nDTEND:20260310T090000Z\r\n"
                                           "SUMMARY:GS-12 reversed\r\n");
    writeEvent(QStringLiteral("century"), "DTSTART:20260310T090000Z\r\nDTEND:21260310T093000Z\r\n"
                                          "SUMMARY:GS-12 century\r\n");
    readAgain();
    ASSERT_NE(importedAs(QStringLiteral("ordinary")), nullptr);
    const auto reversed = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("reversed"));
    EXPECT_EQ(reversed, nullptr) << "a session of " << reversed->DurationNotIncludingRunningTimer() << " s";
    std::vector<QString> kept;
    for (const auto& s : visibleSessions(made.shed))
        kept.push_back(s->Comment());
    std::sort(kept.begin(), kept.end());

    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    auto shed = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
    ASSERT_NE(shed, nullptr);
    std::vector<QString> again;
    for (const auto& s : visibleSessions(shed))
        again.push_back(s->Comment());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, kept);
    EXPECT_NE(std::find(again.begin(), again.end(), QStringLiteral("GS-12 ordinary")), again.end());
}

} // namespace

namespace {

// R13 (added after reading): events on the nights the clocks change, read
// on that day and on the day after, and a summer event read in winter: each
// session starts at the event's moment and lasts as long as the event did.
TEST_F(EventsOfOtherProgramsBecomeSessions, EventsOnTheNightsTheClocksChangeKeepTheirMoments) {
    ScopedTZ berlin("Europe/Berlin");
    const Shed made = makeShed();
    made.shed->SetiCalReadAll(true);
    const struct {
        const char* uid;
        qint64 now;     // the clock, GMT
        const char* start;
        const char* end;
        qint64 startSeconds;
        int64_t seconds;
    } rows[] = {
        // 01:30 CET to 03:30 CEST: one hour.
        {"spring-same-day", 1774785600, "20260329T003000Z", "20260329T013000Z", 1774744200, 3600},
        {"spring-next-day", 1774872000, "20260329T003000Z", "20260329T013000Z", 1774744200, 3600},
        // 02:30 CEST to 03:30 CET: two hours.
        {"autumn-same-day", 1792929600, "20261025T003000Z", "20261025T023000Z", 1792888200, 7200},
        {"autumn-next-day", 1793016000, "20261025T003000Z", "20261025T023000Z", 1792888200, 7200},
        // 10:00 CEST on a summer day, read in November.
        {"summer-in-winter", 1794571200, "20260715T080000Z", "20260715T090000Z", 1784102400, 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.uid);
        clock->setNow(row.now * 1000);
        writeEvent(QString::fromLatin1(row.uid), QByteArray("DTSTART:") + row.start + "\r\nDTEND:" + row.end +
                                                     "\r\nSUMMARY:night work\r\n");
        readAgain();
        const auto s = importedAs(QString::fromLatin1(row.uid));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(unix(s), row.startSeconds);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
    }
}

} // namespace

namespace {

// R14 (added after reading): the user copies a calendar's events into
// another calendar (an export and import keeps their UIDs) that another
// project reads. The copy is no move: the session stays with the project of
// the calendar still holding its event, through reads of both calendars, and
// its edits and its deletion reach its own event, never the copy.
TEST_F(EventsOfOtherProgramsBecomeSessions, AnEventCopiedIntoAnotherCalendarLeavesItsSessionWhereItIs) {
    const Shed made = makeShed();
    auto s = written(made.shed->AddSession(Date::now(), 3600, QStringLiteral("roof"), nullptr, Currency(), Currency(),
                                           QString(), true, false, nullptr, false, QString(), true, false));
    const QString uid = s->iCalUID();
    QDir().mkpath(root + QStringLiteral("/archive"));
    writeText(root + QStringLiteral("/archive/displayname"), "Archive");
    ASSERT_TRUE(QFile::copy(pathOf(uid), root + QStringLiteral("/archive/copy.ics")));
    auto archive = std::make_shared<Project>(QStringLiteral("Archive"), QString());
    app->ProjectKeeper->AddNewProject(archive, true, false);
    archive->SetCalendar(QStringLiteral("Archive"), QStringLiteral("archive"), true, false, true, Date::now());
    quiet();

    for (const char* read : {"Archive", "Work", "Archive"}) {
        SCOPED_TRACE(read);
        readAgain(QString::fromLatin1(read));
        EXPECT_EQ(s->myProject(), made.shed);
        EXPECT_EQ(s->iCalUID(), uid);
        EXPECT_FALSE(s->Deleted());
    }
    EXPECT_EQ(visibleSessions(made.shed).size(), 1u);

    // An edit reaches the session's own event; a delete removes it; the
    // copy stays as the user made it.
    const QByteArray copy = bytesOf(root + QStringLiteral("/archive/copy.ics"));
    advance(60);
    s->SetComment(QStringLiteral("roof and walls"));
    for (int i = 0; i < 4 && s->CalendarChangesQueued; ++i) {
        advance(5);
        waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
    }
    quiet();
    EXPECT_EQ(python(pathOf(uid)).value("description").toString(), QStringLiteral("roof and walls"));
    EXPECT_EQ(bytesOf(root + QStringLiteral("/archive/copy.ics")), copy);
    s->Delete(true, nullptr, true, false);
    quiet();
    EXPECT_TRUE(waitUntil([&] { return pathOf(uid).isEmpty(); }, 10000)) << "the session's own event is removed";
    EXPECT_EQ(bytesOf(root + QStringLiteral("/archive/copy.ics")), copy);
}

} // namespace
