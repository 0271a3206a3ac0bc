// The pie chart's update cycle, caption and totals, driven by the standing
// clock and the deferral timer's clock seam.
#include "tests/reports/ChartFixture.h"

#include "core/diagnostics/Debug.h"

#include <limits>

namespace {
class ChartModel : public ChartFixture {};

// ReceiveBC and ReceiveBCDelete take their session inside a QVariant holding exactly this
// shared_ptr type; a variant with another content, such as a string, is refused.
QVariant post(const std::shared_ptr<Session>& s) {
    return QVariant::fromValue(s);
}
}  // namespace

// ---------------------------------------------------------------- update cycle

TEST_F(ChartModel, ABurstOfPostsGivesOneUpdate600msAfterTheLast) {
    auto a = newProject("A");
    auto b = newProject("B");
    auto s1 = newSession(a, 600);
    auto s2 = newSession(b, 900);
    host->list.held = {s1, s2};
    EXPECT_FALSE(chart->WaitToUpdate->isActive()) << "stopped before the first Sleep";
    chart->Reload();
    // Reload has already run a pass of its own, so the record is emptied to leave just what the
    // timer causes.
    chart->passes.clear();

    // The posts fall at 0, 200 and 400 ms and the checks at 200, 400 and 600 ms. The last check is
    // the telling one: if a post did not restart the countdown, the first post's 600 ms would be
    // up there and the update would run too early.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(chart->ReceiveBC(post(s1)));
        clock->advanceMSecs(200);
        EXPECT_FALSE(chart->WaitToUpdate->FireIfDue()) << "post " << i;
    }
    EXPECT_TRUE(chart->WaitToUpdate->isActive());
    EXPECT_EQ(chart->WaitToUpdate->interval(), 600);
    EXPECT_TRUE(chart->WaitToUpdate->isSingleShot());
    clock->advanceMSecs(399);  // 599 ms after the third post
    EXPECT_FALSE(chart->WaitToUpdate->FireIfDue());
    EXPECT_TRUE(chart->passes.isEmpty());
    clock->advanceMSecs(1);
    EXPECT_TRUE(chart->WaitToUpdate->FireIfDue());
    // Two projects make two groups, so the projects pass is not short and no fallback pass follows
    // it.
    EXPECT_EQ(chart->passes, QList<int>{0}) << "exactly one Update";
    EXPECT_FALSE(chart->WaitToUpdate->FireIfDue()) << "single shot";
}

