// Sessions and projects bound to a calendar: binding, the delayed write of
// an event, recording a write, taking over changed events, and new events.
#include "tests/model/RecordingCalendar.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/utils/UtilsUID.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "model/calendar/CalEvent.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <thread>

// Exercises both directions of the link between sessions and calendar events, using recording
// calendars that keep each request as text so that tests can count entries such as "write
// session". The fixture installs them as the app's CalendarKeeper, then bind() attaches a project,
// event() builds what a calendar would deliver and linked() gives a session already tied to such
// an event. Outward changes go through UpdateCalendar, a delay and ExportToCalendarSuccess; inward
// ones go through UpdateFromCalEvent for a known session or AddSessionFromNewEvent for a new one.
// Time comes from the fixture's clock, which the tests move by hand, so delays and time limits are
// checked exactly.
class CalendarLink : public CloudRecordsFixture {
protected:
    // The base fixture goes first because the lines after it use app and the record helpers. The
    // name "Acme" and job number "J-7" matter: later tests put them in event titles to decide
    // whether an event belongs to this project.
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        calendars = std::make_shared<RecordingCalendars>();
        app->CalendarKeeper = calendars;
        acme = newProject(QStringLiteral("Acme"));
        acme->SetJobNumber(QStringLiteral("J-7"));
        design = newCategory(QStringLiteral("Design"), Currency());
    }
    void TearDown() override {
        // Drops only the app's reference; the fixture's own member keeps the calendars alive until
        // the test object is destroyed.
        app->CalendarKeeper.reset();
        CloudRecordsFixture::TearDown();
    }
    // Looks the calendar up again on each call and dereferences the result unchecked, so use it
    // only while the keeper can supply a calendar named Work.
    RecordingCal& work() { return *calendars->cal(QStringLiteral("Work")); }
    // Passes no starting moment for reading; a test that needs one calls SetCalendar itself. With
    // read and write both false the project would stay unbound.
    void bind(const std::shared_ptr<Project>& p, bool read, bool write, bool readAll = false,
              const QString& calendar = QStringLiteral("Work")) {
        p->SetCalendar(calendar, QString(), read, write, readAll, std::nullopt);
    }
    // An event of the Work calendar as the calendar layer hands it over.
    CalEvent event(const QString& title, const Date& start, int64_t seconds,
                   const QString& notes = QString(), const QString& calendar = QStringLiteral("Work")) {
        CalEvent::Values v;
        // The uid is fixed, so two events built here count as the same event to a linked session,
        // even when their titles or calendars differ.
        v.uid = QStringLiteral("EV-1");
        v.summary = title;
        v.shortSummary = title;
        v.notes = notes;
        v.start = start;
        v.end = Date::fromUnixSeconds(start.UnixSeconds() + double(seconds), 0);
        v.calendarTitle = calendar;
        v.calendar = calendars->GetOrMakeCalendar(calendar, QString());
        return CalEvent(v);
    }
    // A session of Acme linked to the event, as after its last write.
    std::shared_ptr<Session> linked(const CalEvent& e) {
        // The duration of 3600 s differs on purpose from the lengths of the events used with it
        // (600 or 1800 s), so a test can tell a kept duration from one taken over.
        auto s = newSession(acme, 3600, QStringLiteral("written"));
        s->SetiCalUID(e.GetUID());
        // This text is not a computed fingerprint, so the event looks changed since the last write
        // unless a test stores the event's real hash here.
        s->CalEventHash = QStringLiteral("what was written");
        // Records the event's own times as the ones last written. A later take-over compares
        // against them to see whether start or end was moved.
        s->SetCalEventLastWrite(e.StartDate, e.EndDate);
        return s;
    }

    std::shared_ptr<RecordingCalendars> calendars;
    std::shared_ptr<Project> acme;
    std::shared_ptr<Category> design;
};

