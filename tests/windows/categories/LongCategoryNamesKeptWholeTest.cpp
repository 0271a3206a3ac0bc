// A category's name can come from another computer, a phone or an older file
// at any length. The edit dialogs show it in a one-line field; opening one
// and changing only the rate must leave the name as it was, whole, and with
// no character cut in half.
#include "tests/windows/categories/CategoryFixture.h"

#include "windows/categories/EditCategoryDialog.h"

#include <QLineEdit>

namespace {

class LongCategoryNames : public CategoryFixture {};

TEST_F(LongCategoryNames, ARateChangeLeavesTheNameWhole) {
    const QString face = QString::fromUtf8("\U0001F600");
    struct Case {
        const char* what;
        QString name;
    };
    // 32,767 is a one-line field's usual limit, in UTF-16 units: the face
    // stands across it in the last two.
    const Case cases[] = {
        {"20,000 characters ending in a non-BMP one", QString(19999, QLatin1Char('a')) + face},
        {"a non-BMP character across 32,767 units", QString(32766, QLatin1Char('b')) + face + QStringLiteral("tail")},
        {"40,000 characters", QString(40000, QLatin1Char('c'))},
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const bool simple : {false, true}) {
            SCOPED_TRACE(simple ? "simple dialog" : "edit dialog");
            // Names of other lengths per round keep the cases apart.
            const QString name = k.name + QString::number(++round);
            auto cat = newCategory(name, Currency::fromUnits(40));
            std::unique_ptr<EditCategoryDialogBase> dialog;
            if (simple) {
                auto d = std::make_unique<EditCategoryDialog_old>();
                d->Init(nullptr, cat);
                dialog = std::move(d);
            } else {
                auto d = std::make_unique<EditCategoryDialog>();
                d->Init(nullptr, cat);
                dialog = std::move(d);
            }
            dialog->Rate_f->setText(QStringLiteral("45"));
            dialog->OK->click();
            EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
            EXPECT_EQ(cat->Rate(), Currency::fromUnits(45));
            EXPECT_EQ(cat->Name().size(), name.size());
            EXPECT_TRUE(cat->Name() == name) << "the name changed";
            EXPECT_EQ(boxes.join(" | "), QString());
            boxes.clear();
        }
    }
}

}  // namespace
