// What a session and its calendar event owe each other survives a quit and a
// start: a write still waiting, a change of the event that crossed a write
// and was handed to the main thread, and what the two last agreed on. The
// other program changes the event while Bellwick is closed; after the next
// start both changes stand, or the later one with the other in the sync log.
// Through the real program over a calendar other programs share, read back
// by khal and python-icalendar.
#include "tests/app/calendar/ForeignCalendarFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsSecretStore.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/TestFiles.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "tests/sync/cloud/StandIns.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimeZone>

#include <map>

namespace {

const QString kRoofSurvey = QStringLiteral("UFKJ72G6952537NZQQGRYLCCLQ8MILTTXL8F");  // khal, Europe/Berlin

class CalendarQuit : public ForeignCalendarFixture {
protected:
    void SetUp() override {
        ForeignCalendarFixture::SetUp();
        t0 = Date::fromUnixSeconds(Date::now().UnixSeconds() - 2 * 86400.0, 0);
        logPath = dir->path() + QStringLiteral("/sync-log.txt");
    }
    static QByteArray ics(const Date& d) {
        return QDateTime::fromSecsSinceEpoch(qint64(d.UnixSeconds()), QTimeZone::utc())
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
            .toUtf8();
    }
    Date at(int64_t secondsAfterT0) const { return Date::fromUnixSeconds(t0.UnixSeconds() + double(secondsAfterT0), 0); }
    // The event as another program writes it: title, start and length after
    // t0, notes, and its last modification now.
    void otherProgramWrites(const QString& uid, const QString& title, int64_t start, int64_t length,
                            const QByteArray& notes) {
        writeEvent(uid, "SUMMARY:" + title.toUtf8() + "\r\nDTSTART:" + ics(at(start)) + "\r\nDTEND:" +
                            ics(at(start + length)) + "\r\nDESCRIPTION:" + notes + "\r\nLAST-MODIFIED:" +
                            ics(Date::now()) + "\r\n");
    }
    // An event of an hour at t0 with the notes "first notes", written long
    // ago by another program.
    void writeFirstEvent(const QString& uid, const QString& title) {
        writeEvent(uid, "SUMMARY:" + title.toUtf8() + "\r\nDTSTART:" + ics(at(0)) + "\r\nDTEND:" + ics(at(3600)) +
                            "\r\nDESCRIPTION:first notes\r\nLAST-MODIFIED:20260301T080000Z\r\n");
    }
    void useSyncLog() { app->SyncLogger = std::make_shared<SyncLogger>(logPath); }
    QString syncLog() const { return QString::fromUtf8(bytesOf(logPath)); }
    // The folder's watcher tells of no change while the test runs: every
    // change another program makes reaches the link through a write or a
    // read the test starts.
    void holdTheWatcher() {
        const auto folders = std::dynamic_pointer_cast<FolderCalendarStore>(ALCalendarKit::GetStore());
        ASSERT_NE(folders, nullptr);
        folders->SetWatchPeriodsForTests(600000, 600000);
    }
    // Waits for the write threads to end without handling any event of the
    // main thread: what they handed over is still to be applied.
    void writesEndedUnapplied() {
        QElapsedTimer waited;
        waited.start();
        while (work()->WritesRunning() > 0 && waited.elapsed() < 20000)
            QThread::msleep(5);
        ASSERT_EQ(work()->WritesRunning(), 0);
    }
    // What khal and python-icalendar make of the calendar before Bellwick
    // touches it; then "Garden Shed" bound to it, read, with the sync log
    // on and the watcher held.
    struct OtherPrograms {
        std::optional<KhalView> khal;
        std::optional<QStringList> python;
    };
    OtherPrograms bindAndHold() {
        OtherPrograms before{khal(), pythonRefuses()};
        useSyncLog();
        bindShed(true, true, false);
        quiet();
        holdTheWatcher();
        return before;
    }

