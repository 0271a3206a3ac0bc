// The calendar brings a new event while a question about the data file
// waits: Move File's save dialog, or File > Open asking whose file it opens.
// The session made of it belongs to the file in use: at the new place after
// the move (through a kill and the next start), in the file left after the
// other file opens, in the file kept after a Cancel; once each, and never in
// the other person's file.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "core/changes/ChangeKeeper.h"
#include "storage/journal/RecoveryJournal.h"
#include "tests/support/SaveDialogsWithWork.h"

namespace {

using Answer = UserDialogs::Answer;

class CalendarEventsWhileTheFileIsAsked : public CalendarProgramFixture {
public:
    void SetUp() override {
        CalendarProgramFixture::SetUp();
        UserDialogs::setInstance(&asking);
    }
    void TearDown() override {
        UserDialogs::setInstance(&dialogs);
        CalendarProgramFixture::TearDown();
    }
    // Another program puts a 45-minute event of the Garden Shed into Work
    // (10:00 to 10:45 GMT: earlier today in every zone of the clock
    // matrix, where a later hour falls on tomorrow), and the calendar is
    // read.
    void eventArrives() {
        writeEvent(QStringLiteral("shed-call"),
                   "SUMMARY:Garden Shed call\r\nDTSTART:20260310T100000Z\r\nDTEND:20260310T104500Z\r\n");
        advance(60);
        app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
        settle();
    }
    // The durations of the sessions made of that event.
    QList<int64_t> sessionsOfTheEvent() const {
        QList<int64_t> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && !s->Invisible() && s->iCalUID() == QStringLiteral("shed-call"))
                out << s->GetTimeUnrounded();
        return out;
    }
    SaveDialogsWithWork asking;
};

// B1, B2, B3: the event arrives during Move File's save dialog, or during
// the owner question of File > Open answered Cancel or Open.
TEST_F(CalendarEventsWhileTheFileIsAsked, TheEventsSessionStaysWithTheFileInUse) {
    enum class During { MoveFile, OpenCancelled, OpenOpened };
    const struct {
        const char* name;
        During during;
    } rows[] = {
        {"Move File's save dialog", During::MoveFile},
        {"Open's owner question, Cancel", During::OpenCancelled},
        {"Open's owner question, Open", During::OpenOpened},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        makeShed();
        ASSERT_FALSE(HasFailure());
        bool arrived = false;
        const auto arrive = [&] {
            if (arrived)
                return;
            arrived = true;
            eventArrives();
            EXPECT_EQ(sessionsOfTheEvent(), QList<int64_t>{2700}) << "the calendar's event was not read";
        };
        QString inUse = dataPath();
        QString bobs;
        if (row.during == During::MoveFile) {
            inUse = dir->path() + QStringLiteral("/Moved.bwd");
            asking.answers = {Answer::Ok};
            asking.files = {FolderItem(inUse)};
            asking.whileSaveDialogOpen = arrive;
            app->fileSaveAs_Action();
            asking.whileSaveDialogOpen = {};
            ASSERT_EQ(loadedPath(), inUse) << asking.asked.join(" | ").toStdString();
            EXPECT_TRUE(bytesOf(inUse).contains("shed-call")) << "the moved file lacks the event's session";
        } else {
            bobs = dir->path() + QStringLiteral("/Bob.bwd");
            File::SetCurrentEmployee(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
            app->Prefs->FilePath = FolderItem(bobs);
            ASSERT_TRUE(File::SaveFile());
            app->Prefs->FilePath = FolderItem(dataPath());
            File::SetCurrentEmployee(QString(), QString());
            ASSERT_TRUE(File::SaveFile());
            asking.answers = {row.during == During::OpenOpened ? Answer::Action : Answer::Cancel};
            asking.onQuestion = [&](const QString& text) {
                if (text.startsWith(QStringLiteral("Opening a file that belongs to")))
                    arrive();
            };
            app->mFileOpen(FolderItem(bobs));
            asking.onQuestion = {};
        }
        ASSERT_TRUE(arrived);
        for (const QString& q : asking.asked + fileMessages)
            EXPECT_FALSE(q.contains(QStringLiteral("changed by another program"))) << q.toStdString();

        if (row.during == During::OpenOpened) {
            ASSERT_EQ(loadedPath(), bobs);
            EXPECT_EQ(sessionsOfTheEvent(), QList<int64_t>{}) << "the event's session landed in Bob's file";
            EXPECT_FALSE(bytesOf(bobs).contains("shed-call"));
            EXPECT_TRUE(bytesOf(dataPath()).contains("shed-call")) << "the file left lacks the event's session";
        } else {
            ASSERT_EQ(loadedPath(), inUse);
            EXPECT_EQ(sessionsOfTheEvent(), QList<int64_t>{2700});
        }
        // The run ends as a kill ends it; the next start opens the file the
        // work was done in.
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        if (row.during != During::OpenOpened)
            ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
        startNewShell();
        UserDialogs::setInstance(&asking);
        asking.asked.clear();
        asking.answers = {Answer::Action};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(inUse)));
        settle();
        EXPECT_EQ(sessionsOfTheEvent(), QList<int64_t>{2700}) << "the event's session is not in the file in use";
        app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
        settle();
        EXPECT_EQ(sessionsOfTheEvent(), QList<int64_t>{2700}) << "read again, the event made a second session";
        for (const QString& q : asking.asked + fileMessages)
            EXPECT_FALSE(q.contains(QStringLiteral("changed by another program"))) << q.toStdString();
    }
}

