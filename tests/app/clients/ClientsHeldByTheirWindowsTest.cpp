// Clients held by the client editor, the client manager and the project
// dialog's client popup while they share a name with another client (equal,
// or equal in letter case), are renamed by another window, or are deleted:
// each command acts on the client its row or window holds, and a save and a
// second run give back the same.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/session/Session.h"
#include "windows/projects/ClientPopup.h"
#include "windows/projects/NewProjectDialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using Answer = UserDialogs::Answer;

class ClientsHeldByTheirWindows : public ClientWindowsFixture {
protected:
    void saveAndReopen() {
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
    }
    // "name#uid-suffix" of the one project of that name's client, "(none)".
    QString clientUIDOf(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.size() != 1)
            return QStringLiteral("(%1 projects)").arg(found.size());
        return found[0]->Client() ? found[0]->Client()->UID() : QStringLiteral("(none)");
    }
    QString clientNameOf(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.size() != 1 || !found[0]->Client())
            return QStringLiteral("(none)");
        return found[0]->Client()->Name();
    }
    int minutesOf(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.size() != 1)
            return -1;
        int64_t seconds = 0;
        for (const auto& s : found[0]->GetAllSessions())
            if (!s->Invisible())
                seconds += s->DurationNotIncludingRunningTimer();
        return int(seconds / 60);
    }
    void work(const std::shared_ptr<Project>& p, int minutes) {
        ASSERT_NE(p->AddSession(Date::now(), minutes * 60, "w", nullptr, Currency(), Currency(), QString(), true,
                                false, nullptr, false, QString(), true, false),
                  nullptr);
    }
    static void selectRows(wClientManager* w, const std::vector<std::shared_ptr<Client>>& chosen) {
        w->lbClient->clearSelection();
        for (int i = 0; i < w->lbClient->count(); ++i)
            for (const auto& c : chosen)
                if (w->lbClient->ClientAt(i) == c) {
                    w->lbClient->item(i)->setSelected(true);
                    if (c == chosen.front())
                        w->lbClient->setCurrentRow(i, QItemSelectionModel::Select);
                }
        w->lbClient_Change();
    }
    wClientManager* manager() {
        auto* w = new wClientManager;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
};

// B1: Edit in the manager on one of two clients of one name (equal, or equal
// in case) ticks the new project for that very client.
TEST_F(ClientsHeldByTheirWindows, EditOnATwinGivesTheProjectToThatTwin) {
    struct Case {
        const char* id;
        QString first, second;
        bool editSecond;
    };
    const Case cases[] = {
        {"B1 equal, second", "Dana", "Dana", true},
        {"B1 equal, first", "Dana", "Dana", false},
        {"B1 case, second", "Dana", "dana", true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        const QString p3 = QStringLiteral("P3 %1").arg(++round);
        auto ps = make({"P1", "P2", p3});
        auto one = client(c.first, {ps[0]});
        auto two = client(c.second, {ps[1]});
        const QString oneUID = one->UID(), twoUID = two->UID();
        const auto edited = c.editSecond ? two : one;
        wClientEdit::ModalShowingForTests() = [&](wClientEdit* e) {
            EXPECT_EQ(e->theClient, edited);
            EXPECT_EQ(rows(e->lbProjects), (QStringList{c.editSecond ? "[ ] P1" : "[x] P1",
                                                        c.editSecond ? "[x] P2" : "[ ] P2", "[ ] " + p3}));
            e->lbProjects_CellClick(rowOf(e->lbProjects, p3));
            e->pbOK_Action();
        };
        wClientManager* w = manager();
        selectRows(w, {edited});
        w->pbEdit_Action();
        wClientEdit::ModalShowingForTests() = nullptr;
        delete w;
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientUIDOf("P1"), oneUID);
        EXPECT_EQ(clientUIDOf("P2"), twoUID);
        EXPECT_EQ(clientUIDOf(p3), c.editSecond ? twoUID : oneUID);
        EXPECT_EQ(app->ClientKeeper->Count(), 2);
    }
}

