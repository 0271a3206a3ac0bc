// Category names given in the new and edit category dialogs, with the
// characters people and other programs bring (markup, a leading formula
// mark, right-to-left text, characters outside the BMP, a very long name),
// are stored as given and read back the same from the saved file.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/NewCategoryDialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class CategoryNamesReadBack : public ClientWindowsFixture {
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
};

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two UTF-16 units

// R1-R7: renamed in the edit dialog and in the simple one; R8: made in the
// new category dialog with a non-BMP character as its 100th character.
TEST_F(CategoryNamesReadBack, NamesReadBackAsTheDialogsStoredThem) {
    struct Case {
        const char* row;
        QString typed, stored;
    };
    const Case cases[] = {
        {"R1 markup and an ampersand", "R&D <b>team</b>", "R&D <b>team</b>"},
        {"R2 a formula mark", "=SUM(A1)", "=SUM(A1)"},
        {"R3 plus, minus, at", "+1 -2 @home", "+1 -2 @home"},
        {"R4 right to left", QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D Work"),
         QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D Work")},
        {"R5 outside the BMP", QStringLiteral("Focus ") + kEmoji, QStringLiteral("Focus ") + kEmoji},
        {"R6 spaces around", QString::fromUtf8("  Admin\xC2\xA0 "), QStringLiteral("Admin")},
        {"R7 twenty thousand characters", QString(20000, QLatin1Char('x')) + kEmoji,
         QString(20000, QLatin1Char('x')) + kEmoji},
    };
    for (const bool simple : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(simple ? "simple dialog, " : "dialog, ") + k.row);
            auto c = Category::make(QStringLiteral("Plain %1").arg(simple), Currency::fromUnits(10), 0, QString());
            app->CatKeeper->AddNewCategory(c, true);
            const QString uid = c->UID();
            if (simple) {
                EditCategoryDialog_old d;
                d.Init(nullptr, c);
                d.Name_f->setText(k.typed);
                d.OK->click();
            } else {
                EditCategoryDialog d;
                d.Init(nullptr, c);
                d.Name_f->setText(k.typed);
                d.OK->click();
            }
            EXPECT_EQ(c->Name(), k.stored);
            flush();
            ASSERT_TRUE(File::SaveFile());
            reopen();
            const auto back = byUid(uid);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->Name(), k.stored);
            app->CatKeeper->DeleteCategory(back, app->CatKeeper->GetNoCategory());
        }
    }
    // R8
    const QString hundred = QString(99, QLatin1Char('a')) + kEmoji;
    NewCategoryDialog* d = NewCategoryDialog::Shared();
    d->Init(nullptr);
    d->Name_f->setText(hundred);
    d->Rate_f->setText(QStringLiteral("12"));
    d->OK->click();
    std::shared_ptr<Category> found;
    for (const auto& c : app->CatKeeper->GetAll(true))
        if (c->Name() == hundred)
            found = c;
    ASSERT_NE(found, nullptr) << "a name of 100 characters is taken";
    const QString uid = found->UID();
    flush();
    ASSERT_TRUE(File::SaveFile());
    reopen();
    const auto back = byUid(uid);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), hundred);
    EXPECT_EQ(back->Rate(), Currency::fromUnits(12));
}

}  // namespace
