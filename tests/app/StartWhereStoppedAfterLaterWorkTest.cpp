// "Start where stopped..." after the user's last stop was followed by more
// work of theirs: an entry added from the last stop to now, or a session the
// other computer of the account timed and a sync brought. The new timer
// begins where that later work ended, so no time is billed twice; an entry
// that lies ahead of now is no work done and moves nothing.
#include "tests/app/StartMenusInBerlin.h"
#include "tests/support/QtPrinters.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/ButtonAddMenu.h"
#include "ui/main/RetroactiveEditMenu.h"

namespace {

class StartWhereStoppedAfterLaterWork : public StartMenusInBerlin {
protected:
    // The user's timer on Design from 09:30 to the stop at 10:00.
    void timedUntilTen() {
        at("2026-03-10 09:30:00 +01:00");
        auto s = design->AddSession(localDate(QStringLiteral("2026-03-10 09:30:00 +01:00")), 0,
                                    QStringLiteral("morning"), nullptr, Currency(), Currency(), QString(), true, false,
                                    nullptr, false, QString(), true, false);
        s->StartTiming(false);
        at("2026-03-10 10:00:00 +01:00");
        s->StopTiming(true, true);
    }
    // One session row of the other computer, as a sync cycle posts it.
    void syncedFromTheOtherComputer(const char* start, int seconds) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", QStringLiteral("S-there"));
        r->AddDataPublic("project_guid", design->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(qint64(localTextMs(QString::fromLatin1(start)) / 1000)));
        r->AddDataPublic("duration", QString::number(seconds));
        r->AddDataPublic("last_modified", QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now()))));
        r->AddDataPublic("notes", QStringLiteral("timed there"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        auto bus = app->Dravik->MyBroadcaster;
        bus->AddToQueue(QVariant::fromValue(r), nullptr, QString());
        bus->ProcessQueue(true);
    }
};

// C30.
TEST_F(StartWhereStoppedAfterLaterWork, TheTimerBeginsWhereTheLaterWorkEnded) {
    const struct {
        const char* name;
        std::function<void(MainWindow*)> laterWork;
        const char* start;  // of the timer started at 11:20
        int64_t elapsed;
    } rows[] = {
        {"an entry added from the last stop to now at 11:05",
         [this](MainWindow* w) {
             at("2026-03-10 11:05:00 +01:00");
             ButtonAddMenu::AddToEndOfLastSession(w, true);
             deliver(w);
             ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
             w->ReturnWasPressed();
             deliver(w);
         },
         "2026-03-10 11:05:00 +01:00", 900},
        {"a session the other computer timed from 10:10 to 11:10",
         [this](MainWindow*) {
             at("2026-03-10 11:12:00 +01:00");
             syncedFromTheOtherComputer("2026-03-10 10:10:00 +01:00", 3600);
         },
         "2026-03-10 11:10:00 +01:00", 600},
        {"an entry that lies ahead, from 11:30 to 12:00",
         [this](MainWindow*) {
             design->AddSession(localDate(QStringLiteral("2026-03-10 11:30:00 +01:00")), 1800,
                                  QStringLiteral("meeting"), nullptr, Currency(), Currency(), QString(), true, false,
                                  nullptr, false, QString(), true, false);
         },
         "2026-03-10 10:00:00 +01:00", 4800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at("2026-03-10 09:00:00 +01:00");
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        timedUntilTen();
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        ASSERT_NO_FATAL_FAILURE(row.laterWork(w));

        at("2026-03-10 11:20:00 +01:00");
        QMenu menu;
        RetroactiveEditMenu::ShowMenu(w, &menu);
        ASSERT_TRUE(RetroactiveEditMenu::HandleMenuItemChosen(entry(menu, QStringLiteral("Start where stopped..."))));
        deliver(w);
        const auto timed = w->CurrentSession();
        ASSERT_TRUE(timed && timed->IsTiming());
        EXPECT_EQ(localText(timed->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(timed->GetTimeUnrounded(), row.elapsed);
        timed->StopTiming(true, true);
        deliver(w);
        const auto back = readBackDesignSession(timed->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(localText(back->TheDate()), QString::fromLatin1(row.start));
    }
}

}  // namespace
