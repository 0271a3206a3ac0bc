// The editing operations of a session as a table: each row starts from a
// fresh session, applies one edit and checks start, stored duration, the
// rounding exemption and whether the session was posted.
#include "tests/model/RecordsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/ProjectAvailableCategory.h"

#include <QLocale>

#include <functional>

namespace {

// A wall-clock reading without an offset. The field order is the order the braces in the tables
// fill, so {2026, 3, 10, 14, 30, 0} is 10 March 2026, 14:30:00, with months counted from 1 as
// QDate does.
struct Moment {
    int y, mo, d, h, mi, s;
};

// That wall-clock time at the offset the local clock has then.
Date at(const Moment& m) {
    // QDate and QTime do not carry over fields that are out of range, so an expected moment has to
    // be written normalised: the row for hour 24 expects {2026, 3, 11, 0, 0, 0}, not hour 24 of 10
    // March.
    return wallClockDate(QDate(m.y, m.mo, m.d), QTime(m.h, m.mi, m.s));
}

// Tests that switch the default locale share this fixture because the default is process-wide: a
// row that left it switched would change how later tests read typed hours.
class Editing : public RecordsFixture {
protected:
    // Runs also when an ASSERT leaves a test early, between a switch of the locale and the line
    // that puts it back. The test for the clock-change nights relies on this alone to undo its own
    // locale.
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        RecordsFixture::TearDown();
    }
    // Each call makes a project of its own, so rows do not share sessions. The duration is in
    // seconds, and the start goes through at(), the same conversion the expectations use.
    std::shared_ptr<Session> sessionAt(const Moment& start, int64_t seconds) {
        auto p = newProject(QStringLiteral("Acme"));
        auto s = p->AddSession(at(start), seconds, QStringLiteral("notes"), nullptr, Currency(), Currency(), QString(), true, false,
                               nullptr, false, QString(), true, false);
        // Rounding is switched on explicitly, so that an exemption found after an edit can only
        // have been set by that edit.
        s->SetDoNotRound(false);
        return s;
    }
};

// Which clock the typed hour is read on. Either leaves the default locale alone and is for rows
// whose result does not depend on it.
enum class Clock12 { Either, TwelveHour, TwentyFourHour };

// One row: the session to start from, the one edit to apply, and the state expected afterwards.
// Rows are independent of each other, so they can be added or reordered freely.
struct Edit {
    const char* row;
    Moment start;
    // Seconds, like durationAfter. It also serves as the precondition checked before the edit: the
    // end must lie exactly this far after the start.
    int64_t duration;
    Clock12 clock;
    // Called once, after the recorders are cleared, so whatever is posted from then on belongs to
    // the edit.
    std::function<void(Session&)> apply;
    Moment startAfter;
    int64_t durationAfter;
    bool roundingExempt;  // DoNotRound afterwards
    // Whether the session's UID turns up among the recorded posts. Edits that are refused or
    // change nothing expect false.
    bool posts;
};

}  // namespace