    Date t0;
    QString logPath;
};

const QString kAnn = QStringLiteral("ann@example.org");

// The same, run once with cloud sync off (the data file keeps what waits) and
// once signed in to the stand-in account service and sync server, whose real
// helper keeps the records in the local sync database and no data file is
// saved.
class CalendarQuitEither : public CalendarQuit, public ::testing::WithParamInterface<bool> {
protected:
    bool cloud() const { return GetParam(); }
    void SetUp() override {
        CalendarQuit::SetUp();
        if (!cloud())
            return;
        ASSERT_TRUE(accounts.start());
        ASSERT_TRUE(syncServer.start());
        removeCloudFiles();
        signIn();
    }
    void TearDown() override {
        if (cloud() && app && app->Dravik) {
            DravikBase* d = app->Dravik.get();
            if (d->SyncThreadRunning())
                d->SyncHelperKill();
            waitUntil([&] { return !d->SyncThreadRunning(); }, 20000);
            d->PauseSyncing = true;
            // The links let go of their projects as a reload from the cloud
            // has them do: a project read from the sync database and its
            // link hold each other past the stores' erasing.
            dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get())->EraseAll();
            d->DB.close();
            d->Logout(true, true);
            d->Settings = DravikBase::CloudSettings();
            removeCloudFiles();
            Utils::SecretStore::ForgetPassword(kAnn);
            SyncKeeper::LastLoggedInUserName.clear();
        }
        CalendarQuit::TearDown();
    }
    static void removeCloudFiles() {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(kAnn) + QString::fromLatin1(s));
        QFile::remove(CalendarKeeper::CloudStatePath(kAnn));
    }
    // Signs in as Ann; the sign-in loads the records from the sync database.
    void signIn() {
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { shown << m; });
        ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
        DravikBase* d = app->Dravik.get();
        d->PauseSyncing = true;
        if (d->mTimer)
            d->mTimer->stop();
    }
    // As bindAndHold, signed in: the project goes to the sync database, and
    // its calendar is read as a new file's is.
    OtherPrograms bindAndHoldEither() {
        if (!cloud())
            return bindAndHold();
        OtherPrograms before{khal(), pythonRefuses()};
        useSyncLog();
        auto shed = std::make_shared<Project>(QStringLiteral("Garden Shed"), QString());
        app->ProjectKeeper->AddNewProject(shed, true, false);
        shed->SetJobNumber(QStringLiteral("GS-12"));
        shed->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date::now());
        dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get())->NewFileLoaded();
        quiet();
        holdTheWatcher();
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        return before;
    }
    void startAgainEither() {
        if (!cloud()) {
            startAgain();
            return;
        }
        startNewShell();
        File::FileLoaded = false;
        signIn();
    }

    standins::AccountService accounts;
    standins::SyncServer syncServer;
};

