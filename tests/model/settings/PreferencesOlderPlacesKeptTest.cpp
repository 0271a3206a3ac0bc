// The preferences files of older places (the beta file, a copy left in the
// system's preferences folder, the old text file) are taken over once and then
// removed. One this program can't use, because it is damaged or was written by
// a newer version, must not be removed with nothing kept: the user's settings
// in it would be gone for good.

#include "tests/model/settings/SettingsFixture.h"
#include "tests/support/WaitUntil.h"

#include <QDirIterator>

#include <thread>

namespace {

class PreferencesOlderPlacesKept : public SettingsFixture {
public:
    // Every file under the support and the system's preferences folders whose
    // bytes are `bytes`.
    static QStringList filesAnywhereHolding(const QByteArray& bytes) {
        QStringList found;
        for (const QString& folder : {supportFolder(), configFolder()}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (TestFiles::readFile(path) == bytes)
                    found << path;
            }
        }
        return found;
    }
    static QByteArray oldTextCutShort() {
        QByteArray text = TestFiles::readFile(TestFiles::fixtures(QStringLiteral("settings/oldtext/version16.txt")));
        // Without its last two lines: the end marker is missing, so the file
        // reads as damaged.
        text.chop(1);
        text.truncate(text.lastIndexOf('\n'));
        text.truncate(text.lastIndexOf('\n') + 1);
        return text;
    }
};

TEST_F(PreferencesOlderPlacesKept, AnUnusableOlderFileOutlivesTheNextStarts) {
    const QByteArray newer = plist("<key>MoneySymbol</key><string>kr</string><key>RoundIncr</key><integer>45</integer>", 17);
    const QByteArray damaged = "garbage<< older place";
    const QString beta = supportFolder() + "/Bellwick Preferences Beta.plist";
    const QString version1 = supportFolder() + "/Bellwick Preferences.plist";
    const QString misplaced = configFolder() + "/Bellwick Version 2 Preferences.plist";
    const QString oldText = configFolder() + "/Bellwick Preferences";
    const struct {
        const char* name;
        QString place;
        QByteArray bytes;
    } rows[] = {
        {"newer beta file", beta, newer},
        {"damaged beta file", beta, damaged},
        {"newer version-1 file", version1, newer},
        {"newer copy in the system's folder", misplaced, newer},
        {"damaged copy in the system's folder", misplaced, damaged},
        {"old text file without its end", oldText, oldTextCutShort()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(supportFolder()).removeRecursively();
        QDir(configFolder()).removeRecursively();
        writeFile(row.place, row.bytes);
        Preferences_o& p = readPrefs();
        EXPECT_NE(p.MoneySymbol, "kr");
        EXPECT_EQ(p.RoundIncr.load(), 1) << "the defaults stand";
        ASSERT_TRUE(p.Write());
        // A second start finds the current file the first one wrote.
        readPrefs();
        ASSERT_TRUE(app->Prefs->Write());
        EXPECT_FALSE(filesAnywhereHolding(row.bytes).isEmpty()) << "the file's settings are gone";
    }
}

// While the sign-in is not to be kept, the file says cloud sync is off; the
// running program stays signed in.
TEST_F(PreferencesOlderPlacesKept, CloudSyncIsSavedOffWhileTheSignInIsNotKept) {
    Preferences_o& p = readPrefs();
    p.WinPrefSyncCloud = true;
    p.DontSaveUserLoggedIn = true;
    ASSERT_TRUE(p.Write());
    EXPECT_TRUE(TestFiles::readFile(currentFile()).contains("<key>WinPrefSyncCloud</key><false/>"))
        << TestFiles::readFile(currentFile()).toStdString();
    EXPECT_TRUE(p.WinPrefSyncCloud.load());
    p.DontSaveUserLoggedIn = false;
    ASSERT_TRUE(p.Write());
    EXPECT_TRUE(readPrefs().WinPrefSyncCloud.load());
}

// A write asked for on another thread is done once, on the main thread, and
// not at all while saving is off.
TEST_F(PreferencesOlderPlacesKept, AWriteAskedForOnAnotherThreadIsDoneOnTheMainThread) {
    Preferences_o& p = readPrefs();
    p.RoundIncr = 15;
    bool scheduled = false;
    std::thread([&] { scheduled = p.Write(); }).join();
    EXPECT_TRUE(scheduled);
    EXPECT_FALSE(QFileInfo::exists(currentFile())) << "written on the other thread";
    ASSERT_TRUE(waitUntil([] { return QFileInfo::exists(currentFile()); }));
    EXPECT_EQ(readPrefs().RoundIncr.load(), 15);

    QFile::remove(currentFile());
    app->Prefs->Mute = true;
    std::thread([&] { app->Prefs->Write(); }).join();
    File::DontSave = true;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(currentFile())) << "written while saving is off";
    File::DontSave = false;
}

}  // namespace