TEST_F(CalendarLink, BindingAProject) {
    // Read and write off: unbound, name and read-all kept.
    acme->SetCalendar(QStringLiteral("Work"), QString(), false, false, true, std::nullopt);
    EXPECT_EQ(acme->GetCalendar(), nullptr);
    EXPECT_EQ(acme->iCalName(), "Work");
    EXPECT_TRUE(acme->iCalReadAll());
    EXPECT_FALSE(acme->HasCalendar());

    // Write only: bound, not a reader, nothing read; last read at the zero moment.
    bind(acme, false, true);
    ASSERT_NE(acme->GetCalendar(), nullptr);
    EXPECT_TRUE(acme->CalendarIsWriteable());
    EXPECT_TRUE(work().ReadingProjects().empty());
    EXPECT_EQ(work().calls.filter("watch").size(), 0);
    ASSERT_TRUE(acme->CalLastRead.has_value());
    EXPECT_EQ(acme->CalLastRead->TotalSeconds(), 0);

    // Reading: a reader once, however often it is bound; watching from the given moment.
    const Date from = Date::fromTotalSeconds(3800000000, 0);
    acme->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, from);
    acme->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, from);
    EXPECT_EQ(work().ReadingProjects().size(), 1u);
    // Each binding starts the watch again, hence two entries, while the list of readers still
    // holds the project once.
    EXPECT_EQ(work().count("watch from 3800000000"), 2);

    // Another calendar: out of the old one's readers first.
    bind(acme, true, false, false, QStringLiteral("Home"));
    EXPECT_TRUE(work().ReadingProjects().empty());
    // One stop is enough although the watch was started twice.
    EXPECT_EQ(work().count("stop watching"), 1);
    EXPECT_EQ(acme->GetCalendar().get(), calendars->cal("Home"));

    // An empty name, or no calendar store: unbound.
    {
        LogCapture log;
        bind(acme, true, true, false, QString());
        EXPECT_TRUE(log.debugLog().join('\n').contains("Nil calname"));
    }
    EXPECT_EQ(acme->GetCalendar(), nullptr);
    // Both flags were passed as true, but an empty name turns them off. In the first case above it
    // was the other way round: flags off, name kept.
    EXPECT_FALSE(acme->iCalRead());
    EXPECT_FALSE(acme->iCalWrite());
    // From here the keeper yields no calendar, so even a valid name with both flags set leaves the
    // project unbound and not writeable.
    calendars->unusable = true;
    bind(acme, true, true);
    EXPECT_EQ(acme->GetCalendar(), nullptr);
    EXPECT_FALSE(acme->CalendarIsWriteable());
}

TEST_F(CalendarLink, Resynchronising) {
    acme->ResynchWithICal();  // unbound: nothing
    bind(acme, false, true);
    acme->ResynchWithICal();
    // A project that only writes pushes all its sessions out and reads nothing back.
    EXPECT_EQ(work().count("write all Acme"), 1);
    EXPECT_EQ(work().calls.filter("read from").size(), 0);

    bind(acme, true, false);
    // Set to now so that the reset to the zero moment is visible; resynchronising must read
    // everything again, not just what changed since the last read.
    acme->CalLastRead = Date::now();
    acme->ResynchWithICal();
    EXPECT_EQ(acme->CalLastRead->TotalSeconds(), 0);
    EXPECT_EQ(work().count("read from 0"), 1);
    // Still the one entry from the write-only phase: a read-only project adds none.
    EXPECT_EQ(work().count("write all Acme"), 1);

    // A session of a project that only reads is never handed over.
    auto s = newSession(acme, 60);
    acme->UpdateCalendarWithSession(s);
    EXPECT_EQ(work().count("write session"), 0);
}

