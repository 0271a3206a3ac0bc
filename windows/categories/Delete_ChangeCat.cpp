/*
 * Asks which category takes over from one being deleted and hands the choice back through
 * CategoryDrop. The constructor fills the menu from the store and preselects the suggestion
 * through Choose; OK_Action tests the selected entry before it closes the dialog. Each entry
 * carries its category record as item data, so both methods work on records and two categories of
 * the same name stay distinct.
 */
#include "windows/categories/Delete_ChangeCat.h"

#include "core/App.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "platform/desktop/UserDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Delete_ChangeCat::Delete_ChangeCat(const std::shared_ptr<Category>& toDelete,
                                   const std::shared_ptr<Category>& suggestion, QWidget* parent)
    : QDialog(parent), mToDelete(toDelete) {
    const QString name = toDelete ? toDelete->Name() : QString();
    setWindowTitle(QStringLiteral("Delete Category ") + name);
    setModal(true);
    CurrentCategory = new QLabel(name, this);
    CatMenu = new QComboBox(this);
    if (App* app = App::instance(); app && app->CatKeeper) {
        // The category being deleted is not filtered out of this menu; OK_Action is what refuses
        // it.
        for (const std::shared_ptr<Category>& cat : app->CatKeeper->GetCatListByCategory(false))
            if (cat)
                CatMenu->addItem(cat->Name(), QVariant::fromValue(cat));
    }
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // A focused auto-default button takes the Enter key in a QDialog, so this is turned off to
    // keep Enter on OK.
    Cancel->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Delete:"), CurrentCategory);
    form->addRow(QStringLiteral("Move its sessions to:"), CatMenu);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cancel);
    buttons->addWidget(OK);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);
    if (suggestion)
        Choose(suggestion);
    connect(OK, &QPushButton::clicked, this, &Delete_ChangeCat::OK_Action);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Without a match the selection stays where it was, which after filling is the first entry.
bool Delete_ChangeCat::Choose(const std::shared_ptr<Category>& category) {
    for (int i = 0; i < CatMenu->count(); ++i) {
        if (CatMenu->itemData(i).value<std::shared_ptr<Category>>() == category) {
            CatMenu->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void Delete_ChangeCat::OK_Action() {
    // With an empty menu currentData is an invalid QVariant, which converts to a null pointer and
    // meets the same refusal.
    const auto chosen = CatMenu->currentData().value<std::shared_ptr<Category>>();
    if (!chosen || chosen == mToDelete) {
        UserDialogs::instance().Message(QStringLiteral("Please choose a different category to replace this one."));
        return;
    }
    CategoryDrop = chosen;
    accept();
}
