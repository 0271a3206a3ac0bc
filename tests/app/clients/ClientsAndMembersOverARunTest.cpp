// What a user does with clients and team members over a run, with the
// windows open while the records change elsewhere, and every record checked
// against figures worked out by hand after a save and a reopen.
#include "tests/app/clients/TeamMembersFixture.h"

#include "model/session/Session.h"
#include "storage/datafile/FileKeeper.h"
#include "windows/projects/ClientPopup.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectNotes.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using Answer = UserDialogs::Answer;

class ClientsAndMembersOverARun : public TeamMembersFixture {
protected:
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<cEmployee>& m) {
        p->AddSession(Date::now(), minutes * 60, QString(), nullptr, Currency(), Currency(), QString(), true, false, m,
                      false, QString(), true, false);
    }
    // Visible minutes of the project of that UID, as the store holds them.
    int minutesOf(const QString& uid) const {
        int64_t seconds = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->myProject() && s->myProject()->UID() == uid)
                seconds += s->DurationNotIncludingRunningTimer();
        return int(seconds / 60);
    }
    QString clientUIDOf(const QString& projectUID) const {
        auto p = byUID(projectUID);
        return p && p->Client() ? p->Client()->UID() : QString();
    }
    QStringList memberNames() const {
        QStringList out;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            out << m->GetName();
        return out;
    }
    // The auto-save's tick: it saves only what it was told changed.
    void autoSave() {
        flush();
        app->FileKeeper->SaveChangesIfNeeded();
    }
    int rowOfMember(EmployeeManagerLocal* w, const QString& name) const {
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == name)
                return i;
        return -1;
    }
};

// E1 and E7: a rename in letter case keeps the client (its UID, projects and
// hours); an editor left open while the client is renamed elsewhere, closed
// with OK after only a tick, leaves that rename standing.
TEST_F(ClientsAndMembersOverARun, RenamesInLetterCaseAndRenamesElsewhereStand) {
    auto ps = make({"Roof", "Wall"});
    work(ps[0], 120, me);
    work(ps[1], 45, me);
    auto acme = client("acme", {ps[0]});
    const QString uid = acme->UID();
    const QString roof = ps[0]->UID(), wall = ps[1]->UID();

    wClientEdit* e = editor(acme);
    e->tfName->setText("Acme");
    e->pbOK_Action();
    delete e;
    EXPECT_EQ(clientNames(), QStringList{"Acme"});
    EXPECT_EQ(acme->UID(), uid);

    // The editor opens on "Acme"; another window renames it meanwhile.
    e = editor(acme);
    ASSERT_EQ(e->tfName->text(), "Acme");
    acme->SetName("Acme Roofing");
    flush();
    e->lbProjects_CellClick(rowOf(e->lbProjects, "Wall"));
    dialogs.asked.clear();
    e->pbOK_Action();
    delete e;
    EXPECT_EQ(dialogs.asked, QStringList{});
    EXPECT_EQ(clientNames(), QStringList{"Acme Roofing"});
    EXPECT_EQ(clientUIDOf(wall), uid);

    ASSERT_TRUE(File::SaveFile());
    reopen();
    EXPECT_EQ(clientNames(), QStringList{"Acme Roofing"});
    EXPECT_EQ(clientUIDOf(roof), uid);
    EXPECT_EQ(clientUIDOf(wall), uid);
    EXPECT_EQ(minutesOf(roof), 120);
    EXPECT_EQ(minutesOf(wall), 45);
}