TEST_F(CalendarLink, ABurstOfEditsGivesOneWriteAfterTheLast) {
    bind(acme, false, true);
    auto s = newSession(acme, 60);
    // Removes whatever binding and creating the session logged, so the counts below belong to the
    // edits alone.
    work().calls.clear();
    const int64_t sequence = s->Sequence;
    const qint64 first = clock->nowMSecsSinceEpoch();
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            advance(1);
        s->SetComment(QStringLiteral("edit %1").arg(i));
    }
    EXPECT_TRUE(s->CalendarChangesQueued);
    EXPECT_TRUE(s->iCalNeedUpdate);
    ASSERT_TRUE(s->CalendarWriteDue().has_value());
    // The edits fall at 0, 1 and 2 s. Each one restarts the 4000 ms wait, so the write is due at
    // first + 6000, not at first + 4000.
    EXPECT_EQ(*s->CalendarWriteDue(), first + 2000 + 4000);

    clock->advanceMSecs(3999);  // 3999 ms after the last edit
    // A timer that fires too early must do nothing: no write, and the sequence number stays as it
    // was.
    s->CalendarWriteTimerFired();
    EXPECT_EQ(work().count("write session"), 0);
    EXPECT_EQ(s->Sequence, sequence);
    clock->advanceMSecs(1);
    s->CalendarWriteTimerFired();
    // The second firing finds nothing queued any more, so there is one write and the sequence
    // number rises by exactly one.
    s->CalendarWriteTimerFired();
    EXPECT_EQ(work().count("write session"), 1);
    EXPECT_EQ(s->Sequence, sequence + 1);
    EXPECT_FALSE(s->CalendarChangesQueued);
    EXPECT_TRUE(s->iCalNeedUpdate) << "until the write is recorded";

    // The session's own timer makes the write on the main thread.
    s->SetComment(QStringLiteral("one more"));
    // The clock is moved past the due moment first, because a timer firing before it would write
    // nothing. This time the test does not call CalendarWriteTimerFired itself.
    clock->advanceMSecs(4000);
    EXPECT_TRUE(waitUntil([&] { return work().count("write session") == 2; }, 15000));
    EXPECT_FALSE(s->CalendarWriteDue().has_value());
}

TEST_F(CalendarLink, WhenAWriteIsAskedFor) {
    auto s = newSession(acme, 60);
    // No calendar: nothing, not even the mark.
    s->UpdateCalendar(true);
    EXPECT_FALSE(s->iCalNeedUpdate);

    bind(acme, false, true);
    work().calls.clear();
    s->Freeze = true;
    s->UpdateCalendar(false);
    EXPECT_FALSE(s->CalendarChangesQueued) << "a frozen session asks for no delayed write";
    s->UpdateCalendar(true);
    EXPECT_EQ(work().count("write session"), 1) << "an immediate write is made even frozen";
    // Must be lifted before the next request, since a frozen session would queue nothing and the
    // quitting case would have no pending write to hold back.
    s->Freeze = false;

    s->UpdateCalendar(false);
    app->SetQuiting();
    const int64_t sequence = s->Sequence;
    // While the app is quitting the action returns without writing: the sequence number and the
    // write count stay put, and the change remains queued.
    s->UpdateCalendarAction();
    EXPECT_EQ(s->Sequence, sequence);
    EXPECT_TRUE(s->CalendarChangesQueued);
    EXPECT_EQ(work().count("write session"), 1);
}

