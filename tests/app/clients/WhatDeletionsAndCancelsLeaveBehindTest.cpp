// What the client and team windows leave behind when they delete or take
// back: the invoice addresses of projects that lose their client, the timers
// of a removed team member, and the replacement category picked by a name
// that a menu shows in its own way.
#include "tests/app/clients/TeamMembersFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "model/session/Session.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "sync/device/myXMLDocSync.h"
#include "ui/main/CatChanger_o.h"
#include "windows/clients/Delete_ChangeCat.h"

#include <QRegularExpression>

namespace {

using Answer = UserDialogs::Answer;

class WhatDeletionsAndCancelsLeaveBehind : public TeamMembersFixture {
protected:
    static void address(const std::shared_ptr<Project>& p, const QString& street, const QString& city, double rate) {
        p->Contact->NameOfCompany = p->Name() + " Ltd";
        p->Contact->Address = street;
        p->Contact->City = city;
        p->Contact->TaxRate = rate;
        p->BillingContactModified(true);
    }
    // "company | street | city | rate" of the project's invoice address.
    static std::string billedTo(const std::shared_ptr<Project>& p) {
        if (!p)
            return "(no project)";
        const Contact& c = *p->Contact;
        return QStringLiteral("%1 | %2 | %3 | %4").arg(c.NameOfCompany, c.Address, c.City).arg(c.TaxRate).toStdString();
    }
    std::shared_ptr<Project> onlyNamed(const QString& name) const {
        const auto found = projectsNamed(name);
        EXPECT_EQ(found.size(), 1u) << name.toStdString();
        return found.empty() ? nullptr : found[0];
    }
};

// C32: two projects of Acme bill from its one address. Once Acme is deleted
// in the client manager, each project is on its own: the address typed for
// Roof afterwards (as the invoice window writes it) is Roof's alone, and
// Attic still bills from the address it had, now and after a second run.
// C33: the same two projects, each with its own address and no client, are
// ticked for a new client and New Project is pressed, which gives them the
// client at once; Cancel takes the client back, and each project bills from
// its own address again.
TEST_F(WhatDeletionsAndCancelsLeaveBehind, C32_C33_ProjectsThatLoseTheirClientBillFromTheirOwnAddress) {
    struct Case {
        const char* id;
        bool cancelNewClient;  // else the client is deleted in the manager
        const char* attic;  // Attic's address once Roof's has been retyped
    };
    const Case cases[] = {
        {"C32 client deleted in the manager", false, "Roof Ltd | 1 Main St | Berlin | 8.25"},
        {"C33 Cancel after New Project", true, "Attic Ltd | 2 Rue Haute | Paris | 19.6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Roof", "Attic"});
        address(ps[0], "1 Main St", "Berlin", 8.25);
        address(ps[1], "2 Rue Haute", "Paris", 19.6);
        const QString roof = ps[0]->UID(), attic = ps[1]->UID();
        if (c.cancelNewClient) {
            wClientEdit* e = editor();
            e->tfName->setText("Zeta");
            e->lbProjects_CellClick(rowOf(e->lbProjects, "Roof"));
            e->lbProjects_CellClick(rowOf(e->lbProjects, "Attic"));
            e->pbNewProject_Action();
            ASSERT_NE(e->LastProjectDialog(), nullptr);
            e->LastProjectDialog()->Cancel_Action();
            ASSERT_NE(ps[0]->Client(), nullptr);
            EXPECT_EQ(ps[1]->Client(), ps[0]->Client());
            e->pbCancel_Action();
            delete e;
        } else {
            auto acme = client("Acme", {ps[0], ps[1]});
            ASSERT_EQ(billedTo(ps[1]), "Roof Ltd | 1 Main St | Berlin | 8.25");
            auto* m = new wClientManager;
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            m->show();
            ASSERT_EQ(m->lbClient->count(), 1);
            m->lbClient->item(0)->setSelected(true);
            dialogs.answers = {Answer::Yes};
            m->pbDelete_Action();
            delete m;
        }
        flush();
        EXPECT_EQ(app->ClientKeeper->Count(), 0);
        EXPECT_EQ(ps[0]->Client(), nullptr);
        EXPECT_EQ(ps[1]->Client(), nullptr);
        EXPECT_EQ(billedTo(ps[0]), "Roof Ltd | 1 Main St | Berlin | 8.25");
        EXPECT_EQ(billedTo(ps[1]), c.attic);
        // The invoice window writes Roof's new address.
        address(ps[0], "9 New Street", "Hamburg", 7);
        EXPECT_EQ(billedTo(ps[0]), "Roof Ltd | 9 New Street | Hamburg | 7");
        EXPECT_EQ(billedTo(ps[1]), c.attic);
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(billedTo(byUID(roof)), "Roof Ltd | 9 New Street | Hamburg | 7");
        EXPECT_EQ(billedTo(byUID(attic)), c.attic);
    }
}

