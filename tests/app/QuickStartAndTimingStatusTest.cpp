// What the global menus and reminders are told is timing, and quick start
// from the menu bar, the status-bar item or the Dock: it times the very
// project chosen (never its twin in letter case), resumes the paused session
// its entry holds, and starts nothing for a project deleted while a menu
// still held it.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"

#include "model/stores/RecentProjects.h"
#include "model/stores/Stores.h"
#include "windows/projects/ProjectManager_w.h"
#include "windows/support/RemindWin.h"

#include <QTimer>

namespace {

class QuickStartAndStatus : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<RemindWin*>(w) != nullptr;
    }

    std::shared_ptr<Project> addProject(const char* name) {
        auto p = std::make_shared<Project>(QString::fromUtf8(name), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }

    // A main window of its own on the project, idle.
    MainWindow* windowOn(const std::shared_ptr<Project>& project) {
        const auto before = mainWindows();
        app->mNewProjectsWindow(project);
        for (MainWindow* w : mainWindows())
            if (!before.contains(w))
                return w;
        return nullptr;
    }

    // The sessions of every store now timing / paused.
    std::vector<std::shared_ptr<Session>> sessionsWhere(bool timing) const {
        std::vector<std::shared_ptr<Session>> found;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (timing ? s->IsTiming() : s->IsPaused())
                found.push_back(s);
        return found;
    }

    // A session of the project timed and paused in a window of its own,
    // which then closes, as a Dock "Resume" entry would hold it.
    std::shared_ptr<Session> pausedIn(const std::shared_ptr<Project>& project) {
        MainWindow* w = windowOn(project);
        w->StartTiming(project);
        std::shared_ptr<Session> paused;
        for (const auto& s : sessionsWhere(true))
            if (s->myProject() == project)
                paused = s;
        EXPECT_TRUE(paused);
        if (paused)
            w->Pause(paused);
        closeWindows();
        return paused;
    }

    static int visibleSessions(const std::shared_ptr<Project>& p) {
        int n = 0;
        for (const auto& s : p->GetAllSessions())
            n += s->Invisible() ? 0 : 1;
        return n;
    }
};

// Q1-Q4: timing wins over paused wherever it stands in the recent list;
// among paused sessions the most recently started project's wins; twins in
// letter case are told apart.
TEST_F(QuickStartAndStatus, TimingStatusNamesTheSessionTheUserIsTiming) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto lower = addProject("design");
    auto web = addProject("Web");
    app->Prefs->StopOthers = 0;  // starting one timer leaves the others running
    const struct {
        const char* name;  // case id
        std::shared_ptr<Project> first, second;
        bool pauseFirst, pauseSecond;
        int code;
        int expectedFrom;  // 1 the first project's session, 2 the second's, 0 none
    } rows[] = {
        {"Q1 older timing, newer paused", design, web, false, true, 1, 1},
        {"Q2 both paused: the newer one", design, web, true, true, 2, 2},
        {"Q4 twin 'Design' paused, 'design' timing", design, lower, true, false, 1, 2},
        {"Q4 twin 'design' paused, 'Design' timing", lower, design, true, false, 1, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        std::shared_ptr<Session> none;
        ASSERT_EQ(Stores::TimingStatus(*app, none), 0) << "Q3 nothing timing or paused";
        EXPECT_EQ(none, nullptr) << "Q3";
        MainWindow* a = windowOn(row.first);
        MainWindow* b = windowOn(row.second);
        ASSERT_TRUE(a && b);
        a->StartTiming(row.first);
        ASSERT_EQ(sessionsWhere(true).size(), 1u);
        const auto sa = sessionsWhere(true).front();
        if (row.pauseFirst)
            a->Pause(sa);
        b->StartTiming(row.second);
        std::shared_ptr<Session> sb;
        for (const auto& s : sessionsWhere(true))
            if (s != sa)
                sb = s;
        ASSERT_TRUE(sb);
        ASSERT_EQ(sb->myProject(), row.second);
        if (row.pauseSecond)
            b->Pause(sb);
        ASSERT_EQ(sa->IsTiming(), !row.pauseFirst) << "the other window's timer is left as it was";

        std::shared_ptr<Session> told;
        EXPECT_EQ(Stores::TimingStatus(*app, told), row.code);
        EXPECT_EQ(told, row.expectedFrom == 1 ? sa : sb);
        a->StopTiming(sa);
        b->StopTiming(sb);
    }
}

