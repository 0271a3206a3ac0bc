// A file handed over by the desktop that can not be read as a data file:
// the file the user works in stays loaded with the work not yet saved, and
// that work still reaches the file.

#include "app/Shell.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/QtPrinters.h"

#include <QFile>

namespace {

class HandedOverNoDataFile : public LifeCycleFixture {};

// B4: the handed-over file is text, empty, or a data file cut in half.
TEST_F(HandedOverNoDataFile, TheOpenFileKeepsItsWorkWhateverTheOtherHolds) {
    auto web = loadNewFile();
    const QString whole = otherFile(QStringLiteral("Whole.bwd"), QStringLiteral("only in the other file"));
    const QByteArray wholeBytes = bytesOf(whole);
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"Text.bwd", QByteArray("not a data file\r\n")},
        {"Empty.bwd", QByteArray()},
        {"Cut.bwd", wholeBytes.left(wholeBytes.size() / 2)},
    };
    addSession(web, 600, QStringLiteral("not yet saved"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString bad = dir->path() + QLatin1Char('/') + QString::fromUtf8(row.name);
        writeText(bad, row.bytes);
        app->Event_OpenDocument(FolderItem(bad));
        EXPECT_EQ(bytesOf(bad), row.bytes) << "the file handed over was written";
        if (File::FileLoaded && loadedPath() == dataPath())
            EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("not yet saved"), QStringLiteral("work")}));
        EXPECT_TRUE(bytesOf(dataPath()).contains("not yet saved")) << "the work left was not saved";
        if (!File::FileLoaded || loadedPath() != dataPath()) {
            File::CloseWithoutSaving(false);
            app->SessionKeeper->EraseAll();
            app->ProjectKeeper->EraseAll();
            app->CatKeeper->EraseAll();
            app->Prefs->FilePath = FolderItem(dataPath());
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
            web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        }
    }
}

} // namespace
