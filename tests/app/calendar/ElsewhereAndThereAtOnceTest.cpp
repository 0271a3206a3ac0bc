// A written session changed at once in two places away from this window: its
// event in the calendar (moved, or given new notes) and the session itself
// on the paired phone or on the other computer (its row from the cloud),
// before this program has read the calendar again. Where the two changed
// different fields both changes stand, in the session and in its event,
// whichever is read first; nothing of either is lost. Events are read with
// python-icalendar.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "tests/app/SessionListListing.h"
#include "tests/app/device/PairedPhoneSends.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"

#include <QTimeZone>

namespace {

class ElsewhereAndThereAtOnce : public CalendarProgramFixture {
protected:
    static Date utc(int y, int mo, int d, int h, int mi) {
        return Date::fromUnixSeconds(
            double(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch()), 0);
    }
    static QByteArray stamp(qint64 later) {
        return QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + later);
    }
    void readAgain() {
        advance(60);
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        const auto cal = keeper->GetiCal(QStringLiteral("Work"));
        ASSERT_TRUE(cal);
        cal->ReadCalUpdateProjectsForced(Date());
        settle();
    }
    static qint64 secondsOf(const QJsonObject& event, const char* key) {
        return localTextMs(event.value(key).toString() + QStringLiteral(" +00:00")) / 1000;
    }
    void notesThere(const QString& uid, const QString& notes) {
        const QString path = pathOf(uid);
        ASSERT_FALSE(path.isEmpty()) << uid.toStdString();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, datetime, icalendar\n"
                                "path, notes = sys.argv[1], sys.argv[2]\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "if 'description' in ev: del ev['description']\n"
                                "ev.add('description', notes)\n"
                                "if 'last-modified' in ev: del ev['last-modified']\n"
                                "ev.add('last-modified', datetime.datetime(2030, 1, 1, 12, 0, "
                                "tzinfo=datetime.timezone.utc))\n"
                                "open(path, 'wb').write(cal.to_ical())\n"),
                 path, notes});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // The session's copy elsewhere, as that copy holds it after its user's
    // change: the start it had when it was written, a length and notes.
    void changedElsewhere(bool phone, const std::shared_ptr<Session>& s, const std::shared_ptr<Project>& p,
                          qint64 start, int seconds, const QString& notes) {
        if (phone) {
            ASSERT_TRUE(PairedPhoneSends(
                *app, stamp(120), {}, {},
                "<s uid=\"" + s->UID.toUtf8() + "\"><notes>" + notes.toUtf8() + "</notes><projectUID>" +
                    p->UID().toUtf8() + "</projectUID><date>" + QByteArray::number(start) + "</date><duration>" +
                    QByteArray::number(seconds) + "</duration><rate>0</rate><lastRound>0</lastRound><doNotRound>" +
                    "false</doNotRound><lastModified>" + stamp(60) + "</lastModified></s>"));
        } else {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
            row->AddDataPublic(QStringLiteral("guid"), s->UID);
            row->AddDataPublic(QStringLiteral("project_guid"), p->UID());
            row->AddDataPublic(QStringLiteral("employee_guid"), s->Employee()->UID);
            row->AddDataPublic(QStringLiteral("date"), QString::number(start));
            row->AddDataPublic(QStringLiteral("duration"), QString::number(seconds));
            row->AddDataPublic(QStringLiteral("last_modified"), QString::fromLatin1(stamp(60)));
            row->AddDataPublic(QStringLiteral("notes"), notes);
            row->AddDataPublic(QStringLiteral("expense"), QVariant());
            ASSERT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(row)));
        }
        deliverPosts(*app);
    }
};

