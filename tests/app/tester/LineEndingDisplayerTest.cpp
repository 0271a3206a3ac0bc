// The line-ending window: its dialog, the switched-off display and its one
// instance.
#include "storage/datafile/FileDialogs.h"
#include "tests/app/tester/TesterFixture.h"
#include "tests/support/TestFiles.h"

#include <QPushButton>

// Opens the line-ending window from the bench and checks its file dialog, its beeps and its single
// instance. The dialogs are scripted: a test queues a file as the next answer, and an empty queue
// acts as a cancelled dialog. Beeps are counted over a whole test, so each expected number
// includes the earlier ones.
class LineEndingWindow : public TesterFixture {};

TEST_F(LineEndingWindow, OpenReadsTheFileButShowsNothingAndPauseBeeps) {
    press("PushButton8");
    QPointer<LineEndingDisplayer> w = LineEndingDisplayer::Current();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->size(), QSize(418, 551));
    EXPECT_EQ(w->PushButton1->geometry(), QRect(291, 511, 69, 20));

    // Cancelled: a beep.
    w->PushButton1->click();
    EXPECT_EQ(dialogs.beeps, 1);
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].title, "Select your Bellwick data file");
    EXPECT_EQ(dialogs.openRequests[0].start.nativePath(), dataPath()) << "the data file in use";
    EXPECT_TRUE(dialogs.openRequests[0].filters.isEmpty()) << "any file";

    // A readable file: no beep, and the window stays as it was.
    const QString file = dir->path() + "/plain.txt";
    // CR, CRLF and LF in one file, so a display of any of the three kinds would show up in the
    // checks below.
    TestFiles::writeFile(file, "one\rtwo\r\nthree\n");
    dialogs.files << FolderItem(file);
    w->PushButton1->click();
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(w->windowTitle(), "Untitled");
    EXPECT_EQ(w->EditField1->toPlainText(), "");
    // A file that is gone by the time it is read: a beep.
    dialogs.files << FolderItem(dir->path() + "/gone.txt");
    w->PushButton1->click();
    // One beep from the cancelled dialog and one from the missing file; the readable file added
    // none. The two presses below bring the count to 4.
    EXPECT_EQ(dialogs.beeps, 2);

    w->PushButton2->click();
    w->PushButton2->click();
    EXPECT_EQ(dialogs.beeps, 4);
    w->grab().save(shotsFolder() + "/line-ending-window.png");
}

TEST_F(LineEndingWindow, WithNoDataFileTheDialogStartsInTheDefaultFolder) {
    // An empty FolderItem stands for having no data file, so the dialog has no file to start at.
    app->Prefs->FilePath = FolderItem();
    LineEndingDisplayer::Show()->PushButton1->click();
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].start.nativePath(), FileDialogs::GetDefaultFolder().nativePath());
}

TEST_F(LineEndingWindow, OneWindowUntilItCloses) {
    press("PushButton8");
    QPointer<LineEndingDisplayer> first = LineEndingDisplayer::Current();
    // The typed text marks this window: finding it after the second press shows that the window
    // was neither replaced nor cleared.
    first->EditField1->setPlainText("typed");
    press("PushButton8");
    EXPECT_EQ(LineEndingDisplayer::Current(), first.data());
    EXPECT_EQ(first->EditField1->toPlainText(), "typed");
    EXPECT_EQ(openCount<LineEndingDisplayer>(), 1);
    first->close();
    // The pointer turns null only when the window is destroyed, which may come after close()
    // returns, so the test waits before opening another.
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    press("PushButton8");
    ASSERT_TRUE(LineEndingDisplayer::Current());
    EXPECT_EQ(LineEndingDisplayer::Current()->EditField1->toPlainText(), "") << "a new, empty one";
}
