// The preferences window through the real program: a new name and rounding
// up to 15 minutes, with the sessions entered by hand rounded too, reach the
// team member, the sessions and the preferences file, and a second run reads
// them back.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "integrations/globalmenus/cMenuLet.h"
#include "model/employee/cEmployee.h"
#include "platform/notify/NotificationService.h"
#include "platform/notify/NotificationsCenter.h"
#include "settings/PropertyList.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/NotificationsBase.h"
#include "windows/preferences/Pref_win.h"
#include "windows/preferences/Toolbar1.h"

#include <QLineEdit>
#include <QMap>
#include <QCheckBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

namespace {

// The preferences file as key -> "element:text".
QMap<QString, QString> prefsKeys(const QByteArray& text) {
    const PropertyList::Document doc = PropertyList::Read(text);
    QMap<QString, QString> keys;
    for (qsizetype i = 0; i + 1 < doc.dictChildren.size(); i += 2)
        keys.insert(doc.dictChildren[i].firstChildText,
                    doc.dictChildren[i + 1].elementName + QLatin1Char(':') + doc.dictChildren[i + 1].firstChildText);
    return keys;
}

class PrefWinEndToEnd : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
    QString prefsPath() const {
        return app->Prefs->GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
    }
};

TEST_F(PrefWinEndToEnd, NameAndRoundingUpReachMemberSessionsAndFile) {
    auto web = loadNewFile();
    // Entered by hand: 7 and 22 minutes, exempt from rounding; 40 minutes timed.
    auto seven = addSession(web, 7 * 60);
    auto twentyTwo = addSession(web, 22 * 60);
    auto timed = addSession(web, 40 * 60);
    seven->SetDoNotRound(true);
    twentyTwo->SetDoNotRound(true);
    app->Prefs->Rounding = QStringLiteral("down");
    app->Prefs->RoundIncr = 1;
    app->Prefs->RoundIncrMinimum = 0;
    app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbRounding");
    // One of the Menu Bar page's four text sizes, which opening leaves alone.
    app->Prefs->MacMenuLetTextSize = 11;
    ASSERT_TRUE(File::SaveFile());
    app->Prefs->Write();
    const QMap<QString, QString> before = prefsKeys(bytesOf(prefsPath()));
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Page(), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Rounding"));

    w->PressButton(QStringLiteral("tbGeneral"), true);
    w->NameField->selectAll();
    QTest::keyClicks(w->NameField, QStringLiteral("Bea Jones"));
    w->PressButton(QStringLiteral("tbRounding"), true);
    w->UpRadio->click();
    w->Increment_f->selectAll();
    QTest::keyClicks(w->Increment_f, QStringLiteral("15"));
    dialogs.answers = {UserDialogs::Answer::Yes};
    w->PressButton(QStringLiteral("tbGeneral"), true);
    EXPECT_TRUE(askedAbout(QStringLiteral("Round manually entered sessions?")));
    w->OKBut->click();

    // Only the keys the user changed differ in the file.
    const QMap<QString, QString> after = prefsKeys(bytesOf(prefsPath()));
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed << it.key();
    changed.sort();
    EXPECT_EQ(changed, (QStringList{"RoundIncr", "RoundIncrMinimum", "Rounding", "UserInitials", "UserName",
                                    "WinPrefsCurrentPrefPane"}));
    EXPECT_EQ(after.value(QStringLiteral("Rounding")), QStringLiteral("string:up"));
    EXPECT_EQ(after.value(QStringLiteral("UserName")), QStringLiteral("string:Bea Jones"));
    EXPECT_EQ(after.value(QStringLiteral("WinPrefsCurrentPrefPane")), QStringLiteral("string:tbGeneral"));

    auto member = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(member);
    EXPECT_EQ(member->FullName, QStringLiteral("Bea Jones"));
    EXPECT_EQ(member->Initials(), QStringLiteral("BJ"));
    EXPECT_FALSE(seven->DoNotRound());
    EXPECT_EQ(seven->GetTimeRounded(), 15 * 60);
    EXPECT_EQ(twentyTwo->GetTimeRounded(), 30 * 60);
    EXPECT_EQ(timed->GetTimeRounded(), 45 * 60);
    ASSERT_TRUE(File::SaveFile());

    // A second run reads the same values back and opens on General.
    const QString data = dataPath();
    delete Pref_win::Current();
    File::FileLoaded = false;
    startAgain();
    ASSERT_TRUE(app->Prefs);
    EXPECT_EQ(app->Prefs->UserName, QStringLiteral("Bea Jones"));
    ASSERT_TRUE(app->mFileOpen(FolderItem(data)));
    ASSERT_TRUE(app->Preferences_Action());
    w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Page(), 0);
    EXPECT_EQ(w->PrefToolbar->PushedName(), QStringLiteral("tbGeneral"));
    EXPECT_EQ(w->NameField->text(), QStringLiteral("Bea Jones"));
    EXPECT_EQ(w->InitalsField->text(), QStringLiteral("BJ"));
    EXPECT_TRUE(w->UpRadio->isChecked());
    EXPECT_EQ(w->Increment_f->text(), QStringLiteral("15"));
    EXPECT_EQ(w->Increment_Min->text(), QStringLiteral("15"));
}

