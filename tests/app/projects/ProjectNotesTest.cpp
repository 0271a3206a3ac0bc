// The project notes window: its bounds kept in the preferences, what
// closing writes, and the shared accessor.
#include "app/Shell.h"
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/projects/ProjectNotes.h"

#include <QPushButton>
#include <QScreen>

namespace {

// Each test drives a real notes window on a project and then reads back the project's notes and
// the four window preferences. The bounds live in app->Prefs and outlast any window, so a test
// seeds them before opening one and compares them after it has gone. The recorded list and
// recordedFor come from the base fixture and count the changes noted for a project.
class ProjectNotesTest : public ProjectWindowsFixture {
protected:
    ProjectNotes* notesFor(const std::shared_ptr<Project>& p) { return notesOn(p); }
    void storeBounds(int left, int top, int width, int height) {
        app->Prefs->ProjectNotesWindowLeft = left;
        app->Prefs->ProjectNotesWindowTop = top;
        app->Prefs->ProjectNotesWindowWidth = width;
        app->Prefs->ProjectNotesWindowHeight = height;
    }
    QRect storedBounds() const {
        return QRect(int(app->Prefs->ProjectNotesWindowLeft), int(app->Prefs->ProjectNotesWindowTop),
                     int(app->Prefs->ProjectNotesWindowWidth), int(app->Prefs->ProjectNotesWindowHeight));
    }
    // The area without task bars or docks. Positions in the tests are offsets from its corner, so
    // they hold on a screen whose usable area doesn't start at 0,0.
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(ProjectNotesTest, TheWindowAndItsBounds) {
    auto p = add("Website");
    // Four zeros act as no stored bounds: the window then opens at its default 600 by 400.
    storeBounds(0, 0, 0, 0);
    // A QPointer turns null when its widget is destroyed, which is how the tests see that a closed
    // window is really gone.
    QPointer<ProjectNotes> w = notesFor(p);
    EXPECT_EQ(w->windowTitle(), "Website Notes");
    EXPECT_EQ(w->size(), QSize(600, 400));
    EXPECT_EQ(w->minimumSize(), QSize(212, 92));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    // Saving a pixmap doesn't create missing folders, so the folder has to exist first.
    QDir().mkpath(folder);
    w->taNotes->setPlainText("Call client\nabout the invoice");
    EXPECT_TRUE(w->grab().save(folder + "/project-notes.png"));
    w->resize(420, 300);
    w->move(available().left() + 30, available().top() + 40);
    // geometry() leaves the window frame out while pos() includes it, so the two rectangles can
    // differ by the title bar and border. The stored bounds must equal the second, and a window
    // reopened from them must land on the first. Storing geometry() and restoring with move()
    // would shift the window at each reopening.
    const QRect closedAt = w->geometry();
    const QRect frameAt(w->pos(), w->size());
    w->pbOK->click();
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
    EXPECT_EQ(storedBounds(), frameAt) << "the frame's place, the client area's size";
    QPointer<ProjectNotes> next = notesFor(p);
    EXPECT_EQ(next->geometry(), closedAt);
}

TEST_F(ProjectNotesTest, StoredBoundsAreBroughtOntoTheScreen) {
    auto p = add("Website");
    const QRect screen = available();
    // The left edge lies 500 pixels past the screen's right edge, so nothing of the window would
    // show. contains() is true only when the whole rectangle is inside.
    storeBounds(screen.right() + 500, screen.top() + 10, 300, 200);
    QPointer<ProjectNotes> off = notesFor(p);
    EXPECT_TRUE(screen.contains(off->geometry())) << off->geometry().x();
    storeBounds(screen.left(), screen.top(), screen.width() + 400, screen.height() + 400);
    QPointer<ProjectNotes> big = notesFor(p);
    EXPECT_LE(big->width(), screen.width());
    EXPECT_LE(big->height(), screen.height());
}

TEST_F(ProjectNotesTest, WhatClosingWrites) {
    const QRect screen = available();
    const QRect before(screen.left() + 10, screen.top() + 20, 300, 200);
    const QString invoiceNote = "Invoice #41 (Acme) made. Status: UNPAID\n";
    struct Case {
        const char* what;
        std::function<void(ProjectNotes*, Project&)> act;  // between opening and closing
        std::function<void(ProjectNotes*)> close;
        QString notes;   // the project's notes afterwards
        // Counts the project's own changes as well as the window's. An invoice note followed by an
        // untouched close gives 1, from SetNotes alone; with an edit in the window as well it
        // gives 2.
        int recorded;    // changes recorded of the project
        bool bounds;     // the bounds were stored
    };
    auto ok = [](ProjectNotes* w) { w->pbOK->click(); };
    auto box = [](ProjectNotes* w) { w->close(); };
    auto quit = [](ProjectNotes* w) {
        EXPECT_FALSE(w->Event_CancelClose(true));
        w->DontSave = true;  // already written: the close that follows writes nothing
        w->close();
    };
    auto edit = [](ProjectNotes* w, Project&) { w->taNotes->setPlainText("Edited"); };
    auto none = [](ProjectNotes*, Project&) {};
    // Changes the project behind the open window: "Old" becomes the invoice line followed by
    // "Old", without touching the window's text directly.
    auto invoice = [&](ProjectNotes*, Project& p) { p.SetNotes(invoiceNote + p.Notes()); };
    const std::vector<Case> cases = {
        {"OK without an edit", none, ok, "Old", 0, true},
        {"OK with an edit", edit, ok, "Edited", 1, true},
        {"Cancel with an edit", edit, [](ProjectNotes* w) { w->pbCancel->click(); }, "Old", 0, false},
        {"minimised", [](ProjectNotes* w, Project&) { w->setWindowState(Qt::WindowMinimized); }, ok, "Old", 0, false},
        {"maximised",
         [](ProjectNotes* w, Project& p) {
             // The text is still saved from a maximised window; only the bounds are held back, so
             // the preferences keep the earlier ones.
             w->setWindowState(Qt::WindowMaximized);
             w->taNotes->setPlainText(p.Notes() + "!");
         },
         ok, "Old!", 1, false},
        {"outside every screen",
         [](ProjectNotes* w, Project&) {
             w->taNotes->setPlainText("Moved");
             w->move(-20000, -20000);
         },
         ok, "Moved", 1, false},
        {"invoice note, OK", invoice, ok, invoiceNote + "Old", 1, true},
        {"invoice note, close box", invoice, box, invoiceNote + "Old", 1, true},
        {"invoice note, quit", invoice, quit, invoiceNote + "Old", 1, true},
        // A line added above the line the user rewrote: both stand.
        {"invoice note, then edited",
         [&](ProjectNotes* w, Project& p) {
             // The window's edit turns "Old" into "Mine" while the project gains a line above it,
             // so the result is the invoice line followed by "Mine", with no message.
             invoice(w, p);
             w->taNotes->setPlainText("Mine");
         },
         ok, invoiceNote + "Mine", 2, true},
        // The line the user rewrote, rewritten elsewhere too: the later edit.
        {"notes replaced by the invoice note, then edited",
         [&](ProjectNotes* w, Project& p) {
             // Here "Old" itself is gone from the project, so both sides rewrote the same line and
             // the two can't be combined.
             p.SetNotes(invoiceNote);
             w->taNotes->setPlainText("Mine");
         },
         ok, "Mine", 2, true},
    };
    // Hides the fixture's member of the same name, so the asked list below belongs to this object.
    // It is declared before the scope object that holds its address, and so outlives it.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = add(QString::fromLatin1(c.what));
        p->SetNotes("Old");
        dialogs.asked.clear();
        // Reset for every row, so that bounds stored by one row can't pass for those of the next.
        storeBounds(before.left(), before.top(), before.width(), before.height());
        QPointer<ProjectNotes> w = notesFor(p);
        // Moves the window off its seeded place, 10,20 from the corner, to 50,60. Without this,
        // stored and unstored bounds would look the same.
        w->move(screen.left() + 50, screen.top() + 60);
        const QRect moved(w->pos(), w->size());  // stored: the frame's place, the client area's size
        // Delivers the changes from add and SetNotes before the list is cleared; otherwise they
        // would be counted as the row's own.
        flush();
        recorded.clear();
        c.act(w, *p);
        flush();  // a change made meanwhile is delivered on its own
        c.close(w);
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        EXPECT_EQ(p->Notes(), c.notes);
        EXPECT_EQ(recordedFor(p), c.recorded);
        EXPECT_EQ(storedBounds(), c.bounds ? moved : before);
        // Only an edit over the same stretch as a change made meanwhile is
        // said (the later edit wins).
        EXPECT_EQ(dialogs.asked.size(), c.notes == "Mine" ? 1 : 0);
    }
}

TEST_F(ProjectNotesTest, ClosingWithoutTypingLeavesTheNotesAsTheyWere) {
    // Most of these don't survive a trip through a text widget: toPlainText gives line breaks as
    // "\n" and a no-break space as a plain space. Writing the widget's text back unconditionally
    // would therefore alter notes nobody edited.
    const QString texts[] = {QStringLiteral("first\r\nsecond"), QStringLiteral("lone\rCR"),
                             QStringLiteral("10\u00A0km"), QStringLiteral("one\u2028two"),
                             QStringLiteral("\tcol\tcol"), QString::fromUtf8("\xF0\x9F\x98\x80 done"),
                             QString(20000, QLatin1Char('x'))};
    // Numbers the projects so that each of the 14 rounds, seven texts by two buttons, has a name
    // of its own.
    int n = 0;
    for (const QString& notes : texts) {
        for (bool cancel : {false, true}) {
            auto p = add(QStringLiteral("Notes %1").arg(++n));
            p->SetNotes(notes);
            QPointer<ProjectNotes> w = notesFor(p);
            flush();
            recorded.clear();
            cancel ? w->pbCancel->click() : w->pbOK->click();
            ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
            flush();
            EXPECT_EQ(p->Notes(), notes);
            EXPECT_EQ(recordedFor(p), 0);
        }
    }
    // Typed at the end: the line ends before it stay.
    auto p = add(QStringLiteral("Typed"));
    p->SetNotes(QStringLiteral("a\r\nb"));
    QPointer<ProjectNotes> w = notesFor(p);
    // insertPlainText works at the cursor, so the cursor must be at the end for "c" to follow "b".
    // The "\r\n" earlier in the notes must come back as it was, not as "\n".
    w->taNotes->moveCursor(QTextCursor::End);
    w->taNotes->insertPlainText(QStringLiteral("c"));
    w->pbOK->click();
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
    EXPECT_EQ(p->Notes(), QStringLiteral("a\r\nbc"));
}

TEST_F(ProjectNotesTest, TwoWindowsAndTheSharedAccessor) {
    auto p = add("Website");
    QPointer<ProjectNotes> first = notesFor(p);
    QPointer<ProjectNotes> second = notesFor(p);
    first->taNotes->setPlainText("first");
    second->taNotes->setPlainText("second");
    // Both windows hold an edit before either closes, so the one closed last decides the notes.
    // close() saves here just as OK does.
    second->close();
    EXPECT_EQ(p->Notes(), "second");
    first->close();
    EXPECT_EQ(p->Notes(), "first");

    // The accessor hands out an open window, else one without a project,
    // which writes nothing.
    QPointer<ProjectNotes> open = notesFor(p);
    EXPECT_EQ(ProjectNotes::Instance(), open.data());
    open->close();
    // The accessor may hand out a window that still exists, so the closed one must be gone before
    // the case without a project is tried.
    ASSERT_TRUE(waitUntil([&] { return open.isNull(); }, 5000));
    // Known values that differ from the window's earlier bounds, so that any write by the window
    // without a project would show.
    storeBounds(1, 2, 300, 200);
    QPointer<ProjectNotes> bare = ProjectNotes::Instance();
    ASSERT_FALSE(bare.isNull());
    EXPECT_EQ(bare->TheProject, nullptr);
    bare->taNotes->setPlainText("nobody's");
    bare->show();
    bare->close();
    EXPECT_EQ(p->Notes(), "first");
    EXPECT_EQ(storedBounds(), QRect(1, 2, 300, 200));
}

}  // namespace

namespace {

// A notes window left open on a project deleted elsewhere writes nothing into
// it and announces nothing for saving or sync.
TEST_F(ProjectNotesTest, ANotesWindowOnADeletedProjectWritesNothing) {
    auto p = add("Website");
    p->SetNotes(QStringLiteral("before"));
    QPointer<ProjectNotes> w = notesFor(p);
    // The test's own shared pointer keeps the project object alive after the delete, so its notes
    // can still be read at the end. The typing comes afterwards, so OK has a real edit to discard.
    app->ProjectKeeper->Delete(p, std::nullopt, true, nullptr);
    w->taNotes->setPlainText(QStringLiteral("typed after the delete"));
    w->pbOK->click();
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
    EXPECT_EQ(p->Notes(), QStringLiteral("before"));
}

}  // namespace
