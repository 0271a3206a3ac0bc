// Long names chosen in the filter bar's popups: the date-range popup and the
// two date fields stay inside the window, where the user sees the range the
// list holds and can change it.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"

namespace {

class FilterBarKeepsItsDatesInSight : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
};

// F37.
TEST_F(FilterBarKeepsItsDatesInSight, LongNamesOnTheFacesLeaveTheDateFieldsInTheWindow) {
    const struct {
        const char* name;
        QString client, project, category;
    } rows[] = {
        {"names people give", QStringLiteral("Northern Region Distribution Partners GmbH & Co. KG"),
         QStringLiteral("Quarterly review of the northern region's distribution contracts 2026"),
         QStringLiteral("Contract drafting and negotiation support")},
        {"20,000 characters from outside", QString(20000, QLatin1Char('W')),
         QString(9999, QLatin1Char('m')) + QStringLiteral("\U0001F600"), QString(20000, QChar(0x05D0))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto client = app->ClientKeeper->CreateClient(row.client);
        auto project = projectOf(row.project, client);
        auto category = Category::make(row.category, Currency(), 0x112233, QString());
        app->CatKeeper->AddNewCategory(category, true);
        session(project, 2026, 12, 15, 13, 0, 3600, category);
        flush();
        open(5);
        PopupChoices::tick(bar(), bar()->Popup1, {row.client});
        PopupChoices::tick(bar(), bar()->Popup2, {row.project});
        PopupChoices::tick(bar(), bar()->Popup3, {row.category});
        ASSERT_TRUE(showsSeconds(3600)) << described();
        EXPECT_EQ(PopupChoices::face(bar()->Popup2), row.project) << "the face holds the whole name";
        settle();
        // The bar shows itself on a post of the view, which a fast build can
        // still have ahead of it after the settling turns.
        ASSERT_TRUE(waitUntil([&] { return bar()->isVisible(); }, 2000));
        const int right = window->width();
        for (QWidget* w : std::initializer_list<QWidget*>{bar()->DatePop, bar()->fromDate, bar()->toDate}) {
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            const QPoint end = w->mapTo(window, QPoint(w->width(), 0));
            EXPECT_LE(end.x(), right) << w->objectName().toStdString() << " ends at " << end.x();
        }
        delete window.data();
        clearViews();
    }
}

}  // namespace