TEST_F(CalendarLink, RecordingAWrite) {
    auto store = MemoryCalendarStore::Create();
    store->PutCalendar(QStringLiteral("CAL-1"), QStringLiteral("Work"));
    const Date start = Date::fromUnixSeconds(1773140400, 0);
    store->PutEvent({QStringLiteral("EV-1"), QStringLiteral("CAL-1"), QStringLiteral("Acme"),
                     QStringLiteral("notes"), {}, {}, start,
                     Date::fromUnixSeconds(1773144000, 0), {}, {}});
    const auto storeEvent = store->EventWithUID(QStringLiteral("EV-1"), std::nullopt);
    ASSERT_NE(storeEvent, nullptr);

    auto s = newSession(acme, 60);
    // Set by hand so that the test can see a recorded write clear it.
    s->iCalNeedUpdate = true;
    clearRecorders();
    advance(10);
    // Called the way a calendar would report a finished write, with the fingerprint and uid of the
    // stored event. The session takes both, which also makes it findable by that uid.
    s->ExportToCalendarSuccess(Utils::GetEventHash(*storeEvent), storeEvent->uid());
    // Recorded changes have to be delivered before the recorders are looked at.
    flush();
    EXPECT_EQ(s->iCalUID(), "EV-1");
    EXPECT_EQ(s->CalEventHash, Utils::GetEventHash(*storeEvent));
    EXPECT_FALSE(s->iCalNeedUpdate);
    EXPECT_FALSE(s->Freeze);
    EXPECT_EQ(s->LastUpdatedCalendar().TotalSeconds(), Date::now().TotalSeconds());
    EXPECT_TRUE(recorded.posted.contains(s->UID));
    EXPECT_FALSE(onBus.posted.contains(s->UID)) << "recorded, not posted";
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("EV-1")), s);

    // The same event again: only the write moment moves.
    clearRecorders();
    const auto modified = s->LastModified();
    // Moves the clock so that a wrongly renewed LastModified would differ from the value saved
    // above; without this step the error would not show.
    advance(10);
    s->ExportToCalendarSuccess(Utils::GetEventHash(*storeEvent), storeEvent->uid());
    flush();
    EXPECT_EQ(s->LastModified(), modified);
    EXPECT_FALSE(recorded.posted.contains(s->UID));
    EXPECT_EQ(s->LastUpdatedCalendar().TotalSeconds(), Date::now().TotalSeconds());

    // The event the session's values give has the same fingerprint.
    CalEvent::Values v;
    v.start = start;
    v.end = Date::fromUnixSeconds(1773144000, 0);
    v.notes = QStringLiteral("notes");
    v.summary = QStringLiteral("Acme");
    v.calendarTitle = QStringLiteral("Work");
    // No uid is set in these values while the stored event has EV-1, so equal hashes also show
    // that the uid takes no part in the fingerprint. If the two ways of hashing disagreed, an
    // event just written would look changed when read back.
    EXPECT_EQ(CalEvent(v).GetHash(), s->CalEventHash);
}

TEST_F(CalendarLink, WhichSideWins) {
    bind(acme, true, true);
    const Date start = Date::now();
    struct Case {
        const char* what;
        bool queued;
        double secondsSinceWrite;  // LastUpdatedCalendar before the event was read
        bool sameHash;
        bool force;
        bool taken;
    };
    // An event read within about 5 s of the session's own write is treated as an echo of it and
    // refused. A queued local write also wins over the event, however old the last write is. Force
    // overrides both. An event whose hash equals the stored one has nothing to take over.
    const Case cases[] = {
        {"echo at 4.9 s", false, 4.9, false, false, false},
        {"read at 5.1 s", false, 5.1, false, false, true},
        {"echo, forced", false, 4.9, false, true, true},
        {"queued write wins", true, 60, false, false, false},
        {"queued, forced", true, 60, false, true, true},
        {"unchanged", false, 60, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CalEvent e = [&] {
            // The event is read now; the session wrote secondsSinceWrite before.
            CalEvent ev = event(QStringLiteral("Acme"), start, 1800, QStringLiteral("theirs"));
            // CreationDate stands for the moment the event was read, and the age of the last write
            // is measured back from it. With 4.9 s the write lies 95.1 s after start and the read
            // 100 s after it.
            ev.CreationDate = Date::fromUnixSeconds(start.UnixSeconds() + 100, 0);
            return ev;
        }();
        auto s = linked(e);
        s->SetLastUpdatedCalendar(Date::fromUnixSeconds(e.CreationDate.UnixSeconds() - c.secondsSinceWrite, 0));
        s->CalendarChangesQueued = c.queued;
        // Replaces the placeholder text from linked(), which would otherwise make the event look
        // changed.
        if (c.sameHash)
            s->CalEventHash = e.GetHash();
        EXPECT_EQ(s->UpdateFromCalEvent(e, c.force, false), c.taken);
        EXPECT_EQ(s->Comment(), c.taken ? "theirs" : "written");
        // Holds for refused events too: no path may leave the session frozen, since it would then
        // queue no more delayed writes.
        EXPECT_FALSE(s->Freeze);
    }
}

TEST_F(CalendarLink, TakingOverAnEvent) {
    bind(acme, true, true);
    const Date start = Date::fromUnixSeconds(1773140400, 0);
    CalEvent::Values v;
    v.uid = QStringLiteral("EV-1");
    v.summary = v.shortSummary = QStringLiteral("Review");
    v.notes = QStringLiteral("page 3");
    v.start = start;
    v.end = Date::fromUnixSeconds(1773140400 + 1800, 0);
    v.calendarTitle = QStringLiteral("Work");
    v.calendar = acme->GetCalendar();
    const CalEvent titleOnly(v);
    auto s = linked(titleOnly);
    clearRecorders();
    // Emptied so that a value found afterwards must come from the take-over.
    acme->CalLastRead.reset();

    // Start and end as written: the duration stays; notes take the title.
    ASSERT_TRUE(s->UpdateFromCalEvent(titleOnly, false, true));
    flush();
    // The event lasts 1800 s, but its times equal those last written, so nobody moved it and the
    // session's own 3600 s stay.
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(s->Comment(), "Review: page 3");
    EXPECT_EQ(s->TheDate().TotalSeconds(), start.TotalSeconds());
    EXPECT_EQ(s->CalEventHash, titleOnly.GetHash());
    EXPECT_TRUE(s->DelayCloudSync);
    EXPECT_TRUE(acme->CalLastRead.has_value());
    // Comment, date and hash may all change, yet the session is posted once.
    EXPECT_EQ(onBus.posted.count(s->UID), 1);
    EXPECT_EQ(s->CategoryField(), app->CatKeeper->GetNoCategory()) << "no category in the event";

    // The end one minute later: the event's duration; its category is taken.
    v.end = Date::fromUnixSeconds(1773140400 + 1860, 0);
    v.category = design;
    ASSERT_TRUE(s->UpdateFromCalEvent(CalEvent(v), false, false));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1860);
    EXPECT_EQ(s->CategoryField(), design);

    // Deleted, or a project that does not read: never, even forced.
    acme->SetiCalRead(false);
    EXPECT_FALSE(s->UpdateFromCalEvent(CalEvent(v), true, false));
    // Reading is switched on again so that the next refusal can only come from the deletion.
    acme->SetiCalRead(true);
    s->Delete(false, nullptr, true, false);
    EXPECT_FALSE(s->UpdateFromCalEvent(CalEvent(v), true, false));
}

