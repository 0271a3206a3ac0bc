// "New Client..." chosen in the project dialog's client popup: the client
// editor lists the project being made or edited among the new client's
// projects, once and ticked, and the project the dialog saves takes the new
// client.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/QtPrinters.h"
#include "windows/clients/wClientEdit.h"
#include "windows/projects/ClientPopup.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class ClientMadeFromTheProjectDialog : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        wClientEdit::ModalShowingForTests() = nullptr;
        ProjectWindowsFixture::TearDown();
    }
    static QStringList rows(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            const bool box = item->flags() & Qt::ItemIsUserCheckable;
            out << (box ? (item->checkState() == Qt::Checked ? "[x] " : "[ ] ") + item->text() : item->text());
        }
        return out;
    }
    static int newClientRow(const ClientPopup* p) {
        for (int i = 0; i < p->count(); ++i)
            if (!p->RowTag(i) && p->itemText(i) == "New Client...")
                return i;
        return -1;
    }
};

// The dialog makes "Roof Works", edits it, or edits it with a new name in
// the field, and the user chooses "New Client..." there. The editor shows one
// row for the project, ticked, under the name typed; the others unticked.
TEST_F(ClientMadeFromTheProjectDialog, TheProjectIsListedOnceAndTakesTheClient) {
    const struct {
        const char* id;
        bool edit;         // the dialog edits "Roof Works"; otherwise it makes it
        bool storedEarly;  // a new project already stored by the dialog (as the sharing button does)
        QString typed;     // the name field when "New Client..." is chosen
    } cases[] = {
        {"new project", false, false, "Roof Works"},
        {"new project stored early", false, true, "Roof Works"},
        {"edited project, its own name", true, false, "Roof Works"},
        {"edited project, renamed in the field", true, false, "Roof Works 2"},
    };
    const QString base = QStringLiteral("Roof Works");
    auto other = add(QStringLiteral("Other work"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto existing = c.edit ? add(base) : nullptr;
        NewProjectDialog* d = dialogOn(existing);
        d->Name_f->setText(c.typed);
        if (c.storedEarly)
            ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        const QString clientName = QStringLiteral("Zeta %1").arg(n++);
        QStringList listed;
        wClientEdit::ModalShowingForTests() = [&](wClientEdit* e) {
            listed = rows(e->lbProjects);
            e->tfName->setText(clientName);
            e->pbOK_Action();
        };
        const int at = newClientRow(d->ClientPop);
        ASSERT_GE(at, 0);
        d->ClientPop->setCurrentIndex(at);
        Q_EMIT d->ClientPop->activated(at);
        auto made = app->ClientKeeper->GetByName(clientName);
        ASSERT_NE(made, nullptr);
        const QStringList expected{"[x] " + c.typed, "---", "[ ] Other work"};
        EXPECT_EQ(listed.join(" | "), expected.join(" | "));
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        auto p = app->ProjectKeeper->FindProject(c.typed, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Client(), made);
        EXPECT_EQ(other->Client(), nullptr);
        // The next case starts with no "Roof Works".
        app->ProjectKeeper->Delete(p);
        flush();
    }
}

}  // namespace
