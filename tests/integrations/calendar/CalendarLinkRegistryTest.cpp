// Calendar links over the in-memory calendar store: binding projects, keys,
// the registry and its data-file block, the event snapshot, importing events
// and the reading side.
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/text/DiskIO.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalALEvent.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <atomic>

namespace {

using EventValues = MemoryCalendarStore::EventValues;

// Joins both logs, so a test need not know which of them a line went to.
QString logText(const LogCapture& log) {
    return (log.msgs() + log.debugLog()).join('\n');
}

// Runs the real registry and links over an in-memory store with two editable calendars and one
// read-only one. Tests bind projects with bind(), put events in the store, and either hand a
// snapshot to the link themselves (wrap, then ExternalEventChange) or let a read fetch it and wait
// with drain(). Messages meant for the user collect in shown.
class CalendarSync : public CloudRecordsFixture {
protected:
    // The store has to be in place before the registry and the links exist, because a link looks
    // its calendar up in the store while it is being made. The presenter captures this fixture, so
    // TearDown has to remove it again.
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        store = MemoryCalendarStore::Create();
        store->PutCalendar("K-WORK", "Work");
        store->PutCalendar("K-HOME", "Home");
        store->PutCalendar("K-RO", "Holidays", /*editable=*/false);
        for (const char* k : {"K-WORK", "K-HOME", "K-RO"})
            store->SetCalendarTakes(k, true, false);
        ALCalendarKit::detail::UseStoreForTests(store);
        keeper = std::make_shared<CalendarKeeper>();
        app->CalendarKeeper = keeper;
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { shown << m; });
        design = newCategory("Design", Currency());
        shed = newProject("Garden Shed");
        shed->SetJobNumber("GS-12");
    }
    // Reads and imports end first, while the links, the store and the presenter they use are still
    // there. Threads are started again last, so a test that stopped them does not leave the next
    // one without reads.
    void TearDown() override {
        drain();
        // Messages still queued would reach the next test's presenter.
        EXPECT_TRUE(waitUntil([] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }, 5000));
        keeper->EraseAll();
        app->CalendarKeeper.reset();
        ModuleMsgBoxThreadSafe::setPresenter(nullptr);
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        ThreadKeeper::RestartThreads();
        CloudRecordsFixture::TearDown();
    }
    // Lets read threads finish and their batches reach the main thread and
    // be imported.
    void drain() {
        for (const auto& link : keeper->Calendars()) {
            if (auto* t = link->ReadThread())
                t->wait(10000);
        }
        // The finished threads have handed their batches to the event loop; handling one event can
        // post another, hence several rounds before the imports are counted.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        for (const auto& link : keeper->Calendars())
            EXPECT_TRUE(waitUntil([&] { return link->ImportsRunning() == 0; }, 10000));
        // A read started for a link that has left the list since (a merge)
        // ends too before the test goes on.
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
    }
    std::shared_ptr<CalMac> link(const QString& name) { return keeper->GetiCal(name); }
    void bind(const std::shared_ptr<Project>& p, bool read, bool write, bool readAll = false,
              const QString& calendar = "Work") {
        p->SetCalendar(calendar, QString(), read, write, readAll, Date::now());
    }
    // Today (the fixture's clock) at the hour, local time, as the store gives it (offset 0).
    Date todayAt(int hour, int minute = 0, int second = 0, int dayShift = 0) {
        // The hour, minute and second are set while the date still has the local offset, and the
        // offset goes to 0 last; the other way round they would be taken as UTC. A dayShift can
        // lead out of the month (day 1 with -2 gives day -1), so this relies on SetDay carrying
        // over into the month next to it.
        Date d = Date::now();
        d.SetDay(d.Day() + dayShift);
        d.SetHour(hour);
        d.SetMinute(minute);
        d.SetSecond(second);
        d.SetGMTOffset(0);
        return d;
    }
    // The end is the start plus the seconds, so a negative length gives an event that ends before
    // it starts. No modification date is set, so a snapshot of it takes the current moment for
    // one.
    EventValues event(const QString& uid, const QString& title, const Date& start, double seconds,
                      const QString& calendar = "K-WORK") {
        EventValues v;
        v.uid = uid;
        v.calendarUid = calendar;
        v.title = title;
        v.start = start;
        v.end = Date::fromUnixSeconds(start.UnixSeconds() + seconds, 0);
        return v;
    }
    // Puts the event in the store and takes a snapshot of it for the link, without importing it.
    // Putting the same uid again changes the stored event, which is how tests edit one. The link
    // has to exist already, so bind a project to the calendar first.
    CalALEvent wrap(const EventValues& v, const QString& linkName = "Work") {
        store->PutEvent(v);
        auto ev = store->EventWithUID(v.uid, std::nullopt);
        return CalALEvent(*ev, link(linkName));
    }
    QStringList block() {
        DiskIO io;
        EXPECT_TRUE(keeper->Write(io));
        return io.Lines();
    }

    std::shared_ptr<MemoryCalendarStore> store;
    std::shared_ptr<CalendarKeeper> keeper;
    std::shared_ptr<Category> design;
    std::shared_ptr<Project> shed;
    QStringList shown;
};

// ---- links ----