// B2, B3: a rename in letter case only is taken; a rename to another
// client's name is refused as a new client of that name is (two clients of
// one name could no longer be told apart wherever only a name is at hand),
// and leaves both clients as they were. Each keeps its own projects after a
// second run.
TEST_F(ClientsHeldByTheirWindows, RenamesInCaseAndToAnotherClientsName) {
    auto ps = make({"Site", "Shop"});
    auto acme = client("acme", {ps[0]});
    auto gamma = client("Gamma", {ps[1]});
    auto beta = client("Beta", {});
    const QString acmeUID = acme->UID(), gammaUID = gamma->UID(), betaUID = beta->UID();
    struct Case {
        std::shared_ptr<Client> held;
        QString typed;
        QStringList asked;
    };
    const Case cases[] = {
        {acme, "Acme", {}},
        {gamma, "Beta", {"You already have a client called Beta."}},
        {gamma, "BETA", {"You already have a client called BETA."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.asked.clear();
        wClientEdit* e = editor(c.held);
        e->tfName->selectAll();
        e->tfName->insert(c.typed);
        e->pbOK_Action();
        EXPECT_EQ(dialogs.asked, c.asked);
        delete e;
    }
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    EXPECT_EQ(clientNames(), (QStringList{"Acme", "Beta", "Gamma"}));
    EXPECT_EQ(clientUIDOf("Site"), acmeUID);
    EXPECT_EQ(clientNameOf("Site"), "Acme");
    EXPECT_EQ(clientUIDOf("Shop"), gammaUID);
    EXPECT_EQ(clientNameOf("Shop"), "Gamma");
    ASSERT_TRUE(app->ClientKeeper->Get(betaUID));
    EXPECT_EQ(app->ClientKeeper->Get(betaUID)->Name(), "Beta");
}

// B4: an editor holding a client renamed by another window meanwhile. A
// name left untouched keeps the other rename; a name typed here is the later
// change and stands. The box ticked here is applied either way.
TEST_F(ClientsHeldByTheirWindows, RenamedElsewhereWhileTheEditorHoldsIt) {
    struct Case {
        const char* id;
        QString typed;  // empty: the name is not touched
        QString after;
    };
    const Case cases[] = {
        {"B4 untouched", {}, "Acme Ltd"},
        {"B4 typed", "Acme Co", "Acme Co"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        const QString p2 = QStringLiteral("P2 %1").arg(++round);
        auto ps = make({"P1", p2});
        auto acme = client("Acme", {ps[0]});
        wClientEdit* first = editor(acme);
        ASSERT_EQ(first->tfName->text(), "Acme");
        // Another window renames it.
        wClientEdit* other = editor(acme);
        other->tfName->selectAll();
        other->tfName->insert("Acme Ltd");
        other->pbOK_Action();
        delete other;
        ASSERT_EQ(acme->Name(), "Acme Ltd");
        flush();
        QApplication::processEvents();
        if (!c.typed.isEmpty()) {
            first->tfName->selectAll();
            first->tfName->insert(c.typed);
        }
        first->lbProjects_CellClick(rowOf(first->lbProjects, p2));
        dialogs.asked.clear();
        first->pbOK_Action();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        delete first;
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientNames(), QStringList{c.after});
        EXPECT_EQ(clientNameOf("P1"), c.after);
        EXPECT_EQ(clientNameOf(p2), c.after);
    }
}

// B5: Cancel and Escape on a client opened for editing apply nothing typed
// or ticked.
TEST_F(ClientsHeldByTheirWindows, CancelAndEscapeOnAClientBeingEdited) {
    auto ps = make({"P1", "P2"});
    auto acme = client("Acme", {ps[0]});
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        wClientEdit* e = editor(acme);
        e->tfName->selectAll();
        e->tfName->insert("Zed");
        e->lbProjects_CellClick(rowOf(e->lbProjects, "P2"));
        e->lbProjects_CellClick(rowOf(e->lbProjects, "P1"));
        if (escape) {
            e->activateWindow();
            QTest::keyClick(e->tfName, Qt::Key_Escape);
        } else {
            e->pbCancel->click();
        }
        EXPECT_TRUE(e->isHidden());
        delete e;
        EXPECT_EQ(acme->Name(), "Acme");
        EXPECT_EQ(ps[0]->Client(), acme);
        EXPECT_EQ(ps[1]->Client(), nullptr);
        EXPECT_EQ(clientNames(), QStringList{"Acme"});
    }
}

// C1, C2: the project dialog opened on a project and closed with OK without
// touching the client popup keeps the project's own client: one with "&" in
// its name, and one of two clients of one name (equal, or equal in case).
TEST_F(ClientsHeldByTheirWindows, ProjectDialogKeepsItsOwnClient) {
    struct Case {
        const char* id;
        QString first, second;  // second empty: one client
        bool ofSecond;
        QString shown;
    };
    const Case cases[] = {
        {"C1 ampersand", "R&D", {}, false, "R&D"},
        {"C1 two ampersands", "A&&B & C", {}, false, "A&&B & C"},
        {"C2 equal twins, second", "Acme", "Acme", true, "Acme"},
        {"C2 case twins, second", "acme", "Acme", true, "Acme"},
        {"C2 case twins, first", "acme", "Acme", false, "acme"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        const QString roof = QStringLiteral("Roof %1").arg(++round);
        auto ps = make({"Wall", roof});
        auto one = client(c.first, {c.ofSecond ? ps[0] : ps[1]});
        std::shared_ptr<Client> two;
        if (!c.second.isEmpty())
            two = client(c.second, {c.ofSecond ? ps[1] : ps[0]});
        const QString want = (c.ofSecond ? two : one)->UID();
        NewProjectDialog* d = dialogOn(ps[1]);
        EXPECT_EQ(d->ClientPop->currentText(), c.shown);
        EXPECT_EQ(d->ClientPop->RowTag(d->ClientPop->currentIndex()), c.ofSecond ? two : one);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientUIDOf(roof), want);
        EXPECT_EQ(clientNameOf(roof), c.shown);
    }
}

// D1-D3: the manager's Delete on twins, on odd names and on three rows: the
// rows' own clients go, No changes nothing, the projects stay with their
// hours, and no client comes back in a second run.
TEST_F(ClientsHeldByTheirWindows, ManagerDeletesTheRowsClients) {
    auto ps = make({"P1", "P2", "P3", "P4"});
    work(ps[0], 120);
    work(ps[1], 180);
    work(ps[2], 45);
    work(ps[3], 30);
    auto acme1 = client("Acme", {ps[0]});
    auto acme2 = client("Acme", {ps[1]});
    auto rd = client("R&D", {ps[2]});
    auto bold = client("<b>Bold</b>", {ps[3]});
    auto eq = client("=1+1", {});
    const QString acme1UID = acme1->UID();
    wClientManager* w = manager();
    QStringList shown;
    for (int i = 0; i < w->lbClient->count(); ++i)
        shown << w->lbClient->item(i)->text();
    shown.sort();  // the order of marks against letters is the collation's
    EXPECT_EQ(shown, (QStringList{"<b>Bold</b>", "=1+1", "Acme", "Acme", "R&D"}));

    // D1: the second Acme.
    selectRows(w, {acme2});
    ASSERT_TRUE(w->pbDelete->isEnabled());
    dialogs.answers = {Answer::Yes};
    dialogs.asked.clear();
    w->pbDelete_Action();
    EXPECT_TRUE(dialogs.asked.value(0).startsWith("Delete this client?")) << dialogs.asked.join('|').toStdString();
    EXPECT_EQ(ps[0]->Client(), acme1);
    EXPECT_EQ(ps[1]->Client(), nullptr);

    // D3: three rows, No, then Yes.
    selectRows(w, {rd, bold, eq});
    dialogs.answers = {Answer::No};
    dialogs.asked.clear();
    w->pbDelete_Action();
    EXPECT_TRUE(dialogs.asked.value(0).startsWith("Delete selected clients?")) << dialogs.asked.join('|').toStdString();
    EXPECT_EQ(w->lbClient->selectedItems().size(), 3);
    EXPECT_EQ(app->ClientKeeper->Count(), 4);
    dialogs.answers = {Answer::Yes};
    w->pbDelete_Action();
    EXPECT_EQ(clientNames(), QStringList{"Acme"});
    delete w;

    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    EXPECT_EQ(clientNames(), QStringList{"Acme"});
    EXPECT_EQ(clientUIDOf("P1"), acme1UID);
    for (const char* p : {"P2", "P3", "P4"})
        EXPECT_EQ(clientUIDOf(p), "(none)") << p;
    EXPECT_EQ(minutesOf("P1"), 120);
    EXPECT_EQ(minutesOf("P2"), 180);
    EXPECT_EQ(minutesOf("P3"), 45);
    EXPECT_EQ(minutesOf("P4"), 30);
}

// Added after reading: a client row of the held client's name
// arrives from the other computer while the project dialog and the client
// editor hold that client. One of the two takes " (Duplicate)" to stand
// apart (the one whose UID sorts before the other's). The dialog's OK, its
// popup untouched, keeps the project's own client, and the editor, its name
// untouched, gives the box ticked there to the client it holds and leaves
// the name the sync gave.
TEST_F(ClientsHeldByTheirWindows, AnIncomingTwinWhileTheWindowsHoldTheClient) {
    struct Case {
        const char* id;
        QString incomingUID;
        QString heldAfter, incomingAfter;
    };
    const Case cases[] = {
        {"the row sorts first", "CL-00000000-0000-0000-0000-000000000001", "Acme", "Acme (Duplicate)"},
        {"the row sorts last", "CL-ZZZZZZZZ-0000-0000-0000-000000000001", "Acme (Duplicate)", "Acme"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        const QString p2 = QStringLiteral("P2 %1").arg(++round);
        auto ps = make({"P1", p2});
        auto held = client("Acme", {ps[0]});
        const QString heldUID = held->UID();
        NewProjectDialog* d = dialogOn(ps[0]);
        ASSERT_EQ(d->ClientPop->currentText(), "Acme");
        wClientEdit* e = editor(held);

        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Client"), false);
        row->AddDataPublic(QStringLiteral("guid"), c.incomingUID);
        row->AddDataPublic(QStringLiteral("name"), QStringLiteral("Acme"));
        app->ClientKeeper->ReceiveBC(QVariant::fromValue(row));
        flush();
        QApplication::processEvents();
        ASSERT_EQ(held->Name(), c.heldAfter);
        auto incoming = app->ClientKeeper->Get(c.incomingUID);
        ASSERT_TRUE(incoming);
        ASSERT_EQ(incoming->Name(), c.incomingAfter);

        d->ClientPop->showPopup();
        d->ClientPop->hidePopup();
        EXPECT_EQ(d->ClientPop->RowTag(d->ClientPop->currentIndex()), held);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");

        e->lbProjects_CellClick(rowOf(e->lbProjects, p2));
        e->pbOK_Action();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        delete e;

        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientUIDOf("P1"), heldUID);
        EXPECT_EQ(clientUIDOf(p2), heldUID);
        ASSERT_TRUE(app->ClientKeeper->Get(heldUID));
        EXPECT_EQ(app->ClientKeeper->Get(heldUID)->Name(), c.heldAfter);
        ASSERT_TRUE(app->ClientKeeper->Get(c.incomingUID));
        EXPECT_EQ(app->ClientKeeper->Get(c.incomingUID)->Name(), c.incomingAfter);
    }
}

}  // namespace