// What waits at the quit: the write of a notes edit made within the write
// delay, or a change of the event found by that write (another program moved
// it two hours) and handed over for the session to take. What the other
// program does while Bellwick is closed: nothing, another field than the
// user's (the write's row: the start; the merge's row: the length), or the
// notes the user edited, later than the user.
TEST_P(CalendarQuitEither, WhatWaitsAtAQuitIsDoneAfterTheNextStart) {
    struct Row {
        const char* waits;   // "write", "merge"
        const char* closed;  // "nothing", "other", "same"
        // Expected after the next start, on both sides: start and length
        // after t0, and the event's notes.
        int64_t start, length;
        const char* notes;
    };
    const Row rows[] = {
        {"write", "nothing", 0, 3600, "my notes"},     {"write", "other", 7200, 3600, "my notes"},
        {"write", "same", 0, 3600, "their notes"},     {"merge", "nothing", 7200, 3600, "my notes"},
        {"merge", "other", 7200, 5400, "my notes"},    {"merge", "same", 7200, 3600, "their notes"},
    };
    const auto uidOf = [](const Row& r) { return QStringLiteral("quit-%1-%2").arg(r.waits, r.closed); };
    const auto titleOf = [](const Row& r) { return QStringLiteral("GS-12 quit %1 %2").arg(r.waits, r.closed); };
    for (const Row& r : rows)
        writeFirstEvent(uidOf(r), titleOf(r));
    const OtherPrograms before = bindAndHoldEither();
    ASSERT_FALSE(HasFailure());
    const qsizetype sessions = sessionCount();
    const qsizetype files = eventFiles().size();
    std::map<QString, QString> sessionUids;
    for (const Row& r : rows) {
        const auto s = sessionOf(uidOf(r));
        ASSERT_NE(s, nullptr) << uidOf(r).toStdString();
        ASSERT_EQ(s->Comment(), titleOf(r) + QStringLiteral(": first notes"));
        sessionUids[uidOf(r)] = s->GetUID();
    }
    const auto edit = [&](const Row& r) {
        sessionOf(uidOf(r))->SetComment(titleOf(r) + QStringLiteral(": my notes"));
    };

    // The merge's rows: the notes edited, the event moved two hours by the
    // other program a second later, then the session's write, which finds
    // the move. The quit comes before the main thread took what it found.
    advance(1);
    for (const Row& r : rows)
        if (QLatin1String(r.waits) == "merge")
            edit(r);
    advance(1);
    for (const Row& r : rows)
        if (QLatin1String(r.waits) == "merge")
            otherProgramWrites(uidOf(r), titleOf(r), 7200, 3600, "first notes");
    for (const Row& r : rows)
        if (QLatin1String(r.waits) == "merge")
            sessionOf(uidOf(r))->UpdateCalendarAction();
    writesEndedUnapplied();
    // The write's rows: the notes edited within the write delay.
    advance(1);
    for (const Row& r : rows)
        if (QLatin1String(r.waits) == "write")
            edit(r);
    EXPECT_FALSE(app->Event_CancelClose());

    // Closed: an hour later the other program changes what the row says.
    advance(3600);
    for (const Row& r : rows) {
        const bool merge = QLatin1String(r.waits) == "merge";
        const int64_t start = merge ? 7200 : 0;
        // (The write's row: the start moved; the merge's row, moved
        // already: the length.)
        if (QLatin1String(r.closed) == "other")
            otherProgramWrites(uidOf(r), titleOf(r), 7200, merge ? 5400 : 3600, "first notes");
        else if (QLatin1String(r.closed) == "same")
            otherProgramWrites(uidOf(r), titleOf(r), start, 3600, "their notes");
    }

    startAgainEither();
    // The quit saved what the sessions took of the crossing changes.
    for (const Row& r : rows) {
        if (QLatin1String(r.waits) != "merge")
            continue;
        const auto s = app->SessionKeeper->GetSession(sessionUids[uidOf(r)]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(int64_t(s->TheDate().UnixSeconds()), int64_t(at(7200).UnixSeconds())) << uidOf(r).toStdString();
    }
    useSyncLog();
    quiet();
    std::vector<std::shared_ptr<Session>> all;
    for (const Row& r : rows)
        all.push_back(app->SessionKeeper->GetSession(sessionUids[uidOf(r)]));
    everyWriteDone(all);
    readAgain();

    const QString log = syncLog();
    const auto store = ALCalendarKit::GetStore();
    for (const Row& r : rows) {
        SCOPED_TRACE((QStringLiteral("waits: ") + QLatin1String(r.waits) + QStringLiteral(", closed: ") +
                      QLatin1String(r.closed))
                         .toStdString());
        const auto s = app->SessionKeeper->GetSession(sessionUids[uidOf(r)]);
        ASSERT_NE(s, nullptr);
        const auto event = store->EventWithUID(uidOf(r), std::nullopt);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(int64_t(event->startDate()->UnixSeconds()), int64_t(at(r.start).UnixSeconds()));
        EXPECT_EQ(int64_t(event->endDate()->UnixSeconds() - event->startDate()->UnixSeconds()), r.length);
        EXPECT_EQ(event->notes().toStdString(), r.notes);
        EXPECT_EQ(event->title().toStdString(), titleOf(r).toStdString()) << "the other program's title";
        EXPECT_EQ(s->iCalUID(), uidOf(r));
        EXPECT_EQ(int64_t(s->TheDate().UnixSeconds()), int64_t(at(r.start).UnixSeconds()));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), r.length);
        EXPECT_EQ(s->Comment().toStdString(), (titleOf(r) + QStringLiteral(": ") + QString::fromLatin1(r.notes)).toStdString());
        EXPECT_FALSE(s->iCalNeedUpdate) << "nothing left owed";
        const QString mine = QStringLiteral("of session ") + s->GetUID();
        if (QLatin1String(r.closed) == "same") {
            // The later change stands; the user's is in the sync log.
            EXPECT_TRUE(log.contains(QStringLiteral("the notes ") + mine)) << log.toStdString();
            EXPECT_TRUE(log.contains(titleOf(r) + QStringLiteral(": my notes."))) << log.toStdString();
        } else {
            EXPECT_FALSE(log.contains(mine)) << "a change made on one side only is no crossing\n" << log.toStdString();
        }
    }
    EXPECT_EQ(sessionCount(), sessions) << "nothing imported twice";
    EXPECT_EQ(eventFiles().size(), files) << "no event made twice";
    EXPECT_EQ(oneLine(changedFiles()), "") << "the other programs' own files";
    QStringList titles;
    for (const Row& r : rows)
        titles << titleOf(r);
    otherProgramsReadEverything(before.khal, before.python, titles);
    EXPECT_FALSE(app->Event_CancelClose());
}