// E2: a new client whose name another client has in other letter case, in
// scripts beyond Latin, is refused and no second client is made.
TEST_F(ClientsAndMembersOverARun, NewTwinsInOtherScriptsAreRefused) {
    const struct {
        QString held, typed;
    } cases[] = {
        {QString::fromUtf8("Ωmega"), QString::fromUtf8("ωMEGA")},
        {QString::fromUtf8("Клиент"), QString::fromUtf8("клиент")},
        {QString::fromUtf8("ärzte GmbH"), QString::fromUtf8("ÄRZTE GMBH")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Site"});
        client(c.held);
        wClientEdit* e = editor();
        e->tfName->setText(c.typed);
        e->lbProjects_CellClick(0);
        dialogs.asked.clear();
        e->pbOK_Action();
        delete e;
        EXPECT_EQ(dialogs.asked, QStringList{"You already have a client called " + c.typed + "."});
        EXPECT_EQ(clientNames(), QStringList{c.held});
        EXPECT_EQ(ps[0]->Client(), nullptr);
    }
}

// E2b (odd input): a name that only looks like a held one through a
// no-break space, a line separator or a zero-width space around or
// inside it is the held name, refused for a new client and for a rename.
TEST_F(ClientsAndMembersOverARun, LookAlikeNamesAreTheHeldName) {
    const QString typed[] = {
        QString::fromUtf8("Acme\u00A0Corp"),
        QString::fromUtf8("Acme\u2028Corp"),
        QString::fromUtf8("\u200BAcme Corp"),
        QString::fromUtf8("Acme Corp\u00A0"),
    };
    for (const QString& name : typed) {
        for (const bool rename : {false, true}) {
            SCOPED_TRACE(name.toUtf8().toHex().toStdString() + (rename ? " rename" : " new"));
            app->ProjectKeeper->EraseAll();
            app->ClientKeeper->EraseAll();
            auto ps = make({"Site"});
            client("Acme Corp");
            auto beta = rename ? client("Beta", {ps[0]}) : nullptr;
            wClientEdit* e = editor(beta);
            e->tfName->setText(name);
            if (!rename)
                e->lbProjects_CellClick(0);
            dialogs.asked.clear();
            e->pbOK_Action();
            delete e;
            EXPECT_EQ(dialogs.asked, QStringList{"You already have a client called Acme Corp."});
            EXPECT_EQ(clientNames(), rename ? (QStringList{"Acme Corp", "Beta"}) : QStringList{"Acme Corp"});
        }
    }
}

// E9 (a name from outside, kind 6 and 9): a client named on another copy
// or in an older file "###Old", 150 characters long or ending in an emoji
// past 100 characters is opened in the editor; only a box is ticked. OK
// gives the project the client and leaves its name as it was.
TEST_F(ClientsAndMembersOverARun, ANameFromOutsideLeftAloneStillTakesProjects) {
    const QString names[] = {
        QStringLiteral("###Old"),
        QString(150, QLatin1Char('L')),
        QString(99, QLatin1Char('e')) + QString::fromUtf8("😀"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(8).toStdString());
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Site"});
        auto c = std::make_shared<Client>(name);
        app->ClientKeeper->AddClient(c);
        wClientEdit* e = editor(c);
        e->lbProjects_CellClick(0);
        dialogs.asked.clear();
        e->pbOK_Action();
        delete e;
        EXPECT_EQ(dialogs.asked, QStringList{});
        EXPECT_TRUE(c->Name() == name) << c->Name().size() << " characters";
        EXPECT_EQ(ps[0]->Client(), c);
    }
}

// M2 and A1: the address typed for one project of a client is the other's
// too, line break and all; deleting the client in the manager keeps both
// projects (one archived), their hours and that address, after a reopen too.
TEST_F(ClientsAndMembersOverARun, DeletedClientLeavesProjectsHoursAndAddress) {
    auto ps = make({"Roof", "Attic"});
    ps[1]->SetArchived(true);
    work(ps[0], 90, me);
    work(ps[1], 45, me);
    auto acme = client("Acme", {ps[0], ps[1]});
    const QString roof = ps[0]->UID(), attic = ps[1]->UID();
    ps[0]->Contact->NameOfCompany = "Acme Ltd";
    ps[0]->Contact->Address = "1 Main St\r\nUnit 4\rRear";
    ps[0]->Contact->City = QString::fromUtf8("Köln");
    ps[0]->Contact->Zip = "50667";
    ps[0]->Contact->TaxRate = 8.25;
    ps[0]->BillingContactModified(true);
    EXPECT_EQ(ps[1]->Contact->City, QString::fromUtf8("Köln"));
    ASSERT_TRUE(File::SaveFile());
    reopen();
    for (const QString& uid : {roof, attic}) {
        auto p = byUID(uid);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Contact->NameOfCompany, "Acme Ltd");
        EXPECT_EQ(p->Contact->Address, "1 Main St\r\nUnit 4\rRear");
        EXPECT_EQ(p->Contact->City, QString::fromUtf8("Köln"));
        EXPECT_EQ(p->Contact->TaxRate, 8.25);
        EXPECT_EQ(p->Contact->TaxRate2, -1);
    }

    auto* m = new wClientManager;
    m->setAttribute(Qt::WA_DeleteOnClose, false);
    m->show();
    ASSERT_EQ(m->lbClient->count(), 1);
    m->lbClient->item(0)->setSelected(true);
    dialogs.asked.clear();
    dialogs.answers = {Answer::Yes};
    m->pbDelete_Action();
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(m->lbClient->count(), 0);
    delete m;
    EXPECT_EQ(app->ClientKeeper->Count(), 0);

    ASSERT_TRUE(File::SaveFile());
    reopen();
    EXPECT_EQ(app->ClientKeeper->Count(), 0);
    for (const auto& [uid, minutes] : {std::pair{roof, 90}, std::pair{attic, 45}}) {
        auto p = byUID(uid);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->Deleted());
        EXPECT_EQ(p->Client(), nullptr);
        EXPECT_EQ(minutesOf(uid), minutes);
        EXPECT_EQ(p->Contact->Address, "1 Main St\r\nUnit 4\rRear");
        EXPECT_EQ(p->Contact->City, QString::fromUtf8("Köln"));
    }
    EXPECT_TRUE(byUID(attic)->Archived());
}

