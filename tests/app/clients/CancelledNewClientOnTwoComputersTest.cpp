// A new client's editor on one computer gives two projects, each with an
// invoice address of its own, the client at once through New Project, and
// then the user cancels. Both computers end with each project billing from
// its own address again, whether the other computer synced while the
// editor was open or only afterwards.
// Two whole programs, the real sync helper and the stand-in servers.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "windows/clients/wClientEdit.h"

#include <QListWidget>

namespace {

class CancelledNewClient : public TwoComputers {
protected:
    // The commands of this test beside carryOut's:
    //   address|<project>|<city>|<rate>   the project's billing city and
    //                                     first tax rate, as an invoice
    //                                     window keeps them
    //   billing|<project>                 "<client>|<city>|<rate>"
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "address" || f[0] == "billing") {
            const auto p = projectNamed(f.value(1));
            if (!p || !p->Contact)
                return {"no project " + f.value(1)};
            if (f[0] == "billing")
                return {(p->Client() ? p->Client()->Name() : QStringLiteral("(none)")) + "|" + p->Contact->City +
                        "|" + QString::number(p->Contact->TaxRate)};
            p->Contact->City = f.value(2);
            p->Contact->TaxRate = f.value(3).toDouble();
            p->BillingContactModified(false);
            flush();
            return {};
        }
        return carryOut(line);
    }
    QStringList mine(const QStringList& lines) {
        QStringList answer;
        for (const QString& line : lines)
            answer << carry(line);
        return answer;
    }
};

// The other computer: started by EachProjectBillsFromItsOwnAddress only.
TEST_F(CancelledNewClient, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by CancelledNewClient.EachProjectBillsFromItsOwnAddress";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// C33 on two computers: Roof bills from Berlin at 8.25 %, Attic from Paris
// at 19.6 %; New Project in the editor of the new client Zeta gives both of
// them Zeta (the second of them then shares the first one's address);
// Cancel takes Zeta back.
TEST_F(CancelledNewClient, EachProjectBillsFromItsOwnAddress) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    struct Case {
        const char* id;
        const char* prefix;
        bool otherSyncsWhileOpen;
    } cases[] = {
        {"C33 the other computer syncs while the editor is open", "ca-", true},
        {"C33 the other computer syncs only afterwards", "cb-", false},
    };
    startOther(QStringLiteral("CancelledNewClient.OtherComputer"));
    int t = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString p = QString::fromLatin1(c.prefix);
        const QString roof = p + "Roof", attic = p + "Attic";
        at(t);
        EXPECT_EQ(mine({"project|" + roof, "project|" + attic, "address|" + roof + "|Berlin|8.25",
                        "address|" + attic + "|Paris|19.6", "sync"}),
                  (QStringList{"synced"}));
        EXPECT_EQ(onOther({"at|" + QString::number(t + 50), "sync"}), QStringList{"synced"});

        at(t + 100);
        auto* e = new wClientEdit;
        e->show();
        e->tfName->setText(p + "Zeta");
        for (const QString& name : {roof, attic})
            for (int i = 0; i < e->lbProjects->count(); ++i)
                if (e->lbProjects->item(i)->text() == name)
                    e->lbProjects_CellClick(i);
        e->pbNewProject_Action();
        // The project editor it opens (where the program makes one) is
        // left without a project.
        if (NewProjectDialog* d = e->LastProjectDialog())
            d->Cancel_Action();
        flush();
        // Both are Zeta's now and bill from one address, that of the one
        // first in the list.
        const QStringList shared = mine({"billing|" + roof});
        ASSERT_EQ(mine({"billing|" + attic}), shared);
        ASSERT_TRUE(shared.value(0).startsWith(p + "Zeta|")) << shared.join(' ').toStdString();
        if (c.otherSyncsWhileOpen) {
            at(t + 150);
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            EXPECT_EQ(onOther({"at|" + QString::number(t + 160), "sync"}), QStringList{"synced"});
        }
        at(t + 200);
        e->pbCancel_Action();
        delete e;
        flush();
        for (int turn = 0; turn < 2; ++turn) {
            at(t + 300 + 20 * turn);
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            EXPECT_EQ(onOther({"at|" + QString::number(t + 310 + 20 * turn), "sync"}), QStringList{"synced"});
        }
        const QStringList want{"(none)|Berlin|8.25", "(none)|Paris|19.6"};
        EXPECT_EQ(mine({"billing|" + roof, "billing|" + attic}), want) << "on this computer";
        EXPECT_EQ(onOther({"billing|" + roof, "billing|" + attic}), want) << "on the other computer";
        t += 1000;
    }
    stopOther();
}

}  // namespace
