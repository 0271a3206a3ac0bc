// Remove Team Members on a list filled before another person came into the
// file: Delete Person on the one person the list shows leaves the newcomer,
// so it is asked and done, not refused as if the file would be left empty.
#include "tests/app/clients/TeamMembersFixture.h"

#include "model/money/Currency.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/ManagerBoxEmployee.h"
#include "windows/clients/EmployeeManagerLocal.h"

namespace {

using Answer = UserDialogs::Answer;

class TeamWindowsCountPeopleOfNow : public TeamMembersFixture {
protected:
    // A file someone else kept: the user is none of the people listed.
    void SetUp() override {
        TeamMembersFixture::SetUp();
        app->EmployeeKeeper->Remove(me);
    }
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<cEmployee>& m) {
        ASSERT_NE(p->AddSession(Date::now(), minutes * 60, "w", nullptr, Currency(), Currency(), QString(), true,
                                false, m, false, QString(), true, false),
                  nullptr);
    }
    static int rowOf(EmployeeManagerLocal* w, const std::shared_ptr<cEmployee>& m) {
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->data(0, ManagerBoxEmployee::kUIDRole).toString() == m->UID)
                return i;
        return -1;
    }
    void deleteIn(EmployeeManagerLocal* w, const std::shared_ptr<cEmployee>& m) {
        const int row = rowOf(w, m);
        ASSERT_GE(row, 0);
        selectRow(w, row);
        dialogs.answers = {Answer::Action};
        w->DeleteBut_Action();
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
        flush();
    }
    // Minutes of the visible sessions of the project of that name; -1 once
    // the project is gone.
    int minutes(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.empty())
            return -1;
        int64_t seconds = 0;
        for (const auto& s : found[0]->GetAllSessions())
            if (!s->Invisible())
                seconds += s->DurationNotIncludingRunningTimer();
        return int(seconds / 60);
    }
};

const QString kKeepOne = QStringLiteral("You must keep at least one person in this file.");

// C20: the window opened on Dana alone; Lee came afterwards (an import).
// Deleting Dana leaves Lee, so it is asked and done, not refused.
TEST_F(TeamWindowsCountPeopleOfNow, C20_APersonWhoCameAfterTheWindowOpened) {
    auto dana = member("Dana Lee");
    auto plan = add("Plan");
    auto quay = add("Quay");
    work(plan, 120, dana);
    EmployeeManagerLocal* w = window();
    auto lee = member("Lee Wong");
    work(quay, 60, lee);
    flush();

    dialogs.asked.clear();
    ASSERT_NO_FATAL_FAILURE(deleteIn(w, dana));
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_NE(dialogs.asked[0], kKeepOne);
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(dana->UID), nullptr);
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(lee->UID), lee);
    EXPECT_EQ(minutes("Plan"), -1);
    EXPECT_EQ(minutes("Quay"), 60);
}

}  // namespace
