// The delete-category dialog: its texts, the menu, the refusals of OK, and
// the ways out that leave CategoryDrop empty.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "settings/Preferences_o.h"
#include "tests/support/TestFiles.h"
#include "ui/main/CatChanger_o.h"
#include "windows/clients/Delete_ChangeCat.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>

namespace {

class DeleteChangeCatTest : public ClientWindowsFixture {
protected:
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        travel = category("Travel");
        design = category("Design");
        old = category("Old");
        old->SetArchived(true);
    }
    std::shared_ptr<Category> category(const QString& name) {
        auto c = Category::make(name, Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(c, false);
        return c;
    }
    static QStringList rows(const CatChanger_o* menu) {
        QStringList out;
        for (int i = 0; i < menu->count(); ++i)
            out << menu->itemText(i);
        return out;
    }
    std::shared_ptr<Category> travel, design, old;
};

TEST_F(DeleteChangeCatTest, TextsMenuAndSuggestion) {
    Delete_ChangeCat d(travel, design);
    EXPECT_EQ(d.windowTitle(), "Delete Category Travel");
    EXPECT_EQ(d.CurrentCat->text(), "Travel");
    EXPECT_EQ(d.CurrentCat->textFormat(), Qt::PlainText) << "a name like \"<b>R&D</b>\" shows as written";
    EXPECT_TRUE(d.isModal());
    EXPECT_NE(d.findChild<QMenuBar*>(), nullptr);
    EXPECT_EQ(d.CatMenu->parentWidget()->size(), QSize(528, 182));
    // No header rows, no archived category; the deleted one is listed.
    EXPECT_TRUE(rows(d.CatMenu).contains("Travel"));
    EXPECT_FALSE(rows(d.CatMenu).contains("Old"));
    EXPECT_FALSE(rows(d.CatMenu).contains(CatChanger_o::kNewCategory));
    EXPECT_EQ(d.CatMenu->currentText(), "Design");
    d.show();
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(d.grab().save(folder + "/delete-category.png"));
    // The suggestion comes back untouched.
    d.OkBut_Action();
    EXPECT_EQ(d.CategoryDrop, design);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(DeleteChangeCatTest, TheCategoryItselfIsRefused) {
    const QString refusal = "Please choose a different category to replace this one.";
    // Chosen in the menu, then another one.
    {
        Delete_ChangeCat d(travel, nullptr);
        d.show();
        d.CatMenu->SetCurrent(travel);
        d.OkBut_Action();
        EXPECT_EQ(dialogs.asked, QStringList{refusal});
        EXPECT_EQ(d.CategoryDrop, nullptr);
        EXPECT_TRUE(d.isVisible());
        d.CatMenu->SetCurrent(design);
        d.OkBut_Action();
        EXPECT_EQ(d.CategoryDrop, design);
    }
    // No suggestion while the default category is the deleted one.
    dialogs.asked.clear();
    app->Prefs->SetDefaultCat(travel);
    Delete_ChangeCat d(travel, nullptr);
    d.OkBut_Action();
    EXPECT_EQ(dialogs.asked, QStringList{refusal});
    EXPECT_EQ(d.CategoryDrop, nullptr);
    app->Prefs->SetDefaultCat(nullptr);
}

// The category picked is deleted elsewhere (a sync, a phone) while the
// dialog waits, and the menu has rebuilt its rows before OK: the pick has no
// row left and the menu shows "No Category". OK must say so and let the user
// choose again, not hand the hours to "No Category".
TEST_F(DeleteChangeCatTest, APickDeletedAfterTheMenuRebuiltIsAskedAgain) {
    Delete_ChangeCat d(travel, nullptr);
    d.show();
    d.CatMenu->SetCurrent(design);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, nullptr));
    flush();
    d.CatMenu->Update();
    ASSERT_FALSE(rows(d.CatMenu).contains("Design"));
    dialogs.asked.clear();
    d.OkBut_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"\u201CDesign\u201D has just been deleted. Please choose another category "
                                         "to replace this one."});
    EXPECT_EQ(d.CategoryDrop, nullptr);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(DeleteChangeCatTest, CancelCloseBoxAndCloseItemLeaveNothing) {
    for (int way = 0; way < 3; ++way) {
        Delete_ChangeCat d(travel, design);
        d.show();
        if (way == 0)
            d.CancelBut_Action();
        else if (way == 1)
            d.close();
        else
            EXPECT_TRUE(MenuBar1::Route("Close", -1, d.CatMenu, &d));
        EXPECT_EQ(d.CategoryDrop, nullptr) << way;
        EXPECT_FALSE(d.isVisible()) << way;
        EXPECT_EQ(d.result(), QDialog::Rejected) << way;
    }
}

}  // namespace