TEST_F(Editing, StartAndDurationEdits) {
    // Some rows capture this and h by reference. That holds because the table is run inside the
    // same function; a table moved out of it would have to capture by value.
    const Moment m1430{2026, 3, 10, 14, 30, 0};
    // SetHoursforDate and SetHours take hours as seconds, so a typed 13 is passed as 46800.
    const auto h = [](int64_t hours) { return hours * 3600; };
    // Worked values: 12310 s is 3 h 25 min 10 s. Replacing the hours by 2 keeps the 1510 s below
    // them, giving 7200 + 1510 = 8710; replacing the minutes by 10 drops the odd seconds, giving
    // 10800 + 600 = 11400. SetTime and SetEndTime leave the session open to rounding, while
    // AdjustTime, AdjustEndTime, SetHours, SetMinutes and AdjustAmPm(true) exempt it.
    // SetDateButNotTime must take year, month and day together: putting day 31 into April first
    // would pass through a date that does not exist.
    const Edit table[] = {
        // ---- the start moves, the duration stays
        {"set the date", m1430, 3600, Clock12::Either,
         [](Session& s) { s.SetDate(at({2026, 2, 1, 8, 0, 0})); }, {2026, 2, 1, 8, 0, 0}, 3600,
         false, true},
        {"set the same moment: no post", m1430, 3600, Clock12::Either,
         [&](Session& s) { s.SetDate(at(m1430)); }, m1430, 3600, false, false},
        {"set no date: refused", m1430, 3600, Clock12::Either, [](Session& s) { s.SetDate(std::nullopt); }, m1430,
         3600, false, false},
        {"day 31 on a start in April lands on May 31", {2026, 4, 10, 14, 30, 0}, 3600, Clock12::Either,
         [](Session& s) { s.SetDateButNotTime(at({2026, 5, 31, 3, 0, 0})); },
         {2026, 5, 31, 14, 30, 0}, 3600, false, true},
        {"day 30 on a start in February lands on March 30", {2026, 2, 10, 9, 0, 0}, 3600, Clock12::Either,
         [](Session& s) { s.SetDateButNotTime(at({2026, 3, 30, 23, 0, 0})); },
         {2026, 3, 30, 9, 0, 0}, 3600, false, true},
        {"date without time: none changes nothing", m1430, 3600, Clock12::Either,
         [](Session& s) { s.SetDateButNotTime(std::nullopt); }, m1430, 3600, false, false},
        {"move the start back an hour", m1430, 3600, Clock12::Either, [](Session& s) { s.AdjustDate(-3600); },
         {2026, 3, 10, 13, 30, 0}, 3600, false, true},
        {"12-hour: hour 3 in the afternoon", m1430, 3600, Clock12::TwelveHour,
         [&](Session& s) { s.SetHoursforDate(h(3)); }, {2026, 3, 10, 15, 30, 0}, 3600, false, true},
        {"12-hour: typed 13 is 1 PM", m1430, 3600, Clock12::TwelveHour,
         [&](Session& s) { s.SetHoursforDate(h(13)); }, {2026, 3, 10, 13, 30, 0}, 3600, false, true},
        {"12-hour: typed 31 reads as 1, in the afternoon", m1430, 3600, Clock12::TwelveHour,
         [&](Session& s) { s.SetHoursforDate(h(31)); }, {2026, 3, 10, 13, 30, 0}, 3600, false, true},
        {"12-hour: 12 in the morning gives noon", {2026, 3, 10, 9, 15, 0}, 3600, Clock12::TwelveHour,
         [&](Session& s) { s.SetHoursforDate(h(12)); }, {2026, 3, 10, 12, 15, 0}, 3600, false, true},
        {"24-hour: hour 24 is midnight of the next day", {2026, 3, 10, 22, 0, 0}, 3600, Clock12::TwentyFourHour,
         [&](Session& s) { s.SetHoursforDate(h(24)); }, {2026, 3, 11, 0, 0, 0}, 3600, false, true},
        {"24-hour: typed 25 reads as 5", {2026, 3, 10, 22, 0, 0}, 3600, Clock12::TwentyFourHour,
         [&](Session& s) { s.SetHoursforDate(h(25)); }, {2026, 3, 10, 5, 0, 0}, 3600, false, true},
        {"start minute 45", {2026, 3, 10, 10, 20, 30}, 3600, Clock12::Either,
         [](Session& s) { s.SetMinutesforDate(45 * 60); }, {2026, 3, 10, 10, 45, 30}, 3600, false, true},
        {"AM/PM of a morning start", {2026, 3, 10, 9, 0, 0}, 3600, Clock12::Either,
         [](Session& s) { s.AdjustAmPm(false); }, {2026, 3, 10, 21, 0, 0}, 3600, false, true},
        {"AM/PM of an evening start", {2026, 3, 10, 21, 0, 0}, 3600, Clock12::Either,
         [](Session& s) { s.AdjustAmPm(false); }, {2026, 3, 10, 9, 0, 0}, 3600, false, true},
        // ---- the duration changes, the start stays
        {"AM/PM of an afternoon end below 12 hours leaves 0", {2026, 3, 10, 13, 0, 0}, 3600, Clock12::Either,
         [](Session& s) { s.AdjustAmPm(true); }, {2026, 3, 10, 13, 0, 0}, 0, true, true},
        {"AM/PM of an end next morning: one day taken off", {2026, 3, 10, 13, 0, 0}, h(13), Clock12::Either,
         [](Session& s) { s.AdjustAmPm(true); }, {2026, 3, 10, 13, 0, 0}, h(1), true, true},
        {"shorten past zero", m1430, 3600, Clock12::Either, [](Session& s) { s.AdjustTime(-99999); }, m1430, 0,
         true, true},
        {"move the end later", m1430, 3600, Clock12::Either, [](Session& s) { s.AdjustEndTime(600); }, m1430, 4200,
         true, true},
        {"replace the whole hours", m1430, 12310, Clock12::Either, [&](Session& s) { s.SetHours(h(2)); }, m1430,
         8710, true, true},
        {"replace the minutes", m1430, 12310, Clock12::Either, [](Session& s) { s.SetMinutes(600); }, m1430, 11400,
         true, true},
        {"set the duration", m1430, 3600, Clock12::Either, [](Session& s) { s.SetTime(5400); }, m1430, 5400, false,
         true},
        {"set the same duration: nothing", m1430, 3600, Clock12::Either, [](Session& s) { s.SetTime(3600); },
         m1430, 3600, false, false},
        {"set the end", m1430, 3600, Clock12::Either,
         [](Session& s) { s.SetEndTime(at({2026, 3, 10, 16, 0, 0})); }, m1430, 5400, false, true},
        {"an end before the start gives 0, never less", m1430, 3600, Clock12::Either,
         [](Session& s) { s.SetEndTime(at({2026, 3, 10, 14, 29, 0})); }, m1430, 0, false, true},
        {"no end: nothing", m1430, 3600, Clock12::Either, [](Session& s) { s.SetEndTime(std::nullopt); }, m1430,
         3600, false, false},
    };
    for (const Edit& e : table) {
        SCOPED_TRACE(e.row);
        // The locale has to be in place before the edit runs, since the hour edits read it then:
        // US English stands for a 12-hour clock, German for a 24-hour one. On the first, a typed
        // hour stays in the half of the day the start is in, so 3 on a 14:30 start gives 15:30.
        if (e.clock == Clock12::TwelveHour)
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        else if (e.clock == Clock12::TwentyFourHour)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        auto s = sessionAt(e.start, e.duration);
        // Creating the session and setting its rounding may post as well; clearing here keeps that
        // out of the check on posts.
        clearRecorders();
        // Shows that the end is start plus duration before the edit, so the same check afterwards
        // tells something about the edit. As an ASSERT, a failure here ends the whole table, not
        // just this row.
        const int64_t gap = int64_t(s->GetEndTimeUnrounded().TotalSeconds() - s->TheDate().TotalSeconds());
        ASSERT_EQ(gap, e.duration);

        e.apply(*s);
        // Posts are looked at only after a flush, here and in the tests below; a check for an
        // absent post would mean little before it.
        flush();

        EXPECT_EQ(s->TheDate(), at(e.startAfter)) << s->TheDate().SQLDateTime().toStdString();
        // The session is not timing, so the stored part is the whole duration.
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), e.durationAfter);
        EXPECT_EQ(int64_t(s->GetEndTimeUnrounded().TotalSeconds() - s->TheDate().TotalSeconds()), e.durationAfter)
            << "the end follows start and duration";
        EXPECT_EQ(s->DoNotRound(), e.roundingExempt);
        EXPECT_EQ(recorded.posted.contains(s->UID), e.posts);
        // Put back for each row, or an Either row would run under the locale of the row before it.
        QLocale::setDefault(QLocale::system());
    }
}

