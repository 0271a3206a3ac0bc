// Every command that writes the preferences for the user (File > New,
// File > Open, the quit) tells the user when the file can't be written:
// otherwise the data file just chosen, or a setting just changed, is gone at
// the next start without a word.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "platform/UserFolders.h"

#include <algorithm>
#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class PreferencesThatCanNotBeWritten : public LifeCycleFixture {
public:
    static QString prefsFile() {
        return UserFolders::applicationSupport() + QStringLiteral("/Bellwick Version 2 Preferences.plist");
    }
    // Something the safe writer can't replace stands where the file goes.
    static void blockThePreferences() {
        QFile::remove(prefsFile());
        ASSERT_TRUE(QDir().mkpath(prefsFile() + QStringLiteral("/in the way")));
    }
    static void unblockThePreferences() { QDir(prefsFile()).removeRecursively(); }
    QString otherFile(const QString& name) {
        const QString path = dir->path() + QLatin1Char('/') + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(dataPath(), path));
        return path;
    }
};

// A1, A2, A3 (and the quit with a data file, as the save tells it).
TEST_F(PreferencesThatCanNotBeWritten, EachCommandTellsTheUser) {
    struct Row {
        const char* name;
        bool loaded;  // a data file is open when the command runs
        bool started; // the program read its preferences at its start, as a real start does
        std::function<void(PreferencesThatCanNotBeWritten&, const QString& other)> act;
    };
    const Row rows[] = {
        {"File > New", true, false,
         [](PreferencesThatCanNotBeWritten& t, const QString&) {
             t.dialogs.files = {FolderItem(t.dir->path() + QStringLiteral("/Fresh"))};
             EXPECT_TRUE(t.app->mFileNew(true));
         }},
        {"File > Open with a file open", true, false,
         [](PreferencesThatCanNotBeWritten& t, const QString& other) {
             EXPECT_TRUE(t.app->mFileOpen(FolderItem(other)));
         }},
        {"File > Open with no file open", false, true,
         [](PreferencesThatCanNotBeWritten& t, const QString& other) {
             EXPECT_TRUE(t.app->mFileOpen(FolderItem(other)));
         }},
        {"quit with a file open", true, false,
         [](PreferencesThatCanNotBeWritten& t, const QString&) { t.app->Event_CancelClose(); }},
        {"quit with no file open", false, true,
         [](PreferencesThatCanNotBeWritten& t, const QString&) { t.app->Event_CancelClose(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        unblockThePreferences();
        loadNewFile();
        const QString other = otherFile(QStringLiteral("Other.bwd"));
        if (!row.loaded)
            ASSERT_TRUE(File::SaveAndClose(false));
        if (row.started)
            startAgain();
        ASSERT_EQ(File::FileLoaded, row.loaded);
        app->Prefs->Mute = !app->Prefs->Mute.load();
        ASSERT_NO_FATAL_FAILURE(blockThePreferences());
        dialogs.asked.clear();
        row.act(*this, other);
        // Told once: a command that writes the file twice asks nothing twice.
        const auto told = std::count_if(dialogs.asked.cbegin(), dialogs.asked.cend(), [](const QString& q) {
            return q.startsWith(Preferences_o::kNotWrittenMessage);
        });
        EXPECT_EQ(told, 1)
            << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(QFileInfo(prefsFile() + QStringLiteral("/in the way")).isDir()) << "what stood there is left";
        unblockThePreferences();
    }
}

// A4: once the file can be written again, the next write keeps the change.
TEST_F(PreferencesThatCanNotBeWritten, TheNextWriteThatCanKeepsTheChange) {
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"));
    ASSERT_NO_FATAL_FAILURE(blockThePreferences());
    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    app->Prefs->RoundIncr = 15;
    unblockThePreferences();
    app->Event_CancelClose();
    startAgain();
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), other);
    EXPECT_EQ(app->Prefs->RoundIncr.load(), 15);
}

}  // namespace
