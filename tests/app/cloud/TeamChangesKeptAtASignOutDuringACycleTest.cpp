// The owner of a shared project renames it and changes her own session in it
// while a cycle runs, then signs out (cloud sync off) before that cycle ends. The cycle the sign-out owed writes the changes: the member's
// copy must get them, and the member must be told to sync, as after any
// upload of a change to a shared project. Ann, the owner, is this process;
// Bo, the member, the other. The real sync helper, the stand-in servers and
// the test object store for the team signal.
#include "tests/sync/cloud/TwoComputers.h"

#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/S3.h"
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/cloud/WatcherOnTheStore.h"
#include "windows/team/AddEditProjectTeam.h"
#include "windows/team/ccAddEditTeam.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamChangesKeptAtASignOut : public TwoComputers {
protected:
    standins::User signedInUser() const override {
        return standins::UserNamed(isOther() ? QStringLiteral("bo@example.org") : QStringLiteral("ann@example.org"));
    }
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    void TearDown() override {
        scoped.reset();
        TwoComputers::TearDown();
    }
    // Commands beside carryOut's:
    //   team|<project>|add=<address>|rate=<address>=<text>   the team window
    //                               opened, edited, OK: "saved" or why not
    //   work|<notes>|<project>|<category>|<seconds>   a session of the member
    //                               signed in
    //   worked|<prefix>             "notes|member|stored rate in cents", sorted
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        const QString& verb = f[0];
        if (verb == "team") {
            const auto p = projectNamed(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            dialogs.asked.clear();
            AddEditProjectTeam window({p}, false);
            window.setAttribute(Qt::WA_DontShowOnScreen);
            window.show();
            ccAddEditTeam& team = *window.ccAddEditTeam1;
            for (const QString& op : f.mid(2)) {
                const QStringList w = op.split('=');
                if (w[0] == "add") {
                    team.txtEmailAddress->setText(w.value(1));
                    if (!team.AddButtonAction())
                        return {"not added: " + dialogs.asked.join(" / ")};
                    continue;
                }
                const int r = team.FindRow(w.value(1));
                if (w[0] != "rate" || r < 0)
                    return {"no edit " + op};
                if (team.lbTeam_CellClick(r, ccAddEditTeam::kRate))
                    return {"rate refused: " + dialogs.asked.join(" / ")};
                team.SetRate(r, w.value(2));
                team.lbTeam_CellAction(r, ccAddEditTeam::kRate);
            }
            window.pbOk->click();
            flush();
            return {window.Saved ? QStringLiteral("saved") : "not saved: " + dialogs.asked.join(" / ")};
        }
        if (verb == "work") {
            const auto p = projectNamed(f.value(2));
            const auto c = categoryNamed(f.value(3));
            if (!p || !c)
                return {"no project or category"};
            p->AddSession(Date::now(), f.value(4).toLongLong(), f.value(1), c, Currency(), Currency(), QString(), true,
                          false, app->EmployeeKeeper->GetCurrentEmployee(), false, QString(), true, false);
            flush();
            return {};
        }
        if (verb == "worked") {
            QStringList out;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Invisible() && s->Comment().startsWith(f.value(1)))
                    out << QStringList{s->Comment().mid(f.value(1).size()),
                                       s->myProject() ? s->myProject()->Name() : QStringLiteral("none"),
                                       s->Employee() ? s->Employee()->Email : QStringLiteral("nobody"),
                                       QString::number(s->StoredRate().toCentsRounded())}
                               .join('|');
            out.sort();
            return out;
        }
        return carryOut(line);
    }
    QStringList here(const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines)
            out << carry(l);
        return out;
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

QStringList named(const QStringList& lines, const QString& prefix) {
    QStringList out;
    for (const QString& l : lines)
        out << QString(l).replace(QStringLiteral("%1"), prefix);
    return out;
}

