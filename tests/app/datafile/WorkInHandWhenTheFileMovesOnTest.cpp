// Work the user has typed into an open editor and not yet confirmed when the
// data file's life moves on: another file opened, a new file made, the
// program quit, an auto-save. What was typed is kept in the file it was typed
// in; it never lands in the next file, which began as a copy of the first and
// so holds a session of the same UID.
#include "tests/app/MainWindowProgramFixture.h"

#include "ui/controls/ChangeArrows.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "storage/journal/RecoveryJournal.h"
#include "tests/support/QtPrinters.h"

#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>

namespace {

// Typed notes with markup, an ampersand, a line break and a character
// outside the BMP.
const QString kTyped = QStringLiteral("Draft & <b>x</b>\nzwei \U0001F600");

class WorkInHandWhenTheFileMovesOn : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ccMultiLineTextArea*>(w) != nullptr;
    }

    // A: the data file, Design's session S of one hour with notes "old".
    // B: "Other.bwd", a copy of A whose S has notes "b-notes". A is loaded in
    // a front main window.
    void twoFiles(MainWindow*& w) {
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
        app->AfterDataCreated();
        auto s = addSession(app->ProjectKeeper->FindProject(QStringLiteral("Design")), 3600, QStringLiteral("old"));
        uid = s->UID;
        ASSERT_TRUE(File::SaveFile());
        other = dir->path() + QStringLiteral("/Other.bwd");
        s->SetComment(QStringLiteral("b-notes"));
        app->Prefs->FilePath = FolderItem(other);
        ASSERT_TRUE(File::SaveFile());
        s->SetComment(QStringLiteral("old"));
        app->Prefs->FilePath = FolderItem(dataPath());
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    }

    std::shared_ptr<Session> S() const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->UID == uid)
                return s;
        return nullptr;
    }

    // "notes / duration in seconds" of S in the file at path, as the next
    // run reads it.
    QString onDisk(const QString& path) {
        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
        File::FileLoaded = false;
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(path)));
        const auto s = S();
        return s ? QStringLiteral("%1 / %2").arg(s->Comment()).arg(s->GetTimeUnrounded()) : QStringLiteral("(no S)");
    }

    // The user clicks into the field of the active window.
    static void focusIn(QWidget* f) {
        f->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([f] { return f->hasFocus(); }));
    }

    // The main window showing S for editing, as a click on its row does.
    void editInMainWindow(MainWindow* w) {
        w->SetCurrentSession(S());
        w->TheUIState()->MainAreaIsEditing = true;
    }

    struct Editor {
        const char* what;
        // Types into an open editor of S, leaving it unconfirmed.
        std::function<void(WorkInHandWhenTheFileMovesOn&, MainWindow*)> type;
        // S as the typing, once kept, makes it ("notes / seconds").
        QString kept;
    };
    std::vector<Editor> editors() const {
        return {
            {"the session list's notes editor",
             [](WorkInHandWhenTheFileMovesOn& t, MainWindow* w) {
                 SessionBox_o* list = w->SessionBox();
                 int row = -1;
                 ASSERT_TRUE(waitUntil([&] {
                     for (int i = 0; i < list->ListCount(); ++i)
                         if (auto d = std::dynamic_pointer_cast<RowData>(list->RowTag(i)); d && d->GetSession() == t.S())
                             row = i;
                     return row >= 0;
                 }));
                 ASSERT_TRUE(list->EditComments(row, -1));
                 ASSERT_TRUE(list->CommentEditingTextArea);
                 list->CommentEditingTextArea->taEdit()->setPlainText(kTyped);
             },
             kTyped + QStringLiteral(" / 3600")},
            {"the main window's notes editor",
             [](WorkInHandWhenTheFileMovesOn& t, MainWindow* w) {
                 t.editInMainWindow(w);
                 auto* display = w->ControlAs<MainComment>(QStringLiteral("taMainComment"));
                 auto* editor = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
                 display->DisplayTextField(true);
                 QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                 QApplication::sendEvent(editor, &in);
                 editor->setPlainText(kTyped);
             },
             kTyped + QStringLiteral(" / 3600")},
            {"the main window's start-end field, a later end typed",
             [](WorkInHandWhenTheFileMovesOn& t, MainWindow* w) {
                 t.editInMainWindow(w);
                 auto* f = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
                 ASSERT_NO_FATAL_FAILURE(focusIn(f));
                 // The session's start as the field shows it, three hours on.
                 const QString start = f->text().section(QLatin1Char('-'), 0, 0);
                 const QTime from = QTime::fromString(start.left(5), QStringLiteral("HH:mm"));
                 ASSERT_TRUE(from.isValid()) << f->text().toStdString();
                 f->setText(start + QLatin1Char('-') + from.addSecs(3 * 3600).toString(QStringLiteral("HH:mm")));
                 f->CurrentEditsWaitingParsing = true;
             },
             QStringLiteral("old / 10800")},
        };
    }

