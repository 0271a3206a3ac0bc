// Notes typed into the version-1 window's drawer while its project is merged
// away (once, twice before the window hears of it, or on the other copy of
// the account) or deleted elsewhere: what the user typed is not thrown away.
// A merge takes it to the project that received the notes, in the place of
// the paragraph the merge brought; a deletion leaves nowhere to keep it, so
// it goes to the clipboard and the user is told.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/stores/ProjectKeeper_o.h"

#include <QClipboard>
#include <QGuiApplication>

using ProjectWinDrawerThroughAMerge = ProjectWinFixture;

TEST_F(ProjectWinDrawerThroughAMerge, TypedNotesReachTheReceiver) {
    struct Row {
        const char* what;
        enum { Once, Twice, OnTheOtherCopy } how;
        QString receiverAfter;  // the surviving project's notes at the end
    };
    const Row rows[] = {
        {"N8 merged once", Row::Once, QStringLiteral("kept-notes\n\ngone-notes, call Dana first")},
        {"N8 merged twice", Row::Twice, QStringLiteral("kept-notes\n\nmiddle-notes\n\ngone-notes, call Dana first")},
        // The other copy's merge arrives as the deletion of the merged
        // project naming its successor, as the sync controller hands it on.
        {"N8 merged on the other copy", Row::OnTheOtherCopy,
         QStringLiteral("kept-notes\n\ngone-notes, call Dana first")},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ++n;
        const auto gone = newProject(QStringLiteral("Gone %1").arg(n));
        const auto middle = newProject(QStringLiteral("Middle %1").arg(n));
        const auto kept = newProject(QStringLiteral("Kept %1").arg(n));
        gone->SetNotes(QStringLiteral("gone-notes"));
        middle->SetNotes(QStringLiteral("middle-notes"));
        kept->SetNotes(QStringLiteral("kept-notes"));
        ProjectWin* w = open(gone);
        ASSERT_NO_FATAL_FAILURE(typeProjectNotes(w, QStringLiteral(", call Dana first")));
        ASSERT_EQ(w->ProjectNotes()->toPlainText(), QStringLiteral("gone-notes, call Dana first"));

        dialogs.asked.clear();
        if (row.how == Row::OnTheOtherCopy) {
            DataToFromSync deletion(QStringLiteral("Project"), true);
            deletion.AddDataPublic("guid", gone->UID());
            deletion.Successor = kept->UID();
            app->ProjectKeeper->ReceiveDeletion(deletion, gone);
        } else {
            app->ProjectKeeper->MergeProjects(row.how == Row::Twice ? middle : kept, gone);
            if (row.how == Row::Twice)
                app->ProjectKeeper->MergeProjects(kept, middle);
        }
        flushAll();
        ASSERT_EQ(w->CurrentProject, kept);
        if (w->NotesDrawerOpen)
            w->ShowHideNotes();
        flushAll();
        EXPECT_EQ(kept->Notes(), row.receiverAfter);
        ASSERT_EQ(dialogs.asked.size(), 1) << "told once where the notes went";
        EXPECT_TRUE(dialogs.asked.first().contains(QStringLiteral("Your notes were added to the notes of \u201C") +
                                                   kept->GetName()))
            << dialogs.asked.first().toStdString();
        delete w;
        flushAll();
    }
}

TEST_F(ProjectWinDrawerThroughAMerge, TypedNotesOfADeletedProjectGoToTheClipboard) {
    const auto gone = newProject(QStringLiteral("Gone"));
    gone->SetNotes(QStringLiteral("first line"));
    ProjectWin* w = open(gone);
    ASSERT_NO_FATAL_FAILURE(typeProjectNotes(w, QStringLiteral(" and the typed second")));
    QGuiApplication::clipboard()->setText(QStringLiteral("what the clipboard held"));
    dialogs.asked.clear();

    // The window may close and go with its project: watched from before the
    // deletion, never read through a pointer it left behind.
    const QPointer<ProjectWin> still(w);
    app->ProjectKeeper->Delete(gone, std::nullopt, true, nullptr);
    flushAll();
    if (still && still->NotesDrawerOpen)
        still->ShowHideNotes();
    flushAll();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("first line and the typed second"));
    ASSERT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join('\n').toStdString();
    EXPECT_TRUE(dialogs.asked.first().contains(QStringLiteral("clipboard"))) << dialogs.asked.first().toStdString();
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Gone")));
}