// Q21-Q24: a session timing or paused in a project that left the recent
// list (archived while it runs, or a favourite, by a name that matches in any
// letter case) is still what the reminders and the Dock are told about, and
// timing there still wins over a paused session on the list.
TEST_F(QuickStartAndStatus, TimingStatusHearsProjectsOffTheRecentList) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    app->Prefs->StopOthers = 0;  // starting one timer leaves the others running
    const struct {
        const char* name;  // case id
        const char* off;   // the project that leaves the list
        bool archive;      // else its name (as written here) becomes a favourite
        const char* favouriteName;
        bool pauseOff;
        bool otherPaused;  // a paused session on the list beside it
        int code;
        bool toldOff;  // the session passed back is the off-list one
    } rows[] = {
        {"Q21 archived while timing", "Archived", true, "", false, false, 1, true},
        {"Q21 archived while paused", "Archived", true, "", true, false, 2, true},
        {"Q22 a favourite timing", "Fave", false, "Fave", false, false, 1, true},
        {"Q23 a favourite by another case, paused", "fave2", false, "FAVE2", true, false, 2, true},
        {"Q24 archived timing, a listed one paused", "Archived", true, "", false, true, 1, true},
        {"Q24 archived paused, a listed one paused later", "Archived", true, "", true, true, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        auto off = addProject(row.off);
        MainWindow* w = windowOn(off);
        ASSERT_TRUE(w);
        w->StartTiming(off);
        ASSERT_EQ(sessionsWhere(true).size(), 1u);
        const auto offSession = sessionsWhere(true).front();
        if (row.pauseOff)
            w->Pause(offSession);
        if (row.archive)
            off->SetArchived(true);
        else
            app->RecentProjects->AddFavorite(QString::fromUtf8(row.favouriteName));
        MainWindow* other = nullptr;
        std::shared_ptr<Session> otherSession;
        if (row.otherPaused) {
            other = windowOn(design);
            other->StartTiming(design);
            for (const auto& s : sessionsWhere(true))
                if (s != offSession)
                    otherSession = s;
            ASSERT_TRUE(otherSession);
            other->Pause(otherSession);
        }
        std::shared_ptr<Session> told;
        EXPECT_EQ(Stores::TimingStatus(*app, told), row.code);
        EXPECT_EQ(told, row.toldOff ? offSession : otherSession);
        w->StopTiming(offSession);
        if (other)
            other->StopTiming(otherSession);
        off->SetArchived(false);
        app->RecentProjects->EraseFavorites();
        ASSERT_TRUE(app->ProjectKeeper->Delete(off));
    }
}

// Q6, Q10, Q11: quick start times the project chosen, in the idle window on
// that very project when there is one, else in the front window; a twin in
// letter case is another project.
TEST_F(QuickStartAndStatus, TimesTheVeryProjectChosenNotItsTwin) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto lower = addProject("design");
    auto web = addProject("Web");
    const struct {
        const char* name;  // case id
        std::vector<std::shared_ptr<Project>> windowsOn;  // opened in this order
        std::shared_ptr<Project> chosen;
        std::shared_ptr<Project> twin;
    } rows[] = {
        {"Q6 the idle window on the project, behind another", {design, web}, design, lower},
        {"Q6 the idle window on the project, in front of another", {web, design}, design, lower},
        {"Q10 the only window is on the twin 'design'", {lower}, design, lower},
        {"Q11 the only window is on 'Design', 'design' chosen", {design}, lower, design},
        {"Q10 windows on both twins", {lower, design}, design, lower},
        {"Q11 windows on both twins", {design, lower}, lower, design},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        std::vector<MainWindow*> opened;
        for (const auto& p : row.windowsOn)
            opened.push_back(windowOn(p));
        app->QuickStartProject(row.chosen);

        ASSERT_EQ(mainWindows().size(), qsizetype(opened.size())) << "no window is opened";
        const auto timing = sessionsWhere(true);
        ASSERT_EQ(timing.size(), 1u);
        EXPECT_EQ(timing.front()->myProject(), row.chosen);
        for (const auto& s : row.twin->GetAllSessions())
            EXPECT_FALSE(s->IsTiming());
        int running = 0;
        for (size_t i = 0; i < opened.size(); ++i) {
            if (opened[i]->Running()) {
                ++running;
                EXPECT_EQ(opened[i]->CurrentProject, row.chosen);
            } else {
                EXPECT_EQ(opened[i]->CurrentProject, row.windowsOn[i]) << "an idle window keeps its project";
            }
        }
        EXPECT_EQ(running, 1);
        for (MainWindow* w : opened)
            if (w->Running())
                w->StopTiming(nullptr);
    }
}

