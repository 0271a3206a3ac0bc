// Text typed into an editor of the version-1 window and not yet left (the
// session notes under the list, the project notes drawer, the list's own
// notes cell editor) while the record it was typed for is merged twice,
// renamed in letter case, deleted, or its case twin deleted; and Escape and a
// resize in the middle. The typing reaches the record it was typed for, no
// other record takes it, and a deleted record stays deleted.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "windows/projectwin/ProjectDisplay.h"

#include <QPointer>

#include <functional>

class ProjectWinTypingWhileItsRecordChanges : public ProjectWinFixture {
protected:
    // The editor over the notes cell of the session's row, the typing in
    // the place of what it held and not yet left; null when it did not open.
    QPointer<ccMultiLineTextArea> typeInNotesCell(SessionBox_o* list, const std::shared_ptr<Session>& session,
                                                  const QString& typed) {
        const int at = rowOf(list, session);
        if (at < 0 || !list->EditComments(at, -1))
            return nullptr;
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        if (editor && !waitUntil([&] { return editor && editor->CaretPlaced; }))
            return nullptr;
        editor->taEdit()->setFocus();
        editor->taEdit()->selectAll();
        QTest::keyClicks(editor->taEdit(), typed);
        return editor;
    }
};

// A2, A3, A4: the session notes field under the list.
TEST_F(ProjectWinTypingWhileItsRecordChanges, SessionNotesField) {
    using Step = std::function<void(ProjectWin*, const std::shared_ptr<Project>& shown)>;
    struct Row {
        const char* what;
        Step step;
        bool deleted;  // the session is gone: nothing of it comes back
    };
    const Row rows[] = {
        {"A2 merged twice before the window hears",
         [this](ProjectWin*, const std::shared_ptr<Project>& shown) {
             const auto middle = newProject(QStringLiteral("Middle ") + shown->GetName());
             const auto kept = newProject(QStringLiteral("Kept ") + shown->GetName());
             app->ProjectKeeper->MergeProjects(middle, shown);
             app->ProjectKeeper->MergeProjects(kept, middle);
         },
         false},
        {"A4 renamed in letter case",
         [](ProjectWin*, const std::shared_ptr<Project>& shown) { shown->SetName(shown->GetName().toUpper()); },
         false},
        {"A3 the session deleted elsewhere",
         [](ProjectWin* w, const std::shared_ptr<Project>&) { w->CurrentSession->Delete(true, nullptr, true, false); },
         true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto shown = newProject(QStringLiteral("Shown %1").arg(++n));
        const QString typed = QStringLiteral("Called Dana, case %1").arg(n);
        ProjectWin* w = openInFront(shown);
        w->StartStop();
        const auto typedFor = w->CurrentSession;
        ASSERT_TRUE(typedFor);
        const QString uid = typedFor->GetUID();
        flushAll();
        ASSERT_NO_FATAL_FAILURE(typeSessionNotes(w, typed));

        const QPointer<ProjectWin> still(w);
        row.step(w, shown);
        flushAll();
        if (still) {
            // The user clicks into the list: the field loses the focus.
            still->SessionBox()->setFocus();
            flushAll();
            still->PrepareToClose();
        }
        flushAll();
        if (row.deleted) {
            EXPECT_TRUE(typedFor->Deleted());
            EXPECT_FALSE(app->SessionKeeper->GetSession(uid)) << "the deleted session came back";
        } else {
            EXPECT_EQ(typedFor->Comment(), typed);
            EXPECT_FALSE(typedFor->Deleted());
        }
        expectNoOtherSessionHolds(typed, typedFor);
        if (QString(row.what).startsWith(QLatin1String("A4")) && still) {
            EXPECT_EQ(still->CurrentProject, shown);
            EXPECT_EQ(still->lProjectDisplay()->text(), shown->GetName());
        }
        if (still) {
            still->StopTiming(nullptr);
            delete still.data();
        }
        flushAll();
    }
}

// B3, B4: two projects whose names differ only in letter case; one of them
// is deleted while the drawer of a window holds typing.
TEST_F(ProjectWinTypingWhileItsRecordChanges, DrawerWhenACaseTwinIsDeleted) {
    for (const bool shownIsDeleted : {true, false}) {
        SCOPED_TRACE(shownIsDeleted ? "B3 the shown one deleted" : "B4 its twin deleted");
        const auto upper = newProject(QStringLiteral("Acme"));
        const auto lower = newProject(QStringLiteral("acme"));
        upper->SetNotes(QStringLiteral("notes of Acme"));
        lower->SetNotes(QStringLiteral("notes of acme"));
        const auto shown = shownIsDeleted ? lower : upper;
        const auto twin = shownIsDeleted ? upper : lower;
        ProjectWin* w = openInFront(shown);
        ASSERT_NO_FATAL_FAILURE(typeProjectNotes(w, QStringLiteral(", typed")));

        const QPointer<ProjectWin> still(w);
        app->ProjectKeeper->Delete(shownIsDeleted ? shown : twin, std::nullopt, true, nullptr);
        flushAll();
        if (shownIsDeleted) {
            if (still)
                EXPECT_NE(still->CurrentProject, shown) << "the window stays on the deleted project";
        } else {
            ASSERT_TRUE(still);
            EXPECT_EQ(still->CurrentProject, shown) << "the window left a project that is still there";
        }
        if (still && still->NotesDrawerOpen)
            still->ShowHideNotes();
        flushAll();
        if (shownIsDeleted) {
            EXPECT_EQ(upper->Notes(), QStringLiteral("notes of Acme")) << "the twin took the typing";
            EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(lower->UID())) << "the deleted project came back";
        } else {
            EXPECT_EQ(upper->Notes(), QStringLiteral("notes of Acme, typed"));
            EXPECT_TRUE(app->ProjectKeeper->FindProjectByUID(upper->UID()));
        }
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p != shown)
                EXPECT_FALSE(p->Notes().contains(QStringLiteral(", typed"))) << p->GetName().toStdString();
        delete still.data();
        flushAll();
    }
}

