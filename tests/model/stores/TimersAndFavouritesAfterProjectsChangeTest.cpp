// The user's running and paused timers, and the favourite projects, after
// the projects they belong to are merged (once or twice), renamed in letter
// case, archived or deleted, and after the user's name changes: a timer the
// user left running is still one of theirs to stop when another starts, it
// is counted once, and the favourites name only projects that still exist.

#include "tests/model/RecordsFixture.h"

#include <functional>

class TimersAfterProjectsChange : public RecordsFixture {
public:
    void SetUp() override {
        RecordsFixture::SetUp();
        app->Prefs->StopOthers = 0;
    }
    cSessionKeeper& sessions() { return *app->SessionKeeper; }
    ProjectKeeper_o& projects() { return *app->ProjectKeeper; }
    std::shared_ptr<Session> startIn(const std::shared_ptr<Project>& p, const QString& notes) {
        auto s = newSession(p, 0, notes);
        s->StartTiming(false);
        return s;
    }
    // A change to "Acme" in a row of a table, giving the project its timer
    // is in afterwards (none once it is deleted).
    using AcmeChange = std::function<std::shared_ptr<Project>(const std::shared_ptr<Project>& acme)>;
    AcmeChange mergedIntoNew(const char* name) {
        return [this, name](const std::shared_ptr<Project>& acme) {
            auto kept = newProject(QString::fromLatin1(name));
            projects().MergeProjects(kept, acme);
            return kept;
        };
    }
    AcmeChange mergedIntoKeptThenLast() {
        return [this](const std::shared_ptr<Project>& acme) {
            auto kept = newProject(QStringLiteral("Kept"));
            auto last = newProject(QStringLiteral("Last"));
            projects().MergeProjects(kept, acme);
            projects().MergeProjects(last, kept);
            return last;
        };
    }
    AcmeChange renamedInLetterCase() {
        return [this](const std::shared_ptr<Project>& acme) {
            EXPECT_TRUE(projects().RenameProject(acme, QStringLiteral("ACME")));
            return acme;
        };
    }
    void becomeUser(const char* name, const char* initials) {
        app->Prefs->UserName = QString::fromLatin1(name);
        app->Prefs->UserInitials = QString::fromLatin1(initials);
    }
    static QStringList namesOf(const ProjectKeeper_o::ProjectList& list) {
        QStringList out;
        for (const auto& p : list)
            out << p->Name();
        return out;
    }
};