// A1b: a contact card's street can bring control
// characters (a NUL, a unit separator, a vertical tab) into a project's
// address; the data file still opens, with the project, its client and its
// other address fields whole.
TEST_F(ClientsAndMembersOverARun, ControlCharactersInAnAddressLeaveTheFileReadable) {
    auto ps = make({"Roof", "Wall"});
    work(ps[0], 90, me);
    client("Acme", {ps[0]});
    const QString roof = ps[0]->UID();
    ps[0]->Contact->Address = QString::fromUtf16(u"1 Main\u0000St\u001F\u000BRear", 15);
    ps[0]->Contact->City = "Leeds";
    ps[0]->BillingContactModified(true);
    ASSERT_TRUE(File::SaveFile());
    reopen();
    auto p = byUID(roof);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Client() ? p->Client()->Name() : QString(), "Acme");
    EXPECT_EQ(p->Contact->City, "Leeds");
    EXPECT_TRUE(p->Contact->Address.startsWith("1 Main")) << p->Contact->Address.toStdString();
    EXPECT_TRUE(p->Contact->Address.endsWith("Rear")) << p->Contact->Address.toStdString();
    EXPECT_EQ(minutesOf(roof), 90);
    EXPECT_EQ(projectsNamed("Wall").size(), 1u);
}

// P4 and a rename: the project dialog holds the project's client in its
// popup while that client is renamed or deleted elsewhere; OK keeps the
// renamed client and brings no deleted one back, after a reopen too.
TEST_F(ClientsAndMembersOverARun, ProjectDialogWhileItsClientChangesElsewhere) {
    struct Case {
        const char* what;
        bool deleteIt;
        QString clientAfter;  // name; empty: none
    };
    const Case cases[] = {
        {"renamed elsewhere", false, "Acme Roofing"},
        {"deleted elsewhere", true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Roof"});
        work(ps[0], 30, me);
        auto acme = client("Acme", {ps[0]});
        client("Beta");
        const QString uid = ps[0]->UID();
        NewProjectDialog* d = dialogOn(ps[0]);
        ASSERT_EQ(d->ClientPop->currentText(), "Acme");
        if (c.deleteIt)
            app->ClientKeeper->Delete(acme);
        else
            acme->SetName("Acme Roofing");
        flush();
        d->OK->click();
        delete d;
        auto p = byUID(uid);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Client() ? p->Client()->Name() : QString(), c.clientAfter);
        if (p->Client())
            EXPECT_FALSE(p->Client()->Deleted);
        ASSERT_TRUE(File::SaveFile());
        reopen();
        p = byUID(uid);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Client() ? p->Client()->Name() : QString(), c.clientAfter);
        EXPECT_EQ(clientNames(), c.deleteIt ? QStringList{"Beta"} : (QStringList{"Acme Roofing", "Beta"}));
        EXPECT_EQ(minutesOf(uid), 30);
    }
}

