// Live updates through the real buses: after each step the list's lines
// must equal those of a fresh rebuild of the same list, and the row tree
// must keep its invariants.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "core/bus/CallLater.h"
#include "core/diagnostics/Debug.h"
#include "tests/support/ScopedTZ.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>

#include <functional>

namespace {

class SessionListLive : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        outside = newProject(QStringLiteral("Outside"));
        a1 = sessionAt(alpha, 2026, 3, 9, 9, 3600, QStringLiteral("a1"));
        b1 = sessionAt(beta, 2026, 3, 9, 10, 1800, QStringLiteral("b1"));
        b2 = sessionAt(beta, 2026, 3, 10, 9, 600, QStringLiteral("b2"));
        b3 = sessionAt(beta, 2026, 3, 10, 11, 900, QStringLiteral("b3"));
        // The invisible session each new project holds stays out of the
        // tree.
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, alpha, beta};
        // Grouped by project, then by day, sessions shown.
        list->SubtotalList = {1, 4};
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
    }

    // Every session the test made, to count their subscribers.
    std::vector<std::shared_ptr<Session>> universe() const { return app->SessionKeeper->GetAllSessions(); }
    // Delivers what waits on the sessions' own buses and on the session bus.
    void deliver() {
        for (const auto& s : universe())
            s->Bus()->ProcessQueue(true);
        for (const auto& s : deleted)
            s->Bus()->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
    }
    // The lines of a list built afresh with the same sets and kinds.
    QStringList oracle() { return listing(*freshBuildOf(*list)); }
    void checkAgainstOracle() {
        EXPECT_EQ(listing(*list), oracle());
        EXPECT_EQ(firstDifference(fullListing(*list), fullListing(*freshBuildOf(*list))), "");
        checkInvariants(*list, universe());
        EXPECT_TRUE(list->SafetyLock.IsFree());
        EXPECT_EQ(list->OKToUpdate, 1);
    }
    void remove(const std::shared_ptr<Session>& s) {
        deleted.push_back(s);
        s->Delete(false, nullptr, false, false);
    }

    std::shared_ptr<Project> alpha, beta, outside;
    std::shared_ptr<Session> a1, b1, b2, b3;
    std::vector<std::shared_ptr<Session>> deleted;
};

