// An archived category given a new rate through either edit dialog: its
// sessions billed and unbilled, with and without a custom rate, in a team
// project and an archived one, and an expense in it. The rates the options
// give, the ticks kept, the expense's amount untouched, and the same figures
// after the projects are written to the data file and read back.
#include "tests/windows/categories/CategoryFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"

#include <QRadioButton>

namespace {

class ArchivedCategoryRerated : public CategoryFixture {
protected:
    // Notes name the sessions, so they are found again after a reopen.
    static constexpr const char* kNotes[] = {"unbilled", "billed", "billed custom", "team", "archived project"};

    std::shared_ptr<Session> byNotes(const QString& notes) {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (size_t i = 1; i < p->Sessions.size(); ++i)
                if (p->Sessions[i]->Comment() == notes)
                    return p->Sessions[i];
        return nullptr;
    }
    // Writes the projects block and reads it back into emptied stores.
    void projectsSavedAndReopened() {
        flush();
        DiskIO out;
        ASSERT_TRUE(app->ProjectKeeper->Write(out, false));
        const QStringList lines = out.Lines();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        DiskIO in;
        for (const QString& line : lines)
            in.Append(line, false);
        ASSERT_TRUE(app->ProjectKeeper->Read(in, 24, ImportStyle{}));
        flush();
    }
};

// A3, A4, A6 (expense), billed ticks: Admin, archived, bills $40 an hour;
// member Bob has $90 in the team project. Each session is one hour.
TEST_F(ArchivedCategoryRerated, EachOptionGivesItsRatesAndKeepsTicksAndExpenses) {
    struct Case {
        const char* row;
        bool simple;
        const char* option;
        // unbilled, billed, billed custom, team, archived project
        double rates[5];
    };
    const Case cases[] = {
        {"full: all", false, "all", {60, 60, 60, 90, 60}},
        {"full: without a custom rate", false, "specific", {60, 60, 55, 90, 60}},
        {"simple: all", true, "all", {60, 60, 60, 90, 60}},
        {"simple: without a custom rate", true, "specific", {60, 60, 55, 90, 60}},
        {"simple: new sessions only", true, "new", {40, 40, 55, 40, 40}},
    };
    const bool ticked[] = {false, true, true, false, true};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString tag = QString::number(++round);
        auto admin = newCategory(QStringLiteral("Admin ") + tag, units(40));
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob ") + tag, QString());
        bob->Email = QStringLiteral("bob%1@example.com").arg(tag);
        auto plain = newProject(QStringLiteral("Office ") + tag);
        auto team = newProject(QStringLiteral("Team ") + tag);
        team->SetEmployeeRateByEmail(bob->Email, units(90), false);
        auto old = newProject(QStringLiteral("Old ") + tag);
        std::shared_ptr<Session> s[5];
        s[0] = newSession(plain, 3600, tag + kNotes[0], admin);
        s[1] = newSession(plain, 3600, tag + kNotes[1], admin);
        s[2] = newSession(plain, 3600, tag + kNotes[2], admin);
        s[2]->SetRate(units(55));
        s[3] = newSession(team, 3600, tag + kNotes[3], admin);
        s[3]->SetEmployee(bob);
        s[3]->SetRate(units(40));  // at the category's rate, not the member's
        s[4] = newSession(old, 3600, tag + kNotes[4], admin);
        for (int i = 0; i < 5; ++i)
            s[i]->SetTicked(ticked[i]);
        auto expense = plain->AddExpense(Date::now(), 0, tag + QStringLiteral("taxi"), admin, units(120), Currency(),
                                         QString(), true, false, nullptr, true, QString(), true);
        ASSERT_NE(expense, nullptr);
        old->SetArchived(true);
        admin->SetArchived(true);
        flush();
        ASSERT_EQ(s[0]->StoredRate(), units(40));

        std::unique_ptr<EditCategoryDialogBase> d = dialogFor(c.simple, admin);
        d->show();
        d->Rate_f->setText(QStringLiteral("$60"));
        // An archived category is offered "New Sessions Only" in the simple
        // dialog alone.
        EXPECT_EQ(d->ApplyNew->isVisible(), c.simple);
        QRadioButton* pick = QLatin1String(c.option) == "all"        ? d->ApplyAll
                             : QLatin1String(c.option) == "specific" ? d->ApplySpecific
                                                                     : d->ApplyNew;
        pick->setChecked(true);
        ASSERT_TRUE(d->ChangeCategory());
        d.reset();
        flush();
        EXPECT_EQ(admin->Rate(), units(60));
        EXPECT_TRUE(admin->Archived());

        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            for (int i = 0; i < 5; ++i) {
                auto now = byNotes(tag + kNotes[i]);
                ASSERT_NE(now, nullptr) << kNotes[i];
                EXPECT_EQ(now->StoredRate(), units(c.rates[i])) << kNotes[i];
                EXPECT_EQ(now->GetMoney(true, true), units(c.rates[i])) << kNotes[i] << ": one hour's money";
                EXPECT_EQ(now->GetTicked(), ticked[i]) << kNotes[i];
                EXPECT_EQ(now->TheCategory(), admin) << kNotes[i];
            }
            auto taxi = byNotes(tag + QStringLiteral("taxi"));
            ASSERT_NE(taxi, nullptr);
            EXPECT_TRUE(taxi->IsExpense());
            EXPECT_EQ(taxi->ExpenseAmount(), units(120));
            EXPECT_EQ(taxi->GetMoney(true, true), units(120));
            EXPECT_TRUE(taxi->GetTicked());
        };
        check("at once");
        ASSERT_NO_FATAL_FAILURE(projectsSavedAndReopened());
        check("after a reopen");
    }
}

}  // namespace

