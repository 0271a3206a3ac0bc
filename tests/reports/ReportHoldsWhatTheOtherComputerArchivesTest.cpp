// A report left open on one computer with a project ticked in its drawer,
// or chosen in its popup, while the user's other computer puts that project
// in the archive, renames it there and merges another project into it: after
// each sync here the report goes on listing the project's sessions and its
// selectors name it as it is called now.
#include "tests/support/QtPrinters.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "core/bus/Broadcaster.h"
#include "model/money/Number.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QComboBox>
#include <QTest>

namespace {

class ReportHoldsWhatTheOtherComputerArchives : public TwoComputers {
protected:
    void TearDown() override {
        delete win.data();
        TwoComputers::TearDown();
    }
    int64_t minutes() const {
        return win->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->GetTotalTime(true, false) / 60;
    }
    QString face() const { return win->ControlAs<QComboBox>(QStringLiteral("ProjectPop"))->currentText(); }
    // Every drawer row, "+" before a ticked one.
    QStringList rows() const {
        QStringList out;
        const ReportDrawerListBox* l = win->MyProjectDrawer ? win->MyProjectDrawer->ProjectBox : nullptr;
        for (int i = 0; l && i < l->RowCount(); ++i)
            out << (l->IsChecked(i) ? QStringLiteral("+") : QString()) + l->RowName(i);
        return out;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            flush();
            win->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    QPointer<ReportWin> win;
};

TEST_F(ReportHoldsWhatTheOtherComputerArchives, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ReportHoldsWhatTheOtherComputerArchives.TheReportKeepsTheProject";
    serveAsOther();
}

// Case c16.
TEST_F(ReportHoldsWhatTheOtherComputerArchives, TheReportKeepsTheProject) {
    if (isOther())
        GTEST_SKIP();
    app->TimeFormatter = std::make_shared<Number>();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("ReportHoldsWhatTheOtherComputerArchives.OtherComputer");
    // Alpha 20 minutes, Beta 10, Gamma 40, made here and synced there.
    auto alpha = newProject("Alpha");
    auto beta = newProject("Beta");
    auto gamma = newProject("Gamma");
    newSession(alpha, 1200, "a");
    newSession(beta, 600, "b");
    newSession(gamma, 2400, "g");
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    win = new ReportWin(false, true);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    win->PushProjectDrawerButton();
    ASSERT_TRUE(win->MyProjectDrawer);
    settle();
    ReportDrawerListBox* l = win->MyProjectDrawer->ProjectBox;
    for (int i = 0; i < l->RowCount(); ++i)
        if (l->RowName(i) == "Alpha")
            l->CellClick(i, 0);
    settle();
    ASSERT_EQ(rows(), (QStringList{"+Alpha", "Beta", "Gamma"}));
    ASSERT_EQ(minutes(), 20);

    struct Step {
        const char* id;
        QStringList there;
        QStringList rows;
        const char* face;
        int64_t minutes;
    };
    const Step steps[] = {
        {"archived there", {"archive|Alpha"}, {"Beta", "Gamma", "+Alpha"}, "Alpha", 20},
        {"renamed there", {"rename-project|Alpha|Alpha Two"}, {"Beta", "Gamma", "+Alpha Two"}, "Alpha Two", 20},
        {"Gamma merged into it there", {"merge-project|Gamma|Alpha Two"}, {"Beta", "+Alpha Two"}, "Alpha Two", 60},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        ASSERT_EQ(onOther(QStringList(s.there) << "sync").join('\n'), "synced");
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_TRUE(waitUntil(
            [&] {
                settle();
                return rows() == s.rows && minutes() == s.minutes;
            },
            5000))
            << rows().join('|').toStdString() << " " << minutes();
        EXPECT_EQ(face(), s.face);
    }
    stopOther();
}

}  // namespace
