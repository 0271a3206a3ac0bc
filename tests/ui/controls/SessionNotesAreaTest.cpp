// The session notes field over real sessions and their buses: the states it
// goes through as a table of steps, the cue text, keys that leave it, a
// deletion while typing and a failing save that keeps the edits pending.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/ui/controls/NotesTypingCases.h"
#include "tests/ui/ShellRecorder.h"

#include "ui/controls/CommentOldVersion1.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

using notes_typing::kEditsInside;
using notes_typing::kTypedIntoNotes;
using notes_typing::typeInto;

class SessionNotesArea : public WithShellRecorder<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new CommentOldVersion1(window.get());
        other = new QPlainTextEdit(window.get());
        layout->addWidget(field);
        layout->addWidget(other);
        window->resize(300, 200);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        CloudRecordsFixture::TearDown();
    }
    void focusIn() {
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
    }
    void focusElsewhere() {
        other->setFocus();
        ASSERT_FALSE(field->hasFocus());
    }
    void deliver(const std::shared_ptr<Session>& s) {
        if (s->BusIfAny())
            s->Bus()->ProcessQueue(true);
        flush();
    }
    QString colour() const { return field->palette().color(QPalette::Text).name(); }

    std::shared_ptr<Project> acme;
    std::unique_ptr<QWidget> window;
    CommentOldVersion1* field = nullptr;
    QPlainTextEdit* other = nullptr;
};

TEST_F(SessionNotesArea, StatesFromBindingTypingAndSwitching) {
    auto empty = newSession(acme, 600, QString());
    auto second = newSession(acme, 600, QStringLiteral("second notes\n\n\n\n\n\n\n\n\n\n\n\n\n\nend"));
    const QString cue = QStringLiteral("Current session notes...");

    // No session: empty and disabled, the cue never shows.
    EXPECT_EQ(field->toPlainText(), QString());
    EXPECT_FALSE(field->isEnabled());

    // Empty notes without focus: the grey cue text.
    field->SetSession(empty);
    EXPECT_EQ(field->toPlainText(), cue);
    EXPECT_EQ(colour(), QStringLiteral("#7f7f7f"));
    EXPECT_TRUE(field->isEnabled());
    EXPECT_FALSE(field->DirtyData);

    // Focus empties it, black; leaving without typing writes nothing.
    focusIn();
    EXPECT_EQ(field->toPlainText(), QString());
    EXPECT_EQ(colour(), QStringLiteral("#000000"));
    EXPECT_FALSE(field->DirtyData);
    focusElsewhere();
    EXPECT_EQ(empty->Comment(), QString());
    EXPECT_EQ(field->toPlainText(), QString()) << "nothing shows the cue until the next refresh";

    // Typing marks the edit; a post for the bound session leaves the typing
    // alone, a post for another session is not handled.
    focusIn();
    QTest::keyClicks(field, QStringLiteral("typed"));
    EXPECT_TRUE(field->DirtyData);
    EXPECT_TRUE(asked.contains(QStringLiteral("AvoidCPUforX 10"))) << "typing asks to hold background work back";
    empty->Update(false, false, std::nullopt, false);
    deliver(empty);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("typed"));
    EXPECT_TRUE(field->ReceiveBC(QVariant::fromValue(empty)));
    EXPECT_FALSE(field->ReceiveBC(QVariant::fromValue(second)));
    EXPECT_FALSE(field->ReceiveBC(QVariant(QStringLiteral("text"))));

    // The same session again changes nothing, even with edits pending.
    field->SetSession(empty);
    EXPECT_TRUE(field->DirtyData);
    EXPECT_EQ(empty->Comment(), QString());

    // Another session: the typing goes into the first before the second's
    // notes show, scrolled to the top.
    field->verticalScrollBar()->setValue(field->verticalScrollBar()->maximum());
    field->SetSession(second);
    EXPECT_EQ(empty->Comment(), QStringLiteral("typed"));
    EXPECT_EQ(field->toPlainText(), second->Comment());
    EXPECT_EQ(field->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(field->DirtyData);

    // Notes changed elsewhere show up through the session's bus.
    second->SetComment(QStringLiteral("changed elsewhere"));
    deliver(second);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("changed elsewhere"));
    // The first session's posts no longer reach the field.
    empty->SetComment(QStringLiteral("first changed"));
    deliver(empty);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("changed elsewhere"));
}

TEST_F(SessionNotesArea, TheCueIsToldFromNotesByStateNotByText) {
    for (const QString& text : {QStringLiteral("Current session notes..."), QStringLiteral("CURRENT SESSION NOTES...")}) {
        SCOPED_TRACE(text.toStdString());
        // Typed to read like the cue: stored as notes.
        auto typed = newSession(acme, 600, QString());
        field->SetSession(typed);
        EXPECT_EQ(colour(), QColor(0x7F, 0x7F, 0x7F).name()) << "the cue";
        focusIn();
        EXPECT_TRUE(field->toPlainText().isEmpty()) << "the cue goes";
        QTest::keyClicks(field, text);
        EXPECT_TRUE(field->DirtyData);
        focusElsewhere();
        EXPECT_EQ(typed->Comment(), text);
        EXPECT_FALSE(field->DirtyData);

        // Notes that read like the cue stay when the field is clicked into.
        auto stored = newSession(acme, 600, text);
        field->SetSession(stored);
        clearRecorders();
        focusIn();
        EXPECT_EQ(field->toPlainText(), text);
        QTest::keyClicks(field, QStringLiteral("!"));
        focusElsewhere();
        EXPECT_EQ(stored->Comment(), text + QStringLiteral("!"));
    }
}