// B8: Escape in the drawer and in the field under the list neither erases
// nor reverts what was typed; it reaches the record when the editor is left.
TEST_F(ProjectWinTypingWhileItsRecordChanges, EscapeKeepsTheTyping) {
    design->SetNotes(QStringLiteral("kept"));
    ProjectWin* w = openInFront(design);
    ASSERT_NO_FATAL_FAILURE(typeProjectNotes(w, QStringLiteral(" and more")));
    ProjectNotes_o* area = w->ProjectNotes();
    QTest::keyClick(area, Qt::Key_Escape);
    flushAll();
    EXPECT_EQ(area->toPlainText(), QStringLiteral("kept and more"));
    w->ShowHideNotes();
    flushAll();
    EXPECT_EQ(design->Notes(), QStringLiteral("kept and more"));

    w->StartStop();
    const auto session = w->CurrentSession;
    ASSERT_TRUE(session);
    flushAll();
    ASSERT_NO_FATAL_FAILURE(typeSessionNotes(w, QStringLiteral("session typing")));
    QTest::keyClick(w->Comment_f(), Qt::Key_Escape);
    flushAll();
    w->SessionBox()->setFocus();
    flushAll();
    EXPECT_EQ(session->Comment(), QStringLiteral("session typing"));
    w->StopTiming(nullptr);
}

// C4, C5: the list's notes cell editor when the window is resized (which
// ends the in-place edit) and when its session is deleted elsewhere.
TEST_F(ProjectWinTypingWhileItsRecordChanges, ListCellEditor) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "C5 the session deleted elsewhere" : "C4 the window resized");
        const auto shown = newProject(deleted ? QStringLiteral("Cell B") : QStringLiteral("Cell A"));
        const auto session = newSession(shown, 600, QStringLiteral("before"));
        const auto other = newSession(shown, 1200, QStringLiteral("other"));
        const QString uid = session->GetUID();
        const QString typed = deleted ? QStringLiteral("typed into a deleted row") : QStringLiteral("typed in the cell");
        ProjectWin* w = openInFront(shown);
        flushAll();
        ASSERT_TRUE(typeInNotesCell(w->SessionBox(), session, typed));
        if (deleted)
            session->Delete(true, nullptr, true, false);
        else
            w->resize(w->width() + 120, w->height() + 40);
        flushAll();
        w->PrepareToClose();
        flushAll();
        if (deleted) {
            EXPECT_FALSE(app->SessionKeeper->GetSession(uid)) << "the deleted session came back";
        } else {
            EXPECT_EQ(session->Comment(), typed);
        }
        EXPECT_EQ(other->Comment(), QStringLiteral("other"));
        expectNoOtherSessionHolds(typed, session);
        delete w;
        flushAll();
    }
}


