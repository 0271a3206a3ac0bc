// What a team member's deletion and a category's replacement leave standing:
// the money entered as expenses beside the member's hours, a deletion saved
// before the windows are updated again, the replacement chosen in the
// dialog while that category is renamed elsewhere, and the invoice tax rates
// that the data file keeps under other locales.
#include "tests/app/clients/TeamMembersFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Contact.h"
#include "model/session/Expense.h"
#include "model/session/Session.h"
#include "tests/support/ScopedLocale.h"
#include "ui/main/CatChanger_o.h"
#include "windows/clients/Delete_ChangeCat.h"

#include <QTreeWidget>

namespace {

using Answer = UserDialogs::Answer;

class WorkLeftByDeletions : public TeamMembersFixture {
protected:
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<cEmployee>& m) {
        p->AddSession(Date::now(), minutes * 60, QStringLiteral("work"), nullptr, Currency(), Currency(), QString(),
                      true, false, m, false, QString(), true, false);
    }
    void spend(const std::shared_ptr<Project>& p, int dollars, const std::shared_ptr<cEmployee>& m) {
        p->AddExpense(Date::now(), 0, QStringLiteral("fee"), nullptr, Currency::fromUnits(dollars), Currency(),
                      QString(), true, false, m, false, QString(), true);
    }
    // "0:30 X" per timed session and "$15.00 X" per expense, X the member's
    // name, in the order the project holds them.
    static QStringList entries(const std::shared_ptr<Project>& p) {
        QStringList out;
        for (const auto& s : p->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const QString who = s->Employee() ? s->Employee()->GetName() : QStringLiteral("?");
            if (s->IsExpense())
                out << QStringLiteral("$%1 ").arg(double(s->ExpenseAmount().toCentsRounded()) / 100, 0, 'f', 2) + who;
            else
                out << QStringLiteral("%1:%2 ")
                               .arg(s->DurationNotIncludingRunningTimer() / 3600)
                               .arg(s->DurationNotIncludingRunningTimer() / 60 % 60, 2, 10, QLatin1Char('0')) +
                           who;
        }
        return out;
    }
    std::shared_ptr<Category> category(const QString& name) {
        auto c = Category::make(name, Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(c, false);
        return c;
    }
    static int menuRowOf(const CatChanger_o* menu, const std::shared_ptr<Category>& c) {
        for (int i = 0; i < menu->count(); ++i)
            if (menu->CategoryAt(i) == c)
                return i;
        return -1;
    }
    void deleteMember(const QString& name) {
        EmployeeManagerLocal* w = window();
        int row = -1;
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == name)
                row = i;
        ASSERT_GE(row, 0) << name.toStdString();
        selectRow(w, row);
        dialogs.answers = {Answer::Action};
        w->DeleteBut_Action();
        delete w;
    }
};

// C31: Remove Team Members takes the member's hours and expenses; a project
// it leaves with the user's expense in it stays with that money, so does one
// that only ever held expenses; a project of only the member's entries goes.
// The same after a save and a second run.
TEST_F(WorkLeftByDeletions, C31_ExpensesBesideTheMembersHoursStay) {
    auto sam = member("Sam Roe");
    auto ads = add("Ads");
    auto fees = add("Fees");
    auto trip = add("Trip");
    work(ads, 60, sam);
    spend(ads, 50, me);
    spend(fees, 20, me);
    work(trip, 30, sam);
    spend(trip, 15, sam);
    deleteMember("Sam Roe");
    struct Case {
        const char* project;
        bool kept;
        QStringList entries;
    } cases[] = {{"Ads", true, {"$50.00 Me Myself"}}, {"Fees", true, {"$20.00 Me Myself"}}, {"Trip", false, {}}};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "at once" : "after a second run");
        if (pass == 1) {
            ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
            ASSERT_TRUE(File::SaveFile());
            reopen();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.project);
            const auto found = projectsNamed(c.project);
            ASSERT_EQ(found.size(), c.kept ? 1u : 0u);
            if (c.kept)
                EXPECT_EQ(entries(found[0]), c.entries);
        }
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Sam Roe")), nullptr);
    }
}