public:
    QString uid;
    QString other;
};

// O1, O2, O3, N1, Q1: each editor typed in and left, then the
// file's life moves on. A keeps what was typed; B, whose S shares the UID,
// keeps its own "b-notes" and hour, in memory and after its save.
TEST_F(WorkInHandWhenTheFileMovesOn, TheTypingIsKeptInItsOwnFileAndNoOther) {
    struct Event {
        const char* what;
        // Moves the file's life on.
        std::function<void(WorkInHandWhenTheFileMovesOn&)> run;
        // The file loaded afterwards (none after a quit).
        bool bLoaded;
    };
    const Event events[] = {
        {"File > Open of B", [](WorkInHandWhenTheFileMovesOn& t) { EXPECT_TRUE(t.app->mFileOpen(FolderItem(t.other))); },
         true},
        {"B handed over by the desktop",
         [](WorkInHandWhenTheFileMovesOn& t) { t.app->Event_OpenDocument(FolderItem(t.other)); }, true},
        {"File > New",
         [](WorkInHandWhenTheFileMovesOn& t) {
             t.dialogs.files = {FolderItem(t.dir->path() + QStringLiteral("/New.bwd"))};
             EXPECT_TRUE(t.app->mFileNew(true));
         },
         false},
        {"Quit", [](WorkInHandWhenTheFileMovesOn& t) { EXPECT_FALSE(t.app->Event_CancelClose()); }, false},
    };
    for (const Event& event : events) {
        for (const Editor& editor : editors()) {
            SCOPED_TRACE(std::string(event.what) + ", " + editor.what);
            startNewShell();
            File::FileLoaded = false;
            MainWindow* w = nullptr;
            ASSERT_NO_FATAL_FAILURE(twoFiles(w));
            ASSERT_NO_FATAL_FAILURE(editor.type(*this, w));

            event.run(*this);
            QCoreApplication::processEvents();
            if (event.bLoaded) {
                ASSERT_TRUE(File::FileLoaded);
                ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(other));
                ASSERT_TRUE(S());
                EXPECT_EQ(QStringLiteral("%1 / %2").arg(S()->Comment()).arg(S()->GetTimeUnrounded()),
                          QStringLiteral("b-notes / 3600"))
                    << "B in memory";
                // Whatever the windows of B do as the next turns go by.
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
                ASSERT_TRUE(File::SaveFile());
                EXPECT_EQ(onDisk(other), QStringLiteral("b-notes / 3600")) << "B after its save";
            } else {
                EXPECT_EQ(onDisk(other), QStringLiteral("b-notes / 3600")) << "B untouched";
            }
            EXPECT_EQ(onDisk(dataPath()), editor.kept) << "A holds the typing";
            if (app->IsQuiting())
                startNewShell();
        }
    }
}

// A1: an auto-save while an editor holds typing saves the data
// and leaves the editor as it was: the typing is still there, and once
// confirmed it reaches the file.
TEST_F(WorkInHandWhenTheFileMovesOn, AnAutoSaveLeavesTheEditorItsTyping) {
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(twoFiles(w));
    SessionBox_o* list = w->SessionBox();
    ASSERT_NO_FATAL_FAILURE(editors()[0].type(*this, w));
    QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
    ASSERT_TRUE(editor);

    S()->SetDurationNotIncludingRunningTimer(5400);  // other work since the last save
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->FileKeeper->Dirty);
    ASSERT_TRUE(editor) << "the editor closed under the user";
    EXPECT_EQ(editor->taEdit()->toPlainText(), kTyped);
    EXPECT_TRUE(bytesOf(dataPath()).contains("5400")) << "the auto-save wrote the other work";

    list->CloseCommentEditing();
    EXPECT_EQ(S()->Comment(), kTyped);
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(onDisk(dataPath()), kTyped + QStringLiteral(" / 5400"));
}

}  // namespace