// C26a..C26h
TEST_F(ElsewhereAndThereAtOnce, C26_ChangesOfOtherFieldsBothStand) {
    const Shed made = makeShed();
    const struct Row {
        const char* id;
        bool phone;
        bool moveThere;      // the event moved two hours there, else new notes there
        bool lengthElsewhere;  // 90 minutes elsewhere, else new notes elsewhere
        bool readFirst;      // the calendar read before the session's own write, else after it
    } rows[] = {
        {"C26a phone notes, moved there, written first", true, true, false, false},
        {"C26b phone notes, moved there, read first", true, true, false, true},
        {"C26c cloud notes, moved there, written first", false, true, false, false},
        {"C26d cloud notes, moved there, read first", false, true, false, true},
        {"C26e phone length, notes there, written first", true, false, true, false},
        {"C26f phone length, notes there, read first", true, false, true, true},
        {"C26g cloud length, notes there, written first", false, false, true, false},
        {"C26h cloud length, notes there, read first", false, false, true, true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = made.shed->AddSession(utc(2026, 3, 9, 6 + n++, 0), 3600, QStringLiteral("roof"), nullptr,
                                       Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                       true, false);
        ASSERT_TRUE(s);
        written(s);
        flushed(s);
        const QString event = s->iCalUID();
        ASSERT_FALSE(pathOf(event).isEmpty());
        const qint64 start = qint64(Utils::GetUnixTimeFromDate(s->TheDate()));

        if (row.moveThere)
            python(pathOf(event), QStringLiteral("later"));
        else
            notesThere(event, QStringLiteral("notes from there"));
        const QString notesElsewhere = row.lengthElsewhere ? QStringLiteral("roof") : QStringLiteral("notes elsewhere");
        const int lengthElsewhere = row.lengthElsewhere ? 5400 : 3600;
        changedElsewhere(row.phone, s, made.shed, start, lengthElsewhere, notesElsewhere);
        if (row.readFirst) {
            readAgain();
            flushed(s);
        } else {
            flushed(s);
            readAgain();
            flushed(s);
        }
        readAgain();
        flushed(s);

        const qint64 wantStart = start + (row.moveThere ? 7200 : 0);
        const QString wantNotes = row.moveThere ? notesElsewhere : QStringLiteral("notes from there");
        EXPECT_EQ(qint64(Utils::GetUnixTimeFromDate(s->TheDate())), wantStart);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), lengthElsewhere);
        EXPECT_EQ(s->Comment(), wantNotes);
        const QJsonObject there = python(pathOf(event));
        EXPECT_EQ(secondsOf(there, "start"), wantStart);
        EXPECT_EQ(secondsOf(there, "end") - secondsOf(there, "start"), lengthElsewhere);
        EXPECT_EQ(there.value("description").toString(), wantNotes);
        EXPECT_EQ(there.value("summary").toString(), QStringLiteral("Garden Shed \u2014 ") + wantNotes);
    }
}

// C24a..C24d: the change from the phone or the other computer comes in just
// before the user quits, before its event is written; while the program is
// closed the event may be moved in the calendar. After the next start the
// event holds the notes from elsewhere, and the session the move.
TEST_F(ElsewhereAndThereAtOnce, C24_AChangeFromElsewhereOwedAtAQuitReachesTheEvent) {
    const Shed made = makeShed();
    const struct Row {
        const char* id;
        bool phone;
        bool movedWhileClosed;
    } rows[] = {
        {"C24a phone", true, false},
        {"C24b phone, moved while closed", true, true},
        {"C24c cloud", false, false},
        {"C24d cloud, moved while closed", false, true},
    };
    QStringList events;
    QList<qint64> starts;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = made.shed->AddSession(utc(2026, 3, 9, 6 + n, 0), 3600, QStringLiteral("roof %1").arg(n), nullptr,
                                       Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                       true, false);
        ASSERT_TRUE(s);
        written(s);
        flushed(s);
        events << s->iCalUID();
        starts << qint64(Utils::GetUnixTimeFromDate(s->TheDate()));
        ++n;
    }
    n = 0;
    for (const Row& row : rows) {
        const auto s = app->SessionKeeper->GetSessionbyCalUID(events[n]);
        ASSERT_NE(s, nullptr);
        changedElsewhere(row.phone, s, made.shed, starts[n], 3600, QStringLiteral("elsewhere %1").arg(n));
        ASSERT_EQ(s->Comment(), QStringLiteral("elsewhere %1").arg(n));
        ++n;
    }
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    n = 0;
    for (const Row& row : rows) {
        if (row.movedWhileClosed)
            python(pathOf(events[n]), QStringLiteral("later"));
        ++n;
    }
    ASSERT_NO_FATAL_FAILURE(startAgain());
    n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const QString notes = QStringLiteral("elsewhere %1").arg(n);
        EXPECT_TRUE(waitUntil([&] {
            advance(5);
            return python(pathOf(events[n])).value("description").toString() == notes;
        }, 30000)) << python(pathOf(events[n])).value("description").toString().toStdString();
        ++n;
    }
    readAgain();
    n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const auto s = app->SessionKeeper->GetSessionbyCalUID(events[n]);
        ASSERT_NE(s, nullptr);
        const qint64 want = starts[n] + (row.movedWhileClosed ? 7200 : 0);
        EXPECT_EQ(qint64(Utils::GetUnixTimeFromDate(s->TheDate())), want);
        EXPECT_EQ(s->Comment(), QStringLiteral("elsewhere %1").arg(n));
        const QJsonObject there = python(pathOf(events[n]));
        EXPECT_EQ(secondsOf(there, "start"), want);
        EXPECT_EQ(there.value("description").toString(), QStringLiteral("elsewhere %1").arg(n));
        ++n;
    }
}

