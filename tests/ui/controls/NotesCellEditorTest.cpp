// The notes editor over the session list stand-in: where it is laid over the
// cell, how its height follows the text, each way of ending the editing
// (what is saved and where the focus goes), the cloud-sync length cut, and
// editing that outlives its session or its list.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/ui/controls/NotesTypingCases.h"

#include "core/utils/UtilsDrawing.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

using notes_typing::kEditsInside;
using notes_typing::kTypedIntoNotes;
using notes_typing::typeInto;

// A real window holding the list and, below it, a line edit that can take the focus away. The
// window is needed as the editor becomes its child, not the list's, and so can outgrow or outlive
// the list. The column widths set here (100, 200, 80) are the base of the expected positions in
// the tests.
class NotesCellEditor : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
        window = std::make_unique<QWidget>();
        window->resize(520, 420);
        list = new SessionBox_o({QStringLiteral("Project"), QStringLiteral("Notes"), QStringLiteral("Time")},
                                window.get());
        list->NotesColumn = 1;
        list->setGeometry(30, 40, 400, 300);
        elsewhere = new QLineEdit(window.get());
        elsewhere->setGeometry(30, 360, 200, 24);
        window->show();
        QApplication::setActiveWindow(window.get());
        // The tests check which widget has the focus, and Qt gives it only within the active
        // window. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        list->setColumnWidth(0, 100);
        list->setColumnWidth(1, 200);
        list->setColumnWidth(2, 80);
    }
    void TearDown() override {
        // Destroys the list, the line edit and an editor still open, as all are children of the
        // window. What they leave for deferred deletion is then cleared before the base fixture
        // goes.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloudRecordsFixture::TearDown();
    }
    // The session and the cell start with the same notes. They are separate copies: the editor
    // loads the cell's text and saves to the session, so a test that changes one has to think of
    // the other.
    std::shared_ptr<Session> addRow(const QString& notes) {
        auto s = newSession(acme, 600, notes);
        list->AddRow({QStringLiteral("Acme"), notes, QStringLiteral("0:10")}, s);
        return s;
    }
    // Keeps the sessions in the order of their rows, so sessions[i] belongs to row i as long as
    // the list was empty before.
    void fillRows(int count, const QString& notes = QStringLiteral("short")) {
        for (int i = 0; i < count; ++i)
            sessions.push_back(addRow(notes));
    }
    // Opens the editor and lets its deferred height and cursor calls run.
    ccMultiLineTextArea* open(int row, int x = -1, int y = 0) {
        ccMultiLineTextArea* editor = list->EditNotes(row, x, y);
        QTest::qWait(30);
        return editor;
    }
    QRect listRect() const { return QRect(list->mapTo(window.get(), QPoint(0, 0)), list->size()); }
    // Where an editor's top edge belongs, in window coordinates: rows count from the first one in
    // view, and the editor starts one pixel above the row. With rows 20 high, row 5 in a list
    // scrolled by 3 lies 40 below the header.
    int rowTop(int row) const {
        return listRect().top() + list->RowHeight() * (row - list->ScrollPosition()) + list->HeaderHeight() - 1;
    }
    // The 100 is the width of the Project column, so this holds only while that column keeps the
    // width from SetUp. The editor starts 22 to the left of the notes column.
    int notesLeft() const { return listRect().left() + list->viewport()->x() + 100 - 22; }

    std::shared_ptr<Project> acme;
    std::unique_ptr<QWidget> window;
    SessionBox_o* list = nullptr;
    QLineEdit* elsewhere = nullptr;
    std::vector<std::shared_ptr<Session>> sessions;
};

