// Notes typed in a window that is still open when the user opens another
// data file (File > Open, or a file the desktop hands over) are in the file
// that was open: the save made before the other file is read holds them, and
// the next run finds them there.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/projects/ProjectNotes.h"

#include <QPointer>
#include <QTest>

namespace {

class NotesTypedWhenAnotherFileOpens : public LifeCycleFixture {};

TEST_F(NotesTypedWhenAnotherFileOpens, AreSavedInTheFileThatWasOpen) {
    const struct {
        const char* name;
        std::function<void(Shell&, const FolderItem&)> open;
    } rows[] = {
        {"N1 File > Open", [](Shell& a, const FolderItem& f) { EXPECT_TRUE(a.mFileOpen(f)); }},
        {"N2 a file the desktop hands over", [](Shell& a, const FolderItem& f) { a.Event_OpenDocument(f); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto web = loadNewFile();
        web->SetNotes(QStringLiteral("Kick-off on Monday"));
        ASSERT_TRUE(File::SaveFile());
        const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("other's work"));

        QPointer<ProjectNotes> notes = new ProjectNotes;
        notes->Init(web);
        notes->show();
        notes->taNotes->setFocus();
        notes->taNotes->moveCursor(QTextCursor::End);
        QTest::keyClicks(notes->taNotes, QStringLiteral("; budget agreed"));
        ASSERT_EQ(notes->taNotes->toPlainText(), QStringLiteral("Kick-off on Monday; budget agreed"));

        row.open(*app, FolderItem(other));
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(other));
        EXPECT_TRUE(notes.isNull() || !notes->isVisible()) << "the window closed with its file";

        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const auto reopened = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->Notes(), QStringLiteral("Kick-off on Monday; budget agreed"));
        delete notes.data();
        startNewShell();
    }
}

}  // namespace
