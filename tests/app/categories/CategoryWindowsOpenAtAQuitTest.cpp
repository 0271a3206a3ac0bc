// A quit while the category manager is open, with the new category dialog
// open over it: what the dialogs stored at once (a category saved with
// "Save, Add Another", a rate given to the sessions) is in the data file at
// the next start; what the manager only staged (a deletion, a new order, an
// archive) is dropped as Cancel drops it, and the name typed but not saved
// makes no category.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "tests/support/ModalScript.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/categories/NewCategoryDialog.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "ui/main/CatChanger_o.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

int rowOfCat(const CategoryListBox* list, const std::shared_ptr<Category>& c) {
    for (int i = 0; i < list->RowCount(); ++i)
        if (list->CategoryAt(i) == c)
            return i;
    return -1;
}
// The list gets the focus as a click gives it, and that one row selected.
void focusAndSelect(CategoryListBox* list, int row) {
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(list, &in);
    list->clearSelection();
    ASSERT_GE(row, 0);
    list->topLevelItem(row)->setSelected(true);
}

class CategoryWindowsOpenAtAQuit : public ClientWindowsFixture {
protected:
    std::shared_ptr<Category> cat(const QString& name, int rate) {
        auto c = Category::make(name, Currency::fromUnits(rate), 0x112233, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    // "name rate archived-or-active" of every category but the defaults,
    // and "notes category rate" of every visible session, as the store holds
    // them.
    QStringList stored() const {
        QStringList out;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name().startsWith(QLatin1String("Q ")))
                out << QStringLiteral("%1 %2 %3")
                           .arg(c->Name())
                           .arg(c->Rate().toCentsRounded())
                           .arg(c->Archived() ? "archived" : "active");
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                if (!s->Invisible() && s->CategoryField() && s->CategoryField()->Name().startsWith(QLatin1String("Q ")))
                    out << QStringLiteral("%1 %2 %3")
                               .arg(s->Comment(), s->CategoryField()->Name())
                               .arg(s->Rate().toCentsRounded());
        out.sort();
        return out;
    }
};

// Q1: Print ($30, a session), Admin ($60, a session) and Keep. In
// the open manager: Admin edited to $65 for all sessions (stored at once),
// Survey ($80) saved with "Save, Add Another" and "Site visit" typed but not
// saved, Print deleted into Admin and Keep archived (staged). Quit, next
// start: Survey and Admin's $65 are there, Print keeps its session at $30,
// Keep is active, there is no "Site visit".
TEST_F(CategoryWindowsOpenAtAQuit, WhatTheDialogsStoredStaysAndWhatTheManagerStagedGoes) {
    auto print = cat("Q Print", 30), admin = cat("Q Admin", 60), keep = cat("Q Keep", 20);
    auto site = add("Q Site");
    for (const auto& [notes, c] : {std::pair{"p1", print}, std::pair{"a1", admin}}) {
        auto s = site->AddSession(Date::now(), 3600, QString::fromLatin1(notes), c, Currency(), Currency(), QString(),
                                  true, false, nullptr, false, QString(), true, false);
        s->SetTheCategory(c);
        s->UpdateRate();
    }
    flush();
    ASSERT_TRUE(File::SaveFile());
    const QStringList before = stored();
    ASSERT_EQ(before, (QStringList{"Q Admin 6000 active", "Q Keep 2000 active", "Q Print 3000 active",
                                   "a1 Q Admin 6000", "p1 Q Print 3000"}));

    ModalScript modal;
    auto* w = new CategoryManager_w;
    w->show();
    flush();
    // Admin: $65 for all its sessions, from its edit dialog.
    focusAndSelect(w->CatBox, rowOfCat(w->CatBox, admin));
    modal.then([](QWidget* d) {
        auto* edit = qobject_cast<EditCategoryDialog*>(d);
        ASSERT_NE(edit, nullptr) << d->windowTitle().toStdString();
        edit->Rate_f->setText(QStringLiteral("$65"));
        edit->ApplyAll->setChecked(true);
        edit->OK->click();
    });
    w->EditBut->click();
    EXPECT_EQ(modal.pending(), 0u);
    // Survey saved, "Site visit" typed and left in the open dialog.
    w->AddCatBut->click();
    auto* made = NewCategoryDialog::Current();
    ASSERT_NE(made, nullptr);
    made->Name_f->setText(QStringLiteral("Q Survey"));
    made->Rate_f->setText(QStringLiteral("$80"));
    made->AddAnotherBut->click();
    made->Name_f->setText(QStringLiteral("Q Site visit"));
    made->Rate_f->setText(QStringLiteral("$90"));
    // Staged: Print deleted into Admin, Keep to the archived list.
    focusAndSelect(w->CatBox, rowOfCat(w->CatBox, print));
    modal.then([admin](QWidget* d) {
        auto* replace = qobject_cast<Delete_ChangeCat*>(d);
        ASSERT_NE(replace, nullptr) << d->windowTitle().toStdString();
        replace->CatMenu->SetCurrent(admin);
        replace->OkBut->click();
    });
    w->DeleteBut->click();
    EXPECT_EQ(modal.pending(), 0u);
    focusAndSelect(w->CatBox, rowOfCat(w->CatBox, keep));
    w->MoveBut->click();
    EXPECT_NE(rowOfCat(w->ArchiveBox, keep), -1);
    flush();

    app->Event_CancelClose();
    delete w;
    startNewShell();
    File::FileLoaded = false;
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(stored(), (QStringList{"Q Admin 6500 active", "Q Keep 2000 active", "Q Print 3000 active",
                                     "Q Survey 8000 active", "a1 Q Admin 6500", "p1 Q Print 3000"}));
}

}  // namespace
