// Sessions whose own words look like the marks of an event's title: a
// project named with a dash, notes that name a category in brackets or
// after a "#", titles whose words hold the letters of a money symbol. Their
// events keep the project's whole name, an amount is read only beside the
// symbol, and what the other calendar program changes (a move of two hours)
// changes the session's time and nothing else of it. Beside them, what
// happens around the edges of the calendar's work: a read that changes many
// written sessions at once under the open list, a write waiting while its
// project goes, a deletion here after a move there, today's and tomorrow's
// events at the clock's edges, a colleague of the user's very name, and
// Resync With Calendar once no project is bound. Read back by
// python-icalendar.
#include "tests/app/calendar/CalendarProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "model/employee/cEmployee.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <QApplication>
#include <QTimeZone>

namespace {

class EventsOfAwkwardSessions : public CalendarProgramFixture {
protected:
    void TearDown() override {
        QList<QPointer<QWidget>> ours;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                ours << w;
        for (const QPointer<QWidget>& w : ours)
            delete w.data();
        CalendarProgramFixture::TearDown();
    }
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    // A project reading from and writing to Work.
    std::shared_ptr<Project> bound(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date::now());
        settle();
        return p;
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const QString& notes,
                                 const std::shared_ptr<Category>& category = nullptr, int64_t seconds = 3600,
                                 const Date& start = Date::now()) {
        return p->AddSession(start, seconds, notes, category, Currency(), Currency(), QString(), true, false, nullptr,
                             false, QString(), true, false);
    }
    // Early enough that the moves below stay before the end of today, which
    // is where the calendar's reads end, in every zone.
    static Date fiveHoursAgo() { return Date::fromUnixSeconds(Date::now().UnixSeconds() - 5 * 3600.0, 0); }
    // Waits for the write of a change the session announced.
    void changed(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < 3 && s->CalendarChangesQueued; ++i) {
            advance(5);
            waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
        }
        settle();
    }
    void readAgain() {
        advance(60);
        auto l = work();
        ASSERT_NE(l, nullptr);
        l->ReadCalUpdateProjectsForced(Date());
        settle();
    }
    // The event of that file lengthened by `minutes` at its end, as another
    // calendar program saves it (python-icalendar).
    static void lengthen(const QString& path, int minutes) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, datetime, icalendar\n"
                                "path = sys.argv[1]\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "utc = datetime.timezone.utc\n"
                                "end = ev.decoded('dtend') + datetime.timedelta(minutes=int(sys.argv[2]))\n"
                                "del ev['dtend']\n"
                                "ev.add('dtend', end.astimezone(utc))\n"
                                "if 'last-modified' in ev: del ev['last-modified']\n"
                                "ev.add('last-modified', datetime.datetime(2026, 3, 10, 12, 30, tzinfo=utc))\n"
                                "open(path, 'wb').write(cal.to_ical())\n"),
                 path, QString::number(minutes)});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// C31: a project named with a dash, "Shed — North". Its events begin with
