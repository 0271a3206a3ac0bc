// Pictures of the category windows as users see them (kept when
// BELLWICK_SHOTS_DIR names a folder), with the sizes they open at.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "windows/categories/AddEditProjectCategories.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QDir>

namespace {

// Gives the full path of one picture and makes its folder on the way, so save() has somewhere to
// write; "new-category" becomes <folder>/new-category.png.
QString shotPath(const QString& name) {
    QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
    // A variable that is unset and one set to an empty text both end up here.
    if (folder.isEmpty())
        folder = TestHome::path() + QStringLiteral("/shots");
    // mkpath also makes missing parents and succeeds when the folder already exists, so each
    // picture can call it again.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

class CategoryShots : public CategoryFixture {};

TEST_F(CategoryShots, TheWindowsAtTheirOpeningSizes) {
    auto design = newCategory("Design", Currency::fromUnits(100));
    // The divider and the archived Travel give the manager's picture a divider row and a filled
    // archive list.
    design->SetDividerFollows(true);
    newCategory("Admin", Currency::fromUnits(40));
    newCategory("Research", Currency::fromUnits(80));
    auto travel = newCategory("Travel", Currency::fromUnits(10));
    travel->SetArchived(true);
    auto project = newProject("Client work");

    struct Shot {
        QString name;
        QWidget* window;
        QSize size;  // empty: not checked
    };
    CategoryManager_w manager;
    manager.show();
    selectRows(manager.CatBox, {rowOf(manager.CatBox, design)});
    EditCategoryDialog shortForm;
    shortForm.Init(nullptr, design);
    shortForm.show();
    EditCategoryDialog fullForm;
    fullForm.Init(nullptr, design);
    fullForm.show();
    // A rate other than Design's $100 brings up the options for applying it, so this form is
    // expected 367 high where the untouched one is 200.
    fullForm.Rate_f->setText("$120");
    EditCategoryDialog_old simpleEdit;
    simpleEdit.Init(nullptr, design);
    simpleEdit.show();
    simpleEdit.Rate_f->setText("$120");
    // From here on this local name hides the fixture's newCategory(), so the categories have to be
    // made above.
    NewCategoryDialog* newCategory = NewCategoryDialog::Shared();
    newCategory->Init(nullptr);
    newCategory->show();
    AddEditProjectCategories share;
    share.Init(project);
    share.show();
    CategoryManager_old simple;
    simple.show();
    // Built after the windows are shown and the rates typed: both managers' heights are read here,
    // which leaves only their widths (933 and 638) fixed.
    const Shot shots[] = {
        {"category-manager", &manager, QSize(933, manager.height())},
        {"edit-category-short", &shortForm, QSize(404, 200)},
        {"edit-category-full", &fullForm, QSize(404, 367)},
        {"edit-category-simple", &simpleEdit, QSize(399, 349)},
        {"new-category", newCategory, QSize(423, 191)},
        {"share-categories", &share, QSize(626, 608)},
        {"simple-category-manager", &simple, QSize(638, simple.height())},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name.toStdString());
        // Lets pending show, layout and resize events run before the size is read and the picture
        // taken.
        QCoreApplication::processEvents();
        EXPECT_EQ(s.window->size(), s.size);
        const QPixmap picture = s.window->grab();
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(shotPath(s.name)));
    }
}

}  // namespace
