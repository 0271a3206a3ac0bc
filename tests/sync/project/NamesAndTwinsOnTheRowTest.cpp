// A project's name cut for its cloud column with a character outside the
// Basic Multilingual Plane at the cut, tax rates whose hundred-thousandths
// are not exact in binary, and a row for one of two projects whose names
// differ only in letter case.
#include "ProjectRowFixture.h"

#include "model/client/Contact.h"

// D1, D2
TEST_F(ProjectCloudRow, ANameIsCutBetweenCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    struct Case {
        const char* what;
        QString name, sent;
    };
    const Case cases[] = {
        // The column counts characters: an emoji is one, never cut in half.
        {"emoji just past the cut", QString(100, 'a') + emoji, QString(100, 'a')},
        {"emoji as the last character", QString(99, 'a') + emoji + "bb", QString(99, 'a') + emoji},
        {"120 plain characters", QString(120, 'n'), QString(100, 'n')},
        {"exactly 100", QString(100, 'n'), QString(100, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        acme->SetName(c.name);
        EXPECT_EQ(acme->SyncExport()->GetPublicData()->value("name").toString(), c.sent);
        EXPECT_EQ(acme->Name(), c.name) << "the name here stays whole";
    }
}

// C3
TEST_F(ProjectCloudRow, TaxRatesTravelInWholeTenThousandths) {
    struct Case {
        double rate;
        qint64 sent;
    };
    // 1.15 * 10000 and 0.57 * 10000 fall just under the whole number in binary.
    const Case cases[] = {{8.25, 82500}, {1.15, 11500}, {0.57, 5700}, {7.0, 70000}, {-1.0, -10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        acme->Contact->TaxRate = c.rate;
        acme->Contact->TaxRate2 = c.rate;
        const auto data = acme->SyncExport()->GetPublicData();
        EXPECT_EQ(data->value("billing_taxrate").toLongLong(), c.sent);
        EXPECT_EQ(data->value("billing_taxrate2").toLongLong(), c.sent);
        // ... and the other copy reads back the rate typed here.
        auto copy = newProject(QStringLiteral("Copy"));
        copy->SyncImport(textRow(copy, {{"billing_taxrate", QString::number(c.sent)}}));
        EXPECT_DOUBLE_EQ(copy->Contact->TaxRate, c.rate);
    }
}

// D4
TEST_F(ProjectCloudRow, ARowForOneOfTwoCaseTwinsChangesThatOneOnly) {
    auto upper = newProject(QStringLiteral("Design"));
    auto lower = newProject(QStringLiteral("design"));
    upper->SetNotes(QStringLiteral("upper notes"));
    upper->SetIconColor(0x112233);
    lower->SetNotes(QStringLiteral("lower notes"));
    lower->SetIconColor(0x445566);
    ownedByMe(upper);
    ownedByMe(lower);
    flush();

    auto row = textRow(lower, {{"notes", QStringLiteral("from the other copy")},
                               {"icon_color", QString::number(0x778899)}});
    EXPECT_TRUE(app->ProjectKeeper->ReceiveBC(QVariant::fromValue(row)));
    flush();

    EXPECT_EQ(lower->Notes(), QStringLiteral("from the other copy"));
    EXPECT_EQ(lower->IconColor(), 0x778899u);
    EXPECT_EQ(upper->Notes(), QStringLiteral("upper notes"));
    EXPECT_EQ(upper->IconColor(), 0x112233u);
    EXPECT_EQ(upper->Name(), QStringLiteral("Design"));
    EXPECT_EQ(lower->Name(), QStringLiteral("design"));
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(lower->UID()), lower);
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(upper->UID()), upper);
}

// C4
TEST_F(ProjectCloudRow, BudgetsFromTheOtherCopyArriveToTheCent) {
    struct Case {
        const char* hours;
        const char* cents;
        double hoursHere;
        qint64 moneyRaw;  // ten-thousandths
    };
    // Hundredths whose quotient by 100 falls just under the amount in binary.
    const Case cases[] = {
        {"29", "115", 0.29, 11500}, {"57", "57", 0.57, 5700}, {"1001", "100100", 10.01, 10010000},
        {"-29", "-115", -0.29, -11500}, {"0", "0", 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cents);
        acme->SyncImport(textRow(acme, {{"budget_hours", QString::fromUtf8(c.hours)},
                                        {"budget_money", QString::fromUtf8(c.cents)}}));
        EXPECT_DOUBLE_EQ(acme->BudgetedHours(), c.hoursHere);
        EXPECT_EQ(acme->BudgetedMoney(), Currency::fromRaw(c.moneyRaw));
        // ... and this copy sends back what it took.
        const auto data = acme->SyncExport()->GetPublicData();
        EXPECT_EQ(data->value("budget_hours").toLongLong(), QString::fromUtf8(c.hours).toLongLong());
        EXPECT_EQ(data->value("budget_money").toLongLong(), QString::fromUtf8(c.cents).toLongLong());
    }
}