INSTANTIATE_TEST_SUITE_P(Sync, CalendarQuitEither, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CloudSyncOn" : "CloudSyncOff");
                         });

// A file saved by an earlier version holds no agreement of a session with its
// event. Where the session owed its event nothing, the first read after the
// start finds the event as the session took it and the two agree again:
// another program's later move then stands against a notes edit made after
// it, and nothing is logged. Where a notes edit was owed and the other
// program moved the event meanwhile, nothing tells which side changed which
// field: each that differs keeps the later change (the other program's), and
// the sync log keeps the dropped one, saying only that the two differed.
TEST_F(CalendarQuit, AFileWithoutAgreementsGetsThemAtTheFirstRead) {
    const QString idle = QStringLiteral("older-idle"), owed = QStringLiteral("older-owed");
    const QString idleTitle = QStringLiteral("GS-12 older idle"), owedTitle = QStringLiteral("GS-12 older owed");
    writeFirstEvent(idle, idleTitle);
    writeFirstEvent(owed, owedTitle);
    bindShed(true, true, false);
    quiet();
    ASSERT_NE(sessionOf(idle), nullptr);
    ASSERT_NE(sessionOf(owed), nullptr);
    advance(1);
    sessionOf(owed)->SetComment(owedTitle + QStringLiteral(": my notes"));
    EXPECT_FALSE(app->Event_CancelClose());
    // The file as an earlier version wrote it: without the agreements.
    QByteArray file = bytesOf(dataPath());
    const qsizetype block = file.indexOf("###Agreed states of sessions and their calendar events:");
    ASSERT_GE(block, 0) << "the agreement is kept with the file";
    const qsizetype end = file.indexOf("########", block);
    ASSERT_GT(end, block);
    file.remove(block, end - block);
    writeText(dataPath(), file);
    // Closed: the owed session's event moved.
    advance(3600);
    otherProgramWrites(owed, owedTitle, 7200, 3600, "first notes");

    startAgain();
    useSyncLog();
    quiet();
    holdTheWatcher();
    const auto s = sessionOf(idle);
    ASSERT_NE(s, nullptr);
    const auto o = sessionOf(owed);
    ASSERT_NE(o, nullptr);
    // The other program moves the idle session's event; a second later the
    // user edits its notes, before any read saw the move.
    advance(1);
    otherProgramWrites(idle, idleTitle, 7200, 3600, "first notes");
    advance(1);
    s->SetComment(idleTitle + QStringLiteral(": my notes"));
    everyWriteDone({s, o});
    readAgain();

    const auto store = ALCalendarKit::GetStore();
    const auto event = store->EventWithUID(idle, std::nullopt);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(int64_t(event->startDate()->UnixSeconds()), int64_t(at(7200).UnixSeconds())) << "the move stands";
    EXPECT_EQ(event->notes().toStdString(), "my notes");
    EXPECT_EQ(int64_t(s->TheDate().UnixSeconds()), int64_t(at(7200).UnixSeconds()));
    EXPECT_EQ(s->Comment().toStdString(), (idleTitle + QStringLiteral(": my notes")).toStdString());
    const QString log = syncLog();
    EXPECT_FALSE(log.contains(QStringLiteral("of session ") + s->GetUID())) << log.toStdString();

    const auto owedEvent = store->EventWithUID(owed, std::nullopt);
    ASSERT_NE(owedEvent, nullptr);
    EXPECT_EQ(int64_t(owedEvent->startDate()->UnixSeconds()), int64_t(at(7200).UnixSeconds()));
    EXPECT_EQ(owedEvent->notes().toStdString(), "first notes");
    EXPECT_EQ(int64_t(o->TheDate().UnixSeconds()), int64_t(at(7200).UnixSeconds()));
    EXPECT_EQ(o->Comment().toStdString(), (owedTitle + QStringLiteral(": first notes")).toStdString());
    for (const char* field : {"start", "notes"})
        EXPECT_TRUE(log.contains(QStringLiteral("the %1 of session %2 differed from its event, with no earlier agreement")
                                     .arg(QLatin1String(field), o->GetUID())))
            << field << "\n" << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("; dropped ") + owedTitle + QStringLiteral(": my notes.")));
    EXPECT_FALSE(log.contains(QStringLiteral("was changed in Bellwick"))) << log.toStdString();
    EXPECT_EQ(oneLine(changedFiles()), "");
    EXPECT_FALSE(app->Event_CancelClose());
}

