// Clients renamed and deleted in the client windows while the main window's
// list is subtotalled by client: the open list follows at once, with totals
// worked out by hand on the hand-worked file.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/QtPrinters.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "windows/clients/wClientEdit.h"
#include "windows/clients/wClientManager.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

class ClientChangesUnderTheMainWindow : public HandWorkedList {
protected:
    void TearDown() override {
        wClientEdit::ModalShowingForTests() = nullptr;
        HandWorkedList::TearDown();
    }
    // The subtotal lines of the list, sorted (the total row's place and the
    // order of the groups are the list's business).
    QStringList subtotals() const {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row)
            if (list->IsRowASubtotal(row))
                out << lines(list).at(row);
        out.sort();
        return out;
    }
    void byClient() {
        showByProject(ui, false, {12});
        deliver();
    }
};

// Added after reading: Design and Web are Acme's, design is Beta's.
// By client: Acme 3:15 / $250.00 (Design 1:30 $120.00, Web 1:45 $130.00
// with its $25.00 taxi), Beta 0:15 / $22.50. Beta renamed "Beta & Co" in
// the editor, then Acme deleted in the manager: Acme's hours move to the
// row of no client, nothing else changes, and a fresh build of the list
// shows the same.
TEST_F(ClientChangesUnderTheMainWindow, TheListFollowsRenamesAndDeletions) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto beta = app->ClientKeeper->CreateClient(QStringLiteral("Beta"));
    named(QStringLiteral("Design"))->SetClient(acme);
    named(QStringLiteral("Web"))->SetClient(acme);
    named(QStringLiteral("design"))->SetClient(beta);
    deliver();
    byClient();
    const QStringList before = subtotals();
    ASSERT_TRUE(before.contains("Acme | 3:15 | $250.00")) << text(shown(list));
    ASSERT_TRUE(before.contains("Beta | 0:15 | $22.50")) << text(shown(list));

    {
        wClientEdit e(beta);
        e.show();
        e.tfName->selectAll();
        e.tfName->insert(QStringLiteral("Beta & Co"));
        e.pbOK_Action();
    }
    deliver();
    QStringList after = subtotals();
    EXPECT_TRUE(after.contains("Beta & Co | 0:15 | $22.50")) << text(shown(list));
    EXPECT_TRUE(after.contains("Acme | 3:15 | $250.00")) << text(shown(list));

    {
        wClientManager m;
        m.show();
        for (int i = 0; i < m.lbClient->count(); ++i)
            if (m.lbClient->ClientAt(i) == acme) {
                m.lbClient->item(i)->setSelected(true);
                m.lbClient->setCurrentRow(i, QItemSelectionModel::Select);
            }
        m.lbClient_Change();
        dialogs.answers = {UserDialogs::Answer::Yes};
        m.pbDelete_Action();
        ASSERT_EQ(app->ClientKeeper->Count(), 1);
    }
    deliver();
    after = subtotals();
    const std::string stale = text(shown(list));
    // A fresh build of the same view.
    list->UpdateSessions();
    deliver();
    const QStringList fresh = subtotals();
    EXPECT_TRUE(fresh.contains("No client | 3:15 | $250.00")) << text(shown(list));
    EXPECT_TRUE(fresh.contains("Beta & Co | 0:15 | $22.50")) << text(shown(list));
    EXPECT_EQ(after, fresh) << "open list:\n" << stale << "\nfresh:\n" << text(shown(list));
}

}  // namespace
