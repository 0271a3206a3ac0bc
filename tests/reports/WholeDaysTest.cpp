// Every place that builds a range of days, at each edge of the clock of the
// zone the test runs in (the clock matrix runs it under each zone): a range
// holds whole local days, each bound at the offset its own day has; the
// sessions worked on its first and last day (by the wall clock) are listed
// and totalled, those of the day before and the day after are not; a range
// stepped in the report window moves by whole days and keeps its wall-clock
// times; a day picked in the calendar window keeps the session's time on the
// wall. The days each range should hold are worked out here on QDate.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "core/utils/UtilsDates.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphSessionList.h"
#include "reports/commands/ReportCommands.h"
#include "ui/controls/CalendarMaker.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Datefield.h"
#include "ui/controls/UIState.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

std::string clockAt(QDate day, QTime time) {
    return wallClockText(day, time).toStdString();
}

std::string shownAt(const Date& date) {
    return localText(date).toStdString();
}

// "<what> at <edge> (<its moment>)", for the traces.
std::string at(const QString& what, const ClockEdge& edge) {
    return QStringLiteral("%1 at %2 (%3)").arg(what, QLatin1String(edge.name), QLatin1String(edge.at)).toStdString();
}

QDate dayOf(const Date& d) {
    return QDate(d.Year(), d.Month(), d.Day());
}

// The days a named range holds on `today`, weeks from Sunday.
struct Days {
    QDate first, last;
};
Days namedDays(const QString& name, QDate today) {
    const QDate weekStart = today.addDays(-(today.dayOfWeek() % 7));
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate yearStart(today.year(), 1, 1);
    if (name == QLatin1String("Today"))
        return {today, today};
    if (name == QLatin1String("Yesterday"))
        return {today.addDays(-1), today.addDays(-1)};
    if (name == QLatin1String("This Week"))
        return {weekStart, weekStart.addDays(6)};
    if (name == QLatin1String("Last Week"))
        return {weekStart.addDays(-7), weekStart.addDays(-1)};
    if (name == QLatin1String("This Month"))
        return {monthStart, monthStart.addMonths(1).addDays(-1)};
    if (name == QLatin1String("Last Month"))
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    if (name == QLatin1String("Recent"))
        return {monthStart.addMonths(-3), monthStart.addMonths(1).addDays(-1)};
    if (name == QLatin1String("This Year"))
        return {yearStart, yearStart.addYears(1).addDays(-1)};
    if (name == QLatin1String("Last Year"))
        return {yearStart.addYears(-1), yearStart.addDays(-1)};
    ADD_FAILURE() << "no days for " << name.toStdString();
    return {};
}

const QStringList kNamed = {"Today",      "Yesterday",  "Recent",    "This Week", "Last Week",
                            "This Month", "Last Month", "This Year", "Last Year"};

// A chart that keeps the range of every pass over dates.
class RangeGraph : public Graph {
public:
    using Graph::Graph;
    struct Pass {
        std::optional<Date> low, high;
    };
    QList<Pass> passes;
    // Each pass after the first, which sets today's range itself.
    void Update() override {
        if (ShowWhat == kDateRange && LowDate)
            passes << Pass{LowDate, HighDate};
        Graph::Update();
    }
};

class NoSessions : public QObject, public GraphSessionList {
public:
    std::vector<std::shared_ptr<Session>> GetActiveSessions() override { return {}; }
    bool HaveSession(const std::shared_ptr<Session>&) override { return false; }
    bool isSessionValid(const std::shared_ptr<Session>&) override { return false; }
    void SetGraph(Graph*) override {}
    QObject* ListObject() override { return this; }
};

class WholeDays : public SessionListFixture {
protected:
    void SetUp() override {
        SessionListFixture::SetUp();
        edges = ClockEdges();
        ASSERT_FALSE(edges.isEmpty()) << "no edges written out for the zone " << TestZone().toStdString();
    }
    void TearDown() override {
        for (const auto& w : std::as_const(windows))
            delete w.data();
        SessionListFixture::TearDown();
    }

    void setNow(const ClockEdge& edge) { clock->setNow(localTextMs(QString::fromLatin1(edge.at))); }
    QDate today() const { return dayOf(Date::now()); }

