// The report window open while rows another computer wrote come in from the
// local sync database: delivered as a cycle delivers them (later, on the
// main loop) and as the sign-in's full reload does (at once). The window's
// list, its total and its chart follow what the rows say. Figures worked
// out by hand.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/money/Number.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QComboBox>
#include <QPointer>

namespace {

// 2026-03-10 12:00:00 UTC, the fixture's clock, in Unix seconds.
constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class ReportWindowAsRowsComeIn : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->ReportWinShowHidden = true;
        site = newProject(QStringLiteral("Site"));
        app->Prefs->SetDefaultProject(site);
        design = newCategory(QStringLiteral("Design"), Currency::fromCents(8000));
    }
    void TearDown() override {
        if (window)
            delete window.data();
        flush();
        RecordsOnCloud::TearDown();
    }
    void open() {
        window = new ReportWin(false, false);
        window->show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    SessionBox_o* list() { return window->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    Graph* chart() { return window->ControlAs<Graph>(QStringLiteral("TheGraph")); }
    QStringList listed() {
        QStringList out;
        for (const auto& s : list()->GetActiveSessions())
            out << QStringLiteral("%1 %2").arg(s->Comment()).arg(s->DurationNotIncludingRunningTimer());
        out.sort();
        return out;
    }
    int64_t charted() {
        int64_t sum = 0;
        for (const auto& s : chart()->MySessions)
            sum += s->DurationNotIncludingRunningTimer();
        return sum;
    }
    // The list shows exactly these sessions ("notes seconds"), its total is
    // `seconds`, and the chart counts the same; waited for on the main loop.
    bool shows(const QStringList& want, int64_t seconds) {
        return waitUntil(
            [&] {
                settle();
                return listed() == want && list()->GetTotalTime(true, false) == seconds && charted() == seconds;
            },
            3000);
    }
    std::string described() {
        return QStringLiteral("listed [%1], total %2 s, chart %3 s")
            .arg(listed().join(", "))
            .arg(list()->GetTotalTime(true, false))
            .arg(charted())
            .toStdString();
    }
    // The cycle's inbound half, its records delivered later on the main loop.
    void comeIn(const QString& sql) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        dravik->SyncInProgress = true;
        peek->exec(sql);
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value()) << sql.toStdString();
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
        dravik->SyncInProgress = false;
    }
    static QString sessionRow(const QString& uid, const QString& projectUID, int64_t duration, const QString& notes) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate,"
                   " notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES ('%1', '%2', '', '77', %3, %4, 0, '%5', 0, 0, 0, 0, %3, 77);")
            .arg(uid, projectUID, QString::number(kNow), QString::number(duration), notes);
    }

    std::shared_ptr<Project> site;
    std::shared_ptr<Category> design;
    QPointer<ReportWin> window;
};

// D2 by a cycle: 1:00 ("one") and 0:30 ("two") listed; there "one" became
// 3:00, "two" was deleted and "new" (0:15) added, in one cycle: 3:15.
// Then a second project "Wall" with a session of 0:45 arrives: 4:00.
TEST_F(ReportWindowAsRowsComeIn, TheListAndChartFollowACycle) {
    auto one = newSession(site, 3600, QStringLiteral("one"), design);
    auto two = newSession(site, 1800, QStringLiteral("two"), design);
    written();
    open();
    ASSERT_TRUE(shows({"one 3600", "two 1800"}, 5400)) << described();

    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("UPDATE session SET duration = 10800, last_modified = %1"
                                                  " WHERE guid = '%2'; DELETE FROM session WHERE guid = '%3';")
                                       .arg(kNow + 60)
                                       .arg(one->UID, two->UID) +
                                   sessionRow("S-new", site->UID(), 900, "new")));
    EXPECT_TRUE(shows({"new 900", "one 10800"}, 11700)) << described();

    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("INSERT INTO project (guid, name, created, last_modified, zuser_id,"
                                                  " zgroup_id) VALUES ('P-wall', 'Wall', %1, %1, 77, 0);")
                                       .arg(kNow) +
                                   sessionRow("S-wall", "P-wall", 2700, "wall")));
    EXPECT_TRUE(shows({"new 900", "one 10800", "wall 2700"}, 14400)) << described();
}

// D1, D2 by the full reload: the database holds what the other computer
// wrote meanwhile ("one" 1:00 to 4:00, "new" 0:15); the reload of a sign-in
// delivers it at once with the window open: 4:15 listed and charted.
TEST_F(ReportWindowAsRowsComeIn, TheListAndChartFollowAFullReload) {
    auto one = newSession(site, 3600, QStringLiteral("one"), design);
    written();
    open();
    ASSERT_TRUE(shows({"one 3600"}, 3600)) << described();
    peek->exec(QStringLiteral("UPDATE session SET duration = 14400, last_modified = %1 WHERE guid = '%2';")
                   .arg(kNow + 60)
                   .arg(one->UID) +
               sessionRow("S-new", site->UID(), 900, "new"));
    dravik->LoadFromLocalDB();
    EXPECT_TRUE(shows({"new 900", "one 14400"}, 15300)) << described();
}

// Kind 2 for the report window: the project its popup shows is renamed
// there, then deleted there with its session; the popup names no deleted
// project and the list holds nothing of it.
TEST_F(ReportWindowAsRowsComeIn, TheShownProjectRenamedThenDeletedThere) {
    auto wall = newProject(QStringLiteral("Wall"));
    newSession(site, 3600, QStringLiteral("site work"), design);
    auto onWall = newSession(wall, 1800, QStringLiteral("wall work"), design);
    written();
    open();
    auto* pop = window->ControlAs<QComboBox>(QStringLiteral("ProjectPop"));
    ASSERT_TRUE(pop);
    const int at = pop->findText(QStringLiteral("Wall"));
    ASSERT_GE(at, 0);
    pop->setCurrentIndex(at);
    ASSERT_TRUE(shows({"wall work 1800"}, 1800)) << described();

    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("UPDATE project SET name = 'Wall Two', last_modified = %1"
                                                  " WHERE guid = '%2'")
                                       .arg(kNow + 60)
                                       .arg(wall->UID())));
    ASSERT_TRUE(waitUntil([&] { settle(); return pop->currentText() == QStringLiteral("Wall Two"); }, 3000))
        << pop->currentText().toStdString();
    EXPECT_TRUE(shows({"wall work 1800"}, 1800)) << described();

    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("DELETE FROM project WHERE guid = '%1';"
                                                  " DELETE FROM session WHERE guid = '%2';")
                                       .arg(wall->UID(), onWall->UID)));
    settle();
    EXPECT_TRUE(waitUntil([&] { settle(); return pop->findText(QStringLiteral("Wall Two")) < 0; }, 3000))
        << "the popup still offers the project deleted there";
    EXPECT_TRUE(waitUntil([&] { settle(); return !listed().contains(QStringLiteral("wall work 1800")); }, 3000))
        << described();
}

}  // namespace
