// Remove Team Members on members of one name, on the user's own member under
// another letter case, and on members renamed while the window is open:
// Delete Person takes the selected row's member and that member's work only,
// with the hours and money the projects bill afterwards worked out by hand,
// here and after a second run.
#include "tests/app/clients/TeamMembersFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/money/Currency.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/ManagerBoxEmployee.h"
#include "windows/clients/EmployeeManagerLocal.h"

namespace {

using Answer = UserDialogs::Answer;

class TeamMembersRemovedByRow : public TeamMembersFixture {
protected:
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<cEmployee>& m,
              const std::shared_ptr<Category>& kind) {
        ASSERT_NE(p->AddSession(Date::now(), minutes * 60, "w", kind, Currency(), Currency(), QString(), true, false,
                                m, false, QString(), true, false),
                  nullptr);
    }
    std::shared_ptr<Category> category(const QString& name, int64_t rate) {
        auto c = std::make_shared<Category>();
        c->SetName(name);
        c->SetRate(Currency::fromUnits(rate));
        app->CatKeeper->AddNewCategory(c, false);
        return c;
    }
    // "h:mm $money" of the visible sessions of the one project of that name;
    // "gone" when there is none.
    QString billed(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.empty())
            return QStringLiteral("gone");
        int64_t seconds = 0;
        Currency money;
        for (const auto& s : found[0]->GetAllSessions()) {
            if (s->Invisible())
                continue;
            seconds += s->DurationNotIncludingRunningTimer();
            money = money + s->GetMoney(true, false);
        }
        return QStringLiteral("%1:%2 $%3")
            .arg(seconds / 3600)
            .arg((seconds / 60) % 60, 2, 10, QChar('0'))
            .arg(money.toDouble(), 0, 'f', 2);
    }
    // The UIDs of the members whose visible sessions remain, sorted.
    QStringList workers() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Employee() && !out.contains(s->Employee()->UID))
                out << s->Employee()->UID;
        out.sort();
        return out;
    }
    std::shared_ptr<cEmployee> memberAt(EmployeeManagerLocal* w, int row) const {
        return app->EmployeeKeeper->GetEmployeeByUID(
            w->Box->topLevelItem(row)->data(0, ManagerBoxEmployee::kUIDRole).toString());
    }
    static int rowOfMember(EmployeeManagerLocal* w, int nth, const QString& name) {
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == name && nth-- == 0)
                return i;
        return -1;
    }
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
        flush();
    }
    void saveAndReopen() {
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
    }
};

