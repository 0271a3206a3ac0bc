// What the desktop or a second copy may hand the running program besides a
// data file of the user's own: a folder, a name that is gone, another file
// whose name differs from the file in use only in letter case, a link to the
// file in use, another person's file the user then declines, and a cloud
// user's sync database. Each leaves the user's file loaded with its work
// (or opens exactly the file named), and writes nothing it was handed.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/QtPrinters.h"

#include <QFileInfo>

namespace {

using Answer = UserDialogs::Answer;

class HandedOverPathsOfEveryKind : public LifeCycleFixture {};

// A4, A3, A6 (Cancel), A7, B4 and B5; the file in use is Work.bwd.
TEST_F(HandedOverPathsOfEveryKind, OnlyTheFileNamedOpensAndNothingHandedIsWritten) {
    const QString d = dir->path() + QLatin1Char('/');
    const struct {
        const char* name;
        QString path;
        bool opens;  // the handed file becomes the loaded one
    } rows[] = {
        {"a folder named like a data file", d + QStringLiteral("Folder.bwd"), false},
        {"a name that is gone", d + QStringLiteral("Gone.bwd"), false},
        {"another file, its name in capitals", d + QStringLiteral("WORK.BWD"), true},
        {"a link to the file in use", d + QStringLiteral("Link.bwd"), false},
        {"another person's file, declined", d + QStringLiteral("Dana.bwd"), false},
        {"a sync database", d + QStringLiteral("ann smith.dat"), false},
    };
    auto web = loadNewFile();
    ASSERT_TRUE(QDir().mkpath(rows[0].path));
    otherFile(QStringLiteral("Folder.bwd/Inside.bwd"), QStringLiteral("only in the other file"));
    otherFile(QStringLiteral("WORK.BWD"), QStringLiteral("only in the other file"));
    ASSERT_TRUE(QFile::link(dataPath(), rows[3].path));
    {
        const QString dana = otherFile(QStringLiteral("Dana.bwd"), QStringLiteral("only in the other file"));
        QByteArray bytes = bytesOf(dana);
        ASSERT_TRUE(bytes.contains("Ann Smith"));
        bytes.replace("Ann Smith", "Dana Lee");
        writeText(dana, bytes);
    }
    writeText(rows[5].path, QByteArray("SQLite format 3\0not really", 26));

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        addSession(web, 600, QStringLiteral("typed before the hand-over"));
        const QByteArray handedBytes = bytesOf(row.path);
        const QByteArray insideBytes = bytesOf(d + QStringLiteral("Folder.bwd/Inside.bwd"));
        dialogs.answers = {Answer::Cancel};

        app->Event_OpenDocument(FolderItem(row.path));

        EXPECT_TRUE(File::FileLoaded);
        if (row.opens) {
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(row.path));
            EXPECT_EQ(visibleNotes(),
                      (QStringList{QStringLiteral("only in the other file"), QStringLiteral("work")}));
            EXPECT_TRUE(bytesOf(dataPath()).contains("typed before the hand-over"));
        } else {
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
            EXPECT_EQ(visibleNotes(),
                      (QStringList{QStringLiteral("typed before the hand-over"), QStringLiteral("work")}));
        }
        EXPECT_EQ(bytesOf(row.path), handedBytes) << "the file handed over was written";
        EXPECT_FALSE(QFile::exists(d + QStringLiteral("Gone.bwd")));
        EXPECT_EQ(bytesOf(d + QStringLiteral("Folder.bwd/Inside.bwd")), insideBytes);
        EXPECT_TRUE(QFileInfo(rows[3].path).isSymLink());

        // The next row starts from the user's own file, this row's work gone.
        if (loadedPath() != QDir::toNativeSeparators(dataPath()))
            ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
        web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(web);
        if (auto s = byNotes(QStringLiteral("typed before the hand-over")))
            s->Delete(false, nullptr, false, false);
        ASSERT_TRUE(File::SaveFile());
        EXPECT_TRUE(QFileInfo(rows[3].path).isSymLink()) << "a save replaced the link";
    }
}

}  // namespace