TEST_F(CalendarSync, ProjectsJoinAndLeaveALink) {
    auto a = newProject("A"), b = newProject("B");
    bind(a, true, false);
    // Binding the first project made the link. The binding gave a name alone, so the key K-WORK
    // below was found in the store by that name.
    const auto work = link("Work");
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(work->IsValid());
    EXPECT_EQ(work->GetCalKey(false), "K-WORK");
    LogCapture log;
    work->RemoveProject(b);  // not listed: list unchanged, still logged
    EXPECT_EQ(work->GetTotalProjects(), 1);
    EXPECT_TRUE(logText(log).contains("B no longer reading from calendar Work"));
    ASSERT_NE(work->ReadRecentTimer(), nullptr);
    EXPECT_TRUE(work->ReadRecentTimer()->isActive());
    // Ten minutes, in milliseconds. The timer runs while the link has projects that read from it.
    EXPECT_EQ(work->ReadRecentTimer()->interval(), 600000);
    work->AddProject(a);
    EXPECT_EQ(work->GetTotalProjects(), 1) << "once per project";
    work->RemoveProject(a);  // the last one: watching stops
    EXPECT_EQ(work->GetTotalProjects(), 0);
    EXPECT_FALSE(work->ReadRecentTimer()->isActive());
    // A fresh capture, since the first one already holds such lines for both projects.
    LogCapture quiet;
    work->RemoveProject(a);  // empty list: nothing
    EXPECT_FALSE(logText(quiet).contains("no longer reading"));
}

// A link whose stored key a test sets directly.
struct KeyedCal : CalMac {
    using CalMac::CalMac;
    using Cal::SetKey;
};

