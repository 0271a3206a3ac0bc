// The timer the main window runs, changed meanwhile by the other computer of
// the account: its row comes in as the cloud sync's inbound detection posts
// it, on the sync controller's bus. The window follows what the row says
// (stopped, paused, deleted, moved to another project), its menu items and
// its Window-menu title name the project the timer is in, and nothing the
// window does afterwards undoes the other computer's change, in memory or in
// the saved file.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/MenuText.h"
#include "tests/support/QtPrinters.h"

#include "core/MenuBarItems.h"
#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/Stores.h"
#include "model/stores/cEmployeeKeeper.h"
#include "sync/cloud/DravikBase.h"

#include <QAction>

namespace {

class TheTimerChangedUnderTheMainWindow : public EntryFields {
protected:
    void deliver() {
        for (int pass = 0; pass < 3; ++pass) {
            if (app->Dravik)
                app->Dravik->MyBroadcaster->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            if (w && w->CurrentSession())
                w->CurrentSession()->Bus()->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    static qint64 unix(const Date& d) { return qint64(Utils::GetUnixTimeFromDate(d)); }

    // The row the other computer sends for `s` after its change: `project`
    // and the timing columns as given, changed a minute after now here.
    std::shared_ptr<DataToFromSync> rowOf(const std::shared_ptr<Session>& s, const std::shared_ptr<Project>& project,
                                          qint64 duration, std::optional<qint64> timerStart, bool paused) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", s->UID);
        r->AddDataPublic("project_guid", project->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(unix(s->TheDate())));
        r->AddDataPublic("duration", duration == 0 ? QVariant() : QVariant(QString::number(duration)));
        r->AddDataPublic("last_modified", QString::number(unix(Date::now()) + 60));
        r->AddDataPublic("notes", s->Comment());
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", timerStart ? QVariant(QString::number(*timerStart)) : QVariant());
        r->AddDataPublic("paused", paused ? QStringLiteral("1") : QStringLiteral("0"));
        return r;
    }
    void arrive(const std::shared_ptr<DataToFromSync>& row) {
        app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
        deliver();
    }
    // The captions of the timing items as the window's enabling sets them,
    // the mnemonic marks read as the user sees them.
    QString caption(const char* item) {
        w->EnableMenuItems();
        QAction* a = app->MenuBar->Lookup(QString::fromLatin1(item));
        return a ? shownText(a) : QStringLiteral("(no item)");
    }
    bool stopEnabled() {
        w->EnableMenuItems();
        QAction* a = app->MenuBar->Lookup(QStringLiteral("EditStop"));
        return a && a->isEnabled();
    }
    // The session of that UID in the next run's reading of the saved file,
    // "project|seconds|timing|paused"; "gone" when the file lacks it.
    QString inTheSavedFile(const QString& uid) {
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        EXPECT_TRUE(File::FileLoaded);
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s || s->Deleted() || s->Invisible())
            return QStringLiteral("gone");
        return (s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")) + QLatin1Char('|') +
               QString::number(s->GetTimeUnrounded()) + (s->IsTiming() ? QStringLiteral("|timing") : QString()) +
               (s->IsPaused() ? QStringLiteral("|paused") : QString());
    }
};

// C8, C9, C10, C11, C7: the window runs Design's timer from 10:00; at 10:40
// the other computer's row of it comes in, the change made there at 10:30.
TEST_F(TheTimerChangedUnderTheMainWindow, TheWindowFollowsTheOtherComputersChangeAndKeepsIt) {
    enum Change { Stopped, Paused, Deleted, DeletedHere, MovedToBeta };
    struct Row {
        const char* name;
        Change change;
        bool running, paused;  // the window, after the row
        const char* timerState;  // the timer in memory: "timing", "paused", "stopped", "deleted"
        const char* project;   // the timer's project after the row
        qint64 seconds;        // its length at 10:40 after the row
        const char* title;     // the Window menu's entry
        const char* startItem;
        bool stopItemEnabled;
        const char* saved;     // after the window stops what still runs at 10:50, saved and read back
    };
    const Row rows[] = {
        {"stopped there", Stopped, false, false, "stopped", "Design", 1800, "Timesheet", "Start Design        space",
         false, "Design|1800"},
        {"paused there", Paused, false, true, "paused", "Design", 1800, "Design ...PAUSED...",
         "Resume Design        space", true, "Design|1800"},
        // A timer running here outlives its deletion on the other computer:
        // the time tracked since it started is kept, and goes back up.
        {"deleted there", Deleted, true, false, "timing", "Design", 2400, "Design ...TIMING...",
         "Pause Design        space", true, "Design|3000"},
        // Deleted here, from the session list: the window lets it go.
        {"deleted here", DeletedHere, false, false, "deleted", "", 0, "Timesheet", "Start Design        space", false,
         "gone"},
        {"moved to Beta there", MovedToBeta, true, false, "timing", "Beta", 2400, "Beta ...TIMING...",
         "Pause Beta        space", true, "Beta|3000"},
    };
    auto beta = std::make_shared<Project>(QStringLiteral("Beta"), QString());
    app->ProjectKeeper->AddNewProject(beta, true, false);
    ASSERT_TRUE(File::SaveFile());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        beta = app->ProjectKeeper->FindProject(QStringLiteral("Beta"));
        ASSERT_TRUE(beta);
        std::shared_ptr<Session> timer;
        ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 10:00:00 +02:00", "2026-06-10 10:40:00 +02:00", timer));
        timer->SetComment(QString::fromLatin1(r.name));
        deliver();
        const QString uid = timer->UID;
        const qint64 ten = unix(localDate(QStringLiteral("2026-06-10 10:00:00 +02:00")));
        switch (r.change) {
        case Stopped: arrive(rowOf(timer, design, 1800, std::nullopt, false)); break;
        case Paused: arrive(rowOf(timer, design, 1800, std::nullopt, true)); break;
        case MovedToBeta: arrive(rowOf(timer, beta, 0, ten, false)); break;
        case DeletedHere: timer->Delete(true, nullptr, true, false); deliver(); break;
        case Deleted: {
            auto gone = std::make_shared<DataToFromSync>(QStringLiteral("Session"), true);
            gone->AddDataPublic("guid", uid);
            arrive(gone);
            break;
        }
        }
        EXPECT_EQ(w->Running(), r.running);
        EXPECT_EQ(w->Paused(), r.paused);
        const QString state = timer->Deleted() ? "deleted"
                              : timer->IsTiming() ? "timing"
                              : timer->IsPaused() ? "paused"
                                                  : "stopped";
        EXPECT_EQ(state, QString::fromLatin1(r.timerState));
        if (!timer->Deleted()) {
            EXPECT_EQ(timer->myProject() ? timer->myProject()->Name() : QString(), QString::fromLatin1(r.project));
            EXPECT_EQ(timer->GetTimeUnrounded(), r.seconds);
        }
        if (!r.running && !r.paused) {
            ASSERT_TRUE(w->CurrentSession());
            EXPECT_NE(w->CurrentSession(), timer) << "an idle window holds a fresh entry";
            EXPECT_TRUE(w->CurrentSession()->Invisible());
            EXPECT_EQ(w->CurrentSession()->myProject(), design);
        } else {
            EXPECT_EQ(w->CurrentSession(), timer);
        }
        EXPECT_EQ(w->GetTitle(), QString::fromLatin1(r.title));
        EXPECT_EQ(caption("EditStartPause"), QString::fromLatin1(r.startItem));
        EXPECT_EQ(stopEnabled(), r.stopItemEnabled);

        // Later work in the window leaves the other computer's change as it is.
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:50:00 +02:00")));
        w->StopTiming(std::shared_ptr<Session>());
        deliver();
        if (!timer->Deleted())
            EXPECT_EQ(timer->myProject() ? timer->myProject()->Name() : QString(), QString::fromLatin1(r.project))
                << "after the window's stop";
        EXPECT_FALSE(timer->IsTiming());
        EXPECT_EQ(inTheSavedFile(uid), QString::fromLatin1(r.saved));
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        const auto back = app->SessionKeeper->GetSession(uid);
        if (back && !back->Deleted())
            back->Delete(false, nullptr, false, false);
        ASSERT_TRUE(File::SaveFile());
        closeWindows();
    }
}

// C12: two projects twinned by case. The window's timer runs in "Design";
// the other computer moves it to "design". The timer stays in the twin it
// was moved to, the menu items and the title name that one, and the window's
// stop leaves it there.
TEST_F(TheTimerChangedUnderTheMainWindow, ATimerMovedToTheCaseTwinStaysInTheTwin) {
    auto twin = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(twin, true, false);
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NE(twin, design);
    std::shared_ptr<Session> timer;
    ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 10:00:00 +02:00", "2026-06-10 10:40:00 +02:00", timer));
    ASSERT_EQ(timer->myProject(), design);
    const qint64 ten = unix(localDate(QStringLiteral("2026-06-10 10:00:00 +02:00")));
    arrive(rowOf(timer, twin, 0, ten, false));
    EXPECT_EQ(timer->myProject(), twin);
    EXPECT_TRUE(timer->IsTiming());
    EXPECT_TRUE(w->Running());
    EXPECT_EQ(w->GetTitle(), QStringLiteral("design ...TIMING..."));
    EXPECT_EQ(w->CurrentProject, twin) << "the window's project is the timer's";
    EXPECT_EQ(caption("EditStartPause"), QStringLiteral("Pause design        space"));

    clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:50:00 +02:00")));
    w->StopTiming(std::shared_ptr<Session>());
    deliver();
    EXPECT_EQ(timer->myProject(), twin) << "the window's stop leaves the timer in the twin";
    EXPECT_EQ(timer->GetTimeUnrounded(), 3000);
    for (const auto& s : design->GetAllSessions())
        EXPECT_NE(s->UID, timer->UID) << "Design holds the timer again";
    EXPECT_EQ(w->CurrentSession()->myProject(), twin) << "the next entry goes where the timer went";
}

}  // namespace