// C20a..C20d: the user's own team member renamed (here, or its row from the
// other computer) while the user's sessions have events: an edit of a
// session still reaches its event and a new session still gets one, also
// after the next start. A colleague renamed there to the user's name in
// other letter case stays a colleague, whose sessions this calendar never
// gets, while a session of the colleague's given to the user there does.
TEST_F(ElsewhereAndThereAtOnce, C20_TheUsersOwnWorkIsWrittenWhateverTheUserIsCalled) {
    const Shed made = makeShed();
    const auto user = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(user);
    const auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    app->EmployeeKeeper->AddEmployee(dana);
    const auto renamedThere = [&](const std::shared_ptr<cEmployee>& member, const QString& first,
                                  const QString& last) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Employee"), false);
        row->AddDataPublic(QStringLiteral("guid"), member->UID);
        row->AddDataPublic(QStringLiteral("first"), first);
        row->AddDataPublic(QStringLiteral("last"), last);
        row->AddDataPublic(QStringLiteral("initials"), member->Initials());
        ASSERT_TRUE(app->EmployeeKeeper->ReceiveBC(QVariant::fromValue(row)));
        deliverPosts(*app);
    };
    const auto by = [&](const std::shared_ptr<cEmployee>& member, const QString& notes, int hour) {
        return made.shed->AddSession(utc(2026, 3, 9, hour, 0), 1800, notes, nullptr, Currency(), Currency(),
                                     QString(), true, false, member, false, QString(), true, false);
    };
    auto mine = by(user, QStringLiteral("mine"), 6);
    written(mine);
    flushed(mine);
    const QString myEvent = mine->iCalUID();
    auto danas = by(dana, QStringLiteral("dana's"), 7);
    danas->UpdateCalendar(true);
    quiet();
    ASSERT_TRUE(danas->iCalUID().isEmpty());

    const struct Row {
        const char* id;
        std::function<void()> rename;
        const char* name;
    } rows[] = {
        {"C20a renamed here", [&] { app->EmployeeKeeper->Rename(QStringLiteral("Ann Smith-Jones"), user->Initials()); },
         "Ann Smith-Jones"},
        {"C20b renamed on the other computer", [&] { renamedThere(user, QStringLiteral("Annie"), QStringLiteral("Jones")); },
         "Annie Jones"},
    };
    int hour = 8;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        row.rename();
        ASSERT_EQ(user->GetName().toStdString(), row.name);
        advance(60);
        const QString notes = QStringLiteral("mine, ") + QString::fromUtf8(row.name);
        mine->SetComment(notes);
        flushed(mine);
        EXPECT_EQ(python(pathOf(myEvent)).value("description").toString(), notes);
        auto fresh = by(user, QStringLiteral("new of ") + QString::fromUtf8(row.name), hour++);
        fresh->UpdateCalendar(true);
        quiet();
        EXPECT_FALSE(fresh->iCalUID().isEmpty() || pathOf(fresh->iCalUID()).isEmpty())
            << "the user's new session has no event";
    }

    // C20c: the colleague renamed there to the user's name in other case.
    renamedThere(dana, user->GetName().toLower().section(' ', 0, 0), user->GetName().toLower().section(' ', 1));
    ASSERT_EQ(dana->GetName().compare(user->GetName(), Qt::CaseInsensitive), 0) << dana->GetName().toStdString();
    danas->SetComment(QStringLiteral("dana's, renamed"));
    flushed(danas);
    EXPECT_TRUE(danas->iCalUID().isEmpty()) << "a colleague's session reached the user's calendar";

    // C20d: the colleague's session given to the user on the other computer.
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    row->AddDataPublic(QStringLiteral("guid"), danas->UID);
    row->AddDataPublic(QStringLiteral("project_guid"), made.shed->UID());
    row->AddDataPublic(QStringLiteral("employee_guid"), user->UID);
    row->AddDataPublic(QStringLiteral("date"), QString::number(qint64(Utils::GetUnixTimeFromDate(danas->TheDate()))));
    row->AddDataPublic(QStringLiteral("duration"), QStringLiteral("1800"));
    row->AddDataPublic(QStringLiteral("last_modified"), QString::fromLatin1(stamp(60)));
    row->AddDataPublic(QStringLiteral("notes"), QStringLiteral("now mine"));
    row->AddDataPublic(QStringLiteral("expense"), QVariant());
    ASSERT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(row)));
    deliverPosts(*app);
    ASSERT_EQ(danas->Employee(), user);
    flushed(danas);
    for (int i = 0; i < 4 && (danas->iCalUID().isEmpty() || pathOf(danas->iCalUID()).isEmpty()); ++i) {
        advance(5);
        quiet();
    }
    ASSERT_FALSE(danas->iCalUID().isEmpty()) << "the user's session given there has no event";
    EXPECT_EQ(python(pathOf(danas->iCalUID())).value("description").toString(), QStringLiteral("now mine"));

    // After the next start the renamed user's work still reaches the calendar.
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    // A start that reads the preferences the quit wrote, as the program's
    // own start does, then opens the file.
    LifeCycleFixture::startAgain();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    const auto again = app->SessionKeeper->GetSessionbyCalUID(myEvent);
    ASSERT_NE(again, nullptr);
    advance(60);
    again->SetComment(QStringLiteral("after the start"));
    flushed(again);
    EXPECT_EQ(python(pathOf(myEvent)).value("description").toString(), QStringLiteral("after the start"));
}

