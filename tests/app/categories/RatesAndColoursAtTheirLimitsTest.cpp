// Rates typed with more decimals than money keeps, and colours of every form
// a category can carry, through the new and edit category dialogs: the rate
// stored is the typed one to the ten-thousandth, the sessions re-rated take
// that same rate, a rename leaves the colour alone, and the data file read
// back holds the same.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "settings/Preferences_o.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/NewCategoryDialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class RatesAndColoursAtTheirLimits : public ClientWindowsFixture {
protected:
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        addSession(add("Web"), 600);
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    std::shared_ptr<Category> byUid(const QString& uid) const {
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->UID() == uid)
                return c;
        return nullptr;
    }
    std::shared_ptr<Category> named(const QString& name) const {
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name() == name)
                return c;
        return nullptr;
    }
    std::shared_ptr<Session> sessionOf(const std::shared_ptr<Category>& c, int64_t seconds) {
        auto s = addSession(add(QStringLiteral("Site %1").arg(++n)), seconds);
        s->SetTheCategory(c);
        return s;
    }
    int n = 0;
};

struct TypedRate {
    const char* typed;
    int64_t raw;  // ten-thousandths of a unit
    const char* caption;  // the rate the edit dialog's apply caption names: the
                          // rate to be stored, with its digits past the cents
};
// Worked by hand: rounded to the nearest ten-thousandth, none of them at a tie.
const TypedRate kRates[] = {
    {"12.345678", 123'457, "$12.3457"},     {"1234.56789", 12'345'679, "$1234.5679"},
    {"45.99999", 460'000, "$46.00"},        {"0.00006", 1, "$0.0001"},
    {"$0.12346", 1'235, "$0.1235"},         {"99.99996", 1'000'000, "$100.00"},
};

// R1: typed in the new category dialog; read back from the file.
TEST_F(RatesAndColoursAtTheirLimits, ARateWithManyDecimalsIsKeptToTheTenThousandth) {
    ScopedLocale inLocale(QStringLiteral("en_US"));
    QStringList uids;
    for (const TypedRate& k : kRates) {
        SCOPED_TRACE(k.typed);
        const QString name = QStringLiteral("Typed %1").arg(++n);
        NewCategoryDialog d;
        d.Init(nullptr);
        d.Name_f->setText(name);
        d.Rate_f->setText(QString::fromLatin1(k.typed));
        dialogs.asked.clear();
        d.OK->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        auto made = named(name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Rate(), Currency::fromRaw(k.raw));
        uids << made->UID();
    }
    flush();
    ASSERT_TRUE(File::SaveFile());
    reopen();
    for (int i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(kRates[i].typed);
        auto back = byUid(uids[i]);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Rate(), Currency::fromRaw(kRates[i].raw));
    }
}

// R1 in the edit dialog, with "All Sessions": the category and each of its
// sessions take the rate to the ten-thousandth, and the caption names that
// rate, not one rounded to cents; read back from the file.
TEST_F(RatesAndColoursAtTheirLimits, SessionsReratedTakeTheSameManyDecimalRate) {
    ScopedLocale inLocale(QStringLiteral("en_US"));
    for (const bool simple : {false, true}) {
        for (const TypedRate& k : kRates) {
            SCOPED_TRACE(std::string(simple ? "simple, " : "full, ") + k.typed);
            auto c = Category::make(QStringLiteral("Edited %1").arg(++n), Currency::fromUnits(10), 0, QString());
            app->CatKeeper->AddNewCategory(c, true);
            auto s = sessionOf(c, 3600);
            const QString uid = c->UID(), sessionUid = s->GetUID();
            std::unique_ptr<EditCategoryDialogBase> d;
            if (simple) {
                auto* e = new EditCategoryDialog_old;
                e->Init(nullptr, c);
                d.reset(e);
            } else {
                auto* e = new EditCategoryDialog;
                e->Init(nullptr, c);
                d.reset(e);
            }
            d->Rate_f->setText(QString::fromLatin1(k.typed));
            EXPECT_EQ(d->ApplyBox->title().toStdString(),
                      (QStringLiteral("For this category, change rate to ") + k.caption + QStringLiteral(" for:  "))
                          .toStdString());
            d->ApplyAll->setChecked(true);
            dialogs.asked.clear();
            d->OK->click();
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
            EXPECT_EQ(c->Rate(), Currency::fromRaw(k.raw));
            EXPECT_EQ(s->StoredRate(), Currency::fromRaw(k.raw));
            d.reset();
            flush();
            ASSERT_TRUE(File::SaveFile());
            reopen();
            auto back = byUid(uid);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->Rate(), Currency::fromRaw(k.raw));
            std::shared_ptr<Session> backSession;
            for (const auto& p : app->ProjectKeeper->GetAllProjects())
                for (size_t i = 1; i < p->Sessions.size(); ++i)
                    if (p->Sessions[i]->GetUID() == sessionUid)
                        backSession = p->Sessions[i];
            ASSERT_NE(backSession, nullptr);
            EXPECT_EQ(backSession->StoredRate(), Currency::fromRaw(k.raw));
        }
    }
}

// E3: a rename in either edit dialog leaves the category's colour as it was,
// whatever its form (black, white, with a top byte set as a phone's colour
// can carry), and the file read back holds it; a new category is black.
TEST_F(RatesAndColoursAtTheirLimits, ARenameLeavesEveryColourAlone) {
    const uint32_t colours[] = {0x000000u, 0xCC3300u, 0xFFFFFFu, 0xFF112233u, 0x80000000u, 0xFFFFFFFFu, 0x01000001u};
    for (const bool simple : {false, true}) {
        for (const uint32_t colour : colours) {
            SCOPED_TRACE(std::string(simple ? "simple, " : "full, ") + QString::number(colour, 16).toStdString());
            auto c = Category::make(QStringLiteral("Coloured %1").arg(++n), Currency::fromUnits(10), colour, QString());
            app->CatKeeper->AddNewCategory(c, true);
            const QString uid = c->UID();
            const QString renamed = QStringLiteral("Renamed %1").arg(n);
            if (simple) {
                EditCategoryDialog_old d;
                d.Init(nullptr, c);
                d.Name_f->setText(renamed);
                d.OK->click();
            } else {
                EditCategoryDialog d;
                d.Init(nullptr, c);
                d.Name_f->setText(renamed);
                d.OK->click();
            }
            EXPECT_EQ(c->Name(), renamed);
            EXPECT_EQ(c->theColor(), colour);
            flush();
            ASSERT_TRUE(File::SaveFile());
            reopen();
            auto back = byUid(uid);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->Name(), renamed);
            EXPECT_EQ(back->theColor(), colour);
        }
    }
    NewCategoryDialog d;
    d.Init(nullptr);
    d.Name_f->setText(QStringLiteral("Fresh"));
    d.OK->click();
    auto fresh = named(QStringLiteral("Fresh"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->theColor(), 0u);
    flush();
    ASSERT_TRUE(File::SaveFile());
    reopen();
    ASSERT_NE(named(QStringLiteral("Fresh")), nullptr);
    EXPECT_EQ(named(QStringLiteral("Fresh"))->theColor(), 0u);
}

}  // namespace