// its whole name, also after the session is edited here; a move of the event
// in the calendar moves the session and leaves its notes as the user wrote
// them, before and after the next start. Notes that begin with the name's
// first word and a colon are written whole, and the event another copy of
// the program wrote for the project gives a session the notes it carries.
TEST_F(EventsOfAwkwardSessions, AProjectNamedWithADashKeepsItsNameAndItsNotes) {
    makeShed();
    const QString name = QStringLiteral("Shed — North");
    const auto north = bound(name);
    auto s = written(add(north, QStringLiteral("gutter"), nullptr, 3600, fiveHoursAgo()));
    ASSERT_FALSE(HasFailure());
    const QString uid = s->iCalUID();
    EXPECT_EQ(python(pathOf(uid)).value("summary").toString().toStdString(), "Shed — North — gutter");

    advance(60);
    s->SetComment(QStringLiteral("gutter and roof"));
    changed(s);
    const QJsonObject edited = python(pathOf(uid));
    EXPECT_EQ(edited.value("summary").toString().toStdString(), "Shed — North — gutter and roof")
        << "the event no longer names its project";
    EXPECT_EQ(edited.value("description").toString().toStdString(), "gutter and roof");

    const double start = s->TheDate().UnixSeconds();
    python(pathOf(uid), QStringLiteral("later"));
    readAgain();
    EXPECT_EQ(s->TheDate().UnixSeconds(), start + 7200);
    EXPECT_EQ(s->Comment().toStdString(), "gutter and roof");
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);

    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    ASSERT_NO_FATAL_FAILURE(startAgain());
    python(pathOf(uid), QStringLiteral("later"));
    readAgain();
    const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->TheDate().UnixSeconds(), start + 4 * 3600);
    EXPECT_EQ(again->Comment().toStdString(), "gutter and roof");
    EXPECT_EQ(sessionCount(), 1);

    const auto reopened = again->myProject();
    ASSERT_NE(reopened, nullptr);
    auto door = written(add(reopened, QStringLiteral("Shed: fix door")));
    ASSERT_FALSE(pathOf(door->iCalUID()).isEmpty());
    const QJsonObject doorEvent = python(pathOf(door->iCalUID()));
    EXPECT_EQ(doorEvent.value("summary").toString().toStdString(), "Shed — North — Shed: fix door");
    EXPECT_EQ(doorEvent.value("description").toString().toStdString(), "Shed: fix door");

    writeEvent(QStringLiteral("north-copy"), "DTSTART:20260310T070000Z\r\nDTEND:20260310T080000Z\r\n"
                                             "SUMMARY:Shed \xE2\x80\x94 North \xE2\x80\x94 gutter\r\n"
                                             "DESCRIPTION:gutter\r\n");
    readAgain();
    const auto copy = importedAs(QStringLiteral("north-copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->myProject(), reopened);
    EXPECT_EQ(copy->Comment().toStdString(), "gutter");
    EXPECT_FALSE(app->Event_CancelClose());
}

// C32: a session without a category whose notes name one ("[Design]",
// "#Design"). The event's title carries the notes, so it names Design; a
// move of the event in the calendar moves the session and gives it no
// category it was never given (nor the rate that comes with one).
TEST_F(EventsOfAwkwardSessions, NotesNamingACategoryGiveTheSessionNone) {
    const Shed made = makeShed();
    const auto none = app->CatKeeper->GetNoCategory();
    const struct {
        const char* id;
        QString notes;
    } rows[] = {
        {"C32 brackets", QStringLiteral("review [Design] mockups")},
        {"C32 hash", QStringLiteral("ask the #Design team")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = written(add(made.shed, row.notes, nullptr, 3600, fiveHoursAgo()));
        ASSERT_FALSE(HasFailure());
        const QString uid = s->iCalUID();
        ASSERT_EQ(s->TheCategory(), none);
        const double start = s->TheDate().UnixSeconds();
        python(pathOf(uid), QStringLiteral("later"));
        readAgain();
        EXPECT_EQ(s->TheDate().UnixSeconds(), start + 7200);
        EXPECT_EQ(s->TheCategory(), none) << (s->TheCategory() ? s->TheCategory()->Name().toStdString() : "");
        EXPECT_EQ(s->Comment(), row.notes);
        s->Delete(false, nullptr, true, false);
        settle();
    }
}

// C33: seven sessions of half an hour written to Work, each lengthened by
// half an hour in the calendar; one read takes all seven (the display is
// held meanwhile) and the open list's subtotal goes from 3h 30m to 7h 0m.
TEST_F(EventsOfAwkwardSessions, ARereadOfManyWrittenSessionsReachesTheOpenList) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    makeShed();
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    MainWindow* main = nullptr;
    SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
    ASSERT_NE(list, nullptr);
    const auto shed = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
    ASSERT_NE(shed, nullptr);
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 0; i < 7; ++i) {
        const Date start = Date::fromUnixSeconds(Date::now().UnixSeconds() - (8 - i) * 3600.0, 0);
        sessions.push_back(written(add(shed, QStringLiteral("visit %1").arg(i), nullptr, 1800, start)));
    }
    ASSERT_FALSE(HasFailure());
    list->UpdateSessions();
    deliverPosts(*app);
    const auto subtotal = [](const QString& listing) {
        for (const QString& line : listing.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1Char('S')) && line.contains(QStringLiteral("Garden Shed")))
                return line.section(QStringLiteral(" | "), 1, 1).trimmed();
        return QString();
    };
    ASSERT_EQ(subtotal(listing(*list)), QStringLiteral("3h 30m")) << listing(*list).toStdString();

    for (const auto& s : sessions)
        ASSERT_NO_FATAL_FAILURE(lengthen(pathOf(s->iCalUID()), 30));
    readAgain();
    for (const auto& s : sessions)
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600) << s->Comment().toStdString();
    waitUntil([&] { return subtotal(listing(*list)) == QStringLiteral("7h 0m"); }, 5000);
    deliverPosts(*app);
    const QString shown = listing(*list);
    EXPECT_EQ(subtotal(shown), QStringLiteral("7h 0m")) << shown.toStdString();
}

