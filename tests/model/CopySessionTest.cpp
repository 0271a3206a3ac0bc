// Copying and moving sessions between projects.

#include "tests/model/RecordsFixture.h"

#include "core/utils/UtilsUID.h"

// Each test starts with one finished session in the project From and calls CopySession on the
// receiving project To. The second argument chooses between a copy (false) and a move (true); with
// the fourth set to true, an ordinary session arrives as an expense. The result is the new
// session, or null when none was made.
class CopySession : public RecordsFixture {
public:
    void SetUp() override {
        RecordsFixture::SetUp();
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
        from = newProject(QStringLiteral("From"));
        to = newProject(QStringLiteral("To"));
        source = newSession(from, 1234, QStringLiteral("drawings"), design);
        // The session's rate of 99.50 differs from the 80 of its category, so a copy that fell
        // back to the category's rate would be caught.
        source->SetTicked(true);
        source->SetRate(Currency::fromCents(9950));
        source->SetDoNotRound(false);
    }
    void TearDown() override {
        // One test installs a UUID source that keeps giving the same value and doesn't remove it
        // itself. Clearing it here also covers a test that stops early at a failed ASSERT.
        Utils::detail::SetUuidSourceForTests({});
        RecordsFixture::TearDown();
    }
    // Holds for copies and moves alike: the fixture keeps its pointer to the source, so its fields
    // can still be read after a move has deleted it. The link to the project is checked from both
    // ends, the session's own pointer and the project's list.
    void expectSameWork(const std::shared_ptr<Session>& copy) {
        EXPECT_EQ(copy->TheDate(), source->TheDate());
        EXPECT_EQ(copy->DurationNotIncludingRunningTimer(), 1234);
        EXPECT_EQ(copy->Comment(), "drawings");
        EXPECT_EQ(copy->CategoryField(), design);
        EXPECT_EQ(copy->StoredRate(), Currency::fromCents(9950));
        EXPECT_EQ(copy->Employee(), source->Employee());
        EXPECT_TRUE(copy->Ticked());
        EXPECT_FALSE(copy->DoNotRound());
        EXPECT_EQ(copy->myProject(), to);
        EXPECT_TRUE(to->HaveSession(copy));
    }

    std::shared_ptr<Category> design;
    std::shared_ptr<Project> from, to;
    std::shared_ptr<Session> source;
};

TEST_F(CopySession, CopyLeavesTheOriginal) {
    auto copy = to->CopySession(source->UID, false, false, false);
    ASSERT_TRUE(copy);
    expectSameWork(copy);
    EXPECT_NE(copy->UID, source->UID);
    EXPECT_FALSE(source->Deleted());
    EXPECT_TRUE(from->HaveSession(source));
    EXPECT_FALSE(copy->IsExpense());
}

TEST_F(CopySession, MoveHandsTheUIDToTheCopy) {
    // Taken before the move, so the later checks use the UID the session had at the start.
    const QString uid = source->UID;
    // Drops what creating the source has recorded, so the notices checked below can only come from
    // the move.
    clearRecorders();
    auto copy = to->CopySession(uid, true, false, false);
    flush();
    ASSERT_TRUE(copy);
    expectSameWork(copy);
    EXPECT_EQ(copy->UID, uid);
    EXPECT_TRUE(source->Deleted());
    EXPECT_FALSE(from->HaveSession(source));
    // Two session objects have now carried this UID. The store must lead to the live copy, with no
    // entry left among its deleted sessions.
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), copy);
    EXPECT_EQ(app->SessionKeeper->GetDeletedSession(uid), nullptr);
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid)) << "the UID lives on in the copy";
    // A move is heard as a deletion and a posting under the same UID, so a listener that acts on
    // the deletion must also handle the posting.
    EXPECT_TRUE(onBus.deleted.contains(uid));
    EXPECT_TRUE(onBus.posted.contains(uid));
    EXPECT_TRUE(recorded.posted.contains(uid));
    EXPECT_GT(copy->GetLastModified(), Date::fromUnixSeconds(0, 0));
}

TEST_F(CopySession, AMoveThatCannotBuildItsCopyLeavesTheOriginalInPlace) {
    // Every new UID comes out the same, and a session already holds it: the
    // store refuses the copy.
    Utils::detail::SetUuidSourceForTests(
        [] { return QStringLiteral("{11111111-2222-3333-4444-555555555555}"); });
    // The blocker takes the fixed UID before the move is tried. The source got its own UID in
    // SetUp, before the generator was replaced, so only the copy collides.
    auto blocker = Session::Create(nullptr, QString(), false);
    // Proves that the fixed generator is in use; without this the move could fail for another
    // reason and the test would still pass.
    ASSERT_EQ(blocker->UID, "S-11111111-2222-3333-4444-555555555555");

    const QString uid = source->UID;
    const int before = int(to->GetUboundSessions());
    EXPECT_EQ(to->CopySession(uid, true, false, false), nullptr);
    EXPECT_FALSE(source->Deleted());
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), source);
    EXPECT_TRUE(from->HaveSession(source));
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
    EXPECT_EQ(to->GetUboundSessions(), before) << "no half-made copy stays behind";
    EXPECT_FALSE(source->Freeze);
}

