// A report window standing open on one of two computers signed in to one
// account while the other computer marks done, adds, moves, deletes, merges
// and renames, then syncs: after this computer's sync the report lists what
// the records hold, with the hours worked out by hand, and its lines, total
// and chart are what a fresh build shows. Two whole programs, the real sync
// helper and the stand-in servers.
#include "tests/app/InvoiceOnTwoComputersFixture.h"
#include "tests/app/SessionListListing.h"

#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "ui/controls/DatePop_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

class ReportWindowOnTwoComputers : public InvoiceOnTwoComputersFixture {
protected:
    void TearDown() override {
        delete report.data();
        InvoiceOnTwoComputersFixture::TearDown();
    }
    SessionBox_o* reportList() const { return report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    QStringList listed() const {
        QStringList out;
        for (const auto& s : reportList()->GetActiveSessions())
            out << s->Comment();
        out.sort();
        return out;
    }
    // What the sync's freeze held back replayed, and every post delivered.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze.load(); }, 10000));
        flush();
        report->Broadcaster->ProcessQueue(true);
        flush();
    }
    // Lines, total label and chart slices, the chart's wait after the
    // changes over.
    QString shown() {
        auto* chart = report->ControlAs<Graph>(QStringLiteral("TheGraph"));
        chart->Update();
        QStringList slices;
        for (qsizetype i = 0; i < chart->Names.size(); ++i)
            slices << chart->Names[i] + QLatin1Char(' ') + QString::number(chart->Values.value(i));
        return listing(*reportList()) + QStringLiteral("\ntotal: ") +
               report->ControlAs<QLabel>(QStringLiteral("DisplayTotal"))->text() + QStringLiteral("\nchart: ") +
               slices.join(QLatin1Char(','));
    }
    QPointer<ReportWin> report;
};

// Computer B: carries out A's commands.
TEST_F(ReportWindowOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ReportWindowOnTwoComputers";
    serveAsOther([this](const QString& line) { return carryOut(line); });
}

struct OtherDoes {
    const char* cases;
    QStringList commands;  // on B, before its sync
    QStringList listed;    // A's report on inv-Design, done sessions hidden
    int64_t seconds;
    const char* popup;  // the project popup afterwards
};
void PrintTo(const OtherDoes& o, std::ostream* os) { *os << o.cases; }

class ReportWhileTheOtherComputerChanges : public ReportWindowOnTwoComputers,
                                           public ::testing::WithParamInterface<OtherDoes> {};

// Case D6: A's report shows inv-Design (a and b, ten minutes each) with done
// sessions hidden; B changes and syncs; A syncs.
TEST_P(ReportWhileTheOtherComputerChanges, ItsReportShowsWhatTheRecordsHold) {
    if (isOther())
        GTEST_SKIP();
    const OtherDoes& o = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWithDesignAndOtherOnBoth("ReportWindowOnTwoComputers.OtherComputer"));
    report = new ReportWin(false, false);
    report->show();
    report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("All Dates"));
    report->SetCurrentProject(projectNamed("inv-Design"));
    report->ControlAs<QCheckBox>(QStringLiteral("ShowHidden"))->setChecked(false);
    settle();
    ASSERT_EQ(listed(), (QStringList{"inv-a", "inv-b"}));

    QStringList lines = {QStringLiteral("at|200")};
    lines += o.commands;
    lines << QStringLiteral("sync");
    ASSERT_EQ(onOther(lines).value(0), "synced");
    at(300);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    settle();

    EXPECT_EQ(listed(), o.listed) << shown().toStdString();
    EXPECT_EQ(reportList()->GetTotalTime(true, false), o.seconds) << recordsNamed("inv-").join('\n').toStdString();
    EXPECT_EQ(report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"))->currentText(),
              QString::fromLatin1(o.popup));
    const QString kept = shown();
    reportList()->UpdateSessions();
    settle();
    EXPECT_EQ(kept.toStdString(), shown().toStdString()) << "as a fresh build shows it";
    stopOther();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ReportWhileTheOtherComputerChanges,
    ::testing::Values(
        OtherDoes{"DoneAddedMovedDeleted",
                  {"done|inv-a", "session|inv-new|inv-Design|inv-X", "move|inv-c|inv-Design", "delete|inv-b"},
                  {"inv-c", "inv-new"},
                  1200,
                  "inv-Design"},
        OtherDoes{"OtherMergedIntoDesign", {"merge-project|inv-Other|inv-Design"}, {"inv-a", "inv-b", "inv-c"}, 1800,
                  "inv-Design"},
        OtherDoes{"DesignMergedIntoOther", {"merge-project|inv-Design|inv-Other"}, {"inv-a", "inv-b", "inv-c"}, 1800,
                  "inv-Other"},
        OtherDoes{"DesignRenamed", {"rename-project|inv-Design|inv-Work"}, {"inv-a", "inv-b"}, 1200, "inv-Work"}),
    [](const ::testing::TestParamInfo<OtherDoes>& i) { return std::string(i.param.cases); });

}  // namespace
