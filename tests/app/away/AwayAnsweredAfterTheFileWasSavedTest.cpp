// The away question left waiting while the data file is saved: an auto-save
// tick, or Move File to another place. The answer given afterwards changes
// the session after that save, so it is owed to the next one, and reaches
// the file now in use: a kill after the next tick and the next start find
// the session as the answer left it, with no word of another program.
#include "tests/app/away/AwayFixture.h"

#include "core/changes/ChangeKeeper.h"
#include "storage/journal/RecoveryJournal.h"

#include <QRadioButton>

namespace {

class AwayAnsweredAfterTheFileWasSaved : public AwayFixture {};

// C1, C2: an hour timed, 20 minutes away; the question waits across the
// save; then Subtract (the hour stays) or Keep (80 minutes).
TEST_F(AwayAnsweredAfterTheFileWasSaved, TheAnswerReachesTheFileInUseThroughAKill) {
    enum class Save { AutoSave, MoveFile };
    const struct {
        const char* name;
        Save save;
        bool subtract;
        int64_t keeps;
    } rows[] = {
        {"auto-save, Subtract", Save::AutoSave, true, 3600},
        {"auto-save, Keep", Save::AutoSave, false, 4800},
        {"Move File, Subtract", Save::MoveFile, true, 3600},
        {"Move File, Keep", Save::MoveFile, false, 4800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        auto s = timedThenAway(3600, 1200);
        const QString uid = s->UID;
        ASSERT_TRUE(onlyWindow());

        QString inUse = dataPath();
        if (row.save == Save::AutoSave) {
            app->FileKeeper->SetDirty();
            app->FileKeeper->SaveChangesIfNeeded();
            ASSERT_FALSE(app->FileKeeper->Dirty);
        } else {
            inUse = dir->path() + QStringLiteral("/Moved.bwd");
            dialogs.answers = {UserDialogs::Answer::Ok};
            dialogs.files = {FolderItem(inUse)};
            app->fileSaveAs_Action();
            ASSERT_EQ(loadedPath(), inUse) << dialogs.asked.join(" | ").toStdString();
            app->FileKeeper->Dirty = false;  // the move's save held everything
        }
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        if (row.subtract) {
            ASSERT_TRUE(w->SubtractRadio->isChecked());
            w->OK_Action();
        } else {
            w->pbKeep_Action();
        }
        deliver();
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        EXPECT_TRUE(awayWindows().isEmpty());
        // Subtract changes the session; Keep leaves it timing as it was.
        if (row.subtract)
            EXPECT_TRUE(app->FileKeeper->Dirty) << "the answer is not owed to the next save";
        app->FileKeeper->SaveChangesIfNeeded();

        // Killed after that tick; the next start opens the file in use.
        ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
        deleteAwayWindows();
        startNewShell();
        reinstallKeeper();
        dialogs.asked.clear();
        fileMessages.clear();
        dialogs.answers = {UserDialogs::Answer::Action};  // the timer goes on timing
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(inUse)));
        for (const QString& q : dialogs.asked + fileMessages)
            EXPECT_FALSE(q.contains(QStringLiteral("changed by another program"))) << q.toStdString();
        auto again = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(again);
        if (again->IsTiming() || again->IsPaused())
            again->StopTiming(true, true);
        EXPECT_EQ(again->GetTimeUnrounded(), row.keeps);
    }
}

}  // namespace