// Walks one timer through three edits, so each step depends on the stored and running parts the
// step before left behind.
TEST_F(Editing, DurationEditsOfATimingSessionFoldTheRunningIntervalFirst) {
    auto s = sessionAt({2026, 3, 10, 9, 0, 0}, 600);
    s->StartTiming(false);
    advance(120);
    // At this point 600 s are stored and 120 s are running, 720 in all. The new value has to be
    // compared with 720: compared with the stored 600 it would look unchanged, and the edit would
    // be lost.
    s->SetTime(600);
    EXPECT_EQ(s->GetTimeUnrounded(), 600) << "a value equal to the stored part alone still takes";
    EXPECT_EQ(s->GetActiveTimerDuration(), 0) << "the running interval restarts now";
    advance(20);
    // Now 600 stored and 20 running make 620, so the value is no change. The running interval must
    // keep its 20 s instead of being folded in.
    s->SetTime(620);
    EXPECT_EQ(s->GetActiveTimerDuration(), 20) << "the whole duration as it is: nothing changes";
    // The running 20 s are folded into the stored part before the step is added: 600 + 20 + 60 =
    // 680, and the interval starts again at 0.
    s->AdjustTime(60);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 680);
    EXPECT_EQ(s->GetActiveTimerDuration(), 0) << "the running interval restarts now";
    // The timer is still running after the edits: 680 stored plus 30 running gives 710.
    advance(30);
    EXPECT_EQ(s->GetTimeUnrounded(), 710);
    s->StopTiming(true, true);
}