// "Choose Folder..." saves the data file, even when nothing else changed; a
// cancelled choice saves nothing.
TEST_F(PrefWinEndToEnd, ChooseFolderSavesTheDataFile) {
    loadNewFile();
    app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbBackups");
    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QFile::remove(dataPath()));
    w->ChooseFolder_Action();
    EXPECT_FALSE(QFile::exists(dataPath()));
    dialogs.folders = {FolderItem(backupPath())};
    w->ChooseFolder_Action();
    EXPECT_TRUE(QFile::exists(dataPath()));
    EXPECT_EQ(QString::fromUtf8(app->Prefs->BackupPath), backupPath());
    EXPECT_FALSE(app->Prefs->BackupToSaveFolder);
}


// A cleared number field once let the next backup run delete every backup.
// With twenty of each kind on disk, the field cleared and left, the window
// closed and the backup routine run on the test clock past a daily and a
// weekly interval, every old copy is still there and the preferences file
// holds the old number; typing 3 then keeps three of each kind.
TEST_F(PrefWinEndToEnd, AClearedNumberToKeepDeletesNoBackup) {
    loadNewFile();
    Preferences_o& p = *app->Prefs;
    p.Backup = p.BackupCurrent = p.BackupDaily = p.BackupWeekly = p.BackupMonthly = true;
    p.BackupNumberToKeep = 25;
    p.BackupLastDaily = p.BackupLastWeekly = p.BackupLastMonthly = Date::now();
    p.WinPrefsCurrentPrefPane = QStringLiteral("tbBackups");
    const QStringList kinds = {"Current", "Daily", "Weekly", "Monthly"};
    QStringList old;
    for (const QString& kind : kinds)
        for (int i = 0; i < 20; ++i) {
            const QString name = QStringLiteral("Work (%1 AutoBackup) old %2.bwd").arg(kind).arg(i);
            writeText(backupPath() + QLatin1Char('/') + name, "old copy");
            old << name;
        }
    auto count = [this](const QString& kind) {
        return backups().filter(QStringLiteral("Work (") + kind + QStringLiteral(" AutoBackup) ")).size();
    };
    auto runBackups = [this](qint64 days) {
        advance(days * 86400);
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
    };

    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    w->tfNumberBackupsToKeep->setFocus();
    w->tfNumberBackupsToKeep->selectAll();
    QTest::keyClick(w->tfNumberBackupsToKeep, Qt::Key_Backspace);
    w->OKBut->setFocus();
    w->OKBut->click();
    EXPECT_EQ(prefsKeys(bytesOf(prefsPath())).value(QStringLiteral("BackupNumberToKeep")), QStringLiteral("integer:25"));

    runBackups(8);
    const QStringList left = backups();
    for (const QString& name : old)
        EXPECT_TRUE(left.contains(name)) << name.toStdString();
    EXPECT_EQ(count(QStringLiteral("Current")), 21);
    EXPECT_EQ(count(QStringLiteral("Daily")), 21);
    EXPECT_EQ(count(QStringLiteral("Weekly")), 21);
    EXPECT_EQ(count(QStringLiteral("Monthly")), 20) << "not due after eight days";

    ASSERT_TRUE(app->Preferences_Action());
    w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    w->tfNumberBackupsToKeep->setFocus();
    w->tfNumberBackupsToKeep->selectAll();
    QTest::keyClicks(w->tfNumberBackupsToKeep, QStringLiteral("3"));
    w->OKBut->click();
    EXPECT_EQ(prefsKeys(bytesOf(prefsPath())).value(QStringLiteral("BackupNumberToKeep")), QStringLiteral("integer:3"));
    runBackups(29);
    for (const QString& kind : kinds)
        EXPECT_EQ(count(kind), 3) << kind.toStdString();
}


