// The away window while its timer is changed on another computer: a timer's
// time raised, cut or its start moved, its project changed, paused and
// resumed, stopped for a new one; what Subtract, Move and Keep then apply,
// worked out by hand; and the count over midnight and the clock-change
// nights. The change reaches the window as the session's own post, the way
// an imported row arrives.
#include "tests/app/away/AwayFixture.h"

#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"

#include <QRadioButton>

namespace {

// The session's stored time becomes `held` seconds, as an edit elsewhere
// leaves it, posted or not.
void holdElsewhere(const std::shared_ptr<Session>& s, int64_t held, bool post) {
    s->SetTime(held);
    if (post)
        s->Update(false, false, std::nullopt, false);
}

}  // namespace

class AwayCountAfterAChangeElsewhere : public AwayFixture {
protected:
    // Sixty minutes timed, then thirty away: one window offering 30.
    std::shared_ptr<Session> awayHalfAnHour() {
        auto s = timedThenAway(3600, 1800);
        if (Away_win* w = onlyWindow())
            EXPECT_EQ(w->myMinutes, 30);
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
        return s;
    }
};

enum class Change { RaisedAnHour, CutTo12, CutTo12Unposted, CutTo12AndStartMovedToFiveMinutesAgo };

struct ChangeRow {
    const char* id;
    Change change;
    int64_t offered;     // minutes the window shows after the change
    int64_t heldAfter;   // seconds the session holds after Subtract
};

class AwayChangeThenSubtract : public AwayCountAfterAChangeElsewhere,
                               public ::testing::WithParamInterface<ChangeRow> {};

TEST_P(AwayChangeThenSubtract, OffersAndTakesOnlyWhatTheTimerHolds) {
    const ChangeRow& row = GetParam();
    auto s = awayHalfAnHour();
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    switch (row.change) {
    case Change::RaisedAnHour:
        holdElsewhere(s, s->GetTimeUnrounded() + 3600, true);
        break;
    case Change::CutTo12:
        holdElsewhere(s, 720, true);
        break;
    case Change::CutTo12Unposted:
        holdElsewhere(s, 720, false);
        break;
    case Change::CutTo12AndStartMovedToFiveMinutesAgo:
        holdElsewhere(s, 720, false);
        s->SetTheDate(Date::fromUnixSeconds(Date::now().UnixSeconds() - 300, Date::now().GMTOffset()));
        s->Update(false, false, std::nullopt, false);
        break;
    }
    deliver();
    ASSERT_EQ(awayWindows().size(), 1) << row.id;
    if (row.change != Change::CutTo12Unposted) {
        EXPECT_EQ(w->myMinutes, row.offered) << row.id;
        EXPECT_TRUE(w->SubtractRadio->text().contains(QString::number(row.offered) + " minute")) << row.id;
    }
    w->OK_Action();
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty()) << row.id;
    EXPECT_EQ(s->GetTimeUnrounded(), row.heldAfter) << row.id;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AwayChangeThenSubtract,
    ::testing::Values(
        // Raised: the absence is still thirty minutes; 150 - 30 = 120 min.
        ChangeRow{"c01", Change::RaisedAnHour, 30, 7200},
        ChangeRow{"c02", Change::CutTo12, 12, 0},
        // No post: the count is taken again at OK, 12 minutes, never 30.
        ChangeRow{"c03", Change::CutTo12Unposted, 12, 0},
        // Cut, and the session now begins five minutes ago: only those five
        // of its minutes fall in the absence, as a window opened now would
        // count; 12 - 5 = 7 min.
        ChangeRow{"c04", Change::CutTo12AndStartMovedToFiveMinutesAgo, 5, 420}),
    [](const auto& info) { return std::string(info.param.id); });

TEST_F(AwayCountAfterAChangeElsewhere, C05TheMessageNamesTheProjectTheTimerWasMovedTo) {
    auto s = awayHalfAnHour();
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->lMainMessage->text().contains("while timing Web."));
    auto design = project(QStringLiteral("Design"));
    s->SetProject(design, false);
    s->Update(false, false, std::nullopt, false);
    deliver();
    EXPECT_TRUE(w->lMainMessage->text().contains("while timing Design.")) << w->lMainMessage->text().toStdString();
}

enum class Remote { Paused, PausedAndResumed, StoppedAndAnotherStarted };

struct RemoteRow {
    const char* id;
    Remote remote;
    bool windowStays;
};

class AwayTimerStateElsewhere : public AwayCountAfterAChangeElsewhere,
                                public ::testing::WithParamInterface<RemoteRow> {};