// C34: a session's write waits (the few seconds after a change) while its
// project goes away or changes under it: deleted, merged into a project
// without a calendar (once, or twice through one that writes to Work), set
// to write no more, or the session moved to a project without a calendar
// or to one writing to Home. After the wait Work holds no event of it, and
// Home holds the one of the session moved there.
TEST_F(EventsOfAwkwardSessions, AWriteWaitingWhileItsProjectGoesMakesNoEventInTheOldCalendar) {
    makeShed();
    QDir().mkpath(root + QStringLiteral("/home"));
    writeText(root + QStringLiteral("/home/displayname"), "Home");
    const auto plain = std::make_shared<Project>(QStringLiteral("Plain"), QString());
    app->ProjectKeeper->AddNewProject(plain, true, false);
    const auto barn = std::make_shared<Project>(QStringLiteral("Barn"), QString());
    app->ProjectKeeper->AddNewProject(barn, true, false);
    barn->SetCalendar(QStringLiteral("Home"), QString(), false, true, false, Date::now());
    enum class Then { Delete, MergeIntoPlain, MergeTwice, StopWriting, MoveToPlain, MoveToBarn };
    const struct {
        const char* id;
        Then then;
        bool keptInHome;
    } rows[] = {
        {"C34 deleted", Then::Delete, false},
        {"C34 merged into Plain", Then::MergeIntoPlain, false},
        {"C34 merged into a writer of Work, that into Plain", Then::MergeTwice, false},
        {"C34 writes no more", Then::StopWriting, false},
        {"C34 session moved to Plain", Then::MoveToPlain, false},
        {"C34 session moved to Barn (Home)", Then::MoveToBarn, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const QString notes = QStringLiteral("waiting %1").arg(++n);
        const auto p = bound(QStringLiteral("Cabin %1").arg(n));
        auto s = add(p, QString(), nullptr, 1800, fiveHoursAgo());
        s->SetComment(notes);
        ASSERT_TRUE(s->CalendarChangesQueued) << "the write waits";
        switch (row.then) {
            case Then::Delete:
                ASSERT_TRUE(app->ProjectKeeper->Delete(p));
                break;
            case Then::MergeIntoPlain:
                app->ProjectKeeper->MergeProjects(plain, p);
                break;
            case Then::MergeTwice: {
                const auto between = bound(QStringLiteral("Between %1").arg(n));
                app->ProjectKeeper->MergeProjects(between, p);
                app->ProjectKeeper->MergeProjects(plain, between);
                break;
            }
            case Then::StopWriting:
                p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, Date::now());
                break;
            case Then::MoveToPlain:
                s->SetProject(plain, false);
                break;
            case Then::MoveToBarn:
                s->SetProject(barn, false);
                break;
        }
        for (int i = 0; i < 4; ++i) {
            advance(5);
            waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
        }
        settle();
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& link : keeper->Calendars())
                if (link->WritesRunning() != 0)
                    return false;
            return true;
        }, 20000));
        settle();
        for (const QString& text : eventFiles())
            EXPECT_FALSE(text.contains(notes)) << text.toStdString();
        int inHome = 0;
        QDirIterator it(root + QStringLiteral("/home"), {QStringLiteral("*.ics")}, QDir::Files);
        while (it.hasNext())
            inHome += QString::fromUtf8(bytesOf(it.next())).contains(notes) ? 1 : 0;
        EXPECT_EQ(inHome, row.keptInHome ? 1 : 0);
    }
    EXPECT_FALSE(app->Event_CancelClose());
}