// C30a, C30b: Garden Shed merged into Barn on the other computer, both
// writing to Work. Its rows come in as a cycle brings them: the project's
// deletion, then its sessions' rows naming Barn (and, C30b, the other way
// round). No work is lost here: each session is Barn's, and each has one
// event in Work, naming Barn.
TEST_F(ElsewhereAndThereAtOnce, C30_AMergeOnTheOtherComputerKeepsEachSessionsEvent) {
    for (const bool deletionFirst : {true, false}) {
        SCOPED_TRACE(deletionFirst ? "C30a the deletion first" : "C30b the sessions first");
        if (!deletionFirst) {
            startNewShell();
            File::FileLoaded = false;
            for (const QString& path : eventFiles().keys())
                QFile::remove(path);
        }
        const Shed made = makeShed();
        auto barn = std::make_shared<Project>(QStringLiteral("Barn"), QString());
        app->ProjectKeeper->AddNewProject(barn, true, false);
        barn->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date::now());
        quiet();
        std::vector<std::shared_ptr<Session>> sessions;
        int n = 0;
        for (const char* notes : {"roof", "walls"}) {
            auto s = made.shed->AddSession(utc(2026, 3, 9, 6 + n++, 0), 3600, QString::fromLatin1(notes), nullptr,
                                           Currency(), Currency(), QString(), true, false, nullptr, false,
                                           QString(), true, false);
            ASSERT_TRUE(s);
            written(s);
            flushed(s);
            sessions.push_back(s);
        }
        ASSERT_EQ(eventFiles().size(), 2);

        const auto deletion = [&] {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), true);
            row->AddDataPublic(QStringLiteral("guid"), made.shed->UID());
            // A merge's deletion names the project kept.
            row->Successor = barn->UID();
            ASSERT_TRUE(app->ProjectKeeper->ReceiveBC(QVariant::fromValue(row)));
            deliverPosts(*app);
            ASSERT_TRUE(made.shed->Deleted());
        };
        const auto moves = [&] {
            for (const auto& s : sessions) {
                auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
                row->AddDataPublic(QStringLiteral("guid"), s->UID);
                row->AddDataPublic(QStringLiteral("project_guid"), barn->UID());
                row->AddDataPublic(QStringLiteral("employee_guid"), s->Employee()->UID);
                row->AddDataPublic(QStringLiteral("date"),
                                   QString::number(qint64(Utils::GetUnixTimeFromDate(s->TheDate()))));
                row->AddDataPublic(QStringLiteral("duration"), QStringLiteral("3600"));
                row->AddDataPublic(QStringLiteral("last_modified"), QString::fromLatin1(stamp(60)));
                row->AddDataPublic(QStringLiteral("notes"), s->Comment());
                row->AddDataPublic(QStringLiteral("expense"), QVariant());
                ASSERT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(row)));
            }
            deliverPosts(*app);
        };
        if (deletionFirst) {
            ASSERT_NO_FATAL_FAILURE(deletion());
            ASSERT_NO_FATAL_FAILURE(moves());
        } else {
            ASSERT_NO_FATAL_FAILURE(moves());
            ASSERT_NO_FATAL_FAILURE(deletion());
        }
        for (const auto& s : sessions)
            flushed(s);
        for (int i = 0; i < 4; ++i) {
            advance(5);
            quiet();
        }

        QStringList titles;
        for (const auto& s : sessions) {
            const auto now = app->SessionKeeper->GetSession(s->UID);
            ASSERT_NE(now, nullptr) << s->Comment().toStdString();
            EXPECT_FALSE(now->Deleted()) << now->Comment().toStdString() << " was deleted";
            EXPECT_EQ(now->myProject(), barn);
            EXPECT_FALSE(now->iCalUID().isEmpty() || pathOf(now->iCalUID()).isEmpty())
                << now->Comment().toStdString() << " has no event";
        }
        for (const QString& path : eventFiles().keys())
            titles << python(path).value("summary").toString();
        titles.sort();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Barn \u2014 roof"), QStringLiteral("Barn \u2014 walls")}));
    }
}