TEST_F(SessionListLive, EachChangeLeavesTheLinesOfAFreshRebuild) {
    ASSERT_EQ(listing(*list).size(), 10);  // two projects, three days, four sessions, one blank line
    checkAgainstOracle();
    std::shared_ptr<Session> added;
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Step steps[] = {
        {"a session changes project; its old rows leave with their blank line",
         [&] { a1->SetProject(beta, false); },
         [&] {
             for (const auto& row : list->MasterSubTotal->SubTotalsBelowUs.values())
                 EXPECT_NE(row->Name, QStringLiteral("Alpha"));
             EXPECT_FALSE(listing(*list).contains(QStringLiteral("-"))) << "the blank line went with the row";
         }},
        {"a date moves across days", [&] { b1->SetDate(Date::fromLocalFields(2026, 3, 11, 8)); }, {}},
        {"a session is ticked while done sessions are hidden",
         [&] {
             view().SetShowComplete(false);
             b2->SetTickedAndRepost(true);
         },
         [&] { EXPECT_FALSE(list->HaveSession(b2)); }},
        {"a deletion", [&] { remove(b3); }, [&] { EXPECT_FALSE(list->HaveSession(b3)); }},
        {"a new session", [&] { added = sessionAt(alpha, 2026, 3, 12, 9, 1200, QStringLiteral("new")); },
         [&] { EXPECT_TRUE(list->HaveSession(added)); }},
        {"a deletion while frozen",
         [&] {
             app->Freeze = true;
             remove(added);
         },
         [&] {
             app->Unfreeze(0);
             EXPECT_FALSE(list->HaveSession(added));
         }},
        {"a session moves to a project the list does not show", [&] { b1->SetProject(outside, false); },
         [&] {
             EXPECT_FALSE(list->HaveSession(b1));
             const auto active = list->GetActiveSessions();
             EXPECT_EQ(std::count(active.begin(), active.end(), b1), 0) << "the chart is not fed it";
         }},
        {"and a rebuild without a reload does not bring it back", [&] { list->UpdateAllRows(); }, {}},
        // The rows' totals stay; what they are written as does not.
        {"durations shown another way, then a session's notes edited",
         [&] {
             app->Prefs->ShowDurationAs = 2;
             a1->SetComment(QStringLiteral("a1 again"));
         },
         {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        deliver();
        if (s.check)
            s.check();
        checkAgainstOracle();
    }
}

// A burst of changes reaches a subtotal row change by change, but its line
// is written once, with the totals after the last, when the list is next
// read; a read in the middle of the burst sees the totals so far.
TEST_F(SessionListLive, ABurstOfChangesWritesASubtotalLineOnceWhenRead) {
    std::shared_ptr<RowSubtotal> betaRow;
    for (const auto& row : list->MasterSubTotal->SubTotalsBelowUs.values())
        if (row->Name == QLatin1String("Beta"))
            betaRow = row;
    ASSERT_TRUE(betaRow);
    const auto writesOfBeta = [&](const QSignalSpy& spy) {
        int count = 0;
        for (const QList<QVariant>& args : spy)
            count += args.at(0).toModelIndex().row() == list->RowOf(betaRow.get());
        return count;
    };
    QSignalSpy changed(list->Model(), &QAbstractItemModel::dataChanged);
    for (int minutes = 11; minutes <= 40; ++minutes) {
        b1->SetTime(60 * minutes);
        deliver();
    }
    EXPECT_EQ(writesOfBeta(changed), 0) << "owed until read";
    checkAgainstOracle();
    EXPECT_EQ(writesOfBeta(changed), 1);

    changed.clear();
    b2->SetTime(1200);
    deliver();
    checkAgainstOracle();
    b3->SetTime(1500);
    deliver();
    checkAgainstOracle();
    EXPECT_EQ(writesOfBeta(changed), 2) << "read after each change";
}

// A project given twice must enter its sessions once: a deletion then takes
// the session out for good, and a rebuild does not show it again.
TEST_F(SessionListLive, AProjectGivenTwiceHoldsItsSessionsOnce) {
    list->SetProjects({alpha, beta, beta});
    list->ShowAllProjects = false;
    list->UpdateSessions();
    EXPECT_EQ(list->GetTotalProjects(), 3);
    auto active = list->GetActiveSessions();
    EXPECT_EQ(std::count(active.begin(), active.end(), b1), 1);
    remove(b1);
    deliver();
    EXPECT_FALSE(list->HaveSession(b1));
    list->UpdateAllRows();
    active = list->GetActiveSessions();
    EXPECT_EQ(std::count(active.begin(), active.end(), b1), 0);
    EXPECT_EQ(active.size(), 3u);
    checkAgainstOracle();
}

// An invisible session that turns visible gets its session line.
TEST_F(SessionListLive, AnInvisibleSessionThatTurnsVisibleGetsItsLine) {
    view().ShowZeroDurationSubtotals = true;
    auto hidden = Session::Create(beta, QString(), true);
    hidden->SetDate(Date::fromLocalFields(2026, 3, 10, 15));
    hidden->SetTime(300);
    deliver();
    list->UpdateSessions();
    checkAgainstOracle();
    const int before = list->ListCount();
    hidden->SetInvisible(false);
    hidden->SetTime(360);
    deliver();
    EXPECT_EQ(list->ListCount(), before + 1);
    checkAgainstOracle();
}

TEST_F(SessionListLive, RowsHeldByAFreezeAreListedOncePerUpdate) {
    const auto row = list->MasterSubTotal->SubTotalsBelowUs.values().front();
    app->Freeze = true;
    row->Update(true);
    row->Update(false);
    row->Update(false);
    EXPECT_EQ(app->FrozenSubtotalCount(), 3);
    EXPECT_FALSE(row->UpdateCalledWhileFrozenWantsRowNumberUpdated) << "the last call's wish stands";
    app->Unfreeze(0);
    EXPECT_EQ(app->FrozenSubtotalCount(), 0);
    checkAgainstOracle();
}

// A row that was ended but is still subscribed unsubscribes when it hears
// its session, and says so.
TEST_F(SessionListLive, AKilledRowThatHearsASessionUnsubscribes) {
    const auto project = list->MasterSubTotal->SubTotalsBelowUs.values().front();
    const auto row = project->SubTotalsBelowUs.values().front();
    ASSERT_TRUE(row->HaveSession(a1));
    const int subscribers = a1->Bus()->MemberCount();
    row->mKilled = true;
    const QString mark = Debug::WarningHistory();
    a1->SetTime(4000);
    deliver();
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains(
        QStringLiteral("RowSubtotal.ReceiveBC forgot to unsubscribe from a session ") + a1->GetUID()));
    EXPECT_EQ(a1->Bus()->MemberCount(), subscribers - 1);
}

// Faults: a held session loses its project (its name can no longer be
// read), and a session posted without a loaded file. The list logs, stays
// balanced and goes on following later changes.
TEST_F(SessionListLive, FaultsAreLoggedAndTheListGoesOn) {
    const QString mark = Debug::WarningHistory();
    b2->SetProjectForced(nullptr);
    b2->SetTime(700);
    deliver();
    const QString warnings = Debug::WarningHistory().mid(mark.size());
    EXPECT_TRUE(warnings.contains(QStringLiteral("SessionBox_o.isSessionValid"))) << warnings.toStdString();
    EXPECT_FALSE(list->HaveSession(b2));
    EXPECT_TRUE(list->SafetyLock.IsFree());
    EXPECT_EQ(list->OKToUpdate, 1);
    b2->SetProjectForced(beta);
    remove(b2);
    deliver();

    File::FileLoaded = false;
    auto unseen = sessionAt(alpha, 2026, 3, 12, 9, 60, QStringLiteral("unseen"));
    deliver();
    EXPECT_FALSE(list->HaveSession(unseen)) << "no file loaded: the post is ignored";
    File::FileLoaded = true;
    unseen->SetTime(120);
    deliver();
    EXPECT_TRUE(list->HaveSession(unseen)) << "its next change is followed";

    auto later = sessionAt(alpha, 2026, 3, 13, 9, 60, QStringLiteral("later"));
    deliver();
    EXPECT_TRUE(list->HaveSession(later));
    checkAgainstOracle();
}

TEST_F(SessionListLive, PostsOfEachKind) {
    struct Row {
        const char* name;
        QVariant value;
        bool handled;
        const char* call;     // the view half's operation called, "" none
        const char* logged;   // a warning, "" none
    };
    const Row rows[] = {
        {"backspace deletes after asking (nothing selected: no question)", QVariant(QString(QChar(8))), true, "",
         ""},
        {"a full stop moves the highlight", QVariant(QStringLiteral(".")), false, "TabPressed false", ""},
        {"a tab moves it too", QVariant(QString(QChar(9))), true, "TabPressed false", ""},
        {"another text", QVariant(QStringLiteral("q")), false, "", ""},
        {"a number", QVariant(42), false, "", "Sessionbox ReceiveBC received a variant of type "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        list->Calls.clear();
        const QString mark = Debug::WarningHistory();
        EXPECT_EQ(list->ReceiveBC(r.value), r.handled);
        EXPECT_EQ(list->Calls.join(QLatin1Char(',')), QString::fromLatin1(r.call));
        if (*r.logged)
            EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains(QString::fromLatin1(r.logged)));
    }
    // Frozen, the list ignores every post.
    list->Freeze = true;
    EXPECT_FALSE(list->ReceiveBC(QVariant(QString(QChar(9)))));
    list->Freeze = false;
    // A deletion of something that is no session is only logged.
    const QString mark = Debug::WarningHistory();
    list->ReceiveBCDelete(QVariant(3));
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains(QStringLiteral("SessionBox_o.ReceiveBCDelete: ")));
    // A list without a view state warns about a view-state post.
    SessionBox_o bare(headings());
    bare.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(bare.ReceiveBC(QVariant::fromValue(state.get())));
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("SessionBox_o.ReceiveBC had nil UI state.")));
}

