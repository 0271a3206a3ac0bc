// A notes window the segment bar hid when the user went to another segment,
// with typing in it: the typing is not left where the user cannot reach it.
// Asking for the project notes again shows it, and the next run has it once.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/support/QtPrinters.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/main/SegmentedLabel.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

class NotesHiddenByTheSegmentBar : public ProjectWindowsFixture {
protected:
    static QList<QPointer<ProjectNotes>> visibleNotes() {
        QList<QPointer<ProjectNotes>> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* notes = qobject_cast<ProjectNotes*>(w); notes && notes->isVisible())
                found << notes;
        return found;
    }
};

TEST_F(NotesHiddenByTheSegmentBar, TypingInItIsShownWhenTheNotesAreAskedForAgain) {
    auto design = add("Design");
    design->SetNotes("Old notes");
    auto* main = new MainWindow(design);
    main->show();
    ASSERT_TRUE(main->EditEditProjectNotes_Action());
    auto first = visibleNotes();
    ASSERT_EQ(first.size(), 1);
    first[0]->taNotes->setFocus();
    first[0]->taNotes->moveCursor(QTextCursor::End);
    QTest::keyClicks(first[0]->taNotes, " and call Ann");

    // The user picks the first segment of the bar.
    auto* bar = main->findChild<SegmentedLabel*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->TheUIState);
    bar->TheUIState->GetCurrentState()->SetSegmentedLabelState(1);
    bar->TheUIState->Update(true);
    flush();
    ASSERT_TRUE(visibleNotes().isEmpty()) << "the bar hides the notes window";

    // Asked for again, the notes show what was typed.
    ASSERT_TRUE(main->EditEditProjectNotes_Action());
    auto again = visibleNotes();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0]->taNotes->toPlainText(), "Old notes and call Ann");
    again[0]->pbOK->click();

    app->Event_CancelClose();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ProjectNotes*>(w))
            delete w;
    delete main;
    startNewShell();
    File::FileLoaded = false;
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    auto back = app->ProjectKeeper->FindProject("Design", true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Notes(), "Old notes and call Ann");
}

}  // namespace