TEST_F(ChartModel, PostsCountOnlySessionsTheListHoldsOrAccepts) {
    auto a = newProject("A");
    auto counted = newSession(a, 600);
    auto accepted = newSession(a, 300);
    auto foreign = newSession(a, 100);
    host->list.held = {counted};
    // Stands in for the list's filters: a session the list does not hold yet may still join the
    // chart if this returns true.
    host->list.accepts = [&](const std::shared_ptr<Session>& s) { return s == accepted; };
    chart->Reload();

    // The rows run in order on one chart, and the count carries over: the second row raises it
    // from 1 to 2, and the fourth posts the same session again to show that it stays at 2.
    struct Row {
        const char* name;
        std::shared_ptr<Session> session;
        bool result;
        size_t countedAfter;
        bool timerArmed;
    } rows[] = {
        {"already counted", counted, true, 1, true},
        {"accepted by the list's filters", accepted, true, 2, true},
        {"neither held nor accepted", foreign, false, 2, false},
        {"the accepted one again: no second entry", accepted, true, 2, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Without this the countdown armed by an earlier row would still be active when the
        // foreign session is posted, and its timerArmed value of false could not be told from a
        // leftover.
        chart->WaitToUpdate->Stop();
        EXPECT_EQ(chart->ReceiveBC(post(r.session)), r.result);
        EXPECT_EQ(chart->MySessions.size(), r.countedAfter);
        EXPECT_EQ(chart->WaitToUpdate->isActive(), r.timerArmed);
    }
    EXPECT_FALSE(chart->ReceiveBC(QVariant(QStringLiteral("not a session"))));
}

// The list drops a deleted session from its rows without a rebuild: the
// chart lets it go at its next update.
TEST_F(ChartModel, ADeletedSessionLeavesAtTheNextUpdate) {
    auto a = newProject("A");
    auto b = newProject("B");
    auto keep = newSession(a, 600);
    auto gone = newSession(b, 900);
    host->list.held = {keep, gone};
    chart->Reload();
    // The list must lose the session before the deferred update runs, because that update takes
    // the list's rows as its guide to what still counts.
    host->list.held = {keep};
    chart->ReceiveBCDelete(post(gone));
    EXPECT_EQ(chart->MySessions.size(), 2u) << "not before the deferral runs out";
    // 1000 ms is comfortably past the timer's 600 ms interval; the exact edge is pinned by the
    // burst test above.
    clock->advanceMSecs(1000);
    chart->WaitToUpdate->FireIfDue();
    ASSERT_EQ(chart->MySessions.size(), 1u);
    EXPECT_EQ(chart->MySessions[0], keep);
}

TEST_F(ChartModel, SetModeWithTheCurrentGroupingChangesNothing) {
    auto a = newProject("A");
    auto b = newProject("B");
    host->list.held = {newSession(a, 600), newSession(b, 60)};
    chart->Reload();
    chart->passes.clear();
    // Two projects keep Reload from falling back to another grouping. The test means nothing
    // unless the chart is still on 0, hence an assertion that ends it here.
    ASSERT_EQ(chart->ShowWhat, 0);
    // Asking for the grouping already shown returns before the lock argument is stored, so a
    // caller cannot lock the chart by choosing its current grouping again.
    chart->SetMode(0, true);
    EXPECT_FALSE(chart->LockShowWhat) << "the lock keeps its old value";
    EXPECT_TRUE(chart->passes.isEmpty());
}

TEST_F(ChartModel, ShortGroupingsFallBackPassByPass) {
    auto a = newProject("A");
    auto ann = cEmployee::makeLocal("Ann Smith", "AS");
    auto bob = cEmployee::makeLocal("Bob Jones", "BJ");
    // Both sessions share one project and differ in employee, so projects and categories come out
    // short and the team pass is the first with two groups to show.
    auto s1 = newSession(a, 600);
    auto s2 = newSession(a, 900);
    s1->SetEmployeeField(ann);
    s2->SetEmployeeField(bob);
    host->list.held = {s1, s2};
    chart->Reload();

    chart->SetMode(2, true);  // somewhere else first, then back unlocked
    chart->passes.clear();
    chart->SetMode(1, false);
    EXPECT_EQ(chart->passes, (QList<int>{1, 0, 1, 2})) << "categories, projects, categories, team";
    EXPECT_EQ(chart->ShowWhat, 2);
    EXPECT_EQ(host->popup->currentIndex(), 2);
    EXPECT_EQ(chart->Names, (QStringList{"Ann Smith", "Bob Jones"}));
    // The pass counter has to be back at zero once the outermost pass returns, whatever number of
    // passes ran inside it.
    EXPECT_EQ(chart->UpdateIterations, 0);
}

TEST_F(ChartModel, EverythingShortEndsAfterFourPasses) {
    host->list.held = {newSession(newProject("A"), 600)};
    // Locked on clients, the chart stays there through Reload even with a single group, which
    // makes the following SetMode(2, false) a real change of grouping.
    chart->SetMode(4, true);
    chart->Reload();
    chart->passes.clear();
    chart->SetMode(2, false);
    // A start on anything but projects tries projects second, then categories and team. Here that
    // comes back to team, still short, and the run ends at its fourth pass instead of circling on.
    EXPECT_EQ(chart->passes, (QList<int>{2, 0, 1, 2}));
    EXPECT_EQ(chart->ShowWhat, 2);
    // At most one slice at the end shows that the run stopped at its limit and not because a
    // grouping had enough groups.
    EXPECT_LE(chart->Values.size(), 1);
    EXPECT_EQ(chart->UpdateIterations, 0);
}

TEST_F(ChartModel, AFirstShortProjectsPassGoesOnToCategories) {
    host->list.held = {newSession(newProject("A"), 600)};
    chart->Reload();
    // A start on projects has no need to try projects again, so the fourth pass goes to clients.
    // That is the last resort and is kept although it also has one group.
    EXPECT_EQ(chart->passes, (QList<int>{0, 1, 2, 4})) << "projects, categories, team, clients";
    EXPECT_EQ(chart->ShowWhat, 4);
    EXPECT_EQ(chart->UpdateIterations, 0);
    EXPECT_EQ(host->caption->text(), QStringLiteral("CLIENTS"));
}

TEST_F(ChartModel, DateRangeWidensSevenTimesOverAnEmptyListOrOnceLocked) {
    chart->SetMode(1, true);
    chart->passes.clear();
    chart->SetMode(3, false);
    // Grouping 3 repeats itself with a wider or earlier range each time: today, yesterday, this
    // week, last week, this month, last month and this year make seven passes, more than the four
    // of the other groupings.
    EXPECT_EQ(chart->passes, QList<int>(7, 3)) << "today ... this year";
    EXPECT_FALSE(chart->LowDate.has_value());
    EXPECT_FALSE(chart->HighDate.has_value());
    // The caption keeps the last range tried although both dates are already cleared, so it cannot
    // be worked out again from the dates after the update.
    EXPECT_EQ(host->caption->text(), QStringLiteral("THIS YEAR"));
    EXPECT_TRUE(chart->Values.isEmpty());

    // The chart must leave grouping 3 first, or the next SetMode(3, true) would be ignored as no
    // change. Once locked, the range stays at today even with nothing to show.
    chart->SetMode(1, true);
    chart->passes.clear();
    chart->SetMode(3, true);
    EXPECT_EQ(chart->passes, QList<int>{3});
    EXPECT_EQ(host->caption->text(), QStringLiteral("TODAY"));
    EXPECT_TRUE(chart->Values.isEmpty());
}

TEST_F(ChartModel, WorkedExampleEndsOnYesterday) {
    auto a = newProject("A");
    auto b = newProject("B");
    auto c = newProject("C");
    auto d = newProject("D");
    // On 10 March only A has time, one group, so today is short and the range moves on to 9 March.
    // There B has 300, D 600 and C 900, which gives the smallest-first order B, D, C and the total
    // 300 + 600 + 900 = 1800.
    host->list.held = {sessionAt(a, at(2026, 3, 10, 9), 600), sessionAt(b, at(2026, 3, 9, 9), 300),
                       sessionAt(c, at(2026, 3, 9, 10), 900), sessionAt(d, at(2026, 3, 9, 11), 600)};
    chart->SetMode(1, true);
    chart->Reload();
    chart->passes.clear();
    chart->SetMode(3, false);
    EXPECT_EQ(chart->passes, (QList<int>{3, 3}));
    EXPECT_EQ(host->caption->text(), QStringLiteral("YESTERDAY"));
    EXPECT_EQ(chart->Names, (QStringList{"B", "D", "C"}));
    EXPECT_DOUBLE_EQ(chart->Total, 1800);
    EXPECT_FALSE(chart->LowDate.has_value()) << "cleared when the outer pass returns";
    EXPECT_EQ(chart->UpdateIterations, 0);
}

TEST_F(ChartModel, HiddenWindowAndFrozenApplicationHoldUpdatesBack) {
    auto a = newProject("A");
    auto b = newProject("B");
    host->list.held = {newSession(a, 600), newSession(b, 900)};
    chart->Reload();
    const QStringList names = chart->Names;
    host->list.held.push_back(newSession(newProject("C"), 60));
    // Written straight into the chart so that the coming Update has something new to show without
    // a Reload, which would fetch and draw in one go.
    chart->MySessions = host->list.held;

    host->hide();
    chart->Update();
    EXPECT_EQ(chart->Names, names);
    EXPECT_EQ(chart->UpdateIterations, 0);
    // A hidden window is owed its update by another route than a frozen application: this flag
    // stays clear, and the show event itself brings the chart up to date.
    EXPECT_FALSE(chart->ChangeRequestedWhileFrozen);
    host->show();
    EXPECT_EQ(chart->Names, (QStringList{"C", "A", "B"})) << "the update owed while hidden runs at the show";

    host->list.held.push_back(newSession(newProject("D"), 1200));
    chart->MySessions = host->list.held;
    app->Freeze = true;
    chart->Update();
    // The list holds this session, so outside a freeze the post would return true; while frozen it
    // is turned away and merely noted as a requested change.
    EXPECT_FALSE(chart->ReceiveBC(post(host->list.held.back())));
    EXPECT_EQ(chart->Names, (QStringList{"C", "A", "B"}));
    EXPECT_TRUE(chart->ChangeRequestedWhileFrozen);
    app->Freeze = false;
    // Thawing alone is not relied on to redraw. This Reload picks up the fourth project and
    // settles the noted request.
    chart->Reload();
    EXPECT_FALSE(chart->ChangeRequestedWhileFrozen);
    EXPECT_EQ(chart->Names.size(), 4);
}

TEST_F(ChartModel, APreviewWithNoListKeepsWhatWasSetOnIt) {
    QWidget window;
    auto* preview = new Graph(&window);
    // A hidden window holds updates back, so the preview has to be visible for the Update below to
    // prove anything.
    window.show();
    const QStringList names{"Project A", "Project B", "Project C"};
    preview->SetNames(names);
    preview->SetValues({3, 2, 1}, true);
    preview->Update();
    EXPECT_EQ(preview->Names, names);
    // The values stay in the order given, largest first here, where a counted projects pass would
    // sort them smallest first.
    EXPECT_EQ(preview->Values, (QList<double>{3, 2, 1}));
    EXPECT_DOUBLE_EQ(preview->Total, 6);
    EXPECT_FALSE(preview->ReceiveBC(post(newSession(newProject("A"), 5)))) << "no list: ignored";
    preview->Reload();
    EXPECT_EQ(preview->Names, names) << "Reload without a list does nothing";
}

TEST_F(ChartModel, ClosingTheWindowLeavesTheBus) {
    auto a = newProject("A");
    auto s = newSession(a, 60);
    host->list.held = {s};
    chart->Reload();
    host->close();
    EXPECT_TRUE(chart->Closed());
    EXPECT_TRUE(chart->MySessions.empty());
    EXPECT_EQ(chart->Box(), nullptr);
    EXPECT_FALSE(chart->WaitToUpdate->isActive());
    // A chart still on the bus without a list would note the early post.
    LogCapture log;
    s->SetTime(120);
    // Whatever the change has queued must be delivered before the log is read, or the absence of a
    // message would show nothing.
    flush();
    EXPECT_FALSE(log.msgs().join('\n').contains(QStringLiteral("Pie received data")));
    EXPECT_TRUE(chart->MySessions.empty());
}

// ---------------------------------------------------------------- caption

TEST_F(ChartModel, CaptionNamesTheRangeOnAFixedDay) {
    // Each row fixes the day as well as the range, because the same two dates earn different names
    // on different days. Bounds run from midnight to 23:59:59, and weeks from Sunday to Saturday:
    // 8 to 14 March 2026 holds Tuesday the 10th.
    struct Row {
        const char* name;
        qint64 now;
        Date low, high;
        const char* caption;
    } rows[] = {
        {"today", msAt(2026, 3, 10), at(2026, 3, 10, 0), at(2026, 3, 10, 23, 59, 59), "TODAY"},
        {"yesterday", msAt(2026, 3, 10), at(2026, 3, 9, 0), at(2026, 3, 9, 23, 59, 59), "YESTERDAY"},
        {"this week", msAt(2026, 3, 10), at(2026, 3, 8, 0), at(2026, 3, 14, 23, 59, 59), "THIS WEEK"},
        {"last week", msAt(2026, 3, 10), at(2026, 3, 1, 0), at(2026, 3, 7, 23, 59, 59), "LAST WEEK"},
        {"this month", msAt(2026, 3, 10), at(2026, 3, 1, 0), at(2026, 3, 31, 23, 59, 59), "THIS MONTH"},
        {"last month", msAt(2026, 3, 10), at(2026, 2, 1, 0), at(2026, 2, 28, 23, 59, 59), "LAST MONTH"},
        {"this year", msAt(2026, 3, 10), at(2026, 1, 1, 0), at(2026, 12, 31, 23, 59, 59), "THIS YEAR"},
        {"custom", msAt(2026, 3, 10), at(2026, 3, 2, 0), at(2026, 3, 4, 23, 59, 59), "CUSTOM DATE"},
        // Whole calendar days, the year included.
        {"yesterday on 1 January", msAt(2026, 1, 1), at(2025, 12, 31, 0), at(2025, 12, 31, 23, 59, 59),
         "YESTERDAY"},
        // A range that starts today but ends later is no "TODAY".
        {"this week on its first day", msAt(2026, 3, 8), at(2026, 3, 8, 0), at(2026, 3, 14, 23, 59, 59),
         "THIS WEEK"},
        {"this month on the 1st", msAt(2026, 4, 1), at(2026, 4, 1, 0), at(2026, 4, 30, 23, 59, 59), "THIS MONTH"},
        {"this year on 1 January", msAt(2026, 1, 1), at(2026, 1, 1, 0), at(2026, 12, 31, 23, 59, 59),
         "THIS YEAR"},
        {"same day of the year, another year", msAt(2026, 3, 10), at(2025, 3, 10, 0), at(2025, 3, 10, 23, 59, 59),
         "CUSTOM DATE"},
        {"last month ending a day early", msAt(2026, 3, 10), at(2026, 2, 1, 0), at(2026, 2, 27, 23, 59, 59),
         "CUSTOM DATE"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        clock->setNow(r.now);
        // The dates and the grouping are set by hand because SetMode would run an update, choose
        // its own ranges and clear the dates afterwards.
        chart->LowDate = r.low;
        chart->HighDate = r.high;
        chart->ShowWhat = 3;
        chart->UpdateLabel();
        EXPECT_EQ(host->caption->text(), QString::fromLatin1(r.caption));
    }
}

TEST_F(ChartModel, CaptionNamesTheGroupingAndOnlyProjectsGetTop) {
    chart->LowDate.reset();
    chart->HighDate.reset();
    chart->ShowTopResultsOnly = true;
    const struct {
        int grouping;
        const char* caption;
    } rows[] = {{0, "TOP PROJECTS"}, {1, "CATEGORIES"}, {2, "TEAM"}, {4, "CLIENTS"}};
    for (const auto& r : rows) {
        chart->ShowWhat = r.grouping;
        chart->UpdateLabel();
        EXPECT_EQ(host->caption->text(), QString::fromLatin1(r.caption)) << r.grouping;
    }
    // Marks the label so that leaving it alone can be told from writing an empty or default
    // caption.
    host->caption->setText("kept");
    chart->ShowWhat = 3;
    chart->UpdateLabel();
    EXPECT_EQ(host->caption->text(), QStringLiteral("kept")) << "grouping 3 with no range";
}

// ---------------------------------------------------------------- totals

TEST_F(ChartModel, TotalsGroupByRecordAndSumRoundedSeconds) {
    auto a = newProject("A");
    countLocked(0, {newSession(a, 600), newSession(a, 900), newSession(a, 1500)});
    EXPECT_EQ(chart->Values, QList<double>{3000});
    EXPECT_DOUBLE_EQ(chart->TotalValues, 3000);

    auto same1 = newProject("Same");
    auto same2 = newProject("Same");
    // The names are equal, so the colours and the different totals are what show which slice
    // belongs to which record.
    same1->SetIconColor(0xFF0000);
    same2->SetIconColor(0x0000FF);
    // Two records of one name keep a slice each, in its own colour, as they
    // keep a row each in the list beside the chart.
    countLocked(0, {newSession(same1, 60), newSession(same2, 120)});
    EXPECT_EQ(chart->Names, (QStringList{"Same", "Same"}));
    EXPECT_EQ(chart->Values, (QList<double>{60, 120}));
    EXPECT_EQ(chart->Colors, (QList<QColor>{QColor(255, 0, 0), QColor(0, 0, 255)}));

    // A client called "No Client" is a client: its slice is not that of the
    // projects without one.
    auto withClient = newProject("P1");
    withClient->SetClient(std::make_shared<Client>(QStringLiteral("No Client")));
    auto without = newProject("P2");
    countLocked(4, {newSession(withClient, 60), newSession(without, 120)});
    EXPECT_EQ(chart->Names, (QStringList{"No Client", "No Client"}));
    EXPECT_EQ(chart->Values, (QList<double>{60, 120}));
}

TEST_F(ChartModel, DateBoundsAreInclusive) {
    auto p = newProject("P");
    const Date low = at(2026, 3, 2, 0);
    const Date high = at(2026, 3, 4, 23, 59, 59);
    // Each time is ten times the one before, so a sum tells which sessions were counted: 660 is 60
    // + 600, the two on the bounds, and 66660 is all four.
    countLocked(0, {sessionAt(p, low, 60), sessionAt(p, high, 600), sessionAt(p, at(2026, 3, 1, 23, 59, 59), 6000),
                    sessionAt(p, at(2026, 3, 5, 0), 60000)});
    chart->LowDate = low;
    chart->HighDate = high;
    chart->ShowProjects();
    EXPECT_EQ(chart->Values, QList<double>{660}) << "both bounds in, a second outside either out";
    // The range applies when both ends are set. With the low end alone, even the session one
    // second before it is counted.
    chart->HighDate.reset();
    chart->ShowProjects();
    EXPECT_EQ(chart->Values, QList<double>{66660}) << "one bound alone skips nothing";
}

TEST_F(ChartModel, TopSixKeepsTheLargestGroups) {
    chart->ShowTopResultsOnly = true;
    for (int groups : {6, 7}) {
        SCOPED_TRACE(groups);
        std::vector<std::shared_ptr<Session>> sessions;
        double sum = 0;
        for (int i = 0; i < groups; ++i) {
            // Group i gets 600 * (groups - i) seconds, the largest first. Seven groups run from
            // 4200 down to 600; the 600 is dropped, so 1200 becomes the smallest and the total
            // falls from 16800 to 16200.
            sessions.push_back(newSession(newProject(QStringLiteral("G%1").arg(i)), 600 * (groups - i)));
            sum += 600 * (groups - i);
        }
        // On the second round the chart would already be on projects, and SetMode ignores the
        // current grouping; moving it away first makes the next selection count afresh.
        chart->SetMode(3, true);
        countLocked(0, sessions);
        ASSERT_EQ(chart->Values.size(), 6);
        EXPECT_TRUE(std::is_sorted(chart->Values.begin(), chart->Values.end()));
        EXPECT_EQ(chart->Values.front(), groups == 7 ? 1200 : 600);
        EXPECT_DOUBLE_EQ(chart->TotalValues, groups == 7 ? sum - 600 : sum) << "the dropped group leaves the total";
        EXPECT_EQ(chart->Names.size(), 6);
        EXPECT_EQ(chart->Colors.size(), 6);
        // Highlight may be longer than the list of slices but not shorter, while Names and Colors
        // have to match Values one for one.
        EXPECT_GE(chart->Highlight.size(), 6);
    }
}

TEST_F(ChartModel, TeamGroupsKeepFirstSeenOrder) {
    auto p = newProject("P");
    auto a = cEmployee::makeLocal("A", "A");
    auto b = cEmployee::makeLocal("B", "B");
    auto s1 = newSession(p, 60);
    auto s2 = newSession(p, 600);
    auto s3 = newSession(p, 60);
    // B's two sessions stand on either side of A's, so the total 60 + 60 = 120 shows that a group
    // is found again by its employee, and B stays ahead of A because it was met first.
    s1->SetEmployeeField(b);
    s2->SetEmployeeField(a);
    s3->SetEmployeeField(b);
    countLocked(2, {s1, s2, s3});
    EXPECT_EQ(chart->Names, (QStringList{"B", "A"}));
    EXPECT_EQ(chart->Values, (QList<double>{120, 600}));
}

TEST_F(ChartModel, GeneratedHuesStepAndWrap) {
    const QList<double> hues = Graph::GeneratedHues(0, 0.12, 10);
    // The tenth hue is 9 * 0.12 = 1.08, a full turn too far, and wraps to 0.08.
    const double expected[] = {0, 0.12, 0.24, 0.36, 0.48, 0.60, 0.72, 0.84, 0.96, 0.08};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(hues[i], expected[i], 1e-9) << i;
    EXPECT_EQ(Graph::GeneratedHues(0.5, 0.5, 3), (QList<double>{0.5, 1.0, 0.5})) << "exactly 1.0 stays";

    chart->SetNames({"a", "b"});
    chart->SetValues({1, 2}, true);
    // QColor keeps its components as integers, so a hue read back from it is less exact than the
    // generated number and needs the wider tolerance.
    EXPECT_NEAR(chart->Colors[1].hsvHueF(), 0.12, 0.01);
    EXPECT_NEAR(chart->Colors[1].valueF(), 0.9, 0.01);
}

// P1-P5: colour settings from the preferences file that the page's sliders
// never make (a turn backwards, more than a turn, a start past red, not a
// number) still give each slice its own hue around the wheel; clamped, every
// slice would be the same red.
TEST_F(ChartModel, ColourSettingsBeyondTheSlidersStillStepAroundTheWheel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected hues are start + i * change with whole turns taken off. P1 gives -0.12 and
    // -0.24, so 0.88 and 0.76; P3 gives 3.75 and 7.25, so 0.75 and 0.25. P5 falls back to start 0
    // and step 0.12.
    const struct {
        const char* id;
        double start, change;
        double hues[3];
    } rows[] = {
        {"P1_Backwards", 0, -0.12, {0, 0.88, 0.76}},
        {"P2_MoreThanATurn", 0, 1.12, {0, 0.12, 0.24}},
        {"P3_SeveralTurns", 0.25, 3.5, {0.25, 0.75, 0.25}},
        {"P4_StartPastRed", 1.25, 0.12, {0.25, 0.37, 0.49}},
        {"P5_NotANumber", nan, nan, {0, 0.12, 0.24}},
    };
    const auto a = newCategory("A", Currency()), b = newCategory("B", Currency()), c = newCategory("C", Currency());
    const auto p = newProject("P");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // The same settings go in twice: through the preferences, which colour the chart's slices,
        // and as plain arguments to GeneratedHues, so both routes must agree.
        app->Prefs->GraphStartColor = row.start;
        app->Prefs->GraphColorChange = row.change;
        const QList<double> hues = Graph::GeneratedHues(row.start, row.change, 3);
        ASSERT_EQ(hues.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(hues[i], row.hues[i], 1e-9) << i;
        // The slices as the categories grouping colours them, smallest first.
        countLocked(Graph::kCategories, {addOnTheDay(p, 100, a), addOnTheDay(p, 200, b), addOnTheDay(p, 300, c)});
        // The colours are compared by position, so the slices must stand in the order A, B, C; the
        // times 100, 200 and 300 see to that.
        ASSERT_EQ(chart->Names, (QStringList{"A", "B", "C"}));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(chart->Colors[i].hsvHueF(), row.hues[i] == 1.0 ? 0.0 : row.hues[i], 0.005) << i;
    }
    // P6: a brightness that is no number gives the default one, not a slice
    // of no colour.
    app->Prefs->GraphColorDarkness = nan;
    // The start and change are still P5's, so here all three colour settings are not numbers and
    // each has to fall back by itself.
    chart->SetValues({1, 2}, true);
    ASSERT_EQ(chart->Colors.size(), 2);
    EXPECT_TRUE(chart->Colors[1].isValid());
    EXPECT_NEAR(chart->Colors[1].valueF(), 0.9, 0.01);
}

TEST_F(ChartModel, ASessionWithoutAProjectStopsTheProjectsPass) {
    auto big = newProject("Big");
    auto small = newProject("Small");
    // A session with no project has no group to go to, and the pass ends when it meets one.
    auto orphan = Session::Create(nullptr, QString(), false);
    orphan->Init(Date::now(), 50, QStringLiteral("x"), nullptr, Currency(), Currency(), nullptr, QString(), false,
                 false, false);
    countLocked(1, {});
    LogCapture log;
    host->list.held = {newSession(big, 900), newSession(small, 100), orphan, newSession(newProject("Late"), 5)};
    // The sessions are put in place and ShowProjects is called directly, so this one pass is seen
    // without fallback passes that would replace its result.
    chart->MySessions = host->list.held;
    host->caption->setText("before");
    chart->ShowProjects();
    // Sorted, the order would be Small, Big. The pass ends before sorting and before the caption
    // is written, and Late, which follows the orphan, is not reached.
    EXPECT_EQ(chart->Names, (QStringList{"Big", "Small"})) << "the groups so far, not sorted";
    EXPECT_EQ(host->caption->text(), QStringLiteral("before"));
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("Graph.ShowProjects")));
}

