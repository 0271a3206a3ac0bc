// Who the user is after a switch of cloud accounts on one computer: the
// member the stores act for is the account signed in now, never the one
// before it, so the timers stopped by the next start, the last work that
// "Start From Last" goes by and a new session's member are the new
// account's; and back in the first account, its own timer is still its own.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/employee/cEmployee.h"
#include "tests/support/QtPrinters.h"

namespace {

class TheUserAfterASwitch : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
    }
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
    }
    void signIn(const QString& who) {
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Yes, UserDialogs::Answer::Yes};  // "Switch users?"
        ASSERT_TRUE(d->Login(who, standins::UserNamed(who).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    QString currentUID() {
        const auto m = app->EmployeeKeeper->GetCurrentEmployee();
        return m ? m->UID : QStringLiteral("<none>");
    }
    std::shared_ptr<Session> noted(const QString& notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == notes)
                return s;
        return nullptr;
    }
};

// B1, B2, B4: Ann, signed in, times "ann's timer" in her file. She signs in
// as Bo (Yes to switching): the stores act for Bo; a stop remembered as
// Ann's is not where Bo starts from; Bo's start stops none of Ann's work and
// his new session is his. Signed in as Ann again, her timer
// is hers: it is in her file, hers, and her next start stops it.
TEST_F(TheUserAfterASwitch, TheStoresActForTheAccountSignedInNow) {
    const QString annID = QString::number(standins::UserNamed(kAnn).id);
    const QString boID = QString::number(standins::UserNamed(kBo).id);
    ASSERT_NE(annID, boID);

    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(signIn(kAnn));
    ASSERT_EQ(currentUID(), annID);
    app->Prefs->StopOthers = 2;
    web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
    ASSERT_NE(web, nullptr);
    auto annsTimer = addSession(web, 0, QStringLiteral("ann's timer"));
    annsTimer->StartTiming(false);
    ASSERT_EQ(annsTimer->Employee(), app->EmployeeKeeper->GetCurrentEmployee());
    const QString annsTimerUID = annsTimer->UID;
    annsTimer.reset();
    web.reset();

    ASSERT_NO_FATAL_FAILURE(signIn(kBo));
    EXPECT_EQ(currentUID(), boID) << "the member the stores act for is Bo's";
    EXPECT_FALSE(app->SessionKeeper->GetSession(annsTimerUID)) << "Ann's work went with her file";
    for (const auto& s : app->SessionKeeper->GetTimingAndPausedSessions())
        EXPECT_NE(s->UID, annsTimerUID);
    const auto last = app->SessionKeeper->GetLastSession(true);
    EXPECT_TRUE(!last || (last->Employee() && last->Employee()->UID == boID));
    // Ann stopped her timer here before, or as her file closed: not Bo's stop.
    app->SessionKeeper->DateLastSessionStopped = Date::now();
    app->SessionKeeper->DateLastSessionStoppedBy = annID;
    app->SessionKeeper->DateLastSessionStoppedByName.clear();
    EXPECT_EQ(app->SessionKeeper->GetDateLastSessionStopped(),
              last ? std::optional<Date>(last->GetEndTimeUnrounded()) : std::nullopt)
        << "where Bo starts from is no moment of Ann's";
    auto bosProject = std::make_shared<Project>(QStringLiteral("Bo Work"), QString());
    app->ProjectKeeper->AddNewProject(bosProject, true, false);
    auto bos = addSession(bosProject, 0, QStringLiteral("bo's timer"));
    bos->StartTiming(false);
    ASSERT_TRUE(bos->Employee());
    EXPECT_EQ(bos->Employee()->UID, boID) << "Bo's new session is Bo's";
    bos->StopTiming(true, true);
    bos.reset();
    bosProject.reset();
    EXPECT_TRUE(File::SaveFileAndPrefs());

    ASSERT_NO_FATAL_FAILURE(signIn(kAnn));
    EXPECT_EQ(currentUID(), annID);
    EXPECT_FALSE(noted(QStringLiteral("bo's timer"))) << "Bo's work went with his file";
    auto back = app->SessionKeeper->GetSession(annsTimerUID);
    ASSERT_NE(back, nullptr) << "Ann's timer is back with her file";
    ASSERT_TRUE(back->Employee());
    EXPECT_EQ(back->Employee()->UID, annID);
    EXPECT_EQ(back->Employee(), app->EmployeeKeeper->GetCurrentEmployee());
    auto next = addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 0, QStringLiteral("next"));
    next->StartTiming(false);
    EXPECT_FALSE(back->IsTiming());
    EXPECT_FALSE(back->IsPaused());
    EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{next});
    next->StopTiming(true, true);
}

}  // namespace