TEST_F(SessionListLive, AGapBetweenTwoSessionsBecomesASession) {
    // One hour apart: a one-hour session between them, in "No Project".
    auto first = sessionAt(alpha, 2026, 3, 12, 9, 3600, QStringLiteral("first"));
    auto second = sessionAt(alpha, 2026, 3, 12, 11, 600, QStringLiteral("second"));
    app->ProjectKeeper->GetNoProject();
    const int64_t before = app->SessionKeeper->GetSessionCount();
    list->AddSessionBetween(second, first);
    ASSERT_EQ(app->SessionKeeper->GetSessionCount(), before + 1);
    std::shared_ptr<Session> made;
    for (const auto& s : app->ProjectKeeper->GetNoProject()->GetAllSessions())
        if (s && !s->Invisible())
            made = s;
    ASSERT_TRUE(made);
    EXPECT_EQ(made->TheDate(), Date::fromLocalFields(2026, 3, 12, 10, 0, 0)) << "where the first ends";
    EXPECT_EQ(made->DurationNotIncludingRunningTimer(), 3600);
    // With one project in the set, the new session goes there; with one
    // neighbour only it has length 0 at the neighbour's end.
    list->SetProject(alpha);
    list->AddSessionBetween(nullptr, first);
    auto last = alpha->GetAllSessions().back();
    EXPECT_EQ(last->TheDate(), Date::fromLocalFields(2026, 3, 12, 10, 0, 0));
    EXPECT_EQ(last->DurationNotIncludingRunningTimer(), 0);
    const QString mark = Debug::WarningHistory();
    list->AddSessionBetween(nullptr, nullptr);
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains(QStringLiteral("SessionBox_o.AddSessionBetween double nil")));
}

