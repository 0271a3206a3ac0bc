// The current session's fields on computer A (its range, its day and its
// notes) while the other computer of the account changes that session: the
// fields nobody types in show what the other computer wrote once a cycle
// brings it; a range typed on A while the other computer's change comes in
// stands beside that change, on both computers. Two whole programs, the real
// sync helper and the stand-in servers.
#include "tests/sync/cloud/TwoComputers.h"

#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QLocale>
#include <QWidget>

namespace {

class CurrentSessionFieldsOnTwoComputers : public TwoComputers {
protected:
    void TearDown() override {
        if (range) {
            range->SetSession(nullptr);
            day->SetSession(nullptr);
            notes->SetSession(nullptr);
        }
        window.reset();
        QLocale::setDefault(QLocale::c());
        TwoComputers::TearDown();
    }
    // The commands of this test, on either computer: "times|<notes>|<start as
    // yyyy-MM-dd HH:mm on the wall>|<seconds>" places the session, "show|
    // <notes>" answers "<start as a local text>|<seconds>|<notes>".
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == QLatin1String("times")) {
            const auto s = sessionWithNotes(f.value(1));
            if (!s)
                return {"no session " + f.value(1)};
            const QDateTime at = QDateTime::fromString(f.value(2), QStringLiteral("yyyy-MM-dd HH:mm"));
            s->Freeze = true;
            s->SetDate(wallClockDate(at.date(), at.time()));
            s->SetTime(f.value(3).toLongLong());
            s->Freeze = false;
            s->Update(false, false, std::nullopt, false);
            flush();
            return {};
        }
        if (f[0] == QLatin1String("show")) {
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Invisible() && !s->Deleted() && s->Comment().startsWith(f.value(1)))
                    return {localText(s->TheDate()) + QLatin1Char('|') + QString::number(s->GetTimeUnrounded()) +
                            QLatin1Char('|') + s->Comment()};
            return {"no session " + f.value(1)};
        }
        return carryOut(line);
    }
    // A's fields bound to the session, as the main window binds them.
    void showOnThis(const std::shared_ptr<Session>& s) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        window = std::make_unique<QWidget>();
        window->resize(600, 200);
        range = new StartEndTimeTextField(window.get());
        range->setGeometry(10, 10, 200, 24);
        range->Init(&state);
        day = new DateTextField(window.get());
        day->setGeometry(220, 10, 150, 24);
        notes = new MainComment(window.get());
        notes->setGeometry(10, 50, 400, 23);
        editor = new MainCommentEditing(window.get());
        notes->Init(editor, &state);
        range->SetSession(s);
        day->SetSession(s);
        notes->SetSession(s);
        window->show();
    }

    UIState state;
    std::unique_ptr<QWidget> window;
    StartEndTimeTextField* range = nullptr;
    DateTextField* day = nullptr;
    MainComment* notes = nullptr;
    MainCommentEditing* editor = nullptr;
};

TEST_F(CurrentSessionFieldsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of CurrentSessionFieldsOnTwoComputers";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// F1-F4.
TEST_F(CurrentSessionFieldsOnTwoComputers, TheFieldsFollowTheOtherComputerAndTypingStandsBesideIt) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(100);
    onThis({"project|f-Work", "category|f-Dev|5000", "session|f-s|f-Work|f-Dev"});
    ASSERT_EQ(carry(QStringLiteral("times|f-s|2026-03-10 09:00|5400")), QStringList());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("CurrentSessionFieldsOnTwoComputers.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");
    const auto s = sessionWithNotes(QStringLiteral("f-s"));
    ASSERT_TRUE(s);
    showOnThis(s);
    ASSERT_EQ(range->text(), QStringLiteral("09:00-10:30"));

    // F1, F2: the other computer moves the session to the next day, 11:00
    // for an hour, and writes its notes; A's fields, left alone, show it.
    ASSERT_EQ(onOther({"at|200", "times|f-s|2026-03-11 11:00|3600", "notes|f-s|f-s from B", "sync"}).value(0),
              "synced");
    at(300);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    flush();
    s->Bus()->ProcessQueue(true);
    // The fields follow the session while shown, on their own timers.
    EXPECT_TRUE(waitUntil([&] { return range->text() == QStringLiteral("11:00-12:00"); }))
        << range->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return day->GetDate() && day->GetDate()->Day() == 11; }))
        << day->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return notes->toPlainText() == QStringLiteral("f-s from B"); }))
        << notes->toPlainText().toStdString();

    // F3: A types a range and has not left the field when the other
    // computer's next change of the notes comes in; then A leaves it.
    range->setFocus();
    SendFocus(range, true);
    range->selectAll();
    QTest::keyClick(range, Qt::Key_Delete);
    TypeText(range, QStringLiteral("14-16"));
    ASSERT_EQ(onOther({"at|400", "notes|f-s from B|f-s again from B", "sync"}).value(0), "synced");
    at(500);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    flush();
    s->Bus()->ProcessQueue(true);
    EXPECT_TRUE(waitUntil([&] { return notes->toPlainText() == QStringLiteral("f-s again from B"); }))
        << notes->toPlainText().toStdString();
    EXPECT_EQ(range->text(), QStringLiteral("14-16")) << "typing is never replaced";
    SendFocus(range, false);
    flush();
    s->Bus()->ProcessQueue(true);
    EXPECT_EQ(range->text(), QStringLiteral("14:00-16:00"));

    // F4: both computers, synced in turn, hold the typed range on the day
    // the other computer chose, with the other computer's notes.
    at(600);
    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 2, 700));
    const QString wanted = wallClockText(QDate(2026, 3, 11), QTime(14, 0)) + QStringLiteral("|7200|f-s again from B");
    EXPECT_EQ(carry(QStringLiteral("show|f-s")).value(0), wanted) << "on A";
    EXPECT_EQ(onOther({"show|f-s"}).value(0), wanted) << "on B";
    stopOther();
}

}  // namespace
