// A shared project whose money the user may not see (a team member without
// the see-rates right) exported from the main window's reports: its hours
// count, its rates and amounts appear nowhere, and the Grand Total's money is
// that of the projects she may see.
#include "tests/app/MainWindowProgramFixture.h"

#include "app/menubar/MenuBar1.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "reports/export/ExportReport.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QComboBox>
#include <QDateTime>
#include <QRadioButton>
#include <QTimeZone>

namespace {

// Builds one window over a project with hidden money and one with visible money, runs report
// commands in it and reads the exported text cell by cell. SetUp fixes the clock, the date range
// and the rates, so each total is known beforehand. Changes reach the window through queues, so
// flush() has to run between a change and a look at the result. The rows of the test share the
// window, and each one must put the project filter back for the next.
class ExportOfMoneyNotSeen : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        // The sessions lie on 9 to 11 March, so with the clock at 20 March they fall in the
        // current month.
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch());
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        // Design (money hidden): 1.5 h and 1 h at 80 an hour. Other (seen):
        // 0.5 h at 50, 25.00.
        sessionOf(design, 9, 5400, 80);
        sessionOf(design, 10, 3600, 80);
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Other"), QString()), true, false);
        other = app->ProjectKeeper->FindProject(QStringLiteral("Other"));
        ASSERT_TRUE(other);
        sessionOf(other, 11, 1800, 50);
        // Switched off after the sessions have their rates, so the data does hold the 80 an hour
        // that the export must leave out, and before the window is made, so that it never starts
        // with the money on view.
        design->AllowedToSeeMoney = false;
        app->Prefs->ReportWinDateStart = Date::fromLocalFields(2026, 3, 1);
        // The end carries the last second of the day, so that 31 March is inside the range.
        app->Prefs->ReportWinDateEnd = Date::fromLocalFields(2026, 3, 31, 23, 59, 59);
        window = new MainWindow(design);
        window->show();
        flush();
    }
    // Empties the queues of the sessions first, then those of the project keeper and the session
    // broadcaster, and last lets Qt handle the events that these have caused.
    void flush() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            s->Bus()->ProcessQueue(true);
        app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
        QCoreApplication::processEvents();
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ExportReport*>(w) != nullptr;
    }
    // The amount follows from length and rate: 5400 s at 80 an hour is 120.00.
    std::shared_ptr<Session> sessionOf(const std::shared_ptr<Project>& p, int day, int64_t seconds, int64_t rate) {
        auto s = p->AddSession(Date::fromLocalFields(2026, 3, day, 9), seconds, QStringLiteral("work"), nullptr,
                               Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        s->SetRate(Currency::fromUnits(rate));
        return s;
    }
    // Sends the command by its menu item's name, as a choice in the menu would. An unknown name is
    // reported as a failure and routed with index -1.
    bool choose(const char* item) {
        QAction* action = app->MenuBar->Lookup(QLatin1String(item));
        EXPECT_TRUE(action) << item;
        return MenuBar1::Route(QLatin1String(item), action ? MenuBar1::IndexOf(action) : -1, nullptr, window);
    }
    // Changes the window's current state and hands it back to the session list, which takes the
    // filter from there.
    void showOnly(const std::shared_ptr<Project>& project) {
        ModeState* mode = window->TheUIState()->GetCurrentState();
        mode->ViewData()->SetShowAllProjects(false);
        mode->ViewData()->SetProjects({project}, false, true);
        window->SessionBox()->SetStateFromUI(mode);
        flush();
    }
    void showAll() {
        ModeState* mode = window->TheUIState()->GetCurrentState();
        mode->ViewData()->SetShowAllProjects(true);
        window->SessionBox()->SetStateFromUI(mode);
        flush();
    }
    // "Export what's shown...", every line, in decimal hours.
    QStringList exported() {
        EXPECT_TRUE(window->FileExportReport_Action());
        ExportReport* export_ = nullptr;
        // The visibility test passes over an export window that is closed but not yet deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<ExportReport*>(w); e && e->isVisible())
                export_ = e;
        // An empty list makes the caller's check on the number of lines fail, with no null pointer
        // used here.
        if (!export_)
            return {};
        export_->pmFormat->setCurrentIndex(2);
        export_->ExportAll->setChecked(true);
        // Takes the text straight from the window, so no file or dialog is involved. Empty parts
        // are skipped so that the last entry is the total line even when the text ends in a line
        // break.
        const QStringList lines = export_->GetData().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Deleted at once, so that the next row's search cannot find this window again.
        delete export_;
        return lines;
    }
    // Drops blank cells, so that a total can be compared without regard to its columns: "Grand
    // Total", a blank, "3" and "25.00" become three cells.
    static QStringList cells(const QString& line) {
        QStringList out;
        for (const QString& cell : line.split(QLatin1Char('\t')))
            if (!cell.trimmed().isEmpty())
                out << cell.trimmed();
        return out;
    }

    QPointer<MainWindow> window;
    std::shared_ptr<Project> other;
};

}  // namespace

TEST_F(ExportOfMoneyNotSeen, HiddenMoneyStaysOutOfEveryLine) {
    // Hours count for both projects: 1.5 + 1 is 2.5 for Design, and Other's 0.5 makes 3. Money
    // comes from Other alone, 0.5 h at 50, so the rows with Design alone expect no amount.
    const struct {
        const char* name;
        const char* command;
        bool designOnly;
        QStringList total;  // the last line's cells
    } rows[] = {
        {"c16 month by project, Design alone", "SummarizeMonthByProject", true, {"Grand Total", "2.5"}},
        {"c16 quick details, Design alone", "ReportsQuickDetails", true, {"Grand Total", "2.5"}},
        {"c17 month by project, both", "SummarizeMonthByProject", false, {"Grand Total", "3", "25.00"}},
        {"c17 category by project, both", "SummarizeCategoryByProject", false, {"Grand Total", "3", "25.00"}},
        {"c17 quick report, both", "ReportsQuickReport", false, {"Grand Total", "3", "25.00"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(choose(r.command));
        flush();
        if (r.designOnly)
            showOnly(design);
        else
            window->SessionBox()->UpdateSessions();
        const QStringList lines = exported();
        ASSERT_GE(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
        const QStringList total = cells(lines.last());
        // The hidden project's money cells read 0; its own figures (80 an
        // hour, 120.00, 80.00, 200.00, and 225.00 with Other's) appear nowhere.
        QStringList withoutZero = total;
        // Only a cell that is exactly 0 is removed; any other figure stays and fails the
        // comparison.
        withoutZero.removeAll(QStringLiteral("0"));
        EXPECT_EQ(withoutZero, r.total) << lines.join(QLatin1Char('|')).toStdString();
        // Whole cells are compared, so a longer figure that merely contains one of these is not
        // taken for it. 225.00 would be 120.00 + 80.00 + 25.00, the total with nothing hidden.
        for (const QString& line : lines)
            for (const QString& cell : cells(line))
                EXPECT_TRUE(cell != "80.00" && cell != "120.00" && cell != "200.00" && cell != "225.00" &&
                            cell != "$80.00")
                    << line.toStdString();
        // Lifts the filter set by showOnly(), without which the later rows would still leave out
        // Other.
        showAll();
    }
}
