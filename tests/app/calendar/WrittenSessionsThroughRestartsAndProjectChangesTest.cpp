// Sessions of "Garden Shed" written to the calendar "Work" (and of "Barn"
// to "Home"), read back with python-icalendar, through what a user does over
// days: a winter session written in summer, a session with seconds through a
// save and the next start, an edit here crossing another program's change of
// the same field, of the event's place or its deletion, a change there while
// the program is closed, a deletion here and a resync after the next start,
// the project renamed before a restart, merged into a project of another
// calendar, archived and taken out again; and two projects whose names differ
// in letter case on two calendars.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include <QTimeZone>

namespace {

class WrittenSessionsThroughRestarts : public CalendarProgramFixture {
protected:
    void SetUp() override {
        CalendarProgramFixture::SetUp();
        QDir().mkpath(root + QStringLiteral("/home"));
        writeText(root + QStringLiteral("/home/displayname"), "Home");
    }
    // The moment written in GMT, on Berlin's clock, as the program dates
    // what the user enters.
    static Date utc(int y, int mo, int d, int h, int mi, int s = 0) {
        const QDateTime moment(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
        return Date::fromUnixSeconds(double(moment.toSecsSinceEpoch()),
                                     QTimeZone("Europe/Berlin").offsetFromUtc(moment) / 3600.0);
    }
    static qint64 unix(const std::shared_ptr<Session>& s) { return qint64(s->TheDate().UnixSeconds()); }
    static qint64 unix(const Date& d) { return qint64(d.UnixSeconds()); }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const QString& notes, const Date& start,
                                 int64_t seconds = 3600) {
        return p->AddSession(start, seconds, notes, nullptr, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    }
    std::shared_ptr<Project> project(const QString& name, const QString& calendar, bool read, bool write) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetCalendar(calendar, QString(), read, write, false, Date::now());
        return p;
    }
    std::shared_ptr<CalMac> link(const QString& name) const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(name) : nullptr;
    }
    // Both calendars read, as the timers and a resync read them.
    void readAgain() {
        advance(60);
        for (const QString& name : {QStringLiteral("Work"), QStringLiteral("Home")})
            if (auto l = link(name))
                l->ReadCalUpdateProjectsForced(Date());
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
        files.sort();
        return files;
    }
    QString fileOf(const QString& folder, const QString& uid) const {
        for (const QString& path : filesIn(folder))
            if (QString::fromUtf8(bytesOf(path)).contains(QStringLiteral("UID:") + uid))
                return path;
        return QString();
    }
    // The event of a file as python-icalendar reads it, to the second:
    // summary, description, start and end in GMT.
    static QJsonObject event(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, json, datetime, icalendar\n"
                                "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "utc = datetime.timezone.utc\n"
                                "print(json.dumps({'summary': str(ev.get('summary', '')),\n"
                                "    'description': str(ev.get('description', '')),\n"
                                "    'start': ev.decoded('dtstart').astimezone(utc).strftime('%Y-%m-%d %H:%M:%S'),\n"
                                "    'end': ev.decoded('dtend').astimezone(utc).strftime('%Y-%m-%d %H:%M:%S')}))\n"),
                 path});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << "python-icalendar: " << p.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // Another program shifts the event's start and end by these seconds and
    // stamps the change at that moment.
    void changeThere(const QString& path, qint64 startShift, qint64 endShift, const Date& modified) {
        ASSERT_FALSE(path.isEmpty());
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, datetime, icalendar\n"
                                "path, ds, de, mod = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "utc = datetime.timezone.utc\n"
                                "for key, d in (('dtstart', ds), ('dtend', de)):\n"
                                "    t = ev.decoded(key) + datetime.timedelta(seconds=d)\n"
                                "    del ev[key]\n"
                                "    ev.add(key, t.astimezone(utc))\n"
                                "if 'last-modified' in ev: del ev['last-modified']\n"
                                "ev.add('last-modified', datetime.datetime.fromtimestamp(mod, utc))\n"
                                "open(path, 'wb').write(cal.to_ical())\n"),
                 path, QString::number(startShift), QString::number(endShift), QString::number(unix(modified))});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // The program quit with its file saved, and started again over the same
    // home and calendars.
    void restarted() {
        ASSERT_TRUE(File::SaveFile());
        EXPECT_FALSE(app->Event_CancelClose());
        startAgain();
        quiet();
    }
    std::shared_ptr<Project> named(const QString& exact) const {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == exact)
                return p;
        return nullptr;
    }

    ScopedTZ berlin{"Europe/Berlin"};
};