// C6: Delete from the window's menu while the notes of the selected session
// are still being typed. Cancel keeps the session and the typing reaches it;
// Delete takes the session and nothing of it comes back or lands elsewhere.
TEST_F(ProjectWinTypingWhileItsRecordChanges, DeleteAskedWhileTyping) {
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "C6 Delete confirmed" : "C6 Cancel");
        const auto shown = newProject(confirmed ? QStringLiteral("Asked B") : QStringLiteral("Asked A"));
        const auto session = newSession(shown, 600, QStringLiteral("before"));
        const auto other = newSession(shown, 1200, QStringLiteral("other"));
        const QString uid = session->GetUID();
        const QString typed = confirmed ? QStringLiteral("typed, then deleted") : QStringLiteral("typed, kept");
        ProjectWin* w = openInFront(shown);
        SessionBox_o* list = w->SessionBox();
        list->SelectRow(rowOf(list, session), true);
        flushAll();
        ASSERT_EQ(list->SelectedRowCount(), 1);
        ASSERT_NO_FATAL_FAILURE(typeSessionNotes(w, typed));

        QStringList asked;
        SessionBoxMessages::setPresenter([&](const SessionBoxMessages::Message& m) {
            asked << m.text;
            return confirmed;
        });
        struct Reset {
            ~Reset() { SessionBoxMessages::setPresenter({}); }
        } reset;
        EXPECT_TRUE(w->EditDelete_Action());
        flushAll();
        EXPECT_EQ(asked.size(), 1) << "asked first";
        list->setFocus();
        flushAll();
        w->PrepareToClose();
        flushAll();
        if (confirmed) {
            EXPECT_FALSE(app->SessionKeeper->GetSession(uid)) << "the deleted session came back";
        } else {
            ASSERT_TRUE(app->SessionKeeper->GetSession(uid));
            EXPECT_EQ(session->Comment(), typed);
        }
        EXPECT_EQ(other->Comment(), QStringLiteral("other"));
        expectNoOtherSessionHolds(typed, session);
        delete w;
        flushAll();
    }
}

// The window's project archived elsewhere (it leaves the menus, the record
// stays) while the drawer, the field under the list or the list's cell
// editor holds typing: the text reaches the archived project or its session,
// and no other record takes it.
TEST_F(ProjectWinTypingWhileItsRecordChanges, TheProjectArchivedElsewhere) {
    enum Editor { Drawer, SessionField, CellEditor };
    int n = 0;
    for (const Editor editor : {Drawer, SessionField, CellEditor}) {
        SCOPED_TRACE(editor == Drawer ? "drawer" : editor == SessionField ? "session field" : "cell editor");
        const auto shown = newProject(QStringLiteral("Archived %1").arg(++n));
        shown->SetNotes(QStringLiteral("notes"));
        const auto session = newSession(shown, 600, QStringLiteral("before"));
        const QString typed = QStringLiteral("typed before the archive %1").arg(n);
        ProjectWin* w = openInFront(shown);
        flushAll();
        SessionBox_o* list = w->SessionBox();
        switch (editor) {
        case Drawer: ASSERT_NO_FATAL_FAILURE(typeProjectNotes(w, typed, true)); break;
        case SessionField:
            list->SelectRow(rowOf(list, session), true);
            flushAll();
            ASSERT_NO_FATAL_FAILURE(typeSessionNotes(w, typed));
            break;
        case CellEditor: ASSERT_TRUE(typeInNotesCell(list, session, typed)); break;
        }
        const QPointer<ProjectWin> still(w);
        shown->SetArchived(true);
        app->ProjectKeeper->Update();
        flushAll();
        if (still) {
            if (still->NotesDrawerOpen)
                still->ShowHideNotes();
            still->PrepareToClose();
        }
        flushAll();
        if (editor == Drawer)
            EXPECT_EQ(shown->Notes(), typed);
        else
            EXPECT_EQ(session->Comment(), typed);
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p != shown)
                EXPECT_NE(p->Notes(), typed) << p->GetName().toStdString();
        expectNoOtherSessionHolds(typed, session);
        delete still.data();
        flushAll();
    }
}