// Across the autumn change the gap is the time that passed between the two
// sessions, not the difference of their wall clocks.
TEST_F(SessionListLive, AGapAcrossAClockChangeIsTheTimeThatPassed) {
    ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const auto at = [&](qint64 unix) {
        return Date::fromUnixSeconds(double(unix), clock->localOffsetSecondsAt(unix) / 3600.0);
    };
    const qint64 change = 1792890000;  // 2026-10-25 01:00 GMT
    auto before = alpha->AddSession(at(change - 2 * 3600), 3600, QStringLiteral("before"), nullptr, Currency(),
                                    Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    auto after = alpha->AddSession(at(change + 3600), 600, QStringLiteral("after"), nullptr, Currency(), Currency(),
                                   QString(), true, false, nullptr, false, QString(), true, false);
    list->SetProject(alpha);
    list->AddSessionBetween(after, before);
    auto made = alpha->GetAllSessions().back();
    ASSERT_NE(made, after);
    EXPECT_EQ(made->TheDate(), at(change - 3600)) << "where the first ends, 02:00 summer time";
    EXPECT_EQ(made->DurationNotIncludingRunningTimer(), 2 * 3600) << "02:00 summer time to 03:00 winter time";
}

}  // namespace

namespace {

// A session that counts the reads of its displayed time: how often a row
// adds it up.
class CountingSession : public Session {
public:
    // Starting `after` seconds past 9:00 on 11 March 2026.
    static std::shared_ptr<CountingSession> Make(const std::shared_ptr<Project>& p, int64_t seconds,
                                                 const QString& notes, int after) {
        Date start = Date::fromLocalFields(2026, 3, 11, 9);
        start.SetTotalSeconds(start.TotalSeconds() + after);
        auto s = createAs<CountingSession>(p, QString(), false);
        s->Init(start, seconds, notes, nullptr, Currency(), Currency(),
                App::instance()->EmployeeKeeper->GetCurrentEmployee(), s->GetUID(), true, false, false);
        return s;
    }
    int64_t GetTimeDisplay() override {
        ++reads;
        return Session::GetTimeDisplay();
    }
    static inline int64_t reads = 0;
};

// Two projects of 40 sessions each (u0.. and d0..), one day, added to the
// list's projects: groups past the size where rows that join are placed one
// by one.
struct TwoBigGroups {
    std::shared_ptr<Project> upper, lower;
    std::vector<std::shared_ptr<Session>> ups, downs;
};
TwoBigGroups showTwoBigGroups(std::shared_ptr<Project> upper, std::shared_ptr<Project> lower, SessionBox_o& list) {
    TwoBigGroups groups{upper, lower, {}, {}};
    for (int i = 0; i < 40; ++i) {
        groups.ups.push_back(CountingSession::Make(upper, 60 * (1 + i % 4), QStringLiteral("u%1").arg(i), 600 * i));
        groups.downs.push_back(
            CountingSession::Make(lower, 60 * (1 + i % 3), QStringLiteral("d%1").arg(i), 600 * i + 300));
    }
    list.myProjects.push_back(upper);
    list.myProjects.push_back(lower);
    return groups;
}

}  // namespace

