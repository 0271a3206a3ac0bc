// A category that no session has but that projects take as their default
// is in use: deleting it in the manager asks where it goes, and the
// projects' defaults (archived projects' too) follow the answer on OK. A
// Cancel in the question, or of the manager, leaves every default as it was.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

class DefaultsFollowTheReplacement : public CategoryFixture {};

// D1, D3 for defaults: Travel is the default of an active and an archived
// project and of no session. Ways out: the question answered Admin and OK;
// answered Admin then the manager's Cancel; the question cancelled and OK.
TEST_F(DefaultsFollowTheReplacement, DefaultsGoWhereTheUserSaid) {
    enum Way { kAnsweredOk, kAnsweredCancel, kQuestionCancelled };
    int round = 0;
    for (const Way way : {kAnsweredOk, kAnsweredCancel, kQuestionCancelled}) {
        SCOPED_TRACE(way == kAnsweredOk ? "answered, OK" : way == kAnsweredCancel ? "answered, Cancel" : "question cancelled");
        ++round;
        auto travel = newCategory(QStringLiteral("Travel %1").arg(round), Currency::fromUnits(30));
        auto admin = newCategory(QStringLiteral("Admin %1").arg(round), Currency::fromUnits(40));
        auto active = newProject(QStringLiteral("Active %1").arg(round));
        auto archived = newProject(QStringLiteral("Archived %1").arg(round));
        active->SetDefaultCategory(travel);
        archived->SetDefaultCategory(travel);
        archived->SetArchived(true);
        flush();
        {
            CategoryManager_w w;
            giveFocus(w.CatBox);
            selectRows(w.CatBox, {rowOf(w.CatBox, travel)});
            modal->then(chooseReplacement(way == kQuestionCancelled ? nullptr : admin));
            w.DeleteBut->click();
            EXPECT_EQ(modal->pending(), 0u) << "asked: the defaults keep it in use";
            EXPECT_EQ(rowOf(w.CatBox, travel) < 0, way != kQuestionCancelled);
            (way == kAnsweredCancel ? w.Cancel : w.OKBut)->click();
        }
        flush();
        const bool gone = way == kAnsweredOk;
        EXPECT_EQ(CategoryWindows::StoreHolds(travel), !gone);
        EXPECT_EQ(active->DefaultCategoryField(), gone ? admin : travel);
        EXPECT_EQ(archived->DefaultCategoryField(), gone ? admin : travel);
        expectIntegrity();
    }
}

}  // namespace