namespace {

// Q2, Q4: a close whose save fails asks the user. While the question
// waits, S's notes are typed in the list's editor and left (the list stays
// usable behind a question of the system's own). File > New's Cancel: the
// program stays as it was, S timing again, its typing kept; a later save
// holds it. The quit's Close Without Saving (a quit offers no Cancel): the
// file on disk keeps the notes it had, nothing typed since.
TEST_F(WorkInHandWhenTheFileMovesOn, ACloseQuestionLeavesOrGivesUpTheTypingAsAnswered) {
    const struct {
        const char* what;
        UserDialogs::Answer answer;
        bool cancelled;
        QString onDiskAfter;
        // Closes the file; true when the close was cancelled.
        std::function<bool(WorkInHandWhenTheFileMovesOn&)> close;
    } rows[] = {
        {"File > New, Cancel", UserDialogs::Answer::Cancel, true, kTyped + QStringLiteral(" / 3600"),
         [](WorkInHandWhenTheFileMovesOn& t) {
             t.dialogs.files = {FolderItem(t.dir->path() + QStringLiteral("/New.bwd"))};
             return !t.app->mFileNew(true);
         }},
        {"Quit, Close Without Saving", UserDialogs::Answer::Other, false, QStringLiteral("old / 3600"),
         [](WorkInHandWhenTheFileMovesOn& t) { return t.app->Event_CancelClose(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        startNewShell();
        File::FileLoaded = false;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(twoFiles(w));
        S()->StartTiming(false);
        ASSERT_TRUE(S()->IsTiming());
        const qint64 timedBefore = S()->GetTimeUnrounded();

        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        bool typedDuringTheQuestion = false;
        dialogs.onQuestion = [&](const QString& q) {
            if (!q.startsWith(QStringLiteral("Your data could not be saved.")) || typedDuringTheQuestion)
                return;
            typedDuringTheQuestion = true;
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
            editors()[0].type(*this, w);
        };
        dialogs.answers = {row.answer};
        const bool cancelled = row.close(*this);
        dialogs.onQuestion = nullptr;
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        ASSERT_TRUE(typedDuringTheQuestion) << "no question was asked";
        EXPECT_EQ(cancelled, row.cancelled);
        if (row.cancelled) {
            ASSERT_TRUE(File::FileLoaded);
            EXPECT_FALSE(app->IsQuiting());
            ASSERT_TRUE(S());
            EXPECT_TRUE(S()->IsTiming()) << "the timer the close stopped runs again";
            EXPECT_EQ(S()->GetTimeUnrounded(), timedBefore);
            EXPECT_FALSE(app->Prefs->DateWentIdle().has_value()) << "no time away offered for a quit not made";
            if (w->SessionBox()->CommentEditingTextArea)
                w->SessionBox()->CloseCommentEditing();
            EXPECT_EQ(S()->Comment(), kTyped);
            S()->StopTiming(true, true);
            S()->SetDurationNotIncludingRunningTimer(3600);
            ASSERT_TRUE(File::SaveFile());
        }
        EXPECT_EQ(onDisk(dataPath()), row.onDiskAfter);
        EXPECT_EQ(onDisk(other), QStringLiteral("b-notes / 3600"));
        startNewShell();
    }
}

}  // namespace

namespace {

// O6, N2: an open or a new file given up at its first question
// leaves the file that was loaded in use. Open and New end the editing and
// save before they ask (the owner question comes after that save, the new
// file's place is asked before the close), so the typing is in A, in memory
// and on disk, and nothing of it in the file that was not opened.
TEST_F(WorkInHandWhenTheFileMovesOn, AnOpenOrNewGivenUpKeepsTheTypingInTheLoadedFile) {
    const struct {
        const char* what;
        // Gives the command up at its question; false when it did.
        std::function<bool(WorkInHandWhenTheFileMovesOn&, const QString& danas)> run;
        const char* question;
    } rows[] = {
        {"File > Open of Dana's file, Cancel at the owner question",
         [](WorkInHandWhenTheFileMovesOn& t, const QString& danas) {
             t.dialogs.answers = {UserDialogs::Answer::Cancel};
             return t.app->mFileOpen(FolderItem(danas));
         },
         "Opening a file that belongs to Dana Lee."},
        {"File > New, its save dialog cancelled",
         [](WorkInHandWhenTheFileMovesOn& t, const QString&) {
             t.dialogs.files.clear();
             return t.app->mFileNew(true);
         },
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        startNewShell();
        File::FileLoaded = false;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(twoFiles(w));
        // Dana's file: a copy of A saved as hers.
        const QString danas = dir->path() + QStringLiteral("/Dana.bwd");
        File::SetCurrentEmployee(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        app->Prefs->FilePath = FolderItem(danas);
        ASSERT_TRUE(File::SaveFile());
        File::SetCurrentEmployee(QString(), QString());
        app->Prefs->FilePath = FolderItem(dataPath());
        const QByteArray danasBytes = bytesOf(danas);

        ASSERT_NO_FATAL_FAILURE(editors()[0].type(*this, w));
        QPointer<ccMultiLineTextArea> editor = w->SessionBox()->CommentEditingTextArea;
        dialogs.asked.clear();
        EXPECT_FALSE(row.run(*this, danas));
        QCoreApplication::processEvents();
        if (row.question)
            EXPECT_TRUE(askedAbout(QString::fromUtf8(row.question))) << dialogs.asked.join(u'|').toStdString();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
        ASSERT_TRUE(S());
        if (editor && !editor->Closed)
            EXPECT_EQ(editor->taEdit()->toPlainText(), kTyped) << "the editor lost its typing";
        w->SessionBox()->CloseCommentEditing();
        EXPECT_EQ(S()->Comment(), kTyped);
        EXPECT_EQ(bytesOf(danas), danasBytes) << "Dana's file was written";
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(onDisk(dataPath()), kTyped + QStringLiteral(" / 3600"));
        EXPECT_EQ(onDisk(other), QStringLiteral("b-notes / 3600"));
    }
}

// A2: notes holding a CR LF, a no-break space, a line separator, a
// tab and a character outside the BMP, opened in the list's editor and left
// with Escape untouched while an auto-save runs: the notes stay exactly as
// they were, in memory and in the file.
TEST_F(WorkInHandWhenTheFileMovesOn, NotesOpenedUntouchedThroughAnAutoSaveStayExact) {
    const QString notes = QStringLiteral("a\r\nb\u00a0c\u2028d\te\U0001F600");
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(twoFiles(w));
    S()->SetComment(notes);
    ASSERT_TRUE(File::SaveFile());
    SessionBox_o* list = w->SessionBox();
    int row = -1;
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < list->ListCount(); ++i)
            if (auto d = std::dynamic_pointer_cast<RowData>(list->RowTag(i)); d && d->GetSession() == S())
                row = i;
        return row >= 0;
    }));
    ASSERT_TRUE(list->EditComments(row, -1));
    QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
    ASSERT_TRUE(editor);

    S()->SetDurationNotIncludingRunningTimer(5400);  // other work since the last save
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->FileKeeper->Dirty);
    ASSERT_TRUE(editor);
    QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !editor || editor->Closed; }));
    EXPECT_EQ(S()->Comment(), notes);
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(onDisk(dataPath()), notes + QStringLiteral(" / 5400"));
}