// The rule under test: a session in the old project's default category, or in "No Category", takes
// the new project's default, unless that default is "No Category" itself. A category that is
// neither of these stays.
TEST_F(Editing, MovingToAnotherProjectAppliesTheCategoryRule) {
    auto noCategory = app->CatKeeper->GetNoCategory();
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    auto writing = newCategory(QStringLiteral("Writing"), Currency::fromUnits(60));
    auto chosen = newCategory(QStringLiteral("Chosen"), Currency::fromUnits(40));
    struct Row {
        const char* row;
        std::shared_ptr<Category> sessionCategory;
        std::shared_ptr<Category> newDefault;
        std::shared_ptr<Category> after;
    };
    // The old project's default is Design in each row, so a row's session category alone decides
    // whether it counts as inherited or chosen.
    const Row rows[] = {
        {"new default \"No Category\": unchanged", design, noCategory, design},
        {"the old project's default follows", design, writing, writing},
        {"\"No Category\" takes the new default", noCategory, writing, writing},
        {"a category the user chose stays", chosen, writing, chosen},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        auto from = newProject(QStringLiteral("From"));
        from->SetDefaultCategory(design);
        auto to = newProject(QStringLiteral("To"));
        to->SetDefaultCategory(r.newDefault);
        auto s = from->AddSession(Date::now(), 60, QStringLiteral("n"), r.sessionCategory, Currency(), Currency(), QString(), true,
                                  false, nullptr, false, QString(), true, false);
        // Set once more after creation, so that the row starts from its own category whatever
        // AddSession made of the argument and the project's default.
        s->SetTheCategory(r.sessionCategory);
        clearRecorders();
        // The second argument asks for the category rule; the moves further down pass false to go
        // without it.
        s->SetProject(to, true);
        flush();
        EXPECT_EQ(s->myProject(), to);
        EXPECT_EQ(s->TheCategory(), r.after);
        // The three categories have different rates (80, 60 and 40), so a rate left over from the
        // old category would show.
        EXPECT_EQ(s->StoredRate(), r.after->Rate()) << "the rate follows";
        // The two projects' lists must agree with the session's own link: gone from the old one,
        // and in the new one exactly once.
        EXPECT_EQ(std::count(from->Sessions.begin(), from->Sessions.end(), s), 0);
        EXPECT_EQ(std::count(to->Sessions.begin(), to->Sessions.end(), s), 1);
        EXPECT_TRUE(onBus.posted.contains(s->UID));
    }

    // Without the rule the category stays; the same project does nothing.
    auto a = newProject(QStringLiteral("A"));
    a->SetDefaultCategory(design);
    auto b = newProject(QStringLiteral("B"));
    b->SetDefaultCategory(writing);
    auto s = a->AddSession(Date::now(), 60, QStringLiteral("n"), design, Currency(), Currency(), QString(), true, false, nullptr,
                           false, QString(), true, false);
    s->SetTheCategory(design);
    // The session is in A's default, so with the rule it would have gone to Writing. Staying in
    // Design shows that the flag is what decides.
    s->SetProject(b, false);
    EXPECT_EQ(s->TheCategory(), design);
    clearRecorders();
    s->SetProject(b, true);
    flush();
    EXPECT_TRUE(onBus.posted.isEmpty()) << "same project: no rule, no post";

    // A calendar event leaves with the old project: the new one gets its own.
    s->SetiCalUID(QStringLiteral("event-1"));
    // Read just before the move, because the moves above may have counted it up already; the check
    // is for a step of exactly one.
    const int64_t sequence = s->Sequence;
    s->SetProject(a, false);
    EXPECT_TRUE(s->iCalUID().isEmpty());
    EXPECT_EQ(s->Sequence, sequence + 1);
    // Dropping the event's UID must not be mistaken for deleting the session, which only changes
    // its project.
    EXPECT_FALSE(s->Deleted());

    // A deleted session refuses both kinds of move.
    s->Delete(false, nullptr, true, false);
    // Capturing starts after the deletion, so the log holds what the two refused moves wrote. They
    // report by a warning and leave the session in A.
    LogCapture log;
    s->SetProject(b, true);
    s->SetProjectForced(b);
    EXPECT_EQ(s->myProject(), a);
    const QString warnings = log.debugLog().join('\n');
    EXPECT_TRUE(warnings.contains("Session.SetProject already deleted"));
    EXPECT_TRUE(warnings.contains("Session.SetProjectForced already deleted"));
}