TEST_F(SessionNotesArea, UntouchedNotesStayAsTheyWereAndNewerNotesSurvive) {
    const struct {
        const char* name;
        QString notes;
    } texts[] = {
        {"CR LF", QStringLiteral("first\r\nsecond")},
        {"lone CR", QStringLiteral("first\rsecond")},
        {"no-break space", QStringLiteral("10\u00A0km")},
        {"U+2028", QStringLiteral("one\u2028two")},
        {"tabs", QStringLiteral("\tcol\tcol")},
        {"non-BMP", QString::fromUtf8("\xF0\x9F\x98\x80 done")},
        {"20,000 characters", QString(20000, QLatin1Char('x'))},
    };
    enum Way { FocusOut, Enter, Tab, Switching, Closing };
    for (const auto& t : texts) {
        for (Way way : {FocusOut, Enter, Tab, Switching, Closing}) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(way));
            auto s = newSession(acme, 600, t.notes);
            auto next = newSession(acme, 600, QStringLiteral("next"));
            field->SetSession(s);
            flush();
            clearRecorders();
            focusIn();
            switch (way) {
            case FocusOut: focusElsewhere(); break;
            case Enter: QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier); break;
            case Tab: QTest::keyClick(field, Qt::Key_Tab); break;
            case Switching: field->SetSession(next); break;
            case Closing: field->Close(); break;
            }
            flush();
            EXPECT_EQ(s->Comment(), t.notes);
            EXPECT_FALSE(recorded.posted.contains(s->UID));
            EXPECT_FALSE(onBus.posted.contains(s->UID));
            if (way == Closing) {
                // A closed field is done: the next case gets a new one.
                delete field;
                field = new CommentOldVersion1(window.get());
                window->layout()->addWidget(field);
                field->show();
            }
        }
    }

    // Changed elsewhere while the field has the focus: an untouched field
    // shows the newer notes; an edit at the other end keeps both changes.
    auto s = newSession(acme, 600, QStringLiteral("call Ann\r\nsend the offer"));
    field->SetSession(s);
    focusIn();
    s->SetComment(QStringLiteral("ring Ann\r\nsend the offer"));
    deliver(s);
    focusElsewhere();
    EXPECT_EQ(s->Comment(), QStringLiteral("ring Ann\r\nsend the offer"));
    focusIn();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral(" today"));
    s->SetComment(QStringLiteral("call Bo\r\nsend the offer"));
    deliver(s);
    focusElsewhere();
    EXPECT_EQ(s->Comment(), QStringLiteral("call Bo\r\nsend the offer today"));
}

// The characters around the typing stay as they were stored, whatever they
// are, at either end of the notes.
TEST_F(SessionNotesArea, TypingAtEitherEndKeepsEveryStoredCharacter) {
    for (const auto& t : kTypedIntoNotes) {
        for (bool atEnd : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (atEnd ? ", at the end" : ", at the start"));
            auto s = newSession(acme, 600, t.notes);
            field->SetSession(s);
            focusIn();
            field->moveCursor(atEnd ? QTextCursor::End : QTextCursor::Start);
            QTest::keyClicks(field, atEnd ? QStringLiteral(" x") : QStringLiteral("y "));
            focusElsewhere();
            EXPECT_EQ(s->Comment(), atEnd ? t.notes + QStringLiteral(" x") : QStringLiteral("y ") + t.notes);
        }
    }
}

TEST_F(SessionNotesArea, EditsInsideTheNotesKeepTheStoredCharactersAroundThem) {
    for (const auto& e : kEditsInside) {
        SCOPED_TRACE(e.name);
        auto s = newSession(acme, 600, e.notes);
        field->SetSession(s);
        focusIn();
        const int at = field->toPlainText().indexOf(e.after);
        ASSERT_GE(at, 0) << field->toPlainText().toStdString();
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(at + int(e.after.size()));
        field->setTextCursor(cursor);
        typeInto(field, e.typed);
        focusElsewhere();
        EXPECT_EQ(s->Comment(), e.expected);
    }
}

TEST_F(SessionNotesArea, EnterAndTabLeaveAndSaveReturnInsertsALine) {
    auto s = newSession(acme, 600, QStringLiteral("a"));
    field->SetSession(s);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool leaves;
        const char* notes;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, false, "a"},
        {Qt::Key_Enter, Qt::KeypadModifier, true, "a\nb"},
        {Qt::Key_Tab, Qt::NoModifier, true, "a\nbb"},
    };
    int n = 0;
    for (const auto& c : cases) {
        focusIn();
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, n == 0 ? QString() : QStringLiteral("b"));
        QTest::keyClick(field, c.key, c.modifiers);
        EXPECT_EQ(field->hasFocus(), !c.leaves) << "key " << n;
        EXPECT_EQ(s->Comment(), QString::fromUtf8(c.notes)) << "key " << n;
        ++n;
    }
    EXPECT_FALSE(field->toPlainText().contains(QLatin1Char('\t')));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("a\nbb"));
}

