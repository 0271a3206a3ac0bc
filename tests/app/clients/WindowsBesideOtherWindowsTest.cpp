// The team window, the client editor and the delete-category dialog left
// open while another window changes what they hold: a second team window,
// a client manager, the category store. What the user then meets, and what
// the data file holds after a second run.
#include "tests/app/clients/TeamMembersFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "model/session/Session.h"
#include "ui/main/CatChanger_o.h"
#include "windows/clients/Delete_ChangeCat.h"

#include <QListWidget>
#include <QPushButton>

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class WindowsBesideOtherWindows : public TeamMembersFixture {
protected:
    std::shared_ptr<Session> work(const std::shared_ptr<Project>& p, const std::shared_ptr<cEmployee>& m,
                                  int minutes) {
        return p->AddSession(Date::now(), minutes * 60, "w", nullptr, Currency(), Currency(), QString(), true, false,
                             m, false, QString(), true, false);
    }
    // Minutes of the visible sessions of that member, over every project.
    int minutesOfMember(const QString& uid) const {
        int64_t seconds = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                if (!s->Invisible() && s->Employee() && s->Employee()->UID == uid)
                    seconds += s->DurationNotIncludingRunningTimer();
        return int(seconds / 60);
    }
    QStringList memberNames() const {
        QStringList out;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            out << m->GetName();
        out.sort();
        return out;
    }
    static int rowNamed(EmployeeManagerLocal* w, const QString& name) {
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == name)
                return i;
        return -1;
    }
    // Saved, then read back into emptied stores as a second run would.
    void savedAndReopened() {
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
    }
    QString clientOf(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.empty())
            return QStringLiteral("gone");
        return found[0]->Client() ? found[0]->Client()->Name() : QStringLiteral("none");
    }
};

