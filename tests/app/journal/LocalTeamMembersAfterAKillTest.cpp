// Team members of an imported file (local ones, which never go to the cloud)
// renamed or given other initials only in the journal when the run is
// killed: the next start shows them as the user left them, as it does the
// user's other edits of the same moment.
#include "tests/app/journal/JournalFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

namespace {

class LocalTeamMembersAfterAKill : public JournalFixture {
protected:
    // "name|initials" of every team member but the file's owner, sorted.
    QStringList others() {
        QStringList out;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            if (m && m->isLocalEmployee() && m->GetName() != QStringLiteral("Ann Smith"))
                out << m->GetName() + u'|' + m->Initials();
        out.sort();
        return out;
    }
};

// K8 (added after reading): a local member's change reaches the journal.
TEST_F(LocalTeamMembersAfterAKill, RenamedAndReInitialledMembersComeBack) {
    auto web = loadNewFile();
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Stone"), QStringLiteral("BS"));
    auto cy = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Cy Young"), QStringLiteral("CY"));
    ASSERT_TRUE(bob && cy);
    // The file keeps a member with their sessions.
    addSession(web, 1200, QStringLiteral("Bob's hour"))->SetEmployee(bob);
    addSession(web, 600, QStringLiteral("Cy's ten minutes"))->SetEmployee(cy);
    ASSERT_TRUE(File::SaveFile());
    ASSERT_EQ(others(), (QStringList{"Bob Stone|BS", "Cy Young|CY"}));

    bob->Rename(QStringLiteral("Robert Stone"), QStringLiteral("RS"), false);
    cy->Rename(QStringLiteral("Cy Young"), QStringLiteral("CJY"), false);
    ASSERT_NO_FATAL_FAILURE(killAndStart());
    EXPECT_EQ(others(), (QStringList{"Cy Young|CJY", "Robert Stone|RS"})) << "after the kill";
    const auto hour = sessionNoted(QStringLiteral("Bob's hour"));
    ASSERT_TRUE(hour);
    ASSERT_TRUE(hour->Employee());
    EXPECT_EQ(hour->Employee()->GetName(), QStringLiteral("Robert Stone"));

    ASSERT_NO_FATAL_FAILURE(startFromFileOnDisk());
    EXPECT_EQ(others(), (QStringList{"Cy Young|CJY", "Robert Stone|RS"})) << "after a clean end";
}

}  // namespace
