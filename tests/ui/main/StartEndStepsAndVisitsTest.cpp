// The start-end field's arrow steps under every rounding increment a
// preferences file can hold (Up always later, Down always earlier, never a
// negative length, one post a step), a visit that types nothing (a timed
// session's seconds stay), and a change that arrives while the field holds
// the focus, with and without typing.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/TypeText.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

namespace {

class StartEndStepsAndVisits : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 260, 24);
        field->Init(&state);
    }
    void TearDown() override {
        field->SetSession(nullptr);
        SessionFieldsFixture::TearDown();
    }
    // A session somewhere else (a sync, another window) moved to that start.
    void movedElsewhere(const std::shared_ptr<Session>& s, int h, int mi) {
        s->SetDate(wallClockDate(QDate(2026, 12, 15), QTime(h, mi)));
        s->Update(false, false, std::nullopt, false);
        deliver(s);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
};

// C11, C13: the step from 10:07, 10:15 and 10:00 for each increment. Up and
// Page Up must land later and Down and Page Down earlier whatever number the
// preferences hold (an increment above an hour or below nothing included),
// and never by more than one increment.
TEST_F(StartEndStepsAndVisits, StepsGoTheWayOfTheKeyForEveryIncrement) {
    const struct {
        const char* id;
        const char* rounding;
        int increment;
        int minute;
        int64_t later;    // 0: only the sign and the bound are known
        int64_t earlier;  // 0: likewise
    } rows[] = {
        {"C11", "up", 15, 7, 480, -420},
        {"C11", "up", 15, 15, 900, -900},
        {"C11", "up", 15, 0, 900, -900},
        {"C11", "none", 15, 7, 300, -300},
        {"C11", "down", 1, 7, 60, -60},
        {"C11", "nearest", 60, 7, 3180, -420},
        {"C13", "up", 90, 7, 0, 0},
        {"C13", "up", 90, 0, 0, 0},
        {"C13", "up", 120, 45, 0, 0},
        {"C13", "up", 1440, 7, 0, 0},
        {"C13", "up", -15, 7, 0, 0},
        {"C13", "up", -90, 30, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.rounding + " by " + std::to_string(row.increment) + " from 10:" +
                     std::to_string(row.minute));
        app->Prefs->Rounding = QString::fromLatin1(row.rounding);
        app->Prefs->RoundIncr = row.increment;
        const Date from = wallClockDate(QDate(2026, 12, 15), QTime(10, row.minute));
        const int64_t later = field->GetAdjustmentToRoundTime(from, true);
        const int64_t earlier = field->GetAdjustmentToRoundTime(from, false);
        const int64_t bound = std::max<int64_t>(300, std::abs(int64_t(row.increment)) * 60);
        EXPECT_GT(later, 0);
        EXPECT_LT(earlier, 0);
        EXPECT_LE(later, bound);
        EXPECT_GE(earlier, -bound);
        if (row.later != 0)
            EXPECT_EQ(later, row.later);
        if (row.earlier != 0)
            EXPECT_EQ(earlier, row.earlier);

        // Through the keys: the start moves that way, the end stays.
        auto s = sessionAt(2026, 12, 15, 10, row.minute, 30 * 3600);
        const int64_t end = s->GetEndTimeUnrounded().TotalSeconds();
        field->SetSession(s);
        EXPECT_TRUE(field->KeyDown(KeyCodes::Up, Qt::NoModifier));
        EXPECT_GT(s->TheDate().TotalSeconds(), from.TotalSeconds()) << "Up: a later start";
        EXPECT_EQ(s->GetEndTimeUnrounded().TotalSeconds(), end);
        EXPECT_TRUE(field->KeyDown(KeyCodes::PageDown, Qt::NoModifier));
        EXPECT_TRUE(field->KeyDown(KeyCodes::Down, Qt::NoModifier));
        EXPECT_LT(s->TheDate().TotalSeconds(), from.TotalSeconds() + 1) << "Down twice after Up: not later";
        EXPECT_EQ(s->GetEndTimeUnrounded().TotalSeconds(), end);
        field->SetSession(nullptr);
    }
}

