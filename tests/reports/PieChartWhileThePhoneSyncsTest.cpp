// The report window's pie chart and its large window left open while a
// paired phone's document lands: new sessions, a session the phone moved to
// another project, one it deleted and one whose length it changed. After the
// document both charts show the figures worked out by hand, with no reload
// asked of them.
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/money/Number.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/chart/GraphLegend.h"

#include <QTest>

#include <functional>
#include <numeric>

namespace {

class PieChartWhileThePhoneSyncs : public DeviceSyncFixture {
public:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        if (win)
            delete win->theGraphLargeWin.data();
        delete win.data();
        DeviceSyncFixture::TearDown();
    }
    static QByteArray phoneSession(const QString& uid, const QString& projectUid, int64_t seconds) {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>phone</notes><projectUID>" + projectUid.toUtf8() +
               "</projectUID><rate>10</rate><date>" + QByteArray::number(nowUnix(-7200)) + "</date><duration>" +
               QByteArray::number(seconds) + "</duration><lastRound>0</lastRound><lastModified>" +
               QByteArray::number(nowUnix(-60)) + "</lastModified></s>";
    }
    static QByteArray deletion(const QString& uid) {
        return "<o uid=\"" + uid.toUtf8() + "\" date=\"" + QByteArray::number(nowUnix(-60)) + "\"/>";
    }
    std::shared_ptr<Session> ours(const std::shared_ptr<Project>& p, int64_t seconds) {
        auto s = newSession(p, seconds, QStringLiteral("ours"));
        flush();
        // As the phone last saw it, ten minutes before its change.
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
        return s;
    }
    static QString rowsOf(const GraphLegend* l) {
        QStringList out;
        for (int i = 0; l && i < l->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = l->topLevelItem(i);
            out << r->text(0) + '|' + r->text(1) + '|' + r->text(2);
        }
        return out.join(", ");
    }
    QPointer<ReportWin> win;
};