// The session keeps a rate of its own beside its category, so "nothing changed" means that both
// are equal.
TEST_F(Editing, CategoryChangesPostOnceAndFrozenSessionsStoreQuietly) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    auto s = sessionAt({2026, 3, 10, 9, 0, 0}, 600);
    s->SetTheCategory(design);
    clearRecorders();
    s->SetTheCategory(design);
    flush();
    EXPECT_TRUE(onBus.posted.isEmpty()) << "same category, same rate";

    // Changing the category's rate is followed by choosing the same category again. The shortcut
    // for an unchanged category must see 80 stored against 90 now, or the session would stay at
    // the old rate.
    design->SetRate(Currency::fromUnits(90));
    s->SetTheCategory(design);
    EXPECT_EQ(s->StoredRate(), Currency::fromUnits(90)) << "an edited category rate is taken on";

    auto other = newCategory(QStringLiteral("Other"), Currency::fromUnits(10));
    clearRecorders();
    s->Freeze = true;
    s->SetTheCategory(other);
    // Unfrozen before the flush on purpose: a post merely held back while frozen would come out
    // there and fail the check below.
    s->Freeze = false;
    flush();
    EXPECT_EQ(s->TheCategory(), other);
    EXPECT_EQ(s->StoredRate(), Currency::fromUnits(10));
    EXPECT_TRUE(onBus.posted.isEmpty()) << "frozen: stored, not posted";
}

