// The notes display and editor of the current session: placeholder, saving
// at every keystroke, growth with the lines, the cloud limit, and posts.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/WaitUntil.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsText.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"

// Exercises the pair of widgets that show and edit a session's notes: the display hands over to
// the editor, each edit goes straight into the session, and the display comes back some time after
// the editor loses the focus. A test binds a session to the display, shows the window, starts
// editing, and then moves the focus to a spare line edit to finish. Posts made by a change reach
// the widgets and the recorders when the test delivers them, so checks on followed text or on
// posts come after that call. The cloud preference and the file-loaded flag live outside the
// widgets and have to be put back.
class NotesEditingTest : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        // The height of 600 is what the growth test reckons with at the window's foot.
        window->resize(500, 600);
        display = new MainComment(window.get());
        display->setGeometry(20, 20, 400, 23);
        editor = new MainCommentEditing(window.get());
        display->Init(editor, &state);
        // Somewhere for the focus to go, as the editor ends its editing when another widget takes
        // it.
        other = new QLineEdit(window.get());
        other->setGeometry(20, 500, 100, 22);
    }
    void TearDown() override {
        // Reset here as well as in the tests, because a failed ASSERT leaves a test early with
        // cloud sync still on.
        app->Prefs->WinPrefSyncCloud = false;
        SessionFieldsFixture::TearDown();
    }
    // Hands over to the editor and gives it the focus, as a Tab into the notes.
    void startEditing() {
        display->TabInto();
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on and
        // reports its own failures too.
        ASSERT_TRUE(editor->hasFocus());
    }
    static QColor textColour(const QWidget* w) { return w->palette().color(QPalette::Text); }

    UIState state;
    MainComment* display = nullptr;
    MainCommentEditing* editor = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(NotesEditingTest, PlaceholderIsShownNeverStoredAndGoesWhileEditing) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60);
    display->SetSession(nullptr);
    EXPECT_FALSE(display->isVisible() && display->isVisibleTo(window.get()));
    EXPECT_TRUE(display->toPlainText().isEmpty());

    display->SetSession(s);
    EXPECT_EQ(display->toPlainText(), QStringLiteral("Notes\u2026"));
    EXPECT_EQ(textColour(display), UIStyles::GetTextColorMediumGrey());
    // The focus can go to the editor only in a shown, active window, so this comes before
    // startEditing().
    showActive();
    startEditing();
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    EXPECT_TRUE(state.MainAreaIsEditing);
    // The cue is known by its state: notes typed to read like it are notes.
    editor->setPlainText(QStringLiteral("Notes\u2026"));
    EXPECT_EQ(s->Comment(), QStringLiteral("Notes\u2026"));
    // Emptied again so that leaving the editor has a reason to bring the cue back.
    editor->setPlainText(QString());
    other->setFocus();
    // The cue is back in the editor as text, yet the session's notes stay empty: putting it there
    // must not count as typing.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Notes\u2026"));
    EXPECT_TRUE(s->Comment().isEmpty());
    EXPECT_EQ(editor->CurrentSession, nullptr) << "unbound until the display binds it again";
    ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
    EXPECT_FALSE(editor->isVisible());

    auto noted = sessionAt(2026, 12, 15, 10, 0, 60, QStringLiteral("call Ann"));
    display->SetSession(noted);
    EXPECT_EQ(display->toPlainText(), QStringLiteral("call Ann"));
    // The colour tells real notes from the cue, which was medium grey above.
    EXPECT_EQ(textColour(display), UIStyles::GetTextColorDarkGrey());
}

TEST_F(NotesEditingTest, EveryKeystrokeIsStoredStampedPostedAndRecorded) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60);
    display->SetSession(s);
    showActive();
    startEditing();
    QString typed;
    for (const QChar c : QStringLiteral("Fix it")) {
        const Date before = s->GetLastModified();
        clearRecorders();
        // Moves the test's clock on before the key, so the new stamp can be later than the one
        // read above.
        advance(5);
        QTest::keyClick(editor, c.toLatin1());
        typed += c;
        EXPECT_EQ(s->Comment(), typed);
        deliver(s);
        // The recorder was cleared before the key, so this demands exactly one post for it,
        // neither none nor a repeat.
        EXPECT_EQ(recorded.posted, QStringList{s->UID}) << typed.toStdString();
        EXPECT_GT(s->GetLastModified(), before) << typed.toStdString();
        EXPECT_FALSE(s->Freeze);
    }
    // The display, hidden behind the editor, followed through the post.
    EXPECT_EQ(display->toPlainText(), QStringLiteral("Fix it"));
    // Notes changed elsewhere replace the editor's text at once.
    s->SetComment(QStringLiteral("from the phone"));
    deliver(s);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("from the phone"));
    // Escape ends the editing and keeps the text.
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !editor->isVisible(); }));
    EXPECT_EQ(s->Comment(), QStringLiteral("from the phone"));
}

