// Notes typed in a session list, read back from the saved file: in the
// editor over a notes cell of the main window still open when the program
// quits or when another file is opened in place of this one (a copy under
// the same UIDs, which must get none of it), and notes cleared in a report
// window's notes field, whatever the cue text of empty notes is.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/QtPrinters.h"

#include "reports/ReportWin.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QPointer>
#include <QTextCursor>

namespace {

class ListNotesTyping : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1);
        uid1 = s1->GetUID();
    }
    bool closesAtEnd(QWidget* w) const override {
        return HandWorkedList::closesAtEnd(w) || qobject_cast<ReportWin*>(w) != nullptr;
    }
    QString notesInTheNextRun(const QString& path) {
        openInTheNextRun();
        if (path != dataPath()) {
            File::CloseWithoutSaving(false);
            app->Event_OpenDocument(FolderItem(path));
        }
        const auto s = app->SessionKeeper->GetSession(uid1);
        return s ? s->Comment() : QStringLiteral("(no session)");
    }
    std::shared_ptr<Session> s1;
    QString uid1;
};

// E5, E6: " late" typed at the end of s1's notes in the cell editor, which
// is still open when the program quits (true) or another file is opened.
class CellEditorOpenAtTheFilesEnd : public ListNotesTyping, public ::testing::WithParamInterface<bool> {};

TEST_P(CellEditorOpenAtTheFilesEnd, KeepsTheTypingInItsOwnFile) {
    const bool quit = GetParam();
    const QString other = otherFile(QStringLiteral("Copy.bwd"), QStringLiteral("copy"));
    ASSERT_TRUE(selectSessions(list, {s1}));
    deliver();
    ASSERT_TRUE(list->EditComments(rowOf(list, s1), -1));
    ASSERT_TRUE(list->CommentEditingTextArea);
    auto* typing = list->CommentEditingTextArea->taEdit();
    typing->moveCursor(QTextCursor::End);
    QTest::keyClicks(typing, QStringLiteral(" late"));
    ASSERT_EQ(typing->toPlainText(), QStringLiteral("s1 late"));
    if (quit) {
        EXPECT_FALSE(app->Event_CancelClose());
    } else {
        app->Event_OpenDocument(FolderItem(other));
        ASSERT_EQ(loadedPath(), FolderItem(other).nativePath());
        deliver();
        const auto copy = app->SessionKeeper->GetSession(uid1);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Comment(), QStringLiteral("s1"));
        ASSERT_TRUE(File::SaveFile());
    }
    deliver();
    EXPECT_EQ(notesInTheNextRun(dataPath()), QStringLiteral("s1 late"));
    if (!quit)
        EXPECT_EQ(notesInTheNextRun(other), QStringLiteral("s1"));
}

INSTANTIATE_TEST_SUITE_P(QuitOrAnotherFile, CellEditorOpenAtTheFilesEnd, ::testing::Bool());

// N7: s1's notes cleared whole in a report window's notes field are saved
// empty, with the usual cue text and with an empty one.
class NotesClearedInTheField : public ListNotesTyping, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotesClearedInTheField, AreSavedEmpty) {
    app->Prefs->SessionNotesText = QString::fromUtf8(GetParam());
    QPointer<ReportWin> report = new ReportWin(false, false);
    report->show();
    deliver();
    auto* box = report->ControlAs<SessionBox_o>("SessionBox");
    auto* field = report->ControlAs<CommentOldVersion1>("Comment_f");
    ASSERT_TRUE(box && field);
    ASSERT_TRUE(selectSessions(box, {s1}));
    deliver();
    ASSERT_EQ(field->CurrentSession(), s1);
    QApplication::setActiveWindow(report);
    ASSERT_TRUE(QTest::qWaitForWindowActive(report));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    ASSERT_EQ(field->toPlainText(), QStringLiteral("s1"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    ASSERT_TRUE(field->toPlainText().isEmpty());
    box->setFocus();
    ASSERT_FALSE(field->hasFocus());
    deliver();
    EXPECT_EQ(s1->Comment(), QString());
    ASSERT_TRUE(File::SaveFile());
    delete report.data();
    EXPECT_EQ(notesInTheNextRun(dataPath()), QString());
}

INSTANTIATE_TEST_SUITE_P(CueTexts, NotesClearedInTheField, ::testing::Values("Current session notes...", ""));

}  // namespace

namespace {

// 09r9-G6 (added after reading the code): s1 and a copy of it, " late" typed
// at the end of the copy's notes in the cell editor, which is still open when
// Edit > Remove Duplicates is chosen. The typing is the user's and makes the
// two entries different: nothing is removed, and the typed notes stand, also
// in the saved file.
TEST_F(ListNotesTyping, RemoveDuplicatesTakesTheNotesBeingTypedFirst) {
    const auto design = named(QStringLiteral("Design"));
    auto copy = design->AddSession(s1->TheDate(), s1->GetTimeUnrounded(), s1->Comment(), s1->TheCategory(),
                                   Currency(), s1->StoredRate(), QString(), true, false, s1->Employee(), false,
                                   QString(), true, false);
    ASSERT_TRUE(copy);
    copy->SetDoNotRound(false);
    const QString copyUID = copy->GetUID();
    showByProject(ui);
    deliver();
    ASSERT_TRUE(selectSessions(list, {copy}));
    deliver();
    ASSERT_TRUE(list->EditComments(rowOf(list, copy), -1));
    ASSERT_TRUE(list->CommentEditingTextArea);
    auto* typing = list->CommentEditingTextArea->taEdit();
    typing->moveCursor(QTextCursor::End);
    QTest::keyClicks(typing, QStringLiteral(" late"));
    ASSERT_EQ(typing->toPlainText(), QStringLiteral("s1 late"));

    dialogs = ScriptedUserDialogs();
    dialogs.answers = {UserDialogs::Answer::Action};
    EXPECT_TRUE(app->EditRemoveDuplicates_Action());
    deliver();
    ASSERT_FALSE(dialogs.asked.isEmpty());
    EXPECT_EQ(dialogs.asked.last().toStdString(), "No duplicates were found.");
    EXPECT_EQ(notesOf(design), (QStringList{QStringLiteral("s1"), QStringLiteral("s1 late"), QStringLiteral("s2")}));

    ASSERT_TRUE(File::SaveFile());
    openInTheNextRun();
    const auto kept = app->SessionKeeper->GetSession(copyUID);
    ASSERT_TRUE(kept) << "the copy the user was typing in stays";
    EXPECT_EQ(kept->Comment(), QStringLiteral("s1 late"));
    const auto first = app->SessionKeeper->GetSession(uid1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Comment(), QStringLiteral("s1"));
}

}  // namespace
