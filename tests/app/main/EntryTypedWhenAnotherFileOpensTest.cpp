// A session entered by hand in the main window (File > New Session), its
// notes typed and not yet left, when the user opens another data file with
// File > Open. The file being left is saved before it closes: the entry
// typed is the user's work and must be in it, as a quit keeps it.
#include "tests/app/main/EntryFieldsFixture.h"

#include "ui/main/MainComment.h"

#include <QFile>

class EntryTypedWhenAnotherFileOpens : public EntryFields {};

// The same kind as the quit's: an add-area entry at the close of its file.
TEST_F(EntryTypedWhenAnotherFileOpens, TheEntryTypedIsInTheFileLeft) {
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    ASSERT_TRUE(File::SaveFile());
    ASSERT_TRUE(QFile::copy(dataPath(), other));
    ASSERT_NO_FATAL_FAILURE(entryAt("2026-03-10 12:00:00 +01:00", "2026-03-10 08:00:00 +01:00", 3600));
    const QString uid = entry->UID;
    w->ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
    ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }));
    TypeText(notes, QStringLiteral("Call re: <b>&</b> \U0001F4DE"));
    entry.reset();

    EXPECT_TRUE(app->mFileOpen(FolderItem(other)));
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_EQ(loadedPath(), other);
    closeWindows();
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back && !back->Invisible() && !back->Deleted()) << "the entry typed is not in the file left";
    EXPECT_EQ(back->Comment(), QStringLiteral("Call re: <b>&</b> \U0001F4DE"));
    EXPECT_EQ(back->GetTimeUnrounded(), 3600);
}