TEST_F(NotesCellEditor, PlacementOverTheCell) {
    fillRows(20);
    // Only the cell is changed, not the session's notes; the editor's placement goes by the cell.
    list->SetCell(1, 1, QStringLiteral("first line\nsecond line"));
    // Just wider than the column, so it fills two lines of the text area.
    QString wide;
    while (Utils::GetStringWidth(wide, list->font().family(), 11, false, false, false) <= 200)
        wide += QStringLiteral("wide ");
    list->SetCell(2, 1, wide.trimmed());
    const int listBottom = listRect().bottom() + 1;
    // The last row that fits whole. With a header 22 high and rows 20 high, 278 / 20 gives 13
    // rows, so the index is 12.
    const int lastFullRow = (300 - list->HeaderHeight()) / list->RowHeight() - 1;
    struct Case {
        const char* what;
        int row;
        int height, editTop;
    };
    // One line gets 41, which is 33 + 8, with the text area starting at 10 instead of 2. The
    // height -1 stands for a value worked out once the row's position is known.
    const Case cases[] = {
        {"single line: 8 lower, 8 taller", 0, 41, 10},
        {"two lines", 1, 33, 2},
        {"wider than the column", 2, 33, 2},
        {"at the bottom: cut at the list's bottom", lastFullRow, -1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ccMultiLineTextArea* editor = open(c.row);
        // Selecting the row may scroll the list; the editor follows.
        const int top = rowTop(c.row);
        // The full 41, or what is left down to the list's bottom if that is less.
        const int height = c.height > 0 ? c.height : std::min(41, listBottom - top);
        EXPECT_EQ(editor->parentWidget(), window.get());
        EXPECT_EQ(editor->geometry().left(), notesLeft());
        EXPECT_EQ(editor->width(), 200 + 37);
        EXPECT_EQ(editor->geometry().top(), top);
        EXPECT_EQ(editor->height(), height);
        // The text area starts 20 from the left and ends one short of the right and bottom edges.
        // It is 30 high in both uncut shapes: 41 - 10 - 1 and 33 - 2 - 1.
        EXPECT_EQ(editor->taEdit()->geometry(), QRect(20, c.editTop, 237 - 21, height - c.editTop - 1));
        EXPECT_LE(editor->geometry().bottom() + 1, listBottom);
        EXPECT_TRUE(list->TheScrollBar()->isHidden());
        list->CloseCommentEditing();
    }
    // Guards the test itself: with another header height the bottom row might have room for all
    // 41, and the cut would go untested.
    EXPECT_LT(listBottom - rowTop(lastFullRow), 41) << "the bottom case must cut";

    // Rows lower than the smallest editor: at least 18 high.
    list->SetRowHeight(10);
    // Rows of 10 leave less than 18 between the last row and the list's bottom. The minimum height
    // wins over the cut there, so this editor reaches below the list.
    const int lastSmallRow = (300 - list->HeaderHeight()) / 10 - 1;
    ccMultiLineTextArea* small = open(lastSmallRow);
    ASSERT_LT(listBottom - small->geometry().top(), 18);
    EXPECT_EQ(small->height(), 18);
    list->CloseCommentEditing();
    list->SetRowHeight(20);

    // A notes column out of view: the left edge 23 points left of the list.
    list->setColumnWidth(0, 600);
    // The first column is now 600 wide in a list of 400, so the notes column starts beyond the
    // right edge. The editor is held at the list's left edge instead of following the column.
    ccMultiLineTextArea* editor = open(0);
    EXPECT_EQ(editor->geometry().left(), listRect().left() - 23);
    list->CloseCommentEditing();

    // A scrolled list places the editor by the first row in view.
    list->setColumnWidth(0, 100);
    list->TheScrollBar()->setValue(3);
    editor = open(5);
    EXPECT_EQ(editor->geometry().top(), rowTop(5));
    // Says the same as the line above with the scroll position written out as 3 (5 - 3 = 2 rows),
    // so it also fails if opening the editor scrolled the list.
    EXPECT_EQ(editor->geometry().top(), listRect().top() + 2 * list->RowHeight() + list->HeaderHeight() - 1);
    list->CloseCommentEditing();
}

TEST_F(NotesCellEditor, HeightGrowsAndShrinksWithTheText) {
    fillRows(3, QStringLiteral("one\ntwo"));
    // The cell has two lines, so the editor starts at 33 with a text area of 30, room for two
    // lines of 13.2.
    ccMultiLineTextArea* editor = open(0);
    ASSERT_DOUBLE_EQ(editor->LineHeight(), 11 * 1.2);
    ASSERT_EQ(editor->height(), 33);
    // Lines of text → the editor's height: grows to the text plus two lines
    // once the text is taller than the text area; shrinks by three lines only
    // when more than four are empty.
    const struct {
        int lines;
        int height;
    } steps[] = {{2, 33}, {3, 65}, {4, 65}, {5, 92}, {1, 49}, {2, 49}, {8, 131}, {3, 88}};
    // Each step starts from the height the last one left, which is why two lines give 33 at first
    // and 49 later. Three lines need 39.6, more than 30, so the editor grows to about five lines,
    // 65. From five lines (92, text area 89) to one, more than four lines are empty, and 89 less
    // three lines, 39.6, gives 49.
    for (const auto& step : steps) {
        QStringList lines;
        for (int i = 0; i < step.lines; ++i)
            lines << QStringLiteral("line %1").arg(i);
        editor->taEdit()->setPlainText(lines.join(QLatin1Char('\n')));
        EXPECT_EQ(editor->height(), step.height) << step.lines << " lines";
    }
    // Near the bottom the editor stops at the list's bottom.
    editor->taEdit()->setPlainText(QString(40, QLatin1Char('\n')));
    // 40 line breaks make 41 lines, far more than the list is high, so the growth has to stop at
    // the list's edge.
    EXPECT_EQ(editor->geometry().bottom() + 1, listRect().bottom() + 1);
    list->CloseCommentEditing();
}

// Two kinds of ending are told apart. A key, the close box or a loss of focus marks the editor as
// ready to close and leaves saving to its timer; the list's own call saves at once.
TEST_F(NotesCellEditor, EveryWayOfEndingSavesAndPlacesTheFocus) {
    fillRows(3, QStringLiteral("notes"));
    enum Way { Escape, Tab, ShiftReturn, CloseBox, ClickElsewhere, ListEnds };
    const struct {
        Way way;
        const char* name;
        // 1 expects the list to have the focus, 0 expects it not to. When the list ends the
        // editing the focus is not checked.
        int focusOnList;  // -1: wherever Qt puts it
    } cases[] = {{Escape, "Escape", 1},     {Tab, "Tab", 1},
                 {ShiftReturn, "Shift-Return", 1}, {CloseBox, "close box", 1},
                 {ClickElsewhere, "click elsewhere", 0}, {ListEnds, "the list ends it", -1}};
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = sessions[static_cast<size_t>(row % 3)];
        // The focus starts outside the list, so a list that has it at the end got it through the
        // editing.
        elsewhere->setFocus();
        QPointer<ccMultiLineTextArea> editor = open(row % 3);
        ASSERT_TRUE(editor->taEdit()->hasFocus());
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), QStringLiteral(" typed"));
        // Plain Return must not count as an ending, unlike Shift-Return below, so the flag is
        // checked right after it.
        QTest::keyClick(editor->taEdit(), Qt::Key_Return);  // plain Return: a new line
        EXPECT_FALSE(editor->okToClose);
        QTest::keyClicks(editor->taEdit(), QStringLiteral("more"));
        const QString expected = QStringLiteral("notes typed\nmore");
        switch (c.way) {
        case Escape: QTest::keyClick(editor->taEdit(), Qt::Key_Escape); break;
        case Tab: QTest::keyClick(editor->taEdit(), Qt::Key_Tab); break;
        case ShiftReturn: QTest::keyClick(editor->taEdit(), Qt::Key_Return, Qt::ShiftModifier); break;
        case CloseBox: QTest::mouseClick(editor->cClose(), Qt::LeftButton, {}, QPoint(5, 5)); break;
        case ClickElsewhere: elsewhere->setFocus(); break;
        case ListEnds:
            list->CloseCommentEditing();
            EXPECT_EQ(session->Comment(), expected) << "at once";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            break;
        }
        // These checks must come before the event loop runs again, or the timer could already have
        // saved and deleted the editor. For Tab and Shift-Return the text also shows that the key
        // ended the editing without adding a character.
        if (c.way != ListEnds) {
            EXPECT_TRUE(editor->okToClose);
            EXPECT_EQ(session->Comment(), QStringLiteral("notes")) << "the close timer does the closing";
            EXPECT_EQ(editor->taEdit()->toPlainText(), expected) << "the key is not inserted";
        }
        // Runs the event loop until the timer has closed the editor, for at most a second.
        EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }, 1000));
        EXPECT_EQ(session->Comment(), expected);
        if (c.focusOnList >= 0)
            EXPECT_EQ(list->hasFocus(), c.focusOnList == 1);
        if (c.way == ClickElsewhere)
            EXPECT_TRUE(elsewhere->hasFocus());
        // The list hides its scroll bar during editing and must show it again, and it must let go
        // of the editor, or the next round would start with a stale one.
        EXPECT_FALSE(list->TheScrollBar()->isHidden());
        EXPECT_TRUE(list->CommentEditingTextArea.isNull());
        // Six cases share three rows, so the session's notes are put back for the case that uses
        // this one again.
        session->SetComment(QStringLiteral("notes"));
        ++row;
    }
}