// C35: at each of the zone's clock edges (the nights the clocks change, the
// year's turn, 29 February, just after midnight and just before it), the
// calendar's regular read takes an event that ended five minutes ago, at its
// moment and length, and leaves one of the first minutes of tomorrow alone
// until its day has come; read again at 00:10 that day, it is a session too.
TEST_F(EventsOfAwkwardSessions, AtTheClocksEdgesTodaysEventsComeInAndTomorrowsOnTheirDay) {
    makeShed();
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty()) << TestZone().toStdString();
    const auto ics = [](qint64 secs) {
        return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc())
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
            .toLatin1();
    };
    int n = 0;
    for (const ClockEdge& edge : edges) {
        SCOPED_TRACE(edge.name);
        ++n;
        const qint64 now = localTextMs(QString::fromUtf8(edge.at)) / 1000;
        clock->setNow(now * 1000);
        // Tomorrow's 00:05 on this zone's wall clock, worked out by Qt.
        const QDateTime here = QDateTime::fromSecsSinceEpoch(now, QTimeZone::systemTimeZone());
        const qint64 tomorrow =
            QDateTime(here.date().addDays(1), QTime(0, 5), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
        const QString past = QStringLiteral("edge-past-%1").arg(n);
        const QString next = QStringLiteral("edge-next-%1").arg(n);
        writeEvent(past, "DTSTART:" + ics(now - 1200) + "\r\nDTEND:" + ics(now - 300) + "\r\nSUMMARY:GS-12 past " +
                             QByteArray::number(n) + "\r\n");
        writeEvent(next, "DTSTART:" + ics(tomorrow) + "\r\nDTEND:" + ics(tomorrow + 1800) +
                             "\r\nSUMMARY:GS-12 next " + QByteArray::number(n) + "\r\n");
        work()->ReadCalUpdateProjectsForRecentChanges();
        settle();
        const auto s = importedAs(past);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), now - 1200);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 900);
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(next), nullptr) << "tomorrow's event before its day";

        clock->setNow((tomorrow + 300) * 1000);
        work()->ReadCalUpdateProjectsForRecentChanges();
        settle();
        const auto t = importedAs(next);
        ASSERT_NE(t, nullptr) << "tomorrow's event on its day";
        EXPECT_EQ(qint64(t->TheDate().UnixSeconds()), tomorrow);
        EXPECT_EQ(t->DurationNotIncludingRunningTimer(), 1800);
    }
    EXPECT_FALSE(app->Event_CancelClose());
}

// C36: the other program moves the event of a session two hours, and before
// any read here the user deletes the session. The deletion is the later
// change: the reads after it, the save and the next start with a full read
// of the calendar bring no session of that event back, whether the project
// wrote the event itself or took it from the other program.
TEST_F(EventsOfAwkwardSessions, ASessionDeletedAfterItsEventMovedThereStaysDeleted) {
    const Shed made = makeShed();
    const auto reader = std::make_shared<Project>(QStringLiteral("Barn"), QString());
    app->ProjectKeeper->AddNewProject(reader, true, false);
    reader->SetJobNumber(QStringLiteral("BN-3"));
    reader->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, Date::now());
    settle();
    auto mine = written(add(made.shed, QStringLiteral("framing"), nullptr, 3600, fiveHoursAgo()));
    ASSERT_FALSE(pathOf(mine->iCalUID()).isEmpty());
    const auto ics = [](const Date& d) {
        return QDateTime::fromSecsSinceEpoch(qint64(d.UnixSeconds()), QTimeZone::utc())
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
            .toLatin1();
    };
    const Date callStart = fiveHoursAgo();
    writeEvent(QStringLiteral("barn-call"),
               "DTSTART:" + ics(callStart) + "\r\nDTEND:" +
                   ics(Date::fromUnixSeconds(callStart.UnixSeconds() + 1800, 0)) + "\r\nSUMMARY:BN-3 call\r\n");
    readAgain();
    auto theirs = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("barn-call"));
    ASSERT_NE(theirs, nullptr);
    const QStringList events{mine->iCalUID(), QStringLiteral("barn-call")};
    const qsizetype before = sessionCount();

    advance(60);
    for (const QString& uid : events)
        python(pathOf(uid), QStringLiteral("later"));
    mine->Delete(true, nullptr, true, false);
    theirs->Delete(true, nullptr, true, false);
    const auto back = [&] {
        QStringList out;
        for (const QString& uid : events)
            if (const auto s = app->SessionKeeper->GetSessionbyCalUID(uid); s && !s->Deleted())
                out << uid;
        return out;
    };
    for (int round = 0; round < 2; ++round) {
        readAgain();
        EXPECT_EQ(back(), QStringList()) << "read " << round;
    }
    EXPECT_EQ(sessionCount(), before - 2);

    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    ASSERT_NO_FATAL_FAILURE(startAgain());
    for (const char* name : {"Garden Shed", "Barn"})
        app->ProjectKeeper->FindProject(QString::fromLatin1(name))->ResynchWithICal();
    settle();
    readAgain();
    EXPECT_EQ(back(), QStringList()) << "after the next start";
    EXPECT_EQ(sessionCount(), before - 2);
    EXPECT_FALSE(app->Event_CancelClose());
}