// P4b: the popup was filled before another client changed elsewhere; the
// user then picks that client's row. A renamed client is given, by its new
// name; a deleted one is not brought back onto the project.
TEST_F(ClientsAndMembersOverARun, AStaleRowPickedInTheProjectDialog) {
    struct Case {
        const char* what;
        bool deleteIt;
        QString clientAfter;
    };
    const Case cases[] = {
        {"renamed elsewhere", false, "Beta Ltd"},
        {"deleted elsewhere", true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Roof"});
        work(ps[0], 30, me);
        client("Acme");
        auto beta = client("Beta");
        const QString uid = ps[0]->UID();
        NewProjectDialog* d = dialogOn(ps[0]);
        ASSERT_EQ(d->ClientPop->currentIndex(), 0);
        if (c.deleteIt)
            app->ClientKeeper->Delete(beta);
        else
            beta->SetName("Beta Ltd");
        flush();
        const int row = d->ClientPop->findText("Beta", Qt::MatchExactly);
        if (row >= 0) {
            d->ClientPop->setCurrentIndex(row);
            Q_EMIT d->ClientPop->activated(row);
        }
        d->OK->click();
        delete d;
        auto p = byUID(uid);
        ASSERT_TRUE(p);
        if (!c.deleteIt && row < 0) {
            // A popup that follows the rename offers the new name instead.
            EXPECT_EQ(p->Client(), nullptr);
        } else {
            EXPECT_EQ(p->Client() ? p->Client()->Name() : QString(), c.clientAfter);
        }
        ASSERT_TRUE(File::SaveFile());
        reopen();
        EXPECT_EQ(clientNames(), c.deleteIt ? QStringList{"Acme"} : (QStringList{"Acme", "Beta Ltd"}));
    }
}

// P6: the project dialog's client popup while clients change in
// another window: opened, its list offers a client made there, shows one
// renamed there by its new name and no longer offers one deleted there,
// without a command row being used; the project's client stays chosen.
TEST_F(ClientsAndMembersOverARun, TheProjectDialogsPopupHearsClientChanges) {
    auto ps = make({"Roof"});
    auto acme = client("Acme", {ps[0]});
    auto beta = client("Beta");
    client("Gone");
    NewProjectDialog* d = dialogOn(ps[0]);
    d->show();
    ASSERT_EQ(d->ClientPop->currentText(), "Acme");
    const auto clientRows = [d] {
        QStringList out;
        for (int i = 0; i < d->ClientPop->count(); ++i)
            if (d->ClientPop->RowTag(i))
                out << d->ClientPop->itemText(i);
        return out;
    };
    ASSERT_EQ(clientRows(), (QStringList{"Acme", "Beta", "Gone"}));
    client("Bolt");
    beta->SetName("Beta Ltd");
    app->ClientKeeper->Delete(app->ClientKeeper->GetByName("Gone"));
    flush();
    // The user opens the list.
    d->ClientPop->showPopup();
    EXPECT_EQ(clientRows(), (QStringList{"Acme", "Beta Ltd", "Bolt"}));
    EXPECT_EQ(d->ClientPop->currentText(), "Acme");
    d->ClientPop->hidePopup();
    // The chosen client deleted meanwhile: the list opens on "None".
    app->ClientKeeper->Delete(acme);
    flush();
    d->ClientPop->showPopup();
    EXPECT_EQ(clientRows(), (QStringList{"Beta Ltd", "Bolt"}));
    EXPECT_EQ(d->ClientPop->currentText(), "None");
    d->ClientPop->hidePopup();
    delete d;
}

// M5 (added after reading): the client manager open from the Edit
// menu while clients change in another window: its list shows the clients
// of now, the selected one still selected, and Delete acts on what it shows.
TEST_F(ClientsAndMembersOverARun, TheClientManagerHearsClientChanges) {
    client("Acme");
    auto beta = client("Beta");
    client("Gone");
    auto* m = new wClientManager;
    m->setAttribute(Qt::WA_DeleteOnClose, false);
    m->show();
    const auto listed = [m] {
        QStringList out;
        for (int i = 0; i < m->lbClient->count(); ++i)
            out << m->lbClient->item(i)->text() + (m->lbClient->item(i)->isSelected() ? " *" : "");
        return out;
    };
    ASSERT_EQ(listed(), (QStringList{"Acme", "Beta", "Gone"}));
    m->lbClient->item(1)->setSelected(true);
    client("Bolt");
    beta->SetName("Beta Ltd");
    app->ClientKeeper->Delete(app->ClientKeeper->GetByName("Gone"));
    flush();
    QApplication::processEvents();
    EXPECT_EQ(listed(), (QStringList{"Acme", "Beta Ltd *", "Bolt"}));
    EXPECT_TRUE(m->pbDelete->isEnabled());
    delete m;
}

// T2 and T3: deleting members in the team window, with and without sessions;
// what goes and what stays is kept in the data file.
TEST_F(ClientsAndMembersOverARun, DeletedMembersStayDeletedAfterAReopen) {
    auto bob = member("Bob Stone");
    member("Eve Hart");  // never worked
    auto ps = make({"Solo", "Shared", "Empty"});
    work(ps[0], 60, bob);
    work(ps[0], 30, bob);
    work(ps[1], 60, bob);
    work(ps[1], 120, me);
    const QString solo = ps[0]->UID(), shared = ps[1]->UID(), empty = ps[2]->UID();
    ASSERT_TRUE(File::SaveFile());
    app->FileKeeper->Dirty = false;
    app->Freeze = false;

    EmployeeManagerLocal* w = window();
    for (const QString& name : {QStringLiteral("Bob Stone"), QStringLiteral("Eve Hart")}) {
        const int row = rowOfMember(w, name);
        ASSERT_GE(row, 0) << name.toStdString();
        selectRow(w, row);
        dialogs.answers = {Answer::Action};
        w->DeleteBut_Action();
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
    }
    delete w;
    EXPECT_EQ(memberNames(), QStringList{"Me Myself"});
    EXPECT_EQ(byUID(solo), nullptr);
    EXPECT_EQ(minutesOf(shared), 120);

    autoSave();
    reopen();
    EXPECT_EQ(memberNames(), QStringList{"Me Myself"});
    EXPECT_EQ(projectsNamed("Solo").size(), 0u);
    EXPECT_EQ(minutesOf(shared), 120);
    ASSERT_TRUE(byUID(empty));
    EXPECT_EQ(minutesOf(empty), 0);
}

// T3 alone: a member who never worked is the one change of the run; the
// deletion alone must reach the data file.
TEST_F(ClientsAndMembersOverARun, AMemberWithoutSessionsDeletedAloneIsSaved) {
    member("Eve Hart");
    work(add("Roof"), 60, me);
    ASSERT_TRUE(File::SaveFile());
    app->FileKeeper->Dirty = false;
    app->Freeze = false;
    EmployeeManagerLocal* w = window();
    const int row = rowOfMember(w, "Eve Hart");
    ASSERT_GE(row, 0);
    selectRow(w, row);
    dialogs.answers = {Answer::Action};
    w->DeleteBut_Action();
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
    delete w;
    EXPECT_EQ(memberNames(), QStringList{"Me Myself"});
    autoSave();
    reopen();
    EXPECT_EQ(memberNames(), QStringList{"Me Myself"});
}

// T2b: the project dialog and the notes window are open on a
// project whose only sessions are Bob's; deleting Bob deletes the project.
// Closing them with OK, the name and notes typed, brings no project back,
// in the next run either.
TEST_F(ClientsAndMembersOverARun, WindowsOnAProjectItsMembersDeletionTook) {
    auto bob = member("Bob Stone");
    auto ps = make({"Solo", "Kept"});
    work(ps[0], 60, bob);
    work(ps[1], 30, me);
    const QString solo = ps[0]->UID();
    NewProjectDialog* d = dialogOn(ps[0]);
    d->show();
    ProjectNotes* notes = notesOn(ps[0]);
    app->Freeze = false;

    EmployeeManagerLocal* w = window();
    const int row = rowOfMember(w, "Bob Stone");
    ASSERT_GE(row, 0);
    selectRow(w, row);
    dialogs.answers = {Answer::Action};
    w->DeleteBut_Action();
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
    delete w;
    ASSERT_TRUE(!byUID(solo) || byUID(solo)->Deleted());

    dialogs.answers = {Answer::Ok, Answer::Ok, Answer::Ok};
    d->Name_f->setText("Solo renamed");
    d->OK->click();
    if (notes) {
        notes->taNotes->setPlainText("typed after");
        notes->pbOK_Action();
    }
    delete d;
    flush();
    EXPECT_TRUE(!byUID(solo) || byUID(solo)->Deleted());
    EXPECT_EQ(projectsNamed("Solo renamed").size(), 0u);
    EXPECT_EQ(projectsNamed("Solo").size(), 0u);
    ASSERT_TRUE(File::SaveFile());
    reopen();
    EXPECT_EQ(byUID(solo), nullptr);
    EXPECT_EQ(projectsNamed("Solo renamed").size(), 0u);
    EXPECT_EQ(minutesOf(ps[1]->UID()), 30);
}

}  // namespace
