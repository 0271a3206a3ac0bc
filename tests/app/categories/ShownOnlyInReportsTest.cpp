// The simple edit category dialog's "Show category only in reports": ticked
// and confirmed, the category leaves the timing menus and stays off them
// after the file is read again; unticked, it comes back. Cancel after the
// tick changes nothing.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/support/QtPrinters.h"
#include "ui/main/CatChanger_o.h"
#include "windows/categories/EditCategoryDialog.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

class ShownOnlyInReports : public ClientWindowsFixture {
protected:
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        addSession(add("Web"), 600);
    }
    std::shared_ptr<Category> byUid(const QString& uid) const {
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->UID() == uid)
                return c;
        return nullptr;
    }
    // The names a category menu of the main window offers.
    static QStringList offered() {
        CatChanger_o menu;
        menu.Init(false);
        QStringList out;
        for (int i = 0; i < menu.count(); ++i)
            if (menu.CategoryAt(i))
                out << menu.itemText(i);
        return out;
    }
    // Opens the simple dialog on the category, sets the box, and presses the
    // button; gives what the box showed at opening.
    static bool visit(const std::shared_ptr<Category>& c, bool tick, const QString& button) {
        EditCategoryDialog_old d;
        d.Init(nullptr, c);
        const bool shown = d.ShowinReports->isChecked();
        d.ShowinReports->setChecked(tick);
        (button == QLatin1String("OK") ? d.OK : d.Cancel)->click();
        return shown;
    }
};

// E6 (added after reading the tests): "Reports only" ticked then Cancel: on
// the menus. Ticked then OK: off the menus, archived, and so after a reopen,
// where the box shows ticked. Unticked then OK: back on the menus, also after
// a reopen.
TEST_F(ShownOnlyInReports, TheTickTakesTheCategoryOffTheMenusAndIsKept) {
    auto c = Category::make(QStringLiteral("Legacy"), Currency::fromUnits(10), 0, QString());
    app->CatKeeper->AddNewCategory(c, true);
    const QString uid = c->UID();
    flush();
    ASSERT_TRUE(offered().contains(QStringLiteral("Legacy")));

    EXPECT_FALSE(visit(c, true, QStringLiteral("Cancel")));
    EXPECT_FALSE(c->Archived());
    EXPECT_TRUE(offered().contains(QStringLiteral("Legacy")));

    EXPECT_FALSE(visit(c, true, QStringLiteral("OK")));
    flush();
    EXPECT_TRUE(c->Archived());
    EXPECT_FALSE(offered().contains(QStringLiteral("Legacy")));
    ASSERT_TRUE(File::SaveFile());
    reopen();
    c = byUid(uid);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->Archived());
    EXPECT_FALSE(offered().contains(QStringLiteral("Legacy")));

    EXPECT_TRUE(visit(c, false, QStringLiteral("OK"))) << "the box shows the choice kept";
    flush();
    EXPECT_FALSE(c->Archived());
    EXPECT_TRUE(offered().contains(QStringLiteral("Legacy")));
    ASSERT_TRUE(File::SaveFile());
    reopen();
    c = byUid(uid);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->Archived());
    EXPECT_TRUE(offered().contains(QStringLiteral("Legacy")));
}

}  // namespace
