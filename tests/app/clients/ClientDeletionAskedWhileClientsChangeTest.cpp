// The client manager's "Delete this client?" waits in its own event loop;
// clients change elsewhere meanwhile (another window, a sync). Yes deletes
// the client the user chose, whatever row it stands on by then, and nothing
// else.
#include "tests/app/clients/ClientWindowsFixture.h"

#include <QCoreApplication>

namespace {

using Answer = UserDialogs::Answer;

class ClientDeletionAskedWhileClientsChange : public ClientWindowsFixture {};

// C19
TEST_F(ClientDeletionAskedWhileClientsChange, C19_YesDeletesTheChosenClientOnly) {
    struct Case {
        const char* name;
        std::function<void(ClientDeletionAskedWhileClientsChange&)> meanwhile;
        QStringList left;  // clients after Yes
    };
    const Case cases[] = {
        {"chosen client renamed", [](auto& t) { t.app->ClientKeeper->GetByName("Bolt")->SetName("Bolt Ltd"); },
         {"Acme", "Cora"}},
        {"client made above it", [](auto& t) { t.app->ClientKeeper->CreateClient("Aardvark"); },
         {"Aardvark", "Acme", "Cora"}},
        {"client below it deleted",
         [](auto& t) { t.app->ClientKeeper->Delete(t.app->ClientKeeper->GetByName("Cora")); }, {"Acme"}},
        {"client above it deleted",
         [](auto& t) { t.app->ClientKeeper->Delete(t.app->ClientKeeper->GetByName("Acme")); }, {"Cora"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        flush();
        auto ps = make({"PA", "PB", "PC"});
        client("Acme", {ps[0]});
        auto bolt = client("Bolt", {ps[1]});
        client("Cora", {ps[2]});
        auto* w = new wClientManager;
        w->show();
        ASSERT_EQ(w->lbClient->count(), 3);
        w->lbClient->item(1)->setSelected(true);
        dialogs.answers = {Answer::Yes};
        dialogs.asked.clear();
        dialogs.onQuestion = [&](const QString&) {
            c.meanwhile(*this);
            // The box's own loop runs what was posted meanwhile.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        };
        w->pbDelete_Action();
        dialogs.onQuestion = nullptr;
        EXPECT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(clientNames(), c.left);
        EXPECT_TRUE(bolt->Deleted);
        EXPECT_EQ(ps[1]->Client(), nullptr);
        delete w;
    }
}

}  // namespace