    // The range from `low` to `high` holds the days first to last, each bound
    // at its own day's offset; of four sessions, worked at 23:50 the day
    // before, 00:05 on the first day, 23:45 on the last and 00:05 the day
    // after, the list of that range by day shows the middle two under their
    // days, and their total.
    void expectWholeDays(const std::optional<Date>& low, const std::optional<Date>& high, QDate first,
                         QDate last) {
        ASSERT_TRUE(low && high) << "a bound is missing";
        EXPECT_EQ(shownAt(*low), clockAt(first, QTime(0, 0, 0))) << "the first moment";
        EXPECT_EQ(shownAt(*high), clockAt(last, QTime(23, 59, 59))) << "the last moment";

        if (!days)
            days = newProject(QStringLiteral("Days"));
        std::vector<std::shared_ptr<Session>> made;
        const auto add = [&](QDate day, QTime time, const char* notes) {
            made.push_back(days->AddSession(wallClockDate(day, time), 600, QString::fromLatin1(notes), nullptr,
                                            Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                            true, false));
        };
        add(first.addDays(-1), QTime(23, 50), "day before");
        add(first, QTime(0, 5), "first day");
        add(last, QTime(23, 45), "last day");
        add(last.addDays(1), QTime(0, 5), "day after");
        showByDayBetween(days, low, high);
        QStringList shown;
        for (int row = 0; row < list->ListCount(); ++row) {
            const auto tag = list->RowTag(row);
            if (const auto sub = std::dynamic_pointer_cast<RowSubtotal>(tag))
                shown << QStringLiteral("day");
            else if (const auto s = list->RowSession(row))
                shown << s->Comment();
        }
        // Newest first, under a line of its own day each, or both under one
        // for a range of one day.
        EXPECT_EQ(shown.join(QStringLiteral(", ")).toStdString(),
                  first == last ? "day, last day, first day" : "day, last day, day, first day");
        EXPECT_EQ(list->GetTotalTime(true, false), 1200) << "two sessions of ten minutes";
        for (const auto& s : made)
            s->Delete(false, nullptr, false, false);
    }

    ReportWin* openReport() {
        auto* w = new ReportWin(false, false);
        windows << w;
        return w;
    }

    QList<ClockEdge> edges;
    std::shared_ptr<Project> days;
    QList<QPointer<ReportWin>> windows;
};

}  // namespace

// The view's named ranges (the date-range menu and the saved views choose
// them by name), and the name the date-range menu shows for each.
TEST_F(WholeDays, NamedRangesOfTheView) {
    QWidget window;
    auto* menu = new DateMenu(&window);
    menu->Init(nullptr, nullptr);
    for (const ClockEdge& edge : std::as_const(edges)) {
        setNow(edge);
        for (const QString& name : kNamed) {
            SCOPED_TRACE(at(name, edge));
            view().SetDateByString(QStringLiteral("All Dates"));
            view().SetDateByString(name);
            const Days days = namedDays(name, today());
            expectWholeDays(view().LowDate, view().HighDate, days.first, days.last);
            menu->SetDates(view().LowDate, view().HighDate);
            EXPECT_EQ(menu->tfEntryField->text(), name) << "the date-range menu names the range";
        }
    }
}

// The report window's date pop-up, into its two date fields and its list.
TEST_F(WholeDays, TheReportsDatePopup) {
    ReportWin* w = openReport();
    auto* pop = w->ControlAs<DatePop_o>("DatePop");
    auto* shown = w->ControlAs<SessionBox_o>("SessionBox");
    for (const ClockEdge& edge : std::as_const(edges)) {
        setNow(edge);
        for (const QString& name : kNamed) {
            if (name == QLatin1String("Recent"))
                continue;  // not one of the pop-up's ranges
            SCOPED_TRACE(at(name, edge));
            pop->SetDate(QStringLiteral("All Dates"));
            pop->SetDate(name);
            const Days days = namedDays(name, today());
            expectWholeDays(shown->LowDate, shown->HighDate, days.first, days.last);
        }
    }
}

