// What the user is typing and has not yet left when the program refreshes
// every window under it: a full refresh (after a sync, a merge or a change of
// display preferences), a switch between light and dark, the replay that
// ends a freeze, and Remove Duplicates, which closes every window. The typing
// stays in its field and reaches the session, and the saved file.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QPointer>
#include <QTextCursor>

namespace {

enum class Refresh { AllWindows, Appearance, FreezeReplay, RemoveDuplicates };

struct RefreshRow {
    const char* id;
    Refresh refresh;
};

// 09r4-T1a..d, 09r4-T2a..d
const RefreshRow kRefreshes[] = {
    {"a full refresh of every window", Refresh::AllWindows},
    {"the desktop switched to dark", Refresh::Appearance},
    {"a freeze ended with a list owing a reload", Refresh::FreezeReplay},
    {"Remove Duplicates closing every window", Refresh::RemoveDuplicates},
};

// Runs the refresh as the program runs it. `owed` is a project a session is
// added to while frozen, so that a list owes its reload.
void runRefresh(Shell& app, ScriptedUserDialogs& dialogs, Refresh refresh, const std::shared_ptr<Project>& owed) {
    switch (refresh) {
    case Refresh::AllWindows:
        app.UpdateAllWindows();
        break;
    case Refresh::Appearance:
        app.AppearanceChanged();
        break;
    case Refresh::FreezeReplay:
        app.Freeze = true;
        owed->AddSession(Date::fromLocalFields(2026, 3, 10, 7, 0), 600, QStringLiteral("while frozen"), nullptr,
                         Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        app.Unfreeze(0);
        break;
    case Refresh::RemoveDuplicates:
        dialogs.answers = {UserDialogs::Answer::Action};
        EXPECT_TRUE(app.EditRemoveDuplicates_Action());
        EXPECT_EQ(dialogs.asked.last().toStdString(), "No duplicates were found.");
        break;
    }
    for (int i = 0; i < 5; ++i)
        QTest::qWait(10);
}

class StartTypedIntoARunningTimer : public EntryFields {};

// 09r4-T1: a timer runs from 10:00; at 10:30 the user types 9:30 over its
// range and has not left the field when the refresh comes.
TEST_F(StartTypedIntoARunningTimer, OutlastsTheRefresh) {
    for (const RefreshRow& row : kRefreshes) {
        SCOPED_TRACE(row.id);
        closeWindows();
        startNewShell();
        app->NewDayTimer->stop();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        ASSERT_NO_FATAL_FAILURE(timerAt("2026-03-10 10:00:00 +01:00", "2026-03-10 10:30:00 +01:00"));
        // The window and its fields go when Remove Duplicates closes it.
        QPointer<StartEndTimeTextField> field = range;
        const QString uid = entry->UID;
        ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }));
        RetypeText(field, QStringLiteral("9:30"));
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        const QString typed = field->text();

        runRefresh(*app, dialogs, row.refresh, design);

        if (field && field->isVisible()) {
            EXPECT_EQ(field->text(), typed) << "the field still holds what was typed";
            leave(field);
        }
        EXPECT_EQ(localText(entry->TheDate()).toStdString(), "2026-03-10 09:30:00 +01:00");
        EXPECT_TRUE(entry->IsTiming());

        const auto back = afterQuitAndNextRun(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(localText(back->TheDate()).toStdString(), "2026-03-10 09:30:00 +01:00");
    }
}

class NotesTypedInTheList : public HandWorkedList {};

// 09r4-T2: " late" typed at the end of s1's notes in the list's cell editor,
// still open when the refresh comes.
TEST_F(NotesTypedInTheList, OutlastTheRefresh) {
    for (const RefreshRow& row : kRefreshes) {
        SCOPED_TRACE(row.id);
        closeWindows();
        startNewShell();
        app->NewDayTimer->stop();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        auto s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1);
        const QString uid = s1->GetUID();
        ASSERT_TRUE(selectSessions(list, {s1}));
        deliver();
        ASSERT_TRUE(list->EditComments(rowOf(list, s1), -1));
        ASSERT_TRUE(list->CommentEditingTextArea);
        QPointer<QPlainTextEdit> typing = list->CommentEditingTextArea->taEdit();
        typing->moveCursor(QTextCursor::End);
        QTest::keyClicks(typing, QStringLiteral(" late"));
        ASSERT_EQ(typing->toPlainText(), QStringLiteral("s1 late"));

        runRefresh(*app, dialogs, row.refresh, named(QStringLiteral("Web")));

        if (typing && typing->isVisible())
            EXPECT_EQ(typing->toPlainText(), QStringLiteral("s1 late")) << "the editor still holds the typing";
        EXPECT_FALSE(app->Event_CancelClose());
        deliver();
        openInTheNextRun();
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), QStringLiteral("s1 late"));
    }
}

}  // namespace