// GetCalKey(false) trusts a key the link already holds, even K-HOME on a link named Work, and
// looks the name up only when the key is empty. GetCalKey(true) looks the name up in any case and
// stores what it finds, also when that is nothing.
TEST_F(CalendarSync, KeysFromTheFinder) {
    struct Row {
        const char* name;
        QString key;
        bool force;
        QString expected;
    } rows[] = {
        {"key kept without force", "K-HOME", false, "K-HOME"},
        {"empty key looked up and kept", "", false, "K-WORK"},
        {"force replaces", "K-HOME", true, "K-WORK"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeyedCal cal("Work", "K-WORK");
        // Set after the link is made, because making it already looks the calendar up and could
        // replace the key.
        cal.SetKey(row.key);
        EXPECT_EQ(cal.GetCalKey(row.force), row.expected);
        EXPECT_EQ(cal.Key(), row.expected);
    }
    KeyedCal gone("Work", "K-WORK");
    // The same key with another title renames the calendar, so none is called Work any longer.
    store->PutCalendar("K-WORK", "Elsewhere");
    EXPECT_EQ(gone.GetCalKey(true), "") << "force with no calendar of the name empties the key";

    // Without a store the link keeps the key it was given but hands none out. The stored key has
    // to survive such a session, as it may be the right one when the store is back.
    app->SafeModeForCalendarSync = true;
    CalMac noFinder("Work", "K-WORK");
    EXPECT_FALSE(noFinder.IsValid());
    EXPECT_EQ(noFinder.Key(), "K-WORK");
    EXPECT_EQ(noFinder.GetCalKey(false), "") << "no finder: no key";
    app->SafeModeForCalendarSync = false;
}

TEST_F(CalendarSync, OldKeysAreConverted) {
    // The reset makes the new key's counter predictable. The -1 expected for the second link also
    // shows that the first one, whose calendar was found by name, used up no number.
    CalendarKeeper::ResetKeyCounterForTests();
    CalMac found("Work", "BW1.0old");
    EXPECT_EQ(found.Key(), "K-WORK");
    EXPECT_TRUE(found.IsValid());

    KeyedCal lost("Gone", "");
    // No calendar is called Gone, so the conversion cannot find a real key and puts a newly made
    // placeholder in place of the old one.
    lost.SetKey("BW1.0old");
    LogCapture log;
    lost.ConvertOldKey();
    EXPECT_TRUE(lost.Key().startsWith("BW"));
    EXPECT_NE(lost.Key(), "BW1.0old");
    EXPECT_TRUE(lost.Key().endsWith("-1")) << qPrintable(lost.Key());
    EXPECT_TRUE(logText(log).contains("Calendar Gone converted. Now using key of " + lost.Key()));

    KeyedCal plain("Work", "K-WORK");
    plain.SetKey("K-HOME");
    plain.ConvertOldKey();
    EXPECT_EQ(plain.Key(), "K-HOME") << "a plain key is left alone";
}

TEST_F(CalendarSync, NewFileLoadedWatchesFromTheEarliestRead) {
    const auto work = keeper->MakeCalendar("Work", "K-WORK");
    work->NewFileLoaded();
    EXPECT_EQ(work->ReadThread(), nullptr) << "no reader: nothing starts";

    auto a = newProject("A"), b = newProject("B");
    for (const auto& [p, days] : {std::pair{a, 3}, std::pair{b, 10}}) {
        // The last argument is the moment the project last read the calendar: 3 days ago for A, 10
        // days ago for B.
        p->SetCalendar("Work", QString(), true, false, false, Date::fromUnixSeconds(Date::now().UnixSeconds() - days * 86400.0, Date::now().GMTOffset()));
    }
    // Lets whatever reads the bindings started come to an end, so that the thread looked at below
    // is the one NewFileLoaded starts.
    drain();
    const Date aRead = *a->CalLastRead, bRead = *b->CalLastRead;
    work->NewFileLoaded();
    ASSERT_NE(work->ReadThread(), nullptr);
    // The read begins 60 days before the earliest last read among the projects: B's 10 days give
    // 70, where A's 3 days would give 63 and miss changes for B.
    EXPECT_NEAR(work->ReadThread()->FromDate.UnixSeconds(), Date::now().UnixSeconds() - 70 * 86400.0, 1.0);
    drain();
    // This read leaves the projects' own last-read dates as they were.
    EXPECT_EQ(*a->CalLastRead, aRead);
    EXPECT_EQ(*b->CalLastRead, bRead);

    // A project never read: the zero date, unmoved, which the read then cuts
    // to 1,095 days before today's end.
    b->SetiCalLastRead(Date());
    drain();
    work->NewFileLoaded();
    ASSERT_NE(work->ReadThread(), nullptr);
    EXPECT_DOUBLE_EQ(work->ReadThread()->ToDate.UnixSeconds() - work->ReadThread()->FromDate.UnixSeconds(),
                     94608000.0);
}

// A session may be written when its employee is the current one, or when the employee's name
// equals the user name in the preferences, ignoring case. One match is enough.
TEST_F(CalendarSync, OnlyOwnSessionsAreWritten) {
    auto s = newSession(shed, 600);
    ASSERT_NE(s->Employee(), nullptr);
    EXPECT_TRUE(CalMac::OKtoWriteSession(*s));
    app->Prefs->UserName = s->Employee()->GetName().toUpper();
    // Makes someone else the current employee, so that the name in the preferences is the one
    // thing left that can match.
    File::SetCurrentEmployee("Somebody", "SB");
    EXPECT_TRUE(CalMac::OKtoWriteSession(*s)) << "the user's name in other case";
    auto colleague = cEmployee::makeLocal("Bob Jones", "BJ");
    app->EmployeeKeeper->AddEmployee(colleague);
    // Bob Jones is neither the current employee nor the user named in the preferences.
    s->SetEmployee(colleague);
    EXPECT_FALSE(CalMac::OKtoWriteSession(*s));
}

// ---- registry and block ----

TEST_F(CalendarSync, GoldenBlocks) {
    EXPECT_EQ(block(), QStringList({"###Number of calendars used:", "0"}));
    auto reader = newProject("Reader"), writer = newProject("Writer");
    bind(reader, true, false);
    // The project on Home writes but does not read. Only links with a reading project are saved,
    // so Home is missing from the block and the count stays at 1.
    bind(writer, false, true, false, "Home");
    keeper->MakeCalendar("Two\nLines", "");  // no projects: not saved
    EXPECT_EQ(block(), QStringList({"###Number of calendars used:", "1", "Work", "K-WORK"}));

    auto odd = newProject("Odd");
    odd->SetCalendar("Two\nLines", QString(), true, false, false, Date::now());
    // A line break in a name is written as ^r, since each name and each key has one line to
    // itself. An empty key gets a mark of its own; here it is empty because the store has no
    // calendar of that name.
    EXPECT_EQ(block(), QStringList({"###Number of calendars used:", "2", "Work", "K-WORK", "Two^rLines",
                                    "[EMPTY_LINE]"}));

    DiskIO io;
    for (const QString& line : block())
        io.Append(line, false);
    CalendarKeeper other;
    ASSERT_TRUE(other.Read(io, 24));
    ASSERT_EQ(other.GetTotalCalendars(), 2);
    EXPECT_EQ(other.Calendars()[1]->GetCalName(), "Two\nLines");
    other.EraseAll();

    app->SafeMode = true;
    CalendarKeeper safe;
    auto p = newProject("Safe");
    // The app has no registry for this part; the fixture's pointer keeps the old one alive until
    // it is put back below, where TearDown expects it.
    app->CalendarKeeper.reset();
    safe.MakeCalendar("Work", "K-WORK")->AddProject(p);
    DiskIO safeIo;
    ASSERT_TRUE(safe.Write(safeIo));
    // In safe mode there is no store, so the link hands out no key and the block holds the mark
    // for an empty one although the link was made with K-WORK.
    EXPECT_EQ(safeIo.Lines(), QStringList({"###Number of calendars used:", "1", "Work", "[EMPTY_LINE]"}));
    safe.EraseAll();
    app->SafeMode = false;
    app->CalendarKeeper = keeper;
}

// A calendar's key is the store's name for it (a folder's name): a key that
// looks like a comment or holds an escape reads back as it was, and the
// block after it stays in step.
TEST_F(CalendarSync, KeysThatLookLikeLinesOfTheFileReadBack) {
    // One key starts like a header line of the block, one holds the escape for a line break, and
    // one equals the mark for an empty line. Read back carelessly, the first would be skipped, the
    // second would gain a line break and the third would come back empty.
    const QString keys[] = {"###K-HASH", "K^rTWO", "[EMPTY_LINE]"};
    for (const QString& key : keys) {
        store->PutCalendar(key, "Cal " + key);
        keeper->MakeCalendar("Cal " + key, key)->AddProject(newProject("P " + key));
    }
    DiskIO io;
    ASSERT_TRUE(keeper->Write(io));
    // A line behind the block shows where reading stopped: one line too few or too many and the
    // Get below returns something else.
    io.Append(QString("after"), false);
    io.ResetCursor();
    EXPECT_TRUE(io.Lines().contains("#^!##K-HASH")) << io.Lines().join('|').toStdString();
    CalendarKeeper other;
    ASSERT_TRUE(other.Read(io, 24));
    EXPECT_EQ(io.Get(true), "after") << "the block took exactly its own lines";
    ASSERT_EQ(other.GetTotalCalendars(), 3);
    for (const QString& key : keys)
        EXPECT_EQ(other.GetiCal("Cal " + key) ? other.GetiCal("Cal " + key)->Key() : QString("<none>"), key);
    other.EraseAll();
}

// A count from 0 up to 9,999 is within the limit; 10,000 and -1 make Read fail. The refused counts
// come without entries, while the accepted one is followed by as many pairs of name and key as it
// says.
TEST_F(CalendarSync, ReadingBlocks) {
    struct Row {
        qint64 count;
        bool ok;
    } rows[] = {{9999, true}, {10000, false}, {-1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        DiskIO io;
        io.Append(QString("###Number of calendars used:"), false);
        io.Append(row.count, false);
        for (qint64 i = 0; row.ok && i < row.count; ++i) {
            // The names go round C0, C1, C2, so 9,999 entries leave three links.
            io.Append(QString("C%1").arg(i % 3), true);
            io.Append(QString(), false);
        }
        CalendarKeeper reg;
        app->SafeMode = true;  // thousands of links: no store lookups
        EXPECT_EQ(reg.Read(io, 24), row.ok);
        app->SafeMode = false;
        if (row.ok)
            EXPECT_EQ(reg.GetTotalCalendars(), 3) << "a name already listed keeps its link";
    }
}

// The name alone, ignoring case, decides which link is meant. The differing key in the second call
// and the empty one in the third are passed over, and the link keeps K-WORK.
TEST_F(CalendarSync, OneLinkPerNameWhateverTheKeyOrCase) {
    const auto first = keeper->GetOrMakeCalendar("Work", "K-WORK");
    EXPECT_EQ(keeper->GetOrMakeCalendar("Work", "K-HOME"), first);
    EXPECT_EQ(keeper->GetOrMakeCalendar("work", ""), first);
    EXPECT_EQ(first->GetCalKey(false), "K-WORK");
    EXPECT_EQ(keeper->GetTotalCalendars(), 1);

    // The answer is yes only for a calendar the store has and marks as editable. A key it does not
    // know gives no and a log line, and without a store the answer is no even for K-WORK.
    EXPECT_TRUE(keeper->isWritable("K-WORK"));
    EXPECT_FALSE(keeper->isWritable("K-RO"));
    LogCapture log;
    EXPECT_FALSE(keeper->isWritable("K-NONE"));
    EXPECT_TRUE(logText(log).contains("No calendar found in CalendarKeeper.isWritable for K-NONE"));
    app->SafeMode = true;
    EXPECT_FALSE(keeper->isWritable("K-WORK"));
    app->SafeMode = false;
}

// The registry already holds Work when the block is read into it. A second link for that name
// would push the first out of the list, and StopAll and EraseAll, which go through the list, would
// no longer reach its timer and projects. So the loaded link stays and only Home is added.
TEST_F(CalendarSync, AMergeKeepsTheLoadedLinksReachable) {
    bind(shed, true, false);
    const auto work = link("Work");
    DiskIO merged;
    merged.Append(QString("###Number of calendars used:"), false);
    merged.Append(2, false);
    merged.Append(QString("Home"), true);
    merged.Append(QString("K-HOME"), false);
    merged.Append(QString("Work"), true);
    merged.Append(QString("K-OTHER"), false);
    ASSERT_TRUE(keeper->Read(merged, 24));
    EXPECT_EQ(keeper->GetTotalCalendars(), 2);
    EXPECT_EQ(link("Work"), work) << "a listed name keeps its link";
    EXPECT_TRUE(work->ReadRecentTimer()->isActive());
    keeper->StopAll();
    EXPECT_FALSE(work->ReadRecentTimer()->isActive()) << "quit reaches the loaded link";
    keeper->EraseAll();
    EXPECT_EQ(work->GetTotalProjects(), 0) << "close kills it";
    EXPECT_EQ(keeper->GetTotalCalendars(), 0);
}

TEST_F(CalendarSync, ARenamedCalendarKeepsItsProjects) {
    bind(shed, true, true);
    store->PutCalendar("K-WORK", "Work Projects");
    store->SetCalendarTakes("K-WORK", true, false);
    // The next open: the block names the calendar as it was.
    keeper->EraseAll();
    // The block still has the old title. The key leads to the calendar, and the link takes over
    // the title it finds there.
    DiskIO io;
    io.Append(QString("###Number of calendars used:"), false);
    io.Append(1, false);
    io.Append(QString("Work"), true);
    io.Append(QString("K-WORK"), false);
    ASSERT_TRUE(keeper->Read(io, 24));
    const auto renamed = keeper->Calendars().front();
    EXPECT_TRUE(renamed->IsValid());
    EXPECT_EQ(renamed->GetCalName(), "Work Projects");
    // A project saved before the renaming still asks for Work. It has to end up at the renamed
    // link, not at a new one for a calendar that no longer exists.
    shed->SetCalendar("Work", QString(), true, true, false, Date::now());
    EXPECT_EQ(shed->GetCalendar(), renamed);
    EXPECT_EQ(shed->iCalName(), "Work Projects") << "the project follows the new name";
    EXPECT_EQ(block(), QStringList({"###Number of calendars used:", "1", "Work Projects", "K-WORK"}));
    // A new event of the renamed calendar is taken.
    drain();
    const auto before = shed->GetAllSessions().size();
    // The project does not take every event, so the title has to point to it; this one contains
    // the project's name.
    store->PutEvent(event("E-R", "Garden Shed visit", todayAt(9), 1800));
    store->NotifyEventAdded("E-R");
    EXPECT_EQ(shed->GetAllSessions().size(), before + 1);
}

// ---- the snapshot ----

TEST_F(CalendarSync, SnapshotDurationsSequenceAndModification) {
    // The seconds are cut from both ends before the length is taken. 09:00:30 to 10:15:45 counts
    // as 09:00 to 10:15, 4500 seconds and not 4515; 09:00:59 to 09:01:00 counts as a full minute
    // although one second passed.
    bind(shed, true, false);
    struct Row {
        int h1, m1, s1, h2, m2, s2;
        int64_t duration;
    } rows[] = {{9, 0, 30, 10, 15, 45, 4500}, {9, 0, 59, 9, 1, 0, 60}, {9, 0, 0, 9, 0, 0, 0}};
    for (const Row& row : rows) {
        const Date start = todayAt(row.h1, row.m1, row.s1);
        const Date end = todayAt(row.h2, row.m2, row.s2);
        const CalALEvent e = wrap(event("D", "x", start, end.UnixSeconds() - start.UnixSeconds()));
        EXPECT_EQ(e.GetDuration(), row.duration);
        EXPECT_EQ(e.GetSequence(), -2);
    }
    auto s = newSession(shed, 60);
    EventValues v = event("M", "x", todayAt(9), 60);
    // IsNewer asks whether the two modification dates differ, not which is later: 100 seconds
    // before and 100 seconds after both count, and only the same moment does not.
    v.modificationDate = Date::fromUnixSeconds(s->GetLastModified().UnixSeconds() - 100, 0);
    EXPECT_TRUE(wrap(v).IsNewer(*s)) << "older counts as different";
    v.modificationDate = Date::fromUnixSeconds(s->GetLastModified().UnixSeconds() + 100, 0);
    EXPECT_TRUE(wrap(v).IsNewer(*s));
    v.modificationDate = s->GetLastModified();
    EXPECT_FALSE(wrap(v).IsNewer(*s));
    v.modificationDate.reset();
    // The two can be compared for equality because the test clock moves only when a test moves it.
    EXPECT_EQ(wrap(v).GetLastModified(), Date::now()) << "none: the moment of the snapshot";
}

// ---- importing ----

TEST_F(CalendarSync, EventKinds) {
    // The result of ExternalEventChange says that the event was dealt with, not that a session
    // came of it: a skipped event gives true as well. The project takes every event, so a missing
    // session is due to the kind of event. From midnight, 24 and 48 hours are whole days and
    // skipped, while 25 hours are a session; an event without length is taken, one that ends
    // before it starts is not.
    bind(shed, true, false, /*readAll=*/true);
    const auto work = link("Work");
    struct Row {
        const char* name;
        EventValues values;
        bool result;
        bool imported;
    } rows[] = {
        {"24 h", event("A1", "a", todayAt(0, 0, 0, -1), 86400), true, false},
        {"48 h", event("A2", "a", todayAt(0, 0, 0, -2), 172800), true, false},
        {"25 h", event("A3", "a", todayAt(0, 0, 0, -2), 90000), true, true},
        {"0 s", event("A4", "a", todayAt(8), 0), true, true},
        {"end before start", event("A5", "a", todayAt(10), -3600), true, false},
        {"tomorrow", event("A6", "a", todayAt(9, 0, 0, 1), 3600), true, false},
        {"today 10:00", event("A7", "a", todayAt(10), 3600), true, true},
    };
    rows[4].values.end = Date::fromUnixSeconds(rows[4].values.start->UnixSeconds() - 3600, 0);
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        CalALEvent e = wrap(row.values);
        EXPECT_EQ(work->ExternalEventChange(e), row.result);
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(row.values.uid) != nullptr, row.imported);
    }
    const auto negative = app->SessionKeeper->GetSessionbyCalUID("A4");
    ASSERT_NE(negative, nullptr);
    // Ten minutes at 07:00 today would come in if the event did not repeat, so the flag alone
    // keeps it out.
    EventValues repeating = event("R1", "a", todayAt(7), 600);
    repeating.repeating = true;
    CalALEvent r = wrap(repeating);
    EXPECT_TRUE(work->ExternalEventChange(r));
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID("R1"), nullptr);
    EventValues occurrence = event("R2", "a", todayAt(6), 600);
    occurrence.occurrence = todayAt(6);  // a changed occurrence: not repeating
    CalALEvent o = wrap(occurrence);
    EXPECT_TRUE(work->ExternalEventChange(o));
    // Linked to that occurrence alone, not to its series.
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID("R2"), nullptr);
    EXPECT_NE(app->SessionKeeper->GetSessionbyCalUID(CalALEvent::LinkKey("R2", todayAt(6))), nullptr);
}