TEST_F(CalendarLink, AnEventMovedToAnotherCalendar) {
    bind(acme, true, true);
    auto home = newProject(QStringLiteral("Home chores"));
    // Reads all events, so it accepts one titled "Acme" that does not name it.
    bind(home, true, false, true, QStringLiteral("Home"));
    const CalEvent moved = event(QStringLiteral("Acme"), Date::now(), 600, QString(), QStringLiteral("Home"));
    auto s = linked(moved);
    s->SetLastUpdatedCalendar(Date());
    EXPECT_TRUE(s->UpdateFromCalEvent(moved, false, false));
    // The session changes project because the event's calendar is now read by another one,
    // although its title still names Acme.
    EXPECT_EQ(s->myProject(), home);
    // It follows its event: the link stays, and the event is not withdrawn
    // from the calendar it went to.
    EXPECT_EQ(s->iCalUID(), moved.GetUID());
    EXPECT_EQ(s->Deleted(), false);
    EXPECT_TRUE(work().sessionWrites.isEmpty()) << work().calls.join(QStringLiteral(", ")).toStdString();

    // A calendar no project reads: the session stays where it is.
    auto t = linked(moved);
    t->SetLastUpdatedCalendar(Date());
    // Same uid as the session's link, but in a calendar that no project is bound to, so there is
    // no project to move to and nothing is taken over.
    const CalEvent lost = event(QStringLiteral("Acme"), Date::now(), 600, QString(), QStringLiteral("Elsewhere"));
    EXPECT_FALSE(t->UpdateFromCalEvent(lost, false, false));
    EXPECT_EQ(t->myProject(), acme);
    EXPECT_EQ(t->Comment(), "written");
    EXPECT_FALSE(t->Freeze);
}