// Q12: the session quick start timed in "Design" is Design's in the next
// run too, not its twin's.
TEST_F(QuickStartAndStatus, TheTimedSessionStaysWithItsProjectAfterReopening) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto lower = addProject("design");
    const QString designUid = design->UID();
    const QString lowerUid = lower->UID();
    MainWindow* w = windowOn(lower);
    ASSERT_TRUE(w);
    app->QuickStartProject(design);
    ASSERT_EQ(sessionsWhere(true).size(), 1u);
    const QString sessionUid = sessionsWhere(true).front()->UID;
    w->StopTiming(nullptr);
    ASSERT_TRUE(File::SaveFile());

    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    std::shared_ptr<Project> again, againLower;
    for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
        if (p->UID() == designUid)
            again = p;
        if (p->UID() == lowerUid)
            againLower = p;
    }
    ASSERT_TRUE(again && againLower);
    EXPECT_EQ(again->Name(), QStringLiteral("Design"));
    EXPECT_EQ(againLower->Name(), QStringLiteral("design"));
    int inDesign = 0, inLower = 0;
    for (const auto& s : again->GetAllSessions())
        inDesign += s->UID == sessionUid ? 1 : 0;
    for (const auto& s : againLower->GetAllSessions())
        inLower += s->UID == sessionUid ? 1 : 0;
    EXPECT_EQ(inDesign, 1);
    EXPECT_EQ(inLower, 0);
}

// Q14: the Dock's "Resume" entry passes the paused session: that very
// session times again, no new one is made.
TEST_F(QuickStartAndStatus, AResumeEntryResumesItsPausedSession) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto web = addProject("Web");
    for (const bool windowMovedOn : {false, true}) {
        SCOPED_TRACE(windowMovedOn ? "the window moved on to Web meanwhile" : "the window still on Design");
        closeWindows();
        MainWindow* w = windowOn(design);
        ASSERT_TRUE(w);
        w->StartTiming(design);
        ASSERT_EQ(sessionsWhere(true).size(), 1u);
        const auto paused = sessionsWhere(true).front();
        w->Pause(paused);
        ASSERT_TRUE(paused->IsPaused());
        const int before = visibleSessions(design);
        if (windowMovedOn)
            windowOn(web);
        app->QuickStartProject(paused);
        EXPECT_TRUE(paused->IsTiming());
        EXPECT_FALSE(paused->IsPaused());
        EXPECT_EQ(sessionsWhere(true).size(), 1u);
        EXPECT_EQ(visibleSessions(design), before);
        for (MainWindow* m : mainWindows())
            if (m->Running())
                m->StopTiming(nullptr);
    }
}

// 09r7-Q1: a "Resume" entry resumes its paused session even when a window
// idle on the same project stands in front: that window's own fresh entry
// is not what the user chose, and starting it would leave the paused hours
// waiting and split the work into two sessions.
TEST_F(QuickStartAndStatus, AResumeEntryResumesItsSessionPastAnIdleWindowOnItsProject) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    const struct {
        const char* name;
        bool pausingWindowStays;
    } rows[] = {
        {"Q1 the pausing window closed, another idle on Design", false},
        {"Q1 the pausing window open, another idle on Design in front", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        std::shared_ptr<Session> paused;
        if (row.pausingWindowStays) {
            MainWindow* w = windowOn(design);
            ASSERT_TRUE(w);
            w->StartTiming(design);
            ASSERT_EQ(sessionsWhere(true).size(), 1u);
            paused = sessionsWhere(true).front();
            w->Pause(paused);
        } else {
            paused = pausedIn(design);
        }
        ASSERT_TRUE(paused);
        ASSERT_TRUE(paused->IsPaused());
        MainWindow* idle = windowOn(design);
        ASSERT_TRUE(idle);
        ASSERT_FALSE(idle->Running());
        const int before = visibleSessions(design);

        app->QuickStartProject(paused);

        EXPECT_TRUE(paused->IsTiming()) << "the chosen session times again";
        EXPECT_EQ(sessionsWhere(true).size(), 1u) << "and nothing else times";
        EXPECT_TRUE(sessionsWhere(false).empty()) << "nothing is left paused";
        EXPECT_EQ(visibleSessions(design), before) << "no new session was made";
        for (MainWindow* m : mainWindows())
            if (m->Running())
                m->StopTiming(nullptr);
    }
}