// Two rounds of an all-day, a repeating and a future event, six in all, bring three messages.
// Showing a message clears its preference, and a cleared preference keeps the second round silent.
TEST_F(CalendarSync, EachMessageOnceAndItsFlagCleared) {
    bind(shed, true, false, true);
    const auto work = link("Work");
    EventValues rep = event("R", "a", todayAt(7), 600);
    rep.repeating = true;
    for (int i = 0; i < 2; ++i) {
        for (EventValues v : {event("D", "a", todayAt(0, 0, 0, -1), 86400), rep,
                              event("F", "a", todayAt(9, 0, 0, 2), 600)}) {
            // Another uid in each round, so that the second round's events are new to the program
            // and not known ones.
            v.uid += QString::number(i);
            CalALEvent e = wrap(v);
            EXPECT_TRUE(work->ExternalEventChange(e));
        }
    }
    // Shown a moment later through the thread-safe queue.
    EXPECT_TRUE(waitUntil([&] { return shown.size() >= 3; }, 2000));
    // Waits a little longer than needed for the three messages, so that a fourth would be seen
    // too.
    QTest::qWait(20);
    // The messages are compared sorted, since the test does not fix the order in which they
    // appear.
    QStringList sorted = shown;
    sorted.sort();
    QStringList expected{CalMac::AllDayMessage("Work"), CalMac::RecurringMessage("Work"),
                         CalMac::FutureMessage("Work")};
    expected.sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_FALSE(app->Prefs->MsgDidNotImportAllDayCalendarEvent);
    EXPECT_FALSE(app->Prefs->MsgDidNotImportRecurringCalendarEvent);
    EXPECT_FALSE(app->Prefs->MsgDidNotImportFutureCalendarEvent);
    EXPECT_TRUE(CalMac::AllDayMessage("Work").startsWith(
        "Bellwick did not import an all day event from the calendar Work.\n\nTo help you"));
}

