// The away question open when the program is killed (a crash, a power
// cut): the timer comes back timing at the next start, and so does the
// question of the time away, counting from when the user left; else the
// time away stays on the timer unasked. A question answered before the kill
// is never asked again, nor the hours worked since offered as time away.
#include "tests/app/away/AwayFixture.h"

#include "storage/journal/RecoveryJournal.h"

#include <QRadioButton>

namespace {

class AwayQuestionThroughAKill : public AwayFixture {};

// K1 to K3: an hour of work, 20 minutes away, the window shown; killed
// `later` seconds after (K2 after an auto-save tick, K3 after Subtract was
// answered), the next start at once.
TEST_F(AwayQuestionThroughAKill, TheNextStartAsksAboutTheTimeAwayOnce) {
    const struct {
        const char* name;
        bool autoSave;
        bool answered;
        qint64 later;
        int64_t offeredMinutes;  // -1: nothing asked
        int64_t keeps;           // the timer's seconds at the end
    } rows[] = {
        {"K1 killed with the window open", false, false, 600, 30, 3600 + 1200 + 600 - 1800},
        {"K2 killed after an auto-save tick", true, false, 600, 30, 3600 + 1200 + 600 - 1800},
        {"K3 answered with Subtract, killed two hours later", false, true, 7200, -1, 3600 + 7200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto s = timedThenAway(3600, 1200);
        const QString uid = s->UID;
        Away_win* first = onlyWindow();
        ASSERT_TRUE(first);
        if (row.answered) {
            first->OK_Action();
            deliver();
            ASSERT_TRUE(awayWindows().isEmpty());
        }
        if (row.autoSave) {
            app->FileKeeper->SetDirty();
            app->FileKeeper->SaveChangesIfNeeded();
        }
        advance(double(row.later));
        ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
        // Killed: the windows go without their close handling.
        for (Away_win* w : awayWindows())
            w->Closed = true;
        deleteAwayWindows();
        startNewShell();
        app->Prefs->Read();
        app->Prefs->FilePath = FolderItem(dataPath());
        reinstallKeeper();
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Action};  // the timer goes on timing
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        auto again = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(again);
        ASSERT_TRUE(again->IsTiming()) << dialogs.asked.join(" | ").toStdString();
        const auto open = awayWindows();
        if (row.offeredMinutes < 0) {
            EXPECT_TRUE(open.isEmpty()) << "an answered absence asked again: " << open.first()->myMinutes << " min";
        } else {
            EXPECT_EQ(open.size(), 1) << "the time away is kept on the timer unasked";
            if (open.size() == 1) {
                Away_win* w = open.first();
                EXPECT_EQ(w->mySession(), again);
                EXPECT_EQ(w->myMinutes, row.offeredMinutes);
                ASSERT_TRUE(w->SubtractRadio->isChecked());
                w->OK_Action();
                deliver();
            }
        }
        for (Away_win* w : awayWindows())
            w->pbKeep_Action();
        again->StopTiming(true, true);
        EXPECT_EQ(again->GetTimeUnrounded(), row.keeps);
    }
}

}  // namespace