// C11, C12, C14: rounding "none". Shift+Up lengthens by five minutes; Up on
// a five-minute session eats it to nothing and then carries the empty
// session along, never to a negative length; every step is one post and
// one change handed on.
TEST_F(StartEndStepsAndVisits, StepsOnTheEndAndPastIt) {
    app->Prefs->Rounding = QStringLiteral("none");
    auto s = sessionAt(2026, 12, 15, 10, 0, 300);
    field->SetSession(s);
    const struct {
        const char* id;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
        int64_t seconds;
    } steps[] = {
        {"C11 Shift+Up", KeyCodes::Up, Qt::ShiftModifier, "15 10:00-15 10:10", 600},
        {"C11 Alt+Down", KeyCodes::Down, Qt::AltModifier, "15 10:00-15 10:05", 300},
        {"C12 Up", KeyCodes::Up, Qt::NoModifier, "15 10:05-15 10:05", 0},
        {"C12 Up again", KeyCodes::Up, Qt::NoModifier, "15 10:10-15 10:10", 0},
        {"C12 Shift+Down at nothing", KeyCodes::Down, Qt::ShiftModifier, "15 10:10-15 10:10", 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        clearRecorders();
        EXPECT_TRUE(field->KeyDown(step.key, step.modifiers));
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), step.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), step.seconds);
        EXPECT_GE(s->GetTimeUnrounded(), 0);
        if (std::string(step.id) != "C12 Shift+Down at nothing") {
            EXPECT_EQ(onBus.posted, QStringList{s->UID}) << "one post a step";
            EXPECT_EQ(recorded.posted.count(s->UID), 1) << "one change a step";
        }
        EXPECT_FALSE(s->Freeze);
    }
}

// C6: a timed session's start and length carry seconds. Focusing the field
// and leaving it again, by Tab, by a click, or as the window closes its
// editing area, types nothing and changes nothing.
TEST_F(StartEndStepsAndVisits, AVisitWithoutTypingKeepsTheSecondsOfATimedSession) {
    auto s = project->AddSession(wallClockDate(QDate(2026, 12, 15), QTime(9, 0, 17)), 5423, QString(), nullptr,
                                 Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                 false);
    const int64_t start = s->TheDate().TotalSeconds();
    const Date stamp = s->GetLastModified();
    clearRecorders();
    showActive();
    field->SetSession(s);
    const QString shown = field->text();

    const struct {
        const char* id;
        std::function<void()> visit;
    } visits[] = {
        {"focus in and out", [&] {
             SendFocus(field, true);
             SendFocus(field, false);
         }},
        {"Tab", [&] {
             SendFocus(field, true);
             QTest::keyClick(field, Qt::Key_Tab);
             SendFocus(field, false);
         }},
        {"click", [&] {
             QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
             SendFocus(field, false);
         }},
        {"window closes the area", [&] {
             SendFocus(field, true);
             SendFocus(field, false);
             field->UpdateSessionFromUserText();
         }},
    };
    for (const auto& v : visits) {
        SCOPED_TRACE(std::string("C6 ") + v.id);
        v.visit();
        deliver(s);
        EXPECT_EQ(s->TheDate().TotalSeconds(), start);
        EXPECT_EQ(s->GetTimeUnrounded(), 5423);
        EXPECT_EQ(s->GetLastModified().TotalSeconds(), stamp.TotalSeconds());
        EXPECT_TRUE(onBus.posted.isEmpty());
        EXPECT_TRUE(recorded.posted.isEmpty());
        EXPECT_EQ(field->text(), shown);
    }
}

// C9, C10: a sync moves the session while the field holds the focus. Typed
// text wins when the field is left (the user's later word); with nothing
// typed, the field shows the session as it now is once it is left, and
// writes nothing back over the sync's change.
TEST_F(StartEndStepsAndVisits, AChangeWhileTheFieldHoldsTheFocus) {
    {
        SCOPED_TRACE("C9 typed meanwhile");
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        SendFocus(field, true);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        TypeText(field, QStringLiteral("13-14"));
        movedElsewhere(s, 11, 0);
        EXPECT_EQ(field->text(), QStringLiteral("13-14")) << "typing is never replaced";
        SendFocus(field, false);
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), "15 13:00-15 14:00");
        EXPECT_EQ(field->text(), QStringLiteral("13:00-14:00"));
        field->SetSession(nullptr);
    }
    {
        SCOPED_TRACE("C10 nothing typed");
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        SendFocus(field, true);
        movedElsewhere(s, 11, 0);
        clearRecorders();
        SendFocus(field, false);
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), "15 11:00-15 12:30");
        EXPECT_EQ(field->text(), QStringLiteral("11:00-12:30")) << "the field shows what the session holds";
        EXPECT_TRUE(onBus.posted.isEmpty());
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
    }
}