TEST_F(NotesCellEditor, StretchesWithTheWindow) {
    fillRows(3, QStringLiteral("one\ntwo"));
    ccMultiLineTextArea* editor = open(0);
    const QRect before = editor->geometry();
    window->resize(window->width() + 50, window->height() + 30);
    // The top left corner stays and the size grows by what the window gained, 50 and 30. The text
    // area follows with its fixed margin of 21.
    EXPECT_EQ(editor->geometry(), before.adjusted(0, 0, 50, 30));
    EXPECT_EQ(editor->taEdit()->width(), before.width() + 50 - 21);
    list->CloseCommentEditing();
}

TEST_F(NotesCellEditor, CloudSyncCutsAt15000CharactersWithoutSplittingOne) {
    fillRows(1, QString());
    // The limit depends on this preference. It is on for the first part of the test and off for
    // the last.
    app->Prefs->WinPrefSyncCloud = true;
    ccMultiLineTextArea* editor = open(0);
    // Inserted in one go, as a paste would be; the typing after it checks the same limit one key
    // at a time.
    editor->taEdit()->insertPlainText(QString(20000, QLatin1Char('a')));
    EXPECT_EQ(editor->taEdit()->toPlainText().size(), 15000);
    QTest::keyClicks(editor->taEdit(), QStringLiteral("bc"));
    EXPECT_EQ(editor->taEdit()->toPlainText().size(), 15000) << "typing stops at the limit";

    EXPECT_TRUE(editor->LimitNoticeShown) << "the user is told";

    // The limit counts characters as the cloud does: an emoji of two units
    // as the 15,000th character stays whole, and what follows it goes.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // one emoji, two UTF-16 units
    ASSERT_EQ(pair.size(), 2);
    editor->taEdit()->selectAll();
    // 14,999 letters and the emoji are 15,000 characters but 15,001 UTF-16 units. A cut by units
    // would leave half of the pair; the right cut drops just "tail".
    editor->taEdit()->insertPlainText(QString(14999, QLatin1Char('a')) + pair + QStringLiteral("tail"));
    const QString cut = editor->taEdit()->toPlainText();
    // Compared inside EXPECT_TRUE so that a failure prints the size and not two texts of 15,000
    // characters.
    EXPECT_TRUE(cut == QString(14999, QLatin1Char('a')) + pair) << cut.size() << " units";
    list->CloseCommentEditing();
    EXPECT_EQ(sessions[0]->Comment(), cut);

    app->Prefs->WinPrefSyncCloud = false;
    list->SetCell(0, 1, sessions[0]->Comment());  // as the list shows the stored notes
    editor = open(0);
    editor->taEdit()->setPlainText(QString(20000, QLatin1Char('b')));
    EXPECT_EQ(editor->taEdit()->toPlainText().size(), 20000) << "no limit without cloud sync";
    list->CloseCommentEditing();
}

