// A timer running in the main window, its notes typed and not yet left, when
// the user signs out on the Sync page. "Work offline" keeps the file open and
// the timer timing until the quit, which (cloud sync off now) stops it and
// saves; "Sign out completely" saves and closes the file then, which stops
// it at that moment. The data file the next start opens holds the session
// stopped with every minute timed until then and the typed notes.
#include "tests/app/cloud/CloudShellFixture.h"

#include "tests/support/TypeText.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StartEndTimeTextField.h"
#include "windows/preferences/Pref_win.h"
#include "windows/support/Open_Quit_win.h"

#include <QPointer>
#include <QTimer>
#include <QPushButton>

namespace {

struct SignOut {
    const char* name;
    UserDialogs::Answer answer;
    int64_t secondsTimed;  // 20 minutes before the sign-out, 10 more before the quit
};
void PrintTo(const SignOut& c, std::ostream* os) { *os << c.name; }

class TimerAcrossASignOutAndAQuit : public CloudShellFixture, public ::testing::WithParamInterface<SignOut> {
public:
    void TearDown() override {
        delete Pref_win::Current();
        QList<QPointer<QWidget>> ours;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                ours << w;
        for (const QPointer<QWidget>& w : ours)
            delete w.data();
        CloudShellFixture::TearDown();
    }
};

// Cases D1, D3, D4.
TEST_P(TimerAcrossASignOutAndAQuit, TheDataFileHoldsTheTimedMinutesAndTheTypedNotes) {
    const SignOut& row = GetParam();
    const QString typed = QStringLiteral("Standup \u2013 Dana & <b>Bo</b> \U0001F680");
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    d->PauseSyncing = false;
    if (d->mTimer)
        d->mTimer->stop();
    app->Prefs->WarnMe = false;
    const QString file = loadedPath();

    web = app->ProjectKeeper->FindProjectByName(QStringLiteral("Web"));
    ASSERT_TRUE(web);
    if (!app->GetTopWindow())
        app->ShowWindowIfNoneOpen();
    MainWindow* main = app->GetTopWindow();
    ASSERT_TRUE(main);
    // The window settled as a person finds it: the focus it clears once
    // just after it is built has been cleared.
    for (QTimer* t : main->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->findChildren<QTimer*>())
        ASSERT_TRUE(waitUntil([t] { return !t->isActive(); }));
    main->SetCurrentProject(web);
    main->StartTiming(std::shared_ptr<Session>());
    const auto timer = main->CurrentSession();
    ASSERT_TRUE(timer && timer->IsTiming());
    const QString uid = timer->UID;
    web.reset();
    auto* notes = main->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
    ASSERT_TRUE(notes);
    ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }))
        << "a started timer takes its notes at once";
    TypeText(notes, typed);
    advance(20 * 60);

    Pref_win* w = Pref_win::Instance();
    w->show();
    w->PressButton(QStringLiteral("tbSync"), true);
    ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
    dialogs.answers = {row.answer};
    w->btnCloudLogout->click();
    ASSERT_TRUE(settled());
    QCoreApplication::processEvents();
    ASSERT_FALSE(d->isLoggedIn());
    ASSERT_FALSE(app->Prefs->WinPrefSyncCloud);

    advance(10 * 60);
    if (app->NoFileWindow)
        app->NoFileWindow->hide();
    EXPECT_FALSE(app->Event_CancelClose());
    ASSERT_TRUE(app->QuitSequenceDone());

    // The next start, signed out, opens the data file.
    windDownSync();
    startAgain();
    d = app->Dravik.get();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(file))) << fileMessages.join('\n').toStdString();
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back) << "the timed session is not in the data file";
    EXPECT_FALSE(back->IsTiming());
    EXPECT_EQ(back->GetTimeUnrounded(), row.secondsTimed);
    EXPECT_EQ(back->Comment().toStdString(), typed.toStdString());
    File::CloseWithoutSaving(false);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TimerAcrossASignOutAndAQuit,
    ::testing::Values(SignOut{"WorkOffline", UserDialogs::Answer::Alternate, 30 * 60},
                      SignOut{"SignOutCompletely", UserDialogs::Answer::Action, 20 * 60}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
