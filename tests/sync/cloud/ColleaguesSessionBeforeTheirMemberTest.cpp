// A colleague's session reaches this copy before the colleague can be a team
// member here: the colleague's employee row has not arrived, or arrived
// without a name. Until then the session stands under the signed-in member;
// a change made to it here meanwhile (its notes) must not hand the
// colleague's hour to the signed-in member on every copy, and once the
// colleague's named row comes the session is theirs, under their name.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class ColleaguesSessionBeforeTheirMember : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        dravik->MyBroadcaster->Register(app->SessionKeeper);
        peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                   "(501, 'Bo', 'Ek', 'bo@x.org', 501)");
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
            QStringLiteral("('P-shared', 'ann@example.org', 9, '1', '1'), ('P-shared', 'bo@x.org', 9, '1', '1'), "
                           "('P-shared', 'eve@example.org', 9, '1', '1')"),
            project));
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->SessionKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        project.reset();
        RecordsOnCloud::TearDown();
    }
    std::shared_ptr<Project> project;
};

// F1, kind 12: Eve's (90) hour, with her row missing or nameless.
TEST_F(ColleaguesSessionBeforeTheirMember, AChangeHereKeepsTheColleaguesHourHers) {
    const struct {
        const char* id;
        const char* before;  // what the session's cycle brings of Eve's employee row
        const char* named;   // the later cycle that names her
    } cases[] = {
        {"row not yet here", "",
         "INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (90, 'Eve', 'Stone', 'eve@example.org', "
         "90)"},
        {"row without a name", "INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (90, '', '', "
                               "'eve@example.org', 90);",
         "UPDATE employee SET first = 'Eve', last = 'Stone' WHERE guid = 90"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString uid = QStringLiteral("S-eve-%1").arg(++k);
        peek->exec("DELETE FROM employee WHERE guid = 90");
        if (auto eve = app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("90")))
            app->EmployeeKeeper->Remove(eve, false);
        ASSERT_NO_FATAL_FAILURE(arrive(
            QString::fromLatin1(c.before) +
            QStringLiteral("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, "
                           "notes, last_modified, zgroup_id) VALUES ('%1', 'P-shared', '', '90', 1773000000, 3600, "
                           "'eve''s hour', 1773000000, 9)")
                .arg(uid)));
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);

        s->SetComment(QStringLiteral("eve's hour, checked"));
        written();
        EXPECT_EQ(peek->rows("SELECT employee_guid, notes FROM session WHERE guid = '" + uid + "'").join(',').toStdString(),
                  "90|eve's hour, checked")
            << "the edit here gave Eve's hour to the signed-in member";

        ASSERT_NO_FATAL_FAILURE(arrive(QString::fromLatin1(c.named)));
        ASSERT_TRUE(s->Employee());
        EXPECT_EQ(s->Employee()->GetUID().toStdString(), "90");
        EXPECT_EQ(s->Employee()->GetName().toStdString(), "Eve Stone");
        EXPECT_EQ(s->Comment().toStdString(), "eve's hour, checked");
        written();
        EXPECT_EQ(peek->rows("SELECT employee_guid FROM session WHERE guid = '" + uid + "'").join(',').toStdString(),
                  "90");
    }
}

}  // namespace