// Ways of closing the editor without typing.
enum class Untouched { Escape, Tab, ShiftReturn, CloseBox, ClickElsewhere, ListEnds };
// Every way is tried with every stored text below. None of them types anything, so none may count
// as a change.
const struct {
    Untouched way;
    const char* name;
} kUntouchedWays[] = {{Untouched::Escape, "Escape"},       {Untouched::Tab, "Tab"},
                      {Untouched::ShiftReturn, "Shift-Return"}, {Untouched::CloseBox, "close box"},
                      {Untouched::ClickElsewhere, "click elsewhere"}, {Untouched::ListEnds, "the list ends it"}};

// Stored notes an editor could change as it loads them.
const struct {
    const char* name;
    // QPlainTextEdit does not give all of these back as they went in: CR LF, a lone CR and U+2028
    // come back as a plain line feed, a no-break space as a space. Saving the editor's text as it
    // stands would therefore alter notes nobody touched. The 20,000 characters are over the sync
    // limit and must not be cut either.
    QString notes;
} kStoredNotes[] = {
    {"CR LF", QStringLiteral("first\r\nsecond")},
    {"lone CR", QStringLiteral("first\rsecond")},
    {"no-break space", QStringLiteral("10\u00A0km")},
    {"U+2028", QStringLiteral("one\u2028two")},
    {"tabs", QStringLiteral("\tcol\tcol")},
    {"non-BMP", QString::fromUtf8("\xF0\x9F\x98\x80 done")},
    {"20,000 characters", QString(20000, QLatin1Char('x'))},
    {"a leading ###", QStringLiteral("###todo")},
};

