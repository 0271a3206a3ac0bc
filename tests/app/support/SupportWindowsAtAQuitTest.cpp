// What the tips and notice windows keep when the program quits while they
// are open: the quit writes the preferences, and the next run must find in
// them what closing the window would have kept.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "platform/sound/SoundPlayer.h"
#include "windows/support/TipsWizard.h"
#include "windows/support/wNoticeAvailable.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

namespace {

class SupportWindowsAtAQuit : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        scopedSounds.emplace(&sounds);
        // A program whose start read its preferences, as every real run's.
        startAgain();
        quiet();
    }
    void TearDown() override {
        delete TipsWizard::current();
        delete wNoticeAvailable::current();
        scopedSounds.reset();
        LifeCycleFixture::TearDown();
    }
    // Nothing listens at this address: a check a new run starts ends at once.
    void quiet() {
        app->SetStageCode(App::kFinalStage);
        app->VendorSite.Address = QStringLiteral("http://127.0.0.1:9");
    }
    // The Quit command's sequence, then the next start over the same home;
    // the windows go with the program that quit.
    void quitAndStartAgain() {
        EXPECT_FALSE(app->Event_CancelClose()) << "the quit went on";
        delete TipsWizard::current();
        delete wNoticeAvailable::current();
        startAgain();
        quiet();
    }
    RecordingSoundPlayer sounds;
    std::optional<ScopedSoundPlayer> scopedSounds;
};

// TQ1, TQ2: the tip on screen at the quit is not the one the next opening
// shows; after the last tip the cycle starts again at the first.
TEST_F(SupportWindowsAtAQuit, TheTipOnScreenIsNotShownAgainAfterAQuit) {
    struct Row {
        int nexts;   // Next pressed after the entry command showed tip 7
        int onScreen;
        int nextRun;
    };
    const Row rows[] = {{5, 12, 13}, {43, 50, 7}, {0, 7, 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.onScreen);
        app->Prefs->TipsPage = 0;
        ASSERT_TRUE(app->HelpTipsWizard_Action());
        TipsWizard* w = TipsWizard::current();
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < r.nexts; ++i)
            w->NextBut->click();
        ASSERT_EQ(w->CurrentPage(), r.onScreen);
        quitAndStartAgain();
        EXPECT_EQ(app->Prefs->TipsPage.load(), r.nextRun);
        ASSERT_TRUE(app->HelpTipsWizard_Action());
        ASSERT_NE(TipsWizard::current(), nullptr);
        EXPECT_EQ(TipsWizard::current()->CurrentPage(), r.nextRun);
        delete TipsWizard::current();
    }
}

// NQ1, NQ2: a notice left open with "Don't show again" ticked stays away
// after a quit, as it does after its close box; unticked it comes back.
TEST_F(SupportWindowsAtAQuit, ANoticeTickedAwayStaysAwayAfterAQuit) {
    const QString notice = QStringLiteral("https://bellwick.example.org/n7.html");
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        app->Prefs->NotificationURLSAlreadyShown = QStringLiteral(" https://bellwick.example.org/old.html");
        QPointer<wNoticeAvailable> w = wNoticeAvailable::instance();
        w->show();
        w->DisplayURL(notice);
        w->cbDontShow->setChecked(ticked);
        quitAndStartAgain();
        EXPECT_EQ(app->Prefs->NotificationURLSAlreadyShown,
                  ticked ? QStringLiteral(" https://bellwick.example.org/old.html ") + notice
                         : QStringLiteral(" https://bellwick.example.org/old.html"));
    }
}

}  // namespace
