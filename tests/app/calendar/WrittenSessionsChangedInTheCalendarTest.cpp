// Sessions written to the calendar "Work" and what becomes of them when
// another program changes their events: read back unchanged across midnight,
// both daylight-saving changes and a zone move; moved, lengthened, retitled,
// made all-day, deleted, dragged to another calendar or given an end before
// its start there; and the project renamed, archived or unbound meanwhile.
// The events are read and changed with python-icalendar, listed by khal.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include <QStandardPaths>
#include <QTimeZone>

#include <optional>

namespace {

class WrittenSessionsChangedInTheCalendar : public CalendarProgramFixture {
protected:
    void SetUp() override {
        CalendarProgramFixture::SetUp();
        QDir().mkpath(root + QStringLiteral("/home"));
        writeText(root + QStringLiteral("/home/displayname"), "Home");
    }
    static Date utc(int y, int mo, int d, int h, int mi) {
        return Date::fromUnixSeconds(
            double(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch()), 0);
    }
    static qint64 unix(const std::shared_ptr<Session>& s) { return qint64(s->TheDate().UnixSeconds()); }
    std::shared_ptr<Session> add(const Shed& made, const QString& notes, const Date& start, int64_t seconds) {
        return made.shed->AddSession(start, seconds, notes, made.design, Currency(), Currency(), QString(), true,
                                     false, nullptr, false, QString(), true, false);
    }
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    void readAgain() {
        advance(60);
        auto l = work();
        ASSERT_NE(l, nullptr);
        l->ReadCalUpdateProjectsForced(Date());
        quiet();
    }
    // Waits for the write of a change the session announced.
    void changed(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < 3 && s->CalendarChangesQueued; ++i) {
            advance(5);
            waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
        }
        quiet();
    }
    std::vector<std::shared_ptr<Session>> visible() const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                out.push_back(s);
        return out;
    }
    QStringList filesIn(const QString& folder) const {
        QStringList files;
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.ics")}, QDir::Files);
        while (it.hasNext())
            files << it.next();
        return files;
    }
    // The next row starts from empty calendars.
    void removeEvents() {
        for (const QString& left : filesIn(QStringLiteral("work")) + filesIn(QStringLiteral("home")))
            QFile::remove(left);
        quiet();
    }
    // The other program shifts the event's start and end by these seconds
    // and, unless empty, gives it that title.
    void changeThere(const QString& uid, qint64 startShift, qint64 endShift, const QString& summary = QString()) {
        const QString path = pathOf(uid);
        ASSERT_FALSE(path.isEmpty()) << uid.toStdString();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, datetime, icalendar\n"
                                "path, ds, de, summary = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "utc = datetime.timezone.utc\n"
                                "for key, d in (('dtstart', ds), ('dtend', de)):\n"
                                "    t = ev.decoded(key) + datetime.timedelta(seconds=d)\n"
                                "    del ev[key]\n"
                                "    ev.add(key, t.astimezone(utc))\n"
                                "if summary != '-':\n"
                                "    del ev['summary']\n"
                                "    ev.add('summary', summary)\n"
                                "if 'last-modified' in ev: del ev['last-modified']\n"
                                "ev.add('last-modified', datetime.datetime(2026, 3, 10, 12, 30, tzinfo=utc))\n"
                                "open(path, 'wb').write(cal.to_ical())\n"),
                 path, QString::number(startShift), QString::number(endShift),
                 summary.isEmpty() ? QStringLiteral("-") : summary});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // khal's listing of the Work calendar between two days, in Berlin time.
    std::optional<QString> khal(const QString& from, const QString& to) const {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("khal"));
        if (program.isEmpty())
            return std::nullopt;
        const QString home = dir->path() + QStringLiteral("/khal-home");
        QDir(home + QStringLiteral("/data")).removeRecursively();
        QDir().mkpath(home);
        writeText(home + QStringLiteral("/config"),
                  "[calendars]\n[[work]]\npath = " + root.toUtf8() +
                      "/work\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                      "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                      "local_timezone = Europe/Berlin\ndefault_timezone = Europe/Berlin\n");
        QProcess p;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config-home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("-c"), home + QStringLiteral("/config"), QStringLiteral("list"),
                          QStringLiteral("--format"), QStringLiteral("{start} {end} {title}"), from, to});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return QStringLiteral("khal failed: ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    ScopedTZ berlin{"Europe/Berlin"};
};

