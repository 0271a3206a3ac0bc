// A session moved to another project through the project menu takes the
// category and the rate its new place gives it: the new project's default
// category when it had the old one's, the member's rate of the new project
// (0 included) before any category's, and the money of its hours at that
// rate; a second move back gives back what it had. The file keeps each.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class SessionsMovedAtTheirNewPlaces : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        app->Prefs->Rounding = QStringLiteral("none");
        me()->Email = QStringLiteral("ann@example.com");
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
        dev = newCategory(QStringLiteral("Dev"), Currency::fromUnits(120));
        review = newCategory(QStringLiteral("Review"), Currency::fromUnits(50));
        // Alpha pays Ann 150 whatever the work; Beta goes by the category;
        // Gamma pays her nothing and has no default category.
        alpha = newProject(QStringLiteral("Alpha"));
        alpha->SetDefaultCategory(design);
        EXPECT_TRUE(alpha->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency::fromUnits(150), false));
        beta = newProject(QStringLiteral("Beta"));
        beta->SetDefaultCategory(dev);
        gamma = newProject(QStringLiteral("Gamma"));
        gamma->SetDefaultCategory(app->CatKeeper->GetNoCategory());
        EXPECT_TRUE(gamma->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency(), false));
    }
    std::shared_ptr<Category> design, dev, review;
    std::shared_ptr<Project> alpha, beta, gamma;
};

}  // namespace

// D1, D2, D3, D5, D7. 1 h 30 min each; money worked by hand.
TEST_F(SessionsMovedAtTheirNewPlaces, TakeTheCategoryRateAndMoneyOfTheirNewProject) {
    struct Row {
        const char* id;
        std::shared_ptr<Project> from;
        std::shared_ptr<Category> category;
        std::optional<Currency> handRate;  // set by the rate sheet before the move
        std::shared_ptr<Project> to;
        std::shared_ptr<Category> after;
        Currency rate;
        const char* money;
    };
    const Row rows[] = {
        {"D1 the old default follows", beta, dev, std::nullopt, alpha, design, Currency::fromUnits(150), "225"},
        {"D1 into a project of category rates", alpha, design, std::nullopt, beta, dev, Currency::fromUnits(120), "180"},
        {"D2 a chosen category stays", alpha, review, std::nullopt, beta, review, Currency::fromUnits(50), "75"},
        {"D2 a chosen category under a member rate", beta, review, std::nullopt, alpha, review, Currency::fromUnits(150),
         "225"},
        {"D3 a member rate of 0", beta, dev, std::nullopt, gamma, dev, Currency(), "0"},
        {"D3 out of a member rate of 0", gamma, review, std::nullopt, beta, review, Currency::fromUnits(50), "75"},
        {"D5 no default category there", alpha, design, std::nullopt, gamma, design, Currency(), "0"},
        {"D7 a rate of four places, the rules change", beta, dev, Currency::fromRaw(333330), alpha, design,
         Currency::fromUnits(150), "225"},
    };
    int k = 0;
    for (const Row& r : rows) {
        auto s = r.from->AddSession(Date::now(), 5400, QString::fromLatin1(r.id), r.category, Currency(), Currency(),
                                    QStringLiteral("S-move-%1").arg(++k), true, false, nullptr, false, QString(), true,
                                    false);
        s->SetTheCategory(r.category);
        s->UpdateRate();
        if (r.handRate)
            s->SetRate(*r.handRate);
        s->SetProject(r.to, true);  // what the project menu of a row does
    }
    for (int pass = 0; pass < 2; ++pass) {
        k = 0;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.id) + (pass ? ", reopened" : ", as moved"));
            auto s = app->SessionKeeper->GetSession(QStringLiteral("S-move-%1").arg(++k));
            ASSERT_TRUE(s);
            ASSERT_TRUE(s->myProject());
            EXPECT_EQ(s->myProject()->Name(), r.to->Name());
            EXPECT_EQ(s->TheCategory()->Name(), r.after->Name());
            EXPECT_EQ(s->Rate(), r.rate);
            EXPECT_EQ(s->GetMoney(true, false).toString(), QString::fromLatin1(r.money));
        }
        if (pass == 0)
            ASSERT_TRUE(projectsSavedAndReopened());
    }
}

// D7: moved there and back, a session bills as it did before; its rate of
// four places comes back where the rules are the same as when it was set.
TEST_F(SessionsMovedAtTheirNewPlaces, MovedThereAndBackBillAsBefore) {
    auto s = beta->AddSession(Date::now(), 3 * 3600, QStringLiteral("there and back"), review, Currency(), Currency(),
                              QString(), true, false, nullptr, false, QString(), true, false);
    s->SetTheCategory(review);
    s->SetRate(Currency::fromRaw(333330));  // 33.333 an hour: 3 h is 99.999, billed 100.00
    EXPECT_EQ(s->GetMoney(true, false).toString(), QStringLiteral("100"));
    s->SetProject(alpha, true);
    EXPECT_EQ(s->TheCategory(), review);
    EXPECT_EQ(s->Rate(), Currency::fromUnits(150));
    EXPECT_EQ(s->GetMoney(true, false).toString(), QStringLiteral("450"));
    s->SetProject(beta, true);
    EXPECT_EQ(s->TheCategory(), review);
    EXPECT_EQ(s->Rate(), Currency::fromUnits(50)) << "the rules of Beta, the hand rate was left in Alpha";
    EXPECT_EQ(s->GetMoney(true, false).toString(), QStringLiteral("150"));
}
