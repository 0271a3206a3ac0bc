// The category manager end to end in the real program: Edit > Edit
// Categories..., a new category, a re-rated category, a deletion with a
// replacement, an archived category brought back and a divider, then the
// saved file read back by the next run.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/Category.h"
#include "windows/categories/CategoryManager_w.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "ui/main/CatChanger_o.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/categories/NewCategoryDialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

int rowOf(const CategoryListBox* list, const QString& name) {
    for (int i = 0; i < list->RowCount(); ++i)
        if (list->RowText(i) == name)
            return i;
    return -1;
}
QStringList rowTexts(const CategoryListBox* list) {
    QStringList texts;
    for (int i = 0; i < list->RowCount(); ++i)
        texts << list->RowText(i);
    return texts;
}
void focusAndSelect(CategoryListBox* list, const QString& name) {
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(list, &in);
    list->clearSelection();
    ASSERT_GE(rowOf(list, name), 0) << name.toStdString();
    list->topLevelItem(rowOf(list, name))->setSelected(true);
}

class CategoriesEndToEnd : public MainWindowProgram {};

TEST_F(CategoriesEndToEnd, EditTheCategoryMenuSaveAndReadBack) {
    // The file: Design ($100), Admin and an archived Travel; 30 sessions,
    // two of Design's with a custom rate.
    app->CreateDefaultData();
    auto project = std::make_shared<Project>(QStringLiteral("Client work"), QString());
    app->ProjectKeeper->AddNewProject(project, true, false);
    auto design = Category::make("Design", Currency::fromUnits(100), 0, QString());
    auto admin = Category::make("Admin", Currency::fromUnits(40), 0, QString());
    auto travel = Category::make("Travel", Currency::fromUnits(10), 0, QString());
    for (const auto& c : {design, admin, travel})
        app->CatKeeper->AddNewCategory(c, true);
    travel->SetArchived(true);
    app->AfterDataCreated();
    for (int i = 0; i < 30; ++i) {
        const auto& cat = i < 12 ? design : i < 22 ? admin : travel;
        auto s = project->AddSession(Date::now(), 600, QStringLiteral("s%1").arg(i), cat, Currency(), Currency(),
                                     QString(), true, false, nullptr, false, QString(), true, false);
        s->SetTheCategory(cat);
        s->UpdateRate();
        if (i < 2)
            s->SetRate(Currency::fromUnits(70));
    }
    ASSERT_TRUE(File::SaveFile());
    const QString adminUID = admin->UID();
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);

    // The manager, from the Edit menu.
    ModalScript modal;
    QStringList activeRows;
    bool alphabetical = true;
    modal.then([&](QWidget* w) {
        auto* m = qobject_cast<CategoryManager_w*>(w);
        ASSERT_NE(m, nullptr);
        // New... "Research" at $80: it appears in the active list.
        m->AddCatBut->click();
        auto* dialog = NewCategoryDialog::Current();
        ASSERT_NE(dialog, nullptr);
        dialog->Name_f->setText("Research");
        dialog->Rate_f->setText("$80");
        dialog->OK->click();
        EXPECT_GE(rowOf(m->CatBox, "Research"), 0);
        // Edit Design: $120 for the sessions without a custom rate.
        focusAndSelect(m->CatBox, "Design");
        m->EditBut->click();
        // Delete Admin, replaced by Design.
        focusAndSelect(m->CatBox, "Admin");
        m->DeleteBut->click();
        // Travel back to the active list, a divider under Design, OK.
        focusAndSelect(m->ArchiveBox, "Travel");
        m->MoveBut->click();
        focusAndSelect(m->CatBox, "Design");
        m->AddSeparatorBut->click();
        activeRows = rowTexts(m->CatBox);
        alphabetical = m->IsCategoryBoxAlphabetical();
        m->OKBut->click();
    });
    modal.then([](QWidget* w) {
        auto* edit = qobject_cast<EditCategoryDialog*>(w);
        ASSERT_NE(edit, nullptr);
        edit->Rate_f->setText("$120");
        edit->ApplySpecific->setChecked(true);
        edit->OK->click();
    });
    modal.then([&](QWidget* w) {
        auto* replace = qobject_cast<Delete_ChangeCat*>(w);
        ASSERT_NE(replace, nullptr);
        const auto design = app->CatKeeper->FindCategory("Design", true);
        replace->CatMenu->SetCurrent(design);
        EXPECT_EQ(replace->CatMenu->GetCategory(), design);
        replace->OkBut->click();
    });
    ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditEditCategories"), -1, nullptr, nullptr));
    EXPECT_EQ(modal.pending(), 0u);
    ASSERT_TRUE(File::SaveFile());

    // The next run.
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    QStringList names;
    for (const auto& c : app->CatKeeper->GetAll())
        names << c->Name();
    EXPECT_FALSE(names.contains("Admin"));
    EXPECT_TRUE(app->DeletedItems->HaveUID(adminUID));
    for (const QString& name : {QStringLiteral("Design"), QStringLiteral("Research"), QStringLiteral("Travel")}) {
        SCOPED_TRACE(name.toStdString());
        auto c = app->CatKeeper->FindCategory(name, true);
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->Archived());
        EXPECT_EQ(c->MenuOrder(), alphabetical ? 99999 : activeRows.indexOf(name));
        EXPECT_EQ(c->DividerFollows(), name == "Design");
    }
    EXPECT_EQ(app->CatKeeper->FindCategory("Research", true)->Rate(), Currency::fromUnits(80));
    auto again = app->ProjectKeeper->FindProject(QStringLiteral("Client work"));
    ASSERT_NE(again, nullptr);
    int onDesign = 0, custom = 0, at120 = 0;
    for (const auto& s : again->GetAllSessions()) {
        if (s->Invisible())
            continue;
        const QString notes = s->Comment();
        const int i = notes.mid(1).toInt();
        if (i < 22) {
            EXPECT_EQ(s->TheCategory()->Name(), QStringLiteral("Design")) << notes.toStdString();
            ++onDesign;
        }
        if (i < 12) {
            if (i < 2) {
                EXPECT_EQ(s->StoredRate(), Currency::fromUnits(70)) << notes.toStdString();
                ++custom;
            } else {
                EXPECT_EQ(s->StoredRate(), Currency::fromUnits(120)) << notes.toStdString();
                ++at120;
            }
        }
    }
    EXPECT_EQ(onDesign, 22) << "Admin's sessions are on Design";
    EXPECT_EQ(custom, 2);
    EXPECT_EQ(at120, 10);
}

}  // namespace
