// While the signed-in member works without syncing, the team's owner adds a
// member, renames one, removes that one and later adds it back. At each next
// sync the member store follows, and the sessions each member worked stay
// that member's, under the name the team now gives. A member's row leaving
// the database brings no change (no deletion of a member is gathered): the
// member stays, with its sessions and its last name; its row coming back
// lands on that same record, so a later rename reaches the sessions too.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/QtPrinters.h"

namespace {

class TeamMembersChangedWhileAway : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                   "(501, 'Bo', 'Ek', 'bo@x.org', 501), (77, 'Ann', 'Lind', 'ann@example.org', 77)");
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
            QStringLiteral("('P-shared', 'ann@example.org', 9, '1', '1'), ('P-shared', 'bo@x.org', 9, '1', '1')"),
            project));
        ASSERT_TRUE(app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("501")));
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        project.reset();
        CloudFixture::TearDown();
    }
    // The name of the store's member of that UID, "gone" without.
    QString held(const char* uid) {
        const auto m = app->EmployeeKeeper->GetEmployeeByUID(QString::fromLatin1(uid));
        return m ? m->GetName() : QStringLiteral("gone");
    }
    // "notes=member UID:member name" of every visible session of the
    // project, sorted.
    QStringList worked() {
        QStringList out;
        for (const auto& s : project->GetAllSessions())
            if (!s->Invisible())
                out << s->Comment() + "=" + (s->Employee() ? s->Employee()->GetUID() + ":" + s->Employee()->GetName()
                                                           : QStringLiteral("none"));
        out.sort();
        return out;
    }
    std::shared_ptr<Project> project;
};

// D1, D3-like member changes, one after another, with work in between.
TEST_F(TeamMembersChangedWhileAway, TheStoreFollowsAndEveryoneKeepsTheirSessions) {
    auto bo = app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("501"));
    auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(ann);
    const QString me = ann->GetUID() + ":" + ann->GetName();
    auto mine = project->AddSession(Date::now(), 1800, QStringLiteral("mine"), nullptr, Currency(), Currency(),
                                    QString(), true, false, ann, false, QString(), true, false);
    auto his = project->AddSession(Date::now(), 3600, QStringLiteral("his"), nullptr, Currency(), Currency(),
                                   QString(), true, false, bo, false, QString(), true, false);
    ASSERT_TRUE(mine && his);
    bo.reset();
    const struct {
        const char* what;
        const char* sql;
        const char* bo;  // the store's 501 afterwards
        const char* cy;  // the store's 502 afterwards
        const char* hisName;
        bool changes = true;  // the sync finds something to bring
    } steps[] = {
        {"Cy joins", "INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (502, 'Cy', 'Doe', "
                     "'cy@x.org', 502)",
         "Bo Ek", "Cy Doe", "Bo Ek"},
        {"Bo renamed", "UPDATE employee SET first = 'Bob', last = 'Ek-Li', initials = NULL WHERE guid = 501",
         "Bob Ek-Li", "Cy Doe", "Bob Ek-Li"},
        {"Bo removed", "DELETE FROM employee WHERE guid = 501", "Bob Ek-Li", "Cy Doe", "Bob Ek-Li", false},
        {"Bo back", "INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (501, 'Bob', 'Ek-Li', "
                    "'bo@x.org', 501)",
         "Bob Ek-Li", "Cy Doe", "Bob Ek-Li"},
        {"Bo renamed once back", "UPDATE employee SET first = 'Robert' WHERE guid = 501", "Robert Ek-Li",
         "Cy Doe", "Robert Ek-Li"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Offline: a little more of Ann's own work first.
        advance(60);
        mine->SetComment(QStringLiteral("mine"));
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        peek->exec(QString::fromLatin1(s.sql));
        EXPECT_EQ(sync(), s.changes);
        EXPECT_EQ(held("501"), QString::fromLatin1(s.bo));
        EXPECT_EQ(held("502"), QString::fromLatin1(s.cy));
        EXPECT_EQ(worked(), (QStringList{"his=501:" + QString::fromLatin1(s.hisName), "mine=" + me}));
        EXPECT_EQ(app->EmployeeKeeper->GetCurrentEmployee(), ann);
    }
}

}  // namespace