TEST_F(SessionNotesArea, DeletionWithPendingEditWritesNothing) {
    auto s = newSession(acme, 600, QStringLiteral("kept"));
    field->SetSession(s);
    focusIn();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral(" and more"));
    ASSERT_TRUE(field->DirtyData);
    clearRecorders();

    s->Delete(false, nullptr, false, false);
    deliver(s);
    EXPECT_EQ(field->CurrentSession(), nullptr);
    EXPECT_EQ(field->toPlainText(), QString());
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(field->DirtyData);
    EXPECT_EQ(s->Comment(), QStringLiteral("kept"));
    // No change of the deleted session is posted or recorded that could
    // bring it back.
    flush();
    EXPECT_EQ(recorded.posted.count(s->UID), 0) << recorded.posted.join(',').toStdString();
    EXPECT_EQ(onBus.posted.count(s->UID), 0);
}

// The bound session's project goes while the user types: deleted, the
// session goes with it and the field writes nothing that could bring it
// back; merged (once, or twice along a chain), the session lives on in the
// project it went to and takes the typing there.
TEST_F(SessionNotesArea, TypingWhileTheProjectIsDeletedOrMerged) {
    auto beta = newProject(QStringLiteral("Beta"));
    auto gamma = newProject(QStringLiteral("Gamma"));
    {
        SCOPED_TRACE("deleted");
        auto s = newSession(beta, 600, QStringLiteral("kept"));
        field->SetSession(s);
        focusIn();
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, QStringLiteral(" and more"));
        app->ProjectKeeper->Delete(beta);
        deliver(s);
        clearRecorders();
        focusElsewhere();
        flush();
        EXPECT_EQ(s->Comment(), QStringLiteral("kept"));
        EXPECT_TRUE(s->Deleted());
        EXPECT_FALSE(app->SessionKeeper->GetSession(s->UID));
        EXPECT_EQ(recorded.posted.count(s->UID), 0) << recorded.posted.join(',').toStdString();
        EXPECT_EQ(field->CurrentSession(), nullptr);
        EXPECT_FALSE(field->isEnabled());
    }
    for (int merges : {1, 2}) {
        SCOPED_TRACE(merges == 1 ? "merged once" : "merged twice");
        auto from = newProject(QStringLiteral("From%1").arg(merges));
        auto s = newSession(from, 600, QStringLiteral("kept"));
        field->SetSession(s);
        focusIn();
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, QStringLiteral(" and more"));
        auto middle = newProject(QStringLiteral("Middle%1").arg(merges));
        app->ProjectKeeper->MergeProjects(merges == 1 ? gamma : middle, from);
        if (merges == 2)
            app->ProjectKeeper->MergeProjects(gamma, middle);
        deliver(s);
        focusElsewhere();
        flush();
        const auto live = app->SessionKeeper->GetSession(s->UID);
        ASSERT_TRUE(live) << "the merged session is still in the store";
        EXPECT_EQ(live->myProject(), gamma);
        EXPECT_EQ(live->Comment(), QStringLiteral("kept and more"));
    }
}

TEST_F(SessionNotesArea, SavingNeedsNoCueText) {
    auto first = newSession(acme, 600, QStringLiteral("one"));
    auto second = newSession(acme, 600, QStringLiteral("two"));
    auto prefs = app->Prefs;

    // The cue is known by the field's state: typing is saved at the focus
    // loss and at a session change even while the preferences that hold the
    // cue text can't be read.
    field->SetSession(first);
    focusIn();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral("!"));
    app->Prefs.reset();
    focusElsewhere();
    EXPECT_FALSE(field->DirtyData);
    EXPECT_EQ(first->Comment(), QStringLiteral("one!"));
    app->Prefs = prefs;
    focusIn();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral("?"));
    app->Prefs.reset();
    field->SetSession(second);
    app->Prefs = prefs;
    EXPECT_EQ(first->Comment(), QStringLiteral("one!?"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("two"));
}

TEST_F(SessionNotesArea, UndoPassesOnAndClosingSaves) {
    auto s = newSession(acme, 600, QStringLiteral("x"));
    field->SetSession(s);
    EXPECT_FALSE(field->EditUndo());
    EXPECT_FALSE(field->EditSelectAll());
    EXPECT_EQ(field->textCursor().selectedText(), QStringLiteral("x"));
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::sendEvent(field, &override);
    EXPECT_FALSE(override.isAccepted()) << "the window's Undo takes the shortcut";

    focusIn();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral("yz"));
    window.reset();  // the field goes with its window
    EXPECT_EQ(s->Comment(), QStringLiteral("xyz"));
    EXPECT_EQ(s->Bus()->MemberCount(), 0) << "unsubscribed";
}

}  // namespace
