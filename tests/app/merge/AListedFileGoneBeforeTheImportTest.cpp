// A file listed in the merge window that is deleted, or replaced by a file
// that is no data file, before Import is pressed: the import says that a file
// could not be imported, takes nothing, and the window stays open with its
// list, so the user can remove the row and import the rest.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

namespace {

using AListedFileGoneBeforeTheImport = OtherPersonsFilesFixture;

}  // namespace

// M11.
TEST_F(AListedFileGoneBeforeTheImport, TakesNothingSaysSoAndKeepsTheList) {
    const struct {
        const char* name;
        std::function<void(const QString&)> meanwhile;
    } rows[] = {
        {"deleted", [](const QString& path) { QFile::remove(path); }},
        {"replaced by an exported report",
         [](const QString& path) { writeText(path, "Multiple Projects: 3/9/26 to 3/10/26\n"); }},
        {"cut to its header",
         [](const QString& path) { writeText(path, bytesOf(path).left(bytesOf(path).indexOf("Dana Lee") + 9)); }},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ++n;
        const QString first = danasFile(QStringLiteral("first-%1.bwd").arg(n), {"from the first"});
        const QString second = danasFile(QStringLiteral("second-%1.bwd").arg(n), {"from the second"});
        loadNewFile();
        dialogs = ScriptedUserDialogs();
        win = MergeWin::ShowShared();
        win->DragBox->ReceiveFolder(FolderItem(first));
        win->DragBox->ReceiveFolder(FolderItem(second));
        ASSERT_EQ(win->DragBox->count(), 2) << dialogs.asked.join(" | ").toStdString();
        row.meanwhile(first);
        win->MergeBut_Action();
        ASSERT_FALSE(dialogs.asked.isEmpty());
        EXPECT_TRUE(dialogs.asked.last().startsWith(QLatin1String("One of the files could not be imported.")))
            << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")}) << "nothing taken, the second file not read";
        ASSERT_FALSE(win.isNull());
        EXPECT_TRUE(win->isVisible());
        EXPECT_EQ(win->DragBox->count(), 2);
        EXPECT_EQ(win->DragBox->Files.size(), 2);

        // The row removed, the rest imports.
        win->DragBox->item(0)->setSelected(true);
        win->DragBox->RemoveSelected();
        win->MergeBut_Action();
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("from the second"), QStringLiteral("work")}))
            << dialogs.asked.join(" | ").toStdString();
        delete win.data();
        startNewShell();
    }
}
