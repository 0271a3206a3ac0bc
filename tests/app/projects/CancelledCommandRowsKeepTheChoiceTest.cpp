// The project dialog's client and category popups offer commands that open
// another window ("New Client...", "Edit Clients...", "New Category...",
// "Edit Menu..."). Cancelled or closed without a new record, they leave the
// popup on the project's own client and category, so that OK doesn't drop
// the client its invoices are addressed to or the default category new
// sessions are billed at.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/category/Category.h"
#include "tests/support/QtPrinters.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "ui/main/CatChanger_o.h"
#include "windows/clients/wClientEdit.h"
#include "windows/clients/wClientManager.h"
#include "windows/projects/ClientPopup.h"

#include <QPushButton>

namespace {

class CancelledCommandRowsKeepTheChoice : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        wClientEdit::ModalShowingForTests() = {};
        wClientManager::ModalShowingForTests() = {};
        ProjectWindowsFixture::TearDown();
    }
    static void choose(QComboBox* popup, const QString& text) {
        const int row = popup->findText(text, Qt::MatchExactly);
        ASSERT_GE(row, 0) << text.toStdString();
        popup->setCurrentIndex(row);
        Q_EMIT popup->activated(row);
    }
};

// C1 (added after reading the code): the project "Roof" of client Acme and
// default category Design; each command row chosen and given up, then OK;
// the project keeps Acme and Design, after a save and reopen too.
TEST_F(CancelledCommandRowsKeepTheChoice, TheProjectKeepsItsClientAndCategory) {
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);
    app->ClientKeeper->AddClient(std::make_shared<Client>(QStringLiteral("Beta")));
    auto design = Category::make(QStringLiteral("Design"), Currency::fromCents(9000), 0x335577, QString());
    app->CatKeeper->AddNewCategory(design, false);
    const QString acmeUID = acme->UID();
    const QString designUID = design->GetUID();

    const struct {
        const char* what;
        std::function<void(NewProjectDialog*)> giveUp;
    } rows[] = {
        {"New Client..., the editor cancelled",
         [](NewProjectDialog* d) {
             wClientEdit::ModalShowingForTests() = [](wClientEdit* e) { e->pbCancel_Action(); };
             choose(d->ClientPop, ClientPopup::kNewClient);
         }},
        {"Edit Clients..., closed with OK",
         [](NewProjectDialog* d) {
             wClientManager::ModalShowingForTests() = [](wClientManager* m) { m->OKBut_Action(); };
             choose(d->ClientPop, ClientPopup::kEditClients);
         }},
        {"New Category..., no category made",
         [](NewProjectDialog* d) {
             d->CatPop->NewCategoryDialog = [](CatChanger_o&) { return std::shared_ptr<Category>(); };
             choose(d->CatPop, CatChanger_o::kNewCategory);
         }},
        {"Edit Menu..., closed",
         [](NewProjectDialog* d) {
             d->CatPop->EditCategoriesMenu = [] {};
             choose(d->CatPop, CatChanger_o::kEditMenu);
         }},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto p = add(QStringLiteral("Roof %1").arg(++n));
        const QString uid = p->UID();
        p->SetClient(acme);
        p->SetDefaultCategory(design);
        NewProjectDialog* d = dialogOn(p);
        ASSERT_EQ(d->ClientPop->currentText(), "Acme");
        row.giveUp(d);
        EXPECT_EQ(d->ClientPop->currentText(), "Acme") << "the popup shows the project's client again";
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        ASSERT_TRUE(p->Client());
        EXPECT_EQ(p->Client()->UID(), acmeUID);
        ASSERT_TRUE(p->DefaultCategory());
        EXPECT_EQ(p->DefaultCategory()->GetUID(), designUID);

        saveAndReopen();
        auto back = byUID(uid);
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->Client());
        EXPECT_EQ(back->Client()->UID(), acmeUID);
        ASSERT_TRUE(back->DefaultCategory());
        EXPECT_EQ(back->DefaultCategory()->GetUID(), designUID);
        acme = app->ClientKeeper->GetByName("Acme");
        design = app->CatKeeper->FindCategoryByUID(designUID);
        ASSERT_TRUE(acme && design);
    }
}

}  // namespace
