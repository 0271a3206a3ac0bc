// The main window's start-end field and notes editor of a session that the
// other computer of the account changes at the same time: the user is still
// in the field when a cycle brings the other computer's change. Where the
// two changes touch different fields both stand on both computers; where
// they meet in the notes, the later one stands on both.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/TypeText.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class CurrentSessionFieldsOnTwoComputers : public TwoComputers {
protected:
    void makeFields() {
        window = std::make_unique<QWidget>();
        window->resize(500, 400);
        range = new StartEndTimeTextField(window.get());
        range->setGeometry(10, 10, 200, 24);
        range->Init(&state);
        display = new MainComment(window.get());
        display->setGeometry(10, 60, 400, 23);
        editor = new MainCommentEditing(window.get());
        display->Init(editor, &state);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 300, 100, 22);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The focus the field clears once just after it is set up.
        ASSERT_TRUE(waitUntil([&] { return !range->FocusClearPending(); }));
    }
    void TearDown() override {
        if (display)
            display->SetSession(nullptr);
        if (range)
            range->SetSession(nullptr);
        window.reset();
        TwoComputers::TearDown();
    }
    void deliver(const std::shared_ptr<Session>& s) {
        flush();
        if (s && s->BusIfAny())
            s->Bus()->ProcessQueue(true);
        flush();
    }
    void leave() {
        other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return !range->hasFocus() && !editor->hasFocus(); }));
        // The editor hands its text back to the display a moment later.
        ASSERT_TRUE(waitUntil([&] { return !editor->isVisible() || !display->CurrentSession; }));
    }
    void startEditingNotes() {
        display->TabInto();
        ASSERT_TRUE(editor->hasFocus());
        auto c = editor->textCursor();
        c.movePosition(QTextCursor::End);
        editor->setTextCursor(c);
    }
    // "10:00 3600": the start on the local clock and the length.
    static QString times(const std::shared_ptr<Session>& s) {
        const Date a = s->TheDate();
        return QStringLiteral("%1:%2 %3")
            .arg(a.Hour(), 2, 10, QLatin1Char('0'))
            .arg(a.Minute(), 2, 10, QLatin1Char('0'))
            .arg(s->GetTimeUnrounded());
    }
    // The other computer's commands of this test, beside the shared ones:
    // times|<notes> answers as times() does; length|<notes>|<seconds> sets
    // the session's length as its duration field does.
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == QLatin1String("times") || f[0] == QLatin1String("length")) {
            const auto s = sessionWithNotes(f.value(1));
            if (!s)
                return {"no session: " + line};
            if (f[0] == QLatin1String("times"))
                return {times(s)};
            s->SetTime(f.value(2).toLongLong());
            s->Update(false, false, std::nullopt, false);
            flush();
            return {};
        }
        return carryOut(line);
    }
    QString timesThere(const QString& notes) {
        const QStringList seen = onOther({"sync", "times|" + notes});
        EXPECT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        return seen.value(1);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    std::unique_ptr<QWidget> window;
    StartEndTimeTextField* range = nullptr;
    MainComment* display = nullptr;
    MainCommentEditing* editor = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(CurrentSessionFieldsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by CurrentSessionFieldsOnTwoComputers.ChangesMadeWhileTheUserIsInAField";
    serveAsOther([this](const QString& line) { return carry(line); });
}

TEST_F(CurrentSessionFieldsOnTwoComputers, ChangesMadeWhileTheUserIsInAField) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(900);
    ASSERT_NO_FATAL_FAILURE(makeFields());
    at(100);
    ASSERT_TRUE(onThis({"project|F Work", "category|F Dev|6000", "session|F range|F Work|F Dev",
                        "session|F notes|F Work|F Dev", "session|F both|F Work|F Dev"})
                    .isEmpty());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("CurrentSessionFieldsOnTwoComputers.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

    // C29: a range typed, not yet left; the other computer changes the
    // notes and a cycle brings them; then the field is left.
    {
        const auto s = sessionWithNotes(QStringLiteral("F range"));
        ASSERT_TRUE(s);
        range->SetSession(s);
        at(200);
        RetypeText(range, QStringLiteral("10-11"));
        ASSERT_EQ(onOther({"at|250", "notes|F range|F range later", "sync"}), QStringList{"synced"});
        at(300);
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        deliver(s);
        EXPECT_EQ(range->text(), QStringLiteral("10-11")) << "C29: the typing stays while the user is in the field";
        ASSERT_NO_FATAL_FAILURE(leave());
        deliver(s);
        EXPECT_EQ(s->Comment(), QStringLiteral("F range later")) << "C29 here";
        EXPECT_EQ(times(s), QStringLiteral("10:00 3600")) << "C29 here";
        at(350);
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_EQ(timesThere(QStringLiteral("F range later")), QStringLiteral("10:00 3600")) << "C29 there";
        range->SetSession(nullptr);
    }

    // C30: notes typed, the editor still open; the other computer changes
    // the session's length and a cycle brings it; more is typed, then the
    // editor is left.
    {
        const auto s = sessionWithNotes(QStringLiteral("F notes"));
        ASSERT_TRUE(s);
        display->SetSession(s);
        at(400);
        ASSERT_NO_FATAL_FAILURE(startEditingNotes());
        QTest::keyClicks(editor, QStringLiteral(" today"));
        ASSERT_EQ(onOther({"at|450", "length|F notes|1800", "sync"}), QStringList{"synced"});
        at(500);
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        deliver(s);
        QTest::keyClicks(editor, QStringLiteral("!"));
        ASSERT_NO_FATAL_FAILURE(leave());
        deliver(s);
        EXPECT_EQ(s->Comment(), QStringLiteral("F notes today!")) << "C30 here";
        EXPECT_EQ(s->GetTimeUnrounded(), 1800) << "C30 here";
        at(550);
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        const QString there = timesThere(QStringLiteral("F notes today!"));
        EXPECT_EQ(there.section(QLatin1Char(' '), 1), QStringLiteral("1800")) << "C30 there: " << there.toStdString();
    }

    // C31: the notes typed here and not yet sent; the other computer writes
    // the same notes a moment later and sends them first. The later text
    // stands on both computers, and the editor still open shows it.
    {
        const auto s = sessionWithNotes(QStringLiteral("F both"));
        ASSERT_TRUE(s);
        display->SetSession(s);
        at(600);
        ASSERT_NO_FATAL_FAILURE(startEditingNotes());
        QTest::keyClicks(editor, QStringLiteral(" here"));
        ASSERT_EQ(s->Comment(), QStringLiteral("F both here"));
        ASSERT_EQ(onOther({"at|700", "notes|F both|F both there", "sync"}), QStringList{"synced"});
        at(800);
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        deliver(s);
        EXPECT_EQ(s->Comment(), QStringLiteral("F both there")) << "C31 here";
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("F both there")) << "C31: the open editor";
        ASSERT_NO_FATAL_FAILURE(leave());
        deliver(s);
        EXPECT_EQ(s->Comment(), QStringLiteral("F both there")) << "C31 after leaving";
        at(850);
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        const QStringList seen = onOther({"sync", "describe|F both"});
        ASSERT_EQ(seen.value(0), "synced");
        EXPECT_EQ(seen.value(1).section(QLatin1Char('|'), 0, 0), QStringLiteral("session  there")) << "C31 there";
    }
    stopOther();
}

}  // namespace