// Follows one event through changes after its session exists. A known event goes to its session by
// uid, so the checks that keep new events out, such as the one for future events, do not stop an
// update.
TEST_F(CalendarSync, KnownEvents) {
    bind(shed, true, false, true);
    const auto work = link("Work");
    CalALEvent first = wrap(event("K", "Garden Shed", todayAt(9), 3600));
    ASSERT_TRUE(work->ExternalEventChange(first));
    const auto s = app->SessionKeeper->GetSessionbyCalUID("K");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    // The events here have no modification date, so their snapshots carry the current moment.
    // Without this step the next snapshot could have the same date as the session and count as
    // unchanged.
    advance(60);

    // Moved into the future: a known event still updates its session.
    CalALEvent moved = wrap(event("K", "Garden Shed", todayAt(9, 0, 0, 3), 1800));
    EXPECT_TRUE(work->ExternalEventChange(moved));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1800);
    advance(60);

    // Invisible sessions are updated like visible ones.
    s->SetInvisible(true);
    CalALEvent again = wrap(event("K", "Garden Shed", todayAt(9), 1200));
    EXPECT_TRUE(work->ExternalEventChange(again));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1200);
    s->SetInvisible(false);
    advance(60);

    // Archived project: nothing changes.
    shed->SetArchived(true);
    CalALEvent archived = wrap(event("K", "Garden Shed", todayAt(9), 600));
    // False here, unlike for skipped events: a session in an archived project leaves the change
    // undealt with.
    EXPECT_FALSE(work->ExternalEventChange(archived));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1200);
    shed->SetArchived(false);

    // Deleted session: its event stays deleted, changed or not.
    s->Delete(false, nullptr, false, false);
    // The link remembers the uid of a deleted session. Otherwise the next read would find an event
    // without a session and import it as new.
    EXPECT_TRUE(work->IsDeletedEvent("K"));
    CalALEvent reborn = wrap(event("K", "Garden Shed", todayAt(9), 900));
    EXPECT_TRUE(work->ExternalEventChange(reborn));
    const auto found = app->SessionKeeper->GetSessionbyCalUID("K");
    // Either answer of the lookup will do, nothing or the deleted session itself; a different
    // session would mean the event was imported again.
    EXPECT_TRUE(!found || found == s) << "a deleted session came back as a new one";
}