TEST_F(CalendarLink, WhichProjectTakesANewEvent) {
    auto everything = newProject(QStringLiteral("Everything"));
    bind(everything, true, false, true);  // first among the readers
    bind(acme, true, false);
    auto archived = newProject(QStringLiteral("Old Acme"));
    bind(archived, true, false, true);
    // Archived only after binding, so it had already been bound as a reader; it must not be chosen
    // even though it reads all events.
    archived->SetArchived(true);

    struct Case {
        const char* title;
        const char* calendar;
        std::shared_ptr<Project> taker;
    };
    // A project named by the title, through its job number or its name in either letter case, goes
    // before one that reads everything, even when the latter was bound first. "Lunch" names nobody
    // and falls to the read-all project. The last title names Acme but lies in a calendar Acme is
    // not bound to.
    const Case cases[] = {
        {"Call about J-7", "Work", acme},
        {"acme planning", "Work", acme},
        {"Lunch", "Work", everything},
        {"Acme in another calendar", "Home", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const CalEvent e = event(QString::fromUtf8(c.title), Date::now(), 600, QString(),
                                 QString::fromUtf8(c.calendar));
        EXPECT_EQ(work().GetWhichProjectCanReadThisEvent(e), c.taker);
    }
    // A project that does not read, or is deleted, refuses.
    acme->SetiCalRead(false);
    // The title carries Acme's job number and would match, so the refusal comes from the read
    // flag.
    EXPECT_FALSE(acme->CanAddSessionFromNewEvent(event(QStringLiteral("J-7"), Date::now(), 60)));
}

TEST_F(CalendarLink, NewEventsBecomeSessionsOrExpenses) {
    bind(acme, true, true);
    acme->SetDefaultCategory(design);
    CalEvent::Values v;
    v.uid = QStringLiteral("EV-new");
    v.summary = v.shortSummary = QStringLiteral("Acme kickoff");
    v.start = Date::fromUnixSeconds(1773140400, 0);
    v.end = Date::fromUnixSeconds(1773140400 + 5400, 0);
    v.calendarTitle = QStringLiteral("Work");
    v.calendar = acme->GetCalendar();
    ASSERT_TRUE(acme->AddSessionFromNewEvent(CalEvent(v)));
    auto s = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("EV-new"));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsExpense());
    // A new session has no earlier duration to keep, so it gets the event's length: 5400 s from
    // start to end.
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 5400);
    EXPECT_EQ(s->CategoryField(), design) << "the project's default";
    EXPECT_FALSE(s->MadeinBW());
    EXPECT_EQ(s->TheDate().TotalSeconds(), v.start->TotalSeconds());

    v.uid = QStringLiteral("EV-taxi");
    // The amount is what makes this event an expense; title, times and calendar are the same as
    // before.
    v.expenseAmount = Currency::fromUnits(12);
    ASSERT_TRUE(acme->AddSessionFromNewEvent(CalEvent(v)));
    auto e = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("EV-taxi"));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsExpense());
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromUnits(12));

    // Acme is bound without read-all here, so a title with neither its name nor its job number is
    // refused, even from its own calendar.
    v.summary = v.shortSummary = QStringLiteral("Dentist");
    // A fresh uid, so that the lookup below cannot find one of the sessions made above.
    v.uid = QStringLiteral("EV-other");
    EXPECT_FALSE(acme->AddSessionFromNewEvent(CalEvent(v)));
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("EV-other")), nullptr);
}

