#pragma once

// The category windows over the records' headless App: scripted message
// boxes, a script that answers the modal dialogs the windows open (in the
// order they open), the thread-safe message boxes collected, window refreshes
// counted, and the category windows' makers registered as the application
// registers them.

#include "tests/sync/CloudRecordsFixture.h"

#include "core/WindowMakers.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/ModalScript.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/MenuCommands.h"
#include "ui/main/CatChanger_o.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/NewCategoryDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>

// Either edit category dialog on the category: the simple manager's
// (simple) or the full one.
inline std::unique_ptr<EditCategoryDialogBase> editDialogFor(bool simple, const std::shared_ptr<Category>& c) {
    if (simple) {
        auto* d = new EditCategoryDialog_old;
        d->Init(nullptr, c);
        return std::unique_ptr<EditCategoryDialogBase>(d);
    }
    auto* d = new EditCategoryDialog;
    d->Init(nullptr, c);
    return std::unique_ptr<EditCategoryDialogBase>(d);
}

class CategoryFixture : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        scoped.emplace(&dialogs);
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { boxes << m; });
        CategoryWindows::RegisterMakers();
        QObject::connect(app.get(), &App::allWindowsUpdateRequested, [this] { ++refreshes; });
        modal.emplace();
    }
    void TearDown() override {
        modal.reset();
        CategoryWindows::UnregisterMakers();
        ModuleMsgBoxThreadSafe::setPresenter({});
        scoped.reset();
        CloudRecordsFixture::TearDown();
    }

    // Every session's category and every project's default category is a
    // category the store holds.
    void expectIntegrity() {
        for (const auto& project : app->ProjectKeeper->GetAllProjects()) {
            SCOPED_TRACE(project->Name().toStdString());
            if (auto def = project->DefaultCategoryField())
                EXPECT_TRUE(CategoryWindows::StoreHolds(def)) << def->Name().toStdString();
            for (size_t i = 1; i < project->Sessions.size(); ++i)
                if (auto cat = project->Sessions[i]->CategoryField())
                    EXPECT_TRUE(CategoryWindows::StoreHolds(cat)) << cat->Name().toStdString();
        }
    }
    QStringList storeNames() const {
        QStringList names;
        for (const auto& c : app->CatKeeper->GetAll())
            names << c->Name();
        return names;
    }
    // Types into the dialog's name and rate and presses the button.
    static void fillNewCategory(QWidget* w, const QString& name, const QString& rate, const QString& button) {
        auto* d = qobject_cast<NewCategoryDialog*>(w);
        ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
        d->Name_f->setText(name);
        d->Rate_f->setText(rate);
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == button) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
    }
    static void press(QWidget* w, const QString& caption) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == caption) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString() << " in " << w->windowTitle().toStdString();
    }
    // An amount of money as the dialogs take it.
    static Currency units(double v) { return Currency::fromDouble(v); }
    // Either edit category dialog on the category: the simple manager's
    // (simple) or the full one.
    static std::unique_ptr<EditCategoryDialogBase> dialogFor(bool simple, const std::shared_ptr<Category>& c) {
        return editDialogFor(simple, c);
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
    std::optional<ModalScript> modal;
    QStringList boxes;
    int refreshes = 0;
    LogCapture log;
};

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "ui/main/CatChanger_o.h"
#include "windows/categories/CategoryListBox.h"
#include "windows/clients/Delete_ChangeCat.h"

#include <QComboBox>
#include <QFocusEvent>

// The texts of a list's rows, and selecting rows by index.
inline QStringList rowTexts(const CategoryListBox* list) {
    QStringList texts;
    for (int i = 0; i < list->RowCount(); ++i)
        texts << list->RowText(i);
    return texts;
}
// Selects the row of that name alone, as a click on it would.
inline void selectRowNamed(CategoryListBox* list, const QString& name) {
    list->clearSelection();
    for (int i = 0; i < list->RowCount(); ++i)
        if (list->RowText(i) == name) {
            list->setCurrentItem(list->topLevelItem(i));
            list->topLevelItem(i)->setSelected(true);
            return;
        }
    ADD_FAILURE() << "no row " << name.toStdString() << " in " << rowTexts(list).join(", ").toStdString();
}
// Moves the row of that name to the index, as a drag would.
inline void putRowAt(CategoryListBox* list, const QString& name, int index) {
    for (int i = 0; i < list->RowCount(); ++i)
        if (list->RowText(i) == name) {
            auto* item = list->takeTopLevelItem(i);
            list->insertTopLevelItem(index, item);
            return;
        }
    ADD_FAILURE() << "no row " << name.toStdString();
}
inline void selectRows(CategoryListBox* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int r : rows)
        list->topLevelItem(r)->setSelected(true);
}
inline int rowOf(const CategoryListBox* list, const std::shared_ptr<Category>& cat) {
    for (int i = 0; i < list->RowCount(); ++i)
        if (list->CategoryAt(i) == cat)
            return i;
    return -1;
}
// The list gets the keyboard focus as a click would give it.
inline void giveFocus(QWidget* list) {
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(list, &in);
}
// A replacement dialog step: picks the category and presses OK (null:
// Cancel); `suggested` receives the category it offered first.
inline ModalScript::Step chooseReplacement(std::shared_ptr<Category> pick,
                                           std::shared_ptr<Category>* suggested = nullptr) {
    return [pick, suggested](QWidget* w) {
        auto* d = qobject_cast<Delete_ChangeCat*>(w);
        ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
        if (suggested)
            *suggested = d->CatMenu->GetCategory();
        if (!pick) {
            d->CancelBut->click();
            return;
        }
        d->CatMenu->SetCurrent(pick);
        EXPECT_EQ(d->CatMenu->GetCategory(), pick);
        d->OkBut->click();
    };
}