TEST_F(CalendarSync, WhichProjectTakesANewEvent) {
    auto all = newProject("Everything");
    bind(all, true, false, true);
    bind(shed, true, false);  // joined later, matched by job number
    auto all2 = newProject("Everything Else");
    bind(all2, true, false, true);
    auto archived = newProject("Old");
    archived->SetArchived(true);
    bind(archived, true, false, true);
    const auto work = link("Work");

    CalALEvent byJob = wrap(event("J", "GS-12 site visit", todayAt(9), 600));
    // The job number GS-12 in the title wins over the read-all projects, although one of them
    // joined the link earlier.
    EXPECT_EQ(work->GetWhichProjectCanReadThisEvent(byJob), shed);
    CalALEvent other = wrap(event("O", "Lunch", todayAt(9), 600));
    EXPECT_EQ(work->GetWhichProjectCanReadThisEvent(other), all) << "the first read-all project";

    // An empty job number matches nothing by number.
    auto nojob = newProject("Zebra");
    // An empty text is contained in every title, so without a check for it Zebra would take Lunch.
    bind(nojob, true, false);
    all->SetArchived(true);
    all2->SetArchived(true);
    EXPECT_EQ(work->GetWhichProjectCanReadThisEvent(other), nullptr);

    // A read-all project is available again, so the missing answer below comes from the stopped
    // threads and not from a lack of projects.
    all->SetArchived(false);
    ThreadKeeper::StopThreads();
    LogCapture log;
    EXPECT_EQ(work->GetWhichProjectCanReadThisEvent(other), nullptr);
    EXPECT_TRUE(logText(log).contains("ABORT ABORT! Cal.GetWhichProjectCanReadThisEvent  from Work"));
    ThreadKeeper::RestartThreads();
}

// ---- reading ----

