// A category's new rate given to its sessions in either edit category dialog,
// and a category deleted in a manager with its hours handed to another, while
// the main window's list shows the sessions under their category: the lines
// and the subtotal show the amounts worked out by hand, as a fresh build of
// the list shows them.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/main/CatChanger_o.h"
#include "tests/support/ModalScript.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/clients/Delete_ChangeCat.h"

#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace {
class RatesReachList : public MainWindowProgram {
protected:
    void deliver() { deliverPosts(*app); }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

std::shared_ptr<Category> named(Shell& a, const QString& name) {
    for (const auto& c : a.CatKeeper->GetAll(true))
        if (c && c->Name() == name)
            return c;
    return nullptr;
}

// Deletes "Build" in a manager, its hours going to "Fit", and presses OK.
void deleteBuildIntoFit(Shell& a, bool simple) {
    auto build = named(a, QStringLiteral("Build"));
    auto fit = named(a, QStringLiteral("Fit"));
    ASSERT_TRUE(build && fit);
    ModalScript script;
    script.then([fit](QWidget* w) {
        auto* d = qobject_cast<Delete_ChangeCat*>(w);
        ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
        d->CatMenu->SetCurrent(fit);
        d->OkBut->click();
    });
    auto pick = [&build](CategoryListBox* list) {
        list->clearSelection();
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->CategoryAt(i) == build)
                list->topLevelItem(i)->setSelected(true);
    };
    if (simple) {
        CategoryManager_old w;
        pick(w.CatBox);
        w.Delete();
        w.OK();
    } else {
        CategoryManager_w w;
        pick(w.CatBox);
        w.CatBox->Delete();
        w.OK();
    }
    EXPECT_EQ(script.pending(), 0u) << "the replacement was asked";
}
}  // namespace

// L1-L6. "Build" at $60.00 an hour holds 0:30 at its rate ($30.00) and 1:00
// at a custom $80.00 ($80.00): $110.00 under it. "Fit" at $20.00 holds 1:00
// at its rate ($20.00).
TEST_F(RatesReachList, LinesAndSubtotalsShowTheAmountsGiven) {
    struct Case {
        const char* name;
        std::function<void(Shell&)> change;
        QStringList money;  // the subtotal rows' money cells, in list order
    };
    const auto editRate = [](bool simple, QRadioButton* EditCategoryDialogBase::*option) {
        return [simple, option](Shell& a) {
            std::unique_ptr<EditCategoryDialogBase> d;
            if (simple) {
                auto* s = new EditCategoryDialog_old;
                s->Init(nullptr, named(a, QStringLiteral("Build")));
                d.reset(s);
            } else {
                auto* f = new EditCategoryDialog;
                f->Init(nullptr, named(a, QStringLiteral("Build")));
                d.reset(f);
            }
            d->Rate_f->setText(QStringLiteral("$90"));
            (d.get()->*option)->setChecked(true);
            ASSERT_TRUE(d->ChangeCategory());
        };
    };
    const Case cases[] = {
        // 0:30 and 1:00 at $90.00: $45.00 + $90.00.
        {"L1 all sessions", editRate(false, &EditCategoryDialogBase::ApplyAll), {"$135.00", "$20.00"}},
        {"L2 all sessions, simple dialog", editRate(true, &EditCategoryDialogBase::ApplyAll), {"$135.00", "$20.00"}},
        // The custom $80.00 stays: $45.00 + $80.00.
        {"L3 without a custom rate", editRate(false, &EditCategoryDialogBase::ApplySpecific), {"$125.00", "$20.00"}},
        {"L4 without a custom rate, simple dialog", editRate(true, &EditCategoryDialogBase::ApplySpecific),
         {"$125.00", "$20.00"}},
        // Build's hours under Fit, each keeping its rate or taking Fit's:
        // either way one subtotal row, Fit's, is left.
        {"L5 deleted into another, manager", [](Shell& a) { deleteBuildIntoFit(a, false); }, {}},
        {"L6 deleted into another, simple manager", [](Shell& a) { deleteBuildIntoFit(a, true); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(design, true, false);
        auto build = Category::make(QStringLiteral("Build"), Currency::fromUnits(60), 0x446688, QString());
        app->CatKeeper->AddNewCategory(build, true);
        auto fit = Category::make(QStringLiteral("Fit"), Currency::fromUnits(20), 0x446688, QString());
        app->CatKeeper->AddNewCategory(fit, true);
        design->AddSession(Date::now(), 1800, QStringLiteral("half"), build, Currency(), Currency(), QString(), true,
                           false, nullptr, false, QString(), true, false);
        auto custom = design->AddSession(Date::now(), 3600, QStringLiteral("custom"), build, Currency(), Currency(),
                                         QString(), true, false, nullptr, false, QString(), true, false);
        custom->SetRate(Currency::fromUnits(80));
        design->AddSession(Date::now(), 3600, QStringLiteral("fit"), fit, Currency(), Currency(), QString(), true,
                           false, nullptr, false, QString(), true, false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        MainWindow* main = nullptr;
        // Under each category, its sessions.
        SessionBox_o* list = mainListOfAllSessions(*app, main, {3}, true);
        ASSERT_NE(list, nullptr);
        list->UpdateSessions();
        deliver();
        const QString before = listing(*list);
        ASSERT_TRUE(before.contains(QStringLiteral("$110.00"))) << before.toStdString();

        dialogs.asked.clear();
        ASSERT_NO_FATAL_FAILURE(c.change(*app));
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        deliver();
        const QString after = listing(*list);
        QStringList subtotals;
        for (const QString& line : after.split(QLatin1Char('\n')))
            // The default data's empty "No Category" row aside.
            if (line.startsWith(QLatin1Char('S')) && !line.contains(QStringLiteral("No Category")))
                subtotals << line.section(QStringLiteral(" | "), 2, 2).trimmed();
        if (!c.money.isEmpty())
            EXPECT_EQ(subtotals, c.money) << after.toStdString();
        else
            EXPECT_EQ(subtotals.size(), 1) << after.toStdString();
        list->UpdateSessions();
        deliver();
        EXPECT_EQ(after.toStdString(), listing(*list).toStdString()) << "against a fresh build";
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}