// The report commands of the menu bar: their ranges from now.
TEST_F(WholeDays, TheReportCommandsRanges) {
    using R = ReportCommands::Range;
    const std::pair<R, const char*> named[] = {
        {R::Today, "Today"},         {R::Yesterday, "Yesterday"},   {R::ThisWeek, "This Week"},
        {R::LastWeek, "Last Week"},  {R::ThisMonth, "This Month"}, {R::LastMonth, "Last Month"},
        {R::ThisYear, "This Year"},  {R::LastYear, "Last Year"},
    };
    for (const ClockEdge& edge : std::as_const(edges)) {
        setNow(edge);
        for (const auto& [range, name] : named) {
            SCOPED_TRACE(at(QLatin1String(name), edge));
            const ReportCommands::Bounds b = ReportCommands::BoundsOf(range, Date::now());
            const Days days = namedDays(QLatin1String(name), today());
            expectWholeDays(b.start, b.end, days.first, days.last);
        }
        // From 1 January, and from eighteen months back at the time of now.
        SCOPED_TRACE(at(QStringLiteral("open ranges"), edge));
        const ReportCommands::Bounds year = ReportCommands::BoundsOf(R::JanuaryFirst, Date::now());
        ASSERT_TRUE(year.start);
        EXPECT_FALSE(year.end);
        EXPECT_EQ(shownAt(*year.start), clockAt(QDate(today().year(), 1, 1), QTime(0, 0)));
        const ReportCommands::Bounds back = ReportCommands::BoundsOf(R::EighteenMonthsBack, Date::now());
        ASSERT_TRUE(back.start);
        const QDate month = QDate(today().year(), today().month(), 1).addMonths(-18);
        const QDate backDay(month.year(), month.month(), std::min(today().day(), month.daysInMonth()));
        const Date now = Date::now();
        EXPECT_EQ(shownAt(*back.start), clockAt(backDay, QTime(now.Hour(), now.Minute(), now.Second())));
    }
}

// The chart's own periods when the range it was given holds too little:
// yesterday, this week, last week, this month, last month, this year
// (today's range is the named one of the view).
TEST_F(WholeDays, TheChartsPeriods) {
    for (const ClockEdge& edge : std::as_const(edges)) {
        setNow(edge);
        SCOPED_TRACE(at(QStringLiteral("now"), edge));
        QWidget host;
        host.resize(300, 200);
        host.show();
        NoSessions none;
        auto* chart = new RangeGraph(&host);
        chart->setGeometry(0, 0, 160, 150);
        chart->SetSessionBox(&none, true);
        chart->SetMode(Graph::kDateRange, false);
        chart->passes.clear();
        chart->Reload();
        const QStringList periods = {"Yesterday",  "This Week",  "Last Week",
                                     "This Month", "Last Month", "This Year"};
        ASSERT_EQ(chart->passes.size(), periods.size());
        for (int i = 0; i < periods.size(); ++i) {
            SCOPED_TRACE(periods[i].toStdString());
            const Days days = namedDays(periods[i], today());
            expectWholeDays(chart->passes[i].low, chart->passes[i].high, days.first, days.last);
        }
    }
}

// A subtotal row of a day, week, month or year drilled into: the view's
// range is that row's days.
TEST_F(WholeDays, ASubtotalRowDrilledInto) {
    struct Kind {
        int kind;
        const char* name;
        std::function<Days(QDate)> days;
    };
    const Kind kinds[] = {
        {4, "day", [](QDate d) { return Days{d, d}; }},
        {5, "week", [](QDate d) { return namedDays(QStringLiteral("This Week"), d); }},
        {6, "month", [](QDate d) { return namedDays(QStringLiteral("This Month"), d); }},
        {8, "year", [](QDate d) { return namedDays(QStringLiteral("This Year"), d); }},
    };
    auto p = newProject(QStringLiteral("Drilled"));
    for (const ClockEdge& edge : std::as_const(edges)) {
        // The session is worked at the edge; the clock reads a day later.
        const Date worked = localDate(QString::fromLatin1(edge.at));
        clock->setNow(localTextMs(QString::fromLatin1(edge.at)) + 86400 * 1000);
        auto s = p->AddSession(worked, 600, QStringLiteral("drilled"), nullptr, Currency(), Currency(), QString(),
                               true, false, nullptr, false, QString(), true, false);
        for (const Kind& k : kinds) {
            SCOPED_TRACE(at(QLatin1String(k.name) + QStringLiteral(" of a session"), edge));
            view().SetDateByString(QStringLiteral("All Dates"));
            list->SetLowDate(std::nullopt, false);
            list->SetHighDate(std::nullopt, false);
            list->ShowAllProjects = false;
            list->myProjects = {nullptr, p};
            list->SubtotalList = {k.kind};
            list->UpdateSessions();
            std::shared_ptr<RowSubtotal> row;
            for (int i = 0; i < list->ListCount() && !row; ++i)
                if (auto sub = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
                    sub && sub->GetSubtotalKind() == k.kind)
                    row = sub;
            ASSERT_TRUE(row) << "a subtotal row of that kind";
            row->SetUIStateToShowOnlyThisRow(state.get());
            const Days days = k.days(dayOf(worked));
            const auto low = view().LowDate;
            const auto high = view().HighDate;
            list->SubtotalList = {};
            expectWholeDays(low, high, days.first, days.last);
        }
        s->Delete(false, nullptr, false, false);
    }
}