// N1: notes last changed on a computer whose clock runs ahead (minutes, a
// day, a month less a day). A key typed here is a later change than the
// version it changes: stamped earlier, the next sync would take that
// version, unchanged, for the newer one and give the notes typed here up.
TEST_F(NotesEditingTest, AKeyTypedIsLaterThanNotesStampedByAClockAhead) {
    showActive();
    for (int64_t ahead : {int64_t(600), int64_t(86400), int64_t(29) * 86400}) {
        SCOPED_TRACE(std::to_string(ahead) + " seconds ahead");
        auto s = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("call Ann"));
        const Date now = Date::now();
        // The stamp is moved ahead with its GMT offset kept, so the two dates differ in time
        // alone. The largest step is 29 days, or 2,505,600 seconds.
        s->SetLastModified(Date::fromUnixSeconds(now.UnixSeconds() + double(ahead), now.GMTOffset()));
        Date before = s->GetLastModified();
        display->SetSession(s);
        startEditing();
        editor->moveCursor(QTextCursor::End);
        // Two keys, because the second must also be later than the stamp the first one left, which
        // is itself still ahead of this clock.
        for (const char c : {'!', '?'}) {
            clearRecorders();
            QTest::keyClick(editor, c);
            deliver(s);
            EXPECT_EQ(recorded.posted, QStringList{s->UID});
            EXPECT_GT(s->GetLastModified(), before)
                << c << ": " << s->GetLastModified().SQLDateTime().toStdString() << " after "
                << before.SQLDateTime().toStdString();
            before = s->GetLastModified();
        }
        EXPECT_EQ(s->Comment(), QStringLiteral("call Ann!?"));
        other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
        // Unbinds this round's session before the next round makes another one at the same hour.
        display->SetSession(nullptr);
    }
}

TEST_F(NotesEditingTest, NothingIsStoredWithoutASessionOrWithoutAFile) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("kept"));
    display->SetSession(s);
    showActive();
    startEditing();
    // With no file loaded the editor still takes the text but must not pass it on. The flag is
    // static, so it is set back before the next check.
    File::FileLoaded = false;
    editor->setPlainText(QStringLiteral("lost"));
    EXPECT_EQ(s->Comment(), QStringLiteral("kept"));
    File::FileLoaded = true;
    // Unbinds the editor alone; the file is loaded again, so the missing session is now the one
    // reason for not storing.
    editor->SetSession(nullptr);
    editor->setPlainText(QStringLiteral("lost too"));
    EXPECT_EQ(s->Comment(), QStringLiteral("kept"));
}

TEST_F(NotesEditingTest, GrowsAndShrinksWithItsLines) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60);
    display->SetSession(s);
    showActive();
    startEditing();
    editor->resize(400, 23);
    const QStringList lines{"1", "2", "3", "4", "5"};
    struct Step {
        int lines;
        int height;
    };
    // Growing and shrinking use different thresholds. The fifth line takes the height from 76 to
    // 134, going back to four keeps 134, and three brings 76. Down at one line it stays at 76
    // instead of returning to the 23 it started with.
    for (const Step& step : {Step{1, 23}, Step{2, 76}, Step{3, 76}, Step{4, 76}, Step{5, 134}, Step{4, 134},
                             Step{3, 76}, Step{2, 76}, Step{1, 76}}) {
        editor->setPlainText(lines.mid(0, step.lines).join(QLatin1Char('\n')));
        EXPECT_EQ(editor->LineCount(), step.lines);
        EXPECT_EQ(editor->height(), step.height) << step.lines << " lines";
    }
    // A growth that would pass the window's foot takes its height less 50.
    editor->move(20, 560);
    // From y 560, growing to 76 would end at 636, past the window's 600, so the height becomes 600
    // - 50 = 550.
    editor->resize(400, 23);
    editor->setPlainText(QStringLiteral("1\n2"));
    EXPECT_EQ(editor->height(), 550);
    // Soft-wrapped lines count as the layout shows them.
    editor->move(20, 20);
    editor->resize(120, 300);
    // One paragraph without a newline or a space, so a count above 2 can come only from wrapping
    // in the narrow editor.
    editor->setPlainText(QString(200, QLatin1Char('w')));
    EXPECT_GT(editor->LineCount(), 2);
}