// One session goes through all these edits in turn, so the order of the blocks and of the rows
// matters.
TEST_F(Editing, NotesTickMemberAndAwayWindow) {
    auto s = sessionAt({2026, 3, 10, 9, 0, 0}, 600);
    struct Row {
        const char* row;
        QString typed;
        QString stored;
        bool posts;
    };
    // Rows build on each other: "the same text" is only the same because the row before it left
    // "##X" in the session. A row put between the two would turn it into a change.
    const Row rows[] = {
        {"a leading \"###\" stays as typed", QStringLiteral("###todo"), QStringLiteral("###todo"), true},
        {"six hash signs stay", QStringLiteral("######word"), QStringLiteral("######word"), true},
        {"a change of letter case is a change", QStringLiteral("##X"), QStringLiteral("##X"), true},
        {"the same text: nothing", QStringLiteral("##X"), QStringLiteral("##X"), false},
        {"exactly \"###\" is notes too", QStringLiteral("###"), QStringLiteral("###"), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        clearRecorders();
        s->SetComment(r.typed);
        flush();
        EXPECT_EQ(s->Comment(), r.stored);
        EXPECT_EQ(onBus.posted.contains(s->UID), r.posts);
    }

    clearRecorders();
    s->SetTickedAndRepost(true);
    flush();
    EXPECT_TRUE(s->Ticked());
    EXPECT_TRUE(onBus.posted.contains(s->UID));
    clearRecorders();
    // A second tick finds the value already set and must not post again; the recorders were
    // cleared after the first one.
    s->SetTickedAndRepost(true);
    flush();
    EXPECT_TRUE(onBus.posted.isEmpty()) << "already ticked";

    LogCapture log;
    // A null member is stored, not refused, and leaves a line in the log. The member is set again
    // below, so the steps after it run on a session that has one.
    s->SetEmployeeField(nullptr);
    EXPECT_EQ(s->Employee(), nullptr);
    EXPECT_TRUE(log.debugLog().join('\n').contains("Session.Employee.Set set to nil"));
    s->SetEmployee(me());
    EXPECT_EQ(s->Employee(), me());

    // The away window's close is noted, frozen or not, and changes none of
    // the work: no stamp (a change made meanwhile on another computer must
    // not look older than it), no post.
    const Date before = s->GetLastModified();
    // Time has to move between the reading of the stamp and the close, or a new stamp would equal
    // the old one and the check could not fail. The same goes for the advance after unfreezing.
    advance(60);
    s->Freeze = true;
    s->SetAwayWindowLastClosed(Date::now());
    EXPECT_EQ(s->GetLastModified(), before) << "frozen: no stamp";
    s->Freeze = false;
    advance(60);
    clearRecorders();
    s->SetAwayWindowLastClosed(Date::now());
    flush();
    // ASSERT, because the next line dereferences the optional. Comparing with Date::now() works
    // since the test's clock stands still between advances.
    ASSERT_TRUE(s->AwayWindowLastClosed());
    EXPECT_EQ(*s->AwayWindowLastClosed(), Date::now());
    EXPECT_EQ(s->GetLastModified(), before);
    EXPECT_TRUE(onBus.posted.isEmpty()) << "not posted";
}

TEST_F(Editing, ProjectCategoryPairsForTheCloud) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    auto acme = newProject(QStringLiteral("Acme"));
    auto s = acme->AddSession(Date::now(), 60, QStringLiteral("n"), design, Currency(), Currency(), QString(), true, false, nullptr,
                              false, QString(), true, false);
    s->SetTheCategory(design);
    auto pair = s->GetProjectAvailableCategory();
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Project, acme);
    EXPECT_EQ(pair->Category, design);
    EXPECT_FALSE(pair->Deleted);
    // The pair's identity is derived from its two records, project UID first and category UID
    // second, so the same pair gets the same UID each time it is built.
    EXPECT_EQ(pair->GetUID(), acme->UID() + design->UID());
    auto row = pair->SyncExport();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Kind, QStringLiteral("PROJECT_AVAILABLE_CATEGORIES"));
    EXPECT_EQ(row->GetPublicDataElement(QStringLiteral("category_guid")).toString(), design->UID());

    // From here on, one condition at a time makes the pair null, and each is undone before the
    // next is tried. Otherwise a null could come from the earlier condition.
    s->SetTheCategory(app->CatKeeper->GetNoCategory());
    EXPECT_EQ(s->GetProjectAvailableCategory(), nullptr) << "\"No Category\"";
    s->SetTheCategory(design);
    s->SetProject(app->ProjectKeeper->GetNoProject(), false);
    EXPECT_EQ(s->GetProjectAvailableCategory(), nullptr) << "\"No Project\"";
    // Passing false keeps Design through both moves, so the session is back to a valid pair and
    // only its invisibility can explain the last null.
    s->SetProject(acme, false);
    s->SetInvisible(true);
    EXPECT_EQ(s->GetProjectAvailableCategory(), nullptr) << "invisible";
}

