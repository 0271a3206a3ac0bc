// A report of the main window exported as shown: each row runs a Reports
// menu command on a main window over its own data file, then "Export what's
// shown..." of that window; the export's first line names the exported
// sessions' project and its last line holds the figures the list shows.
#include "tests/app/MainWindowProgramFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/Broadcaster.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "model/session/Session.h"
#include "reports/export/ExportReport.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QDateTime>
#include <QRadioButton>
#include <QTimeZone>

namespace {

class ExportWhatsShown : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch());
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        // Design's two sessions: 1.5 h and 1 h at 80 an hour, 200.00 in all.
        sessionOf(design, 9, 5400, 80);
        sessionOf(design, 10, 3600, 80);
        // A second project, with a session of its own in the same month.
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Other"), QString()), true, false);
        other = app->ProjectKeeper->FindProject(QStringLiteral("Other"));
        ASSERT_TRUE(other);
        otherSession = sessionOf(other, 11, 1800, 50);
        app->Prefs->ReportWinDateStart = Date::fromLocalFields(2026, 3, 1);
        app->Prefs->ReportWinDateEnd = Date::fromLocalFields(2026, 3, 31, 23, 59, 59);
        window = new MainWindow(design);
        window->show();
        flush();
    }
    // Delivers what waits on the buses of the sessions and the stores.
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
    std::shared_ptr<Session> sessionOf(const std::shared_ptr<Project>& p, int day, int64_t seconds, int64_t rate) {
        auto s = p->AddSession(Date::fromLocalFields(2026, 3, day, 9), seconds, QStringLiteral("work"), nullptr,
                               Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        s->SetRate(Currency::fromUnits(rate));
        return s;
    }
    bool choose(const char* item) {
        QAction* action = app->MenuBar->Lookup(QLatin1String(item));
        EXPECT_TRUE(action) << item;
        return MenuBar1::Route(QLatin1String(item), action ? MenuBar1::IndexOf(action) : -1, nullptr, window);
    }
    // Only these projects in the report's view, as its project filter sets them.
    void showOnly(const std::shared_ptr<Project>& project) {
        ModeState* mode = window->TheUIState()->GetCurrentState();
        mode->ViewData()->SetShowAllProjects(false);
        mode->ViewData()->SetProjects({project}, false, true);
        window->SessionBox()->SetStateFromUI(mode);
        flush();
    }
    // "Export what's shown...", every line, in decimal hours.
    QStringList exported() {
        EXPECT_TRUE(window->FileExportReport_Action());
        ExportReport* export_ = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<ExportReport*>(w); e && e->isVisible())
                export_ = e;
        if (!export_)
            return {};
        export_->pmFormat->setCurrentIndex(2);
        export_->ExportAll->setChecked(true);
        const QStringList lines = export_->GetData().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        delete export_;
        return lines;
    }
    static QStringList cells(const QString& line) {
        QStringList out;
        for (const QString& cell : line.split(QLatin1Char('\t')))
            if (!cell.trimmed().isEmpty())
                out << cell.trimmed();
        return out;
    }

    QPointer<MainWindow> window;
    std::shared_ptr<Project> other;
    std::shared_ptr<Session> otherSession;
};

}  // namespace

TEST_F(ExportWhatsShown, TheHeaderNamesTheExportedProjectAndTheGrandTotalAddsTheRows) {
    struct Row {
        const char* command;
        bool designOnly;      // the report's project filter holds Design alone
        const char* header;   // the first line
        QStringList total;    // the last line's cells
    };
    // The dates are those of the exported sessions (9 and 10 March, and 11
    // March for Other's), not the report's month.
    const Row rows[] = {
        {"SummarizeMonthByProject", true, "Design: 9 Mar 2026 to 10 Mar 2026", {"Grand Total", "2.5", "200.00"}},
        {"SummazireProjectByMonth", true, "Design: 9 Mar 2026 to 10 Mar 2026", {"Grand Total", "2.5", "200.00"}},
        {"SummarizeCategoryByProject", true, "Design: 9 Mar 2026 to 10 Mar 2026", {"Grand Total", "2.5", "200.00"}},
        {"ReportsQuickReport", true, "Design: 9 Mar 2026 to 10 Mar 2026", {"Grand Total", "2.5", "200.00"}},
        {"ReportsQuickDetails", true, "Design: 9 Mar 2026 to 10 Mar 2026", {"Grand Total", "2.5", "200.00"}},
        {"ReportsThisMonth", true, "Design: 9 Mar 2026 to 10 Mar 2026", {"Grand Total", "2.5", "200.00"}},
        {"SummarizeMonthByProject", false, "Multiple Projects: 9 Mar 2026 to 11 Mar 2026", {"Grand Total", "3", "225.00"}},
        {"SummarizeCategoryByProject", false, "Multiple Projects: 9 Mar 2026 to 11 Mar 2026",
         {"Grand Total", "3", "225.00"}},
        {"ReportsQuickReport", false, "Multiple Projects: 9 Mar 2026 to 11 Mar 2026", {"Grand Total", "3", "225.00"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.command) + (r.designOnly ? ", Design alone" : ", every project"));
        ASSERT_TRUE(choose(r.command));
        flush();
        if (r.designOnly)
            showOnly(design);
        else
            window->SessionBox()->UpdateSessions();
        const QStringList lines = exported();
        ASSERT_GE(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.first().trimmed(), QString::fromLatin1(r.header));
        EXPECT_EQ(cells(lines.last()), r.total) << lines.join(QLatin1Char('|')).toStdString();
        // Back to every project for the next command.
        ModeState* mode = window->TheUIState()->GetCurrentState();
        mode->ViewData()->SetShowAllProjects(true);
        window->SessionBox()->SetStateFromUI(mode);
        flush();
    }
}

// The timesheet's export: its "Recent" view spans months, and the header
// names the dates of what was exported, every row or the selected rows
// alone; a session marked done and hidden from the list counts in neither.
TEST_F(ExportWhatsShown, TheTimesheetsHeaderNamesTheDatesOfTheExportedSessions) {
    auto done = sessionOf(design, 2, 600, 80);
    done->SetTicked(true);
    ModeState* mode = window->TheUIState()->GetCurrentState();
    ASSERT_EQ(mode->SegmentedLabelState(), 1) << "the timesheet";
    mode->ViewData()->SetShowComplete(false);
    mode->ViewData()->SessionBoxReloadNeeded = true;
    window->SessionBox()->SetStateFromUI(mode);
    flush();
    ASSERT_EQ(window->SessionBox()->GetActiveSessions().size(), 3u) << "the done session is hidden";

    const QStringList all = exported();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first().trimmed(), QStringLiteral("Multiple Projects: 9 Mar 2026 to 11 Mar 2026"));

    // Design's session of 10 March alone, selected in the list.
    SessionBox_o* list = window->SessionBox();
    int line = -1;
    for (int row = 0; row < list->ListCount() && line < 0; ++row)
        if (const auto s = list->GetSession(row); s && s->myProject() == design && s->GetTimeUnrounded() == 3600)
            line = row;
    ASSERT_GE(line, 0);
    list->clearSelection();
    list->SetRowSelected(line, true);
    EXPECT_TRUE(window->FileExportReport_Action());
    ExportReport* export_ = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<ExportReport*>(w); e && e->isVisible())
            export_ = e;
    ASSERT_NE(export_, nullptr);
    export_->ExportSelected->setChecked(true);
    const QStringList selected = export_->GetData().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    delete export_;
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.first().trimmed(), QStringLiteral("Design: 10 Mar 2026 to 10 Mar 2026"));
}
