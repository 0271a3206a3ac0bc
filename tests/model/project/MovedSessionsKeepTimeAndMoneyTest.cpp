// A session moved to another project (the session list's move, a drag, the
// main window moving the expense it edits) arrives with all the time and
// money it had: a timer running or paused at the move keeps what it timed,
// no timer is left behind in the project it left, and an expense's amount
// arrives to the ten-thousandth.
#include "tests/model/RecordsFixture.h"

namespace {

class MovedSessions : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        app->Prefs->StopOthers = 0;
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
        from = newProject(QStringLiteral("From"));
        to = newProject(QStringLiteral("To"));
    }
    std::shared_ptr<Category> design;
    std::shared_ptr<Project> from, to;
};

}  // namespace

// D4: ten minutes entered before, then a timer: 30 minutes running, or 20
// minutes run and paused 10 minutes ago.
TEST_F(MovedSessions, ATimerMovedToAnotherProjectKeepsWhatItTimed) {
    const struct {
        const char* id;
        bool pauseAfter20;
        int64_t timedAtTheMove;  // seconds, the ten minutes entered included
    } rows[] = {
        {"D4 running", false, 600 + 1800},
        {"D4 paused", true, 600 + 1200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = newSession(from, 600, QStringLiteral("drawings"), design);
        s->StartTiming(false);
        if (row.pauseAfter20) {
            advance(1200);
            s->Pause(true, false);
            advance(600);
        } else {
            advance(1800);
        }
        ASSERT_EQ(s->GetTimeUnrounded(), row.timedAtTheMove);
        ASSERT_TRUE(from->isTiming() || from->isPaused());

        auto moved = to->CopySession(s->UID, true, false, false);
        ASSERT_TRUE(moved);
        flush();
        EXPECT_EQ(moved->GetTimeUnrounded(), row.timedAtTheMove) << "time timed before the move";
        EXPECT_EQ(moved->Comment(), QStringLiteral("drawings"));
        EXPECT_FALSE(from->isTiming()) << "the project left shows no timer";
        EXPECT_FALSE(from->isPaused());
        EXPECT_TRUE(from->SessionsTiming.empty());
        for (const auto& t : app->SessionKeeper->GetTimingAndPausedSessions()) {
            EXPECT_FALSE(t->Deleted()) << "a deleted session still timing: " << t->Comment().toStdString();
            EXPECT_EQ(t->myProject(), to);
        }
        // The time timed until the move is never taken back later.
        advance(600);
        EXPECT_GE(moved->GetTimeUnrounded(), row.timedAtTheMove);
        if (moved->IsTiming() || moved->IsPaused())
            moved->StopTiming(true, true);
        EXPECT_GE(moved->GetTimeUnrounded(), row.timedAtTheMove);
    }
}

// D1: amounts that a double holds only approximately arrive exactly.
TEST_F(MovedSessions, AnExpenseMovedOrCopiedKeepsItsAmountExactly) {
    const Currency amounts[] = {Currency::fromCents(1999), Currency::fromCents(7), Currency::fromRaw(12345678),
                                Currency::fromRaw(1), Currency::fromRaw(-1999), Currency::fromUnits(30000000)};
    for (const Currency& amount : amounts) {
        SCOPED_TRACE(amount.toString().toStdString());
        for (bool move : {false, true}) {
            auto e = from->AddExpense(Date::now(), 0, QStringLiteral("lunch"), design, amount, Currency(), QString(),
                                      true, false, nullptr, false, QString(), true);
            ASSERT_TRUE(e);
            ASSERT_EQ(e->ExpenseAmount(), amount);
            auto copy = to->CopySession(e->UID, move, false, false);
            ASSERT_TRUE(copy) << "move " << move;
            EXPECT_TRUE(copy->IsExpense());
            EXPECT_EQ(copy->ExpenseAmount(), amount) << "move " << move;
            EXPECT_EQ(copy->GetMoney(false, true), amount) << "move " << move;
        }
    }
    // A session's own rate, in cents a double holds only approximately.
    auto s = newSession(from, 3600, QStringLiteral("work"), design);
    s->SetRate(Currency::fromCents(3333));
    auto copy = to->CopySession(s->UID, true, false, false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->StoredRate(), Currency::fromCents(3333));
}

// A timer that runs on at the longest time a session holds (a hundred years)
// is moved or copied as its stop would leave it, at that longest time: the
// copy was given its time with the running part in it, past what a session
// takes, and was made with no time at all, the original's deleted.
TEST_F(MovedSessions, ATimerRunningPastTheLongestTimeIsMovedAtTheLongestTime) {
    constexpr int64_t kLongest = 3155760000;
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "moved" : "copied");
        auto s = newSession(from, 0, QStringLiteral("a century"), design);
        s->SetTime(kLongest - 30);
        s->StartTiming(false);
        advance(90);
        auto copy = to->CopySession(s->UID, move, false, false);
        ASSERT_TRUE(copy);
        flush();
        EXPECT_EQ(copy->GetTimeUnrounded(), kLongest);
        if (!move) {
            EXPECT_FALSE(s->Deleted());
            s->StopTiming(true, true);
            EXPECT_EQ(s->GetTimeUnrounded(), kLongest);
        }
    }
}
