// Notes windows open on both projects of a merge: the merged project's window
// adds what was typed to the receiver's notes, and the receiver's own window,
// with typing of its own, then keeps both: its typing and the added notes.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>
#include <QTextCursor>

namespace {

class NotesOfAMergeReceiver : public ProjectWindowsFixture {};

// N15 (added after the first cases).
TEST_F(NotesOfAMergeReceiver, TypingInTheReceiversWindowKeepsTheNotesAddedByTheMerge) {
    enum class Close { OK, Box, Quit };
    const struct {
        const char* what;
        Close close;
    } rows[] = {{"OK", Close::OK}, {"close box", Close::Box}, {"quit", Close::Quit}};
    int n = 0;
    QList<QPair<QString, QString>> expected;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto alpha = add(QStringLiteral("Alpha %1").arg(++n));
        alpha->SetNotes(QStringLiteral("Alpha's own"));
        auto beta = add(QStringLiteral("Beta %1").arg(n));
        beta->SetNotes(QStringLiteral("Beta's"));
        QPointer<ProjectNotes> receiver = notesOn(alpha);
        receiver->taNotes->moveCursor(QTextCursor::Start);
        receiver->taNotes->insertPlainText(QStringLiteral("X "));
        QPointer<ProjectNotes> merged = notesOn(beta);
        app->ProjectKeeper->MergeProjects(alpha, beta);
        flush();
        merged->taNotes->setPlainText(QStringLiteral("Beta's, typed"));
        merged->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return merged.isNull(); }, 5000));
        flush();
        EXPECT_EQ(alpha->Notes(), QStringLiteral("Alpha's own\n\nBeta's, typed"));
        switch (row.close) {
        case Close::OK: receiver->pbOK->click(); break;
        case Close::Box: receiver->close(); break;
        case Close::Quit: QMetaObject::invokeMethod(receiver, "PrepareToClose"); break;
        }
        ASSERT_TRUE(waitUntil([&] { return receiver.isNull(); }, 5000));
        flush();
        EXPECT_EQ(alpha->Notes(), QStringLiteral("X Alpha's own\n\nBeta's, typed"));
        expected << qMakePair(alpha->UID(), alpha->Notes());
    }
    saveAndReopen();
    for (const auto& [uid, notes] : expected) {
        const auto back = byUID(uid);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Notes(), QStringLiteral("X Alpha's own\n\nBeta's, typed"));
    }
}

}  // namespace
