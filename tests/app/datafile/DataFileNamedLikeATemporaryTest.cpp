// A data file the user named with "Temp (" or "AutoBackup" in it is the
// user's own file: opened from File > Open or at a launch, it stays the file
// in use and every save goes into it. Only the names the program itself gives
// its leftovers (an older safe writer's "Bellwick Temp (n)", an automatic
// copy "... (Kind AutoBackup) ...") move the next save to a fresh name.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDirIterator>

namespace {

class DataFileNamedLikeATemporary : public LifeCycleFixture {
protected:
    // The "Bellwick Data" files of the default save folder: where the work of
    // an opened temporary goes instead.
    QStringList freshNames() const {
        const QString folder = app->Prefs->GetDefaultSaveFolder().nativePath();
        QStringList out;
        for (const QString& name : QDir(folder).entryList({QStringLiteral("Bellwick Data*.bwd")}, QDir::Files))
            out << name;
        return out;
    }
    void removeFreshNames() {
        const QString folder = app->Prefs->GetDefaultSaveFolder().nativePath();
        for (const QString& name : freshNames())
            QFile::remove(folder + QLatin1Char('/') + name);
    }
};

struct NameRow {
    const char* id;
    const char* fileName;
    bool usersOwn;  // false: a leftover of the program's own, left for a fresh name
};

const NameRow kNames[] = {
    {"N1 a temp worker's agency file", "Agency Temp (2026).bwd", true},
    {"N2 a month's temporary file", "Temp (Jan).bwd", true},
    {"N3 a name ending in Temp (", "Office Temp (A).bwd", true},
    {"N4 an older safe writer's temporary", "Bellwick Temp (482913).bwd", false},
    {"N5 an automatic copy", "Work (Current AutoBackup) Mar 10, 2026 12-00 PM.bwd", false},
};

// N1-N5 through File > Open: the user's own file keeps every later save; a
// leftover of the program's is read and its work saved under a fresh name.
TEST_F(DataFileNamedLikeATemporary, OpenedItStaysTheFileInUseUnlessTheProgramNamedIt) {
    for (const NameRow& row : kNames) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        removeFreshNames();
        loadNewFile();
        const QString path = otherFile(QString::fromUtf8(row.fileName), QStringLiteral("from the named file"));
        ASSERT_TRUE(app->mFileOpen(FolderItem(path)));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("from the named file"), QStringLiteral("work")}));

        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(web);
        addSession(web, 600, QStringLiteral("typed after the open"));
        ASSERT_TRUE(File::SaveFile());
        if (row.usersOwn) {
            EXPECT_EQ(loadedPath(), path);
            EXPECT_TRUE(bytesOf(path).contains("typed after the open")) << "the save reaches the user's file";
            EXPECT_TRUE(freshNames().isEmpty()) << freshNames().join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_NE(loadedPath(), path);
            EXPECT_TRUE(app->Prefs->FilePath.name().startsWith(QLatin1String("Bellwick Data")))
                << loadedPath().toStdString();
            EXPECT_FALSE(bytesOf(path).contains("typed after the open")) << "the leftover is not written over";
            EXPECT_TRUE(bytesOf(loadedPath()).contains("typed after the open"));
        }
        File::CloseWithoutSaving(false);
        removeFreshNames();
    }
}

// N1-N5 at a launch: the file the preferences name is the one opened, and the
// user's own file stays the file the next run opens.
TEST_F(DataFileNamedLikeATemporary, AtALaunchItStaysTheFileInUseUnlessTheProgramNamedIt) {
    for (const NameRow& row : kNames) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        removeFreshNames();
        const QString path = dir->path() + QLatin1Char('/') + QString::fromUtf8(row.fileName);
        app->Prefs->FilePath = FolderItem(path);
        loadNewFile();
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(QFile::exists(path));
        app->Prefs->NewUser = false;

        app->Event_NewDocument();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        EXPECT_EQ(loadedPath() == path, row.usersOwn) << loadedPath().toStdString();
        File::CloseWithoutSaving(false);
        removeFreshNames();
    }
}

}  // namespace
