// A close of the data file that the user cancels leaves the stand-alone
// report window working as before: its popups still narrow its list, the
// project store's changes still reach it, and a full refresh still reloads
// it, though it had prepared to close.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/bus/Broadcaster.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportWin.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

class ReportWinAfterACancelledClose : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete report.data();
        LifeCycleFixture::TearDown();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            if (report)
                report->Broadcaster->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // The notes of the sessions the report lists, sorted.
    QStringList listed() const {
        QStringList out;
        for (const auto& s : report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->GetActiveSessions())
            out << s->Comment();
        out.sort();
        return out;
    }
    QPointer<ReportWin> report;
};

// C-A1 beside the main window: the report window of the same close.
TEST_F(ReportWinAfterACancelledClose, ItsPopupsStoreAndRefreshReachItAgain) {
    auto web = loadNewFile();  // "work", one hour
    auto shop = std::make_shared<Project>(QStringLiteral("Shop"), QString());
    app->ProjectKeeper->AddNewProject(shop, true, false);
    addSession(shop, 1200, QStringLiteral("shop work"));
    report = new ReportWin(false, false);
    report->show();
    settle();
    ASSERT_EQ(listed(), (QStringList{"shop work", "work"}));

    closeCancelledAfterAFailedSave();
    settle();
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_FALSE(report->isClosing);

    // The project popup narrows the list to Shop.
    auto* projects = report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
    ASSERT_TRUE(projects);
    const int row = projects->findText(QStringLiteral("Shop"));
    ASSERT_GE(row, 0);
    projects->setCurrentIndex(row);
    Q_EMIT projects->activated(row);
    settle();
    EXPECT_EQ(listed(), QStringList{"shop work"}) << "the popup's choice reaches the list";

    // A session added and a full refresh of every window.
    addSession(shop, 600, QStringLiteral("more shop work"));
    app->UpdateAllWindows();
    settle();
    EXPECT_EQ(listed(), (QStringList{"more shop work", "shop work"})) << "a full refresh reloads the report";

    // A project added to the store reaches the popup.
    auto cafe = std::make_shared<Project>(QStringLiteral("Cafe"), QString());
    app->ProjectKeeper->AddNewProject(cafe, true, false);
    settle();
    EXPECT_GE(projects->findText(QStringLiteral("Cafe")), 0) << "the store's change reaches the popup";
}

}  // namespace