namespace {

// An end on the other side of a daylight-saving change: the duration is the
// time that passed between start and end, not the difference of their wall
// clocks.
TEST_F(Editing, AnEndAcrossAClockChangeGivesTheTimeThatPassed) {
    // The zone must be set before the clock is told to follow it; the offsets below are asked of
    // that clock.
    ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        const char* name;
        // Unix seconds name the moment without doubt, where a reading within a repeated hour would
        // not.
        qint64 startUnix;  // the change falls between start and end
        int64_t passed;
    };
    // In autumn the clocks read two hours apart, but the repeated hour makes it 3 * 3600 s. In
    // spring they read three hours apart, and the skipped hour leaves 2 * 3600 s.
    const Row rows[] = {
        {"autumn: 01:30 summer time to 03:30 winter time", 1792884600, 3 * 3600},
        {"spring: 00:30 winter time to 03:30 summer time", 1774740600, 2 * 3600},
    };
    auto p = newProject(QStringLiteral("Acme"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Returns hours, the unit fromUnixSeconds is given here, for instance 2.0 for summer time
        // in Berlin. It is asked for start and end separately, since the two lie on different
        // sides of the change.
        const auto offsetAt = [&](qint64 unix) { return clock->localOffsetSecondsAt(unix) / 3600.0; };
        auto s = p->AddSession(Date::fromUnixSeconds(double(r.startUnix), offsetAt(r.startUnix)), 60, QString(),
                               nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                               false);
        const qint64 endUnix = r.startUnix + r.passed;
        // The session begins with 60 s, so the expected duration can only come from this call.
        s->SetEndTime(Date::fromUnixSeconds(double(endUnix), offsetAt(endUnix)));
        EXPECT_EQ(s->GetTimeUnrounded(), r.passed);
    }
}

// On the nights the clocks change, a start set as a clock reading (an hour,
// a minute, the other half of the day, another day) is the moment the clock
// showed it, and a step of the start is that much time; the end follows at
// its own offset, the duration unchanged.
TEST_F(Editing, StartsSetOnTheNightsTheClocksChange) {
    // Moments are written with their offset, unlike Moment, because 02:10 on the autumn night
    // happens twice and only +01:00 or +02:00 tells which.
    struct Row {
        const char* name;
        const char* zone;
        const char* start;
        std::function<void(Session&)> edit;
        const char* expectStart;
        const char* expectEnd;  // the session lasts 30 minutes
    };
    // Steps count time that passes: 01:55 plus 300 s reaches the skipped hour and reads 03:00, and
    // 02:05 in the second pass less 600 s reads 02:55 in the first, its end 30 minutes on being
    // 02:25 in the second. Settings count clock readings: 01:30 set to hour 4 reads 04:30,
    // although only two hours lie between.
    const Row rows[] = {
        {"hour 4 after the skipped hour", "Europe/Berlin", "2026-03-29 01:30:00 +01:00",
         [](Session& s) { s.SetHoursforDate(4 * 3600); }, "2026-03-29 04:30:00 +02:00", "2026-03-29 05:00:00 +02:00"},
        {"a minute within the repeated hour keeps its pass", "Europe/Berlin", "2026-10-25 02:10:00 +01:00",
         [](Session& s) { s.SetMinutesforDate(40 * 60); }, "2026-10-25 02:40:00 +01:00",
         "2026-10-25 03:10:00 +01:00"},
        {"the afternoon of a night start", "Europe/Berlin", "2026-03-29 01:30:00 +01:00",
         [](Session& s) { s.AdjustAmPm(false); }, "2026-03-29 13:30:00 +02:00", "2026-03-29 14:00:00 +02:00"},
        {"a summer start moved to a winter day", "Europe/Berlin", "2026-06-10 10:00:00 +02:00",
         [](Session& s) { s.SetDateButNotTime(Date::fromFields(2026, 12, 10, 0, 0, 0, 1)); },
         "2026-12-10 10:00:00 +01:00", "2026-12-10 10:30:00 +01:00"},
        {"five minutes over the skipped hour", "Europe/Berlin", "2026-03-29 01:55:00 +01:00",
         [](Session& s) { s.AdjustDate(300); }, "2026-03-29 03:00:00 +02:00", "2026-03-29 03:30:00 +02:00"},
        {"ten minutes back into the first pass", "Europe/Berlin", "2026-10-25 02:05:00 +01:00",
         [](Session& s) { s.AdjustDate(-600); }, "2026-10-25 02:55:00 +02:00", "2026-10-25 02:25:00 +01:00"},
        {"New York: hour 3 after the repeated hour", "America/New_York", "2026-11-01 01:30:00 -04:00",
         [](Session& s) { s.SetHoursforDate(3 * 3600); }, "2026-11-01 03:30:00 -05:00", "2026-11-01 04:00:00 -05:00"},
        {"Lord Howe: a quarter hour over its skipped half hour", "Australia/Lord_Howe", "2026-10-04 01:50:00 +10:30",
         [](Session& s) { s.AdjustDate(900); }, "2026-10-04 02:35:00 +11:00", "2026-10-04 03:05:00 +11:00"},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));  // hours read on a 24-hour clock
    auto p = newProject(QStringLiteral("Acme"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Set anew for each row and before the start is parsed, so that parsing, edit and
        // comparison all happen in the row's zone. The clock has to be told again each time the
        // zone changes.
        ScopedTZ zone(r.zone);
        clock->followSystemZone();
        auto s = p->AddSession(localDate(QString::fromLatin1(r.start)), 1800, QString(), nullptr, Currency(),
                               Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        r.edit(*s);
        // Comparing texts checks the offset along with the reading, so a start that lands in the
        // wrong pass of a repeated hour fails.
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(r.expectStart));
        // The end has to take its own offset: for the row ten minutes back, the start is at +02:00
        // and the end at +01:00.
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(r.expectEnd));
        EXPECT_EQ(s->GetTimeUnrounded(), 1800);
    }
}

}  // namespace