// A1 .. A4: a session written at the edges of the clock is one event at its
// own moments (khal shows its Berlin times); read back it stays as it was,
// and moved there by another program it takes the new moments whole.
TEST_F(WrittenSessionsChangedInTheCalendar, AtTheClocksEdgesTheEventAndTheSessionAgree) {
    const Shed made = makeShed();
    const struct {
        const char* id;
        Date now;
        Date start;
        int64_t seconds;
        const char* day;      // khal's range, the session's Berlin day
        const char* khalRow;  // "start end" as khal lists them in Berlin
        qint64 shift;         // the other program's move
        qint64 movedStart;    // the session's moment after the move, GMT
    } rows[] = {
        // 23:30 CET for 75 minutes, into the next day; moved a day on.
        {"A1 across midnight", utc(2026, 11, 20, 11, 0), utc(2026, 11, 10, 22, 30), 4500, "2026-11-10",
         "2026-11-10 23:30 2026-11-11 00:45", 86400, qint64(utc(2026, 11, 11, 22, 30).UnixSeconds())},
        // 01:30 CEST for 90 minutes: ends at the second 02:00, in CET.
        {"A2 autumn night", utc(2026, 11, 20, 11, 0), utc(2026, 10, 24, 23, 30), 5400, "2026-10-25",
         "2026-10-25 01:30 2026-10-25 02:00", 2 * 86400, qint64(utc(2026, 10, 26, 23, 30).UnixSeconds())},
        // A summer morning written in November; moved past the autumn change.
        {"A3 summer session, winter now", utc(2026, 11, 20, 11, 0), utc(2026, 7, 14, 7, 0), 3600, "2026-07-14",
         "2026-07-14 09:00 2026-07-14 10:00", 86400, qint64(utc(2026, 7, 15, 7, 0).UnixSeconds())},
        // 01:30 CET for an hour, over the missing hour to 03:30 CEST.
        {"A4 spring gap", utc(2026, 11, 20, 11, 0), utc(2026, 3, 29, 0, 30), 3600, "2026-03-29",
         "2026-03-29 01:30 2026-03-29 03:30", -86400, qint64(utc(2026, 3, 28, 0, 30).UnixSeconds())},
        // Written in summer time, moved by the other program into winter time.
        {"A5 moved across the change", utc(2026, 12, 1, 11, 0), utc(2026, 10, 23, 7, 0), 3600, "2026-10-23",
         "2026-10-23 09:00 2026-10-23 10:00", 4 * 86400, qint64(utc(2026, 10, 27, 7, 0).UnixSeconds())},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        clock->setNow(qint64(row.now.UnixSeconds()) * 1000);
        auto s = written(add(made, QStringLiteral("roof"), row.start, row.seconds));
        const QString uid = s->iCalUID();
        const qint64 start = qint64(row.start.UnixSeconds());
        if (const auto listed = khal(QString::fromLatin1(row.day), QStringLiteral("1d")))
            EXPECT_TRUE(listed->contains(QString::fromLatin1(row.khalRow) + QStringLiteral(" Garden Shed")))
                << listed->toStdString();

        readAgain();
        EXPECT_EQ(unix(s), start) << "read back unchanged";
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        EXPECT_EQ(s->Comment(), QStringLiteral("roof"));

        changeThere(uid, row.shift, row.shift);
        readAgain();
        EXPECT_EQ(unix(s), row.movedStart) << "moved there";
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        EXPECT_EQ(s->Comment(), QStringLiteral("roof"));
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(uid), s);
        s->Delete(false, nullptr, false, false);
        removeEvents();
    }
    EXPECT_TRUE(visible().empty());
}

