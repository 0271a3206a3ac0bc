// The report views' layout under this desktop's fonts: the main window's
// filter and subtotal bars (labels whole, each popup's arrow beside its
// text), the chart's legend inside the window at its default size, and the
// quick report's time column; pictures at the default size and with long
// project names.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/support/LayoutRules.h"
#include "tests/app/WithShell.h"

#include "app/menubar/MenuBar1.h"
#include "reports/ReportWin.h"
#include "reports/chart/GraphLegend.h"
#include "ui/controls/ModeState.h"
#include "model/money/Number.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/DateMenu.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ReportsContainer.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using namespace LayoutRules;

// Opens the real windows under a fixed clock, lets their layout come to rest and then measures the
// widgets, taking a picture for the eye as well. sessionsOf() must run before a window is opened
// so that there is something to show, and openWithFilters() brings the report bars up. The tests
// that open several main windows delete each one before the next round, because main holds just
// the latest.
class ReportViewLayout : public WithShell<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // The default locale belongs to the whole process and the quick report test changes it, so
        // it is kept here and set again in TearDown.
        previousLocale = QLocale();
        // The same reading on every call, 1666666666 after the whole-number division, so time
        // stands still between pictures. The qint64 comes first because the product, 100000000000,
        // does not fit in 32 bits.
        SteadyClock::setSource([] { return qint64(100000) * 1000000 / 60; });
        app->MenuBar = std::make_shared<MenuBar1>();
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        // The windows go while the menu bar and the fixed clock are still there. Either pointer
        // may be null already, as when a test deleted its own window, and deleting null does
        // nothing.
        delete main.data();
        delete report.data();
        app->MenuBar.reset();
        SteadyClock::setSource({});
        QLocale::setDefault(previousLocale);
        CloudRecordsFixture::TearDown();
    }
    // Gives each name a project with one session, each 25 minutes longer than the one before:
    // three names get 20, 45 and 70 minutes, passed on as 1200, 2700 and 4200 seconds. No two
    // projects of one call have equal times.
    void sessionsOf(const QStringList& names) {
        int minutes = 20;
        for (const QString& name : names) {
            newSession(newProject(name), minutes * 60);
            minutes += 25;
        }
    }
    // Three rounds rather than one, because handling a layout event can post further ones. Takes
    // at least 180 ms.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            flush();
            QTest::qWait(60);
        }
    }
    // The main window at its default size, showing the report bars.
    MainWindow* openWithFilters() {
        main = new MainWindow(std::shared_ptr<Project>());
        settle();
        ::ViewData* view = main->TheUIState()->GetCurrentState()->ViewData();
        // The state is changed first and MoveControls() then lays the window out by it; the second
        // settle() waits for that before anything is measured.
        view->ShowFilters = true;
        view->SetShowDetails(false);
        main->MoveControls();
        settle();
        return main;
    }
    // What breaks "the arrow stands beside its text" on a shown popup.
    static QString arrowFault(const ccCustomPopup* p) {
        // An empty string means no fault, and a hidden popup has none.
        if (!p->isVisible())
            return {};
        const QRectF arrow = p->ArrowRect();
        const QLineEdit* field = p->tfEntryField;
        // Divided by 2.0 to keep the half pixel: a field at y 4 with height 21 has its middle at
        // 14.5, not 14.
        const double textMiddle = field->y() + field->height() / 2.0;
        // The arrow may sit one pixel above or below the middle of the text, so 13.5 to 15.5 pass
        // for a middle of 14.5. Its right edge may touch the field's left edge but not reach past
        // it.
        if (std::abs(arrow.center().y() - textMiddle) > 1.0 || arrow.right() > field->x())
            return QStringLiteral("%1: arrow %2,%3 %4x%5, text line centred at %6 from x %7")
                .arg(p->objectName())
                .arg(arrow.x())
                .arg(arrow.y())
                .arg(arrow.width())
                .arg(arrow.height())
                .arg(textMiddle)
                .arg(field->x());
        return {};
    }

    QLocale previousLocale;
    QPointer<MainWindow> main;
    QPointer<ReportWin> report;
};