TEST_P(AwayTimerStateElsewhere, ClosesOnlyWhenTheTimerNoLongerRunsAndKeepsItsTime) {
    const RemoteRow& row = GetParam();
    auto s = awayHalfAnHour();
    ASSERT_NE(onlyWindow(), nullptr);
    std::shared_ptr<Session> other;
    switch (row.remote) {
    // An imported row brings the timer's new state with its stored time.
    case Remote::Paused:
        s->Pause(false, true);
        holdElsewhere(s, 5400, true);
        break;
    // Paused and resumed from the main window before the posts are read.
    case Remote::PausedAndResumed:
        s->Pause(true, true);
        s->Resume(true, true);
        break;
    case Remote::StoppedAndAnotherStarted:
        s->StopTiming(false, true);
        holdElsewhere(s, 5400, true);
        other = addSession(project(QStringLiteral("Design")), 0);
        other->StartTiming(true);
        break;
    }
    deliver();
    EXPECT_EQ(awayWindows().size(), row.windowStays ? 1 : 0) << row.id;
    EXPECT_EQ(s->GetTimeUnrounded(), 5400) << row.id;
    if (!row.windowStays)
        EXPECT_TRUE(s->AwayWindowLastClosed().has_value()) << row.id;
    // The next return asks about no timer that another computer started.
    work(60);
    absence(1800);
    EXPECT_EQ(awayWindows().size(), row.windowStays ? 1 : 0) << row.id;
}

INSTANTIATE_TEST_SUITE_P(Rows, AwayTimerStateElsewhere,
                         ::testing::Values(RemoteRow{"c06", Remote::Paused, false},
                                           RemoteRow{"c06b", Remote::PausedAndResumed, true},
                                           RemoteRow{"c07", Remote::StoppedAndAnotherStarted, false}),
                         [](const auto& info) { return std::string(info.param.id); });

enum class Answer { Subtract, Move, Keep };

struct AnswerRow {
    const char* id;
    Answer answer;
    int64_t heldAfter;     // the timed session, unrounded seconds
    int64_t roundedAfter;  // the same, rounded (up to 15 minutes)
    int64_t moved;         // seconds of the new session of Move, -1 for none
};

class AwayAnswerAfterACutWithRounding : public AwayCountAfterAChangeElsewhere,
                                        public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(AwayAnswerAfterACutWithRounding, AppliesTheMinutesTheTimerHeld) {
    const AnswerRow& row = GetParam();
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    auto design = project(QStringLiteral("Design"));
    auto s = awayHalfAnHour();
    s->SetDoNotRound(false);
    const auto before = design->GetAllSessions().size();
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    // Cut elsewhere to 20 minutes: the window offers 20.
    holdElsewhere(s, 1200, true);
    deliver();
    ASSERT_EQ(w->myMinutes, 20);
    switch (row.answer) {
    case Answer::Subtract:
        w->OK_Action();
        break;
    case Answer::Move:
        w->SetCurrentProject(design);
        ASSERT_TRUE(w->PutRadio->isChecked());
        w->OK_Action();
        break;
    case Answer::Keep:
        w->pbKeep_Action();
        break;
    }
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty()) << row.id;
    EXPECT_EQ(s->GetTimeUnrounded(), row.heldAfter) << row.id;
    EXPECT_EQ(s->GetTimeRounded(), row.roundedAfter) << row.id;
    const auto all = design->GetAllSessions();
    if (row.moved < 0) {
        EXPECT_EQ(all.size(), before) << row.id;
    } else {
        ASSERT_EQ(all.size(), before + 1) << row.id;
        const auto& moved = all.back();
        EXPECT_EQ(moved->GetTimeUnrounded(), row.moved) << row.id;
        // It ends at the click and starts the moved minutes before it.
        EXPECT_EQ(moved->TheDate().UnixSeconds(), Date::now().UnixSeconds() - double(row.moved)) << row.id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AwayAnswerAfterACutWithRounding,
    ::testing::Values(
        // Subtract and Move take all 20 minutes: nothing is left, and the
        // emptied session is not rounded up to 15 minutes.
        AnswerRow{"c08", Answer::Subtract, 0, 0, -1}, AnswerRow{"c08b", Answer::Move, 0, 0, 1200},
        // Keep leaves the 20 minutes, which round up to 30.
        AnswerRow{"c09", Answer::Keep, 1200, 1800, -1}),
    [](const auto& info) { return std::string(info.param.id); });