// Mark Done on every session of a big row, moves into it, then a deletion of
// many, each change delivered through the buses as one burst: the row's
// totals follow each change (they equal a fresh rebuild's at the end), and
// each session is read a bounded number of times, not once for every change
// of every other session of its row. The rows are sorted by their totals,
// which a sort adds up: a change that makes no row sorts none.
TEST_F(SessionListLive, ABurstOfChangesKeepsTheRowTotalsByTheChange) {
    constexpr int kSessions = 300;
    auto big = newProject(QStringLiteral("Big"));
    std::vector<std::shared_ptr<Session>> many;
    for (int i = 0; i < kSessions; ++i)
        many.push_back(CountingSession::Make(big, 60 * (1 + i % 50), QStringLiteral("m%1").arg(i), 60 * i));
    auto small = newProject(QStringLiteral("Small"));
    std::vector<std::shared_ptr<Session>> few;
    for (int i = 0; i < 20; ++i)
        few.push_back(CountingSession::Make(small, 60 * (1 + i), QStringLiteral("f%1").arg(i), 900 * i + 30));
    list->myProjects.push_back(big);
    list->myProjects.push_back(small);
    list->SubtotalList = {1};
    view().SortColumnSubtotals = list->ColumnList->Duration;
    list->UpdateSessions();
    deliver();
    checkAgainstOracle();

    const struct {
        const char* name;
        std::function<void()> burst;
    } bursts[] = {
        {"every session marked done", [&] { list->SetTicked(false, true); }},
        // Each takes its place among the big row's lines, as a rebuild puts it.
        {"ten sessions moved into the big row",
         [&] {
             for (int i = 0; i < 10; ++i)
                 few[size_t(i)]->SetProject(big, false);
         }},
        // The rows that join wait for the big row's next read; those that
        // leave again before it, or are deleted, are never read.
        {"ten more moved in, then three of them out again and one deleted",
         [&] {
             for (int i = 10; i < 20; ++i)
                 few[size_t(i)]->SetProject(big, false);
             deliver();
             for (int i = 10; i < 13; ++i)
                 few[size_t(i)]->SetProject(small, false);
             deliver();
             remove(few[13]);
         }},
        // Three that fall between the same two of the big row's sessions
        // take their places among one another too.
        {"three made within one minute of the big row's, then moved in one by one",
         [&] {
             for (const int after : {310, 340, 320})
                 few.push_back(CountingSession::Make(small, 60, QStringLiteral("g%1").arg(after), after));
             deliver();
             for (size_t i = few.size() - 3; i < few.size(); ++i) {
                 few[i]->SetProject(big, false);
                 deliver();
             }
         }},
        {"every other session a minute longer",
         [&] {
             for (int i = 0; i < kSessions; i += 2)
                 many[size_t(i)]->SetTime(many[size_t(i)]->GetTimeDisplay() + 60);
         }},
        {"a third deleted",
         [&] {
             for (int i = 0; i < kSessions; i += 3)
                 remove(many[size_t(i)]);
         }},
        // The rows close up their tables of sessions, which renumbers them,
        // between changes counted by the same sums.
        {"most of the rest deleted, then the others a minute longer",
         [&] {
             for (int i = 1; i < kSessions; ++i)
                 if (i % 3 != 0 && i % 8 != 0)
                     remove(many[size_t(i)]);
             deliver();
             for (int i = 8; i < kSessions; i += 8)
                 if (i % 3 != 0)
                     many[size_t(i)]->SetTime(many[size_t(i)]->GetTimeDisplay() + 60);
         }},
    };
    for (const auto& b : bursts) {
        SCOPED_TRACE(b.name);
        // Deletions are delivered as they are made.
        CountingSession::reads = 0;
        b.burst();
        deliver();
        EXPECT_LE(CountingSession::reads, 5 * int64_t(many.size() + few.size()))
            << "the row added everything up again for each change";
        checkAgainstOracle();
    }
}