// Keep 3, a chosen backup folder, a not-timing reminder after one minute and
// no elapsed time in the tray: the backup run, the reminder and the tray
// title follow, and a second run reads the same settings from the file.
TEST_F(PrefWinEndToEnd, BackupsReminderAndTrayTitleThroughTheProgram) {
    loadNewFile();
    const QString chosen = dir->path() + QStringLiteral("/Chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    auto service = std::make_shared<MemoryNotifications>();
    NotificationsBase::ResetForTests();
    NotificationsBase::SetServiceForTests(service);
    NotificationsCenter::Frontmost = [] { return false; };
    NotificationsCenter::SystemIdleSeconds = [] { return 0.0; };
    NotificationsCenter::Sleeping = [] { return false; };
    NotificationsCenter::Init();
    auto cleanup = qScopeGuard([] {
        NotificationsCenter::Stop();
        NotificationsCenter::Frontmost = nullptr;
        NotificationsCenter::SystemIdleSeconds = nullptr;
        NotificationsCenter::Sleeping = nullptr;
        NotificationsBase::SetServiceForTests(nullptr);
        NotificationsBase::ResetForTests();
    });
    Preferences_o& p = *app->Prefs;
    p.Backup = p.BackupCurrent = p.BackupDaily = p.BackupWeekly = p.BackupMonthly = true;
    p.Notifications_ShowWhenNotTiming = false;
    p.Notifications_NotTimingDuration = 15;
    p.MenuLetShowIcon = p.MenuLetShowName = p.MenuLetShowTime = true;
    p.MenuLetNameMaxLengthEnabled = true;
    p.WinPrefsCurrentPrefPane = QStringLiteral("tbBackups");

    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    w->tfNumberBackupsToKeep->selectAll();
    QTest::keyClicks(w->tfNumberBackupsToKeep, QStringLiteral("3"));
    dialogs.folders = {FolderItem(chosen)};
    w->ChooseFolder_Action();
    EXPECT_TRUE(w->RadioBackupSpecific->isChecked());
    w->PressButton(QStringLiteral("tbNotifications"), true);
    w->cbNotTiming->click();
    w->tfNotTimingDuration->selectAll();
    QTest::keyClicks(w->tfNotTimingDuration, QStringLiteral("1"));
    w->PressButton(QStringLiteral("tbMenuBar"), true);
    w->ShowTimeBox->click();
    w->OKBut->click();

    // Backups: into the chosen folder, three of each kind kept.
    for (int run = 0; run < 5; ++run) {
        advance(29 * 86400);
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
    }
    const QStringList copies = QDir(chosen).entryList(QDir::Files);
    for (const char* kind : {"Current", "Daily", "Weekly", "Monthly"})
        EXPECT_EQ(copies.filter(QStringLiteral("Work (%1 AutoBackup) ").arg(QLatin1String(kind))).size(), 3) << kind;
    EXPECT_TRUE(backups().isEmpty()) << "nothing in the old folder";

    // The reminder: after 61 s without timing.
    NotificationsCenter::ResetLastShown();
    advance(59);
    NotificationsCenter::ShowNextNotification();
    EXPECT_FALSE(waitUntil([&] { return !service->shown.isEmpty(); }, 300)) << "not yet at 59 s";
    advance(2);
    NotificationsCenter::ShowNextNotification();
    EXPECT_TRUE(waitUntil([&] { return service->shown.size() == 1; }, 1000));
    ASSERT_EQ(service->shown.size(), 1);

    // The tray title holds the name and no time.
    cMenuLet menuLet;
    menuLet.UpdateIconAndTitle(1, QStringLiteral("Web"), 1000);
    EXPECT_EQ(menuLet.Title.trimmed(), QStringLiteral("Web"));

    // The preferences file holds the settings, and a second run reads them.
    const QMap<QString, QString> keys = prefsKeys(bytesOf(prefsPath()));
    const QMap<QString, QString> golden = {
        {"BackupNumberToKeep", "integer:3"},
        {"BackupToSaveFolder", "false:"},
        {"PathToBackups", "string:" + QString::fromLatin1(chosen.toUtf8().toBase64())},
        {"Notifications_ShowWhenNotTiming", "true:"},
        {"Notifications_NotTimingDuration", "integer:1"},
        {"MenuLetShowTime", "false:"},
        {"MenuLetShowName", "true:"},
    };
    for (auto it = golden.cbegin(); it != golden.cend(); ++it)
        EXPECT_EQ(keys.value(it.key()), it.value()) << it.key().toStdString();

    File::FileLoaded = false;
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    cleanup.dismiss();
    NotificationsCenter::Stop();
    app.reset();
    app = std::make_unique<Shell>();
    app->Init(Shell::Options{false});
    ASSERT_TRUE(app->Prefs);
    EXPECT_EQ(app->Prefs->BackupNumberToKeep, 3);
    EXPECT_EQ(app->Prefs->GetBackupPath().nativePath(), chosen);
    EXPECT_TRUE(app->Prefs->Notifications_ShowWhenNotTiming);
    EXPECT_EQ(app->Prefs->Notifications_NotTimingDuration, 1);
    EXPECT_FALSE(app->Prefs->MenuLetShowTime);
    NotificationsCenter::Frontmost = nullptr;
    NotificationsCenter::SystemIdleSeconds = nullptr;
    NotificationsCenter::Sleeping = nullptr;
    NotificationsBase::SetServiceForTests(nullptr);
    NotificationsBase::ResetForTests();
}

}  // namespace