TEST_F(TeamChangesKeptAtASignOut, BosProgram) {
    if (!isOther())
        GTEST_SKIP() << "started by TeamChangesKeptAtASignOut.TheMemberGetsThemAndIsTold";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// c05, one row after another: the changes made while Ann's cycle runs, and
// Bo's sessions of the prefix on his copy afterwards. Bo may see the team's
// work, so a change of Ann's session is his news as much as the project's.
TEST_F(TeamChangesKeptAtASignOut, TheMemberGetsThemAndIsTold) {
    if (isOther())
        GTEST_SKIP();
    const struct Row {
        const char* id;
        QStringList here;
        QStringList bosCopy;
    } rows[] = {
        {"c05a ", {"rename-project|%1Alpha|%1Beta", "notes|%1ann|%1ann edited"},
         {"ann edited|%1Beta|ann@example.org|5000", "bo|%1Beta|bo@example.org|7500"}},
        {"c05b ", {"notes|%1ann|%1ann edited"},
         {"ann edited|%1Alpha|ann@example.org|5000", "bo|%1Alpha|bo@example.org|7500"}},
        {"c05c ", {"rename-project|%1Alpha|%1Beta"},
         {"ann|%1Beta|ann@example.org|5000", "bo|%1Beta|bo@example.org|7500"}},
        {"c05d ", {"delete|%1ann"}, {"bo|%1Alpha|bo@example.org|7500"}},
    };
    standins::ObjectStore store;
    QString why;
    ASSERT_TRUE(store.start(false, &why)) << why.toStdString();
    ASSERT_TRUE(dravik->ChangeWatcher);
    CloudChangeWatcher& watcher = *dravik->ChangeWatcher;
    const WatcherOnTheStore onTheStore(watcher, store);
    const int64_t bo = standins::UserNamed(QStringLiteral("bo@example.org")).id;
    S3 direct(standins::ObjectStore::kAccessKey, "x", "us-east-1", store.endpoint, standins::ObjectStore::kBucket);
    const QString bosStatus = QString::number(bo) + QStringLiteral("/status.txt");
    const auto tick = [&] {
        watcher.WriteOtherEmployees();
        return waitUntil([&] { return !watcher.WorkersRunning(); }, 20000);
    };

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    startOther(QStringLiteral("TeamChangesKeptAtASignOut.BosProgram"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const QString p = QString::fromLatin1(row.id);
        EXPECT_EQ(here(named({"category|%1Design|5000", "project|%1Alpha", "work|%1ann|%1Alpha|%1Design|3600",
                              "team|%1Alpha|add=bo@example.org|rate=bo@example.org=$75", "sync"},
                             p)),
                  QStringList({"saved", "synced"}));
        EXPECT_EQ(onOther(named({"sync", "work|%1bo|%1Alpha|%1Design|7200", "sync"}, p)),
                  QStringList({"synced", "synced"}));
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_TRUE(tick());
        const QString before = direct.StringDownload(bosStatus);

        server.request("/admin/fault", "{\"delay\": 4}");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
        EXPECT_EQ(here(named(row.here, p)), QStringList());
        flush();
        ASSERT_TRUE(dravik->SyncInProgress.load()) << "the cycle ended before the sign-out";
        dravik->Logout(false, true);
        flush();
        ASSERT_FALSE(DravikBase::ReadPendingRecords(user.name).empty()) << "nothing kept at the sign-out";
        ASSERT_TRUE(waitUntil([&] { return DravikBase::ReadPendingRecords(user.name).empty(); }, 120000))
            << "what the sign-out kept was never taken";
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
        flush();
        EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
        EXPECT_EQ(onOther({"sync", "worked|" + p}), QStringList{"synced"} + named(row.bosCopy, p));

        // Signed out, the team-write tick tells nobody; the user quits (the
        // quit's own tick first, as the program's quit does). What the
        // process held in memory goes with it: Bo, owed the news of what
        // the owed cycle sent, must wait with the account's pending records
        // for its next sign-in, all of this run that the next start reads.
        ASSERT_TRUE(tick());
        const QString told = direct.StringDownload(bosStatus);
        quit();
        bool kept = false;
        for (const auto& [kind, what] : DravikBase::ReadPendingRecords(user.name))
            kept = kept || (kind == QLatin1String("TEAM_MATE_OWED") && what == QString::number(bo));
        EXPECT_TRUE(kept || told != before) << "Bo is never told of what the owed cycle sent";

        // The next start signs in; its cycle tells him.
        ASSERT_NO_FATAL_FAILURE(startAgain());
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_TRUE(tick());
        const QString now = direct.StringDownload(bosStatus);
        EXPECT_TRUE(now.endsWith(",t") && now != before) << "Bo's status still holds \"" << now.toStdString() << "\"";
    }
    stopOther();
}

}  // namespace