// P1-P4: each row starts from its own records, opens the report on projects
// with its large window, then applies the phone's document.
TEST_F(PieChartWhileThePhoneSyncs, BothChartsShowThePhonesChanges) {
    struct Row {
        const char* id;
        // Makes our records and returns the phone's document.
        std::function<QByteArray(PieChartWhileThePhoneSyncs&)> make;
        QString before, after;   // the legend, top to bottom
        QList<double> cloneValues;  // the large window's slices after, smallest first
    };
    const Row rows[] = {
        // P1: two new sessions of 45 minutes on Beta beside Alpha's hour.
        {"P1_NewPhoneSessions",
         [](PieChartWhileThePhoneSyncs& t) {
             const auto alpha = t.newProject(QStringLiteral("Alpha"));
             const auto beta = t.newProject(QStringLiteral("Beta"));
             t.ours(alpha, 3600);
             t.ours(beta, 0);
             return doc({}, {},
                        phoneSession(QStringLiteral("S-p1a"), beta->UID(), 2700) +
                            phoneSession(QStringLiteral("S-p1b"), beta->UID(), 2700));
         },
         "Alpha|100.0%|1:00, Beta|.0%|0:00", "Beta|60.0%|1:30, Alpha|40.0%|1:00", {3600, 5400}},
        // P2: Alpha's half hour moved to Beta: 1:00 against 0:45.
        {"P2_SessionMovedToAnotherProject",
         [](PieChartWhileThePhoneSyncs& t) {
             const auto alpha = t.newProject(QStringLiteral("Alpha"));
             const auto beta = t.newProject(QStringLiteral("Beta"));
             t.ours(alpha, 3600);
             const auto moved = t.ours(alpha, 1800);
             t.ours(beta, 900);
             return doc({}, {}, phoneSession(moved->UID, beta->UID(), 1800));
         },
         "Alpha|85.7%|1:30, Beta|14.3%|0:15", "Alpha|57.1%|1:00, Beta|42.9%|0:45", {2700, 3600}},
        // P3: Gamma's ten minutes deleted on the phone.
        {"P3_SessionDeletedOnThePhone",
         [](PieChartWhileThePhoneSyncs& t) {
             t.ours(t.newProject(QStringLiteral("Alpha")), 3600);
             t.ours(t.newProject(QStringLiteral("Beta")), 1800);
             const auto gone = t.ours(t.newProject(QStringLiteral("Gamma")), 600);
             return doc({}, {}, {}, {}, deletion(gone->UID));
         },
         "Alpha|60.0%|1:00, Beta|30.0%|0:30, Gamma|10.0%|0:10", "Alpha|66.7%|1:00, Beta|33.3%|0:30", {1800, 3600}},
        // P4: Beta's half hour made an hour and a half on the phone.
        {"P4_LengthChangedOnThePhone",
         [](PieChartWhileThePhoneSyncs& t) {
             t.ours(t.newProject(QStringLiteral("Alpha")), 3600);
             const auto beta = t.newProject(QStringLiteral("Beta"));
             const auto longer = t.ours(beta, 1800);
             return doc({}, {}, phoneSession(longer->UID, beta->UID(), 5400));
         },
         "Alpha|66.7%|1:00, Beta|33.3%|0:30", "Beta|60.0%|1:30, Alpha|40.0%|1:00", {3600, 5400}},
        // C18: the phone's document brings a project of its own, Gamma, and
        // moves Alpha's half hour into it: a third slice, Alpha's hour left.
        {"C18_SessionMovedIntoAProjectThePhoneMade",
         [](PieChartWhileThePhoneSyncs& t) {
             const auto alpha = t.newProject(QStringLiteral("Alpha"));
             const auto beta = t.newProject(QStringLiteral("Beta"));
             t.ours(alpha, 3600);
             const auto moved = t.ours(alpha, 1800);
             t.ours(beta, 900);
             return doc({},
                        "<project uid=\"P-gamma\"><name>Gamma</name><lastModified>" +
                            QByteArray::number(nowUnix(-60)) +
                            "</lastModified><notes/><menuOrder>3</menuOrder></project>",
                        phoneSession(moved->UID, QStringLiteral("P-gamma"), 1800));
         },
         "Alpha|85.7%|1:30, Beta|14.3%|0:15", "Alpha|57.1%|1:00, Gamma|28.6%|0:30, Beta|14.3%|0:15",
         {900, 1800, 3600}},
        // C19: the phone renames Beta to "alpha", Alpha's twin but for the
        // capital: each record keeps its own slice, Beta's under its new name.
        {"C19_ProjectRenamedToATwinOnThePhone",
         [](PieChartWhileThePhoneSyncs& t) {
             t.ours(t.newProject(QStringLiteral("Alpha")), 3600);
             const auto beta = t.newProject(QStringLiteral("Beta"));
             t.ours(beta, 1800);
             beta->LastModified = Date::fromUnixSeconds(nowUnix(-600), 0);
             return doc({}, "<project uid=\"" + beta->UID().toUtf8() + "\"><name>alpha</name><lastModified>" +
                                QByteArray::number(nowUnix(-60)) +
                                "</lastModified><notes/><menuOrder>2</menuOrder></project>");
         },
         "Alpha|66.7%|1:00, Beta|33.3%|0:30", "Alpha|66.7%|1:00, alpha|33.3%|0:30", {1800, 3600}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        if (win)
            delete win->theGraphLargeWin.data();
        delete win.data();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        const QByteArray document = row.make(*this);
        flush();
        win = new ReportWin(false, true);
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
        auto* chart = win->ControlAs<Graph>(QStringLiteral("TheGraph"));
        chart->SetMode(Graph::kProjects, true);
        chart->LockShowWhat = true;
        win->PieMagnifyButton_ButtonPushed();
        ASSERT_TRUE(win->theGraphLargeWin);
        GraphClone* clone = win->theGraphLargeWin->TheGraph();
        flush();
        const GraphLegend* legend = win->findChild<GraphLegend*>();
        ASSERT_EQ(rowsOf(legend), row.before);

        apply(document);
        flush();
        EXPECT_TRUE(waitUntil(
            [&] {
                flush();
                return rowsOf(legend) == row.after;
            },
            3000))
            << rowsOf(legend).toStdString();
        EXPECT_TRUE(waitUntil([&] { return clone->Values == row.cloneValues; }, 3000))
            << clone->Names.join(',').toStdString();
        EXPECT_DOUBLE_EQ(chart->Total, std::accumulate(row.cloneValues.begin(), row.cloneValues.end(), 0.0));
    }
}

}  // namespace