TEST_F(CalendarSync, InitFindsTheCalendar) {
    // A link looks for its calendar by key first, then by name. If neither is found the key is
    // emptied, but with no store to ask it stays as given, since nothing shows that it is wrong. A
    // calendar found by key also brings its current title, so Old Work becomes Work.
    struct Row {
        const char* name;
        bool safe;
        QString linkName, key;
        bool valid;
        QString finalName, finalKey;
        bool noStore = false;  // safe mode for calendar sync: the layer gives no store
    } rows[] = {
        {"safe mode", true, "Work", "K-WORK", false, "Work", "K-WORK"},
        {"no store", false, "Work", "K-WORK", false, "Work", "K-WORK", true},
        {"key found", false, "Work", "K-WORK", true, "Work", "K-WORK"},
        {"key lost, name found", false, "Work", "K-LOST", true, "Work", "K-WORK"},
        {"neither", false, "Gone", "K-LOST", false, "Gone", ""},
        {"title changed", false, "Old Work", "K-WORK", true, "Work", "K-WORK"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->SafeMode = row.safe;
        app->SafeModeForCalendarSync = row.noStore;
        ASSERT_EQ(ALCalendarKit::GetStore() == nullptr, row.safe || row.noStore);
        CalMac cal(row.linkName, row.key);
        EXPECT_EQ(cal.IsValid(), row.valid);
        EXPECT_EQ(cal.GetCalName(), row.finalName);
        EXPECT_EQ(cal.Key(), row.finalKey);
        // A forced lookup goes by name. For the calendar whose title changed it succeeds only
        // because the link has taken over the new name by now.
        EXPECT_EQ(cal.GetCalKey(true), row.valid ? row.finalKey : QString()) << "no finder without a store";
        app->SafeMode = false;
        app->SafeModeForCalendarSync = false;
    }
}

TEST_F(CalendarSync, ReadRangesAndTheFreeze) {
    bind(shed, true, false, true);
    drain();
    const auto work = link("Work");
    Date to = Date::now();
    // 4 x 365 is 1460 days, more than a read may span. The call changes the dates passed to it,
    // and afterwards they lie 1095 days apart, which is 94608000 seconds.
    Date from = Date::fromUnixSeconds(to.UnixSeconds() - 4 * 365 * 86400.0, to.GMTOffset());
    work->ReadCalUpdateProjects(from, to);
    EXPECT_DOUBLE_EQ(to.UnixSeconds() - from.UnixSeconds(), 94608000.0) << "the caller's date moved";
    drain();

    // Six events are imported without freezing the program, seven set the freeze: the limit is
    // more than six.
    for (int count : {6, 7}) {
        SCOPED_TRACE(count);
        for (int i = 0; i < count; ++i)
            store->PutEvent(event(QString("F%1-%2").arg(count).arg(i), "a", todayAt(1 + i), 600));
        bool sawFreeze = false;
        app->Freeze = false;
        QTimer probe;
        std::vector<std::unique_ptr<CalALEvent>> batch;
        // Builds the batch that a read thread would otherwise hand over; ImportBatch takes
        // ownership of the snapshots.
        for (int i = 0; i < count; ++i) {
            auto ev = store->EventWithUID(QString("F%1-%2").arg(count).arg(i), std::nullopt);
            batch.push_back(std::make_unique<CalALEvent>(*ev, work));
        }
        // The freeze holds while the batch is imported and is then ended.
        app->SessionKeeper->GetSessionbyCalUID("none");
        work->ImportBatch(std::move(batch));
        // The freeze is still set when ImportBatch returns and is lifted later from the event
        // loop. It has to be looked at here, before waitUntil lets events run.
        sawFreeze = app->Freeze.load();
        EXPECT_EQ(sawFreeze, count > 6);
        EXPECT_NE(app->SessionKeeper->GetSessionbyCalUID(QString("F%1-0").arg(count)), nullptr);
        EXPECT_TRUE(waitUntil([&] { return !app->Freeze.load(); }, 2000));
    }
}

// A read makes snapshots only of the events that changed since the last one
// (or of all of them once the clock's offset changed); every event is still
// compared with its session.
TEST_F(CalendarSync, RereadsSnapshotOnlyWhatChanged) {
    bind(shed, true, false, true);
    drain();
    const auto work = link("Work");
    EventValues v = event("R", "Garden Shed", todayAt(9), 3600);
    v.modificationDate = todayAt(8);
    store->PutEvent(v);
    // Only events have notes: each snapshot reads them once.
    std::atomic<int> notesReads{0};
    store->SetHookFault([&](const QString& hook) {
        if (hook == "GetNotes")
            ++notesReads;
    });
    // Runs a full read over the last ten days and returns how many snapshots it made. The drain
    // belongs to it: before that, neither the count nor the imported sessions are final.
    const auto read = [&] {
        notesReads = 0;
        work->ReadCalUpdateProjectsForced(Date::fromUnixSeconds(Date::now().UnixSeconds() - 10 * 86400.0, 0));
        drain();
        return notesReads.load();
    };
    EXPECT_EQ(read(), 1);
    const auto s = app->SessionKeeper->GetSessionbyCalUID("R");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);

    // Unchanged, and its session too: no new snapshot, nothing taken; the
    // store's stored states alone tell so, without an event query.
    s->SetComment("kept here");
    const auto queries = [&] { return store->EventQueries().size(); };
    const auto before = queries();
    const int stateQueries = store->EventStateQueries();
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(s->Comment(), "kept here");
    EXPECT_EQ(queries(), before);
    // Asking for the stored states is one query for the whole read; the dearer event query follows
    // only when a state differs, as in the next step.
    EXPECT_EQ(store->EventStateQueries(), stateQueries + 1);

    // Changed in the store: read again and taken.
    advance(60);
    v.end = Date::fromUnixSeconds(v.start->UnixSeconds() + 1800, 0);
    v.modificationDate = todayAt(8, 30);
    store->PutEvent(v);
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(queries(), before + 1);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1800);

    // A session of its own that takes the event further down.
    const auto other = newSession(shed, 100);

    // Unchanged in the store while the session's fingerprint no longer
    // matches: the kept snapshot is taken again. The session's own change
    // since, which the event did not make, stays.
    advance(60);
    // The fingerprint the event left on the session. Taking the kept snapshot again has to restore
    // it, while the duration of 100 set by hand stays.
    const QString taken = s->CalEventHash;
    s->SetDurationNotIncludingRunningTimer(100);
    s->CalEventHash = "another";
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(s->CalEventHash, taken);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 100);

    // Another session takes the event's uid: the kept snapshot no longer
    // goes by the session the last read found for it, but to the one the
    // store finds now.
    advance(60);
    other->SetiCalUID("R");
    ASSERT_EQ(app->SessionKeeper->GetSessionbyCalUID("R"), other);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(other->DurationNotIncludingRunningTimer(), 1800);
    EXPECT_EQ(other->CalEventHash, s->CalEventHash);

    // The local offset changed: every snapshot is made again.
    clock->setOffsetSeconds(Date::now().GMTOffset() * 3600 + 3600);
    // One event, one new snapshot. A kept one holds times worked out for the old offset and would
    // be an hour off.
    EXPECT_EQ(read(), 1);

    // An event added beside the unchanged one is read and taken.
    advance(60);
    store->PutEvent(event("R2", "Garden Shed", todayAt(11), 600));
    // One and not two: only R2 is new, and the snapshot of R is kept.
    EXPECT_EQ(read(), 1);
    EXPECT_NE(app->SessionKeeper->GetSessionbyCalUID("R2"), nullptr);
    // The hook refers to a counter local to this test, and the store lives on into TearDown, so
    // the hook has to go first.
    store->SetHookFault({});
}