TEST_F(CopySession, SkipsAndMisses) {
    auto here = newSession(to, 60, QStringLiteral("here"));
    EXPECT_EQ(to->CopySession(here->UID, false, true, false), nullptr);
    EXPECT_EQ(to->GetUboundSessions(), 2);

    // An unknown UID gives null and a debug message, even when a move is asked for. The capture
    // must exist before the call to catch that message.
    LogCapture log;
    EXPECT_EQ(to->CopySession(QStringLiteral("S-NOBODY"), true, false, false), nullptr);
    EXPECT_TRUE(log.debugLog().join('\n').contains("No session found upon drag!"));
}

TEST_F(CopySession, ExpensesStayExpenses) {
    auto lunch = from->AddExpense(Date::now(), 0, QStringLiteral("lunch"), design, Currency::fromCents(1250), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true);
    // Set after the expense was created, so the copy can only get it from the session itself.
    lunch->SetExpenseIncludesTax(true);
    auto copy = to->CopySession(lunch->UID, false, false, false);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsExpense());
    EXPECT_EQ(copy->ExpenseAmount(), Currency::fromCents(1250));
    EXPECT_TRUE(copy->ExpenseIncludesTax());

    // The source is ordinary timed work of 1234 s; only the last argument turns its copy into an
    // expense.
    auto asExpense = to->CopySession(source->UID, false, false, true);
    ASSERT_TRUE(asExpense);
    EXPECT_TRUE(asExpense->IsExpense());
}

TEST_F(CopySession, ADeletedSessionCanBeMovedBack) {
    const QString uid = source->UID;
    // From here on the session counts as deleted, so the move has to find it in that state, bring
    // it back under its old UID and take that UID off the deleted items.
    source->Delete(true, nullptr, true, false);
    auto back = to->CopySession(uid, true, false, false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->UID, uid);
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), back);
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
}

// A running or paused session copied or moved: the copy is a stopped session
// of the time so far, billed by the rounding preferences as any stopped
// session is; only a running timer is exempt from them.
TEST_F(CopySession, ACopyOfARunningTimerIsRoundedAsAStoppedSession) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundWhenUnder = QStringLiteral("down");
    app->Prefs->FixBounds();
    const struct {
        const char* row;
        bool move;
        bool pause;
    } rows[] = {{"copy of a running timer", false, false},
                {"move of a running timer", true, false},
                {"copy of a paused timer", false, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        // A new session for each row, since a move deletes its original and a timer changes the
        // time.
        auto s = newSession(from, 1234, QStringLiteral("timed"), design);
        s->StartTiming(false);
        advance(90);
        if (r.pause)
            s->Pause(true, true);
        auto copy = to->CopySession(s->UID, r.move, false, false);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->isStopped());
        // 1234 s stored plus the 90 s the timer ran; the unrounded time stays available beside the
        // rounded one.
        EXPECT_EQ(copy->GetTimeUnrounded(), 1324);
        // 1324 s rounded up to the quarter hour: 1800 s, 40.00 at 80 an hour.
        EXPECT_EQ(copy->GetTimeDisplay(), 1800);
        EXPECT_EQ(copy->GetMoney(true, false), Currency::fromUnits(40));
        // After a copy the original still has its timer, running or paused, and must be stopped
        // before the next row. After a move it is already deleted.
        if (!r.move)
            s->StopTiming(true, true);
    }
}

// C1: the notes of a copy or a move are the original's, character for
// character, whatever they hold.
TEST_F(CopySession, NotesOfEveryKindTravelUnchanged) {
    // The last character takes two UTF-16 units, so these 20,000 characters have a QString size of
    // 20,001. Cutting at 20,000 units would split the pair.
    const QString longNotes = QString(19999, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F600");
    const struct {
        const char* what;
        QString notes;
    } rows[] = {
        {"CR LF and a lone CR", QStringLiteral("first\r\nsecond\rthird")},
        {"markup and an ampersand", QStringLiteral("<b>bold</b> & co")},
        {"a leading formula sign", QStringLiteral("=SUM(A1)")},
        {"no-break spaces, tabs and U+2028", QStringLiteral("\u00a0a\tb\u2028c ")},
        {"right-to-left text", QStringLiteral("\u05e9\u05dc\u05d5\u05dd")},
        {"20,000 characters ending in a character beyond the BMP", longNotes},
    };
    for (const auto& r : rows) {
        for (bool move : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (move ? ", moved" : ", copied"));
            auto original = newSession(from, 600, r.notes, design);
            // Shows that creating the session kept the notes, so a difference further down comes
            // from CopySession.
            ASSERT_EQ(original->Comment(), r.notes);
            auto copy = to->CopySession(original->UID, move, false, false);
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->Comment(), r.notes);
            EXPECT_EQ(original->Comment(), r.notes);
        }
    }
}