TEST_F(CalendarLink, ANewEventTheSyncDatabaseHoldsIsADuplicate) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sync.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // The row has the same moment, project and notes as the event offered below. It holds no event
    // uid, so a duplicate has to be recognised by content.
    const QString sql = QStringLiteral(
        "CREATE TABLE session (guid TEXT, date INTEGER, project_guid TEXT, category_guid TEXT,"
        " notes TEXT, expense INTEGER);"
        "INSERT INTO session VALUES ('S-there', 1773140400, '%1', '', 'agenda', NULL);").arg(acme->UID());
    ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the app opens the same file, so the test keeps no connection of its own to it.
    sqlite3_close(db);
    ASSERT_TRUE(app->Dravik->OpenDB(path));

    // Read-all lets in the title "Meeting", which leaves the duplicate as the only reason for a
    // refusal.
    bind(acme, true, false, true);
    CalEvent::Values v;
    v.uid = QStringLiteral("EV-dupe");
    v.summary = v.shortSummary = QStringLiteral("Meeting");
    v.notes = QStringLiteral("agenda");
    v.start = Date::fromUnixSeconds(1773140400, 0);
    v.end = Date::fromUnixSeconds(1773140400 + 600, 0);
    v.calendarTitle = QStringLiteral("Work");
    v.calendar = acme->GetCalendar();
    // The row's notes are "agenda", without the title in front, and still match: the comparison
    // uses the event's own notes, not a comment with "Meeting: " before them.
    EXPECT_FALSE(acme->AddSessionFromNewEvent(CalEvent(v)));
    EXPECT_TRUE(syncLogText().contains(
        "S-there Session trying to import from calendar but duplicate already in DB. Ignoring."));
    // Only the notes change; uid, times and project stay. That is enough for the event to count as
    // new.
    v.notes = QStringLiteral("other agenda");
    EXPECT_TRUE(acme->AddSessionFromNewEvent(CalEvent(v)));
}

TEST_F(CalendarLink, EventsFromACalendarThreadChangeRecordsOnTheMainThread) {
    bind(acme, true, true);
    const CalEvent e = event(QStringLiteral("Acme"), Date::now(), 600, QStringLiteral("theirs"));
    auto s = linked(e);
    // Starts as true so that the false checked below must come from the call.
    bool result = true;
    // Forced, so the refusal cannot come from the echo or queued-write rules, only from the thread
    // the call is made on.
    std::thread reader([&] { result = s->UpdateFromCalEvent(e, true, false); });
    // Joined before result is read, since the thread writes to it by reference.
    reader.join();
    EXPECT_FALSE(result) << "handed over, not taken on the reading thread";
    // The main thread has not yet had a chance to run the work handed to it; the wait below gives
    // it one.
    EXPECT_EQ(s->Comment(), "written");
    EXPECT_TRUE(waitUntil([&] { return s->Comment() == "theirs"; }));
}

TEST_F(CalendarLink, DeletingAndMovingAllEvents) {
    acme->DeleteAllFromICal();  // unbound: nothing
    // Unlike deleting, which quietly does nothing on an unbound project, moving throws.
    EXPECT_THROW(acme->MoveToNewCalendar(QStringLiteral("CAL-2")), std::exception);
    bind(acme, false, true);
    acme->MoveToNewCalendar(QStringLiteral("CAL-2"));
    EXPECT_EQ(work().count("move Acme to CAL-2"), 1);
    EXPECT_EQ(acme->iCalName(), "Work") << "the project's settings stay";
    // Makes the recording calendar report a failed deletion. The project logs the failure and does
    // not throw.
    work().deleteAllWorks = false;
    LogCapture log;
    acme->DeleteAllFromICal();
    EXPECT_TRUE(log.debugLog().join('\n').contains("Failed to Deleteallfrom Calendar in project Acme"));
}

TEST_F(CalendarLink, CommentMadeForImport) {
    // The short title goes before the notes unless it names the project.
    struct Case {
        const char* title;
        const char* notes;
        const char* comment;
    };
    // With empty notes the title stands alone, without a colon. Name and job number also count as
    // naming the project inside brackets or with more text after them, and the whole title is then
    // dropped: "Acme - review" gives just "page 3". The title "page" names no project but already
    // opens the notes, so it is not repeated.
    const Case cases[] = {
        {"Review", "page 3", "Review: page 3"},
        {"Review", "", "Review"},
        {"Acme", "page 3", "page 3"},
        {"J-7", "page 3", "page 3"},
        {"[J-7]", "page 3", "page 3"},
        {"Acme - review", "page 3", "page 3"},
        {"page", "page 3", "page 3"},
    };
    // Acme need not be bound to a calendar here: the session only supplies the project whose name
    // and job number are compared with the title.
    auto s = newSession(acme, 60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CalEvent::Values v;
        v.shortSummary = QString::fromUtf8(c.title);
        v.notes = QString::fromUtf8(c.notes);
        EXPECT_EQ(CalParser::MakeCommentForImport(*s, CalEvent(v)), QString::fromUtf8(c.comment));
    }
}
