// The team window's Delete Person on a team with per-member rates and two
// members whose names differ only in case (or not at all): what the projects
// hold and bill afterwards, worked out by hand, here and after a second run;
// a second window's stale row; Cancel.
#include "tests/app/clients/TeamMembersFixture.h"

#include "tests/support/QtPrinters.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/money/Currency.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "ui/main/ManagerBoxEmployee.h"
#include "windows/clients/EmployeeManagerLocal.h"

namespace {

using Answer = UserDialogs::Answer;

class TeamMemberDeletionBills : public TeamMembersFixture {
protected:
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<cEmployee>& m,
              const std::shared_ptr<Category>& kind = nullptr) {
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
    // "h:mm $money" of the visible sessions of the one project of that name,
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
    static int rowNamed(EmployeeManagerLocal* w, int nth, const QString& name) {
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == name && nth-- == 0)
                return i;
        return -1;
    }
};

// T1-T4: work of the kind "Drafting" bills $50.00 an hour and "Survey"
// $40.00; on Design Sam's own rate is $80.00 and his twin's $60.00. Me 2:00 ($100.00), Sam 1:30 ($120.00) and the
// twin 1:00 ($60.00) on Design; the twin 0:30 ($20.00) alone on Build.
TEST_F(TeamMemberDeletionBills, WhatTheProjectsBillAfterADeletion) {
    struct Case {
        const char* id;
        QString twinName;
        int deleteTwin;  // 1: the twin's row, 0: Sam's row
        Answer answer;
        QString design, build;
        QStringList members;
    };
    const Case cases[] = {
        {"T1", "sam roe", 1, Answer::Action, "3:30 $220.00", "gone", {"Me Myself", "Sam Roe"}},
        {"T1 other row", "sam roe", 0, Answer::Action, "3:00 $160.00", "0:30 $20.00", {"Me Myself", "sam roe"}},
        {"T2", "Sam Roe", 1, Answer::Action, "3:30 $220.00", "gone", {"Me Myself", "Sam Roe"}},
        {"T4", "sam roe", 1, Answer::Cancel, "4:30 $280.00", "0:30 $20.00", {"Me Myself", "Sam Roe", "sam roe"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            if (m != me)
                app->EmployeeKeeper->Remove(m);
        ++round;
        auto sam = member("Sam Roe");
        sam->Email = QStringLiteral("sam%1@example.com").arg(round);
        auto twin = member(c.twinName);
        twin->Email = QStringLiteral("twin%1@example.com").arg(round);
        auto drafting = category(QStringLiteral("Drafting %1").arg(round), 50);
        auto survey = category(QStringLiteral("Survey %1").arg(round), 40);
        auto design = add("Design");
        design->SetEmployeeRateByEmail(sam->Email, Currency::fromUnits(80), false);
        design->SetEmployeeRateByEmail(twin->Email, Currency::fromUnits(60), false);
        auto build = add("Build");
        work(design, 120, me, drafting);
        work(design, 90, sam, drafting);
        work(design, 60, twin, drafting);
        work(build, 30, twin, survey);
        ASSERT_EQ(billed("Design").toStdString(), "4:30 $280.00");
        ASSERT_EQ(billed("Build").toStdString(), "0:30 $20.00");
        EmployeeManagerLocal* w = window();
        const int row = c.deleteTwin ? rowNamed(w, c.twinName == "Sam Roe" ? 1 : 0, c.twinName)
                                     : rowNamed(w, 0, "Sam Roe");
        ASSERT_GE(row, 0);
        selectRow(w, row);
        dialogs.answers = {c.answer};
        w->DeleteBut_Action();
        EXPECT_EQ(billed("Design").toStdString(), c.design.toStdString());
        EXPECT_EQ(billed("Build").toStdString(), c.build.toStdString());
        QStringList left;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            left << m->GetName();
        left.sort();  // the store keeps no order of its own
        EXPECT_EQ(left, c.members);
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
        delete w;
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
        EXPECT_EQ(billed("Design").toStdString(), c.design.toStdString());
        EXPECT_EQ(billed("Build").toStdString(), c.build.toStdString());
    }
}

// T5: two team windows open; the first deletes the twin; the second, whose
// list still shows the twin's row, beeps on Delete and deletes nobody, not
// Sam, whose name matches the row's in other case.
TEST_F(TeamMemberDeletionBills, AStaleRowInASecondWindowDeletesNobody) {
    auto sam = member("Sam Roe");
    auto twin = member("sam roe");
    auto design = add("Design");
    work(design, 120, me);
    work(design, 90, sam);
    work(design, 60, twin);
    EmployeeManagerLocal* a = window();
    EmployeeManagerLocal* b = window();
    selectRow(a, rowNamed(a, 0, "sam roe"));
    dialogs.answers = {Answer::Action};
    a->DeleteBut_Action();
    ASSERT_EQ(billed("Design").section(' ', 0, 0), "3:30");
    const int stale = rowNamed(b, 0, "sam roe");
    ASSERT_GE(stale, 0);
    selectRow(b, stale);
    dialogs.asked.clear();
    dialogs.answers = {Answer::Action};
    const int beeps = dialogs.beeps;
    b->DeleteBut_Action();
    EXPECT_EQ(dialogs.beeps, beeps + 1);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(sam->UID), sam);
    EXPECT_EQ(billed("Design").section(' ', 0, 0), "3:30");
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
}

}  // namespace