// C30: Dana's session on Site is timing (or paused) when Dana is removed
// with Delete Person. The session goes with Dana: no timer of it is left
// running or paused for the menus and the main window to offer, the user's
// own timer on Yard keeps running, and the file opened again holds no
// session of Dana's.
TEST_F(WhatDeletionsAndCancelsLeaveBehind, C30_ARemovedMembersTimersGoWithThem) {
    struct Case {
        const char* id;
        bool paused;
    };
    const Case cases[] = {{"C30 timing", false}, {"C30 paused", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            if (m != me)
                app->EmployeeKeeper->Remove(m);
        auto dana = member("Dana Lee");
        auto site = add("Site");
        auto yard = add("Yard");
        auto hers = site->AddSession(Date::now(), 0, "hers", nullptr, Currency(), Currency(), QString(), true, false,
                                     dana, false, QString(), true, false);
        auto mine = yard->AddSession(Date::now(), 0, "mine", nullptr, Currency(), Currency(), QString(), true, false,
                                     me, false, QString(), true, false);
        ASSERT_NE(hers, nullptr);
        ASSERT_NE(mine, nullptr);
        hers->StartTiming(false);
        if (c.paused)
            hers->Pause(true, true);
        mine->StartTiming(false);
        app->SessionBroadcaster->ProcessQueue(true);
        flush();
        ASSERT_EQ(app->SessionKeeper->GetTimingAndPausedSessions().size(), 2u);
        const QString hersUID = hers->UID, mineUID = mine->UID, yardUID = yard->UID();

        EmployeeManagerLocal* w = window();
        int row = -1;
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == "Dana Lee")
                row = i;
        ASSERT_GE(row, 0);
        selectRow(w, row);
        dialogs.answers = {Answer::Action};
        w->DeleteBut_Action();
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
        app->SessionBroadcaster->ProcessQueue(true);
        flush();
        delete w;

        EXPECT_EQ(app->SessionKeeper->GetSession(hersUID), nullptr);
        QStringList running;
        for (const auto& s : app->SessionKeeper->GetTimingAndPausedSessions())
            running << s->Comment();
        EXPECT_EQ(running, QStringList{"mine"});
        EXPECT_FALSE(hers->IsTiming());
        EXPECT_FALSE(hers->IsPaused());
        EXPECT_TRUE(mine->IsTiming());
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(app->SessionKeeper->GetSession(hersUID), nullptr);
        EXPECT_TRUE(projectsNamed("Site").empty());
        // Closing the file stopped the user's own timer; the session stays.
        EXPECT_NE(app->SessionKeeper->GetSession(mineUID), nullptr);
        EXPECT_NE(byUID(yardUID), nullptr);
    }
}