// F1, F4, F5, F6: Drafting bills $50.00 an hour, Review $80.00. On Plan: the
// first Dana Lee 2:00 Drafting ($100.00), the second Dana Lee 1:00 Review
// ($80.00), Sam 1:30 Review ($120.00): 4:30 $300.00. On Quay only the second
// Dana Lee: 1:00 Drafting ($50.00).
TEST_F(TeamMembersRemovedByRow, TwinsOfOneNameAndWhatTheProjectsBill) {
    struct Case {
        const char* id;
        int row;  // which "Dana Lee" row, from the top
        Answer answer;
    };
    const Case cases[] = {
        {"F1 the lower row", 1, Answer::Action},
        {"F1 the upper row", 0, Answer::Action},
        {"F6 Cancel", 1, Answer::Cancel},
    };
    // Plan and Quay afterwards: with the second Dana gone, with the first
    // gone, and untouched.
    const QStringList secondGone{"3:30 $220.00", "gone"}, firstGone{"2:30 $200.00", "1:00 $50.00"},
        untouched{"4:30 $300.00", "1:00 $50.00"};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            if (m != me)
                app->EmployeeKeeper->Remove(m);
        ++round;
        auto dana1 = member("Dana Lee");
        auto dana2 = member("Dana Lee");
        auto sam = member("Sam Roe");
        auto drafting = category(QStringLiteral("Drafting %1").arg(round), 50);
        auto review = category(QStringLiteral("Review %1").arg(round), 80);
        auto plan = add("Plan");
        auto quay = add("Quay");
        work(plan, 120, dana1, drafting);
        work(plan, 60, dana2, review);
        work(plan, 90, sam, review);
        work(quay, 60, dana2, drafting);
        ASSERT_EQ(billed("Plan"), "4:30 $300.00");
        ASSERT_EQ(billed("Quay"), "1:00 $50.00");
        EmployeeManagerLocal* w = window();
        const int row = rowOfMember(w, c.row, "Dana Lee");
        ASSERT_GE(row, 0);
        // Which record the row stands for: the list's rows follow the store.
        selectRow(w, row);
        const auto chosen = memberAt(w, row);
        ASSERT_TRUE(chosen == dana1 || chosen == dana2);
        const auto other = chosen == dana1 ? dana2 : dana1;
        // The rows of one name may come in either order: the figures follow
        // the record the chosen row stands for.
        const QStringList want = c.answer == Answer::Cancel ? untouched : chosen == dana2 ? secondGone : firstGone;
        const QString planWant = want[0], quayWant = want[1];
        dialogs.answers = {c.answer};
        dialogs.asked.clear();
        w->DeleteBut_Action();
        EXPECT_EQ(dialogs.asked.size(), 1);
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(billed("Plan"), planWant);
        EXPECT_EQ(billed("Quay"), quayWant);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(other->UID), other);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(sam->UID), sam);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(chosen->UID) == nullptr, c.answer != Answer::Cancel);
        EXPECT_EQ(w->Box->topLevelItemCount(), c.answer == Answer::Cancel ? 4 : 3);
        const QString chosenUID = chosen->UID;
        delete w;
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(billed("Plan"), planWant);
        EXPECT_EQ(billed("Quay"), quayWant);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(chosenUID) == nullptr, c.answer != Answer::Cancel);
    }
}

// F2: the user's own member under another letter case is refused before the
// count check, with nothing deleted.
TEST_F(TeamMembersRemovedByRow, TheUsersOwnMemberInOtherCase) {
    me->Rename("me myself", "MM", true);
    auto dana = member("Dana Lee");
    auto plan = add("Plan");
    work(plan, 60, me, nullptr);
    EmployeeManagerLocal* w = window();
    selectRow(w, rowOfMember(w, 0, "me myself"));
    dialogs.asked.clear();
    w->DeleteBut_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"You cannot delete yourself (me myself)"});
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(me->UID), me);
    EXPECT_EQ(billed("Plan"), "1:00 $0.00");
}

// F3: a member renamed while the window lists them. Sam takes Dana
// Lee's name: the row that read "Dana Lee" from the start still stands for
// Dana, and Sam's work is never what goes.
TEST_F(TeamMembersRemovedByRow, RenamedWhileTheWindowListsThem) {
    auto sam = member("Sam Roe");
    auto dana = member("Dana Lee");
    auto drafting = category("Drafting", 50);
    auto plan = add("Plan");
    work(plan, 120, dana, drafting);
    work(plan, 60, sam, drafting);
    work(plan, 30, me, drafting);
    EmployeeManagerLocal* w = window();
    const int danaRow = rowOfMember(w, 0, "Dana Lee");
    ASSERT_GE(danaRow, 0);
    ASSERT_EQ(memberAt(w, danaRow), dana);
    app->EmployeeKeeper->Rename("Dana Lee", "DL", sam);
    flush();
    QApplication::processEvents();
    ASSERT_EQ(sam->GetName(), "Dana Lee");
    const int row = [&] {
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->data(0, ManagerBoxEmployee::kUIDRole).toString() == dana->UID)
                return i;
        return -1;
    }();
    ASSERT_GE(row, 0);
    selectRow(w, row);
    dialogs.answers = {Answer::Action};
    dialogs.asked.clear();
    w->DeleteBut_Action();
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(sam->UID), sam) << "Sam stays";
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(dana->UID), nullptr) << dialogs.asked.join('|').toStdString();
    EXPECT_EQ(billed("Plan"), "1:30 $75.00");
    EXPECT_EQ(workers(), (QStringList{me->UID, sam->UID}));
}

}  // namespace
