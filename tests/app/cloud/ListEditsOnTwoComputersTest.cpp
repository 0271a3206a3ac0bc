// Editing a session in computer A's main list while the other computer of
// the account changes or deletes it: an end stepped with the arrows after
// the other computer's notes came in stands beside them on both computers;
// notes typed into the list's editor of a session deleted there bring it
// back on neither. Two whole programs, the real sync helper and the
// stand-in servers.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/WaitUntil.h"

#include "model/money/Number.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QPointer>
#include <QTest>

namespace {

class ListEditsOnTwoComputers : public TwoComputers {
protected:
    void TearDown() override {
        if (window)
            delete window.data();
        flush();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        QLocale::setDefault(QLocale::c());
        TwoComputers::TearDown();
    }
    // "show|<notes>": "<seconds>|<notes>" of the session whose notes start
    // so, or "no session".
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == QLatin1String("show")) {
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Invisible() && !s->Deleted() && s->Comment().startsWith(f.value(1)))
                    return {QString::number(s->GetTimeUnrounded()) + QLatin1Char('|') + s->Comment()};
            return {QStringLiteral("no session")};
        }
        return carryOut(line);
    }
    // The session "l-s" of Work (ten minutes) on both computers, and A's
    // main window listing it.
    void sessionOnBothAndListedHere() {
        ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
        at(100);
        onThis({"project|l-Work", "category|l-Dev|5000", "session|l-s|l-Work|l-Dev"});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        startOther(QStringLiteral("ListEditsOnTwoComputers.OtherComputer"));
        ASSERT_EQ(onOther({"at|110", "sync"}).value(0), "synced");
        s = sessionWithNotes(QStringLiteral("l-s"));
        ASSERT_TRUE(s);
        s->SetDoNotRound(true);
        flush();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        SteadyClock::setSource([this] { return micros; });
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->Rounding = QStringLiteral("none");
        window = new MainWindow(projectNamed(QStringLiteral("l-Work")));
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        flush();
        ASSERT_TRUE(waitUntil([&] { return rowOf() >= 0; }));
    }
    SessionBox_o* list() const { return window->SessionBox(); }
    int rowOf() const {
        for (int i = 0; i < list()->ListCount(); ++i)
            if (list()->GetSession(i) == s)
                return i;
        return -1;
    }
    void highlightEndHour() {
        const int row = rowOf();
        ASSERT_GE(row, 0);
        list()->setFocus();
        list()->clearSelection();
        list()->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list()->ClickedRow = row;
        list()->ClickStartEndTime(1000, row, int(list()->ColumnList->StartEndTime), 5);
        ASSERT_TRUE(list()->myLittleArrows && list()->myLittleArrows->isVisible());
    }
    void pressUp() {
        QTest::keyClick(list(), Qt::Key_Up);
        list()->BCClicks->ProcessQueue(true);
        flush();
    }
    // A's cycle, its rows delivered to the records and the windows.
    void cycleHere(qint64 seconds) {
        at(seconds);
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        flush();
        if (s)
            s->Bus()->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze.load(); }));
        flush();
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
    QPointer<MainWindow> window;
    std::shared_ptr<Session> s;
};

TEST_F(ListEditsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ListEditsOnTwoComputers";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// C2 on two computers: A's end hour highlighted; B writes new notes and
// syncs; A's cycle brings them. Highlighted again, an up key makes the
// session an hour longer; once both have synced, both hold 1:10 and B's
// notes.
TEST_F(ListEditsOnTwoComputers, AnEndSteppedAfterTheOtherComputersNotesStandsOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(sessionOnBothAndListedHere());
    ASSERT_NO_FATAL_FAILURE(highlightEndHour());
    ASSERT_EQ(onOther({"at|200", "notes|l-s|l-s from B", "sync"}).value(0), "synced");
    ASSERT_NO_FATAL_FAILURE(cycleHere(300));
    ASSERT_TRUE(waitUntil([&] { return s->Comment() == QStringLiteral("l-s from B"); })) << s->Comment().toStdString();
    ASSERT_NO_FATAL_FAILURE(highlightEndHour());
    pressUp();
    EXPECT_EQ(s->GetTimeUnrounded(), 600 + 3600);
    ASSERT_NO_FATAL_FAILURE(cycleHere(400));
    ASSERT_NO_FATAL_FAILURE(syncInTurn(false, 2, 500));
    const QString wanted = QStringLiteral("4200|l-s from B");
    EXPECT_EQ(carry(QStringLiteral("show|l-s")).value(0), wanted) << "on A";
    EXPECT_EQ(onOther({"show|l-s"}).value(0), wanted) << "on B";
    stopOther();
}

// C5 on two computers: the notes editor of the session open on A; B deletes
// the session and syncs; A's cycle brings the deletion while the editor is
// open; " late" is typed and the editor closed. Once both have synced, the
// session is on neither.
TEST_F(ListEditsOnTwoComputers, NotesTypedForASessionDeletedThereBringItBackOnNeither) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(sessionOnBothAndListedHere());
    ASSERT_TRUE(list()->EditComments(rowOf(), -1));
    QPointer<ccMultiLineTextArea> editor = list()->CommentEditingTextArea;
    ASSERT_TRUE(editor);
    ASSERT_EQ(onOther({"at|200", "delete|l-s", "sync"}).value(0), "synced");
    ASSERT_NO_FATAL_FAILURE(cycleHere(300));
    if (list()->CommentEditingTextArea) {
        editor = list()->CommentEditingTextArea;
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), QStringLiteral(" late"));
        list()->CloseCommentEditing();
    }
    flush();
    EXPECT_EQ(rowOf(), -1);
    ASSERT_NO_FATAL_FAILURE(cycleHere(400));
    ASSERT_NO_FATAL_FAILURE(syncInTurn(false, 2, 500));
    EXPECT_EQ(carry(QStringLiteral("show|l-s")).value(0), "no session") << "on A";
    EXPECT_EQ(onOther({"show|l-s"}).value(0), "no session") << "on B";
    stopOther();
}

}  // namespace