// C37: Edit > Resync With Calendar tells the user when no project is bound
// to a calendar any more (its binding removed, or the project deleted),
// rather than offering a resync that reads and writes nothing; with a
// project that reads or writes a calendar it asks before resyncing.
TEST_F(EventsOfAwkwardSessions, ResyncSaysWhenNoProjectIsBoundAnyMore) {
    enum class Then { Nothing, Unbound, Deleted, OnlyWrites, OnlyReads };
    const struct {
        const char* id;
        Then then;
        const char* told;
    } rows[] = {
        {"C37 bound", Then::Nothing, "Ready to synchronize"},
        {"C37 binding removed", Then::Unbound, "None of your projects currently integrate with a calendar."},
        {"C37 project deleted", Then::Deleted, "None of your projects currently integrate with a calendar."},
        {"C37 only writes", Then::OnlyWrites, "Ready to synchronize"},
        {"C37 only reads", Then::OnlyReads, "Ready to synchronize"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        startNewShell();
        QFile::remove(dataPath());
        const Shed made = makeShed();
        ASSERT_TRUE(made.shed);
        settle();
        switch (row.then) {
            case Then::Nothing:
                break;
            case Then::Unbound:
                made.shed->RemoveCalendar();
                break;
            case Then::Deleted:
                ASSERT_TRUE(app->ProjectKeeper->Delete(made.shed));
                break;
            case Then::OnlyWrites:
                made.shed->SetCalendar(QStringLiteral("Work"), QString(), false, true, false, Date::now());
                break;
            case Then::OnlyReads:
                made.shed->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, Date::now());
                break;
        }
        settle();
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Cancel};
        EXPECT_TRUE(app->EditResynchiCal_Action());
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_TRUE(dialogs.asked.first().startsWith(QLatin1String(row.told))) << dialogs.asked.first().toStdString();
    }
}

// C39: a user whose money symbol is made of letters ("kr" in Sweden, "CHF"
// in Switzerland) reads events of another program into Garden Shed. A title
// with the symbol beside a number is an expense of that amount; a title
// whose words merely hold one of the symbol's letters beside a number
// ("floor 3", "3 kunder", "Team C 2") is an hour of work, not an expense.
TEST_F(EventsOfAwkwardSessions, LettersOfAMoneySymbolInAWordMakeNoExpense) {
    const Shed made = makeShed();
    const struct {
        const char* locale;
        const char* symbol;
        const char* title;
        double amount;  // 0: a session of an hour
    } rows[] = {
        {"sv_SE", "kr", "GS-12 meeting on floor 3", 0},
        {"sv_SE", "kr", "GS-12 samtal med 3 kunder", 0},
        {"sv_SE", "kr", "GS-12 4 krav", 0},
        {"sv_SE", "kr", "GS-12 taxi 40 kr", 40},
        {"sv_SE", "kr", "GS-12 taxi kr 40", 40},
        {"sv_SE", "kr", "GS-12 taxi 1\u00A0250,50 kr", 1250.50},
        {"de_CH", "CHF", "GS-12 Team C 2", 0},
        {"de_CH", "CHF", "GS-12 Hotel CHF 120.00", 120},
        {"de_CH", "CHF", "GS-12 Hotel 120.00 CHF", 120},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.title);
        ScopedLocale scoped{QString::fromLatin1(row.locale)};
        app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
        const QString uid = QStringLiteral("symbol-%1").arg(++n);
        writeEvent(uid, "SUMMARY:" + QByteArray(row.title) +
                            "\r\nDTSTART:20260310T080000Z\r\nDTEND:20260310T090000Z\r\n");
        readAgain();
        const auto s = importedAs(uid);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->myProject(), made.shed);
        EXPECT_EQ(s->IsExpense(), row.amount != 0);
        if (s->IsExpense())
            EXPECT_EQ(s->GetMoney(true, true), Currency::fromDouble(row.amount));
        else
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    }
}