// C3, C7: a range typed for a winter session while the clock stands in
// summer lands on the session's own wall clock; blanks change nothing.
TEST_F(StartEndStepsAndVisits, RangesTypedInAnotherSeasonAndBlanks) {
    clock->setNow(msecs(2026, 7, 15, 14, 7, 33));
    auto s = sessionAt(2026, 1, 15, 9, 0, 5400);
    field->SetSession(s);
    TypeOver(field, QStringLiteral("10-11"));
    deliver(s);
    EXPECT_EQ(localText(s->TheDate()), wallClockText(QDate(2026, 1, 15), QTime(10, 0)));
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);

    clearRecorders();
    TypeOver(field, QStringLiteral("   "));
    deliver(s);
    EXPECT_EQ(localText(s->TheDate()), wallClockText(QDate(2026, 1, 15), QTime(10, 0)));
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    EXPECT_TRUE(onBus.posted.isEmpty());
}

// C1, C4: working days typed the short way, without a morning or afternoon
// mark, on both clocks: the end is the afternoon hour, as "9-5" is, however
// many hours the day has. Read as the next morning they would be more than
// 20 hours, which no one types for a day at work.
TEST_F(StartEndStepsAndVisits, WorkingDaysTypedWithoutMarks) {
    const struct {
        const char* typed;
        const char* expected;
        int64_t seconds;
    } rows[] = {
        {"9-5", "15 09:00-15 17:00", 8 * 3600},
        {"8-4", "15 08:00-15 16:00", 8 * 3600},
        {"9-5:30", "15 09:00-15 17:30", 8 * 3600 + 1800},
        {"8:30-5", "15 08:30-15 17:00", 8 * 3600 + 1800},
        {"8-5", "15 08:00-15 17:00", 9 * 3600},
        {"9-6", "15 09:00-15 18:00", 9 * 3600},
        {"7:45-4:15", "15 07:45-15 16:15", 8 * 3600 + 1800},
        {"10 to 7", "15 10:00-15 19:00", 9 * 3600},
        {"10-9", "15 10:00-15 21:00", 11 * 3600},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.typed) + (h24 ? " (24-hour)" : " (12-hour)"));
            auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
            field->SetSession(s);
            TypeOver(field, QString::fromLatin1(row.typed));
            deliver(s);
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
            dialogs.asked.clear();
            field->SetSession(nullptr);
        }
    }
}

// Kind "held while it goes": the session is deleted elsewhere (a sync, a
// phone) while the field holds it, with typing waiting or an arrow pressed
// after. Nothing is written into the deleted session and no change of it is
// handed on, so no copy brings it back.
TEST_F(StartEndStepsAndVisits, TheSessionIsDeletedWhileTheFieldHoldsIt) {
    const struct {
        const char* id;
        bool typing;
    } rows[] = {{"typed, then left", true}, {"arrow after", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        SendFocus(field, true);
        if (row.typing) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            TypeText(field, QStringLiteral("13-14"));
        }
        s->Delete(false, nullptr, true, false);
        deliver(s);
        clearRecorders();
        if (row.typing)
            SendFocus(field, false);
        else
            field->KeyDown(KeyCodes::Up, Qt::NoModifier);
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), "15 09:00-15 10:30") << "the deleted session is left as it went";
        EXPECT_FALSE(recorded.posted.contains(s->UID));
        EXPECT_FALSE(onBus.posted.contains(s->UID));
        EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), nullptr);
        EXPECT_FALSE(s->Freeze);
        field->SetSession(nullptr);
    }
}

}  // namespace
