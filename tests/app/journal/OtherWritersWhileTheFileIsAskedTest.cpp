// Work that reaches the data file from the program's other writers (a paired
// phone's sync, the tray's Stop) while a save runs or a question about the
// file waits: File > Open asking whose file it opens, Move File asking and
// showing its save dialog, an auto-save between two phone syncs. Whatever the
// answer, the work stays with the file it was done in, once, through the
// next save, a kill and the next start; and none of the program's own saves
// is ever taken for another program's change of the file.
#include "tests/app/journal/JournalFixture.h"

#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/SaveDialogsWithWork.h"
#include "tests/support/WaitUntil.h"

#include <QFileInfo>

#include <cmath>
#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class OtherWritersWhileTheFileIsAsked : public JournalFixture {
public:
    void SetUp() override {
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        UserDialogs::setInstance(&asking);
        app->Prefs->WarnMe = false;
        app->Prefs->WinPrefSyncCloud = false;
        app->Prefs->SetWinPrefsSyncWifi(true);
        web = loadNewFile();
        ASSERT_TRUE(web);
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-P"), QStringLiteral("My Phone"));
        auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-P"));
        ASSERT_TRUE(phone);
        phone->SyncAllowed = SyncDevice::Yes;
        lastSynced = qint64(std::floor(Date::now().UnixSeconds())) - 3600;
        phone->SetLastSynced(Date::fromUnixSeconds(double(lastSynced), 0));
        ASSERT_TRUE(File::SaveFile());
    }
    void TearDown() override {
        web.reset();
        UserDialogs::setInstance(&dialogs);
        JournalFixture::TearDown();
    }

    std::shared_ptr<SyncDevice> phone() const {
        return app->SyncKeyKeeper ? app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-P")) : nullptr;
    }
    // The phone sends `count` sessions of Web, each 30 minutes, noted
    // "<tag> 1", "<tag> 2"...: its changes from `since` until `until`
    // (seconds since 1970).
    bool phoneSends(const char* tag, int count, qint64 since, qint64 until) {
        QByteArray sessions;
        for (int i = 1; i <= count; ++i)
            sessions += "<s uid=\"P-" + QByteArray(tag) + "-" + QByteArray::number(i) + "\"><notes>" +
                        QByteArray(tag) + " " + QByteArray::number(i) + "</notes><projectUID>" +
                        web->UID().toUtf8() + "</projectUID><rate>10</rate><date>" +
                        QByteArray::number(until - 7200) +
                        "</date><duration>1800</duration><billed>False</billed><lastModified>" +
                        QByteArray::number(until - 600) + "</lastModified></s>";
        const QByteArray doc = "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"" +
                               QByteArray::number(since) + "\" changesUntil=\"" + QByteArray::number(until) +
                               "\"><categories/><projects/><sessions>" + sessions +
                               "</sessions><expenses/><deleted-objects/></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(doc, phone(), nullptr, 0);
        reader->RunHere();
        return reader->Applied;
    }
    // The notes of the visible, live sessions that begin with `tag`, sorted.
    QStringList notesTagged(const QString& tag) const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && !s->Invisible() && s->Comment().startsWith(tag))
                out << s->Comment();
        out.sort();
        return out;
    }
    // True when the user or the log was told that another program changed
    // the data file.
    bool toldChangedElsewhere() const {
        for (const QString& q : asking.asked + fileMessages)
            if (q.contains(QStringLiteral("changed by another program")) ||
                q.contains(QStringLiteral("changed on disk")))
                return true;
        return false;
    }
    // The run on the file at `path` ends as a kill ends it, and the next
    // run opens that file.
    void killAndStartOn(const QString& path) {
        ASSERT_NO_FATAL_FAILURE(flush());
        startNewShell();
        UserDialogs::setInstance(&asking);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path))) << asking.asked.join('\n').toStdString();
        web = app->ProjectKeeper->FindProjectByName(QStringLiteral("Web"));
        ASSERT_TRUE(web);
    }
    // A copy of the loaded file that belongs to `owner`, at `name` beside it;
    // the loaded file's place and owner stay.
    QString copyOwnedBy(const QString& name, const QString& owner) {
        const QString path = dir->path() + QLatin1Char('/') + name;
        File::SetCurrentEmployee(owner, QStringLiteral("BJ"));
        app->Prefs->FilePath = FolderItem(path);
        EXPECT_TRUE(File::SaveFile());
        app->Prefs->FilePath = FolderItem(dataPath());
        File::SetCurrentEmployee(QString(), QString());
        // The loaded file's own record of its last write comes back too.
        EXPECT_TRUE(File::SaveFile());
        return path;
    }
    static int occurrences(const QByteArray& in, const QByteArray& what) { return int(in.count(what)); }

    SaveDialogsWithWork asking;
    std::shared_ptr<Project> web;
    qint64 lastSynced = 0;
};