// A6: the calendar's read is still under way (its thread started
// while Open's owner question waited) when the user lets another person's
// copy of the file open; that file has the same project, with its calendar
// switched off. What the read brings must not land there: after the read
// ends and a save, Bob's file holds no session of the event.
TEST_F(CalendarEventsWhileTheFileIsAsked, AReadUnderWayDoesNotLandInTheFileOpened) {
    makeShed();
    ASSERT_FALSE(HasFailure());
    const QString bobs = dir->path() + QStringLiteral("/Bob.bwd");
    File::SetCurrentEmployee(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    app->Prefs->FilePath = FolderItem(bobs);
    ASSERT_TRUE(File::SaveFile());
    app->Prefs->FilePath = FolderItem(dataPath());
    File::SetCurrentEmployee(QString(), QString());
    ASSERT_TRUE(File::SaveFile());
    bool started = false;
    asking.answers = {Answer::Action};
    asking.onQuestion = [&](const QString& text) {
        if (started || !text.startsWith(QStringLiteral("Opening a file that belongs to")))
            return;
        started = true;
        writeEvent(QStringLiteral("shed-call"),
                   "SUMMARY:Garden Shed call\r\nDTSTART:20260310T100000Z\r\nDTEND:20260310T104500Z\r\n");
        advance(60);
        app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
    };
    ASSERT_TRUE(app->mFileOpen(FolderItem(bobs)));
    asking.onQuestion = {};
    ASSERT_TRUE(started);
    ASSERT_EQ(loadedPath(), bobs);
    settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(sessionsOfTheEvent(), QList<int64_t>{}) << "the read of the file left landed in Bob's file";
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(bytesOf(bobs).contains("shed-call"));
}

// B4, E1: an auto-save, then the event of a session moved two hours later in
// the calendar and read; the move is owed to the next tick, which saves it,
// and a kill after it and the next start find the session at its new time,
// with no word of another program.
TEST_F(CalendarEventsWhileTheFileIsAsked, AnEventMovedAfterAnAutoSaveSurvivesAKill) {
    const Shed made = makeShed();
    ASSERT_FALSE(HasFailure());
    auto s = written(made.shed->AddSession(Date::now(), 1800, QStringLiteral("shed notes"), made.design, Currency(),
                                           Currency(), QString(), true, false, nullptr, false, QString(), true,
                                           false));
    const QString uid = s->UID;
    const double start = s->TheDate().UnixSeconds();
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    ASSERT_FALSE(app->FileKeeper->Dirty);
    advance(60);
    python(pathOf(s->iCalUID()), QStringLiteral("later"));
    app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
    settle();
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    ASSERT_EQ(s->TheDate().UnixSeconds(), start + 7200) << "the calendar's move was not read";
    EXPECT_TRUE(app->FileKeeper->Dirty) << "the calendar's move is not owed to the next save";
    app->FileKeeper->SaveChangesIfNeeded();

    ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
    startNewShell();
    UserDialogs::setInstance(&asking);
    asking.asked.clear();
    asking.answers = {Answer::Action};
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    for (const QString& q : asking.asked + fileMessages)
        EXPECT_FALSE(q.contains(QStringLiteral("changed by another program"))) << q.toStdString();
    const auto again = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->TheDate().UnixSeconds(), start + 7200);
    EXPECT_EQ(again->GetTimeUnrounded(), 1800);
}

}  // namespace