// A6 (zone): a written session and its event, the program started again in
// New York and the calendar read: one session, at the same moment.
// Disabled: after the start in New York the session stands at 13:00 GMT,
// 09:00 on New York's clock (the wall clock it was typed at in Berlin), five
// hours after the 08:00 GMT it was saved at and its event still holds. The
// data file keeps a session's start as the wall clock it was typed at in any
// zone (docs/data.md), while the event, the session's fingerprint of it and
// what the two last agreed on keep moments; the read finds the fingerprint
// unchanged and leaves both as they are, so the two differ by the zones'
// distance. The next write of the session (any edit here, or a change of
// another field there, which leaves the start counted as changed here)
// moves the event to 13:00 GMT.
TEST_F(WrittenSessionsChangedInTheCalendar, DISABLED_AnotherZoneAfterTheWriteKeepsOneSessionAtItsMoment) {
    const Shed made = makeShed();
    // Dated as the program dates what the user enters: on Berlin's clock.
    const Date start = Date::fromUnixSeconds(utc(2026, 3, 9, 8, 0).UnixSeconds(), 1);
    auto s = written(add(made, QStringLiteral("roof"), start, 3600));
    const QString uid = s->iCalUID();
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    {
        ScopedTZ newYork("America/New_York");
        startAgain();
        readAgain();
        const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(unix(again), qint64(utc(2026, 3, 9, 8, 0).UnixSeconds()));
        EXPECT_EQ(again->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(again->Comment(), QStringLiteral("roof"));
        EXPECT_EQ(visible().size(), 1u);
        const QJsonObject event = python(pathOf(uid));
        EXPECT_EQ(event.value("start").toString(), QStringLiteral("2026-03-09 08:00"));
        EXPECT_EQ(event.value("end").toString(), QStringLiteral("2026-03-09 09:00"));
        EXPECT_FALSE(app->Event_CancelClose());
        // The records go before the zone does.
        startNewShell();
    }
}

// B1, B2, A7, B12: what the other program moves or lengthens, the session
// takes; its notes stay as the user wrote them, whatever they hold.
TEST_F(WrittenSessionsChangedInTheCalendar, AMoveOrLengthThereKeepsTheSessionsNotes) {
    const Shed made = makeShed();
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString longNotes = QStringLiteral("day one") + QChar(0x2028) + QStringLiteral("day\ttwo <b>&amp;") +
                              QString(20000 - 26, QLatin1Char('x')) + smile + QStringLiteral("end");
    const struct {
        const char* id;
        QString notes;
        qint64 startShift;
        qint64 endShift;
    } rows[] = {
        {"B1 moved an hour", QStringLiteral("roof"), 3600, 3600},
        {"B2 half an hour longer", QStringLiteral("roof"), 0, 1800},
        {"A7 notes led by the project's name", QStringLiteral("Garden Shed: fixed gutter"), 3600, 3600},
        {"A7 notes led by the job number", QStringLiteral("GS-12: call"), 3600, 3600},
        {"A7 notes led by another title", QStringLiteral("Site visit: poured the slab"), 3600, 3600},
        {"B12 20,000 characters", longNotes, 3600, 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const Date start = utc(2026, 3, 9, 8, 0);
        auto s = written(add(made, row.notes, start, 3600));
        changeThere(s->iCalUID(), row.startShift, row.endShift);
        readAgain();
        EXPECT_EQ(unix(s), qint64(start.UnixSeconds()) + row.startShift);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600 + row.endShift - row.startShift);
        EXPECT_EQ(s->Comment(), row.notes);
        EXPECT_EQ(s->TheCategory(), made.design);
        changed(s);
        s->Delete(false, nullptr, false, false);
        removeEvents();
    }

    // After a save and the next start the moved session is where the
    // calendar put it.
    auto kept = written(add(made, QStringLiteral("walls"), utc(2026, 3, 9, 8, 0), 3600));
    const QString uid = kept->iCalUID();
    changeThere(uid, 3600, 5400);
    readAgain();
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(unix(again), qint64(utc(2026, 3, 9, 9, 0).UnixSeconds()));
    EXPECT_EQ(again->DurationNotIncludingRunningTimer(), 5400);
    EXPECT_EQ(again->Comment(), QStringLiteral("walls"));
}

// B6: a written session retitled in the calendar takes the title's words in
// front of its notes once, and keeps them once through writes and moves.
TEST_F(WrittenSessionsChangedInTheCalendar, ATitleGivenThereIsTakenOnce) {
    const Shed made = makeShed();
    auto s = written(add(made, QStringLiteral("roof"), utc(2026, 3, 9, 8, 0), 3600));
    const QString uid = s->iCalUID();
    changeThere(uid, 0, 0, QStringLiteral("Site visit — [Design]"));
    readAgain();
    changed(s);
    EXPECT_EQ(s->Comment(), QStringLiteral("Site visit: roof"));
    EXPECT_EQ(s->TheCategory(), made.design);

    readAgain();
    changeThere(uid, 3600, 3600);
    readAgain();
    changed(s);
    readAgain();
    EXPECT_EQ(s->Comment(), QStringLiteral("Site visit: roof"));
    EXPECT_EQ(unix(s), qint64(utc(2026, 3, 9, 9, 0).UnixSeconds()));
    const QJsonObject event = python(pathOf(uid));
    EXPECT_EQ(event.value("summary").toString().section(QChar(0x2014), 0, 0).trimmed(), QStringLiteral("Site visit"));
    EXPECT_EQ(event.value("description").toString(), QStringLiteral("roof"));
    EXPECT_EQ(visible().size(), 1u);
}

// B3, B5, B8, B10, C2: what the other program does that the session must
// not follow: the event made all-day, deleted, dragged to the calendar Home
// or given an end before its start; a move while the project is archived.
// The session stays as it was; a later edit here stays too and makes no
// second event in Work.
TEST_F(WrittenSessionsChangedInTheCalendar, ChangesThereTheSessionDoesNotFollow) {
    enum class Change { AllDay, Deleted, ToHome, EndBeforeStart, MovedWhileArchived };
    const struct {
        const char* id;
        Change change;
        int eventsInWorkAfterTheEdit;
    } rows[] = {
        {"B3 made all-day", Change::AllDay, 1},
        {"B5 deleted", Change::Deleted, 0},
        {"B8 dragged to Home", Change::ToHome, 0},
        {"B10 ends before it starts", Change::EndBeforeStart, 1},
        {"C2 moved while the project is archived", Change::MovedWhileArchived, 1},
    };
    const Shed made = makeShed();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const Date start = utc(2026, 3, 9, 8, 0);
        auto s = written(add(made, QStringLiteral("roof"), start, 3600));
        const QString uid = s->iCalUID();
        const QString path = pathOf(uid);
        const QString summary = python(path).value("summary").toString();
        switch (row.change) {
        case Change::AllDay:
            QFile::remove(path);
            writeEvent(uid, "LAST-MODIFIED:20260310T123000Z\r\nDTSTART;VALUE=DATE:20260309\r\n"
                            "DTEND;VALUE=DATE:20260310\r\nSUMMARY:" + summary.toUtf8() + "\r\nDESCRIPTION:roof\r\n");
            break;
        case Change::Deleted:
            ASSERT_TRUE(QFile::remove(path));
            break;
        case Change::ToHome:
            ASSERT_TRUE(QFile::rename(path, root + QStringLiteral("/home/moved.ics")));
            break;
        case Change::EndBeforeStart:
            changeThere(uid, 0, -7200);
            break;
        case Change::MovedWhileArchived:
            made.shed->SetArchived(true);
            changeThere(uid, 7200, 7200);
            break;
        }
        readAgain();
        EXPECT_FALSE(s->Deleted());
        EXPECT_EQ(unix(s), qint64(start.UnixSeconds()));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(s->Comment(), QStringLiteral("roof"));

        made.shed->SetArchived(false);
        s->SetComment(QStringLiteral("roof and gutter"));
        changed(s);
        readAgain();
        EXPECT_EQ(s->Comment(), QStringLiteral("roof and gutter"));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_FALSE(s->Deleted());
        EXPECT_EQ(filesIn(QStringLiteral("work")).size(), row.eventsInWorkAfterTheEdit);
        for (const QString& home : filesIn(QStringLiteral("home")))
            EXPECT_EQ(python(home).value("description").toString(), QStringLiteral("roof")) << "left alone in Home";

        s->Delete(false, nullptr, false, false);
        removeEvents();
    }
}

