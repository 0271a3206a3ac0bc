// A notes window held while its project is merged into another whose notes
// already hold the merged project's text (the same notes, or the same last
// paragraph): the merge adds nothing, so the receiver's text is its own, and
// what is typed in the merged project's window must not take its place.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>

namespace {

class NotesOfAMergedProjectLikeTheReceivers : public ProjectWindowsFixture {};

// N10b, N10c (added after the first cases were run, from reading the merge's
// notes paragraph).
TEST_F(NotesOfAMergedProjectLikeTheReceivers, TypingLeavesTheReceiversOwnNotes) {
    struct Case {
        const char* what;
        QString receivers;  // the receiving project's notes
        QString mergeds;    // the merged project's notes
        QString typed;      // the merged project's window at the close
        QString after;      // the receiver's notes afterwards
    } cases[] = {
        {"same notes, the window emptied", "TODO", "TODO", "", "TODO"},
        {"same notes, the window added to", "TODO", "TODO", "TODO, call Ann", "TODO\n\nTODO, call Ann"},
        {"same last paragraph, edited", "Plan\n\nTODO", "TODO", "Done", "Plan\n\nTODO\n\nDone"},
        {"same last paragraph, emptied", "Plan\n\nTODO", "TODO", "", "Plan\n\nTODO"},
        // The merge added the notes: the window's text takes their place.
        {"notes the merge added, emptied", "qn", "pn", "", "qn"},
        {"notes the merge added, edited", "qn", "pn", "pn, edited", "qn\n\npn, edited"},
    };
    int n = 0;
    QList<QPair<QString, QString>> expected;  // receiver's UID, notes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto receiver = add(QStringLiteral("Receiver %1").arg(++n));
        receiver->SetNotes(c.receivers);
        auto merged = add(QStringLiteral("Merged %1").arg(n));
        merged->SetNotes(c.mergeds);
        QPointer<ProjectNotes> w = notesOn(merged);
        app->ProjectKeeper->MergeProjects(receiver, merged);
        flush();
        w->taNotes->setPlainText(c.typed);
        w->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        flush();
        EXPECT_EQ(receiver->Notes().toStdString(), c.after.toStdString());
        expected << qMakePair(receiver->UID(), c.after);
    }
    expectNotesAfterReopen(expected);
}

}  // namespace
