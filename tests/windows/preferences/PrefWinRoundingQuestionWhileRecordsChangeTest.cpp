// The rounding question is modal: while the user reads it, a sync or another
// window may delete a hand-entered session, archive its project or move it
// into an archived project. The Yes then rounds what is there when the user
// answers: a deleted session stays deleted and is announced to nobody again,
// a session of a project archived meanwhile keeps its exemption.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "core/changes/DeletedItemsKeeper.h"

#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinRoundingQuestionWhileRecordsChange : public PrefWinFixture {
protected:
    void SetUp() override {
        PrefWinFixture::SetUp();
        app->Prefs->SetDefaultProject(website);
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 15;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbRounding");
    }
    void TearDown() override {
        dialogs.onQuestion = nullptr;
        PrefWinFixture::TearDown();
    }
};

// 39r5-R11 (added after reading the question's code).
TEST_F(PrefWinRoundingQuestionWhileRecordsChange, TheYesRoundsWhatIsThereWhenAnswered) {
    struct Row {
        const char* name;
        // What happens while the question is shown, to the exempt session s
        // of "Client" (the archive "Old" is archived before).
        std::function<void(const std::shared_ptr<Session>& s, const std::shared_ptr<Project>& client,
                           const std::shared_ptr<Project>& old)>
            meanwhile;
        bool present;       // s is still in the store
        bool exemptAfter;   // s keeps DoNotRound after the Yes
        int64_t rounded;    // s's rounded seconds after the Yes (7 minutes by hand)
    };
    const Row rows[] = {
        {"nothing", [](auto&, auto&, auto&) {}, true, false, 0},
        {"deleted", [](const auto& s, auto&, auto&) { s->Delete(false, nullptr, true, false); }, false, true, 0},
        {"its project archived", [](auto&, const auto& client, auto&) { client->SetArchived(true); }, true, true,
         7 * 60},
        {"moved into an archived project", [](const auto& s, auto&, const auto& old) { s->SetProject(old, false); },
         true, true, 7 * 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->Rounding = QStringLiteral("down");
        auto client = newProject(QStringLiteral("Client ") + QString::fromLatin1(row.name));
        auto old = newProject(QStringLiteral("Old ") + QString::fromLatin1(row.name));
        old->SetArchived(true);
        auto s = newSession(client, 7 * 60, QStringLiteral("by hand"));
        s->SetDoNotRound(true);
        const QString uid = s->UID;

        Pref_win* w = openOn("tbRounding");
        w->UpRadio->click();
        clearRecorders();
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Yes};
        dialogs.onQuestion = [&](const QString&) { row.meanwhile(s, client, old); };
        w->PressButton(QStringLiteral("tbGeneral"), true);
        ASSERT_EQ(dialogs.asked.size(), 1);
        flush();

        EXPECT_EQ(bool(app->SessionKeeper->GetSession(uid)), row.present);
        if (row.present) {
            EXPECT_EQ(s->DoNotRound(), row.exemptAfter);
            if (row.rounded > 0)
                EXPECT_EQ(s->GetTimeRounded(), row.rounded);
        } else {
            EXPECT_TRUE(app->DeletedItems->HaveUID(uid)) << "the deletion is forgotten";
            // The deletion is announced once; a Yes after it announces the
            // deleted session as changed again.
            EXPECT_EQ(onBus.posted.count(uid), 0) << "a deleted session announced as changed";
            EXPECT_EQ(onBus.deleted.count(uid), 1);
            EXPECT_EQ(recorded.posted.count(uid), 1) << "recorded for the cloud after its deletion";
            EXPECT_FALSE(client->HaveSession(s));
        }
        dialogs.onQuestion = nullptr;
        delete w;
    }
}

}  // namespace
