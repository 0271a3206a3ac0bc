// A paired phone's document taken in on computer A while A's sync cycle
// runs: a new session, a changed one and a deleted one. The cloud writer
// holds each until the cycle has ended; afterwards computer B holds the
// phone's work as A does, each session once, the deleted one gone, also
// when A quits right after the cycle and starts again.
#include "tests/sync/cloud/TwoComputers.h"

#include "core/utils/UtilsDates.h"

namespace {

// One test plays computer A and the other serves computer B, which A starts by name and drives
// with text commands through onOther. A sends up two sessions per case, then applies a phone
// document built by phoneDocument while a deliberately slowed cycle is still running. The case
// that goes on syncing runs first, the case that quits and restarts second. Only after both are
// the sessions on A and B compared, as sorted lists of notes and minutes, so an extra copy shows
// up as an extra line.
class PhoneWorkTakenInWhileACycleRuns : public TwoComputers {
protected:
    static qint64 nowUnix() { return qint64(Utils::GetUnixTimeFromDate(Date::now())); }
    // The phone's document: a new session "<prefix>new" of 25 minutes in
    // the project, the changed session at 40 minutes, the other deleted.
    QByteArray phoneDocument(const QString& prefix, const std::shared_ptr<Project>& p,
                             const std::shared_ptr<Session>& changed, const std::shared_ptr<Session>& deleted) {
        const qint64 now = nowUnix();
        // Both sessions in the document are dated by the changed session's day, so its date stays
        // as it was and only the duration differs.
        const qint64 day = qint64(Utils::GetUnixTimeFromDate(changed->TheDate()));
        const QString s = QStringLiteral("<s uid=\"%1\"><notes>%2</notes><projectUID>%3</projectUID>"
                                         "<date>%4</date><duration>%5</duration><lastModified>%6</lastModified></s>");
        // The three strings go into the session template in one arg call, which leaves %4 to %6
        // for the chained numbers: day, seconds, change time. 1500 s reads back as 25 minutes and
        // 2400 s as 40. The prefix "PS " is trimmed for the UID, giving "phone-PS-1".
        return (QStringLiteral("<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"%1\" changesUntil=\"%2\">"
                               "<categories/><projects/><sessions>")
                    .arg(now - 3600)
                    .arg(now) +
                s.arg("phone-" + prefix.trimmed() + "-1", prefix + "new", p->UID()).arg(day).arg(1500).arg(now) +
                s.arg(changed->UID, changed->Comment(), p->UID()).arg(day).arg(2400).arg(now) +
                QStringLiteral("</sessions><expenses/><deleted-objects><o uid=\"%1\" date=\"%2\"/></deleted-objects>"
                               "</bellwick-sync>")
                    .arg(deleted->UID)
                    .arg(now))
            .toUtf8();
    }
};

TEST_F(PhoneWorkTakenInWhileACycleRuns, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by PhoneWorkTakenInWhileACycleRuns.TheOtherComputerHoldsThePhonesWorkOnce";
    // "minutes|<prefix>": the sessions of the prefix, notes and minutes.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "minutes") {
            QStringList out;
            // Whole minutes, rounded down. The list is sorted afterwards so that the answer
            // doesn't depend on the keeper's order.
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Invisible() && !s->Deleted() && s->Comment().startsWith(f.value(1)))
                    out << s->Comment() + " " + QString::number(s->DurationNotIncludingRunningTimer() / 60);
            out.sort();
            return out;
        }
        return carryOut(line);
    });
}

// C26
TEST_F(PhoneWorkTakenInWhileACycleRuns, TheOtherComputerHoldsThePhonesWorkOnce) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(100);
    // The shared pointers are read only to build the phone's document, before A restarts; the
    // final check fetches the sessions from the keeper again.
    struct Case {
        QString prefix;
        bool quitsAfter;
        std::shared_ptr<Project> project;
        std::shared_ptr<Session> changed, deleted;
    };
    std::vector<Case> cases;
    for (const bool quitsAfter : {false, true}) {
        const QString t = quitsAfter ? QStringLiteral("PQ ") : QStringLiteral("PS ");
        const auto p = newProject(t + "Site");
        cases.push_back({t, quitsAfter, p, newSession(p, 600, t + "kept"), newSession(p, 900, t + "gone")});
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("PhoneWorkTakenInWhileACycleRuns.OtherComputer");
    // B has to hold both sessions first, so that the phone's change and deletion later meet
    // records B already has.
    ASSERT_EQ(onOther({"sync", "minutes|PS "}), (QStringList{"synced", "PS gone 15", "PS kept 10"}));

    for (const bool quitsAfter : {false, true}) {
        SCOPED_TRACE(quitsAfter ? "A quits after the cycle" : "A goes on syncing");
        // Relies on the cases having been added in the same order, false then true.
        const Case& c = cases[quitsAfter ? 1 : 0];
        at(quitsAfter ? 2000 : 1000);
        // The delay stretches the cycle so the phone's document can arrive inside it; it is lifted
        // once the sync thread has ended.
        server.request("/admin/fault", "{\"delay\": 3}");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
        ASSERT_EQ(fromPhone(phoneDocument(c.prefix, c.project, c.changed, c.deleted)), QStringList{"applied"});
        // Checked again after the document was applied: had the cycle ended meanwhile, the test
        // would pass without covering the overlap.
        ASSERT_TRUE(dravik->SyncInProgress.load()) << "the phone's work came in while the cycle ran";
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
        server.request("/admin/fault", "{}");
        flush();
        // The restart comes before any further cycle, so what was held back during the last one
        // has to survive it.
        if (quitsAfter)
            ASSERT_TRUE(onThis({"quit-and-start"}).isEmpty());
        ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 3, quitsAfter ? 2300 : 1300));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quitsAfter ? "A quit after the cycle" : "A went on syncing");
        // In sorted order, as both lists are: "kept" went from 10 to 40 minutes, "new" has 25, and
        // "gone" must be missing.
        const QStringList want{c.prefix + "kept 40", c.prefix + "new 25"};
        QStringList here;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->Comment().startsWith(c.prefix))
                here << s->Comment() + " " + QString::number(s->DurationNotIncludingRunningTimer() / 60);
        here.sort();
        EXPECT_EQ(here, want) << "on A";
        EXPECT_EQ(onOther({"minutes|" + c.prefix}), want) << "on B";
    }
    stopOther();
}

}  // namespace
