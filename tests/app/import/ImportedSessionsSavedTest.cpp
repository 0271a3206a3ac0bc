// Sessions brought in by the text import are changes like any other: the
// next auto-save writes them and the file opens again with them.
#include "tests/app/import/ImportFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/category/Category.h"
#include "tests/support/WaitUntil.h"
#include "windows/import/Import.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

namespace {

using ImportedSessionsSaved = ImportFixture<>;

// F7
TEST_F(ImportedSessionsSaved, TheNextAutoSaveWritesThemAndTheyOpenAgain) {
    loadNewFile();
    app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString()), true);
    // Saving and settling first leaves the keeper clean, so a later Dirty can only come from the
    // import.
    ASSERT_TRUE(File::SaveFile());
    QCoreApplication::processEvents();
    app->FileKeeper->SaveChangesIfNeeded();
    ASSERT_FALSE(app->FileKeeper->Dirty) << "the keeper starts clean";
    const QString path = dir->path() + QStringLiteral("/import.txt");
    writeText(path, "Web\t\t1.5\t2026-03-14 09:00\tDesign\timported one\n"
                    "Web\t\t0.75\t2026-03-15 10:00\tDesign\timported two\n");
    {
        Import w;
        w.show();
        // Index 1 takes the strict form the lines above use, year-month-day with hour and minute.
        w.pmDateFormat->setCurrentIndex(1);
        w.FileChosen = FolderItem(path);
        w.pbOK->click();
        // Waited for inside the block, so the window is still alive until something has been
        // shown.
        ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    }
    ASSERT_TRUE(waitUntil([&] { return app->FileKeeper->Dirty; })) << "the keeper heard of the import";
    advance(1800);
    app->FileKeeper->SaveChangesIfNeeded();
    // Read from disk before the next shell starts, so the bytes are what the auto-save wrote; the
    // newlines around each note require it to fill a whole line.
    const QByteArray saved = bytesOf(dataPath());
    EXPECT_TRUE(saved.contains("\nimported one\n"));
    EXPECT_TRUE(saved.contains("\nimported two\n"));

    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    const auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
    ASSERT_TRUE(web);
    QMap<QString, int64_t> seconds;
    for (const auto& s : web->GetAllSessions())
        if (!s->Invisible())
            seconds[s->Comment()] = s->DurationNotIncludingRunningTimer();
    // 1.5 h is 5400 s and 0.75 h is 2700 s; "work" was there before the import. Comparing whole
    // maps also catches a stray session, though two with equal notes would share one entry.
    EXPECT_EQ(seconds, (QMap<QString, int64_t>{{"work", 3600}, {"imported one", 5400}, {"imported two", 2700}}));
}

}  // namespace
