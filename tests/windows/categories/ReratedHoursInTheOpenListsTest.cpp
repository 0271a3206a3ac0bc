// A new category rate given to recorded sessions, seen in a main window's
// session list that is open behind the dialog: the money on the subtotal
// rows follows at once, worked out by hand. Drafting bills $100 an hour;
// 1h30 at its rate ($150.00) and 2h at a custom $80 ($160.00) are recorded
// in Internal, whose other hours bill nothing.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "windows/categories/EditCategoryDialog.h"

#include <QRadioButton>

namespace {

class ReratedHours : public ViewWorld {
protected:
    // The money on the subtotal row that reads `label`, as the list shows it.
    QString moneyOn(const QString& label) {
        for (int i = 0; i < list()->RowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 13; ++c)
                if (!list()->Cell(i, c).trimmed().isEmpty())
                    cells << list()->Cell(i, c).trimmed();
            if (!cells.isEmpty() && cells.first() == label)
                return cells.last();
        }
        return QStringLiteral("(no row)");
    }
};

TEST_F(ReratedHours, SubtotalsShowTheMoneyOfTheNewRate) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    struct Case {
        const char* which;
        bool simple;
        QRadioButton* EditCategoryDialogBase::*apply;
        const char* internal;  // 1h30 and 2h at their rates after OK
    };
    const Case cases[] = {
        {"all sessions", false, &EditCategoryDialogBase::ApplyAll, "$385.00"},       // 165 + 220
        {"without a custom rate", false, &EditCategoryDialogBase::ApplySpecific, "$325.00"},  // 165 + 160
        {"new sessions only", false, &EditCategoryDialogBase::ApplyNew, "$310.00"},  // 150 + 160
        {"simple: all sessions", true, &EditCategoryDialogBase::ApplyAll, "$385.00"},
        {"simple: without a custom rate", true, &EditCategoryDialogBase::ApplySpecific, "$325.00"},
        {"simple: new sessions only", true, &EditCategoryDialogBase::ApplyNew, "$310.00"},
    };
    open(5);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        auto rated = Category::make(QStringLiteral("Drafting %1").arg(++round), Currency::fromUnits(100), 0x112233,
                                    QString());
        app->CatKeeper->AddNewCategory(rated, true);
        auto plain = session(internal, 2026, 12, 14, 9, 0, 5400, rated);
        auto custom = session(internal, 2026, 12, 14, 13, 0, 7200, rated);
        custom->SetRate(Currency::fromUnits(80));
        flush();
        ASSERT_TRUE(waitUntil([&] { settle(); return moneyOn("Internal") == "$310.00"; }, 2000)) << described();
        std::unique_ptr<EditCategoryDialogBase> d;
        if (c.simple) {
            auto* simple = new EditCategoryDialog_old;
            simple->Init(nullptr, rated);
            d.reset(simple);
        } else {
            auto* full = new EditCategoryDialog;
            full->Init(nullptr, rated);
            d.reset(full);
        }
        d->show();
        d->Rate_f->setText(QStringLiteral("$110"));
        ((*d).*c.apply)->setChecked(true);
        d->OK->click();
        d.reset();
        flush();
        EXPECT_TRUE(waitUntil([&] { settle(); return moneyOn("Internal") == QLatin1String(c.internal); }, 2000))
            << described();
        EXPECT_EQ(moneyOn("December"), QLatin1String(c.internal)) << described();
        // The next round starts from nothing billed.
        for (const auto& s : {plain, custom})
            s->SetRate(Currency());
        flush();
    }
}

}  // namespace

#include "tests/ui/main/PopupChoices.h"
#include "tests/windows/categories/CategoryFixture.h"
#include "ui/main/ReportsContainer.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

// A main window's report list subtotalled by category, open behind the
// category managers: "Design" ($100) holds 1h30 and its twin "design" ($50)
// 1h on one day.
class CategorySubtotalsBehindTheManagers : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    // Each category subtotal row as "name duration money", sorted.
    QStringList categoryRows() {
        QStringList out;
        for (int i = 0; i < list()->RowCount(); ++i) {
            if (!list()->IsRowASubtotal(i))
                continue;
            QStringList cells;
            for (int c = 0; c < 13; ++c)
                if (!list()->Cell(i, c).trimmed().isEmpty())
                    cells << list()->Cell(i, c).trimmed();
            if (!cells.isEmpty() && !cells.first().startsWith(QLatin1String("Total")))
                out << cells.join(QLatin1Char(' '));
        }
        out.sort(Qt::CaseSensitive);
        return out;
    }
    ModalScript modal;
};