// A3: "1:30" typed on the list's duration is an hour and a half,
// with the auto-save coming after the whole or between its hours and its
// minutes.
TEST_F(WorkInHandWhenTheFileMovesOn, ADurationTypedAcrossAnAutoSaveIsWhatWasTyped) {
    const struct {
        const char* what;
        const char* beforeTheTick;
        const char* afterTheTick;
    } rows[] = {
        {"tick after \"1:30\"", "1:30", ""},
        {"tick after \"1:\"", "1:", "30"},
        {"tick after \"1\"", "1", ":30"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        startNewShell();
        File::FileLoaded = false;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(twoFiles(w));
        S()->SetDoNotRound(true);
        SessionBox_o* list = w->SessionBox();
        int row = -1;
        ASSERT_TRUE(waitUntil([&] {
            for (int i = 0; i < list->ListCount(); ++i)
                if (auto d = std::dynamic_pointer_cast<RowData>(list->RowTag(i)); d && d->GetSession() == S())
                    row = i;
            return row >= 0;
        }));
        list->SelectRow(row);
        list->ClickedRow = row;
        list->SetHighlightTimeMinutes(row);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        const auto type = [&](const char* keys) {
            for (const char* k = keys; *k; ++k) {
                EXPECT_TRUE(list->Event_KeyDown(QString(QLatin1Char(*k))));
                list->BCClicks->ProcessQueue(true);
                QCoreApplication::processEvents();
            }
        };
        type(r.beforeTheTick);
        // Typing holds the auto-save back for a few seconds; the tick comes
        // once they have passed, the highlight still on the duration.
        app->SetAvoidCPU(false);
        app->FileKeeper->SetDirty();
        app->FileKeeper->SaveChangesIfNeeded();
        QCoreApplication::processEvents();
        EXPECT_FALSE(app->FileKeeper->Dirty);
        type(r.afterTheTick);
        EXPECT_TRUE(list->Event_KeyDown(QString(QChar(27))));  // Escape ends the typing
        QCoreApplication::processEvents();
        EXPECT_EQ(S()->GetTimeUnrounded(), 5400);
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(onDisk(dataPath()), QStringLiteral("old / 5400"));
    }
}

}  // namespace