namespace {

// C24-C26: the idle window's own project goes while the window waits on it:
// deleted here (the project manager), deleted on the other computer (its
// row comes in), merged into Beta. The window then stands on a project that
// is there: the merged one's successor, else another project; the menu items
// name it; the space key times work there, and the saved file keeps that
// work.
TEST_F(TheTimerChangedUnderTheMainWindow, TheIdleWindowsProjectGoesAndTheNextTimerIsKept) {
    enum How { DeletedHere, DeletedThere, MergedIntoBeta };
    const struct {
        const char* name;
        How how;
        const char* windowProject;  // "" any project that is there, other than Design
    } rows[] = {
        {"deleted here", DeletedHere, ""},
        {"deleted on the other computer", DeletedThere, ""},
        {"merged into Beta", MergedIntoBeta, "Beta"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        closeWindows();
        File::CloseWithoutSaving(false);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto beta = std::make_shared<Project>(QStringLiteral("Beta"), QString());
        app->ProjectKeeper->AddNewProject(beta, true, false);
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 10:00:00 +02:00"));
        deliver();
        ASSERT_EQ(w->CurrentProject, design);
        const auto gone = design;

        switch (r.how) {
        case DeletedHere: app->ProjectKeeper->Delete(gone, std::nullopt, true, nullptr); break;
        case MergedIntoBeta: app->ProjectKeeper->Delete(gone, std::nullopt, true, beta); break;
        case DeletedThere: {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), true);
            row->AddDataPublic("guid", gone->UID());
            app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
            break;
        }
        }
        deliver();
        ASSERT_FALSE(app->ProjectKeeper->FindProjectByUID(gone->UID()) &&
                     !app->ProjectKeeper->FindProjectByUID(gone->UID())->Deleted())
            << "Design is gone";
        ASSERT_TRUE(w->CurrentProject);
        EXPECT_TRUE(waitUntil([&] { return LiveRecord::IsLive(w->CurrentProject); }, 2000))
            << "the window stands on a project that is there";
        deliver();
        EXPECT_NE(w->CurrentProject, gone);
        if (*r.windowProject)
            EXPECT_EQ(w->CurrentProject->Name(), QString::fromLatin1(r.windowProject));
        const QString there =
            LiveRecord::IsLive(w->CurrentProject) ? w->CurrentProject->Name() : QStringLiteral("(a project gone)");
        EXPECT_EQ(caption("EditStartPause"), QStringLiteral("Start ") + there + QStringLiteral("        space"));

        w->StartStop();
        deliver();
        const auto timer = w->CurrentSession();
        EXPECT_TRUE(timer && timer->IsTiming()) << "the space key starts a timer";
        if (!timer)
            continue;
        EXPECT_TRUE(LiveRecord::IsLive(timer->myProject())) << "the timer runs in a project that is there";
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:10:00 +02:00")));
        w->StopTiming(std::shared_ptr<Session>());
        deliver();
        const QString uid = timer->UID;
        EXPECT_EQ(inTheSavedFile(uid), there + QStringLiteral("|600")) << "the timed work is in the saved file";
    }
}

}  // namespace