// Deleting the twin into "Design" or "No Category", or renaming it, through
// either manager: the open list's subtotals follow at once, worked out by
// hand.
TEST_F(CategorySubtotalsBehindTheManagers, FollowADeletionAndARenameAtOnce) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    enum class Act { Rename, IntoDesign, IntoNoCategory };
    struct Case {
        const char* what;
        bool simple;
        Act act;
        QStringList after;
    };
    // The twin's hour was worked at $50: deleted into another category it
    // goes there and takes that category's rate, $100 or none.
    const Case cases[] = {
        {"deleted into Design", false, Act::IntoDesign, {"Design 2h 30m $250.00"}},  // 150 + 100
        {"deleted into No Category", false, Act::IntoNoCategory, {"Design 1h 30m $150.00", "No Category 1h 0m"}},
        {"renamed Drafting", false, Act::Rename, {"Design 1h 30m $150.00", "Drafting 1h 0m $50.00"}},
        {"simple: deleted into Design", true, Act::IntoDesign, {"Design 2h 30m $250.00"}},
        {"simple: deleted into No Category", true, Act::IntoNoCategory,
         {"Design 1h 30m $150.00", "No Category 1h 0m"}},
        {"simple: renamed Drafting", true, Act::Rename, {"Design 1h 30m $150.00", "Drafting 1h 0m $50.00"}},
    };
    open(5);
    view().SetShowDetails(true);
    window->TheUIState()->SetReportSubtotals({});
    window->TheUIState()->Update(true);
    settle();
    PopupChoices::pick(subtotals()->Popup1, QStringLiteral("Category"));
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& x : app->CatKeeper->GetAll(true))
            if (x != app->CatKeeper->GetNoCategory())
                app->CatKeeper->DeleteCategory(x, app->CatKeeper->GetNoCategory());
        auto upper = Category::make(QStringLiteral("Design"), Currency::fromUnits(100), 0x112233, QString());
        auto lower = Category::make(QStringLiteral("design"), Currency::fromUnits(50), 0x445566, QString());
        app->CatKeeper->AddNewCategory(upper, true);
        app->CatKeeper->AddNewCategory(lower, true);
        // Each round on a day of its own (3 to 8 December, where the world
        // has no hours), the range that day alone.
        const int day = 2 + ++round;
        view().SetLowDate(Date::fromLocalFields(2026, 12, day, 0, 0));
        view().SetHighDate(Date::fromLocalFields(2026, 12, day, 23, 59, 59));
        window->TheUIState()->Update(true);
        session(internal, 2026, 12, day, 9, 0, 5400, upper);
        auto b = session(internal, 2026, 12, day, 13, 0, 3600, lower);
        flush();
        ASSERT_TRUE(waitUntil([&] {
            settle();
            return categoryRows() == QStringList{"Design 1h 30m $150.00", "design 1h 0m $50.00"};
        }, 2000)) << categoryRows().join(" / ").toStdString() << "\n" << described();

        const auto rename = [](QWidget* d) {
            auto* edit = qobject_cast<EditCategoryDialogBase*>(d);
            ASSERT_NE(edit, nullptr) << d->windowTitle().toStdString();
            edit->Name_f->setText(QStringLiteral("Drafting"));
            edit->OK->click();
        };
        const auto replace = chooseReplacement(c.act == Act::IntoDesign ? upper : app->CatKeeper->GetNoCategory());
        if (c.simple) {
            CategoryManager_old w;
            selectRows(w.CatBox, {rowOf(w.CatBox, lower)});
            if (c.act == Act::Rename) {
                modal.then(rename);
                w.EditBut->click();
            } else {
                modal.then(replace);
                w.DeleteBut->click();
            }
            w.OKBut->click();
        } else {
            CategoryManager_w w;
            giveFocus(w.CatBox);
            selectRows(w.CatBox, {rowOf(w.CatBox, lower)});
            if (c.act == Act::Rename) {
                modal.then(rename);
                w.EditBut->click();
            } else {
                modal.then(replace);
                w.DeleteBut->click();
            }
            w.OKBut->click();
        }
        EXPECT_EQ(modal.pending(), 0u);
        flush();
        EXPECT_TRUE(waitUntil([&] { settle(); return categoryRows() == c.after; }, 2000))
            << categoryRows().join(" / ").toStdString() << "\n" << described();
        EXPECT_EQ(b->StoredRate(),
                  Currency::fromUnits(c.act == Act::Rename ? 50 : c.act == Act::IntoDesign ? 100 : 0));
    }
}

}  // namespace