#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

// A3, A4 through the managers: Admin ($40, archived) edited from the full
// manager's archived list or the simple manager's one list; $60 for sessions
// without a custom rate; then the manager's OK. A billed hour at $40 and a
// billed custom $55 hour: $60.00 and $55.00, both still billed, Admin still
// archived and still in the archived list.
TEST_F(ArchivedCategoryRerated, ThroughEitherManagersEditAndOk) {
    for (const bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple manager" : "full manager");
        const QString tag = simple ? QStringLiteral("S ") : QStringLiteral("F ");
        auto admin = newCategory(tag + QStringLiteral("Admin"), units(40));
        newCategory(tag + QStringLiteral("Design"), units(50));
        auto site = newProject(tag + QStringLiteral("Site"));
        auto billed = newSession(site, 3600, tag + QStringLiteral("billed"), admin);
        auto custom = newSession(site, 3600, tag + QStringLiteral("custom"), admin);
        custom->SetRate(units(55));
        billed->SetTicked(true);
        custom->SetTicked(true);
        admin->SetArchived(true);
        flush();

        bool offeredNew = !simple;
        modal->then([&](QWidget* w) {
            auto* d = qobject_cast<EditCategoryDialogBase*>(w);
            ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
            EXPECT_EQ(d->Name_f->text(), tag + QStringLiteral("Admin"));
            d->Rate_f->setText(QStringLiteral("$60"));
            offeredNew = d->ApplyNew->isVisible();
            d->ApplySpecific->setChecked(true);
            d->OK->click();
        });
        std::unique_ptr<QDialog> w;
        if (simple) {
            auto* m = new CategoryManager_old;
            w.reset(m);
            m->show();
            selectRows(m->CatBox, {rowOf(m->CatBox, admin)});
            m->EditBut->click();
            EXPECT_EQ(modal->pending(), 0u);
            m->OKBut->click();
        } else {
            auto* m = new CategoryManager_w;
            w.reset(m);
            m->show();
            giveFocus(m->ArchiveBox);
            selectRows(m->ArchiveBox, {rowOf(m->ArchiveBox, admin)});
            m->EditBut->click();
            EXPECT_EQ(modal->pending(), 0u);
            EXPECT_GE(rowOf(m->ArchiveBox, admin), 0);
            m->OKBut->click();
        }
        w.reset();
        flush();
        EXPECT_EQ(offeredNew, simple) << "New Sessions Only is offered for an archived category in the simple one only";
        EXPECT_EQ(admin->Rate(), units(60));
        EXPECT_TRUE(admin->Archived());
        EXPECT_EQ(billed->StoredRate(), units(60));
        EXPECT_EQ(custom->StoredRate(), units(55));
        EXPECT_TRUE(billed->GetTicked());
        EXPECT_TRUE(custom->GetTicked());
        EXPECT_EQ(billed->GetMoney(true, true), units(60));
    }
}

}  // namespace