TEST_F(NotesCellEditor, ClosingWithoutTypingLeavesTheNotesAsTheyWere) {
    // One row for each pair of text and way, 8 × 6 = 48, so no case opens notes that another has
    // handled. The loops below nest in the same order, which lets a running row number find the
    // session.
    for (const auto& t : kStoredNotes)
        for (size_t i = 0; i < std::size(kUntouchedWays); ++i)
            sessions.push_back(addRow(t.notes));
    // The 15,000-character limit applies.
    app->Prefs->WinPrefSyncCloud = true;
    int row = 0;
    for (const auto& t : kStoredNotes) {
        for (const auto& w : kUntouchedWays) {
            SCOPED_TRACE(std::string(t.name) + ", " + w.name);
            const auto& session = sessions[static_cast<size_t>(row)];
            // Taken before the editor opens: saving even identical notes could move the time of
            // the last change, and this shows it.
            const Date stamped = session->GetLastModified();
            // Anything still waiting from the previous case is delivered and dropped, so a UID
            // found later was posted by this one.
            flush();
            clearRecorders();
            elsewhere->setFocus();
            QPointer<ccMultiLineTextArea> editor = open(row++);
            ASSERT_FALSE(editor.isNull());
            switch (w.way) {
            case Untouched::Escape: QTest::keyClick(editor->taEdit(), Qt::Key_Escape); break;
            case Untouched::Tab: QTest::keyClick(editor->taEdit(), Qt::Key_Tab); break;
            case Untouched::ShiftReturn:
                QTest::keyClick(editor->taEdit(), Qt::Key_Return, Qt::ShiftModifier);
                break;
            case Untouched::CloseBox: QTest::mouseClick(editor->cClose(), Qt::LeftButton, {}, QPoint(5, 5)); break;
            case Untouched::ClickElsewhere: elsewhere->setFocus(); break;
            case Untouched::ListEnds:
                list->CloseCommentEditing();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                break;
            }
            EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }, 1000));
            // Posts made while closing have to arrive first; without this the checks that nothing
            // was posted could pass too early.
            flush();
            EXPECT_EQ(session->Comment(), t.notes);
            EXPECT_EQ(session->GetLastModified(), stamped);
            EXPECT_FALSE(onBus.posted.contains(session->UID));
            EXPECT_FALSE(recorded.posted.contains(session->UID));
        }
    }
    app->Prefs->WinPrefSyncCloud = false;
}