namespace {

// The same program with its recovery journal: a run ended as a kill ends it
// (the journal as its writer left it, nothing more written), and the next
// start.
class WorkInHandAndTheNextStart : public WorkInHandWhenTheFileMovesOn {
public:
    using WorkInHandWhenTheFileMovesOn::editors;
    using WorkInHandWhenTheFileMovesOn::S;

protected:
    // The changes made so far are heard and in the journal, as two seconds
    // after them.
    void journalCatchesUp() {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_TRUE(app->FileKeeper->Journal());
        ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
    }
    void kill() {
        ASSERT_NO_FATAL_FAILURE(journalCatchesUp());
        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        dialogs.asked.clear();
    }
    // S in the file at path as a start opens it ("notes / seconds").
    QString atTheStart(const QString& path) {
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(path)));
        const auto s = S();
        return s ? QStringLiteral("%1 / %2").arg(s->Comment()).arg(s->GetTimeUnrounded()) : QStringLiteral("(no S)");
    }
    bool toldOfRecovery() const { return askedAbout(QStringLiteral("Bellwick did not quit properly last time")); }
};

// K1, K2: notes typed and confirmed, then the program killed: the
// start gives them back exactly. Typed in A and then B opened: B after the
// kill is B, and A holds the typing, which the open saved.
TEST_F(WorkInHandAndTheNextStart, AKillGivesTheTypingBackToItsOwnFileOnly) {
    const QString typed = QStringLiteral("Draft & <b>x</b>\r\nzwei\u2028drei \U0001F600");
    {
        SCOPED_TRACE("K1 confirmed in A, killed");
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(twoFiles(w));
        ASSERT_NO_FATAL_FAILURE(editors()[0].type(*this, w));
        w->SessionBox()->CommentEditingTextArea->taEdit()->setPlainText(typed);
        w->SessionBox()->CloseCommentEditing();
        // The editor keeps the lines as a text area gives them back.
        const QString kept = S()->Comment();
        EXPECT_TRUE(kept.startsWith(QStringLiteral("Draft & <b>x</b>"))) << kept.toStdString();
        ASSERT_NO_FATAL_FAILURE(kill());
        EXPECT_EQ(atTheStart(dataPath()), kept + QStringLiteral(" / 3600"));
        EXPECT_TRUE(toldOfRecovery());
        // And the exact text, CR LF and line separator kept, set by any way.
        S()->SetComment(typed);
        ASSERT_NO_FATAL_FAILURE(kill());
        EXPECT_EQ(atTheStart(dataPath()), typed + QStringLiteral(" / 3600"));
    }
    {
        SCOPED_TRACE("K2 typed in A, B opened, killed");
        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
        File::FileLoaded = false;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(twoFiles(w));
        ASSERT_NO_FATAL_FAILURE(editors()[0].type(*this, w));
        ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
        QCoreApplication::processEvents();
        ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(other));
        ASSERT_NO_FATAL_FAILURE(kill());
        EXPECT_EQ(atTheStart(other), QStringLiteral("b-notes / 3600"));
        File::CloseWithoutSaving(false);
        EXPECT_EQ(atTheStart(dataPath()), kTyped + QStringLiteral(" / 3600"));
    }
}