// C31: a read of many new events brings them in a slice at a time between
// the user's own actions; the user merges Garden Shed into Barn (which takes
// every event of Work) while it does. Each event then is one session, in
// Barn, whether it came in before the merge or after it; none is left in the
// merged project, and the file saved and opened again holds the same.
TEST_F(ElsewhereAndThereAtOnce, C31_AMergeWhileAReadBringsEventsInLosesNone) {
    const Shed made = makeShed();
    auto barn = std::make_shared<Project>(QStringLiteral("Barn"), QString());
    app->ProjectKeeper->AddNewProject(barn, true, false);
    barn->SetCalendar(QStringLiteral("Work"), QString(), true, false, true, Date::now());
    quiet();
    constexpr int kEvents = 400;
    for (int i = 0; i < kEvents; ++i) {
        const QDateTime from = QDateTime(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc()).addSecs(600 * i);
        writeEvent(QStringLiteral("many-%1").arg(i),
                   "DTSTART:" + from.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() + "\r\nDTEND:" +
                       from.addSecs(600).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() +
                       "\r\nSUMMARY:GS-12 visit " + QByteArray::number(i) + "\r\n");
    }
    auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
    const auto work = keeper->GetiCal(QStringLiteral("Work"));
    ASSERT_TRUE(work);
    advance(60);
    work->ReadCalUpdateProjectsForced(Date());
    // The first sessions are in; the rest of the read still waits its turn.
    ASSERT_TRUE(waitUntil([&] { return app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("many-0")) != nullptr; },
                          30000));
    const bool midway = work->ImportsRunning() > 0 &&
                        app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("many-%1").arg(kEvents - 1)) == nullptr;
    app->ProjectKeeper->MergeProjects(barn, made.shed);
    settle();
    quiet();
    ASSERT_TRUE(made.shed->Deleted());

    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        int inBarn = 0;
        QStringList wrong;
        for (int i = 0; i < kEvents; ++i) {
            const auto s = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("many-%1").arg(i));
            if (!s || s->Deleted())
                wrong << QStringLiteral("many-%1 none").arg(i);
            else if (!s->myProject() || s->myProject()->Name() != QStringLiteral("Barn"))
                wrong << QStringLiteral("many-%1 in %2").arg(i).arg(s->myProject() ? s->myProject()->Name() : "-");
            else
                ++inBarn;
        }
        int live = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            live += !s->Deleted() && !s->Invisible() && s->iCalUID().startsWith(QStringLiteral("many-"));
        EXPECT_EQ(inBarn, kEvents) << wrong.mid(0, 10).join(", ").toStdString();
        EXPECT_EQ(live, kEvents) << "an event became more than one session";
    };
    check(midway ? "merged while the read came in" : "merged after the read");
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    ASSERT_NO_FATAL_FAILURE(startAgain());
    check("after the next start");
}