// C26, C27, C34: the replacement picked in the delete-category dialog is the
// category of the row chosen, also for names a menu shows in its own way
// ("R&D", "<b>Ops</b>", a name with a leading "&") and for either of two
// categories whose names differ only in letter case, the other of which may
// be the one being deleted.
TEST_F(WhatDeletionsAndCancelsLeaveBehind, C26_C34_TheChosenRowsCategoryReplaces) {
    auto make = [&](const QString& name, int64_t rate) {
        auto c = std::make_shared<Category>();
        c->SetName(name);
        c->SetRate(Currency::fromUnits(rate));
        app->CatKeeper->AddNewCategory(c, false);
        return c;
    };
    auto travel = make("Travel", 10);
    auto design = make("Design", 50);
    auto designLower = make("design", 90);
    auto rnd = make("R&D", 70);
    auto ops = make("<b>Ops</b>", 60);
    auto amp = make("&Misc", 40);
    const std::pair<std::shared_ptr<Category>, std::shared_ptr<Category>> cases[] = {
        {travel, designLower}, {travel, design}, {travel, rnd}, {travel, ops},
        {travel, amp},         {design, designLower}, {designLower, design}};
    for (const auto& [toDelete, pick] : cases) {
        SCOPED_TRACE(toDelete->Name().toStdString() + " -> " + pick->Name().toStdString());
        Delete_ChangeCat d(toDelete, nullptr);
        // The row that shows the category's name, as written or with its
        // "&" doubled for the menu; letter case counts.
        int row = -1;
        for (int i = 0; i < d.CatMenu->count() && row < 0; ++i)
            if (d.CatMenu->itemText(i) == pick->Name() ||
                d.CatMenu->itemText(i) == QString(pick->Name()).replace("&", "&&"))
                row = i;
        ASSERT_GE(row, 0) << "rows: " << [&] {
            QStringList out;
            for (int i = 0; i < d.CatMenu->count(); ++i)
                out << d.CatMenu->itemText(i);
            return out.join(" / ").toStdString();
        }();
        d.CatMenu->setCurrentIndex(row);
        d.OkBut_Action();
        ASSERT_NE(d.CategoryDrop, nullptr);
        EXPECT_EQ(d.CategoryDrop, pick) << d.CategoryDrop->Name().toStdString();
    }
}

// C35 (the echo on a paired phone): the phone last synced an hour ago and
// lists Site, whose only sessions are Dana's, and Yard, where the user and
// Dana both worked. Delete Person on Dana deletes Site here; the phone's next
// document names Site among the deletions, so the phone stops offering a
// project this copy no longer has, and leaves Yard and the user's session
// on it alone.
TEST_F(WhatDeletionsAndCancelsLeaveBehind, C35_AProjectTheRemovalEmptiedLeavesThePhoneToo) {
    if (!app->SyncKeyKeeper)
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    app->Prefs->WinPrefsSyncWifi = true;
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
    auto dana = member("Dana Lee");
    auto site = add("Site");
    auto yard = add("Yard");
    const Date before = Date::fromUnixSeconds(Date::now().UnixSeconds() - 7200, 0);
    std::vector<std::shared_ptr<Session>> made;
    for (const auto& [p, m] : {std::pair{site, dana}, std::pair{site, dana}, std::pair{yard, dana},
                               std::pair{yard, me}}) {
        auto s = p->AddSession(before, 1800, "w", nullptr, Currency(), Currency(), QString(), true, false, m, false,
                               QString(), true, false);
        ASSERT_NE(s, nullptr);
        s->Update(false, false, before, true);
        made.push_back(s);
    }
    site->LastModified = before;
    yard->LastModified = before;
    flush();
    const QString siteUID = site->UID(), yardUID = yard->UID(), mineUID = made[3]->UID;
    const Date lastSync = Date::fromUnixSeconds(Date::now().UnixSeconds() - 3600, 0);

    EmployeeManagerLocal* w = window();
    int row = -1;
    for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
        if (w->Box->topLevelItem(i)->text(0) == "Dana Lee")
            row = i;
    ASSERT_GE(row, 0);
    selectRow(w, row);
    dialogs.answers = {Answer::Action};
    w->DeleteBut_Action();
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
    app->SessionBroadcaster->ProcessQueue(true);
    flush();
    delete w;
    ASSERT_TRUE(projectsNamed("Site").empty());
    ASSERT_EQ(projectsNamed("Yard").size(), 1u);

    const QByteArray sent = myXMLDocSync(lastSync, QStringLiteral("phone")).ToXML();
    QStringList deleted;
    const qsizetype from = sent.indexOf("<deleted-objects>");
    ASSERT_GE(from, 0) << sent.toStdString();
    auto it = QRegularExpression(QStringLiteral("<o uid=\"([^\"]*)\"")).globalMatch(QString::fromUtf8(sent.mid(from)));
    while (it.hasNext())
        deleted << it.next().captured(1);
    EXPECT_TRUE(deleted.contains(siteUID)) << sent.toStdString();
    EXPECT_FALSE(deleted.contains(yardUID)) << sent.toStdString();
    EXPECT_FALSE(deleted.contains(mineUID)) << sent.toStdString();
}

}  // namespace