// A few sessions joining a row of many take their places as a rebuild puts
// them, also in a reversed sort by notes; sessions that leave the row take
// their own lines with them.
TEST_F(SessionListLive, SessionsJoiningABigRowTakeTheirPlacesInAReversedSortByNotes) {
    auto big = newProject(QStringLiteral("Big"));
    auto small = newProject(QStringLiteral("Small"));
    std::vector<std::shared_ptr<Session>> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(
            CountingSession::Make(big, 60, QStringLiteral("n%1").arg(i * 2, 3, 10, QLatin1Char('0')), 60 * i));
    std::vector<std::shared_ptr<Session>> joining;
    for (int i = 0; i < 3; ++i)
        joining.push_back(CountingSession::Make(small, 60, QStringLiteral("n%1").arg(i * 27 + 1, 3, 10,
                                                                                      QLatin1Char('0')),
                                                30 * i));
    view().SortColumnDetails = list->ColumnList->Comment;
    view().ReverseSortDetails = true;
    list->myProjects.push_back(big);
    list->myProjects.push_back(small);
    list->SubtotalList = {1};
    list->UpdateSessions();
    for (const auto& s : joining)
        s->SetProject(big, false);
    deliver();
    checkAgainstOracle();
    // Three between the same two notes of the big row, coming out of order.
    for (const char* notes : {"n0033", "n0031", "n0032"})
        CountingSession::Make(small, 60, QString::fromLatin1(notes), 0)->SetProject(big, false);
    deliver();
    checkAgainstOracle();
    for (int i = 1; i < 40; i += 7)
        many[size_t(i)]->SetProject(small, false);
    deliver();
    checkAgainstOracle();
    for (int i = 3; i < 40; i += 9)
        remove(many[size_t(i)]);
    deliver();
    checkAgainstOracle();
}

// A row that grows from a few dozen sessions to several times that, one
// joining at a time, gives each its place as a rebuild does, in either
// direction of the sort.
TEST_F(SessionListLive, ARowGrowingSessionBySessionKeepsTheLinesOfARebuild) {
    auto big = newProject(QStringLiteral("Big"));
    auto small = newProject(QStringLiteral("Small"));
    for (int i = 0; i < 40; ++i)
        CountingSession::Make(big, 60, QStringLiteral("b%1").arg(i), 600 * i);
    std::vector<std::shared_ptr<Session>> joining;
    for (int i = 0; i < 150; ++i)
        joining.push_back(CountingSession::Make(small, 60, QStringLiteral("j%1").arg(i), 97 * i % 24000 + 1));
    list->myProjects.push_back(big);
    list->myProjects.push_back(small);
    list->SubtotalList = {1};
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "in order");
        view().ReverseSortDetails = reverse;
        list->UpdateSessions();
        for (size_t i = 0; i < joining.size(); ++i) {
            joining[i]->SetProject(big, false);
            deliver();
            if (i % 50 == 49)
                checkAgainstOracle();
        }
        for (const auto& s : joining)
            s->SetProject(small, false);
        deliver();
        checkAgainstOracle();
    }
}

// Sessions that leave a big row drop out of its session rows together, at
// its next use: a session that leaves and comes back before then, a row
// left by all its sessions and the tree afterwards are as a rebuild makes
// them.
TEST_F(SessionListLive, SessionsLeavingABigRowAndComingBackKeepTheLinesOfARebuild) {
    auto big = newProject(QStringLiteral("Big"));
    auto small = newProject(QStringLiteral("Small"));
    std::vector<std::shared_ptr<Session>> many;
    for (int i = 0; i < 48; ++i)
        many.push_back(CountingSession::Make(big, 60 * (1 + i % 5), QStringLiteral("m%1").arg(i), 60 * i));
    list->myProjects.push_back(big);
    list->myProjects.push_back(small);
    list->SubtotalList = {1};
    list->UpdateSessions();
    const auto rowOf = [&](const std::shared_ptr<Project>& p) {
        for (const auto& row : list->MasterSubTotal->SubTotalsBelowUs.values())
            if (row->HaveSession(p->Sessions.back()))
                return row;
        return std::shared_ptr<RowSubtotal>();
    };
    const auto bigRow = rowOf(big);
    ASSERT_TRUE(bigRow);

    const struct {
        const char* name;
        std::function<void()> burst;
    } bursts[] = {
        // Each delivered before the next, with nothing reading the rows
        // between.
        {"every third moved out, then one of them back and one deleted",
         [&] {
             for (int i = 0; i < 48; i += 3)
                 many[size_t(i)]->SetProject(small, false);
             deliver();
             many[0]->SetProject(big, false);
             deliver();
             remove(many[2]);
         }},
        {"one gone and back",
         [&] {
             many[1]->SetProject(small, false);
             deliver();
             many[1]->SetProject(big, false);
         }},
        {"the moved ones back",
         [&] {
             for (int i = 3; i < 48; i += 3)
                 many[size_t(i)]->SetProject(big, false);
         }},
        {"every session deleted",
         [&] {
             for (int i = 0; i < 48; ++i)
                 if (i != 2)
                     remove(many[size_t(i)]);
         }},
    };
    for (const auto& b : bursts) {
        SCOPED_TRACE(b.name);
        b.burst();
        deliver();
        checkAgainstOracle();
        for (const auto& row : bigRow->SessionRows())
            EXPECT_TRUE(bigRow->HaveSession(row->GetSession()));
    }
    EXPECT_TRUE(bigRow->SessionRows().empty());
}