// Another program makes the event all-day while the session's notes edit
// waits: the write that finds it hands the change over as a read would see
// it, which takes nothing from an all-day event. The session keeps its hour
// and its notes, and the event stays as the other program made it.
TEST_F(CalendarQuit, AnEventMadeAllDayWhileANotesEditWaitsBillsNoDay) {
    const QString uid = QStringLiteral("made-all-day");
    const QString title = QStringLiteral("GS-12 made all day");
    writeFirstEvent(uid, title);
    const OtherPrograms before = bindAndHold();
    const auto s = sessionOf(uid);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    const int64_t start = int64_t(s->TheDate().UnixSeconds());

    advance(1);
    s->SetComment(title + QStringLiteral(": my notes"));
    advance(1);
    const QByteArray day = QDateTime::fromSecsSinceEpoch(qint64(t0.UnixSeconds()), QTimeZone::utc())
                               .toString(QStringLiteral("yyyyMMdd"))
                               .toUtf8();
    const QByteArray nextDay = QDateTime::fromSecsSinceEpoch(qint64(t0.UnixSeconds()) + 86400, QTimeZone::utc())
                                   .toString(QStringLiteral("yyyyMMdd"))
                                   .toUtf8();
    writeEvent(uid, "SUMMARY:" + title.toUtf8() + "\r\nDTSTART;VALUE=DATE:" + day + "\r\nDTEND;VALUE=DATE:" + nextDay +
                        "\r\nDESCRIPTION:first notes\r\nLAST-MODIFIED:" + ics(Date::now()) + "\r\n");
    const QByteArray theirs = bytesOf(path(uid + QStringLiteral(".ics")));
    s->UpdateCalendarAction();
    writesEndedUnapplied();
    quiet();
    readAgain();

    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600) << "no day billed";
    EXPECT_EQ(int64_t(s->TheDate().UnixSeconds()), start);
    EXPECT_EQ(s->Comment().toStdString(), (title + QStringLiteral(": my notes")).toStdString());
    EXPECT_TRUE(bytesOf(path(uid + QStringLiteral(".ics"))) == theirs) << "the all-day event is not written over";
    EXPECT_TRUE(syncLog().contains(QStringLiteral("the event of session ") + s->GetUID() +
                                   QStringLiteral(" in the calendar Work now lasts whole days")))
        << syncLog().toStdString();
    // After a save and a start the same holds.
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    quiet();
    readAgain();
    const auto again = sessionOf(uid);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_TRUE(bytesOf(path(uid + QStringLiteral(".ics"))) == theirs);
    EXPECT_EQ(oneLine(changedFiles()), "");
    otherProgramsReadEverything(before.khal, before.python, {title});
    EXPECT_FALSE(app->Event_CancelClose());
}