// The report window's back and forward buttons on the week and the month
// of each edge: each step moves the range by the days it shows, both ends
// whole days at their own offsets.
TEST_F(WholeDays, TheReportWindowsStepsKeepWholeDays) {
    ReportWin* w = openReport();
    auto* low = w->ControlAs<Datefield>("Date_f");
    auto* high = w->ControlAs<Datefield>("Date2_f");
    auto* shown = w->ControlAs<SessionBox_o>("SessionBox");
    for (const ClockEdge& edge : std::as_const(edges)) {
        setNow(edge);
        for (const char* range : {"This Week", "This Month", "Today"}) {
            const QString name = QLatin1String(range);
            view().SetDateByString(QStringLiteral("All Dates"));
            view().SetDateByString(name);
            Days days = namedDays(name, today());
            low->SetDateandWait(view().LowDate);
            high->SetDate(view().HighDate);
            for (const int sign : {-1, 1, 1, -1}) {
                const qint64 length = days.first.daysTo(days.last) + 1;
                days = {days.first.addDays(sign * length), days.last.addDays(sign * length)};
                SCOPED_TRACE(at(name, edge) + (sign < 0 ? ", stepped back to " : ", stepped forward to ") +
                             days.first.toString(Qt::ISODate).toStdString());
                if (sign < 0)
                    w->DateBackward_Action();
                else
                    w->DateForward_Action();
                EXPECT_EQ(shownAt(*low->GetDate()), clockAt(days.first, QTime(0, 0)));
                EXPECT_EQ(shownAt(*high->GetDate()), clockAt(days.last, QTime(23, 59, 59)));
                EXPECT_EQ(shownAt(*shown->LowDate), clockAt(days.first, QTime(0, 0))) << "the list's range";
                EXPECT_EQ(shownAt(*shown->HighDate), clockAt(days.last, QTime(23, 59, 59)));
            }
        }
    }
}