TEST_F(NotesCellEditor, TypingChangesOnlyWhatWasTypedAndKeepsChangesMadeMeanwhile) {
    const QString stored = QStringLiteral("call Ann\r\nsend the offer\r\npay the rent");
    auto session = addRow(stored);
    // Opens row 0 and types at the end, leaving the editor open so that the caller can change the
    // session before closing it.
    const auto typeAtEnd = [&](const QString& typed) {
        ccMultiLineTextArea* editor = open(0);
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), typed);
        return editor;
    };
    // Records the notices shown, so the test can tell a silent merge from a reported overwrite.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);

    // Typed at the end: the CR LFs before it stay.
    typeAtEnd(QStringLiteral(" today"));
    list->CloseCommentEditing();
    EXPECT_EQ(session->Comment(), stored + QStringLiteral(" today"));

    // Changed elsewhere while open, untouched here: the newer notes stay.
    session->SetComment(stored);
    ccMultiLineTextArea* editor = open(0);
    // The session changes behind the open editor, which still shows the text it loaded. With
    // nothing typed there is no edit to save, and writing the shown text back would undo the newer
    // notes.
    session->SetComment(QStringLiteral("synced from the phone"));
    list->CloseCommentEditing();
    EXPECT_EQ(session->Comment(), QStringLiteral("synced from the phone"));

    // Changed elsewhere at the start, typed here at the end: both stay.
    session->SetComment(stored);
    typeAtEnd(QStringLiteral(" today"));
    session->SetComment(QStringLiteral("ring Ann\r\nsend the offer\r\npay the rent"));
    list->CloseCommentEditing();
    // Measured against the text the editor opened with, "ring" is the change made elsewhere and "
    // today" the one made here. They do not overlap, so both go in and no notice appears.
    EXPECT_EQ(session->Comment(), QStringLiteral("ring Ann\r\nsend the offer\r\npay the rent today"));
    EXPECT_TRUE(dialogs.asked.isEmpty());

    // The same stretch changed in both: the edit, made later, wins, and the
    // user is told.
    session->SetComment(stored);
    typeAtEnd(QStringLiteral(" today"));
    session->SetComment(stored + QStringLiteral(" tomorrow"));
    list->CloseCommentEditing();
    // Both sides added something at the same spot. The text typed here replaces " tomorrow" and is
    // not joined to it.
    EXPECT_EQ(session->Comment(), stored + QStringLiteral(" today"));
    // The list of notices is not cleared in this test and was empty just before, so this also
    // means exactly one notice.
    EXPECT_EQ(dialogs.asked, QStringList({ccMultiLineTextArea::OverwroteNotice()}));

    // Long notes with cloud sync on: opened and closed they stay whole;
    // typing past them is held back and said.
    app->Prefs->WinPrefSyncCloud = true;
    // 20,000 characters, 5,000 over the limit. The digits at the end make a lost or altered tail
    // visible.
    const QString longNotes = QString(19990, QLatin1Char('n')) + QStringLiteral("0123456789");
    session->SetComment(longNotes);
    // The editor loads the cell, so the cell has to hold the long notes as well.
    list->SetCell(0, 1, longNotes);
    editor = typeAtEnd(QStringLiteral("more"));
    EXPECT_TRUE(editor->LimitNoticeShown);
    list->CloseCommentEditing();
    EXPECT_EQ(session->Comment(), longNotes);
    app->Prefs->WinPrefSyncCloud = false;
}

// The characters around the typing stay as they were stored, whatever they
// are, at either end of the notes.
TEST_F(NotesCellEditor, TypingAtEitherEndKeepsEveryStoredCharacter) {
    for (const auto& t : kTypedIntoNotes) {
        for (bool atEnd : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (atEnd ? ", at the end" : ", at the start"));
            auto session = addRow(t.notes);
            // Each case adds its own row and uses the last one, so earlier edits do not reach it.
            const int row = list->RowCount() - 1;
            ccMultiLineTextArea* editor = open(row);
            ASSERT_TRUE(editor);
            editor->taEdit()->moveCursor(atEnd ? QTextCursor::End : QTextCursor::Start);
            QTest::keyClicks(editor->taEdit(), atEnd ? QStringLiteral(" x") : QStringLiteral("y "));
            list->CloseCommentEditing();
            // The closed editor is deleted before the next case opens another.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The expected text is built from the stored notes and not from what the editor shows,
            // so a line end or space it converted on loading would be noticed.
            EXPECT_EQ(session->Comment(), atEnd ? t.notes + QStringLiteral(" x") : QStringLiteral("y ") + t.notes);
        }
    }
}