// Q3, Q5: a quit whose save fails asks. Close Without Saving gives
// up the work since the last save, and the next start offers none of it
// back from the journal; Try Again, once the disk takes writes, saves all of
// it, also what came meanwhile through the bus or was typed in the list. An
// open of B whose save of A fails asks the same way: Try Again takes the
// notes typed meanwhile into A before B is opened.
TEST_F(WorkInHandAndTheNextStart, TheAnswerToAFailedSaveDecidesWhatTheNextStartHas) {
    const auto quit = [](WorkInHandAndTheNextStart& t) { EXPECT_FALSE(t.app->Event_CancelClose()); };
    const auto openB = [](WorkInHandAndTheNextStart& t) {
        EXPECT_TRUE(t.app->mFileOpen(FolderItem(t.other)));
        EXPECT_EQ(t.loadedPath(), QDir::toNativeSeparators(t.other));
        File::CloseWithoutSaving(false);
    };
    const auto busNotes = [](WorkInHandAndTheNextStart& t, MainWindow*) { t.S()->SetComment(QStringLiteral("late")); };
    const auto typedNotes = [](WorkInHandAndTheNextStart& t, MainWindow* w) { t.editors()[0].type(t, w); };
    const struct {
        const char* what;
        std::function<void(WorkInHandAndTheNextStart&)> command;
        UserDialogs::Answer answer;
        // Work that arrives while the question waits.
        std::function<void(WorkInHandAndTheNextStart&, MainWindow*)> meanwhile;
        QString atStart;
    } rows[] = {
        {"Q3 quit, Close Without Saving", quit, UserDialogs::Answer::Other, nullptr, QStringLiteral("old / 3600")},
        {"Q5 quit, Try Again, notes through the bus", quit, UserDialogs::Answer::Action, busNotes,
         QStringLiteral("late / 3600")},
        {"Q5 quit, Try Again, notes typed in the list", quit, UserDialogs::Answer::Action, typedNotes,
         kTyped + QStringLiteral(" / 3600")},
        {"open of B, Try Again, notes typed in the list", openB, UserDialogs::Answer::Action, typedNotes,
         kTyped + QStringLiteral(" / 3600")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
        File::FileLoaded = false;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(twoFiles(w));
        if (!row.meanwhile) {
            S()->SetComment(QStringLiteral("new"));
            ASSERT_NO_FATAL_FAILURE(journalCatchesUp());
        }

        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        bool asked = false;
        dialogs.onQuestion = [&](const QString& q) {
            if (!q.startsWith(QStringLiteral("Your data could not be saved.")) || asked)
                return;
            asked = true;
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
            if (row.meanwhile)
                row.meanwhile(*this, w);
        };
        dialogs.answers = {row.answer};
        row.command(*this);
        dialogs.onQuestion = nullptr;
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        ASSERT_TRUE(asked) << "no question was asked";

        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        dialogs.asked.clear();
        EXPECT_EQ(atTheStart(dataPath()), row.atStart);
        EXPECT_FALSE(toldOfRecovery()) << dialogs.asked.join(u'|').toStdString();
        File::CloseWithoutSaving(false);
        EXPECT_EQ(atTheStart(other), QStringLiteral("b-notes / 3600"));
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
