// OK in the project team window waits for the cloud account service once
// per project, and while it waits the program goes on hearing its phone and
// its queued changes. A project deleted in that time (by the phone, or by a
// change that reached this copy) must not be shared after all: its team rows
// would make it a team's project again on every copy.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/stores/ProjectKeeper_o.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using TeamSaveWhileTheServiceAnswers = TeamWindow;

// Cases C29 to C31: the window shares Alpha and Beta with a
// new member; the service takes its time over Alpha's request, and meanwhile
// Alpha itself (C29) or Beta, still to come (C30), is deleted, or Beta is
// merged into a third project (C31). The user is told, as when the project
// went before OK.
TEST_F(TeamSaveWhileTheServiceAnswers, AProjectDeletedMeanwhileIsNotShared) {
    const struct {
        const char* id;
        bool waitingOne;  // the project whose request is waiting goes
        bool merged;      // merged into Gamma rather than deleted
        const char* told; // the start of what the user is told
    } cases[] = {
        {"C29 the project asked for", true, false, "Alpha 1 was deleted while its team was open"},
        {"C30 the next project", false, false, "Beta 2 was deleted while its team was open"},
        {"C31 the next project merged", false, true, "Beta 3 was merged into Gamma 3 while its team was open"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ++k;
        auto alpha = newProject(QStringLiteral("Alpha %1").arg(k));
        auto beta = newProject(QStringLiteral("Beta %1").arg(k));
        auto gamma = newProject(QStringLiteral("Gamma %1").arg(k));
        auto gone = c.waitingOne ? alpha : beta;
        auto kept = c.waitingOne ? beta : alpha;
        open({alpha, beta});
        team().txtEmailAddress->setText(QStringLiteral("dana@example.org"));
        team().btnAdd->click();
        ASSERT_GE(team().FindRow("dana@example.org"), 0);
        const qsizetype before = linkRequests().size();

        // The first request of the save is held by the service; the moment
        // it has arrived there, the project goes away here.
        accounts->fault({{"stall", 2}});
        bool deleted = false;
        bool looking = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (deleted || looking)
                return;
            looking = true;
            const QList<QJsonObject> sent = linkRequests().mid(before);
            looking = false;
            if (sent.isEmpty())
                return;
            deleted = true;
            if (c.merged)
                app->ProjectKeeper->MergeProjects(gamma, gone);
            else
                app->ProjectKeeper->Delete(gone);
        });
        watch.start(5);
        dialogs.asked.clear();
        window->pbOk->click();
        watch.stop();
        ASSERT_TRUE(deleted) << "the save asked the service nothing";
        flush();

        const QList<QJsonObject> sent = linkRequests().mid(before);
        for (const QJsonObject& s : sent)
            if (!c.waitingOne)
                EXPECT_NE(s.value("txtProjectGuid").toString(), gone->UID()) << "the deleted project was asked for";
        EXPECT_TRUE(rows(gone).isEmpty()) << rows(gone).join(' ').toStdString();
        EXPECT_TRUE(rows(gamma).isEmpty()) << rows(gamma).join(' ').toStdString();
        EXPECT_TRUE(gone->Deleted());
        EXPECT_TRUE(dialogs.asked.join('\n').contains(QString::fromLatin1(c.told)))
            << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(rowsWithoutGroup(kept), QStringList({"ann@example.org|1|1|-", "dana@example.org|1|1|-"}));
        window.reset();
    }
}

}  // namespace
