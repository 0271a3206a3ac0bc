// The rounding question answered on leaving the Rounding page: the Yes clears
// the exemption of the sessions entered by hand, and the data file holding
// the cleared flags may be saved (Save, the auto-save) long before the
// preferences window closes. When the program then ends without its quit (a
// crash, a power cut), the next start must round those sessions by the
// settings the user answered for, not by the ones before.

#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "windows/preferences/Pref_win.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

class PrefWinRoundingBeforeACrash : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
};

// 39r5-R12 (added after reading the window's close).
TEST_F(PrefWinRoundingBeforeACrash, HandEnteredSessionsFollowTheAnsweredSettings) {
    auto web = loadNewFile();
    // By hand: 7 and 22 minutes, exempt; down to 15 minutes before the change.
    const QString seven = addSession(web, 7 * 60, QStringLiteral("seven by hand"))->UID;
    const QString twentyTwo = addSession(web, 22 * 60, QStringLiteral("twenty-two by hand"))->UID;
    for (const QString& uid : {seven, twentyTwo})
        app->SessionKeeper->GetSession(uid)->SetDoNotRound(true);
    app->Prefs->Rounding = QStringLiteral("down");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundIncrMinimum = 0;
    app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbRounding");
    ASSERT_TRUE(File::SaveFile());
    app->Prefs->Write();

    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    w->UpRadio->click();
    dialogs.answers = {UserDialogs::Answer::Yes};
    w->PressButton(QStringLiteral("tbGeneral"), true);
    ASSERT_TRUE(askedAbout(QStringLiteral("Round manually entered sessions?")));
    EXPECT_EQ(app->SessionKeeper->GetSession(seven)->GetTimeRounded(), 15 * 60);
    EXPECT_EQ(app->SessionKeeper->GetSession(twentyTwo)->GetTimeRounded(), 30 * 60);
    // The data file is saved; the window is still open when the program ends.
    ASSERT_TRUE(File::SaveFile());
    delete Pref_win::Current();

    File::FileLoaded = false;
    startAgain();
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
    const auto sevenAgain = app->SessionKeeper->GetSession(seven);
    const auto twentyTwoAgain = app->SessionKeeper->GetSession(twentyTwo);
    ASSERT_TRUE(sevenAgain && twentyTwoAgain);
    EXPECT_FALSE(sevenAgain->DoNotRound());
    EXPECT_EQ(app->Prefs->Rounding.toStdString(), "up");
    // Down to 15 would make these 0:00 and 0:15.
    EXPECT_EQ(sevenAgain->GetTimeRounded(), 15 * 60);
    EXPECT_EQ(twentyTwoAgain->GetTimeRounded(), 30 * 60);
}

}  // namespace
