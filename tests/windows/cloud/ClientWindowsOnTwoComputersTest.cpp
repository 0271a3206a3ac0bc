// The client editor and the client manager on one of the owner's two
// computers while the other gives the same client's projects or renames it:
// after both have synced, both copies hold the same clients and projects,
// and no project or session is lost.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "windows/clients/wClientEdit.h"
#include "windows/clients/wClientManager.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {

class ClientWindowsOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
    }
    void TearDown() override {
        scoped.reset();
        TwoComputers::TearDown();
    }
    // The commands of this test beside carryOut's:
    //   editor|<client>|<new name>|<project to tick>   the client editor, OK
    //   manager-delete|<client>                       the client manager's
    //                                                 Delete, answered Yes
    //   manager-open                                  a client manager left
    //                                                 open
    //   manager-rows                                  its rows, joined by "/"
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "editor") {
            auto c = app->ClientKeeper->GetByName(f.value(1));
            if (!c)
                return {"no client " + f.value(1)};
            auto* e = new wClientEdit(c);
            e->setAttribute(Qt::WA_DontShowOnScreen);
            e->show();
            e->tfName->setText(f.value(2));
            for (int i = 0; i < e->lbProjects->count(); ++i)
                if (e->lbProjects->item(i)->text() == f.value(3))
                    e->lbProjects_CellClick(i);
            dialogs.asked.clear();
            e->pbOK_Action();
            delete e;
            flush();
            return {dialogs.asked.isEmpty() ? QStringLiteral("saved") : dialogs.asked.join(" / ")};
        }
        if (f[0] == "manager-delete") {
            auto* m = new wClientManager;
            m->setAttribute(Qt::WA_DontShowOnScreen);
            m->show();
            bool found = false;
            for (int i = 0; i < m->lbClient->count(); ++i)
                if (m->lbClient->item(i)->text() == f.value(1)) {
                    m->lbClient->item(i)->setSelected(true);
                    found = true;
                }
            dialogs.answers = {UserDialogs::Answer::Yes};
            if (found)
                m->pbDelete_Action();
            delete m;
            flush();
            return {found ? QStringLiteral("deleted") : "no row " + f.value(1)};
        }
        if (f[0] == "manager-open") {
            open = new wClientManager;
            open->setAttribute(Qt::WA_DontShowOnScreen);
            open->setAttribute(Qt::WA_DeleteOnClose, false);
            open->show();
            return {};
        }
        if (f[0] == "manager-rows") {
            QApplication::processEvents();
            QStringList rows;
            for (int i = 0; open && i < open->lbClient->count(); ++i)
                rows << open->lbClient->item(i)->text();
            delete open.data();
            return {rows.join('/')};
        }
        return carryOut(line);
    }
    QPointer<wClientManager> open;
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

// The other computer: started by BothCopiesEndAlike only.
TEST_F(ClientWindowsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ClientWindowsOnTwoComputers.BothCopiesEndAlike";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// K1 and K2. K1: A renames "T acme" to "T Acme" (letter case) and
// ticks "T Roof" in the client editor, while B gives "T Wall" to the client;
// B's client manager, open across its sync, shows the rename and the
// deletion.
// K2: A deletes "T Beta" in the client manager, while B gives "T Gate" (with
// a session) to it. Each copy syncs in turn, A first.
TEST_F(ClientWindowsOnTwoComputers, BothCopiesEndAlike) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    at(100);
    EXPECT_EQ(onThis({"client|T acme", "client|T Beta", "project|T Roof", "project|T Wall", "project|T Gate",
                      "category|T Work|5000", "session|T gate work|T Gate|T Work", "sync"}),
              QStringList{"synced"});

    startOther(QStringLiteral("ClientWindowsOnTwoComputers.OtherComputer"));
    EXPECT_EQ(onOther({"sync", "at|200", "project-client|T Wall|T acme", "project-client|T Gate|T Beta"}),
              QStringList{"synced"});

    at(300);
    EXPECT_EQ(carry("editor|T acme|T Acme|T Roof"), QStringList{"saved"});
    EXPECT_EQ(carry("manager-delete|T Beta"), QStringList{"deleted"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    // B's manager, open across the sync, lists the rename and the deletion.
    EXPECT_EQ(onOther({"at|400", "manager-open", "sync", "manager-rows"}), (QStringList{"synced", "T Acme"}));
    at(500);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList want = {
        "category Work 5000",
        "client Acme",
        "project Gate",
        "project Roof of Acme",
        "project Wall of Acme",
        "session gate work|Gate|Work|5000|open",
    };
    QStringList here = onThis({"describe|T "});
    EXPECT_EQ(here, want) << "on A";
    EXPECT_EQ(onOther({"sync", "describe|T "}), QStringList{"synced"} + want) << "on B";
    stopOther();
}

}  // namespace
