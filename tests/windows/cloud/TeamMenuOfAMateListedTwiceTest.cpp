// The team-member menu of a shared project's session offers each member of
// the project's sharing group once, also when the local sync database holds
// one of them twice in that group (a row rewritten by a sync beside the old
// one, or written again by a second invitation).
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/sync/model/SignedInMemberFixture.h"
#include "ui/main/EmployeePopup.h"

#include <QAction>
#include <QMenu>

namespace {

class TeamMenuOfAMateListedTwice : public SignedInMemberFixture {
protected:
    void SetUp() override {
        SignedInMemberFixture::SetUp();
        app->Prefs->WinPrefSyncCloud = true;
        db->exec("DROP TABLE employee;"
                 "CREATE TABLE employee (guid INTEGER, first TEXT, last TEXT, email TEXT, zuser_id INTEGER,"
                 " zgroup_id INTEGER);");
        for (const auto& [name, uid] : {std::pair{"Bob Stone", "7"}, std::pair{"Cara Lee", "8"}}) {
            auto member = cEmployee::makeLocal(QString::fromLatin1(name), QStringLiteral("X"));
            member->SetUID(QString::fromLatin1(uid));
            app->EmployeeKeeper->AddEmployee(member);
        }
        project = newProject(QStringLiteral("Harbour"));
        project->SetGroup_id(5);
    }
    void TearDown() override {
        EmployeePopup::setRunner({});
        SignedInMemberFixture::TearDown();
    }
    std::shared_ptr<Project> project;
};

TEST_F(TeamMenuOfAMateListedTwice, EachMateIsOfferedOnce) {
    struct Case {
        const char* id;
        const char* rows;  // employee rows of the group, in the order written
        QStringList offered;
    };
    const Case cases[] = {
        {"c07", "(7, 'Bob', 'Stone', 'bob@example.org', 7, 5), (8, 'Cara', 'Lee', 'cara@example.org', 8, 5),"
                " (7, 'Bob', 'Stone', 'Bob@Example.org', 7, 5)",
         {QStringLiteral("Bob Stone"), QStringLiteral("Cara Lee")}},
        {"c07b", "(7, 'Bob', 'Stone', 'bob@example.org', 7, 5), (7, 'Bob', 'Stone', 'bob@example.org', 7, 5),"
                 " (8, 'Cara', 'Lee', 'cara@example.org', 8, 6)",
         {QStringLiteral("Bob Stone")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        db->exec("DELETE FROM employee");
        db->exec((QStringLiteral("INSERT INTO employee VALUES ") + QString::fromLatin1(c.rows)).toUtf8().constData());
        EmployeePopup::SessionArray sessions{newSession(project, 600)};
        EXPECT_EQ(EmployeePopup::OfferedNames(sessions), c.offered);
        // The menu the user sees: the members, a separator and the team entries.
        QStringList shown;
        EmployeePopup::setRunner([&shown](QMenu& menu, int, int) -> QAction* {
            for (QAction* a : menu.actions())
                if (a->data().value<std::shared_ptr<cEmployee>>())
                    shown << a->text();
            return nullptr;
        });
        EmployeePopup popup(sessions, 0, 0);
        EXPECT_EQ(shown, c.offered);
    }
}

}  // namespace
