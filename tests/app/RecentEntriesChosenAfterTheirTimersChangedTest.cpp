// The "START RECENT:" entries of the retroactive timing menu, chosen after
// the timer or project they name was changed elsewhere (another menu, the
// session list, a sync) while the menu was up. An entry that said a timer
// was running asks to pause it, one that said it was paused asks to resume
// it: neither turns the timer the other way once it already is so, nor
// brings a stopped or deleted timer back, nor starts work in a project that
// has gone. Each is read back from the saved file.
#include "tests/app/StartMenusInBerlin.h"
#include "tests/support/QtPrinters.h"

#include "model/stores/RecentProjects.h"
#include "model/stores/cSessionKeeper.h"
#include "ui/main/RetroactiveEditMenu.h"

namespace {

class RecentEntriesChosenAfterTheirTimersChanged : public StartMenusInBerlin {
protected:
    static QAction* entryStarting(QMenu& menu, const QString& text) {
        for (QAction* a : menu.actions())
            if (a->text().startsWith(text))
                return a;
        return nullptr;
    }
    // Travel's visible sessions: "notes=seconds", and " timing", " paused"
    // or " stopped" when asked.
    static QStringList travelSessions(const std::shared_ptr<Project>& travel, bool withState) {
        QStringList out;
        if (!travel)
            return {QStringLiteral("(no Travel)")};
        for (const auto& s : travel->GetAllSessions()) {
            if (s->Invisible() || s->Deleted())
                continue;
            QString line = s->Comment() + QLatin1Char('=') + QString::number(s->GetTimeUnrounded());
            if (withState)
                line += s->IsTiming() ? QStringLiteral(" timing")
                                      : s->IsPaused() ? QStringLiteral(" paused") : QStringLiteral(" stopped");
            out << line;
        }
        return out;
    }
    // The same as the saved file reads back, without the states.
    QStringList travelReadBack() {
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        EXPECT_TRUE(File::FileLoaded);
        return travelSessions(app->ProjectKeeper->FindProject(QStringLiteral("Travel")), false);
    }
};

// C29 to C34.
TEST_F(RecentEntriesChosenAfterTheirTimersChanged, TheEntryLeavesTheTimerAsItWasLeftElsewhere) {
    enum Then { PausedThen, ResumedThen, StoppedThen, DeletedThen };
    const struct {
        const char* id;
        bool pausedFirst;  // the entry reads "...PAUSED...", else "...TIMING..."
        Then then;
        const char* at11;  // Travel's session at 11:00, none when deleted
    } rows[] = {
        // Timed from 10:00, paused or stopped elsewhere at 10:30, chosen at 10:40.
        {"C29 timing entry, paused elsewhere", false, PausedThen, "trip=1800 paused"},
        {"C30 timing entry, stopped elsewhere", false, StoppedThen, "trip=1800 stopped"},
        {"C31 timing entry, deleted elsewhere", false, DeletedThen, ""},
        // Paused at 10:20; resumed elsewhere at 10:30, so it runs on to 11:00.
        {"C32 paused entry, resumed elsewhere", true, ResumedThen, "trip=3000 timing"},
        {"C33 paused entry, stopped elsewhere", true, StoppedThen, "trip=1200 stopped"},
        {"C34 paused entry, deleted elsewhere", true, DeletedThen, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        TearDown();
        SetUp();
        at("2026-03-10 10:00:00 +01:00");
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Travel"), QString()), true, false);
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        const auto travel = app->ProjectKeeper->FindProject(QStringLiteral("Travel"));
        ASSERT_TRUE(travel);
        auto trip = travel->AddSession(Date::now(), 0, QStringLiteral("trip"), nullptr, Currency(), Currency(),
                                       QString(), true, false, nullptr, false, QString(), true, false);
        trip->StartTiming(false);
        app->RecentProjects->AddProject(travel);
        deliver(w);
        at("2026-03-10 10:20:00 +01:00");
        if (row.pausedFirst) {
            trip->Pause(true, true);
            deliver(w);
        }
        ASSERT_TRUE(row.pausedFirst ? trip->IsPaused() : trip->IsTiming());

        QMenu menu;
        RetroactiveEditMenu::ShowMenu(w, &menu);
        QAction* chosen = entryStarting(
            menu, row.pausedFirst ? QStringLiteral("Travel ...PAUSED...") : QStringLiteral("Travel ...TIMING..."));
        ASSERT_TRUE(chosen);
        const QString uid = trip->UID;

        at("2026-03-10 10:30:00 +01:00");
        switch (row.then) {
        case PausedThen:
            trip->Pause(true, true);
            break;
        case ResumedThen:
            trip->Resume(true, true);
            break;
        case StoppedThen:
            trip->StopTiming(true, true);
            break;
        case DeletedThen:
            trip->Delete(true, nullptr, true, false);
            break;
        }
        deliver(w);

        at("2026-03-10 10:40:00 +01:00");
        EXPECT_TRUE(RetroactiveEditMenu::HandleMenuItemChosen(chosen));
        deliver(w);
        at("2026-03-10 11:00:00 +01:00");
        deliver(w);
        if (row.then == DeletedThen) {
            EXPECT_TRUE(trip->Deleted());
            EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
        }
        const QString at11 = QString::fromLatin1(row.at11);
        EXPECT_EQ(travelSessions(travel, true), at11.isEmpty() ? QStringList() : QStringList{at11});
        EXPECT_EQ(travelReadBack(), at11.isEmpty() ? QStringList() : QStringList{at11.section(QLatin1Char(' '), 0, 0)});
    }
}

// C35: the plain entry of a project deleted while the menu was up starts no
// work in it, and none strays in the store.
TEST_F(RecentEntriesChosenAfterTheirTimersChanged, AProjectDeletedMeanwhileIsNotTimed) {
    at("2026-03-10 10:00:00 +01:00");
    app->CreateDefaultData();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Travel"), QString()), true, false);
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    const auto travel = app->ProjectKeeper->FindProject(QStringLiteral("Travel"));
    ASSERT_TRUE(travel);
    app->RecentProjects->AddProject(travel);
    deliver(w);
    const QStringList strayBefore = strayedSessions();

    QMenu menu;
    RetroactiveEditMenu::ShowMenu(w, &menu);
    QAction* chosen = entry(menu, QStringLiteral("Travel"));
    ASSERT_TRUE(chosen);
    app->ProjectKeeper->Delete(travel);
    deliver(w);
    RetroactiveEditMenu::HandleMenuItemChosen(chosen);
    deliver(w);
    at("2026-03-10 10:30:00 +01:00");
    deliver(w);

    EXPECT_EQ(strayedSince(strayBefore), QString());
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(s->IsTiming() && s->myProject() == travel) << "a timer of the deleted project";
    EXPECT_EQ(travelReadBack(), QStringList{QStringLiteral("(no Travel)")});
}

}  // namespace