// A1, A2, A3: "Acme" times X from 12:00 (or X was paused at 12:10 after ten
// minutes); then its project goes through the change; at 12:20 the user
// starts Y in "Beta" with "Stop Other Timers". X, if still held, is the one
// timer of the user's besides Y before the start, and stops: a running X has
// counted twenty minutes, a paused one its ten.
TEST_F(TimersAfterProjectsChange, TheUsersTimerIsStillStoppedByTheNextStart) {
    struct Row {
        const char* id;
        bool paused;
        AcmeChange change;  // X's project after
    };
    const Row rows[] = {
        {"A2 merged into Kept", false, mergedIntoNew("Kept")},
        {"A2 merged into Kept, Kept into Last", true, mergedIntoKeptThenLast()},
        {"merged into its case twin", false, mergedIntoNew("acme")},
        {"renamed in letter case", true, renamedInLetterCase()},
        {"A1 archived, paused", true,
         [&](const auto& acme) {
             acme->SetArchived(true);
             return acme;
         }},
        {"archived, then merged into Kept", false,
         [&](const auto& acme) {
             acme->SetArchived(true);
             return mergedIntoNew("Kept")(acme);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        app->Prefs->StopOthers = 0;
        auto acme = newProject(QStringLiteral("Acme"));
        auto beta = newProject(QStringLiteral("Beta"));
        auto x = startIn(acme, QStringLiteral("x"));
        advance(600);
        if (r.paused)
            x->Pause(true, true);
        advance(600);
        const auto home = r.change(acme);
        flush();

        ASSERT_EQ(x->myProject(), home);
        EXPECT_EQ(sessions().GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{x})
            << "listed once, wherever it went";

        app->Prefs->StopOthers = 2;
        LogCapture log;
        auto y = startIn(beta, QStringLiteral("y"));
        EXPECT_TRUE(y->IsTiming());
        EXPECT_FALSE(x->IsTiming());
        EXPECT_FALSE(x->IsPaused());
        EXPECT_EQ(x->GetTimeUnrounded(), r.paused ? 600 : 1200);
        EXPECT_FALSE(log.debugLog().join('\n').contains("non timing/paused"));
        EXPECT_EQ(sessions().GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{y});
        EXPECT_TRUE(home->HaveSession(x)) << "the stopped work stays where it went";
        y->StopTiming(true, true);
        flush();
    }
}

// A3: X paused in "Acme", and "Acme" deleted (the user confirmed, its
// sessions with it). The next start finds nothing of it: no timer comes
// back, X is in no list of timers and no project, and nothing warns.
TEST_F(TimersAfterProjectsChange, ATimerOfADeletedProjectIsNoTimerAnyMore) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto beta = newProject(QStringLiteral("Beta"));
    auto x = startIn(acme, QStringLiteral("x"));
    advance(600);
    x->Pause(true, true);
    ASSERT_TRUE(projects().Delete(acme));
    flush();
    EXPECT_TRUE(sessions().GetTimingAndPausedSessions().empty());

    app->Prefs->StopOthers = 2;
    LogCapture log;
    auto y = startIn(beta, QStringLiteral("y"));
    EXPECT_TRUE(y->IsTiming());
    EXPECT_EQ(sessions().GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{y});
    EXPECT_FALSE(sessions().GetSession(x->UID));
    EXPECT_FALSE(beta->HaveSession(x));
    EXPECT_FALSE(log.debugLog().join('\n').contains("non timing/paused"));
    y->StopTiming(true, true);
}

// B2, B4: with cloud sync off the user is whoever the user name names. Ann
// times X from 12:00; at 12:10 the name becomes "Ben Ode" (a second person
// on this computer), who enters five minutes of work and starts Y with "Stop
// Other Timers": Ann's timer runs on. At 12:20 Ann's X is paused from the
// list: that is not Ben's last stop, and Ben's last work is his own. Back as
// Ann, her start stops her paused X (twenty minutes) and leaves Ben's Y.
TEST_F(TimersAfterProjectsChange, TheUsersTimersFollowTheUserName) {
    auto acme = newProject(QStringLiteral("Acme"));
    const auto ann = me();
    auto x = startIn(acme, QStringLiteral("ann's"));
    ASSERT_EQ(x->Employee(), ann);
    advance(600);

    becomeUser("Ben Ode", "BO");
    const auto ben = me();
    ASSERT_NE(ben, ann);
    app->Prefs->StopOthers = 2;
    auto done = newSession(acme, 300, QStringLiteral("ben's earlier"));  // 12:10 to 12:15
    ASSERT_EQ(done->Employee(), ben);
    auto y = startIn(acme, QStringLiteral("ben's"));
    ASSERT_EQ(y->Employee(), ben);
    EXPECT_TRUE(x->IsTiming()) << "Ann's timer is not Ben's to stop";
    EXPECT_TRUE(y->IsTiming());
    sessions().DateLastSessionStopped.reset();
    advance(600);
    x->Pause(true, true);
    EXPECT_FALSE(sessions().DateLastSessionStopped.has_value()) << "Ann's pause is not Ben's last stop";
    EXPECT_EQ(sessions().GetLastSession(true), done) << "Ann's work ended later, but it is not Ben's";

    becomeUser("Ann Smith", "AS");
    ASSERT_EQ(me(), ann);
    auto z = startIn(acme, QStringLiteral("ann's next"));
    EXPECT_FALSE(x->IsTiming());
    EXPECT_FALSE(x->IsPaused());
    EXPECT_EQ(x->GetTimeUnrounded(), 1200);
    EXPECT_TRUE(y->IsTiming()) << "Ben's timer is not Ann's to stop";
    EXPECT_EQ(sessions().DateLastSessionStopped, Date::now());
    EXPECT_EQ(sessions().GetTimingAndPausedSessions().size(), 2u);
    for (auto& s : {y, z})
        s->StopTiming(true, true);
}

// D1, D2, D3: favourites "Design" and "Web" (and "Mail" not one). The list
// of favourite projects holds the projects that still exist, each once,
// under their current names.
TEST_F(TimersAfterProjectsChange, FavouritesNameOnlyProjectsThatStillExist) {
    struct Row {
        const char* id;
        std::function<void(const std::shared_ptr<Project>& design, const std::shared_ptr<Project>& web,
                           const std::shared_ptr<Project>& mail)>
            change;
        QStringList favourites;
    };
    const Row rows[] = {
        {"D1 Design merged into Web", [&](auto d, auto w, auto) { projects().MergeProjects(w, d); }, {"Web"}},
        {"D1 Design merged into Mail", [&](auto d, auto, auto m) { projects().MergeProjects(m, d); }, {"Web"}},
        {"D1 merged twice: Design into Mail, Mail into Web",
         [&](auto d, auto w, auto m) {
             projects().MergeProjects(m, d);
             projects().MergeProjects(w, m);
         },
         {"Web"}},
        {"D2 Design deleted", [&](auto d, auto, auto) { ASSERT_TRUE(projects().Delete(d)); }, {"Web"}},
        {"D3 Design renamed design",
         [&](auto d, auto, auto) { ASSERT_TRUE(projects().RenameProject(d, QStringLiteral("design"))); },
         {"design", "Web"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        projects().EraseAll();
        auto made = [&](const char* name, bool favourite) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            p->Freeze = true;
            p->SetMenuFavorite(favourite);
            p->Freeze = false;
            projects().AddNewProject(p, true, false);
            return p;
        };
        auto design = made("Design", true);
        auto web = made("Web", true);
        auto mail = made("Mail", false);
        ASSERT_EQ(namesOf(projects().GetFavoriteProjects()), (QStringList{"Design", "Web"}));
        r.change(design, web, mail);
        flush();
        EXPECT_EQ(namesOf(projects().GetFavoriteProjects()), r.favourites);
    }
}

// The recent projects, from which the global menus list the timers: "Acme"
// was timed last (X runs there, or waits paused) after "Beta". When Acme is
// merged away (once or twice) the timer runs on in the kept project, and
// the list still offers it there, once; renamed in letter case it is the
// same entry; deleted with its sessions, nothing of it is offered.
TEST_F(TimersAfterProjectsChange, TheRecentListOffersTheTimerWhereItRunsNow) {
    struct Row {
        const char* id;
        bool paused;
        AcmeChange change;  // X's project after
    };
    const Row rows[] = {
        {"merged into Kept", false, mergedIntoNew("Kept")},
        {"paused, merged into Kept, Kept into Last", true, mergedIntoKeptThenLast()},
        {"merged into Beta, already listed", false,
         [&](const auto& acme) {
             auto beta = projects().FindProject(QStringLiteral("Beta"), true);
             projects().MergeProjects(beta, acme);
             return beta;
         }},
        {"renamed in letter case", false, renamedInLetterCase()},
        {"deleted", false,
         [&](const auto& acme) {
             EXPECT_TRUE(projects().Delete(acme));
             return std::shared_ptr<Project>();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto& recent = *app->RecentProjects;
        recent.EraseAll();
        auto beta = newProject(QStringLiteral("Beta"));
        auto acme = newProject(QStringLiteral("Acme"));
        auto earlier = startIn(beta, QStringLiteral("earlier"));
        earlier->StopTiming(true, true);
        auto x = startIn(acme, QStringLiteral("x"));
        if (r.paused)
            x->Pause(true, true);
        ASSERT_EQ(recent.GetProjects(), (std::vector<std::shared_ptr<Project>>{acme, beta}));
        const auto home = r.change(acme);
        flush();

        const auto shown = recent.GetRecent(-1);
        std::shared_ptr<Session> status;
        const int timing = recent.GetTimingStatus(status);
        if (!home) {
            EXPECT_EQ(std::count(shown.begin(), shown.end(), acme), 0);
            EXPECT_TRUE(recent.GetTimingAndPausedSessions().empty());
            EXPECT_EQ(timing, 0);
            continue;
        }
        EXPECT_EQ(std::count(shown.begin(), shown.end(), home), 1) << "the timer's project is offered, once";
        EXPECT_EQ(std::count(shown.begin(), shown.end(), acme), home == acme ? 1 : 0);
        EXPECT_EQ(recent.GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{x});
        EXPECT_EQ(timing, r.paused ? 2 : 1);
        EXPECT_EQ(status, x);
        x->StopTiming(true, true);
        flush();
        projects().EraseAll();
    }
}

// B4 (added after reading the code): "Start where stopped" and the reminder
// go by the moment the user last stopped a timer. Ann stops one at 12:10;
// then Ben ("Ben Ode" as the user name) is the user. Ann's stop is not his:
// with no work of his there is no moment of his; with an entry of his ending
// 12:30 it is that end (a start at Ann's 12:10 would claim twenty minutes of
// his own entry); once he stops a timer at 12:45, it is that. Back as Ann,
// the moment is her own last work's end again, 12:10, not Ben's stop.
TEST_F(TimersAfterProjectsChange, WhereTheUserStoppedIsTheUsersOwnStop) {
    const qint64 noon = kStartMs / 1000;  // 12:00 GMT
    const auto at = [&](qint64 seconds) { clock->setNow((noon + seconds) * 1000); };
    const auto moment = [&](qint64 seconds) { return std::optional<Date>(Date::fromUnixSeconds(noon + seconds, 0)); };
    auto acme = newProject(QStringLiteral("Acme"));
    at(0);
    auto annsTimer = startIn(acme, QStringLiteral("ann's"));
    at(600);
    annsTimer->StopTiming(true, true);
    ASSERT_EQ(sessions().GetDateLastSessionStopped(), moment(600));

    becomeUser("Ben Ode", "BO");
    at(1200);
    EXPECT_EQ(sessions().GetDateLastSessionStopped(), std::nullopt) << "Ben has stopped nothing";
    newSession(acme, 600, QStringLiteral("ben's entry"));  // 12:20 to 12:30
    at(2400);
    EXPECT_EQ(sessions().GetDateLastSessionStopped(), moment(1800)) << "the end of Ben's entry";
    auto bensTimer = startIn(acme, QStringLiteral("ben's timer"));
    at(2700);
    bensTimer->StopTiming(true, true);
    EXPECT_EQ(sessions().GetDateLastSessionStopped(), moment(2700)) << "Ben's own stop";

    becomeUser("Ann Smith", "AS");
    at(3000);
    EXPECT_EQ(sessions().GetDateLastSessionStopped(), moment(600)) << "Ann's last work ended 12:10";
}
