// A category's rate as the edit category dialog shows it: confirmed untouched,
// or typed again exactly as shown, it is the rate it was, and the sessions
// that carried it keep it, in every locale a user types in. Rates reach a
// category with more than cents: typed in the new category dialog, or from
// another computer.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypedLocales.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/NewCategoryDialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class CategoryRatesReadBackAsShown : public ClientWindowsFixture {
protected:
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        site = add("Site");
        addSession(site, 600);
    }
    std::shared_ptr<Project> site;
    int n = 0;
};

// C20: over every rate to the ten-thousandth and every typed locale, the
// rate field retyped as shown with "Only sessions without a custom rate";
// the caption over the choice names that same rate.
TEST_F(CategoryRatesReadBackAsShown, ARateRetypedAsShownIsTheRateItWas) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    EXPECT_TRUE(rc::check("rate retyped as shown", [this] {
        const std::string locale = *TypedLocale();
        const int64_t raw = *rc::gen::inRange<int64_t>(1, 100'000'000'000);  // up to 10,000,000.0000
        ScopedLocale inLocale(QString::fromStdString(locale));
        const Currency rate = Currency::fromRaw(raw);
        auto c = Category::make(QStringLiteral("Rate %1").arg(++n), rate, 0x112233, QString());
        app->CatKeeper->AddNewCategory(c, true);
        auto s = site->AddSession(Date::now(), 3600, QStringLiteral("at %1").arg(n), c, Currency(), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true, false);
        RC_ASSERT(s->Rate() == rate);
        EditCategoryDialog d;
        d.Init(nullptr, c);
        d.show();
        const QString shown = d.Rate_f->text();
        d.Rate_f->selectAll();
        d.Rate_f->del();
        d.Rate_f->insert(shown);
        RC_ASSERT(d.Rate_f->text() == shown);
        // The rate the sessions are about to get, as the user typed it.
        RC_ASSERT(d.ApplyBox->title() == QStringLiteral("For this category, change rate to ") + shown +
                                             QStringLiteral(" for:  "));
        d.ApplySpecific->setChecked(true);
        dialogs.asked.clear();
        d.OK->click();
        RC_ASSERT(dialogs.asked.isEmpty());
        RC_ASSERT(c->Rate() == rate);
        RC_ASSERT(s->Rate() == rate);
    }));
}

// C21: a rate typed in the new category dialog in the user's own format,
// read as the amount meant.
TEST_F(CategoryRatesReadBackAsShown, ARateTypedInTheNewCategoryDialogIsTheAmountMeant) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    struct Case {
        const char* locale;
        const char* typed;
        int64_t raw;
    };
    const Case cases[] = {
        {"en_US", "12.50", 125'000},   {"en_US", "$1,234.5", 12'345'000}, {"en_US", "12.345", 123'450},
        {"de_DE", "12,50", 125'000},   {"de_DE", "1.234,5", 12'345'000},  {"fr_FR", "12,5", 125'000},
        {"en_IN", "1,23,456", 1'234'560'000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.locale) + " " + k.typed);
        ScopedLocale inLocale(QString::fromLatin1(k.locale));
        const QString name = QStringLiteral("Typed %1").arg(++n);
        NewCategoryDialog d;
        d.Init(nullptr);
        d.show();
        d.Name_f->setText(name);
        d.Rate_f->setText(QString::fromUtf8(k.typed));
        dialogs.asked.clear();
        d.OK->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        std::shared_ptr<Category> made;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name() == name)
                made = c;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Rate(), Currency::fromRaw(k.raw));
    }
}

}  // namespace