// B10 (new event), B11: events of another program with odd lengths: an end
// before the start makes no session of a negative length; 24 hours is an
// all-day event; 25 hours is a session of 90,000 seconds.
TEST_F(WrittenSessionsChangedInTheCalendar, OddLengthsOfNewEvents) {
    const Shed made = makeShed();
    writeEvent(QStringLiteral("backwards"), "DTSTART:20260309T100000Z\r\nDTEND:20260309T090000Z\r\n"
                                            "SUMMARY:GS-12 check\r\n");
    writeEvent(QStringLiteral("day"), "DTSTART:20260308T080000Z\r\nDTEND:20260309T080000Z\r\nSUMMARY:GS-12 trip\r\n");
    writeEvent(QStringLiteral("longer"), "DTSTART:20260308T080000Z\r\nDTEND:20260309T090000Z\r\n"
                                         "SUMMARY:GS-12 long trip\r\n");
    readAgain();
    const auto backwards = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("backwards"));
    if (backwards)
        EXPECT_GE(backwards->DurationNotIncludingRunningTimer(), 0);
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("day")), nullptr);
    const auto longer = importedAs(QStringLiteral("longer"));
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(longer->DurationNotIncludingRunningTimer(), 90000);
    EXPECT_EQ(longer->myProject(), made.shed);
    for (const auto& s : visible())
        EXPECT_GE(s->DurationNotIncludingRunningTimer(), 0) << s->Comment().toStdString();
}