TEST_F(NotesEditingTest, CloudSyncKeepsTheFirstFifteenThousandCharactersNeverHalfACharacter) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    // The emoji is character 15,000: units 14,999 and 15,000.
    const QString pasted = QString(14999, QLatin1Char('a')) + emoji + QString(5000, QLatin1Char('b'));
    QStringList shown;
    // Collects message boxes instead of showing them; the list must still be empty at the end, so
    // cutting a paste raises none.
    ModuleMsgBoxThreadSafe::setPresenter([&](const QString& m) { shown << m; });
    for (bool cloud : {false, true}) {
        app->Prefs->WinPrefSyncCloud = false;  // the records' team member needs it off
        auto s = sessionAt(2026, 12, 15, 9, 0, 60);
        app->Prefs->WinPrefSyncCloud = cloud;
        display->SetSession(s);
        showActive();
        startEditing();
        // The paste has 14,999 + 2 + 5,000 = 20,001 units. With cloud sync on, 15,000 characters
        // are kept, which is 15,001 units because the emoji takes two; cutting at 15,000 units
        // would split it.
        editor->insertPlainText(pasted);
        if (cloud) {
            EXPECT_EQ(s->Comment(), QString(14999, QLatin1Char('a')) + emoji);
            EXPECT_EQ(editor->toPlainText().size(), 15001);
        } else {
            EXPECT_EQ(s->Comment(), pasted);
        }
        EXPECT_FALSE(s->Comment().back().isHighSurrogate()) << "no half character";
        other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
    }
    // The presenter refers to the local list, so it must be gone before the test returns.
    ModuleMsgBoxThreadSafe::setPresenter({});
    EXPECT_EQ(shown, QStringList()) << shown.join(u'|').toStdString();
    // One past the emoji: 14,999 'a's, the emoji, one more 'a'.
    EXPECT_EQ(Utils::CutToCharacters(QString(14998, QLatin1Char('a')) + emoji + QStringLiteral("xyz"), 15000),
              QString(14998, QLatin1Char('a')) + emoji + QStringLiteral("x"));
}

TEST_F(NotesEditingTest, DisplayFollowsPostsAndDeletions) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("a"));
    auto another = sessionAt(2026, 12, 15, 10, 0, 60, QStringLiteral("b"));
    display->SetSession(s);
    // The result says whether the display took over new text: false for its own session with
    // unchanged notes and for another session, true once the notes differ.
    EXPECT_FALSE(display->ReceiveBC(QVariant::fromValue(s)));
    EXPECT_FALSE(display->ReceiveBC(QVariant::fromValue(another)));
    s->SetComment(QStringLiteral("changed"));
    EXPECT_TRUE(display->ReceiveBC(QVariant::fromValue(s)));
    EXPECT_EQ(display->toPlainText(), QStringLiteral("changed"));

    display->ReceiveBCDelete(QVariant::fromValue(another));
    EXPECT_EQ(display->CurrentSession, s);
    // Announcing the bound session's deletion unbinds the editor along with the display, so later
    // typing has no session to go into.
    display->ReceiveBCDelete(QVariant::fromValue(s));
    EXPECT_EQ(display->CurrentSession, nullptr);
    EXPECT_EQ(editor->CurrentSession, nullptr);
    EXPECT_FALSE(display->isVisibleTo(window.get()));
}

TEST_F(NotesEditingTest, AContextMenuDoesNotEndTheEditing) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60);
    display->SetSession(s);
    showActive();
    startEditing();
    // The event is sent by hand and the real focus does not move. Its reason is what lets the
    // editor tell a menu opening from the user leaving.
    QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(editor, &toMenu);
    EXPECT_EQ(editor->CurrentSession, s);
    editor->insertPlainText(QStringLiteral("after the menu"));
    EXPECT_EQ(s->Comment(), QStringLiteral("after the menu"));
}