// The timer's read takes whole days, from three months back to the end of
// today, each end at the offset of its own day, at every edge of the zone's
// clock: the first and the last day's events come in, the day before's not;
// a read asked for also ends with today.
TEST_F(CalendarSync, TheTimersReadHoldsWholeDays) {
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty()) << TestZone().toStdString();
    bind(shed, true, false, true);
    drain();
    const auto work = link("Work");
    const auto put = [&](const QString& uid, QDate day, QTime time) {
        // Five minutes long, so the event at 23:50 ends at 23:55 and does not reach into the first
        // day taken.
        store->PutEvent(event(uid, "Garden Shed", Date::fromUnixSeconds(double(wallClockMs(day, time) / 1000), 0), 300));
    };
    int n = 0;
    for (const ClockEdge& edge : edges) {
        clock->setNow(localTextMs(QString::fromLatin1(edge.at)));
        const QDate today = QDate::fromString(QString::fromLatin1(edge.at).left(10), Qt::ISODate);
        // The first day the read should hold lies 92 days back.
        const QDate first = today.addDays(-92);
        SCOPED_TRACE(QStringLiteral("read at %1 (%2), from %3")
                         .arg(QLatin1String(edge.name), QLatin1String(edge.at), first.toString(Qt::ISODate))
                         .toStdString());
        // Sessions of the earlier edges stay, so each edge needs uids of its own.
        const QString tag = QString::number(++n);
        put("BEFORE-" + tag, first.addDays(-1), QTime(23, 50));
        put("FIRST-" + tag, first, QTime(0, 5));
        // Later than the moment of the read but still today, so it is not held back as a future
        // event.
        put("LAST-" + tag, today, QTime(23, 45));
        work->ReadCalUpdateProjectsForRecentChanges();
        drain();
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID("BEFORE-" + tag), nullptr) << "the day before";
        EXPECT_NE(app->SessionKeeper->GetSessionbyCalUID("FIRST-" + tag), nullptr) << "00:05 on the first day";
        EXPECT_NE(app->SessionKeeper->GetSessionbyCalUID("LAST-" + tag), nullptr) << "23:45 today";
        // A read asked for reaches to the end of today too.
        put("ASKED-" + tag, today, QTime(23, 50));
        // Put in after the timer's read, the event can only come in through this one. The zero
        // date stands for no start given and is cut to the longest range a read may span.
        work->ReadCalUpdateProjectsForced(Date());
        drain();
        EXPECT_NE(app->SessionKeeper->GetSessionbyCalUID("ASKED-" + tag), nullptr) << "23:50 today, read when asked";
    }
}

// Two reads of a link at once would import the same events twice over, so the timer's read gives
// way to one still running and leaves its thread in place.
TEST_F(CalendarSync, TimerReadSkippedWhileOneRuns) {
    bind(shed, true, false, true);
    drain();
    const auto work = link("Work");
    // Hold the calendar lock so that the next read waits.
    ThreadKeeper::StartCalendarIntegration();
    work->ReadCalUpdateProjectsForced(Date());
    auto* running = work->ReadThread();
    ASSERT_NE(running, nullptr);
    LogCapture log;
    work->ReadCalUpdateProjectsForRecentChanges();
    EXPECT_EQ(work->ReadThread(), running);
    EXPECT_TRUE(logText(log).contains("Previous thread not yet finished. Aborting calendar read."));
    // Has to come before the drain: the read waits for this lock, and the drain waits for the
    // read.
    ThreadKeeper::StopCalendarIntegration();
    drain();
}

TEST_F(CalendarSync, StoreNotices) {
    bind(shed, true, false, true);
    bind(newProject("Home Reader"), true, false, true, "Home");
    drain();
    const auto work = link("Work");
    const auto home = link("Home");
    store->PutEvent(event("H1", "a", todayAt(9), 600, "K-HOME"));
    const auto ev = store->EventWithUID("H1", std::nullopt);
    // The store tells every link about an event. False means not mine, and the link of the event's
    // own calendar takes it.
    EXPECT_FALSE(work->EventAdded(ev)) << "another calendar's event is left to its link";
    EXPECT_TRUE(home->EventAdded(ev));

    CalALEvent mine = wrap(event("W1", "a", todayAt(9), 600));
    ASSERT_TRUE(work->ExternalEventChange(mine));
    // Deleting an event in the calendar is dealt with but does not delete the session: the
    // recorded time stays.
    EXPECT_TRUE(work->EventDeleted("W1"));
    const auto kept = app->SessionKeeper->GetSessionbyCalUID("W1");
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->Deleted());
}

TEST_F(CalendarSync, StopThreadsDuringARead) {
    bind(shed, true, false, true);
    drain();
    const auto work = link("Work");
    for (int i = 0; i < 50; ++i)
        store->PutEvent(event(QString("S%1").arg(i), "a", todayAt(1), 600));
    // With the lock held the read cannot get through before the stop. The stop is set first and
    // the lock released after it, so the read wakes up to find that it should end; in the other
    // order it might import some of the 50 events.
    ThreadKeeper::StartCalendarIntegration();
    work->ReadCalUpdateProjectsForced(Date());
    ThreadKeeper::StopThreads();
    ThreadKeeper::StopCalendarIntegration();
    drain();
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID("S0"), nullptr) << "an aborted read imports nothing";
    EXPECT_TRUE(ThreadKeeper::WaitForThreads(5000));
    // Reads give up while the threads are stopped, so the second read needs this first. That it
    // then imports shows that the aborted one gave the lock back.
    ThreadKeeper::RestartThreads();
    work->ReadCalUpdateProjectsForced(Date());
    drain();
    EXPECT_NE(app->SessionKeeper->GetSessionbyCalUID("S0"), nullptr) << "the lock is free for a later read";
}

}  // namespace