// C32: a deletion saved before the held-back window updates are released
// (a quit right after the answer) is in the file all the same.
TEST_F(WorkLeftByDeletions, C32_ADeletionSavedAtOnceIsKept) {
    auto sam = member("Sam Roe");
    auto solo = add("Solo");
    auto ours = add("Ours");
    work(solo, 60, sam);
    work(ours, 45, sam);
    work(ours, 15, me);
    deleteMember("Sam Roe");
    ASSERT_TRUE(File::SaveFile());
    reopen();
    EXPECT_TRUE(projectsNamed("Solo").empty());
    ASSERT_EQ(projectsNamed("Ours").size(), 1u);
    EXPECT_EQ(entries(projectsNamed("Ours")[0]), QStringList{"0:15 Me Myself"});
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Sam Roe")), nullptr);
}

// C33: the replacement chosen (or suggested) in the delete-category dialog
// is renamed elsewhere while the dialog is open: OK hands back that same
// record, without a question, never the default category in its place.
TEST_F(WorkLeftByDeletions, C33_AReplacementRenamedWhileTheDialogIsOpen) {
    struct Case {
        const char* id;
        bool suggested;  // else chosen in the menu
        const char* newName;
    } cases[] = {
        {"chosen, renamed", false, "Meals"},
        {"chosen, renamed in case", false, "FOOD"},
        {"chosen, renamed to the name the deleted one has in other case", false, "TRAVEL"},
        {"suggested, renamed", true, "Trips"},
        {"suggested, renamed in case", true, "food"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto travel = category("Travel");
        auto food = category("Food");
        category("Zoo");
        flush();
        Delete_ChangeCat d(travel, c.suggested ? food : nullptr);
        d.show();
        if (!c.suggested) {
            const int row = menuRowOf(d.CatMenu, food);
            ASSERT_GE(row, 0);
            ASSERT_TRUE(d.CatMenu->Choose(row));
        }
        food->SetName(c.newName);
        flush();
        dialogs.asked.clear();
        d.OkBut->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        EXPECT_EQ(d.CategoryDrop, food);
        EXPECT_EQ(d.CurrentCat->text(), "Travel");
        d.close();
        app->CatKeeper->DeleteCategory(travel, nullptr);
        app->CatKeeper->DeleteCategory(food, nullptr);
        flush();
    }
}

// C34: a project's two invoice tax rates come back from the data file as
// saved, whatever locale the program wrote and read it in.
TEST_F(WorkLeftByDeletions, C34_TaxRatesKeptUnderOtherLocales) {
    struct Case {
        const char* saveLocale;
        const char* readLocale;
    } cases[] = {{"de_DE", "de_DE"}, {"fr_FR", "fr_FR"}, {"ar_EG", "ar_EG"}, {"de_DE", "en_US"},
                 {"en_US", "de_DE"}, {"hi_IN", "fr_FR"}};
    struct Rates {
        const char* project;
        double rate, rate2;
    } rates[] = {{"Taxed", 8.25, 2.01}, {"Untaxed", -1, -1}, {"Whole", 19, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.saveLocale) + " -> " + c.readLocale);
        app->ProjectKeeper->EraseAll();
        for (const Rates& r : rates) {
            auto p = add(r.project);
            p->Contact->TaxRate = r.rate;
            p->Contact->TaxRate2 = r.rate2;
        }
        {
            ScopedLocale saving{QString::fromLatin1(c.saveLocale)};
            ASSERT_TRUE(File::SaveFile());
        }
        ScopedLocale reading{QString::fromLatin1(c.readLocale)};
        reopen();
        for (const Rates& r : rates) {
            SCOPED_TRACE(r.project);
            const auto found = projectsNamed(r.project);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_DOUBLE_EQ(found[0]->Contact->TaxRate, r.rate);
            EXPECT_DOUBLE_EQ(found[0]->Contact->TaxRate2, r.rate2);
        }
    }
}

}  // namespace