// Duplicate from the menu (the window's handler, or the list's own while
// the focus is in it) while the selected session's notes are still being
// typed (a menu takes no focus, so the editor has not been left): the copy
// carries the notes the user sees, as does the original.
TEST_F(ProjectWinTypingWhileItsRecordChanges, DuplicateWhileTyping) {
    int n = 0;
    for (const int row : {0, 1, 2, 3}) {
        const bool inCell = row >= 2;
        const bool listsHandler = row % 2 == 1;
        SCOPED_TRACE(std::string(inCell ? "in the list's cell editor" : "in the field under the list") +
                     (listsHandler ? ", the list's handler" : ", the window's handler"));
        const auto shown = newProject(QStringLiteral("Duplicated %1").arg(++n));
        const auto session = newSession(shown, 600, QStringLiteral("before"));
        const QString typed = QStringLiteral("typed to be copied %1").arg(n);
        ProjectWin* w = openInFront(shown);
        flushAll();
        SessionBox_o* list = w->SessionBox();
        if (inCell) {
            ASSERT_TRUE(typeInNotesCell(list, session, typed));
        } else {
            list->SelectRow(rowOf(list, session), true);
            flushAll();
            ASSERT_NO_FATAL_FAILURE(typeSessionNotes(w, typed));
        }
        ASSERT_EQ(list->SelectedRowCount(), 1);
        EXPECT_TRUE(listsHandler ? list->EditDuplicateSession_Action() : w->EditDuplicateSession_Action());
        flushAll();
        w->PrepareToClose();
        flushAll();
        std::vector<QString> notesOfTheProject;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->myProject() == shown && s->GetTimeUnrounded() == 600)
                notesOfTheProject.push_back(s->Comment());
        EXPECT_EQ(notesOfTheProject, (std::vector<QString>{typed, typed}));
        delete w;
        flushAll();
    }
}

// The list's notes cell editor while the window's project is merged once or
// twice, or renamed in letter case: the typing reaches its session, which
// the window still shows.
TEST_F(ProjectWinTypingWhileItsRecordChanges, ListCellEditorThroughMergesAndARename) {
    enum How { Once, Twice, Rename };
    int n = 0;
    for (const How how : {Once, Twice, Rename}) {
        SCOPED_TRACE(how == Once ? "merged once" : how == Twice ? "merged twice" : "renamed in letter case");
        const auto shown = newProject(QStringLiteral("cell merge %1").arg(++n));
        const auto middle = newProject(QStringLiteral("Middle %1").arg(n));
        const auto kept = newProject(QStringLiteral("Kept %1").arg(n));
        const auto session = newSession(shown, 600, QStringLiteral("before"));
        const QString typed = QStringLiteral("typed in a merged row %1").arg(n);
        ProjectWin* w = openInFront(shown);
        flushAll();
        ASSERT_TRUE(typeInNotesCell(w->SessionBox(), session, typed));

        const QPointer<ProjectWin> still(w);
        switch (how) {
        case Once: app->ProjectKeeper->MergeProjects(kept, shown); break;
        case Twice:
            app->ProjectKeeper->MergeProjects(middle, shown);
            app->ProjectKeeper->MergeProjects(kept, middle);
            break;
        case Rename: shown->SetName(QStringLiteral("CELL MERGE %1").arg(n)); break;
        }
        flushAll();
        ASSERT_TRUE(still);
        EXPECT_EQ(still->CurrentProject, how == Rename ? shown : kept);
        still->PrepareToClose();
        flushAll();
        EXPECT_EQ(session->Comment(), typed);
        EXPECT_FALSE(session->Deleted());
        EXPECT_EQ(session->myProject(), how == Rename ? shown : kept);
        expectNoOtherSessionHolds(typed, session);
        delete still.data();
        flushAll();
    }
}

// Commands of the list on the row whose notes are being typed in its cell
// editor (Mark Done, rounding applied or removed): the rows are rebuilt, and
// the typing still reaches the session.
TEST_F(ProjectWinTypingWhileItsRecordChanges, ListCommandsOnTheRowBeingTyped) {
    using Command = std::function<void(SessionBox_o*)>;
    struct Row {
        const char* what;
        Command command;
    };
    const Row rows[] = {
        {"Mark Done", [](SessionBox_o* list) { list->_EditTickSelected_Action(); }},
        {"rounding applied or removed", [](SessionBox_o* list) { list->_EditReapplyRounding_Action(); }},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto shown = newProject(QStringLiteral("Commanded %1").arg(++n));
        const auto session = newSession(shown, 650, QStringLiteral("before"));
        const QString typed = QStringLiteral("typed before a command %1").arg(n);
        ProjectWin* w = openInFront(shown);
        flushAll();
        SessionBox_o* list = w->SessionBox();
        ASSERT_TRUE(typeInNotesCell(list, session, typed));
        ASSERT_EQ(list->SelectedRowCount(), 1);
        row.command(list);
        flushAll();
        w->PrepareToClose();
        flushAll();
        EXPECT_EQ(session->Comment(), typed);
        expectNoOtherSessionHolds(typed, session);
        delete w;
        flushAll();
    }
}