TEST_F(AwayCountAfterAChangeElsewhere, C10SubtractLeavesTheRestUnrounded) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    auto s = timedThenAway(3000, 1800);  // 50 minutes, then 30 away
    s->SetDoNotRound(false);
    ASSERT_EQ(s->GetTimeRounded(), 5400);  // 80 minutes round up to 90
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    w->OK_Action();
    EXPECT_EQ(s->GetTimeUnrounded(), 3000);
    EXPECT_EQ(s->GetTimeRounded(), 3000);
}

struct WordsRow {
    const char* id;
    const char* locale;
    int64_t held;  // seconds the timer holds after the cut
    const char* words;
};

class AwayWordsAfterACut : public AwayCountAfterAChangeElsewhere,
                           public ::testing::WithParamInterface<WordsRow> {};

TEST_P(AwayWordsAfterACut, MessageAndBothCaptionsSayTheHeldMinutes) {
    const WordsRow& row = GetParam();
    ScopedLocale locale(QString::fromLatin1(row.locale));
    auto s = timedThenAway(3600, 7200);  // two hours away: every row is a cut
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->myMinutes, 120);
    holdElsewhere(s, row.held, true);
    deliver();
    const QString words = QString::fromLatin1(row.words);
    EXPECT_EQ(w->SubtractRadio->text(), "&Subtract " + words + ".") << row.id;
    EXPECT_EQ(w->PutRadio->text(), "&Move " + words + " instead to") << row.id;
    EXPECT_TRUE(w->lMainMessage->text().startsWith("You've been away for " + words + " (and counting)"))
        << row.id << " " << w->lMainMessage->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, AwayWordsAfterACut,
                         ::testing::Values(WordsRow{"c11_0", "en_US", 30, "0 minutes"},
                                           WordsRow{"c11_1", "en_US", 70, "1 minute"},
                                           WordsRow{"c11_59", "en_US", 3590, "59 minutes"},
                                           WordsRow{"c12_de", "de_DE", 70, "1 minute"},
                                           WordsRow{"c12_fr", "fr_FR", 3590, "59 minutes"}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST_F(AwayCountAfterAChangeElsewhere, C13TwoTimersOneCutEachWindowItsOwn) {
    auto design = project(QStringLiteral("Design"));
    auto s = timing(web, 0);
    auto t = timing(design, 0);
    work(3600);
    absence(1800);
    auto windows = awayWindows();
    ASSERT_EQ(windows.size(), 2);
    Away_win* ofS = windows[0]->mySession() == s ? windows[0] : windows[1];
    Away_win* ofT = ofS == windows[0] ? windows[1] : windows[0];
    ASSERT_EQ(ofT->mySession(), t);
    holdElsewhere(t, 300, true);
    deliver();
    EXPECT_EQ(ofS->myMinutes, 30);
    EXPECT_EQ(ofT->myMinutes, 5);
    ofT->OK_Action();
    ofS->OK_Action();
    deliver();
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    EXPECT_EQ(t->GetTimeUnrounded(), 0);
    EXPECT_TRUE(awayWindows().isEmpty());
}

struct NightRow {
    const char* id;
    const char* zone;
    const char* wentAway;  // local text when the user left
};

class AwayCountOverTheNight : public AwayCountAfterAChangeElsewhere,
                              public ::testing::WithParamInterface<NightRow> {};

// Twenty minutes away over midnight, the repeated and the skipped hour, then
// the timer cut elsewhere to fifteen: 20 minutes, then 15, then nothing left.
TEST_P(AwayCountOverTheNight, TwentyMinutesAreTwentyWhateverTheWallClockDid) {
    const NightRow& row = GetParam();
    ScopedTZ zone(row.zone);
    clock->followSystemZone();
    clock->setNow(localTextMs(QString::fromLatin1(row.wentAway)) - 3600 * 1000);
    auto s = timing(web, 0);
    work(3600);
    absence(1200);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->myMinutes, 20) << row.id;
    EXPECT_TRUE(w->SubtractRadio->text().contains("20 minutes")) << row.id;
    holdElsewhere(s, 900, true);
    deliver();
    EXPECT_EQ(w->myMinutes, 15) << row.id;
    w->OK_Action();
    EXPECT_EQ(s->GetTimeUnrounded(), 0) << row.id;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AwayCountOverTheNight,
    ::testing::Values(NightRow{"c14", "Europe/Berlin", "2026-06-10 23:50:00 +02:00"},
                      NightRow{"c15", "America/New_York", "2026-11-01 01:50:00 -04:00"},
                      NightRow{"c16", "America/New_York", "2026-03-08 01:50:00 -05:00"}),
    [](const auto& info) { return std::string(info.param.id); });