// Q9, Q13, Q15: nothing is timed while quitting, nor for a project (or a
// paused session's project) deleted while a menu entry still held it: hours
// timed into a deleted project would be billed nowhere and seen by no one.
TEST_F(QuickStartAndStatus, StartsNothingWhileQuittingOrForADeletedProject) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto web = addProject("Web");
    const struct {
        const char* name;  // case id
        bool quitting;
        bool deleteProject;
        bool bySession;
        bool windowOnWeb;
    } rows[] = {
        {"Q13 deleted project, no window", false, true, false, false},
        {"Q13 deleted project, a window on Web", false, true, false, true},
        {"Q15 paused session of a deleted project", false, true, true, true},
        // A quit is not taken back: these rows come last.
        {"Q9 quitting, a window on Web", true, false, false, true},
        {"Q9 quitting, no window", true, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        auto held = addProject("Held");
        const auto heldSession = row.bySession ? pausedIn(held) : nullptr;
        if (row.windowOnWeb)
            windowOn(web);
        if (row.deleteProject)
            ASSERT_TRUE(app->ProjectKeeper->Delete(held));
        if (row.quitting)
            app->SetQuiting();
        const auto windowsBefore = mainWindows().size();
        if (heldSession)
            app->QuickStartProject(heldSession);
        else
            app->QuickStartProject(held);

        EXPECT_EQ(mainWindows().size(), windowsBefore);
        EXPECT_TRUE(sessionsWhere(true).empty());
        for (MainWindow* m : mainWindows())
            EXPECT_FALSE(m->Running());
        if (row.deleteProject) {
            EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Held")), nullptr) << "not brought back";
            for (MainWindow* m : mainWindows())
                EXPECT_NE(m->CurrentProject, held);
        } else {
            ASSERT_TRUE(app->ProjectKeeper->Delete(held));
        }
    }
}

// Q18-Q20: a menu entry that still holds a project merged away (once, or on
// through a second merge) times nothing in the merged-away project; a paused
// session its entry holds resumes in the project it was merged into.
TEST_F(QuickStartAndStatus, AMergedAwayProjectTimesNothingOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    const struct {
        const char* name;  // case id
        int merges;        // 1: Held into Keep; 2: then Keep into Last
        bool bySession;
    } rows[] = {
        {"Q18 merged once", 1, false},
        {"Q19 merged twice", 2, false},
        {"Q20 its paused session, merged once", 1, true},
        {"Q20 its paused session, merged twice", 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        auto held = addProject("Held");
        auto keep = addProject("Keep");
        auto last = addProject("Last");
        const auto paused = row.bySession ? pausedIn(held) : nullptr;
        windowOn(design);
        app->ProjectKeeper->MergeProjects(keep, held);
        if (row.merges == 2)
            app->ProjectKeeper->MergeProjects(last, keep);
        const auto survivor = row.merges == 2 ? last : keep;
        if (paused)
            app->QuickStartProject(paused);
        else
            app->QuickStartProject(held);

        for (const auto& s : sessionsWhere(true)) {
            EXPECT_FALSE(s->myProject()->Deleted()) << "timing into a merged-away project";
            EXPECT_EQ(s->myProject(), survivor);
        }
        if (paused) {
            EXPECT_TRUE(paused->IsTiming()) << "the paused session resumes where it now lives";
            EXPECT_EQ(paused->myProject(), survivor);
        }
        EXPECT_EQ(visibleSessions(held), 0);
        for (MainWindow* m : mainWindows())
            EXPECT_FALSE(m->CurrentProject && m->CurrentProject->Deleted());
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Held")), nullptr) << "not brought back";
        for (MainWindow* m : mainWindows())
            if (m->Running() || m->Paused())
                m->StopTiming(nullptr);
        for (const auto& p : {keep, last})
            if (!p->Deleted())
                ASSERT_TRUE(app->ProjectKeeper->Delete(p));
    }
}

// Q17: "Edit Menu..." with no data file open only beeps: no project
// manager opens on a store that holds nothing of the user's.
TEST_F(QuickStartAndStatus, EditMenuWithNoDataFileOnlyBeeps) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    closeWindows();
    File::CloseWithoutSaving(false);
    ASSERT_FALSE(File::FileLoaded);
    int managersSeen = 0;
    QTimer guard;  // closes a manager that should not have opened, modal or not
    QObject::connect(&guard, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ProjectManager_w*>(w) && w->isVisible()) {
                ++managersSeen;
                w->close();
            }
    });
    guard.start(0);
    const int beeped = dialogs.beeps;
    EXPECT_TRUE(app->QuickStartEditMenu_Action());
    QCoreApplication::processEvents();
    guard.stop();
    EXPECT_EQ(managersSeen, 0);
    EXPECT_EQ(dialogs.beeps, beeped + 1);
}

// Q16: every "Remind Me..." opens another reminder window.
TEST_F(QuickStartAndStatus, RemindMeOpensAnotherReminderEachTime) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto reminders = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += (qobject_cast<RemindWin*>(w) && w->isVisible()) ? 1 : 0;
        return n;
    };
    const int before = reminders();
    EXPECT_TRUE(app->QuickStartRemindMe_Action());
    EXPECT_EQ(reminders(), before + 1);
    EXPECT_TRUE(app->QuickStartRemindMe_Action());
    EXPECT_EQ(reminders(), before + 2);
}

}  // namespace