// C27: calendars whose titles are long or hold what other texts lose (blanks
// around it, a tab, a line separator, a character beyond the BMP at its end).
// The title the store gives is the calendar's own, or its start cut where a
// character ends; bound under it to a project that takes every event of it,
// saved, opened again, each project still reads its own calendar.
TEST_F(ElsewhereAndThereAtOnce, C27_TitlesAtTheirLimitsKeepTheirProjects) {
    const QString titles[] = {
        QString(20000, QChar(0xE9)) + QString::fromUtf8("\xF0\x9F\x93\x85"),
        QStringLiteral(" Shed Calendar "),
        QString::fromUtf8("B\xC3\xBCro\tTeam\xE2\x80\xA8" "A"),
        QString::fromUtf8("\xE2\x80\x8F\xD7\xA2\xD7\x91\xD7\x95\xD7\x93\xD7\x94 \xF0\x9F\x98\x80"),
    };
    app->CreateDefaultData();
    QStringList givenTitles;
    int n = 0;
    for (const QString& title : titles) {
        const QString folder = root + QStringLiteral("/limit%1").arg(++n);
        QDir().mkpath(folder);
        writeText(folder + QStringLiteral("/displayname"), title.toUtf8());
        const auto calendar = ALCalendarKit::GetStore()->CalendarWithUID(QStringLiteral("limit%1").arg(n));
        ASSERT_TRUE(calendar);
        const QString given = calendar->title();
        EXPECT_FALSE(given.contains(QChar::ReplacementCharacter)) << "the title was cut inside a character";
        EXPECT_TRUE(given == title.trimmed() || (title.startsWith(given) && given.size() >= 1000))
            << given.size() << " characters of " << title.size();
        auto p = std::make_shared<Project>(QStringLiteral("Limit %1").arg(n), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        // As the chooser binds it: under the title the store gives.
        p->SetCalendar(given, QString(), true, false, true, Date::now());
        givenTitles << given;
    }
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    ASSERT_NO_FATAL_FAILURE(startAgain());

    auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
    n = 0;
    for (const QString& title : givenTitles) {
        SCOPED_TRACE(n + 1);
        const auto p = app->ProjectKeeper->FindProject(QStringLiteral("Limit %1").arg(++n));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->iCalName(), title);
        const QString uid = QStringLiteral("limit-event-%1").arg(n);
        writeText(root + QStringLiteral("/limit%1/").arg(n) + uid + QStringLiteral(".ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
                      "\r\nDTSTAMP:20260310T080000Z\r\nSUMMARY:call\r\nDTSTART:20260310T090000Z\r\n"
                      "DTEND:20260310T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        advance(60);
        const auto cal = keeper->GetiCal(title);
        ASSERT_TRUE(cal);
        cal->ReadCalUpdateProjectsForced(Date());
        settle();
        const auto s = app->SessionKeeper->GetSessionbyCalUID(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->myProject(), p);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    }
}

// C32: event files as other programs save them: with a byte order mark in
// front (as Windows programs write UTF-8), with line ends of LF alone, or
// both. Each event becomes a session of the project its title names, with
// its title's words in its notes.
TEST_F(ElsewhereAndThereAtOnce, C32_EventFilesSavedInOtherWaysAreRead) {
    makeShed();
    const struct Row {
        const char* id;
        QByteArray start;
        QByteArray end;
    } rows[] = {
        {"C32a byte order mark", "\xEF\xBB\xBF", "\r\n"},
        {"C32b LF line ends", "", "\n"},
        {"C32c byte order mark, LF line ends", "\xEF\xBB\xBF", "\n"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const QString uid = QStringLiteral("other-way-%1").arg(++n);
        QByteArray text = row.start;
        for (const QByteArray& line :
             {QByteArray("BEGIN:VCALENDAR"), QByteArray("VERSION:2.0"), QByteArray("PRODID:-//Elsewhere//EN"),
              QByteArray("BEGIN:VEVENT"), "UID:" + uid.toUtf8(), QByteArray("DTSTAMP:20260310T080000Z"),
              "DTSTART:20260309T0" + QByteArray::number(n) + "0000Z", "DTEND:20260309T0" + QByteArray::number(n) +
              "4500Z", "SUMMARY:GS-12 site visit " + QByteArray::number(n), QByteArray("END:VEVENT"),
              QByteArray("END:VCALENDAR")})
            text += line + row.end;
        writeText(root + QStringLiteral("/work/") + uid + QStringLiteral(".ics"), text);
        readAgain();
        const auto s = app->SessionKeeper->GetSessionbyCalUID(uid);
        ASSERT_NE(s, nullptr) << "the event was not read";
        ASSERT_NE(s->myProject(), nullptr);
        EXPECT_EQ(s->myProject()->Name().toStdString(), "Garden Shed");
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 2700);
        EXPECT_EQ(s->Comment(), QStringLiteral("GS-12 site visit %1").arg(n));
    }
}

}  // namespace
