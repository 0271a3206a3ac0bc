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
