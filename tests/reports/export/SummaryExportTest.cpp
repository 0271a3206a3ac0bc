// An export of a summary (subtotal rows without the sessions under them)
// ends with the total of the rows above it, and its first line names the
// project of the exported sessions, not the projects the list could show.
#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/QtPrinters.h"

#include "reports/export/ExportReport.h"
#include "settings/Preferences_o.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QRadioButton>

namespace {

class SummaryExport : public SessionListFixture {
protected:
    void SetUp() override {
        SessionListFixture::SetUp();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        // The list's own set holds a project with no sessions (as a main
        // window's holds the default one) beside the one exported.
        other = newProject(QStringLiteral("Other"));
        design = newProject(QStringLiteral("Design"));
        rated(sessionAt(design, 2026, 3, 9, 9, 5400, QStringLiteral("layout")), 80);
        rated(sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("review")), 80);
        list = makeList(true);
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, other, design};
    }
    void TearDown() override {
        delete window.data();
        SessionListFixture::TearDown();
    }
    static void rated(const std::shared_ptr<Session>& s, int64_t units) { s->SetRate(Currency::fromUnits(units)); }

    // The list grouped by these kinds, the export window over it in decimal
    // hours; the selected lines (none: every line) are exported.
    QStringList exported(std::vector<int> kinds, bool details, const QList<int>& selected = {}) {
        list->SubtotalList = std::move(kinds);
        list->SubTotalShowDetails = details;
        list->UpdateSessions();
        list->clearSelection();
        for (int line : selected)
            list->selectionModel()->select(list->model()->index(line, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        delete window.data();
        window = new ExportReport;
        window->Constructor(list.get());
        window->pmFormat->setCurrentIndex(2);
        (selected.isEmpty() ? window->ExportAll : window->ExportSelected)->setChecked(true);
        return window->GetData().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // A line's non-empty cells.
    static QStringList cells(const QString& line) {
        QStringList out;
        for (const QString& cell : line.split(QLatin1Char('\t')))
            if (!cell.trimmed().isEmpty())
                out << cell.trimmed();
        return out;
    }

    std::shared_ptr<Project> other, design;
    QPointer<ExportReport> window;
};

}  // namespace

TEST_F(SummaryExport, TheGrandTotalAddsTheRowsAboveItAndTheHeaderNamesTheirProject) {
    struct Row {
        const char* name;
        std::vector<int> kinds;
        bool details;
        QStringList total;  // the Grand Total line's cells
    };
    const Row rows[] = {
        {"by month and project, summary", {6, 1}, false, {"Grand Total", "2.5", "200.00"}},
        {"by project, summary", {1}, false, {"Grand Total", "2.5", "200.00"}},
        {"by day, summary", {4}, false, {"Grand Total", "2.5", "200.00"}},
        {"by month and project, details", {6, 1}, true, {"Grand Total", "2.5", "200.00"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QStringList lines = exported(r.kinds, r.details);
        ASSERT_GE(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Design: "))) << lines.first().toStdString();
        EXPECT_EQ(cells(lines.last()), r.total);
    }

    // The line of the month alone: its own figures.
    const QStringList month = exported({6, 1}, false, {0});
    ASSERT_EQ(month.size(), 3) << month.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(month.first().startsWith(QStringLiteral("Design: ")));
    EXPECT_EQ(cells(month.last()), QStringList({"Grand Total", "2.5", "200.00"}));

    // Sessions of two projects: the header says so, and the total holds both.
    rated(sessionAt(other, 2026, 3, 10, 14, 1800, QStringLiteral("call")), 50);
    const QStringList both = exported({6, 1}, false);
    ASSERT_GE(both.size(), 3);
    EXPECT_TRUE(both.first().startsWith(QStringLiteral("Multiple Projects: "))) << both.first().toStdString();
    EXPECT_EQ(cells(both.last()), QStringList({"Grand Total", "3", "225.00"}));
}

// X7: a day's subtotal selected with a session of its own beneath it counts
// that session once (the day already holds it); with a session of another
// day, both count. Days by hand: 9 March 1.5 h at $80 ($120), 10 March 1 h
// ($80).
TEST_F(SummaryExport, ASubtotalSelectedWithItsOwnSessionCountsItOnce) {
    list->SubtotalList = {4};
    list->SubTotalShowDetails = true;
    list->UpdateSessions();
    int layout = -1, review = -1;
    for (int i = 0; i < list->ListCount(); ++i) {
        const auto s = list->GetSession(i);
        if (s && s->Comment() == QLatin1String("layout"))
            layout = i;
        if (s && s->Comment() == QLatin1String("review"))
            review = i;
    }
    ASSERT_GE(layout, 0);
    ASSERT_GE(review, 0);
    // The day of "layout": the subtotal line nearest above it.
    int firstDay = layout - 1;
    while (firstDay >= 0 && list->GetSession(firstDay))
        --firstDay;
    ASSERT_GE(firstDay, 0);
    ASSERT_FALSE(list->Cell(firstDay, 4).trimmed().isEmpty()) << "a subtotal line, not a blank one";
    const struct {
        const char* name;
        QList<int> selected;
        QStringList total;
    } rows[] = {
        {"the day and its session", {firstDay, layout}, {"Grand Total", "1.5", "120.00"}},
        {"the day and the next day's session", {firstDay, review}, {"Grand Total", "2.5", "200.00"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QStringList lines = exported({4}, true, r.selected);
        ASSERT_GE(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(cells(lines.last()), r.total) << lines.join(QLatin1Char('|')).toStdString();
    }
}
