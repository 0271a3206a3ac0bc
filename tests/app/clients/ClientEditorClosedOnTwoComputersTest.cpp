// The client editor closed with its close box on one of the owner's two
// computers: a new client that New Project made stays, with its projects, on
// both; an existing client's editor closed after edits sends nothing, and a
// change the other computer made meanwhile stands on both.
// Two whole programs, the real sync helper and the stand-in servers.
#include "tests/app/WithShell.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "windows/clients/wClientEdit.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectWindows.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

class ClientEditorClosed : public WithShell<TwoComputers> {
protected:
    void SetUp() override {
        WithShell<TwoComputers>::SetUp();
        // New Project's editor, as the running program makes it.
        ProjectWindows::Register();
        File::FileLoaded = true;
    }
    static void tick(wClientEdit* e, const QString& name) {
        for (int i = 0; i < e->lbProjects->count(); ++i)
            if (e->lbProjects->item(i)->text() == name)
                e->lbProjects_CellClick(i);
    }
    // A cycle here, then one there, twice, so that each has the other's last.
    void bothSync(int t) {
        for (int turn = 0; turn < 2; ++turn) {
            at(t + 20 * turn);
            EXPECT_EQ(onThis({"sync"}), QStringList{"synced"});
            EXPECT_EQ(onOther({"at|" + QString::number(t + 10 + 20 * turn), "sync"}), QStringList{"synced"});
        }
    }
};

// The other computer: started by TheCloseBoxLeavesBothCopiesAlike only.
TEST_F(ClientEditorClosed, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ClientEditorClosed.TheCloseBoxLeavesBothCopiesAlike";
    serveAsOther([this](const QString& line) { return carryOut(line); });
}

// C8, C6 on two computers.
TEST_F(ClientEditorClosed, TheCloseBoxLeavesBothCopiesAlike) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    startOther(QStringLiteral("ClientEditorClosed.OtherComputer"));

    {
        SCOPED_TRACE("C8 a new client's editor closed after New Project made a project for it");
        at(100);
        EXPECT_EQ(onThis({"project|xa-Roof", "project|xa-Attic"}), QStringList{});
        bothSync(110);
        auto* e = new wClientEdit;
        e->show();
        e->tfName->setText("xa-Acme");
        tick(e, "xa-Roof");
        e->pbNewProject_Action();
        NewProjectDialog* d = e->LastProjectDialog();
        ASSERT_NE(d, nullptr);
        d->Name_f->setText("xa-Wall");
        d->OK_Action();
        flush();
        e->close();
        delete e;
        flush();
        bothSync(200);
        const QStringList want{"client Acme", "project Attic", "project Roof of Acme", "project Wall of Acme"};
        EXPECT_EQ(onThis({"describe|xa-"}), want) << "on this computer";
        EXPECT_EQ(onOther({"describe|xa-"}), want) << "on the other computer";
    }
    {
        SCOPED_TRACE("C6 an existing client's editor closed after edits, the other computer giving P3 the client");
        at(300);
        EXPECT_EQ(onThis({"client|xb-Acme", "project|xb-P1", "project|xb-P2", "project|xb-P3",
                          "project-client|xb-P1|xb-Acme"}),
                  QStringList{});
        bothSync(310);
        const auto acme = app->ClientKeeper->GetByName("xb-Acme");
        ASSERT_NE(acme, nullptr);
        auto* e = new wClientEdit(acme);
        e->show();
        e->tfName->selectAll();
        e->tfName->insert("xb-Zeta");
        tick(e, "xb-P1");
        tick(e, "xb-P2");
        // The other computer gives P3 the client while the editor is open.
        EXPECT_EQ(onOther({"at|350", "project-client|xb-P3|xb-Acme", "sync"}), QStringList{"synced"});
        at(360);
        EXPECT_EQ(onThis({"sync"}), QStringList{"synced"});
        e->close();
        delete e;
        flush();
        bothSync(400);
        const QStringList want{"client Acme", "project P1 of Acme", "project P2", "project P3 of Acme"};
        EXPECT_EQ(onThis({"describe|xb-"}), want) << "on this computer";
        EXPECT_EQ(onOther({"describe|xb-"}), want) << "on the other computer";
    }
    stopOther();
}

}  // namespace