// A session that moves between two big groups takes its row, and the line
// with what it shows, along: from a group below and from one above, alone
// and in a burst, by project and by project and day, in either direction of
// the sort. The list equals a rebuild after each move.
TEST_F(SessionListLive, ASessionMovingBetweenBigGroupsTakesItsRowAlong) {
    auto [upper, lower, ups, downs] = showTwoBigGroups(newProject(QStringLiteral("Big")),
                                                       newProject(QStringLiteral("Small")), *list);
    const auto rowOf = [&](const std::shared_ptr<Session>& s) -> RowParent* {
        for (int i = 0; i < list->ListCount(); ++i)
            if (const auto tag = list->RowTag(i);
                tag && !std::dynamic_pointer_cast<RowSubtotal>(tag) && tag->GetSession() == s)
                return tag.get();
        return nullptr;
    };
    const struct {
        const char* name;
        std::vector<int> kinds;
    } kindLists[] = {{"by project", {1}}, {"by project and day", {1, 4}}};
    for (const auto& k : kindLists)
        for (const bool reverse : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.name << (reverse ? ", reversed" : ""));
            list->SubtotalList = k.kinds;
            view().ReverseSortDetails = reverse;
            list->UpdateSessions();
            checkAgainstOracle();
            const struct {
                const char* name;
                std::vector<std::shared_ptr<Session>> moved;
                std::shared_ptr<Project> to;
            } moves[] = {
                {"one from the group below", {downs[7]}, upper},
                {"one from the group above", {ups[12]}, lower},
                {"a burst from below", {downs[1], downs[20], downs[33], downs[39]}, upper},
                {"and back", {downs[1], downs[20], downs[33], downs[39], downs[7]}, lower},
            };
            for (const auto& m : moves) {
                SCOPED_TRACE(m.name);
                std::vector<RowParent*> before;
                for (const auto& s : m.moved)
                    before.push_back(rowOf(s));
                for (const auto& s : m.moved)
                    s->SetProject(m.to, false);
                deliver();
                checkAgainstOracle();
                for (size_t i = 0; i < m.moved.size(); ++i)
                    EXPECT_EQ(rowOf(m.moved[i]), before[i]) << "session " << i << " kept its row";
            }
            ups[12]->SetProject(upper, false);
            deliver();
        }
}

