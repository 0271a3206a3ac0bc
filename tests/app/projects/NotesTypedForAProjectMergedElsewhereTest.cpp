// A notes window held while the other copy of the account merged its project
// into another: that copy's merge already put the project's notes into the
// receiver as a paragraph of their own (or the deletion brings them here),
// so what the user typed takes that paragraph's place, as after a merge made
// here, rather than standing after the old text the user just edited away.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>

namespace {

class NotesTypedForAProjectMergedElsewhere : public ProjectWindowsFixture {
public:
    // The other copy's deletion of the merged project, naming the project
    // it went into, as the sync controller hands it to the store.
    void mergedThere(const std::shared_ptr<Project>& merged, const std::shared_ptr<Project>& into) {
        DataToFromSync row(QStringLiteral("Project"), true);
        row.AddDataPublic("guid", merged->UID());
        row.Successor = into->UID();
        app->ProjectKeeper->ReceiveDeletion(row, merged);
        flush();
    }
};

TEST_F(NotesTypedForAProjectMergedElsewhere, TakeThePlaceOfTheParagraphTheMergeBrought) {
    struct Case {
        const char* what;
        QString receivers;  // the receiver's notes when the deletion arrives
        QString mergeds;    // the merged project's notes here
        QString typed;      // the window's text at the close
        bool typedFirst;    // typed before the deletion arrived (else after)
        QString after;      // the receiver's notes afterwards
    } cases[] = {
        {"the receiver's row came first, typed before", "Into notes\n\nOld notes", "Old notes",
         "Old notes, edited", true, "Into notes\n\nOld notes, edited"},
        {"the receiver's row came first, typed after", "Into notes\n\nOld notes", "Old notes",
         "Old notes, edited", false, "Into notes\n\nOld notes, edited"},
        {"the deletion came first and brought the notes", "Into notes", "Old notes", "Old notes, edited", true,
         "Into notes\n\nOld notes, edited"},
        {"typed on there after the merge", "Into notes\n\nOld notes\n\nTyped there", "Old notes",
         "Old notes, edited", true, "Into notes\n\nOld notes, edited\n\nTyped there"},
        // The receiver's own notes, not brought by the merge, stay its own.
        {"the receiver held the very same notes", "same", "same", "same, more", true, "same\n\nsame, more"},
    };
    int n = 0;
    QList<QPair<QString, QString>> expected;  // receiver's UID, notes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto receiver = add(QStringLiteral("Receiver %1").arg(++n));
        receiver->SetNotes(c.receivers);
        auto merged = add(QStringLiteral("Merged %1").arg(n));
        merged->SetNotes(c.mergeds);
        flush();
        ProjectNotes* w = notesOn(merged);
        if (c.typedFirst)
            w->taNotes->setPlainText(c.typed);
        mergedThere(merged, receiver);
        ASSERT_TRUE(merged->Deleted());
        if (!c.typedFirst)
            w->taNotes->setPlainText(c.typed);
        dialogs.asked.clear();
        w->pbOK->click();
        flush();
        EXPECT_EQ(receiver->Notes().toStdString(), c.after.toStdString());
        EXPECT_EQ(dialogs.asked, QStringList{ProjectNotes::MergedNotice(merged->GetName(), receiver->GetName())});
        expected << qMakePair(receiver->UID(), c.after);
    }
    expectNotesAfterReopen(expected);
}

}  // namespace
