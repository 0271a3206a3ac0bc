// A phone's changes to a project or a category applied while the main window
// is open: the list's subtotal rows and money cells, and the totals line,
// show the new name and rate once the pass ends, as a fresh build of them
// shows it, for a document small enough to apply without the windows'
// freeze and for one large enough to apply under it.
#include "tests/app/device/PhonePassIntoTheMainWindow.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"

namespace {
using PhoneRecordChangesReachTheMainWindow = PhonePassIntoTheMainWindow;
}  // namespace

// Case I2, for the records a session row shows besides its own.
TEST_F(PhoneRecordChangesReachTheMainWindow, NamesAndRatesShowAsAFreshBuildShowsThem) {
    const struct {
        const char* id;
        bool renameProject;
        bool changeRate;
        int moreProjects;  // new projects in the same document
    } rows[] = {
        {"I2 a project renamed", true, false, 0},
        {"I2 a category's new name and rate", false, true, 0},
        {"I2 both, among twelve projects under the freeze", true, true, 11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NO_FATAL_FAILURE(openFileForThePhone());
        auto travel = Category::make(QStringLiteral("Travel"), Currency::fromUnits(30), 0x112233, QString());
        app->CatKeeper->AddNewCategory(travel, true);
        for (int i = 0; i < 2; ++i)
            design->AddSession(Date::now(), 3600, QStringLiteral("trip %1").arg(i), travel, Currency(), Currency(),
                               QString(), true, false, nullptr, false, QString(), true, false);
        const Date before = Date::fromUnixSeconds(double(kStartMs / 1000 - 3600), 0);
        design->LastModified = before;
        travel->SetLastModified(before);

        ASSERT_NO_FATAL_FAILURE(showTheMainList());
        const QString totalBefore = totals->text();

        QByteArray categories;
        if (row.changeRate)
            categories = "<category uid=\"" + travel->UID().toUtf8() +
                         "\"><name>Travel abroad</name><rate>45</rate><lastModified>" + now() +
                         "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color></category>";
        QByteArray projects;
        if (row.renameProject)
            projects = "<project uid=\"" + design->UID().toUtf8() +
                       "\"><name>Design &amp; Build</name><defaultCategoryUID></defaultCategoryUID><lastModified>" +
                       now() + "</lastModified><notes></notes><menuOrder>1</menuOrder></project>";
        for (int i = 0; i < row.moreProjects; ++i)
            projects += "<project uid=\"P-phone-" + QByteArray::number(i) + "\"><name>Phone " + QByteArray::number(i) +
                        "</name><lastModified>" + now() + "</lastModified><menuOrder>" + QByteArray::number(i + 2) +
                        "</menuOrder></project>";
        ASSERT_NO_FATAL_FAILURE(phoneSends({.categories = categories, .projects = projects}));

        const QString shown = listing(*list);
        const QString totalShown = totals->text();
        const QString name = row.renameProject ? QStringLiteral("Design & Build") : QStringLiteral("Design");
        EXPECT_TRUE(shown.contains(QStringLiteral("S1 ") + name + QStringLiteral(" | 2h"))) << shown.toStdString();
        EXPECT_EQ(travel->Rate(), Currency::fromUnits(row.changeRate ? 45 : 30));
        SCOPED_TRACE("before the pass: " + totalBefore.toStdString());
        expectAsAFreshBuild(shown, totalShown);
        closeTheFile();
    }
}