// Days typed into the filter bar's two fields, and into the report window's
// two fields, half a year after the edge (in the other season): the range is
// that day's, at its own offset.
TEST_F(WholeDays, TypedDaysOfTheFilterBarAndTheReportWindow) {
    QWidget window;
    BottomMenus* bar = filterBarIn(window);
    ReportWin* w = openReport();
    auto* shown = w->ControlAs<SessionBox_o>("SessionBox");
    const auto type = [](QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    for (const ClockEdge& edge : std::as_const(edges)) {
        const QDate day = QDate::fromString(QString::fromLatin1(edge.at).left(10), Qt::ISODate);
        clock->setNow(localTextMs(QString::fromLatin1(edge.at)) + 183LL * 86400 * 1000);
        SCOPED_TRACE(at(day.toString(Qt::ISODate), edge) + ", typed on " + today().toString(Qt::ISODate).toStdString());
        view().SetDateByString(QStringLiteral("All Dates"));
        // Empty fields: a day typed again is a day typed.
        bar->fromDate->SetDate(std::nullopt);
        bar->toDate->SetDate(std::nullopt);
        const QString typed =
            QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d yyyy"));
        type(bar->fromDate, typed);
        type(bar->toDate, typed);
        {
            SCOPED_TRACE("the filter bar");
            expectWholeDays(view().LowDate, view().HighDate, day, day);
        }
        type(w->ControlAs<Datefield>("Date_f"), day.toString(Qt::ISODate));
        type(w->ControlAs<Datefield>("Date2_f"), day.toString(Qt::ISODate));
        {
            SCOPED_TRACE("the report window");
            expectWholeDays(shown->LowDate, shown->HighDate, day, day);
        }
    }
}

// A view of a week chosen by hand, saved at the edge and read back half a
// year later, in the other season.
TEST_F(WholeDays, ASavedViewReadBackInTheOtherSeason) {
    for (const ClockEdge& edge : std::as_const(edges)) {
        setNow(edge);
        SCOPED_TRACE(at(QStringLiteral("now"), edge));
        const Days week = namedDays(QStringLiteral("This Week"), today());
        ViewData saved;
        saved.SetLowDate(wallClockDate(week.first, QTime(0, 0)));
        saved.SetHighDate(wallClockDate(week.last, QTime(23, 59, 59)));
        const QString json = QString::fromUtf8(QJsonDocument(saved.SaveToJSON()).toJson(QJsonDocument::Compact));
        advance(183 * 86400);
        const ViewData read(json, nullptr);
        expectWholeDays(read.LowDate, read.HighDate, week.first, week.last);
    }
}

// The report presets of the view state: the older "This Month" and "Last
// Month" entries, and a report given two days at any time of day, or no end
// with a stored end before today.
TEST_F(WholeDays, TheReportPresets) {
    for (const ClockEdge& edge : std::as_const(edges)) {
        setNow(edge);
        for (const char* preset : {"This Month", "Last Month"}) {
            SCOPED_TRACE(at(QLatin1String(preset), edge));
            state->SetReportOLD(QLatin1String(preset));
            const Days days = namedDays(QLatin1String(preset), today());
            expectWholeDays(view().LowDate, view().HighDate, days.first, days.last);
        }
        // Two days half a year apart, at 12:34 on the wall, whatever the
        // season of now.
        const QDate first = today().addDays(-183);
        {
            SCOPED_TRACE(at(QStringLiteral("a report from ") + first.toString(Qt::ISODate), edge));
            state->SetReport(1, 0, wallClockDate(first, QTime(12, 34)), wallClockDate(today(), QTime(12, 34)), 2,
                             true, true);
            expectWholeDays(view().LowDate, view().HighDate, first, today());
            ASSERT_TRUE(app->Prefs->ReportWinDateStart && app->Prefs->ReportWinDateEnd);
            EXPECT_EQ(shownAt(*app->Prefs->ReportWinDateStart), clockAt(first, QTime(0, 0))) << "kept for the window";
            EXPECT_EQ(shownAt(*app->Prefs->ReportWinDateEnd), clockAt(today(), QTime(23, 59, 59)));
        }
        {
            SCOPED_TRACE(at(QStringLiteral("a report without an end"), edge));
            app->Prefs->ReportWinDateEnd = wallClockDate(today().addDays(-1), QTime(23, 59, 59));
            state->SetReport(1, 0, std::nullopt, std::nullopt, 2, true, true);
            ASSERT_TRUE(view().HighDate);
            EXPECT_EQ(shownAt(*view().HighDate), clockAt(today(), QTime(23, 59, 59))) << "the end of today";
        }
    }
}

// A day picked in the calendar window for a session worked at the edge: half
// a year on (in the other season), then the edge's own day again. The session
// keeps its time on the wall, at a moment the local clock showed it.
TEST_F(WholeDays, ADayPickedInTheCalendarKeepsTheTimeOnTheWall) {
    auto p = newProject(QStringLiteral("Picked"));
    const auto pick = [](const std::shared_ptr<Session>& s, QDate day) {
        auto* w = new CalendarWindow();
        w->Init(CalendarMakerForSession(s), s->TheDate(), 0, 0);
        while (w->year < day.year())
            w->YearRight_Action(false);
        while (w->year > day.year())
            w->YearLeft_Action(false);
        w->MonthButton_Action(day.month() - 1);
        w->DayButton_Action(day.day() + w->offset - 2);
        EXPECT_TRUE(w->Committed());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const ClockEdge& edge : std::as_const(edges)) {
        const Date worked = localDate(QString::fromLatin1(edge.at));
        const QDate day = dayOf(worked);
        const QTime time(worked.Hour(), worked.Minute(), worked.Second());
        auto s = p->AddSession(worked, 600, QStringLiteral("picked"), nullptr, Currency(), Currency(), QString(), true,
                               false, nullptr, false, QString(), true, false);
        for (const QDate onto : {day.addDays(183), day}) {
            SCOPED_TRACE(at(QStringLiteral("picked onto ") + onto.toString(Qt::ISODate), edge));
            pick(s, onto);
            EXPECT_EQ(s->TheDate().SQLDateTime().left(19).toStdString(),
                      QDateTime(onto, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
            // The local clock showed that reading at the session's moment.
            const QDateTime shown = QDateTime::fromSecsSinceEpoch(qint64(s->TheDate().UnixSeconds()));
            EXPECT_EQ(shown.date(), onto);
            EXPECT_EQ(shown.time(), time);
            EXPECT_EQ(s->GetTimeUnrounded(), 600);
        }
        s->Delete(false, nullptr, false, false);
    }
}
