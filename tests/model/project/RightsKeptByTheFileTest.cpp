// What a project keeps through the file saved and opened again: a team
// member who may not see its money still may not (so its row carries no
// client and never clears the one the owner set), and case twins among the
// projects and their default categories keep their own settings.
#include "tests/model/datafile/DataFileFixture.h"

#include "core/changes/DataToFromSync.h"

namespace {
class RightsKeptByTheFile : public DataFileFixture {};
}  // namespace

// A1
TEST_F(RightsKeptByTheFile, NoMoneyRightsStillSendNoClientAfterAReopen) {
    for (const bool money : {false, true}) {
        SCOPED_TRACE(money);
        const QString name = money ? QStringLiteral("Owned") : QStringLiteral("Shared");
        auto p = newProject(name);
        p->AllowedToSeeMoney = money;
        flush();
        ASSERT_TRUE(projectsSavedAndReopened());
        auto back = projectNamed(name);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->AllowedToSeeMoney, money);
        EXPECT_EQ(back->SyncExport()->GetPublicData()->contains("client_guid"), money);
    }
}

// D4: case twins among the projects and among their default categories keep
// their own settings through the file.
TEST_F(RightsKeptByTheFile, CaseTwinsKeepTheirOwnSettingsAfterAReopen) {
    auto upperCat = newCategory(QStringLiteral("Build"), Currency::fromUnits(60));
    auto lowerCat = newCategory(QStringLiteral("build"), Currency::fromUnits(80));
    auto upper = newProject(QStringLiteral("Design"));
    auto lower = newProject(QStringLiteral("design"));
    upper->SetDefaultCategory(lowerCat);
    upper->SetHourlyRate(Currency::fromUnits(50));
    upper->SetIconColor(0x112233u);
    lower->SetDefaultCategory(upperCat);
    lower->SetHourlyRate(Currency::fromUnits(90));
    lower->SetIconColor(0x445566u);
    flush();
    ASSERT_TRUE(projectsSavedAndReopened());

    struct Case {
        const char* name;
        const char* category;
        int rate;
        uint32_t colour;
    };
    for (const Case& c : {Case{"Design", "build", 50, 0x112233u}, Case{"design", "Build", 90, 0x445566u}}) {
        SCOPED_TRACE(c.name);
        auto p = projectNamed(QString::fromUtf8(c.name));
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->DefaultCategoryField());
        EXPECT_EQ(p->DefaultCategoryField()->Name(), QString::fromUtf8(c.category));
        EXPECT_EQ(p->HourlyRate(), Currency::fromUnits(c.rate));
        EXPECT_EQ(p->IconColor(), c.colour);
    }
}
