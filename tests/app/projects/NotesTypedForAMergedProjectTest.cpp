// A notes window held while its project is merged into another: whatever the
// user typed reaches the receiving project beside its own notes, also when
// the typed text happens to appear inside them, and whichever way the window
// closes (OK, its close box, the quit); the data file keeps it.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>

namespace {

class NotesTypedForAMergedProject : public ProjectWindowsFixture {};

TEST_F(NotesTypedForAMergedProject, ReachTheReceiverBesideItsOwnNotes) {
    enum class Close { OK, Box, Quit };
    struct Case {
        const char* what;
        QString receivers;  // the receiving project's notes
        QString mergeds;    // the merged project's notes when the window opened
        QString typed;      // the window's text at the close
        Close close;
        QString after;      // the receiver's notes afterwards
    } cases[] = {
        {"N5 an edit, OK", "b-notes", "a-notes", "a-edited", Close::OK, "b-notes\n\na-edited"},
        {"N5 typed text inside the receiver's notes", "Booking", "", "ok", Close::OK, "Booking\n\nok"},
        {"N5 a word of the receiver's notes, close box", "Paid in full on 3 May", "", "Paid", Close::Box,
         "Paid in full on 3 May\n\nPaid"},
        {"N5+N10 the receiver's first line, at the quit", "Call Ann\nabout March", "Call", "Call Ann", Close::Quit,
         "Call Ann\nabout March\n\nCall Ann"},
        {"N5 the receiver had no notes", "", "a", "a, more", Close::OK, "a, more"},
        {"N5 the receiver holds the very same notes", "same", "", "same", Close::OK, "same"},
    };
    int n = 0;
    QList<QPair<QString, QString>> expected;  // receiver's UID, notes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto receiver = add(QStringLiteral("Receiver %1").arg(++n));
        receiver->SetNotes(c.receivers);
        auto merged = add(QStringLiteral("Merged %1").arg(n));
        merged->SetNotes(c.mergeds);
        ProjectNotes* w = notesOn(merged);
        app->ProjectKeeper->MergeProjects(receiver, merged);
        flush();
        dialogs.asked.clear();
        w->taNotes->setPlainText(c.typed);
        switch (c.close) {
        case Close::OK: w->pbOK->click(); break;
        case Close::Box: w->close(); break;
        case Close::Quit: QMetaObject::invokeMethod(w, "PrepareToClose"); break;
        }
        flush();
        EXPECT_EQ(receiver->Notes().toStdString(), c.after.toStdString());
        EXPECT_EQ(dialogs.asked, QStringList{ProjectNotes::MergedNotice(merged->GetName(), receiver->GetName())});
        expected << qMakePair(receiver->UID(), c.after);
    }
    expectNotesAfterReopen(expected);
}

}  // namespace
