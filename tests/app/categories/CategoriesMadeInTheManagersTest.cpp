// A category made with the New Category button of either category manager is
// one row of the manager's list, at the place the list gives it, and one
// category of the store: through the manager's OK, a refresh of every window
// meanwhile (an edit dialog's OK, a sync), and the data file read back.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "tests/support/ModalScript.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/categories/NewCategoryDialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class CategoriesMadeInTheManagers : public ClientWindowsFixture {
protected:
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        addSession(add("Web"), 600);
        int order = 0;
        for (const char* name : {"Admin", "Design", "Travel"}) {
            auto c = Category::make(QString::fromLatin1(name), Currency::fromUnits(10), 0x112233, QString());
            app->CatKeeper->AddNewCategory(c, true);
            c->SetMenuOrder(order++);
        }
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
    }
    int heldInStore(const QString& name) const {
        int n = 0;
        for (const auto& c : app->CatKeeper->GetAll(true))
            n += c && c->Name() == name ? 1 : 0;
        return n;
    }
    static QStringList rows(const CategoryListBox* list) {
        QStringList out;
        for (int i = 0; i < list->RowCount(); ++i)
            out << list->RowText(i);
        return out;
    }
    static int rowNamed(const CategoryListBox* list, const QString& text) {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->RowText(i) == text)
                return i;
        return -1;
    }
    static void select(CategoryListBox* list, const QString& text) {
        list->clearSelection();
        const int row = rowNamed(list, text);
        ASSERT_GE(row, 0) << text.toStdString();
        list->topLevelItem(row)->setSelected(true);
        list->setCurrentItem(list->topLevelItem(row));
    }
    // Names a category in the dialog the New Category button opened and
    // saves it with OK.
    static void makeInDialog(const QString& name) {
        NewCategoryDialog* d = NewCategoryDialog::Current();
        ASSERT_NE(d, nullptr);
        d->Name_f->setText(name);
        d->Rate_f->setText(QStringLiteral("$12.50"));
        d->OK->click();
    }
};

// M1-M4: with a row selected and with none, then a refresh of every window
// before OK, in both managers.
TEST_F(CategoriesMadeInTheManagers, OneRowAndOneCategoryThroughOkAndAReopen) {
    struct Case {
        const char* row;
        bool simple;
        const char* selected;  // nullptr: no row selected
        bool refreshBeforeOk;
    };
    const Case cases[] = {
        {"simple manager, a row selected", true, "Design", false},
        {"simple manager, no row selected", true, nullptr, false},
        {"simple manager, every window refreshed before OK", true, "Design", true},
        {"manager, a row selected", false, "Design", false},
        {"manager, no row selected", false, nullptr, false},
        {"manager, every window refreshed before OK", false, "Design", true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString made = QStringLiteral("Made %1").arg(++round);
        std::unique_ptr<QDialog> window;
        CategoryListBox* list = nullptr;
        QPushButton* newButton = nullptr;
        if (c.simple) {
            auto* w = new CategoryManager_old;
            list = w->CatBox;
            newButton = w->AddCatBut;
            window.reset(w);
        } else {
            auto* w = new CategoryManager_w;
            QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(w->CatBox, &in);
            list = w->CatBox;
            newButton = w->AddCatBut;
            window.reset(w);
        }
        if (c.selected)
            select(list, QString::fromLatin1(c.selected));
        else
            list->clearSelection();
        newButton->click();
        makeInDialog(made);
        EXPECT_EQ(rows(list).count(made), 1) << rows(list).join(',').toStdString();
        if (c.selected)
            EXPECT_EQ(rowNamed(list, made) + 1, rowNamed(list, QString::fromLatin1(c.selected)))
                << "just above the selected row";
        if (c.refreshBeforeOk) {
            app->UpdateAllWindows();
            EXPECT_EQ(rows(list).count(made), 1) << rows(list).join(',').toStdString();
        }
        if (c.simple)
            static_cast<CategoryManager_old*>(window.get())->OK();
        else
            static_cast<CategoryManager_w*>(window.get())->OK();
        EXPECT_EQ(heldInStore(made), 1);
        window.reset();
        flush();
        saveAndReopen();
        EXPECT_EQ(heldInStore(made), 1) << "read back";
    }
}

}  // namespace
