// A phone's document applied while the user edits a session in the main
// window's list: the notes editor open on it, or its end highlighted for the
// arrows. What the user types and what the phone sent both stand in the
// saved file; a session the phone deleted stays deleted, and nothing typed
// for it lands on another.
#include "tests/app/device/PhonePassIntoTheMainWindow.h"

#include "tests/support/WaitUntil.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/ColumnList.h"

#include <QPointer>
#include <QTest>

namespace {

class PhoneChangesUnderTheListsEditors : public PhonePassIntoTheMainWindow {
protected:
    // "S here" of Design, 1:00 yesterday, last changed an hour before now,
    // in the main list.
    void openOnOneSession() {
        ASSERT_NO_FATAL_FAILURE(openFileForThePhone());
        s = design->AddSession(Date::fromUnixSeconds(double(kStartMs / 1000 - 86400), 0), 3600,
                               QStringLiteral("here"), nullptr, Currency(), Currency(), QString(), true, false,
                               nullptr, false, QString(), true, false);
        s->SetDoNotRound(true);
        s->SetLastModified(Date::fromUnixSeconds(double(kStartMs / 1000 - 3600), 0));
        uid = s->UID;
        ASSERT_NO_FATAL_FAILURE(showTheMainList());
        ASSERT_TRUE(waitUntil([&] { return rowOf(s) >= 0; }));
    }
    int rowOf(const std::shared_ptr<Session>& session) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == session)
                return i;
        return -1;
    }
    QByteArray phoneCopy(const char* notes, int duration) const {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + QByteArray(notes) + "</notes><projectUID>" +
               design->UID().toUtf8() + "</projectUID><date>" + QByteArray::number(kStartMs / 1000 - 86400) +
               "</date><duration>" + QByteArray::number(duration) + "</duration><lastModified>" + now() +
               "</lastModified></s>";
    }
    QByteArray phoneDeletion() const { return "<o uid=\"" + uid.toUtf8() + "\" date=\"" + now() + "\"/>"; }

    std::shared_ptr<Session> s;
    QString uid;
};

// P1, P2: the notes editor of S open while the phone's document comes in.
TEST_F(PhoneChangesUnderTheListsEditors, NotesTypedWhileThePhonesDocumentComesInStandBesideIt) {
    const struct {
        const char* id;
        bool deleted;            // the phone deleted S, else it sent S at 1:30
        const char* typedNotes;  // typed at the end of the editor's text after the pass
        const char* notes;       // S's notes in the saved file; empty: S is gone
        int64_t seconds;
    } rows[] = {
        {"P1 the phone's 1:30 and the notes typed", false, " typed", "here typed", 5400},
        {"P1 the phone's 1:30, the editor closed untouched", false, "", "here", 5400},
        {"P2 deleted on the phone, notes typed", true, " late", "", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(openOnOneSession());
        ASSERT_TRUE(list->EditComments(rowOf(s), -1));
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        if (r.deleted)
            ASSERT_NO_FATAL_FAILURE(phoneSends({.deletions = phoneDeletion()}));
        else
            ASSERT_NO_FATAL_FAILURE(phoneSends({.sessions = phoneCopy("here", 5400)}));
        if (list->CommentEditingTextArea) {
            editor = list->CommentEditingTextArea;
            editor->taEdit()->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor->taEdit(), QString::fromLatin1(r.typedNotes));
            list->CloseCommentEditing();
        }
        deliverPosts(*app);
        for (const auto& other : app->SessionKeeper->GetAllSessions())
            if (other && !other->Deleted() && other->UID != uid)
                EXPECT_FALSE(other->Comment().contains(QStringLiteral("late"))) << other->Comment().toStdString();
        s.reset();
        const auto back = readBackDesignSession(uid);
        if (*r.notes == '\0') {
            EXPECT_FALSE(back) << "the session the phone deleted is in the saved file again";
        } else {
            ASSERT_TRUE(back);
            EXPECT_EQ(back->Comment().toStdString(), r.notes);
            EXPECT_EQ(back->GetTimeUnrounded(), r.seconds);
        }
        closeTheFile();
    }
}

// P3: S's end hour highlighted while the phone's copy of S comes in with
// other notes. Highlighted again after the pass, an up key makes S an hour
// longer than the phone left it, beside the phone's notes.
TEST_F(PhoneChangesUnderTheListsEditors, AnEndSteppedAfterThePhonesDocumentStandsBesideIt) {
    ASSERT_NO_FATAL_FAILURE(openOnOneSession());
    const auto highlightEnd = [&] {
        const int row = rowOf(s);
        ASSERT_GE(row, 0);
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list->ClickedRow = row;
        list->ClickStartEndTime(1000, row, int(list->ColumnList->StartEndTime), 5);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
    };
    ASSERT_NO_FATAL_FAILURE(highlightEnd());
    ASSERT_NO_FATAL_FAILURE(phoneSends({.sessions = phoneCopy("from the phone", 5400)}));
    ASSERT_EQ(s->Comment(), "from the phone");
    ASSERT_EQ(s->GetTimeUnrounded(), 5400);
    ASSERT_NO_FATAL_FAILURE(highlightEnd());
    QTest::keyClick(list, Qt::Key_Up);
    list->BCClicks->ProcessQueue(true);
    deliverPosts(*app);
    s.reset();
    const auto back = readBackDesignSession(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Comment(), "from the phone");
    EXPECT_EQ(back->GetTimeUnrounded(), 5400 + 3600);
    closeTheFile();
}

}  // namespace
