// The client manager and the client popup: rows, the commands through the
// client editor, deletion, keys, and the popup's command rows.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "platform/desktop/ColourScheme.h"
#include "tests/support/TestFiles.h"
#include "windows/projects/ClientPopup.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Answer = UserDialogs::Answer;

// Runs the client manager and the client popup with no person at the screen. Buttons are worked by
// calling their handlers, questions take their replies from dialogs.answers, and the modal windows
// are played by the ModalShowingForTests hooks, so answers and hooks must be set before the
// command that needs them. The helpers turn rows into plain text, which lets a test compare a
// whole list, order included, in one line.
class ClientManagerTest : public ClientWindowsFixture {
protected:
    wClientManager* manager() {
        auto* w = new wClientManager;
        // Keeps the object alive after it closes, so a test can still ask isVisible() on it and
        // then delete it itself.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    static QStringList names(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Replaces the selection rather than adding to it, so an empty list of rows deselects
    // everything. The rows must exist, as item(r) is used without a check.
    static void select(QListWidget* list, const QList<int>& rows) {
        list->clearSelection();
        for (int r : rows)
            list->item(r)->setSelected(true);
    }
    // Gives names in row order, whatever order the rows were selected in.
    static QStringList selected(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                out << list->item(i)->text();
        return out;
    }
    static QStringList popupRows(const ClientPopup* p) {
        QStringList out;
        // QComboBox marks a separator through its accessible description, not its text. Showing it
        // as "-" makes the dividers part of the compared layout.
        for (int i = 0; i < p->count(); ++i)
            out << (p->itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator" ? "-" : p->itemText(i));
        return out;
    }
    // The user picks a row of the popup.
    static void pick(ClientPopup* p, int row) {
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so it is emitted by hand. The index goes first because in a real pick the row is already
        // current when the signal arrives.
        p->setCurrentIndex(row);
        Q_EMIT p->activated(row);
    }
};

TEST_F(ClientManagerTest, RowsAndButtons) {
    wClientManager* w = manager();
    EXPECT_EQ(w->windowTitle(), "Edit Clients");
    EXPECT_EQ(w->size(), QSize(492, 426));
    EXPECT_EQ(w->lbClient->count(), 0);
    EXPECT_FALSE(w->pbEdit->isEnabled());
    EXPECT_FALSE(w->pbDelete->isEnabled());
    EXPECT_TRUE(w->pbNew->isEnabled());
    // These clients are made after the first manager filled its list, so a second manager is
    // opened below to read them.
    auto a1 = client("Acme");
    client("R&D");
    auto a2 = client("acme");
    client("Beta");
    wClientManager* m = manager();
    // The order ignores case: by character code "acme" would come last, after "R&D". The two that
    // differ only in case are told apart by the client behind the row, not by text.
    EXPECT_EQ(names(m->lbClient), (QStringList{"Acme", "acme", "Beta", "R&D"}));
    EXPECT_EQ(m->lbClient->ClientAt(0), a1);
    EXPECT_EQ(m->lbClient->ClientAt(1), a2);
    select(m->lbClient, {1});
    EXPECT_TRUE(m->pbEdit->isEnabled());
    EXPECT_TRUE(m->pbDelete->isEnabled());
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    // QPixmap::save does not create folders, so the path has to exist first.
    QDir().mkpath(folder);
    EXPECT_TRUE(m->grab().save(folder + "/client-manager.png"));
    select(m->lbClient, {});
    EXPECT_FALSE(m->pbEdit->isEnabled());
    // Edit with nothing selected only beeps.
    m->pbEdit_Action();
    EXPECT_EQ(dialogs.beeps, 1);
}

TEST_F(ClientManagerTest, DeleteAsksOnceAndKeepsProjectsAndSessions) {
    auto ps = make({"Design", "Build"});
    // The session gives the count after the deletion something to prove: it must still be 1 once
    // the project has lost its client.
    addSession(ps[0], 3600);
    auto acme = client("Acme", {ps[0]});
    client("Beta", {ps[1]});
    client("Gamma");
    client("Zed");
    wClientManager* m = manager();
    // No keeps everything and the selection.
    select(m->lbClient, {0, 1, 2});
    dialogs.answers = {Answer::No};
    m->pbDelete_Action();
    EXPECT_EQ(dialogs.asked,
              QStringList{"Delete selected clients?\n\nDeleting a client will not delete any projects or sessions."});
    EXPECT_EQ(app->ClientKeeper->Count(), 4);
    // The selection kept here is also the input of the next step, which answers Yes without
    // selecting the rows again.
    EXPECT_EQ(selected(m->lbClient), (QStringList{"Acme", "Beta", "Gamma"}));
    // Yes deletes all three.
    dialogs.asked.clear();
    dialogs.answers = {Answer::Yes};
    m->pbDelete_Action();
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(names(m->lbClient), QStringList{"Zed"});
    EXPECT_EQ(clientNames(), QStringList{"Zed"});
    EXPECT_EQ(app->ProjectKeeper->FindProject("Design"), ps[0]);
    EXPECT_EQ(ps[0]->Client(), nullptr);
    EXPECT_EQ(ps[1]->Client(), nullptr);
    EXPECT_EQ(sessionCount(), 1);
    // The test's own shared pointer keeps the object readable after the keeper has let the client
    // go.
    EXPECT_TRUE(acme->Deleted);
    EXPECT_FALSE(m->pbDelete->isEnabled());
    // One row: the singular question.
    dialogs.asked.clear();
    dialogs.answers = {Answer::Yes};
    select(m->lbClient, {0});
    m->pbDelete_Action();
    EXPECT_EQ(dialogs.asked,
              QStringList{"Delete this client?\n\nDeleting a client will not delete any projects or sessions."});
    EXPECT_EQ(app->ClientKeeper->Count(), 0);
}

TEST_F(ClientManagerTest, NewAndEditThroughTheEditor) {
    auto ps = make({"Design"});
    client("Beta");
    wClientManager* m = manager();
    select(m->lbClient, {0});
    // New, then Cancel: nothing made, the list stays with its selection.
    wClientEdit::ModalShowingForTests() = [](wClientEdit* e) {
        e->tfName->setText("Acme");
        e->pbCancel_Action();
    };
    m->pbNew_Action();
    EXPECT_EQ(names(m->lbClient), QStringList{"Beta"});
    EXPECT_EQ(selected(m->lbClient), QStringList{"Beta"});
    // New, then OK: rebuilt, the new client in its place, nothing selected.
    wClientEdit::ModalShowingForTests() = [](wClientEdit* e) {
        e->tfName->setText("Acme");
        e->lbProjects_CellClick(0);
        e->pbOK_Action();
    };
    m->pbNew_Action();
    EXPECT_EQ(names(m->lbClient), (QStringList{"Acme", "Beta"}));
    EXPECT_TRUE(selected(m->lbClient).isEmpty());
    EXPECT_EQ(ps[0]->Client(), app->ClientKeeper->GetByName("Acme"));
    // Edit, then Cancel: rebuilt all the same, the selection is lost; the
    // editor had the first selected row's client.
    QString seen;
    wClientEdit::ModalShowingForTests() = [&seen](wClientEdit* e) {
        seen = e->tfName->text();
        e->pbCancel_Action();
    };
    // Row 1 is selected before row 0, yet the editor gets Acme from row 0: "first" means the
    // topmost row, not the one clicked first.
    select(m->lbClient, {1, 0});
    m->pbEdit_Action();
    EXPECT_EQ(seen, "Acme");
    EXPECT_TRUE(selected(m->lbClient).isEmpty());
    EXPECT_EQ(app->ClientKeeper->Count(), 2);
    // A double-click edits that row's client.
    select(m->lbClient, {1});
    // The hook from the previous step is still installed, so this editor also records the name it
    // shows and cancels.
    Q_EMIT m->lbClient->itemDoubleClicked(m->lbClient->item(1));
    EXPECT_EQ(seen, "Beta");
}

// Two managers open: a client deleted in one can't be edited from the other,
// whose list catches up.
TEST_F(ClientManagerTest, AClientDeletedInAnotherManagerIsNotEdited) {
    auto ps = make({"Design"});
    auto acme = client("Acme");
    client("Beta");
    wClientManager* stale = manager();
    wClientManager* other = manager();
    // The client is deleted through the keeper and only the other manager is updated, so the stale
    // one still has Acme on row 0 to select.
    app->ClientKeeper->Delete(acme);
    other->lbClient->Update();
    bool opened = false;
    wClientEdit::ModalShowingForTests() = [&opened](wClientEdit* e) {
        opened = true;
        // Should the editor open after all, this closes it, and the test fails on the flag instead
        // of waiting in a modal window.
        e->pbOK_Action();
    };
    select(stale->lbClient, {0});
    const int beeps = dialogs.beeps;
    stale->pbEdit_Action();
    EXPECT_FALSE(opened);
    EXPECT_EQ(dialogs.beeps, beeps + 1);
    // The refused edit also refreshes the list: nothing else here has updated this manager.
    EXPECT_EQ(names(stale->lbClient), QStringList{"Beta"});
    EXPECT_EQ(ps[0]->Client(), nullptr);
    delete stale;
    delete other;
    // The hook refers to the local flag, so it is removed before that variable goes away.
    wClientEdit::ModalShowingForTests() = nullptr;
}

// Two clients of one name, and two that differ only in case: each row's
// editor edits that row's client, and deleting one row deletes that one.
TEST_F(ClientManagerTest, EachOfTwoSameNamedClientsIsEditedAndDeletedThroughItsOwnRow) {
    for (const char* secondName : {"Acme", "acme"}) {
        SCOPED_TRACE(secondName);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Design", "Build"});
        auto first = client("Acme", {ps[0]});
        auto second = client(QString::fromLatin1(secondName), {ps[1]});
        wClientManager* m = manager();
        ASSERT_EQ(m->lbClient->count(), 2);
        // No order is assumed between equal names; the row is found by the client it holds.
        const int secondRow = m->lbClient->ClientAt(0) == second ? 0 : 1;
        ASSERT_EQ(m->lbClient->ClientAt(secondRow), second);
        wClientEdit::ModalShowingForTests() = [](wClientEdit* e) {
            // The new name differs from the first client's, so the duplicate-name message stays
            // out of the way and no question is expected.
            e->tfName->setText("Acme Two");
            e->pbOK_Action();
        };
        select(m->lbClient, {secondRow});
        dialogs.asked.clear();
        m->pbEdit_Action();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(second->Name(), "Acme Two");
        EXPECT_EQ(first->Name(), "Acme");
        EXPECT_EQ(ps[1]->Client(), second);
        EXPECT_EQ(ps[0]->Client(), first);
        // Puts the clashing name back so that the deletion is tried on the same ambiguity as the
        // edit. The list is rebuilt and the row looked up afresh, because the renames can move it.
        second->SetName(QString::fromLatin1(secondName));
        m->lbClient->Update();
        const int again = m->lbClient->ClientAt(0) == second ? 0 : 1;
        select(m->lbClient, {again});
        dialogs.answers = {Answer::Yes};
        m->pbDelete_Action();
        EXPECT_TRUE(second->Deleted);
        EXPECT_FALSE(first->Deleted);
        EXPECT_EQ(ps[0]->Client(), first);
        EXPECT_EQ(ps[1]->Client(), nullptr);
        delete m;
    }
    wClientEdit::ModalShowingForTests() = nullptr;
}

TEST_F(ClientManagerTest, EscapeAndReturnCloseAndDarkModeHidesThePanel) {
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        wClientManager* m = manager();
        m->activateWindow();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(m, &press);
        EXPECT_FALSE(m->isVisible()) << key;
        delete m;
    }
    auto dark = std::make_shared<ColourScheme::StandInSource>();
    ColourScheme::setSource(dark);
    EXPECT_FALSE(manager()->Rectangle1->isHidden());
    dark->dark = true;
    ColourScheme::setSource(dark);
    EXPECT_TRUE(manager()->Rectangle1->isHidden());
    ColourScheme::setSource(nullptr);
}

TEST_F(ClientManagerTest, PopupRows) {
    // Hiding the commands also drops the divider above them. With no clients the full popup has
    // two dividers in a row, since the client section between them is empty.
    struct Case {
        bool hide;
        QStringList clients;
        QStringList rows;
    } cases[] = {
        {false, {}, {"None", "-", "-", "New Client...", "Edit Clients..."}},
        {true, {}, {"None", "-"}},
        {false, {"R&D", "Acme"}, {"None", "-", "Acme", "R&D", "-", "New Client...", "Edit Clients..."}},
        {true, {"R&D", "Acme"}, {"None", "-", "Acme", "R&D"}},
    };
    for (const Case& c : cases) {
        app->ClientKeeper->EraseAll();
        for (const QString& n : c.clients)
            client(n);
        ClientPopup p;
        // Set before Update, which builds the rows according to it.
        p.HideNewAndEdit = c.hide;
        p.Update();
        EXPECT_EQ(popupRows(&p), c.rows);
        EXPECT_EQ(p.currentIndex(), -1);
    }
    // R&D is found by its plain name; a shared name selects the upper row;
    // an unknown name leaves the selection.
    auto upper = client("Twin");
    client("twin");
    ClientPopup p;
    p.SetPopupToThis("R&D");
    EXPECT_EQ(p.currentText(), "R&D");
    p.SetPopupToThis("Twin");
    EXPECT_EQ(p.RowTag(p.currentIndex()), upper);
    p.SetPopupToThis("Nobody");
    EXPECT_EQ(p.RowTag(p.currentIndex()), upper);
}

TEST_F(ClientManagerTest, PopupCommands) {
    make({"Design"});
    auto acme = client("Acme");
    // Named exactly like a command, so a popup that recognised its commands by text would open the
    // editor for this client.
    auto odd = client("New Client...");
    ClientPopup p;
    QLineEdit projectName;
    p.NameOfProjectBeingCreated = &projectName;
    p.Update();
    // The client named like the command is a client row, not the command.
    const int oddRow = p.findData(QVariant::fromValue(odd));
    ASSERT_GE(oddRow, 0);
    int editors = 0;
    wClientEdit::ModalShowingForTests() = [&editors](wClientEdit* e) {
        ++editors;
        e->pbCancel_Action();
    };
    pick(&p, oddRow);
    EXPECT_EQ(editors, 0);
    EXPECT_EQ(p.RowTag(p.currentIndex()), odd);
    // New Client... then Cancel: the client chosen before stays chosen.
    const int lastRow = p.count() - 2;
    ASSERT_EQ(p.itemText(lastRow), "New Client...");
    ASSERT_NE(lastRow, oddRow);
    pick(&p, lastRow);
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(p.RowTag(p.currentIndex()), odd);
    // ... and "None" when none was.
    p.setCurrentIndex(0);
    pick(&p, lastRow);
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(p.currentText(), "None");
    // New Client... then OK with a project being made: the editor lists it
    // and the new client is selected.
    projectName.setText("Roof");
    QStringList listed;
    wClientEdit::ModalShowingForTests() = [&listed](wClientEdit* e) {
        // Read while the editor is open, as the list is gone once the hook has pressed OK. Roof
        // exists only as typed text, yet it is listed, ticked, above the real projects.
        listed = rows(e->lbProjects);
        e->tfName->setText("Zeta");
        e->pbOK_Action();
    };
    pick(&p, p.count() - 2);
    EXPECT_EQ(listed, (QStringList{"[x] Roof", "---", "[ ] Design"}));
    EXPECT_EQ(p.currentText(), "Zeta");
    EXPECT_EQ(p.RowTag(p.currentIndex()), app->ClientKeeper->GetByName("Zeta"));
    // Edit Clients... keeps the chosen client when it still exists.
    p.SetPopupToThis("Acme");
    // Edit Clients... opens the manager, not the editor, so it has a hook of its own.
    wClientManager::ModalShowingForTests() = [](wClientManager* m) { m->OKBut_Action(); };
    pick(&p, p.count() - 1);
    EXPECT_EQ(p.RowTag(p.currentIndex()), acme);
    // ... else "None".
    wClientManager::ModalShowingForTests() = [](wClientManager* m) {
        // Sets each row either way, so Acme alone is selected whatever the list began with.
        for (int i = 0; i < m->lbClient->count(); ++i)
            m->lbClient->item(i)->setSelected(m->lbClient->item(i)->text() == "Acme");
        m->pbDelete_Action();
    };
    // The answer is queued before the pick, because the deletion asks its question while the pick
    // is still running.
    dialogs.answers = {Answer::Yes};
    pick(&p, p.count() - 1);
    EXPECT_EQ(p.currentText(), "None");
    EXPECT_EQ(p.findText("Acme", Qt::MatchExactly), -1);
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    p.resize(266, 20);
    p.show();
    p.showPopup();
    // The open list is a separate top-level window, so the picture is taken from the view's
    // window; grabbing the popup itself would show just the closed box.
    if (QWidget* popup = p.view()->window())
        EXPECT_TRUE(popup->grab().save(folder + "/client-popup-menu.png"));
    p.hidePopup();
}

}  // namespace
