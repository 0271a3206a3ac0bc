// The main window's totals label beside a timer that runs over midnight, on
// a list of every date: at each minute's tick the label adds the lines the
// list shows beside it (their hours and their money as shown), without and
// with rounding, and after the stop the sums worked out by hand.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "ui/main/DisplayTotalV2.h"

#include <QRegularExpression>

#include <functional>

namespace {

// Compares the text of the main window's total label with a sum parsed from the printed session
// list and with fixed expected strings. Both tests rebuild the fixture for each table row, create
// a project with a 1:30 and a 0:35 entry at $100 an hour, open that data and find the label by
// object name. Time moves only when a test sets the clock, and changes reach the window when the
// queues are pumped, so the order is: set the clock or change a session, pump, then read label and
// list. One test drives a timer across midnight, the other alters a session that is selected in
// the list.
class TotalsLabelBesideARunningTimer : public MainWindowProgram {
protected:
    void deliver() {
        // Handling one queue can post to another that was already emptied in this pass, for
        // example a store bus back to a session's bus. The second pass picks up such follow-ups
        // before the test reads the window.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                s->Bus()->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // The text carries its own UTC offset. Moving the clock delivers nothing by itself, so callers
    // still have to tick the timer and pump the queues.
    void at(const char* local) { clock->setNow(localTextMs(QString::fromLatin1(local))); }
    // The minutes and cents of the list's session lines added up, as
    // "h:mm / $x.yy".
    static QString linesAddedUp(SessionBox_o& list) {
        int64_t minutes = 0, cents = 0;
        // Only lines that start with D, digits and an optional T count, and they must show h:mm
        // and a dollar amount; other lines are skipped, so nothing is added twice through them.
        static const QRegularExpression line(QStringLiteral(R"(^D\d+T? [^|]*\| (\d+):(\d\d) \| \$([\d,]+)\.(\d\d) )"));
        for (const QString& l : listing(list).split(QLatin1Char('\n'))) {
            // The pattern ends in a space, so one is appended to let a line that stops right after
            // the cents match too.
            const auto m = line.match(l + QLatin1Char(' '));
            if (!m.hasMatch())
                continue;
            minutes += m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong();
            // Works in whole cents to avoid floating point: "1,234.56" loses its comma and becomes
            // 1234 * 100 + 56 = 123456.
            cents += QString(m.captured(3)).remove(QLatin1Char(',')).toLongLong() * 100 + m.captured(4).toLongLong();
        }
        // Minutes and cents are padded to two digits, so 125 minutes and 20833 cents give "2:05 /
        // $208.33". No thousands separator is written.
        return QStringLiteral("%1:%2 / $%3.%4")
            .arg(minutes / 60)
            .arg(minutes % 60, 2, 10, QLatin1Char('0'))
            .arg(cents / 100)
            .arg(cents % 100, 2, 10, QLatin1Char('0'));
    }
    // Built with the fixture object, before SetUp runs, and kept through the TearDown and SetUp
    // calls inside the loops.
    ScopedTZ berlin{"Europe/Berlin"};
};

// C6, C7, C2.
TEST_F(TotalsLabelBesideARunningTimer, TheLabelAddsTheLinesAtEachTickAndAfterTheStop) {
    const struct {
        const char* name;
        bool roundUpToAQuarter;
        const char* stopped;  // the label after the stop at 00:25
    } rows[] = {
        // 1:30 ($150.00) + 0:35 ($58.33) + 0:35 ($58.33).
        {"no rounding", false, "Total 2:40 / $266.66"},
        // Only timed work is rounded, when its timer stops: the two entries
        // stay at 1:30 ($150.00) and 0:35 ($58.33), the timer's 35 minutes
        // become 0:45 ($75.00).
        {"rounded up to a quarter", true, "Total 2:50 / $283.33"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // GoogleTest has already called SetUp once and will call TearDown after the body, so this
        // order gives each row a fresh app and keeps the calls paired.
        TearDown();
        SetUp();
        at("2026-03-09 09:00:00 +01:00");
        app->CreateDefaultData();
        auto project = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(project, true, false);
        auto code = Category::make(QStringLiteral("Code"), Currency::fromUnits(100), 0x336699, QString());
        app->CatKeeper->AddNewCategory(code, true);
        app->AfterDataCreated();
        app->Prefs->ShowDurationAs = 0;
        // Set before the timer exists, so its stop at 35 minutes rounds to the next multiple of
        // 15, which is 45.
        if (row.roundUpToAQuarter) {
            app->Prefs->Rounding = QStringLiteral("up");
            app->Prefs->RoundIncr = 15;
            app->Prefs->RoundWhenUnder = QStringLiteral("up");
            app->Prefs->FixBounds();
        }
        project->AddSession(localDate(QStringLiteral("2026-03-09 09:00:00 +01:00")), 5400, QStringLiteral("one"), code,
                            Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        project->AddSession(localDate(QStringLiteral("2026-03-09 14:00:00 +01:00")), 2100, QStringLiteral("two"), code,
                            Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        // Looked up by name in the opened data instead of reusing the object built above.
        auto c = app->CatKeeper->FindCategory(QStringLiteral("Code"), true);
        ASSERT_TRUE(c);

        at("2026-03-09 23:50:00 +01:00");
        // Starts ten minutes before midnight with zero seconds, so all of its time comes from the
        // clock.
        auto timer = design->AddSession(Date::now(), 0, QStringLiteral("night"), c, Currency(), Currency(), QString(),
                                        true, false, nullptr, false, QString(), true, false);
        timer->StartTiming(false);
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
        ASSERT_TRUE(list && main);
        deliver();
        auto* label = main->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"));
        ASSERT_TRUE(label);

        // Both ticks fall after midnight. Without rounding the timer shows 20 minutes ($33.33) at
        // the first, giving 2:25 / $241.66, and 35 minutes ($58.33) at the second, giving 2:40 /
        // $266.66.
        for (const char* tick : {"2026-03-10 00:10:00 +01:00", "2026-03-10 00:25:00 +01:00"}) {
            SCOPED_TRACE(tick);
            at(tick);
            // The clock is set by hand, so the test runs the timer's periodic work itself.
            timer->PerformAction();
            deliver();
            ASSERT_TRUE(label->isVisible());
            // The money must be the sum of the amounts as shown: 160 minutes priced in one go
            // would be $266.67, a cent more than the three lines add up to.
            EXPECT_EQ(label->text().toStdString(), ("Total " + linesAddedUp(*list)).toStdString())
                << listing(*list).toStdString();
        }
        // Crossing midnight must not move the session to the new day; it keeps its start.
        EXPECT_EQ(localText(timer->TheDate()), QStringLiteral("2026-03-09 23:50:00 +01:00"));
        timer->StopTiming(true, true);
        deliver();
        // Holds in both rows: rounding changes the shown time, while the unrounded time stays at
        // 35 * 60 seconds.
        EXPECT_EQ(timer->GetTimeUnrounded(), 2100);
        // The fixed text catches a label and a list that are wrong in the same way, which the
        // comparison after it cannot.
        EXPECT_EQ(label->text().toStdString(), row.stopped) << listing(*list).toStdString();
        EXPECT_EQ(label->text().toStdString(), ("Total " + linesAddedUp(*list)).toStdString())
            << listing(*list).toStdString();
    }
}

// Two rows selected in a list of every date, then one of them changed or
// deleted elsewhere: the selection total follows, or hides once fewer than
// two rows are left selected; it never shows work that went.
TEST_F(TotalsLabelBesideARunningTimer, TheSelectionTotalFollowsChangesMadeElsewhere) {
    const struct {
        const char* name;
        // Receives the session commented "two", taken from its list row.
        std::function<void(const std::shared_ptr<Session>&)> change;
        const char* shown;  // null: hidden
    } rows[] = {
        {"the 35 minutes made an hour", [](const std::shared_ptr<Session>& s) {
             s->SetTime(3600);
             s->Update(true, false, std::nullopt, false);
         },
         "Selected 2:30 / $250.00"},
        {"the 35 minutes deleted", [](const std::shared_ptr<Session>& s) { s->Delete(false, nullptr, true, false); },
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at("2026-03-09 16:00:00 +01:00");
        app->CreateDefaultData();
        auto project = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(project, true, false);
        auto code = Category::make(QStringLiteral("Code"), Currency::fromUnits(100), 0x336699, QString());
        app->CatKeeper->AddNewCategory(code, true);
        app->AfterDataCreated();
        app->Prefs->ShowDurationAs = 0;
        project->AddSession(localDate(QStringLiteral("2026-03-09 09:00:00 +01:00")), 5400, QStringLiteral("one"), code,
                            Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        project->AddSession(localDate(QStringLiteral("2026-03-09 14:00:00 +01:00")), 2100, QStringLiteral("two"), code,
                            Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
        ASSERT_TRUE(list && main);
        deliver();
        auto* label = main->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"));
        ASSERT_TRUE(label);
        std::shared_ptr<Session> two;
        // Subtotal and empty rows are passed over, so exactly the two session rows end up
        // selected.
        for (int i = 0; i < list->ListCount(); ++i)
            if (auto tag = list->RowTag(i); tag && !std::dynamic_pointer_cast<RowSubtotal>(tag) &&
                                            !std::dynamic_pointer_cast<RowDataEmpty>(tag) && tag->GetSession()) {
                list->SelectRow(i, true);
                if (tag->GetSession()->Comment() == QLatin1String("two"))
                    two = tag->GetSession();
            }
        deliver();
        ASSERT_TRUE(two);
        ASSERT_EQ(list->SelectedRowCount(), 2);
        ASSERT_TRUE(label->isVisible());
        // Starting point before the change: 90 + 35 minutes, and $150.00 + $58.33.
        ASSERT_EQ(label->text().toStdString(), "Selected 2:05 / $208.33");

        // Acts on the session directly and not through the list, so the label has to follow from
        // the messages pumped next.
        row.change(two);
        deliver();
        if (row.shown) {
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(label->text().toStdString(), row.shown) << listing(*list).toStdString();
        } else {
            // One selected row remains after the delete, and the label must hide instead of
            // showing that row's 1:30 or the old 2:05.
            EXPECT_FALSE(label->isVisible()) << label->text().toStdString() << "\n" << listing(*list).toStdString();
        }
    }
}

}  // namespace
