#pragma once

// The real program with the main, report and invoice windows standing open
// over January 2027, for cases where a setting they read changes under them
// (from the preferences window or from the account's other computer).
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "ui/main/DisplayTotalV2.h"
#include "windows/preferences/Pref_win.h"

#include <tuple>

class WindowsReadingSettings : public InvoiceWindowsProgram {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        InvoiceWindowsProgram::TearDown();
    }
    bool closesAtEnd(QWidget* w) const override {
        return InvoiceWindowsProgram::closesAtEnd(w) || qobject_cast<Pref_win*>(w);
    }
    // Today is the given day of January 2027, noon. "Design" holds three
    // timed sessions at 60.00 an hour: 50 minutes on Sunday the 3rd, 10 on
    // Monday the 4th, 22 on Wednesday the 6th; with `support`, "Support"
    // holds 30 minutes on Sunday the 3rd at the same rate. Weeks start on
    // Sunday, nothing is rounded, durations show as "h:mm", money as "$".
    // Call under ASSERT_NO_FATAL_FAILURE.
    void openJanuary(int today, bool support = true) {
        clock->setNow(QDateTime(QDate(2027, 1, today), QTime(12, 0)).toMSecsSinceEpoch());
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->RoundIncr = 1;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->ShowDurationAs = 0;
        app->Prefs->WeekStartDay = 1;
        app->Prefs->MsgInvoiceShowHowEdit = false;
        auto d = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(d, true, false);
        std::vector<std::tuple<Project*, int, int, const char*>> made = {
            {d.get(), 3, 50, "sunday"}, {d.get(), 4, 10, "monday"}, {d.get(), 6, 22, "wednesday"}};
        std::shared_ptr<Project> s;
        if (support) {
            s = std::make_shared<Project>(QStringLiteral("Support"), QString());
            app->ProjectKeeper->AddNewProject(s, true, false);
            made.emplace_back(s.get(), 3, 30, "support");
        }
        for (const auto& [p, day, minutes, notes] : made) {
            auto session = p->AddSession(Date::fromLocalFields(2027, 1, day, 9), minutes * 60,
                                         QString::fromLatin1(notes), nullptr, Currency(), Currency::fromUnits(60),
                                         QString(), true, false, nullptr, false, QString(), true, false);
            ASSERT_TRUE(session);
            session->SetDoNotRound(false);
        }
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        // The day's turn was seen today: the day's timer re-reads no range.
        app->NewDay_LastDayBroadcast = Date::now();
    }
    // The front main window on the named range of every project, its list.
    SessionBox_o* mainOn(const QString& range, MainWindow*& main) {
        main = app->GetTopWindow();
        if (!main)
            return nullptr;
        UIState* ui = main->TheUIState();
        ui->SetMode(1, false);
        ModeState* mode = ui->GetCurrentState();
        mode->SetSegmentedLabelState(1);
        ViewData* view = mode->ViewData();
        view->SetDateByString(range);
        view->SetShowAllProjects(true);
        view->SetShowAllEmployees(true);
        view->SetShowComplete(true);
        view->SetSessionReloadNeeded(true);
        ui->Update(true);
        return main->SessionBox();
    }
    static QString totalsOf(QWidget* window) {
        auto* totals = window->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"));
        return totals ? totals->text() : QStringLiteral("(no totals)");
    }
    // Posts and the report's own bus delivered, three times over.
    void settle(ReportWin* report) {
        for (int round = 0; round < 3; ++round) {
            deliverPosts(*app);
            if (report)
                report->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
};
