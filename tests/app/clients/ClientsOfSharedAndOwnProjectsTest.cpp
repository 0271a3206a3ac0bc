// The client editor on a team owner's project whose client the owner keeps
// from this user, tax rates as the cloud row carries them, and Remove Team
// Members on a project of one name with another's: what each leaves in the
// projects, their addresses and what they bill.
#include "tests/app/clients/TeamMembersFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/client/Contact.h"
#include "model/session/Session.h"
#include "tests/support/WaitUntil.h"
#include "windows/clients/wClientEdit.h"

#include <QListWidget>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class ClientsOfSharedAndOwnProjects : public TeamMembersFixture {
protected:
    // A project of a team owner who has not let this user see its client.
    std::shared_ptr<Project> ownersProject(const QString& name) {
        auto p = add(name);
        p->SetMenuOrder(50);
        p->AllowedToSeeMoney = false;
        p->Contact->NameOfCompany = QStringLiteral("Owner's Customer");
        p->Contact->Address = QStringLiteral("1 Owner Street");
        p->Contact->TaxRate = 7.5;
        return p;
    }
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<cEmployee>& m) {
        ASSERT_NE(p->AddSession(Date::now(), minutes * 60, "w", nullptr, Currency(), Currency(), QString(), true, false,
                                m, false, QString(), true, false),
                  nullptr);
    }
    static int minutesOf(const std::shared_ptr<Project>& p) {
        int64_t seconds = 0;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible())
                seconds += s->DurationNotIncludingRunningTimer();
        return int(seconds / 60);
    }
};

// C31: the project dialog keeps such a project's client out of the user's
// reach; the client editor must not hand it one either, or the owner's
// project takes this user's client's invoice address (its address travels
// to the owner with the project's row) and a client of the user's own
// shares the owner's customer's address.
TEST_F(ClientsOfSharedAndOwnProjects, C31_AProjectWhoseClientTheOwnerKeepsIsNotGivenOne) {
    struct Case {
        const char* name;
        bool newClient;
        bool pressNewProject;
    } cases[] = {
        {"editing a client, OK", false, false},
        {"a new client, OK", true, false},
        {"a new client, New Project then OK", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto mine = make({"Mine"})[0];
        auto acme = client("Acme", {mine});
        mine->Contact->NameOfCompany = QStringLiteral("Acme Inc");
        mine->Contact->Address = QStringLiteral("9 Acme Road");
        auto shared = ownersProject("Shared");

        wClientEdit* e = editor(c.newClient ? nullptr : acme);
        if (c.newClient)
            e->tfName->setText(QStringLiteral("Nova"));
        const int row = rowOf(e->lbProjects, QStringLiteral("Shared"));
        // Listed or not; a listed row cannot be ticked.
        if (row >= 0) {
            e->lbProjects_CellClick(row);
            EXPECT_NE(e->lbProjects->item(row)->checkState(), Qt::Checked);
        }
        dialogs.asked.clear();
        dialogs.answers = {Answer::Ok};
        if (c.pressNewProject) {
            e->pbNewProject_Action();
            if (e->LastProjectDialog())
                e->LastProjectDialog()->close();
        }
        e->pbOK_Action();
        flush();

        EXPECT_EQ(shared->Client(), nullptr);
        EXPECT_EQ(shared->Contact->NameOfCompany, "Owner's Customer");
        EXPECT_EQ(shared->Contact->Address, "1 Owner Street");
        EXPECT_DOUBLE_EQ(shared->Contact->TaxRate, 7.5);
        EXPECT_EQ(mine->Contact->Address, "9 Acme Road");
        if (c.newClient) {
            ASSERT_NE(e->theClient, nullptr);
            EXPECT_NE(e->theClient->Contact, shared->Contact) << "the user's client took the owner's address";
        }
        auto row2 = shared->SyncExport();
        ASSERT_NE(row2, nullptr);
        EXPECT_EQ(row2->GetPublicData()->value(QStringLiteral("billing_address")).toString(), "1 Owner Street");
        delete e;
    }
}

// C25: the cloud row carries a rate in ten-thousandths of a percent; a rate
// whose product lies just under a whole number is not cut a unit short, and
// what comes back is the rate that went.
TEST_F(ClientsOfSharedAndOwnProjects, C25_TaxRatesOnTheCloudRow) {
    struct Case {
        double rate;
        qint64 sent;
    } cases[] = {{8.25, 82500}, {-1, -10000}, {4.02, 40200}, {0.57, 5700}, {19.0, 190000}, {2.03, 20300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto p = add(QStringLiteral("Rates"));
        p->Contact->TaxRate = c.rate;
        p->Contact->TaxRate2 = c.rate;
        auto row = p->SyncExport();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetPublicData()->value(QStringLiteral("billing_taxrate")).toLongLong(), c.sent);
        EXPECT_EQ(row->GetPublicData()->value(QStringLiteral("billing_taxrate2")).toLongLong(), c.sent);
        auto back = add(QStringLiteral("Back"));
        back->SyncImportReadElement(QStringLiteral("billing_taxrate"), QVariant(c.sent));
        back->SyncImportReadElement(QStringLiteral("billing_taxrate2"), QVariant(QString::number(c.sent)));
        EXPECT_DOUBLE_EQ(back->Contact->TaxRate, c.rate);
        EXPECT_DOUBLE_EQ(back->Contact->TaxRate2, c.rate);
    }
}

// C6, C5, C7: Remove Team Members empties one of two projects called
// "Web": that one goes, the other keeps the user's hour; Cancel changes
// nothing; the question names the member twice.
TEST_F(ClientsOfSharedAndOwnProjects, C6_TheProjectItEmptiedGoesNotItsNamesake) {
    auto dana = member("Dana Lee");
    auto hers = add("Web");
    auto ours = add("Web");
    auto mixed = add("Mixed");
    work(hers, 30, dana);
    work(hers, 45, dana);
    work(ours, 60, me);
    work(mixed, 20, dana);
    work(mixed, 15, me);
    struct Case {
        Answer answer;
        int oursMinutes, mixedMinutes;
        bool hersDeleted, danaListed;
    } cases[] = {{Answer::Cancel, 60, 35, false, true}, {Answer::Action, 60, 15, true, false}};
    for (const Case& c : cases) {
        EmployeeManagerLocal* w = window();
        int row = -1;
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == "Dana Lee")
                row = i;
        ASSERT_GE(row, 0);
        selectRow(w, row);
        dialogs.asked.clear();
        dialogs.answers = {c.answer};
        w->DeleteBut_Action();
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
        flush();
        EXPECT_EQ(
            dialogs.asked,
            QStringList{"Delete all team member sessions?\nDeleting Dana Lee will remove any sessions that belong to "
                        "Dana Lee from this file."});
        EXPECT_EQ(hers->Deleted(), c.hersDeleted);
        EXPECT_FALSE(ours->Deleted());
        EXPECT_FALSE(mixed->Deleted());
        EXPECT_EQ(minutesOf(ours), c.oursMinutes);
        EXPECT_EQ(minutesOf(mixed), c.mixedMinutes);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(dana->UID) != nullptr, c.danaListed);
        delete w;
    }
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(reopen());
    const auto webs = projectsNamed("Web");
    ASSERT_EQ(webs.size(), 1u);
    EXPECT_EQ(minutesOf(webs[0]), 60);
    ASSERT_EQ(projectsNamed("Mixed").size(), 1u);
    EXPECT_EQ(minutesOf(projectsNamed("Mixed")[0]), 15);
}

}  // namespace