// A1, A2, A6, E1: the phone syncs while File > Open asks whose file it
// opens. Let open (either way), the file left holds the phone's sessions and
// the phone's new sync date, and the file opened none of them; cancelled,
// the file in use keeps them through a save, a kill and the next start, and
// no save is taken for another program's.
TEST_F(OtherWritersWhileTheFileIsAsked, APhoneSyncDuringTheOwnerQuestionStaysWithItsFile) {
    const struct {
        const char* name;
        Answer answer;
        bool opens;
    } rows[] = {
        {"Open", Answer::Action, true},
        {"Make This My File", Answer::Alternate, true},
        {"Cancel", Answer::Cancel, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const QString other = copyOwnedBy(QStringLiteral("Bob.bwd"), QStringLiteral("Bob Jones"));
        const QByteArray otherBefore = bytesOf(other);
        const qint64 until = lastSynced + 3000;
        asking.answers = {row.answer};
        bool synced = false;
        asking.onQuestion = [&](const QString& text) {
            if (synced || !text.startsWith(QStringLiteral("Opening a file that belongs to")))
                return;
            synced = true;
            EXPECT_TRUE(phoneSends("phone", 2, lastSynced, until));
        };
        const bool opened = app->mFileOpen(FolderItem(other));
        asking.onQuestion = {};
        ASSERT_TRUE(synced) << "no owner question: " << asking.asked.join(" | ").toStdString();
        EXPECT_EQ(opened, row.opens);
        EXPECT_FALSE(toldChangedElsewhere()) << (asking.asked + fileMessages).join('\n').toStdString();
        if (row.opens) {
            EXPECT_EQ(loadedPath(), other);
            EXPECT_EQ(notesTagged(QStringLiteral("phone")), QStringList()) << "the phone's work landed in Bob's file";
            EXPECT_EQ(bytesOf(other), otherBefore) << "the file being opened was written";
            const QByteArray left = bytesOf(dataPath());
            EXPECT_EQ(occurrences(left, "phone 1"), 1) << "the file left lacks the phone's work";
            EXPECT_EQ(occurrences(left, "phone 2"), 1);
            // Opened again later, the file left holds them and the phone's
            // sync date that says it sent them.
            startNewShell();
            UserDialogs::setInstance(&asking);
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
            EXPECT_EQ(notesTagged(QStringLiteral("phone")),
                      (QStringList{QStringLiteral("phone 1"), QStringLiteral("phone 2")}));
            ASSERT_TRUE(phone());
            EXPECT_EQ(qint64(phone()->LastSynced().UnixSeconds()), until);
        } else {
            EXPECT_EQ(loadedPath(), dataPath());
            EXPECT_EQ(notesTagged(QStringLiteral("phone")),
                      (QStringList{QStringLiteral("phone 1"), QStringLiteral("phone 2")}));
            // The next auto-save tick saves them without a question.
            EXPECT_TRUE(app->FileKeeper->Dirty) << "the phone's work is not owed to the next save";
            app->FileKeeper->SaveChangesIfNeeded();
            EXPECT_FALSE(app->FileKeeper->Dirty);
            EXPECT_EQ(occurrences(bytesOf(dataPath()), "phone 1"), 1);
            EXPECT_FALSE(toldChangedElsewhere()) << (asking.asked + fileMessages).join('\n').toStdString();
            ASSERT_NO_FATAL_FAILURE(killAndStartOn(dataPath()));
            EXPECT_FALSE(toldChangedElsewhere()) << asking.asked.join('\n').toStdString();
            EXPECT_EQ(notesTagged(QStringLiteral("phone")),
                      (QStringList{QStringLiteral("phone 1"), QStringLiteral("phone 2")}));
        }
    }
}

// A3, D1, E1: Move File while the phone syncs or the tray stops a timer,
// during its first question or its save dialog. The file at the new place
// holds that work; a phone sync after the move and a kill then lose
// nothing, double nothing, and the start after it takes neither its own
// move nor its own saves for another program's.
TEST_F(OtherWritersWhileTheFileIsAsked, WorkDuringMoveFileIsInTheMovedFile) {
    enum class When { Question, SaveDialog };
    enum class What { PhoneSyncs, TrayStops };
    const struct {
        const char* name;
        When when;
        What what;
    } rows[] = {
        {"phone during the question", When::Question, What::PhoneSyncs},
        {"phone during the save dialog", When::SaveDialog, What::PhoneSyncs},
        {"tray Stop during the question", When::Question, What::TrayStops},
        {"tray Stop during the save dialog", When::SaveDialog, What::TrayStops},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const qint64 until = lastSynced + 3000;
        std::shared_ptr<Session> timed;
        if (row.what == What::TrayStops) {
            timed = addSession(web, 0, QStringLiteral("timed"));
            timed->StartTiming(false);
            advance(1500);
        }
        bool done = false;
        const auto work = [&] {
            if (done)
                return;
            done = true;
            if (row.what == What::PhoneSyncs)
                EXPECT_TRUE(phoneSends("phone", 2, lastSynced, until));
            else
                app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Web"), MenuTag::Of(QStringLiteral("STOP"), timed));
        };
        if (row.when == When::Question)
            asking.onQuestion = [&](const QString& text) {
                if (text.startsWith(QStringLiteral("Move your data file?")))
                    work();
            };
        else
            asking.whileSaveDialogOpen = work;
        const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
        asking.answers = {Answer::Ok};
        asking.files = {FolderItem(moved)};
        app->fileSaveAs_Action();
        asking.onQuestion = {};
        asking.whileSaveDialogOpen = {};
        ASSERT_TRUE(done) << asking.asked.join(" | ").toStdString();
        ASSERT_EQ(loadedPath(), moved) << asking.asked.join(" | ").toStdString();
        EXPECT_FALSE(toldChangedElsewhere()) << (asking.asked + fileMessages).join('\n').toStdString();

        const QByteArray onDisk = bytesOf(moved);
        if (row.what == What::PhoneSyncs) {
            EXPECT_EQ(occurrences(onDisk, "phone 1"), 1) << "the moved file lacks the phone's work";
            EXPECT_EQ(occurrences(onDisk, "phone 2"), 1);
            // The phone syncs again after the move; the run is killed.
            EXPECT_TRUE(phoneSends("later", 1, until, until + 600));
        } else {
            ASSERT_FALSE(timed->IsTiming());
            EXPECT_EQ(timed->DurationNotIncludingRunningTimer(), 1500);
        }
        ASSERT_NO_FATAL_FAILURE(killAndStartOn(moved));
        EXPECT_FALSE(toldChangedElsewhere()) << asking.asked.join('\n').toStdString();
        if (row.what == What::PhoneSyncs) {
            EXPECT_EQ(notesTagged(QStringLiteral("phone")),
                      (QStringList{QStringLiteral("phone 1"), QStringLiteral("phone 2")}));
            EXPECT_EQ(notesTagged(QStringLiteral("later")), QStringList{QStringLiteral("later 1")});
            ASSERT_TRUE(phone());
            EXPECT_EQ(qint64(phone()->LastSynced().UnixSeconds()), until + 600);
        } else {
            const auto back = byNotes(QStringLiteral("timed"));
            ASSERT_TRUE(back);
            EXPECT_FALSE(back->IsTiming() || back->IsPaused()) << "a stopped timer came back timing";
            EXPECT_EQ(back->DurationNotIncludingRunningTimer(), 1500);
        }
    }
}

// A4, A5, E1: the auto-save runs, then the phone syncs (and sends the same
// document again, its answer lost); the work is owed to the next tick, which
// saves each session once; a kill after it and the next start bring back
// each once, with no word of another program.
TEST_F(OtherWritersWhileTheFileIsAsked, APhoneSyncAfterAnAutoSaveIsSavedByTheNextOnce) {
    addSession(web, 600, QStringLiteral("typed"));
    app->FileKeeper->SaveChangesIfNeeded();
    ASSERT_FALSE(app->FileKeeper->Dirty);
    const qint64 until = lastSynced + 3000;
    ASSERT_TRUE(phoneSends("phone", 2, lastSynced, until));
    ASSERT_TRUE(phoneSends("phone", 2, lastSynced, until));
    // The notices of the pass are heard, as the event loop hears them
    // before the next tick.
    ASSERT_NO_FATAL_FAILURE(flush());
    EXPECT_EQ(notesTagged(QStringLiteral("phone")), (QStringList{QStringLiteral("phone 1"), QStringLiteral("phone 2")}));
    EXPECT_TRUE(app->FileKeeper->Dirty) << "the phone's work is not owed to the next save";
    app->FileKeeper->SaveChangesIfNeeded();
    const QByteArray onDisk = bytesOf(dataPath());
    EXPECT_EQ(occurrences(onDisk, "phone 1"), 1);
    EXPECT_EQ(occurrences(onDisk, "phone 2"), 1);
    EXPECT_FALSE(toldChangedElsewhere()) << (asking.asked + fileMessages).join('\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(killAndStartOn(dataPath()));
    EXPECT_FALSE(toldChangedElsewhere()) << asking.asked.join('\n').toStdString();
    EXPECT_EQ(notesTagged(QStringLiteral("phone")), (QStringList{QStringLiteral("phone 1"), QStringLiteral("phone 2")}));
    EXPECT_EQ(notesTagged(QStringLiteral("typed")), QStringList{QStringLiteral("typed")});
    ASSERT_TRUE(phone());
    EXPECT_EQ(qint64(phone()->LastSynced().UnixSeconds()), until);
}

// D3, E1: the tray stops a timer of 25 minutes while File > Open asks whose
// file it opens; let open, the file left holds the stopped session of 25
// minutes, not a timer still running or nothing.
TEST_F(OtherWritersWhileTheFileIsAsked, ATrayStopDuringTheOwnerQuestionIsInTheFileLeft) {
    auto timed = addSession(web, 0, QStringLiteral("timed"));
    timed->StartTiming(false);
    advance(1500);
    ASSERT_NO_FATAL_FAILURE(flush());
    const QString other = copyOwnedBy(QStringLiteral("Bob.bwd"), QStringLiteral("Bob Jones"));
    asking.answers = {Answer::Action};
    bool stopped = false;
    asking.onQuestion = [&](const QString& text) {
        if (stopped || !text.startsWith(QStringLiteral("Opening a file that belongs to")))
            return;
        stopped = true;
        app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Web"), MenuTag::Of(QStringLiteral("STOP"), timed));
        EXPECT_FALSE(timed->IsTiming());
    };
    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    asking.onQuestion = {};
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(toldChangedElsewhere()) << (asking.asked + fileMessages).join('\n').toStdString();
    startNewShell();
    UserDialogs::setInstance(&asking);
    asking.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    const auto back = byNotes(QStringLiteral("timed"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->IsTiming() || back->IsPaused()) << "the stopped timer came back timing";
    EXPECT_EQ(back->DurationNotIncludingRunningTimer(), 1500);
}

// D2, E1: three auto-saves fail (the disk refuses writes) and the trouble
// message waits; meanwhile a timer is started and the phone syncs. Once the
// user moves the file to a place that takes writes, the moved file holds
// both; killed 10 minutes later, the next start finds the timer with its
// 10 minutes and the phone's sessions once.
TEST_F(OtherWritersWhileTheFileIsAsked, WorkWhileTheTroubleMessageWaitsReachesTheMovedFile) {
    const qint64 until = lastSynced + 3000;
    addSession(web, 600, QStringLiteral("typed"));
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    std::shared_ptr<Session> timed;
    bool troubleShown = false;
    asking.onQuestion = [&](const QString& text) {
        if (!text.startsWith(QStringLiteral("Bellwick is having trouble saving your data.")))
            return;
        troubleShown = true;
        timed = addSession(web, 0, QStringLiteral("timed"));
        timed->StartTiming(false);
        EXPECT_TRUE(phoneSends("phone", 2, lastSynced, until));
    };
    for (int tick = 0; tick < 3; ++tick) {
        app->FileKeeper->SetDirty();
        app->FileKeeper->SaveChangesIfNeeded();
    }
    asking.onQuestion = {};
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    ASSERT_TRUE(troubleShown) << asking.asked.join(" | ").toStdString();
    ASSERT_TRUE(timed && timed->IsTiming());

    const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
    asking.answers = {Answer::Ok};
    asking.files = {FolderItem(moved)};
    app->fileSaveAs_Action();
    ASSERT_EQ(loadedPath(), moved) << asking.asked.join(" | ").toStdString();
    const QByteArray onDisk = bytesOf(moved);
    EXPECT_EQ(occurrences(onDisk, "phone 1"), 1);
    EXPECT_EQ(occurrences(onDisk, "timed"), 1);
    EXPECT_EQ(occurrences(onDisk, "typed"), 1);
    advance(600);
    asking.answers = {Answer::Action};  // the timer goes on timing
    ASSERT_NO_FATAL_FAILURE(killAndStartOn(moved));
    EXPECT_FALSE(toldChangedElsewhere()) << asking.asked.join('\n').toStdString();
    EXPECT_EQ(notesTagged(QStringLiteral("phone")), (QStringList{QStringLiteral("phone 1"), QStringLiteral("phone 2")}));
    EXPECT_EQ(notesTagged(QStringLiteral("typed")), QStringList{QStringLiteral("typed")});
    const auto back = byNotes(QStringLiteral("timed"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsTiming()) << "the timer started while the message waited did not come back";
    back->StopTiming(true, true);
    EXPECT_EQ(back->GetTimeUnrounded(), 600);
}

// A6, A2: a large phone document whose pass, parsed on its
// worker and applied in slices, is still under way when the user lets
// another person's file open. None of it may land in that file; the file
// left holds either all of it with the phone's new sync date, or none with
// the old date (so that the phone sends it again), never a part with the
// new date.
TEST_F(OtherWritersWhileTheFileIsAsked, APhonePassUnderWayWhenAnotherFileOpens) {
    const QString other = copyOwnedBy(QStringLiteral("Bob.bwd"), QStringLiteral("Bob Jones"));
    const qint64 until = lastSynced + 3000;
    constexpr int kSessions = 400;
    QByteArray sessions;
    for (int i = 1; i <= kSessions; ++i)
        sessions += "<s uid=\"P-big-" + QByteArray::number(i) + "\"><notes>big " + QByteArray::number(i) +
                    "</notes><projectUID>" + web->UID().toUtf8() + "</projectUID><rate>10</rate><date>" +
                    QByteArray::number(until - 7200) +
                    "</date><duration>60</duration><billed>False</billed><lastModified>" +
                    QByteArray::number(until - 600) + "</lastModified></s>";
    const QByteArray doc = "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"" + QByteArray::number(lastSynced) +
                           "\" changesUntil=\"" + QByteArray::number(until) + "\"><categories/><projects/><sessions>" +
                           sessions + "</sessions><expenses/><deleted-objects/></bellwick-sync>";
    bool done = false;
    std::shared_ptr<XMLParser> reader;
    asking.answers = {Answer::Action};
    asking.onQuestion = [&](const QString& text) {
        if (reader || !text.startsWith(QStringLiteral("Opening a file that belongs to")))
            return;
        reader = std::make_shared<XMLParser>(doc, phone(), [&] { done = true; }, 0);
        reader->Run();
        // A few slices applied while the question waits.
        waitUntil([&] { return notesTagged(QStringLiteral("big ")).size() > 0 || done; }, 20000);
    };
    const bool opened = app->mFileOpen(FolderItem(other));
    asking.onQuestion = {};
    ASSERT_TRUE(reader);
    ASSERT_TRUE(waitUntil([&] { return done; }, 30000));
    deliverPosts(*app);
    ASSERT_TRUE(opened);
    ASSERT_EQ(loadedPath(), other);
    EXPECT_EQ(notesTagged(QStringLiteral("big ")).size(), 0) << "the phone's pass went on into Bob's file";
    EXPECT_FALSE(bytesOf(other).contains("big 1"));

    startNewShell();
    UserDialogs::setInstance(&asking);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    ASSERT_TRUE(phone());
    const qsizetype held = notesTagged(QStringLiteral("big ")).size();
    const qint64 date = qint64(phone()->LastSynced().UnixSeconds());
    EXPECT_TRUE((held == kSessions && date == until) || (held == 0 && date == lastSynced))
        << held << " sessions of the phone kept with its sync date " << date << " (sent until " << until
        << ", last synced " << lastSynced << ")";
}

// D4: the quit's save fails and "Your data could not be
// saved." waits; meanwhile a timer is started from the tray (the quit had
// already stopped the timers) and runs 5 minutes; the disk takes writes
// again and the user answers Try Again. With cloud sync off a quit leaves no
// timer running: the next start, two hours on, finds the session stopped
// with its 5 minutes, not timing through the hours the program was closed.
TEST_F(OtherWritersWhileTheFileIsAsked, ATimerStartedWhileTheQuitsSaveAsksEndsWithTheQuit) {
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    std::shared_ptr<Session> timed;
    asking.answers = {Answer::Action};  // Try Again
    asking.onQuestion = [&](const QString& text) {
        if (timed || !text.startsWith(QStringLiteral("Your data could not be saved.")))
            return;
        timed = addSession(web, 0, QStringLiteral("timed"));
        app->GlobalMenu->MenuItemAction(QStringLiteral("Web"), MenuTag::Of(web));
        if (!timed->IsTiming())
            timed->StartTiming(false);
        advance(300);
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    };
    EXPECT_FALSE(app->Event_CancelClose());
    asking.onQuestion = {};
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    ASSERT_TRUE(timed) << asking.asked.join(" | ").toStdString();

    advance(7200);
    startNewShell();
    UserDialogs::setInstance(&asking);
    asking.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    std::shared_ptr<Session> running;
    for (const auto& s : app->SessionKeeper->GetTimingAndPausedSessions())
        running = s;
    EXPECT_FALSE(running) << "a timer runs on after the quit: " << running->Comment().toStdString() << ", "
                          << running->GetTimeUnrounded() << " s";
    const auto back = byNotes(QStringLiteral("timed"));
    ASSERT_TRUE(back);
    if (back->IsTiming() || back->IsPaused())
        back->StopTiming(true, true);
    EXPECT_EQ(back->GetTimeUnrounded(), 300);
}

// A7, E1: the phone syncs while Backup Now's save dialog is up; the copy
// made where the user chose and the data file both hold the phone's
// sessions once, and the next auto-save asks nothing of another program.
TEST_F(OtherWritersWhileTheFileIsAsked, APhoneSyncDuringBackupNowsDialogIsInTheCopy) {
    const qint64 until = lastSynced + 3000;
    bool synced = false;
    asking.whileSaveDialogOpen = [&] {
        if (synced)
            return;
        synced = true;
        EXPECT_TRUE(phoneSends("phone", 2, lastSynced, until));
    };
    const QString copy = dir->path() + QStringLiteral("/Copy for Kim.bwd");
    asking.files = {FolderItem(copy)};
    asking.answers = {Answer::No};  // not the place of the automatic backups
    app->mBackupNow();
    asking.whileSaveDialogOpen = {};
    ASSERT_TRUE(synced);
    for (const QString& path : {copy, dataPath()}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray onDisk = bytesOf(path);
        EXPECT_EQ(occurrences(onDisk, "phone 1"), 1);
        EXPECT_EQ(occurrences(onDisk, "phone 2"), 1);
    }
    ASSERT_NO_FATAL_FAILURE(flush());
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_FALSE(app->FileKeeper->Dirty);
    EXPECT_FALSE(toldChangedElsewhere()) << (asking.asked + fileMessages).join('\n').toStdString();
    EXPECT_EQ(occurrences(bytesOf(copy), "phone 1"), 1) << "the copy was changed by a later save";
}

}  // namespace