// Sessions moved between big groups, their posts delivered by a firing of
// the later calls as the program delivers them: the view hears one change
// of layout, no line removed or inserted, and the selected sessions stay
// selected where their lines went, also for a reader within the firing.
TEST_F(SessionListLive, MovesDeliveredInAFiringReachTheViewAsOneChangeOfLayout) {
    auto [upper, lower, ups, downs] = showTwoBigGroups(newProject(QStringLiteral("Big")),
                                                       newProject(QStringLiteral("Small")), *list);
    // Firings by the program's own timing would come in between.
    const auto fire = [] {
        for (int firing = 0; firing < 10 && CallLater::WaitingCount() > 0; ++firing)
            CallLater::ProcessQueue();
    };
    deliver();
    fire();
    list->SubtotalList = {1};
    list->UpdateSessions();
    ASSERT_FALSE(listing(*list).filter(QStringLiteral("S1 k1 Small |")).isEmpty()) << "grouped by project";
    const auto selected = [&] {
        QStringList notes;
        for (const int row : list->SelectedRows())
            if (const auto s = list->GetSession(row))
                notes << s->Comment();
        notes.sort();
        return notes;
    };
    for (int row = 0; row < list->ListCount(); ++row)
        if (const auto s = list->GetSession(row); s == downs[7] || s == ups[3])
            list->SetRowSelected(row, true);
    ASSERT_EQ(selected(), (QStringList{"d7", "u3"}));

    QSignalSpy removed(list->Model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(list->Model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy layouts(list->Model(), &QAbstractItemModel::layoutChanged);
    for (const int i : {1, 7, 20, 33})
        downs[size_t(i)]->SetProject(upper, false);
    // Asked after the moves' deliveries: made in the same firing, after them.
    struct Reader : QObject {
        std::function<void()> f;
        void Run() { f(); }
    } reader;
    QStringList readInTheFiring;
    qsizetype layoutsBeforeAnEvent = -1, layoutsAfterIt = -1;
    reader.f = [&] {
        layoutsBeforeAnEvent = layouts.count();
        // As a paint in a dialog's event loop would reach the list.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(list->viewport(), &leave);
        layoutsAfterIt = layouts.count();
        readInTheFiring = selected();
    };
    CallLater::CallMe(CallLater::MethodToCall::of(&reader, &Reader::Run));
    fire();
    EXPECT_EQ(layoutsBeforeAnEvent, 0) << "the change of layout waits for the firing's end";
    EXPECT_EQ(layoutsAfterIt, 1) << "unless an event reaches the list first";
    EXPECT_EQ(readInTheFiring, (QStringList{"d7", "u3"}));
    EXPECT_EQ(selected(), (QStringList{"d7", "u3"}));
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(layouts.count(), 1);
    checkAgainstOracle();
}

// A row that tags two lines answers the upper one whichever of them it
// noted last, and a stale number is found again.
TEST_F(SessionListLive, ARowNumberIsTheUpperOfTheLinesTheRowTags) {
    const auto row = list->MasterSubTotal->SubTotalsBelowUs.values().back();
    const int line = list->RowOf(row.get());
    ASSERT_GT(line, 0);
    // The line above is tagged after the row's own: the row's line noted
    // first is the lower one.
    list->InsertRow(line, QString(), 0);
    list->SetRowTag(line, row);
    for (const int64_t stored : {int64_t(line + 1), int64_t(line), int64_t(-1), int64_t(list->ListCount())}) {
        SCOPED_TRACE(stored);
        row->TheRow = stored;
        EXPECT_TRUE(row->UpdateOurRowNumber());
        EXPECT_EQ(row->TheRow, line);
    }
    list->RemoveRow(line);
    row->TheRow = line;
    EXPECT_TRUE(row->UpdateOurRowNumber());
    EXPECT_EQ(row->TheRow, line) << "its own line moved up";
    checkAgainstOracle();
}

// A row that was there learns its timing state from the sessions that join
// it: a timing session moved into an idle row makes it timing, a paused one
// makes it paused when none of its own is timing, and the row it left goes
// idle.
TEST_F(SessionListLive, ARowTakesTheTimingStateOfTheSessionsThatJoinIt) {
    const auto rowOf = [&](const QString& name) {
        for (const auto& r : list->MasterSubTotal->SubTotalsBelowUs.values())
            if (r->Name == name)
                return r;
        return std::shared_ptr<RowSubtotal>();
    };
    b1->StartTiming(false);
    deliver();
    ASSERT_TRUE(rowOf("Beta")->isTiming());
    ASSERT_FALSE(rowOf("Alpha")->isTiming());
    b1->SetProject(alpha, false);
    deliver();
    EXPECT_TRUE(rowOf("Alpha")->isTiming());
    EXPECT_FALSE(rowOf("Beta")->isTiming());
    EXPECT_FALSE(rowOf("Beta")->isPaused());
    b2->StartTiming(false);
    b2->Pause(true, true);
    deliver();
    ASSERT_TRUE(rowOf("Beta")->isPaused());
    ASSERT_TRUE(b2->IsPaused());
    b2->SetProject(alpha, false);
    deliver();
    // Starting b2 may have stopped b1: the row follows what its sessions do.
    const bool timing = a1->IsTiming() || b1->IsTiming();
    EXPECT_EQ(rowOf("Alpha")->isTiming(), timing);
    EXPECT_EQ(rowOf("Alpha")->isPaused(), !timing);
    EXPECT_FALSE(rowOf("Beta")->isPaused());
    EXPECT_FALSE(rowOf("Beta")->isTiming());
    checkAgainstOracle();
}
