// The preferences window through the real program: a new name and rounding
// up to 15 minutes, with the sessions entered by hand rounded too, reach the
// team member, the sessions and the preferences file, and a second run reads
// them back.
#include "tests/storage/datafile/LifeCycleFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/employee/cEmployee.h"
#include "settings/PropertyList.h"
#include "windows/preferences/Pref_win.h"
#include "windows/preferences/Toolbar1.h"

#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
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
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    app.reset();
    app = std::make_unique<App>();
    app->Init(App::Options{false});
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

}  // namespace