TEST_F(ChartModel, AChangedSessionReachesSliceAndLegend600msLaterThroughTheBus) {
    auto a = newProject("A");
    auto b = newProject("B");
    auto s = newSession(a, 600);
    host->list.held = {s, newSession(b, 1200)};
    chart->Reload();
    ASSERT_EQ(chart->Names, (QStringList{"A", "B"}));
    // The legend runs opposite to the chart's lists: Names and Values go smallest first, while the
    // legend's top row is the largest slice.
    ASSERT_EQ(host->legend->topLevelItem(0)->text(0), QStringLiteral("B"));

    s->SetTime(3000);  // the record posts the change on the session bus
    // Delivers the post to the chart, which only starts the countdown; the slices keep their old
    // values until the timer fires.
    flush();
    EXPECT_EQ(chart->Values, (QList<double>{600, 1200})) << "not before the countdown ends";
    clock->advanceMSecs(600);
    EXPECT_TRUE(chart->WaitToUpdate->FireIfDue());
    EXPECT_EQ(chart->Names, (QStringList{"B", "A"}));
    EXPECT_EQ(chart->Values, (QList<double>{1200, 3000}));
    EXPECT_EQ(host->legend->topLevelItem(0)->text(0), QStringLiteral("A"));
    // A now has 3000 of 3000 + 1200 = 4200 seconds, which is 71.43 percent, shown with one
    // decimal.
    EXPECT_EQ(host->legend->topLevelItem(0)->text(1), QStringLiteral("71.4%"));
}