// T7: while Delete Person waits on its question, the member's work changes
// elsewhere. OK deletes what is the member's by then, and nothing of anyone
// else's.
TEST_F(WindowsBesideOtherWindows, T7_WhatChangesWhileTheQuestionIsOpen) {
    struct Case {
        const char* id;
        // Done while the question is shown; given the member and the other.
        std::function<void(const std::shared_ptr<cEmployee>&, const std::shared_ptr<cEmployee>&,
                           const std::shared_ptr<Session>&)>
            meanwhile;
        int otherMinutes;
        QStringList members;
        QString site;  // the project that held only the member's work at first
    } cases[] = {
        {"T7 the member deleted in another window",
         [this](const auto& m, const auto&, const auto&) { app->EmployeeKeeper->Remove(m, true); }, 60,
         {"Me Myself", "Yuri Tan"}, "gone"},
        {"T7 a session of the member's given to another member",
         [](const auto&, const auto& other, const auto& s) { s->SetEmployee(other); }, 60 + 20,
         {"Me Myself", "Yuri Tan"}, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            if (m != me)
                app->EmployeeKeeper->Remove(m);
        flush();
        auto site = add("Site");
        auto shared = add("Shared");
        auto xena = member("Xena Park");
        auto yuri = member("Yuri Tan");
        auto moved = work(site, xena, 20);
        ASSERT_NE(moved, nullptr);
        ASSERT_NE(work(shared, xena, 30), nullptr);
        ASSERT_NE(work(shared, yuri, 60), nullptr);
        flush();

        EmployeeManagerLocal* w = window();
        selectRow(w, rowNamed(w, "Xena Park"));
        dialogs.asked.clear();
        dialogs.answers = {Answer::Action};
        bool once = false;
        dialogs.onQuestion = [&](const QString&) {
            if (once)
                return;
            once = true;
            c.meanwhile(xena, yuri, moved);
            flush();
        };
        w->DeleteBut->click();
        dialogs.onQuestion = nullptr;
        flush();
        EXPECT_EQ(memberNames(), c.members);
        EXPECT_EQ(minutesOfMember(yuri->UID), c.otherMinutes);
        EXPECT_EQ(minutesOfMember(xena->UID), 0);
        EXPECT_EQ(projectsNamed("Site").empty() ? QStringLiteral("gone") : QStringLiteral("kept"), c.site);

        const QString yuriUID = yuri->UID;
        savedAndReopened();
        EXPECT_EQ(minutesOfMember(yuriUID), c.otherMinutes);
        EXPECT_EQ(projectsNamed("Site").empty() ? QStringLiteral("gone") : QStringLiteral("kept"), c.site);
        delete w;
    }
}

// C19, C20: a new client's editor has made "Beta" through New Project and
// moved Site to it from Acme; then Beta (or Acme) is deleted in the client
// manager. How the editor ends decides what Site holds, here and after a
// second run: Cancel takes back the move (Site goes back to Acme while Acme
// is there), OK makes nothing anew and says why, the close box leaves things
// as the manager left them.
TEST_F(WindowsBesideOtherWindows, C19_ANewClientDeletedInTheManagerBeforeTheEditorEnds) {
    enum class End { OK, Cancel, CloseBox };
    struct Case {
        const char* id;
        QString deleted;  // the client deleted in the manager
        End end;
        QString site;
        QStringList clients;
        QStringList asked;
    } cases[] = {
        {"C19 Beta deleted, Cancel", "Beta", End::Cancel, "Acme", {"Acme"}, {}},
        // What OK says here is checked by C19_OKOnTheDeletedClientSaysSo.
        {"C19 Beta deleted, OK", "Beta", End::OK, "none", {"Acme"}, {}},
        {"C19 Beta deleted, close box", "Beta", End::CloseBox, "none", {"Acme"}, {}},
        {"C20 Acme deleted, Cancel", "Acme", End::Cancel, "none", {}, {}},
        {"C20 Acme deleted, OK", "Acme", End::OK, "Beta", {"Beta"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        flush();
        auto made = make({"Site", "Other"});
        client("Acme", {made[0]});
        flush();

        wClientEdit* e = editor();
        e->tfName->setText("Beta");
        e->lbProjects_CellClick(rowOf(e->lbProjects, "Site"));
        e->pbNewProject->click();
        delete e->LastProjectDialog();
        flush();
        ASSERT_EQ(clientOf("Site"), "Beta");

        auto* manager = new wClientManager;
        manager->show();
        QApplication::processEvents();
        int gone = -1;
        for (int i = 0; i < manager->lbClient->count(); ++i)
            if (manager->lbClient->item(i)->text() == c.deleted)
                gone = i;
        ASSERT_GE(gone, 0);
        manager->lbClient->item(gone)->setSelected(true);
        dialogs.answers = {Answer::Yes};
        manager->pbDelete->click();
        delete manager;
        flush();
        ASSERT_EQ(clientNames(), QStringList{c.deleted == "Beta" ? "Acme" : "Beta"});
        ASSERT_EQ(clientOf("Site"), c.deleted == "Beta" ? "none" : "Beta");

        dialogs.asked.clear();
        switch (c.end) {
        case End::OK:
            e->pbOK->click();
            break;
        case End::Cancel:
            e->pbCancel->click();
            break;
        case End::CloseBox:
            e->close();
            break;
        }
        delete e;
        flush();
        if (c.end != End::OK)
            EXPECT_EQ(dialogs.asked, c.asked);
        EXPECT_EQ(clientNames(), c.clients);
        EXPECT_EQ(clientOf("Site"), c.site);
        EXPECT_EQ(clientOf("Other"), "none");
        savedAndReopened();
        EXPECT_EQ(clientNames(), c.clients);
        EXPECT_EQ(clientOf("Site"), c.site);
    }
}

// C19, C1: OK in a client editor whose client has been deleted in another
// window meanwhile: the one New Project made for a new client, or the one
// the editor was opened on, its name left alone or typed anew. OK says that
// the client has gone, leaves the name as it was shown, makes no client and
// gives the ticked project none; the data file agrees after a second run.
TEST_F(WindowsBesideOtherWindows, C19_OKOnTheDeletedClientSaysSo) {
    struct Case {
        const char* id;
        bool opened;    // the editor was opened on the client, not made it
        QString typed;  // typed into the name before OK; empty: left alone
        QString field;  // the name field after OK
    } cases[] = {
        {"C19 made by New Project, name left alone", false, "", "Beta"},
        {"C1 opened on it, name left alone", true, "", "Beta"},
        {"C1 opened on it, renamed", true, "Beta Two", "Beta Two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        flush();
        auto made = make({"Site", "Other"});
        client("Acme", {made[0]});
        wClientEdit* e = nullptr;
        if (c.opened) {
            e = editor(client("Beta"));
        } else {
            e = editor();
            e->tfName->setText("Beta");
            e->lbProjects_CellClick(rowOf(e->lbProjects, "Site"));
            e->pbNewProject->click();
            delete e->LastProjectDialog();
        }
        flush();
        std::shared_ptr<Client> beta;
        for (const auto& cl : app->ClientKeeper->GetAllAlphabetical())
            if (cl->Name() == "Beta")
                beta = cl;
        ASSERT_NE(beta, nullptr);
        app->ClientKeeper->Delete(beta);
        flush();
        QApplication::processEvents();
        ASSERT_EQ(e->tfName->text(), "Beta");
        if (!c.typed.isEmpty())
            e->tfName->setText(c.typed);
        if (c.opened)
            e->lbProjects_CellClick(rowOf(e->lbProjects, "Other"));
        dialogs.asked.clear();
        e->pbOK->click();
        EXPECT_EQ(dialogs.asked, QStringList{"This client has been deleted. Your changes were not saved."});
        EXPECT_EQ(e->tfName->text(), c.field);
        delete e;
        flush();
        EXPECT_EQ(clientNames(), QStringList{"Acme"});
        EXPECT_EQ(clientOf("Other"), "none");
        EXPECT_EQ(clientOf("Site"), c.opened ? "Acme" : "none");
        savedAndReopened();
        EXPECT_EQ(clientNames(), QStringList{"Acme"});
        EXPECT_EQ(clientOf("Other"), "none");
    }
}

// C19: OK in the new client's editor once the client New Project made has
// been deleted in a client manager, on a fixture of one project and no
// earlier reset. The editor says that the client has gone (it used to close
// without a word, the field still showing "Beta", and the user who pressed
// OK was left to believe the client exists).
TEST_F(WindowsBesideOtherWindows, C19_OKOnTheNewClientDeletedSaysSo) {
    auto made = make({"Site"});
    client("Acme", {made[0]});
    wClientEdit* e = editor();
    e->tfName->setText("Beta");
    e->lbProjects_CellClick(rowOf(e->lbProjects, "Site"));
    e->pbNewProject->click();
    delete e->LastProjectDialog();
    flush();
    std::shared_ptr<Client> beta;
    for (const auto& c : app->ClientKeeper->GetAllAlphabetical())
        if (c->Name() == "Beta")
            beta = c;
    ASSERT_NE(beta, nullptr);
    app->ClientKeeper->Delete(beta);
    flush();
    QApplication::processEvents();
    EXPECT_EQ(e->tfName->text(), "Beta");
    dialogs.asked.clear();
    e->pbOK->click();
    EXPECT_EQ(dialogs.asked, QStringList{"This client has been deleted. Your changes were not saved."});
    delete e;
}

// K5: the replacement picked in the delete-category dialog is archived
// elsewhere while the dialog waits. Its sessions must not be handed to a
// category the user did not pick: OK either hands over the pick or asks
// again (it used to hand them to "No Category", billed at its rate).
TEST_F(WindowsBesideOtherWindows, K5_APickArchivedWhileTheDialogWaits) {
    auto travel = Category::make("Travel", Currency::fromUnits(80), 0, QString());
    app->CatKeeper->AddNewCategory(travel, false);
    auto design = Category::make("Design", Currency::fromUnits(60), 0, QString());
    app->CatKeeper->AddNewCategory(design, false);
    auto other = Category::make("Other", Currency::fromUnits(20), 0, QString());
    app->CatKeeper->AddNewCategory(other, false);
    flush();
    Delete_ChangeCat d(travel, nullptr);
    d.show();
    int row = -1;
    for (int i = 0; i < d.CatMenu->count(); ++i)
        if (d.CatMenu->itemText(i) == "Design")
            row = i;
    ASSERT_GE(row, 0);
    d.CatMenu->setCurrentIndex(row);
    Q_EMIT d.CatMenu->activated(row);

    design->SetArchived(true);
    flush();
    app->CatKeeper->myBroadcaster->ProcessQueue(true);
    QApplication::processEvents();

    dialogs.asked.clear();
    d.OkBut->click();
    const QString got = d.CategoryDrop ? d.CategoryDrop->Name() : QStringLiteral("none");
    EXPECT_TRUE(d.CategoryDrop == design || (!d.CategoryDrop && dialogs.asked.size() == 1))
        << got.toStdString() << " asked: " << dialogs.asked.join('|').toStdString();
}

}  // namespace