namespace {

// C27, C28: the idle window's entry carries Design's default category
// "Dev"; Dev is deleted, with "Ops" to take its sessions or with none (no
// session used it). The next timer of the window, or the next entry typed
// and committed with Done, bills under what stands for Dev now, never under
// the deleted category, in memory and in the saved file.
TEST_F(TheTimerChangedUnderTheMainWindow, TheIdleEntrysCategoryGoesAndTheNextTimerTakesWhatReplacedIt) {
    const struct {
        const char* name;
        bool withReplacement;
        bool typed;            // an entry committed with Done, not a timer
        const char* category;  // of the work; "" none or the no-category placeholder
    } rows[] = {
        {"Dev deleted, Ops in its place", true, false, "Ops"},
        {"Dev deleted with nothing in its place", false, false, ""},
        {"Dev deleted with nothing in its place, an entry typed", false, true, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        closeWindows();
        File::CloseWithoutSaving(false);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto dev = Category::make(QStringLiteral("Dev"), Currency::fromUnits(80), 0, QString());
        auto ops = Category::make(QStringLiteral("Ops"), Currency::fromUnits(50), 0, QString());
        app->CatKeeper->AddNewCategory(dev, true);
        app->CatKeeper->AddNewCategory(ops, true);
        design->SetDefaultCategory(dev);
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 10:00:00 +02:00"));
        w->CreateEmptySession();
        deliver();
        ASSERT_EQ(w->CurrentSession()->TheCategory(), dev);

        ASSERT_TRUE(app->CatKeeper->DeleteCategory(dev, r.withReplacement ? ops : nullptr));
        deliver();
        std::shared_ptr<Session> timer;
        if (r.typed) {
            ASSERT_TRUE(w->FileNewSession_Action());
            ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingAdd(); }));
            timer = w->CurrentSession();
            ASSERT_TRUE(timer);
            timer->SetTime(600);
            timer->Update(false, false, std::nullopt, false);
            deliver();
            w->AddSessionFromUI();
            deliver();
            ASSERT_FALSE(timer->Invisible()) << "the entry is committed";
            ASSERT_FALSE(timer->Deleted());
        } else {
            w->StartStop();
            deliver();
            timer = w->CurrentSession();
            ASSERT_TRUE(timer && timer->IsTiming());
        }
        const auto shown = timer->TheCategory();
        EXPECT_NE(shown, dev) << "the timer bills under a deleted category";
        const QString name = shown && !shown->Deleted() ? shown->Name() : QString();
        if (r.withReplacement)
            EXPECT_EQ(name, QString::fromLatin1(r.category));
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:10:00 +02:00")));
        if (!r.typed)
            w->StopTiming(std::shared_ptr<Session>());
        deliver();
        const QString uid = timer->UID;
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        const QString backName = back->TheCategory() ? back->TheCategory()->Name() : QString();
        EXPECT_NE(backName, QStringLiteral("Dev")) << "read back under the deleted category";
        if (r.withReplacement)
            EXPECT_EQ(backName, QStringLiteral("Ops"));
    }
}

}  // namespace