TEST_F(NotesCellEditor, EditsInsideTheNotesKeepTheStoredCharactersAroundThem) {
    for (const auto& e : kEditsInside) {
        SCOPED_TRACE(e.name);
        auto session = addRow(e.notes);
        ccMultiLineTextArea* editor = open(list->RowCount() - 1);
        ASSERT_TRUE(editor);
        // Searched in the editor's text, as cursor positions count there: in "a\r\nb" the b is at
        // 3 as stored but at 2 in the editor. The case's search text must therefore be written as
        // the editor shows it.
        const int at = editor->taEdit()->toPlainText().indexOf(e.after);
        // Without a match the index is -1 and the cursor would land at a wrong place without any
        // sign of it.
        ASSERT_GE(at, 0) << editor->taEdit()->toPlainText().toStdString();
        QTextCursor cursor = editor->taEdit()->textCursor();
        cursor.setPosition(at + int(e.after.size()));
        editor->taEdit()->setTextCursor(cursor);
        typeInto(editor->taEdit(), e.typed);
        list->CloseCommentEditing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(session->Comment(), e.expected);
    }
}

// A cell that still shows older notes (the list has not heard of a change
// made elsewhere yet): the editor loads the cell's text, and that text is
// the ground of the edit, so the newer notes are merged with it and never
// replaced by the older text.
TEST_F(NotesCellEditor, ALaggingCellIsTheGroundOfTheEdit) {
    const QString older = QStringLiteral("call Ann\r\nsend the offer");
    const QString newer = QStringLiteral("ring Ann\r\nsend the offer");
    const struct {
        const char* name;
        std::function<void(QPlainTextEdit*)> edit;
        QString result;
        bool told;  // the edit replaced the change made elsewhere
    } cases[] = {
        {"untouched", [](QPlainTextEdit*) {}, newer, false},
        {"typed at the end",
         [](QPlainTextEdit* e) {
             e->moveCursor(QTextCursor::End);
             QTest::keyClicks(e, QStringLiteral(" today"));
         },
         QStringLiteral("ring Ann\r\nsend the offer today"), false},
        {"one Backspace at the end",
         [](QPlainTextEdit* e) {
             // The r goes from the end of the older text while "ring" comes from the newer one, so
             // a deletion is merged just as typing is.
             e->moveCursor(QTextCursor::End);
             QTest::keyClick(e, Qt::Key_Backspace);
         },
         QStringLiteral("ring Ann\r\nsend the offe"), false},
        {"the same word changed here",
         [](QPlainTextEdit* e) {
             // Turns "call" into "ball" where the other side made it "ring". Both replace the same
             // c, so the edit wins and the newer word is lost, which the user has to be told.
             e->moveCursor(QTextCursor::Start);
             QTest::keyClick(e, Qt::Key_Delete);
             QTest::keyClicks(e, QStringLiteral("b"));
         },
         QStringLiteral("ball Ann\r\nsend the offer"), true},
    };
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = addRow(older);
        const int row = list->RowCount() - 1;
        session->SetComment(newer);
        // Makes sure the cell does lag: the session has the newer notes while the cell still shows
        // the older ones. If the cell followed the session, the cases would prove nothing.
        ASSERT_EQ(list->Cell(row, 1), older);
        // The dialogs are shared by all cases, so each starts with an empty record.
        dialogs.asked.clear();
        ccMultiLineTextArea* editor = open(row);
        ASSERT_EQ(editor->taEdit()->toPlainText(), QStringLiteral("call Ann\nsend the offer"));
        c.edit(editor->taEdit());
        list->CloseCommentEditing();
        EXPECT_EQ(session->Comment(), c.result);
        EXPECT_EQ(dialogs.asked, c.told ? QStringList{ccMultiLineTextArea::OverwroteNotice()} : QStringList());
    }
}