// An imported meeting moved to another project bound to the same calendar
// keeps its one event: no second one is written beside it.
TEST_F(CalendarQuit, AMeetingMovedBetweenProjectsOfOneCalendarKeepsItsOneEvent) {
    const auto khalBefore = khal();
    const auto pythonBefore = pythonRefuses();
    bindShed(true, true, false);
    auto annex = std::make_shared<Project>(QStringLiteral("Shed Annex"), QString());
    app->ProjectKeeper->AddNewProject(annex, true, false);
    annex->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date::now());
    quiet();
    const qsizetype files = eventFiles().size();
    const qsizetype sessions = sessionCount();
    const auto s = sessionOf(kRoofSurvey);
    ASSERT_NE(s, nullptr);
    const QString notes = s->Comment();
    const auto roofSurveys = [](const QString& listing) { return listing.count(QStringLiteral("roof survey"), Qt::CaseInsensitive); };
    if (khalBefore)
        ASSERT_EQ(roofSurveys(khalBefore->listing), 1) << khalBefore->listing.toStdString();

    s->SetProject(annex, false);
    everyWriteDone({s});
    readAgain();
    EXPECT_EQ(s->myProject(), annex);
    EXPECT_EQ(s->iCalUID().toStdString(), kRoofSurvey.toStdString()) << "still the meeting's session";
    EXPECT_EQ(s->Comment().toStdString(), notes.toStdString());
    EXPECT_EQ(eventFiles().size(), files) << "no twin event";
    EXPECT_EQ(sessionCount(), sessions) << "not imported again";
    EXPECT_EQ(oneLine(changedFiles()), "");
    const auto khalCount = [&]() -> int {
        const auto view = khalAfresh();
        return view ? int(roofSurveys(view->listing)) : -1;
    };
    if (khalBefore)
        EXPECT_EQ(khalCount(), 1) << "khal shows one";

    // A save and a start: still one event, one session.
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    quiet();
    const auto again = sessionOf(kRoofSurvey);
    ASSERT_NE(again, nullptr);
    everyWriteDone({again});
    readAgain();
    EXPECT_EQ(again->myProject()->Name(), QStringLiteral("Shed Annex"));
    EXPECT_EQ(eventFiles().size(), files);
    EXPECT_EQ(sessionCount(), sessions);
    EXPECT_EQ(oneLine(changedFiles()), "");
    if (khalBefore)
        EXPECT_EQ(khalCount(), 1) << "khal shows one";
    otherProgramsReadEverything(khalBefore, pythonBefore, {QStringLiteral("GS-12 roof survey")});
    EXPECT_FALSE(app->Event_CancelClose());
}

}  // namespace