// A2: with summer time in force, sessions of a winter day and a summer day
// are written at their own moments, and read back they stay.
TEST_F(WrittenSessionsThroughRestarts, WrittenInSummerEachEventHoldsItsSessionsMoment) {
    const Shed made = makeShed();
    clock->setNow(unix(utc(2026, 7, 1, 10, 0)) * 1000);
    const struct {
        const char* id;
        Date start;
        const char* eventStart;
        const char* eventEnd;
    } rows[] = {
        {"A2 a winter day, 09:00 CET", utc(2026, 1, 15, 8, 0), "2026-01-15 08:00:00", "2026-01-15 09:00:00"},
        {"A2 a summer day, 09:00 CEST", utc(2026, 6, 10, 7, 0), "2026-06-10 07:00:00", "2026-06-10 08:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = written(add(made.shed, QStringLiteral("roof"), row.start));
        const QJsonObject e = event(pathOf(s->iCalUID()));
        EXPECT_EQ(e.value("start").toString(), QString::fromLatin1(row.eventStart));
        EXPECT_EQ(e.value("end").toString(), QString::fromLatin1(row.eventEnd));
        readAgain();
        EXPECT_EQ(unix(s), unix(row.start));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    }
}

// A4, B6: a session of 1:30:30 is an event to its minute and stays 1:30:30
// after a save, the next start and a read; an event moved four hours by
// another program while the program was closed is taken at the next start
// and kept in the file after it.
TEST_F(WrittenSessionsThroughRestarts, SecondsAndAChangeWhileClosedSurviveTheNextStart) {
    const Shed made = makeShed();
    auto s = written(add(made.shed, QStringLiteral("roof"), utc(2026, 3, 9, 8, 0), 5430));
    const QString uid = s->iCalUID();
    const QByteArray before = bytesOf(pathOf(uid));
    // The event ends where the list shows the session end, at its whole
    // minute; the session keeps its seconds.
    EXPECT_EQ(event(pathOf(uid)).value("end").toString(), QStringLiteral("2026-03-09 09:30:00"));

    restarted();
    readAgain();
    {
        SCOPED_TRACE("A4 read after the next start");
        const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(unix(again), unix(utc(2026, 3, 9, 8, 0)));
        EXPECT_EQ(again->DurationNotIncludingRunningTimer(), 5430);
        EXPECT_EQ(bytesOf(pathOf(uid)), before) << "nothing to write";
        EXPECT_EQ(visible().size(), 1u);
    }

    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    changeThere(pathOf(uid), 4 * 3600, 4 * 3600, Date::now());
    startAgain();
    quiet();
    readAgain();
    {
        SCOPED_TRACE("B6 moved while closed");
        const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(unix(again), unix(utc(2026, 3, 9, 12, 0)));
        EXPECT_EQ(again->DurationNotIncludingRunningTimer(), 5430);
        EXPECT_EQ(again->Comment(), QStringLiteral("roof"));
    }
    restarted();
    const auto kept = app->SessionKeeper->GetSessionbyCalUID(uid);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(unix(kept), unix(utc(2026, 3, 9, 12, 0)));
    EXPECT_EQ(event(pathOf(uid)).value("start").toString(), QStringLiteral("2026-03-09 12:00:00"));
}

// B2: the length changed here and the end changed there before the write:
// the later of the two stands on both sides.
TEST_F(WrittenSessionsThroughRestarts, OneFieldChangedOnBothSidesKeepsTheLaterChange) {
    const Shed made = makeShed();
    const struct {
        const char* id;
        bool calendarLater;
        int64_t seconds;     // the session's length after both
        const char* end;     // the event's end after both, GMT
    } rows[] = {
        {"B2 the calendar's end later", true, 7200, "2026-03-09 10:00:00"},
        {"B2 the length here later", false, 5400, "2026-03-09 09:30:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = written(add(made.shed, QStringLiteral("roof"), utc(2026, 3, 9, 8, 0)));
        const QString path = pathOf(s->iCalUID());
        advance(60);
        if (row.calendarLater) {
            s->SetDurationNotIncludingRunningTimer(5400);
            advance(2);
            changeThere(path, 0, 3600, Date::now());
        } else {
            changeThere(path, 0, 3600, Date::now());
            advance(2);
            s->SetDurationNotIncludingRunningTimer(5400);
        }
        readAgain();
        flushed(s);
        readAgain();
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        EXPECT_EQ(unix(s), unix(utc(2026, 3, 9, 8, 0)));
        EXPECT_EQ(event(path).value("end").toString(), QString::fromLatin1(row.end));
        EXPECT_EQ(event(path).value("start").toString(), QStringLiteral("2026-03-09 08:00:00"));
        s->Delete(true, nullptr, false, false);
        quiet();
    }
}

// B3, B5: a notes edit waits to be written while another program removes
// the event, or drags it to the calendar Home: the edit stays. A removed
// event is not made again, also after the next start and a resync; a
// dragged one takes the session to Barn when Barn takes every event of Home
// (and the event gets the new notes there), and leaves it in Garden Shed
// when Barn takes only events naming it (the event then stays as it was).
TEST_F(WrittenSessionsThroughRestarts, ANotesEditWaitingWhileTheEventIsRemovedOrDraggedStays) {
    const struct {
        const char* id;
        bool barnReadsAll;
        const char* draggedTo;       // the project of the dragged session
        const char* draggedNotes;    // the notes of the event in Home
    } rows[] = {
        {"B5 Barn takes every event of Home", true, "Barn", "door and hinge"},
        {"B5 Barn takes only events naming it", false, "Garden Shed", "door"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const Shed made = makeShed();
        auto barn = project(QStringLiteral("Barn"), QStringLiteral("Home"), true, true);
        barn->SetiCalReadAll(row.barnReadsAll);
        auto removed = written(add(made.shed, QStringLiteral("roof"), utc(2026, 3, 9, 8, 0)));
        auto dragged = written(add(made.shed, QStringLiteral("door"), utc(2026, 3, 9, 10, 0)));
        const QString draggedUid = dragged->iCalUID();
        advance(60);
        removed->SetComment(QStringLiteral("roof and wall"));
        dragged->SetComment(QStringLiteral("door and hinge"));
        ASSERT_TRUE(removed->CalendarChangesQueued);
        ASSERT_TRUE(QFile::remove(pathOf(removed->iCalUID())));
        ASSERT_TRUE(QFile::rename(pathOf(draggedUid), root + QStringLiteral("/home/dragged.ics")));
        readAgain();
        flushed(removed);
        flushed(dragged);
        readAgain();

        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(visible().size(), 2u);
            const auto roof = byNotes(QStringLiteral("roof and wall"));
            ASSERT_NE(roof, nullptr) << "B3 removed there";
            EXPECT_EQ(roof->myProject()->Name(), QStringLiteral("Garden Shed"));
            EXPECT_EQ(roof->DurationNotIncludingRunningTimer(), 3600);
            EXPECT_EQ(filesIn(QStringLiteral("work")), QStringList()) << "not made again";
            const auto door = byNotes(QStringLiteral("door and hinge"));
            ASSERT_NE(door, nullptr) << "B5 dragged to Home";
            EXPECT_EQ(door->myProject()->Name(), QString::fromLatin1(row.draggedTo));
            EXPECT_EQ(door->iCalUID(), draggedUid);
            EXPECT_EQ(unix(door), unix(utc(2026, 3, 9, 10, 0)));
            ASSERT_EQ(filesIn(QStringLiteral("home")).size(), 1);
            EXPECT_EQ(event(filesIn(QStringLiteral("home")).first()).value("description").toString(),
                      QString::fromLatin1(row.draggedNotes));
        };
        check("at once");
        restarted();
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            p->ResynchWithICal();
        quiet();
        readAgain();
        check("after the next start and a resync");

        EXPECT_FALSE(app->Event_CancelClose());
        startNewShell();
        QFile::remove(dataPath());
        for (const QString& left : filesIn(QStringLiteral("work")) + filesIn(QStringLiteral("home")))
            QFile::remove(left);
    }
}

// C2: a written session deleted here loses its event; after the next start
// a resync brings nothing back.
TEST_F(WrittenSessionsThroughRestarts, ADeletedSessionStaysGoneThroughTheNextStartAndAResync) {
    const Shed made = makeShed();
    auto kept = written(add(made.shed, QStringLiteral("walls"), utc(2026, 3, 9, 8, 0)));
    auto gone = written(add(made.shed, QStringLiteral("roof"), utc(2026, 3, 9, 10, 0)));
    gone->Delete(true, nullptr, true, false);
    ASSERT_TRUE(waitUntil([&] { return filesIn(QStringLiteral("work")).size() == 1; }, 10000));

    restarted();
    named(QStringLiteral("Garden Shed"))->ResynchWithICal();
    quiet();
    readAgain();
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(visible().front()->Comment(), QStringLiteral("walls"));
    EXPECT_EQ(filesIn(QStringLiteral("work")).size(), 1);
}

// D1: the project renamed, the program started again, and the event moved
// there: the session takes the move and its notes stay its own.
TEST_F(WrittenSessionsThroughRestarts, ARenameBeforeTheNextStartPutsNoOldNameIntoTheNotes) {
    const Shed made = makeShed();
    auto s = written(add(made.shed, QStringLiteral("roof"), utc(2026, 3, 9, 8, 0)));
    const QString uid = s->iCalUID();
    made.shed->SetName(QStringLiteral("Garden Barn"));
    quiet();
    restarted();

    advance(60);
    changeThere(pathOf(uid), 3600, 3600, Date::now());
    readAgain();
    const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
    ASSERT_NE(again, nullptr);
    flushed(again);
    readAgain();
    EXPECT_EQ(unix(again), unix(utc(2026, 3, 9, 9, 0)));
    EXPECT_EQ(again->Comment(), QStringLiteral("roof"));
    EXPECT_EQ(again->myProject()->Name(), QStringLiteral("Garden Barn"));
    EXPECT_EQ(event(pathOf(uid)).value("description").toString(), QStringLiteral("roof"));
    EXPECT_EQ(visible().size(), 1u);
}

// D2: Garden Shed (Work) merged into Barn (Home): its events leave Work and
// each session has one in Home under Barn's name, also after the next start.
TEST_F(WrittenSessionsThroughRestarts, AProjectMergedIntoOneOfAnotherCalendarTakesItsEventsThere) {
    const Shed made = makeShed();
    auto barn = project(QStringLiteral("Barn"), QStringLiteral("Home"), true, true);
    auto a = written(add(made.shed, QStringLiteral("roof"), utc(2026, 3, 9, 8, 0)));
    auto b = written(add(made.shed, QStringLiteral("walls"), utc(2026, 3, 9, 10, 0)));
    app->ProjectKeeper->MergeProjects(barn, made.shed);
    flushed(a);
    flushed(b);
    readAgain();

    const auto check = [&] {
        EXPECT_EQ(filesIn(QStringLiteral("work")), QStringList());
        const QStringList home = filesIn(QStringLiteral("home"));
        ASSERT_EQ(home.size(), 2);
        QStringList titles;
        for (const QString& path : home)
            titles << event(path).value("summary").toString();
        titles.sort();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Barn — roof"), QStringLiteral("Barn — walls")}));
        ASSERT_EQ(visible().size(), 2u);
        for (const auto& s : visible()) {
            EXPECT_EQ(s->myProject()->Name(), QStringLiteral("Barn"));
            EXPECT_FALSE(fileOf(QStringLiteral("home"), s->iCalUID()).isEmpty()) << s->Comment().toStdString();
        }
    };
    {
        SCOPED_TRACE("after the merge");
        check();
    }
    restarted();
    readAgain();
    {
        SCOPED_TRACE("after the next start");
        check();
    }
}

// D3: an event moved while its project is archived changes nothing; taken
// out of the archive and resynced, the session takes the move and the next
// write keeps it.
TEST_F(WrittenSessionsThroughRestarts, AMoveMadeWhileArchivedIsTakenOnceOutOfTheArchive) {
    const Shed made = makeShed();
    auto s = written(add(made.shed, QStringLiteral("roof"), utc(2026, 3, 9, 8, 0)));
    const QString path = pathOf(s->iCalUID());
    made.shed->SetArchived(true);
    advance(60);
    changeThere(path, 7200, 7200, Date::now());
    readAgain();
    EXPECT_EQ(unix(s), unix(utc(2026, 3, 9, 8, 0)));

    made.shed->SetArchived(false);
    made.shed->ResynchWithICal();
    quiet();
    flushed(s);
    readAgain();
    EXPECT_EQ(unix(s), unix(utc(2026, 3, 9, 10, 0)));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(event(path).value("start").toString(), QStringLiteral("2026-03-09 10:00:00"));
    EXPECT_EQ(visible().size(), 1u);
}

// D5: "Design" reads Work, "design" reads Home; each new event goes to the
// project of its own calendar, also after the next start and a move there.
TEST_F(WrittenSessionsThroughRestarts, ProjectsNamedAlikeInLetterCaseTakeTheirOwnCalendarsEvents) {
    app->CreateDefaultData();
    auto upper = project(QStringLiteral("Design"), QStringLiteral("Work"), true, false);
    auto lower = project(QStringLiteral("design"), QStringLiteral("Home"), true, false);
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    const QByteArray times = "DTSTART:20260309T080000Z\r\nDTEND:20260309T090000Z\r\nSUMMARY:";
    writeEvent(QStringLiteral("in-work"), times + "Design review\r\n");
    writeText(root + QStringLiteral("/home/in-home.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\nBEGIN:VEVENT\r\nUID:in-home\r\n"
              "DTSTAMP:20260301T080000Z\r\n" + times + "design review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    readAgain();

    const auto check = [&](qint64 homeStart) {
        const auto w = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("in-work"));
        const auto h = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("in-home"));
        ASSERT_NE(w, nullptr);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(w->myProject()->Name(), QStringLiteral("Design"));
        EXPECT_EQ(h->myProject()->Name(), QStringLiteral("design"));
        EXPECT_EQ(unix(w), unix(utc(2026, 3, 9, 8, 0)));
        EXPECT_EQ(unix(h), homeStart);
        EXPECT_EQ(visible().size(), 2u);
    };
    {
        SCOPED_TRACE("read");
        check(unix(utc(2026, 3, 9, 8, 0)));
    }
    restarted();
    advance(60);
    changeThere(root + QStringLiteral("/home/in-home.ics"), 3600, 3600, Date::now());
    readAgain();
    {
        SCOPED_TRACE("after the next start and a move in Home");
        check(unix(utc(2026, 3, 9, 9, 0)));
    }
}

}  // namespace