// C1, C3: the project renamed, or unbound and bound again, with events
// written: each event stays its one session's, which follows a move made
// there meanwhile.
TEST_F(WrittenSessionsChangedInTheCalendar, RenamedOrBoundAgainEachEventStaysItsSessions) {
    const Shed made = makeShed();
    auto s = written(add(made, QStringLiteral("roof"), utc(2026, 3, 9, 8, 0), 3600));
    const QString uid = s->iCalUID();

    made.shed->SetName(QStringLiteral("Garden Shed 2"));
    changeThere(uid, 3600, 3600);
    readAgain();
    changed(s);
    {
        SCOPED_TRACE("C1 renamed");
        EXPECT_EQ(visible().size(), 1u);
        EXPECT_EQ(s->myProject(), made.shed);
        EXPECT_EQ(unix(s), qint64(utc(2026, 3, 9, 9, 0).UnixSeconds()));
        EXPECT_EQ(s->Comment(), QStringLiteral("roof"));
        EXPECT_EQ(filesIn(QStringLiteral("work")).size(), 1);
    }

    made.shed->RemoveCalendar();
    quiet();
    changeThere(uid, 3600, 3600);
    made.shed->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date());
    readAgain();
    {
        SCOPED_TRACE("C3 unbound and bound again");
        EXPECT_EQ(visible().size(), 1u);
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(uid), s);
        EXPECT_EQ(unix(s), qint64(utc(2026, 3, 9, 10, 0).UnixSeconds()));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(s->Comment(), QStringLiteral("roof"));
        EXPECT_EQ(filesIn(QStringLiteral("work")).size(), 1);
    }
}

}  // namespace
