// Removing a team member with their sessions deletes the projects that held
// only that member's work, and nothing else: not a project of the user's
// that has no session yet, not a project whose name the member's project
// shares (in letter case or exactly), not the user's own work in a project
// both worked in. Each way a member is removed is a row.

#include "tests/model/RecordsFixture.h"

namespace {

// Runs one scenario once per way of removing a member: it builds six projects holding the user's
// sessions, Dana's, both or none, removes Dana, then compares each project and its remaining
// sessions with a table. The stores are shared by the rows, so each pass ends by emptying them
// before the same project names are used again.
class RemovingMembers : public RecordsFixture {};

// F1
TEST_F(RemovingMembers, OnlyProjectsLeftWithoutWorkGoAndNamesakesStay) {
    enum Way { BeforeCloudSync, RemoveWithSessions, StoreRemovesMember };
    const struct {
        const char* row;
        Way way;
    } rows[] = {
        {"the question before cloud sync, Remove others", BeforeCloudSync},
        {"the team-member manager's delete with sessions", RemoveWithSessions},
        {"the project store's removal of the member", StoreRemovesMember},
    };
    // Set on the class, not on one keeper object, so a single call serves every row and the asker
    // is cleared after the loop.
    cEmployeeKeeper::SetRemoveOthersAsker([] { return cEmployeeKeeper::RemoveOthersAnswer::RemoveOthers; });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        // Dana must be a separate member: were she the user, the sessions meant as hers would be
        // the user's own and the expectations would mean nothing.
        ASSERT_TRUE(dana && dana != me());
        // The session is created first and then reassigned to Dana, which is what makes it her
        // work.
        const auto hers = [&](const std::shared_ptr<Project>& p, int64_t seconds) {
            newSession(p, seconds, QStringLiteral("dana"))->SetEmployeeField(dana);
        };
        auto emptyNew = newProject(QStringLiteral("Empty new"));
        auto design = newProject(QStringLiteral("Design"));
        newSession(design, 3600, QStringLiteral("ann design"));
        auto designTwin = newProject(QStringLiteral("design"));
        hers(designTwin, 1800);
        auto web = newProject(QStringLiteral("Web"));
        newSession(web, 2400, QStringLiteral("ann web"));
        auto webTwin = newProject(QStringLiteral("Web"));
        hers(webTwin, 1200);
        // The one project with work from both: of 600 and 900 seconds, just the user's 600 may
        // remain.
        auto mixed = newProject(QStringLiteral("Mixed"));
        newSession(mixed, 600, QStringLiteral("ann mixed"));
        hers(mixed, 900);
        flush();

        switch (row.way) {
        case BeforeCloudSync: ASSERT_TRUE(app->EmployeeKeeper->RemoveLocalEmployees()); break;
        case RemoveWithSessions: app->EmployeeKeeper->Remove(dana, true); break;
        case StoreRemovesMember: app->ProjectKeeper->RemoveEmployee(dana); break;
        }
        flush();

        // Lists the visible, undeleted sessions as "comment=seconds", for example "ann mixed=600",
        // so a wrong owner or a changed duration shows in the failure text.
        const auto work = [](const std::shared_ptr<Project>& p) {
            QStringList out;
            for (const auto& s : p->GetAllSessions())
                if (!s->Invisible() && !s->Deleted())
                    out << s->Comment() + QLatin1Char('=') + QString::number(s->GetTimeUnrounded());
            return out;
        };
        // The shared pointers keep removed projects alive, so their deleted flag can still be
        // read.
        const struct {
            const char* name;
            std::shared_ptr<Project> project;
            bool stays;
            QStringList work;
        } expected[] = {
            {"Empty new", emptyNew, true, {}},
            {"Design", design, true, {"ann design=3600"}},
            {"design (hers only)", designTwin, false, {}},
            {"Web", web, true, {"ann web=2400"}},
            {"Web (hers only)", webTwin, false, {}},
            {"Mixed", mixed, true, {"ann mixed=600"}},
        };
        for (const auto& e : expected) {
            SCOPED_TRACE(e.name);
            EXPECT_EQ(!e.project->Deleted(), e.stays);
            // Looked up by UID, since two projects are named "Web" and a name could find the wrong
            // one.
            EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(e.project->UID()) != nullptr, e.stays);
            if (e.stays)
                EXPECT_EQ(work(e.project), e.work);
        }
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        // Removes Dana if she is still in the store, so the next row can create her afresh.
        if (app->EmployeeKeeper->GetEmployeeByUID(dana->UID))
            app->EmployeeKeeper->Remove(dana, false);
    }
    cEmployeeKeeper::SetRemoveOthersAsker({});
}

}  // namespace
