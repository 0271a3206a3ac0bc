// An edit category dialog whose category goes while it is open: deleted
// outright, or deleted into another category (once, or on along a second
// such move) so that its hours live on there. OK saves nothing, and the
// message tells the user where the hours went rather than that they are gone.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "windows/categories/EditCategoryDialog.h"

#include <QRadioButton>

namespace {

using CategoryEditedWhileItGoes = CategoryFixture;

// E4, E5: "Gable" ($100, 1 hour) is open in either dialog. Meanwhile it is
// deleted outright (its hour moved to "Roof" before), deleted into Roof ($60),
// or into Roof and Roof then into "House" ($45). The user types a new name and $130 for all sessions and
// presses OK: no category is renamed or re-rated, the hour bills what the
// move gave it, and the message names the category that has Gable's hours.
TEST_F(CategoryEditedWhileItGoes, OkSavesNothingAndSaysWhereTheHoursWent) {
    enum class Gone { Deleted, IntoRoof, IntoRoofThenHouse };
    struct Row {
        const char* what;
        Gone gone;
        const char* message;
    };
    const Row rows[] = {
        {"deleted", Gone::Deleted, "This category has been deleted. Your changes were not saved."},
        {"into Roof", Gone::IntoRoof,
         "\u201CGable %1\u201D was merged into \u201CRoof %1\u201D while you were editing it. Your changes were not "
         "saved."},
        {"into Roof, then House", Gone::IntoRoofThenHouse,
         "\u201CGable %1\u201D was merged into \u201CHouse %1\u201D while you were editing it. Your changes were not "
         "saved."},
    };
    int round = 0;
    for (const bool simple : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(simple ? "simple: " : "full: ") + row.what);
            const QString n = QString::number(++round);
            auto gable = newCategory(QStringLiteral("Gable ") + n, units(100));
            auto roof = newCategory(QStringLiteral("Roof ") + n, units(60));
            auto house = newCategory(QStringLiteral("House ") + n, units(45));
            auto hour = newSession(newProject(QStringLiteral("Barn")), 3600, "work", gable);
            auto d = dialogFor(simple, gable);
            d->show();
            switch (row.gone) {
            case Gone::Deleted:
                // Its hour was moved to Roof first, so nothing is left on it.
                hour->SetTheCategory(roof);
                ASSERT_TRUE(app->CatKeeper->DeleteCategory(gable, nullptr));
                break;
            case Gone::IntoRoof:
                ASSERT_TRUE(app->CatKeeper->DeleteCategory(gable, roof));
                break;
            case Gone::IntoRoofThenHouse:
                ASSERT_TRUE(app->CatKeeper->DeleteCategory(gable, roof));
                ASSERT_TRUE(app->CatKeeper->DeleteCategory(roof, house));
                break;
            }
            flush();
            const auto billedAfterTheMove = hour->StoredRate();
            const auto bookedTo = hour->TheCategory();
            d->Name_f->setText(QStringLiteral("Gable renamed"));
            d->Rate_f->setText(QStringLiteral("$130"));
            d->ApplyAll->setChecked(true);
            dialogs.asked.clear();
            EXPECT_FALSE(d->ChangeCategory());
            flush();
            QString message = QString::fromUtf8(row.message);
            if (message.contains(QLatin1String("%1")))
                message = message.arg(n);
            EXPECT_EQ(dialogs.asked, QStringList{message});
            EXPECT_FALSE(storeNames().contains(QStringLiteral("Gable renamed")));
            EXPECT_EQ(hour->TheCategory(), bookedTo);
            EXPECT_EQ(hour->StoredRate(), billedAfterTheMove);
            if (row.gone != Gone::IntoRoofThenHouse) {
                EXPECT_EQ(roof->Name(), QStringLiteral("Roof ") + n);
                EXPECT_EQ(roof->Rate(), units(60));
            }
            EXPECT_EQ(house->Name(), QStringLiteral("House ") + n);
            EXPECT_EQ(house->Rate(), units(45));
            expectIntegrity();
            d->close();
        }
    }
}

}  // namespace