TEST_F(ReportViewLayout, BarsShowWholeLabelsWithArrowsBesideTheirTexts) {
    const QStringList shortNames{"Design", "Writing", "Meetings"};
    const QStringList longNames{"Quarterly accounts for the regional office", "Correspondence with the auditors"};
    // Nothing archives the short names between the rounds, so the second window opens with the
    // long names added to them.
    for (const auto& [name, projects] : {std::pair{"short", shortNames}, std::pair{"long", longNames}}) {
        SCOPED_TRACE(name);
        sessionsOf(projects);
        openWithFilters();
        auto* bars = main->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"));
        ASSERT_TRUE(bars->isVisible());
        BottomMenus* filter = bars->Filter;
        EXPECT_NO_FAULTS(textsThatDontFit({bars->lShowing, filter->lFilter}));
        QStringList faults;
        // DatePop has a type of its own and is cast, because the elements of a braced list must
        // share one type.
        for (const ccCustomPopup* p : {bars->Popup1, bars->Popup2, bars->Popup3, bars->Popup4, filter->Popup1,
                                       filter->Popup2, filter->Popup3, filter->Popup4, filter->Popup5,
                                       static_cast<ccCustomPopup*>(filter->DatePop)})
            if (const QString fault = arrowFault(p); !fault.isEmpty())
                faults << fault;
        EXPECT_NO_FAULTS(faults);
        // The labels column and the popups after it do not cover each other.
        EXPECT_NO_FAULTS(overlaps({bars->lShowing, bars->Popup1}));
        EXPECT_NO_FAULTS(overlaps({filter->lFilter, filter->Popup1}));
        shoot(main, QStringLiteral("report-bars-%1").arg(QString::fromLatin1(name)));
        delete main.data();
    }
}

TEST_F(ReportViewLayout, LegendStaysInsideTheWindowAndShowsWholeShares) {
    struct Row {
        const char* name;
        QStringList projects;
    };
    // The single project carries the full share, the longest text the column must hold; six
    // projects make the legend tall.
    const Row rows[] = {
        {"one project at 100%", {"Design"}},
        {"six projects", {"Design", "Writing", "Meetings", "Support", "Travel", "Quarterly accounts for the office"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sessionsOf(row.projects);
        openWithFilters();
        auto* chart = main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"));
        ASSERT_TRUE(chart->isVisible());
        GraphLegend* legend = chart->TheLegend;
        ASSERT_EQ(legend->topLevelItemCount(), row.projects.size());
        // The content area moved into the main window's coordinates, so that its bottom edge can
        // be compared with those of the chart and the legend.
        const QRect content(main->Content()->mapTo(main, QPoint(0, 0)), main->Content()->size());
        EXPECT_LE(inWindow(legend).bottom(), inWindow(chart).bottom()) << "the legend's bottom edge shows";
        EXPECT_LE(inWindow(chart).bottom(), content.bottom());
        for (int i = 0; i < legend->topLevelItemCount(); ++i) {
            const QString share = legend->topLevelItem(i)->text(1);
            // The cast is needed because QTreeView redeclares sizeHintForColumn as protected,
            // while QAbstractItemView has it public. The hint covers the column as a whole; share
            // merely names the row in a failure.
            EXPECT_LE(static_cast<QAbstractItemView*>(legend)->sizeHintForColumn(1), legend->header()->sectionSize(1)) << share.toStdString();
        }
        shoot(main, QStringLiteral("report-legend-%1").arg(row.projects.size()));
        delete main.data();
        // Archived so that the next legend lists its own projects alone; otherwise the second
        // round would count seven entries where six are expected.
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            p->SetArchived(true);
    }
}

TEST_F(ReportViewLayout, QuickReportShowsWholeTimeRanges) {
    QLocale::setDefault(QLocale::c());  // times with seconds
    sessionsOf({"Design", "Quarterly accounts for the regional office"});
    report = new ReportWin(false, false);
    report->show();
    settle();
    auto* list = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    const int column = int(list->ColumnList->StartEndTime);
    // Counts the rows that were really measured. Without it the loop would pass when no row showed
    // a range; two sessions must give two.
    int ranges = 0;
    for (int r = 0; r < list->ListCount(); ++r) {
        const QString text = list->Cell(r, column);
        if (!text.contains(QLatin1String(" - ")))
            continue;
        ++ranges;
        EXPECT_GE(list->ColumnWidthActual(column), list->StartEndTimeTextWidth()) << text.toStdString();
    }
    EXPECT_EQ(ranges, 2);
    shoot(report, QStringLiteral("report-quick"));
}