// Notes the editor would change as it loads them, and notes that read like
// the cue.
const struct {
    const char* name;
    // Qt's plain text gives a no-break space back as a space and U+2028 as a newline, so writing
    // the editor's text back on leaving would alter such notes.
    QString notes;
} kStoredNotes[] = {
    {"CR LF", QStringLiteral("first\r\nsecond")},
    {"lone CR", QStringLiteral("first\rsecond")},
    {"no-break space", QStringLiteral("10\u00A0km")},
    {"U+2028", QStringLiteral("one\u2028two")},
    {"tabs", QStringLiteral("\tcol\tcol")},
    {"non-BMP", QString::fromUtf8("\xF0\x9F\x98\x80 done")},
    {"20,000 characters", QString(20000, QLatin1Char('x'))},
    {"the cue text", QStringLiteral("Notes\u2026")},
    {"the cue text in another case", QStringLiteral("NOTES\u2026")},
};

TEST_F(NotesEditingTest, EditingWithoutTypingLeavesTheNotesAsTheyWere) {
    enum Way { Escape, Tab, ClickElsewhere };
    const struct {
        Way way;
        const char* name;
    } ways[] = {{Escape, "Escape"}, {Tab, "Tab"}, {ClickElsewhere, "click elsewhere"}};
    showActive();
    for (const auto& t : kStoredNotes) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(t.name) + ", " + w.name);
            // Made while cloud sync is off, which the end of each round restores.
            auto s = sessionAt(2026, 12, 15, 9, 0, 60, t.notes);
            const Date stamped = s->GetLastModified();
            // The limit applies to typing only.
            app->Prefs->WinPrefSyncCloud = true;
            display->SetSession(s);
            deliver(s);
            // Drops what creating and binding the session posted, so the checks below see the
            // visit to the editor alone.
            clearRecorders();
            startEditing();
            // Lengths are compared, since characters may be replaced one for one. CR LF becomes a
            // single newline: "first", CR LF, "second" is 13 units stored and 12 shown.
            EXPECT_EQ(editor->toPlainText().size(), QString(t.notes).replace("\r\n", "\n").size())
                << "the notes are shown, not emptied";
            switch (w.way) {
            case Escape: QTest::keyClick(editor, Qt::Key_Escape); break;
            case Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
            case ClickElsewhere: other->setFocus(); break;
            }
            // Makes sure the focus has left the editor whichever way was taken; after the click
            // case it changes nothing.
            other->setFocus();
            ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
            deliver(s);
            EXPECT_EQ(s->Comment(), t.notes);
            // An unchanged stamp matters as much as unchanged text, because a newer one would make
            // a mere look at the notes pass for an edit.
            EXPECT_EQ(s->GetLastModified(), stamped);
            EXPECT_TRUE(recorded.posted.isEmpty());
            EXPECT_FALSE(onBus.posted.contains(s->UID));
            app->Prefs->WinPrefSyncCloud = false;
        }
    }
}

TEST_F(NotesEditingTest, TypingChangesOnlyWhatWasTypedAndNewerNotesStay) {
    const QString stored = QStringLiteral("call Ann\r\nsend the offer");
    auto s = sessionAt(2026, 12, 15, 9, 0, 60, stored);
    display->SetSession(s);
    showActive();
    startEditing();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" today"));
    // The editor holds a bare newline where the session has CR LF, so the typed part must be
    // applied to the stored text, not the whole editor text copied over it.
    EXPECT_EQ(s->Comment(), stored + QStringLiteral(" today")) << "the CR LF stays";

    // Changed elsewhere while open: the editor shows the newer notes, and
    // the next key goes into them.
    s->SetComment(QStringLiteral("from the phone\r\nline two"));
    deliver(s);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("from the phone\nline two"));
    EXPECT_EQ(s->Comment(), QStringLiteral("from the phone\r\nline two"));
    // The delivered notes replaced the editor's text, so the cursor is put at the end again before
    // typing.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("!"));
    EXPECT_EQ(s->Comment(), QStringLiteral("from the phone\r\nline two!"));
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));

    // Long notes with cloud sync on: typing past them is held back and said.
    const QString longNotes = QString(19990, QLatin1Char('n')) + QStringLiteral("0123456789");
    s->SetComment(longNotes);
    deliver(s);
    app->Prefs->WinPrefSyncCloud = true;
    display->SetSession(s);
    startEditing();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("ab"));
    EXPECT_TRUE(editor->LimitNoticeShown);
    // Neither key is stored, and the existing notes are not cut down to the limit either.
    EXPECT_EQ(s->Comment(), longNotes);
    EXPECT_EQ(editor->toPlainText(), longNotes);
}
