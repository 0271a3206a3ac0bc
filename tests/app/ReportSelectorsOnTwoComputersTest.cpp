// A report window standing open on one of two computers signed in to one
// account, its category drawer shown with inv-X ticked, while the other
// computer renames, makes or deletes categories and syncs: after this
// computer's sync the drawer and the category popup offer the categories as
// they now are, the tick stays with the user's category, and the report
// lists what the tick says. Two whole programs, the real sync helper and the
// stand-in servers; the program's shell, which hands the windows their
// refreshes.
#include "tests/app/InvoiceOnTwoComputersFixture.h"
#include "tests/app/WithShell.h"

#include "reports/CatChanger_Report.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/SteadyClock.h"

#include <QComboBox>

namespace {

class ReportSelectorsOnTwoComputers : public WithShell<InvoiceOnTwoComputersFixture> {
protected:
    void TearDown() override {
        delete report.data();
        SteadyClock::setSource({});
        WithShell<InvoiceOnTwoComputersFixture>::TearDown();
    }
    QStringList listed() const {
        QStringList out;
        for (const auto& s : report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->GetActiveSessions())
            out << s->Comment();
        out.sort();
        return out;
    }
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze.load(); }, 10000));
        flush();
        report->Broadcaster->ProcessQueue(true);
        flush();
    }
    // The drawer's rows named inv-..., "[name]" when ticked.
    QString drawerRows() const {
        QStringList out;
        const ReportDrawerListBox& list = *report->myCatPopupWin->ProjectBox;
        for (int i = 0; i < list.RowCount(); ++i)
            if (list.RowName(i).startsWith(QStringLiteral("inv-")))
                out << (list.IsChecked(i) ? QStringLiteral("[%1]") : QStringLiteral("%1")).arg(list.RowName(i));
        return out.join(QStringLiteral(", "));
    }
    QString popupRows() const {
        QStringList out;
        const auto* popup = report->ControlAs<QComboBox>(QStringLiteral("CatPop"));
        for (int i = 0; i < popup->count(); ++i)
            if (popup->itemText(i).startsWith(QStringLiteral("inv-")))
                out << popup->itemText(i);
        return out.join(QStringLiteral(", "));
    }
    QPointer<ReportWin> report;
};

// Computer B: carries out A's commands.
TEST_F(ReportSelectorsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ReportSelectorsOnTwoComputers";
    serveAsOther([this](const QString& line) { return carryOut(line); });
}

struct OtherDoes {
    const char* cases;
    QStringList commands;  // on B, before its sync
    const char* drawer;    // A's category drawer afterwards
    const char* popup;     // A's category popup afterwards
    QStringList listed;    // A's report
};
void PrintTo(const OtherDoes& o, std::ostream* os) { *os << o.cases; }

class SelectorsWhileTheOtherComputerChanges : public ReportSelectorsOnTwoComputers,
                                              public ::testing::WithParamInterface<OtherDoes> {};

// C4, C11 and C13 across computers: A's report shows inv-a, inv-b (Design)
// and inv-c (Other), all of category inv-X, which A's drawer has ticked.
TEST_P(SelectorsWhileTheOtherComputerChanges, TheDrawerAndPopupOfferWhatTheRecordsAre) {
    if (isOther())
        GTEST_SKIP();
    const OtherDoes& o = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWithDesignAndOtherOnBoth("ReportSelectorsOnTwoComputers.OtherComputer"));
    qint64 micros = 10'000'000;
    SteadyClock::setSource([&micros] { return micros; });
    report = new ReportWin(false, false);
    report->show();
    report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("All Dates"));
    report->PushCatWinButton();
    ASSERT_TRUE(report->myCatPopupWin);
    ReportDrawerListBox& list = *report->myCatPopupWin->ProjectBox;
    int row = -1;
    for (int i = 0; i < list.RowCount(); ++i)
        if (list.RowName(i) == QStringLiteral("inv-X"))
            row = i;
    ASSERT_GE(row, 0);
    list.CellClick(row, 0);
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_EQ(listed(), (QStringList{"inv-a", "inv-b", "inv-c"}));
    ASSERT_EQ(drawerRows(), "[inv-X]");

    QStringList lines = {QStringLiteral("at|200")};
    lines += o.commands;
    lines << QStringLiteral("sync");
    ASSERT_EQ(onOther(lines).value(0), "synced");
    at(300);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_NO_FATAL_FAILURE(settle());

    EXPECT_EQ(drawerRows().toStdString(), o.drawer) << recordsNamed("inv-").join('\n').toStdString();
    EXPECT_EQ(popupRows().toStdString(), o.popup);
    EXPECT_EQ(listed(), o.listed);
    stopOther();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SelectorsWhileTheOtherComputerChanges,
    ::testing::Values(
        OtherDoes{"Renamed", {"rename-category|inv-X|inv-Y"}, "[inv-Y]", "inv-Y", {"inv-a", "inv-b", "inv-c"}},
        OtherDoes{"Made", {"category|inv-Z|5000"}, "[inv-X], inv-Z", "inv-X, inv-Z", {"inv-a", "inv-b", "inv-c"}},
        OtherDoes{"DeletedIntoAnother",
                  {"category|inv-Z|5000", "delete-category|inv-X|inv-Z"},
                  "[inv-Z]",
                  "inv-Z",
                  {"inv-a", "inv-b", "inv-c"}}),
    [](const ::testing::TestParamInfo<OtherDoes>& i) { return std::string(i.param.cases); });

}  // namespace
