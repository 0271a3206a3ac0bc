// The program is asked to quit (the Quit command, a shutdown's signal, the
// end of the desktop session, which all quit the same way) while the text
// import window asks whether to import a file with errors. The quit saves the
// work done before it and closes the file; whatever the user answers then,
// nothing of the import lands in records of a file already closed, the user
// hears that nothing was imported, and the next start opens the work as the
// quit saved it.
#include "tests/app/import/ImportFixture.h"

#include "model/category/Category.h"
#include "tests/support/WaitUntil.h"
#include "windows/import/Import.h"

namespace {

using Answer = UserDialogs::Answer;
using ImportAskingWhenTheRunEnds = ImportFixture<>;

// 07r47-B1: Web holds "work" (saved) and "unsaved" (30 minutes, typed after
// the last save); the file to import has one good line for Web and one for a
// project that does not exist, so the import asks.
TEST_F(ImportAskingWhenTheRunEnds, TheQuitKeepsTheWorkAndTheAnswerImportsNothing) {
    for (Answer answer : {Answer::Ok, Answer::Cancel}) {
        SCOPED_TRACE(answer == Answer::Ok ? "answered OK" : "answered Cancel");
        if (File::FileLoaded || app->IsQuiting())
            startNewShell();
        auto web = loadNewFile();
        app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString()),
                                       true);
        addSession(web, 1800, QStringLiteral("unsaved"));
        bool quitWent = false;
        {
            Import w;
            w.show();
            dialogs.onQuestion = [&](const QString&) { quitWent = !app->Event_CancelClose(); };
            dialogs.answers = {answer};
            importLines(w, {"Web\t\t1\t3/14/26\tDesign\tfor web", "Nowhere\t\t1\t3/14/26\tDesign\tnever"});
            dialogs.onQuestion = {};
        }
        EXPECT_TRUE(quitWent) << "the quit went through while the import asked";
        const QByteArray saved = bytesOf(dataPath());
        EXPECT_TRUE(saved.contains("\nunsaved\n")) << "the quit saved the work typed before it";
        EXPECT_FALSE(saved.contains("\nfor web\n"));
        if (answer == Answer::Ok) {
            ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Nothing was imported"))) << shown.front().toStdString();
            shown.clear();
        }
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            EXPECT_NE(s->Comment(), QStringLiteral("for web")) << "an imported session in the closed file's records";

        startAgain();
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        QMap<QString, int64_t> seconds;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                seconds[s->Comment()] = s->DurationNotIncludingRunningTimer();
        EXPECT_EQ(seconds, (QMap<QString, int64_t>{{"work", 3600}, {"unsaved", 1800}}));
    }
}

}  // namespace