TEST_F(NotesCellEditor, SessionDeletedWhileEditingGetsNothing) {
    fillRows(2, QStringLiteral("before"));
    QPointer<ccMultiLineTextArea> editor = open(0);
    QTest::keyClicks(editor->taEdit(), QStringLiteral("typed"));
    // The test's own pointer keeps the object alive, so its notes can still be read after the
    // deletion. The editor has unsaved typing at this point and must drop it.
    sessions[0]->Delete(false, nullptr, false, false);
    clearRecorders();
    QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }, 1000));
    EXPECT_EQ(sessions[0]->Comment(), QStringLiteral("before"));
    flush();
    // A record for this UID could bring the deleted session back in the other copies of the
    // account.
    EXPECT_FALSE(recorded.posted.contains(sessions[0]->UID));
}

// The edited session's project goes while the user types: deleted, the
// session stays deleted; merged into another project, the session lives on
// there and takes the typing.
TEST_F(NotesCellEditor, TypingWhileTheProjectIsDeletedOrMerged) {
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged" : "deleted");
        auto from = newProject(merged ? QStringLiteral("Merged") : QStringLiteral("Deleted"));
        auto into = newProject(QStringLiteral("Into"));
        // Made in the project that is about to go, with the editor opened before that happens, so
        // the typing is pending when the project disappears.
        auto s = newSession(from, 600, QStringLiteral("before"));
        list->AddRow({from->Name(), QStringLiteral("before"), QStringLiteral("0:10")}, s);
        QPointer<ccMultiLineTextArea> editor = open(list->RowCount() - 1);
        ASSERT_FALSE(editor.isNull());
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), QStringLiteral(" typed"));
        if (merged)
            app->ProjectKeeper->MergeProjects(into, from);
        else
            app->ProjectKeeper->Delete(from);
        // What the deletion or merge itself posts is delivered and cleared here; the check below
        // is about the closing of the editor alone.
        flush();
        clearRecorders();
        QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }, 1000));
        flush();
        if (merged) {
            // Looked up by UID and not through s, so the check is on the session the keeper holds
            // after the merge.
            const auto live = app->SessionKeeper->GetSession(s->UID);
            ASSERT_TRUE(live);
            EXPECT_EQ(live->myProject(), into);
            EXPECT_EQ(live->Comment(), QStringLiteral("before typed"));
        } else {
            EXPECT_TRUE(s->Deleted());
            // The keeper must not find it again: saving the typing may not revive a session that
            // went with its project.
            EXPECT_FALSE(app->SessionKeeper->GetSession(s->UID));
            EXPECT_FALSE(recorded.posted.contains(s->UID));
        }
    }
}

TEST_F(NotesCellEditor, ListDestroyedWhileEditing) {
    fillRows(2, QStringLiteral("before"));
    QPointer<ccMultiLineTextArea> editor = open(1);
    QTest::keyClicks(editor->taEdit(), QStringLiteral("x"));
    delete list;
    list = nullptr;
    // Deleting the list leaves the editor alive, as its parent is the window. It has to manage
    // without the list from here on.
    ASSERT_FALSE(editor.isNull()) << "the editor belongs to the window";
    // Called directly, as fitting the height normally depends on where the list ends; with the
    // list gone it must still return.
    editor->SetWindowHeight();
    QTest::keyClick(editor->taEdit(), Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }, 1000));
    // The typing is saved to the session even without a list. Only the x is looked for, as the
    // test did not place the cursor before typing.
    EXPECT_TRUE(sessions[1]->Comment().contains(QLatin1Char('x')));
}

TEST_F(NotesCellEditor, Screenshot) {
    fillRows(6, QStringLiteral("call the client"));
    list->SetCell(2, 1, QStringLiteral("Draft the offer\nand send it"));
    // Left open so that the grab shows the editor over its two-line cell.
    open(2);
    // The environment variable chooses where the picture goes; without it the picture lands in the
    // test's home folder.
    QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
    if (folder.isEmpty())
        folder = TestHome::path() + QStringLiteral("/shots");
    // QImage::save does not create folders, so a missing one would make it fail.
    QDir().mkpath(folder);
    const QImage image = window->grab().toImage();
    // Checks that the picture was written, not what it shows; judging that is left to whoever
    // opens it.
    EXPECT_TRUE(image.save(folder + QStringLiteral("/notes-cell-editor.png")));
    list->CloseCommentEditing();
}

}  // namespace