// C40: the team holds two people named Ann Smith: the user (AS) and a
// colleague of the same name (ASM), each with a session in Garden Shed,
// which writes to Work. The user's session becomes an event; the
// colleague's is their work, not the user's, and stays out of the user's
// calendar, as a colleague's of another name does.
TEST_F(EventsOfAwkwardSessions, AColleagueOfTheUsersNameIsNotWrittenToTheUsersCalendar) {
    const Shed made = makeShed();
    const auto user = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(user);
    ASSERT_EQ(user->GetName(), QStringLiteral("Ann Smith"));
    const auto namesake = cEmployee::makeLocal(QStringLiteral("Ann Smith"), QStringLiteral("ASM"));
    app->EmployeeKeeper->AddEmployee(namesake);
    const auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    app->EmployeeKeeper->AddEmployee(dana);
    ASSERT_EQ(app->EmployeeKeeper->GetCurrentEmployee(), user);
    const auto by = [&](const std::shared_ptr<cEmployee>& member, const QString& notes) {
        return made.shed->AddSession(fiveHoursAgo(), 1800, notes, nullptr, Currency(), Currency(), QString(), true,
                                     false, member, false, QString(), true, false);
    };
    const auto mine = by(user, QStringLiteral("my framing"));
    const auto theirs = by(namesake, QStringLiteral("namesake framing"));
    const auto danas = by(dana, QStringLiteral("dana framing"));
    ASSERT_EQ(theirs->Employee(), namesake);
    written(mine);
    for (const auto& s : {theirs, danas})
        s->UpdateCalendar(true);
    settle();
    auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& link : keeper->Calendars())
            if (link->WritesRunning() != 0)
                return false;
        return true;
    }, 20000));
    settle();
    QStringList notes;
    for (const QString& text : eventFiles())
        for (const char* n : {"my framing", "namesake framing", "dana framing"})
            if (text.contains(QLatin1String(n)))
                notes << QString::fromLatin1(n);
    EXPECT_EQ(notes, QStringList{QStringLiteral("my framing")});
    EXPECT_TRUE(theirs->iCalUID().isEmpty());
}

// C41: a project whose name holds an amount, "Grant €5000" (GR-1), reads
// Work. Another program's event titled with the project's name and no other
// amount is an hour of work, not an expense of 5,000; one with an amount
// beside the name is an expense of that amount.
TEST_F(EventsOfAwkwardSessions, AnAmountInTheProjectsNameIsNoExpense) {
    app->CreateDefaultData();
    auto grant = std::make_shared<Project>(QStringLiteral("Grant \u20AC5000"), QString());
    app->ProjectKeeper->AddNewProject(grant, true, false);
    grant->SetJobNumber(QStringLiteral("GR-1"));
    grant->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, Date::now());
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    ScopedLocale scoped{QStringLiteral("de_DE")};
    app->Prefs->MoneySymbol = QStringLiteral("\u20AC");
    const struct {
        const char* title;
        double amount;  // 0: a session of an hour
    } rows[] = {
        {"Grant \u20AC5000 kickoff", 0},
        {"Grant \u20AC5000 taxi \u20AC12,50", 12.50},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        const QString uid = QStringLiteral("grant-%1").arg(++n);
        writeEvent(uid, "SUMMARY:" + QByteArray(row.title) +
                            "\r\nDTSTART:20260310T080000Z\r\nDTEND:20260310T090000Z\r\n");
        readAgain();
        const auto s = importedAs(uid);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->myProject(), grant);
        EXPECT_EQ(s->IsExpense(), row.amount != 0);
        if (s->IsExpense())
            EXPECT_EQ(s->GetMoney(true, true), Currency::fromDouble(row.amount));
    }
}

}  // namespace
