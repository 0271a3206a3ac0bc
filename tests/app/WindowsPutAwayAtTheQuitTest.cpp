// Windows put away in the notification area ("Minimize to Notification
// Area" hides every window) are still open: the preferences window holds
// what the user typed, the tips window the tip on screen. A quit from the
// tray menu then must keep what a quit with them in view keeps. The program
// ends as a process does, and the next start reads the preferences and the
// data file the quit wrote.

#include "tests/app/MainWindows.h"
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/TypeText.h"

#include "integrations/globalmenus/NotificationMinimize.h"
#include "model/employee/cEmployee.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/sound/SoundPlayer.h"
#include "windows/support/TipsWizard.h"
#include "model/stores/cEmployeeKeeper.h"
#include "windows/preferences/Pref_win.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

class WindowsPutAwayAtTheQuit : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        TrayIcon::Install(&tray);
    }
    void TearDown() override {
        TrayIcon::Install(nullptr);
        NotificationMinimize::WindowsWeHid().clear();
        delete Pref_win::Current();
        delete TipsWizard::current();
        for (MainWindow* w : mainWindows())
            delete w;
        LifeCycleFixture::TearDown();
    }
    MemoryTrayIcon tray;
};

TEST_F(WindowsPutAwayAtTheQuit, WhatWasTypedInThePreferencesIsKept) {
    const struct {
        const char* name;
        const char* page;
        std::function<QLineEdit*(Pref_win&)> field;
        const char* typed;
        std::function<QString(App&)> read;  // at the next start
        const char* expected;
    } rows[] = {
        {"name", "tbGeneral", [](Pref_win& w) { return w.NameField; }, "Bo Lee",
         [](App& a) {
             auto me = a.EmployeeKeeper->GetCurrentEmployee();
             return QStringLiteral("%1/%2 %3/%4").arg(a.Prefs->UserName, a.Prefs->UserInitials,
                                                     me ? me->FullName : QString(), me ? me->Initials() : QString());
         },
         "Bo Lee/BL Bo Lee/BL"},
        {"idle minutes", "tbNotifications", [](Pref_win& w) { return w.tfIdleMinutes; }, "10",
         [](App& a) { return QString::number(a.Prefs->WarnIdleTicks.load()); }, "36000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        loadNewFile();
        app->Prefs->WinPrefsCurrentPrefPane = QString::fromLatin1(row.page);
        Pref_win* w = Pref_win::Instance();
        w->show();
        RetypeText(row.field(*w), QString::fromLatin1(row.typed));
        ASSERT_FALSE(app->WindowMinimizetoNotificationArea_Action());
        ASSERT_TRUE(Pref_win::Current());
        ASSERT_FALSE(Pref_win::Current()->isVisible()) << "the window was not put away";

        ASSERT_FALSE(app->Event_CancelClose()) << "the quit went on";
        NotificationMinimize::WindowsWeHid().clear();
        delete Pref_win::Current();
        for (MainWindow* m : mainWindows())
            delete m;
        startAgain();
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(row.read(*app).toStdString(), row.expected);
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

// The tip on screen when the tips window was put away is not the one the
// next opening shows.
TEST_F(WindowsPutAwayAtTheQuit, TheTipOnScreenIsNotShownAgain) {
    RecordingSoundPlayer sounds;
    ScopedSoundPlayer scopedSounds(&sounds);
    startAgain();  // a program whose start read its preferences
    app->SetStageCode(App::kFinalStage);
    app->VendorSite.Address = QStringLiteral("http://127.0.0.1:9");  // nothing listens
    app->Prefs->TipsPage = 0;
    ASSERT_TRUE(app->HelpTipsWizard_Action());
    TipsWizard* w = TipsWizard::current();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 5; ++i)
        w->NextBut->click();
    ASSERT_EQ(w->CurrentPage(), 12);
    NotificationMinimize::NotificationAreaHideAll();
    ASSERT_FALSE(w->isVisible()) << "the window was not put away";

    ASSERT_FALSE(app->Event_CancelClose()) << "the quit went on";
    NotificationMinimize::WindowsWeHid().clear();
    delete TipsWizard::current();
    startAgain();
    EXPECT_EQ(app->Prefs->TipsPage.load(), 13);
}

}  // namespace
