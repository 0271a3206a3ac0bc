// A team mate's timer in a shared project, whose cloud row says it runs on
// the mate's computer, is none of the user's timers: the retroactive menu's recent
// entry of that project starts the user's own timer there (it does not say
// TIMING of the mate's, nor pause it), and the status menu offers no Pause or
// Stop of it.
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"
#include "tests/ui/ShellRecorder.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RetroactiveEditMenu.h"

#include <QApplication>
#include <QPointer>

namespace {

class TimingMenusBesideAColleaguesTimer : public WithShellRecorder<GlobalMenuFixture> {
protected:
    void SetUp() override {
        GlobalMenuFixture::SetUp();
        app->Prefs->StopOthers = 0;
        design = project(QStringLiteral("Design"));
        shared = project(QStringLiteral("Shared"));
        app->Prefs->SetDefaultProject(design);
        window = new MainWindow(design);
        bo = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bo Lind"), QString());
        // Bo's timer, started on his computer, as the cloud import starts it.
        bos = shared->AddSession(Date::now(), 0, QStringLiteral("bo's"), nullptr, Currency(), Currency(), QString(),
                                 true, false, bo, false, QString(), true, false);
        runningRowArrives(bos);
        advance(1200);
        app->RecentProjects->AddMultipleProjects({shared, design});
        flush();
    }
    void TearDown() override {
        bos->StopTiming(true, true);
        delete window.data();
        GlobalMenuFixture::TearDown();
    }
    // The session's cloud row as another computer writes it, its timer
    // running since now, as the inbound detection hands it on.
    static void runningRowArrives(const std::shared_ptr<Session>& s) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->AddDataPublic(QStringLiteral("guid"), s->UID);
        row->AddDataPublic(QStringLiteral("timer_start"), QString::number(Utils::GetUnixTimeFromDate(Date::now())));
        row->AddDataPublic(QStringLiteral("paused"), QStringLiteral("0"));
        s->SyncImport(row);
    }
    QStringList retroactiveLines() {
        QMenu menu;
        RetroactiveEditMenu::ShowMenu(window, &menu);
        return listing(&menu);
    }

    std::shared_ptr<Project> design, shared;
    std::shared_ptr<cEmployee> bo;
    std::shared_ptr<Session> bos;
    QPointer<MainWindow> window;
};

// Case T09 (added after reading).
TEST_F(TimingMenusBesideAColleaguesTimer, TheMenusOfferTheUsersOwnTimersOnly) {
    const QStringList retro = retroactiveLines();
    EXPECT_TRUE(retro.contains(QStringLiteral("Shared||on"))) << retro.join('\n').toStdString();
    EXPECT_FALSE(retro.join('\n').contains(QStringLiteral("TIMING"))) << retro.join('\n').toStdString();

    app->Prefs->MenuLetShowIcon = true;
    app->GlobalMenu->ClearCache();
    app->GlobalMenu->UpdateMenus();
    ASSERT_TRUE(app->GlobalMenu->MenuLet);
    const QStringList status = listing(app->GlobalMenu->MenuLet->menu.get());
    for (const QString& line : status) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("Pause Shared"))) << status.join('\n').toStdString();
        EXPECT_FALSE(line.startsWith(QStringLiteral("Stop Shared"))) << status.join('\n').toStdString();
    }
    EXPECT_FALSE(bos->IsTiming() || bos->IsPaused()) << "no timer of Bo's runs in this copy";
}

}  // namespace
