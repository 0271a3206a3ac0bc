// The client and team windows ended another way than with OK: the close box,
// Escape and the Close menu item, on a client being edited, on a new client
// that New Project already made, and on the team window after a deletion;
// and the delete-category dialog's choice of one of two case twins. Each
// checks the stores and then the data file read back.
#include "tests/app/clients/TeamMembersFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/session/Session.h"
#include "ui/main/CatChanger_o.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "windows/projects/ClientPopup.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

enum class End { CloseBox, Cancel, Escape, CloseItem };

const char* nameOf(End end) {
    switch (end) {
    case End::CloseBox: return "close box";
    case End::Cancel: return "Cancel";
    case End::Escape: return "Escape";
    case End::CloseItem: return "Close menu item";
    }
    return "?";
}

class WindowsEndedWithoutOK : public TeamMembersFixture {
protected:
    // A click on the button through the window system, as a person's comes,
    // so that a window another one blocks does not take it.
    static void click(QPushButton* button) {
        QWindow* w = button->window()->windowHandle();
        ASSERT_NE(w, nullptr);
        const QPoint at = w->mapFromGlobal(button->mapToGlobal(button->rect().center()));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    // Ends the client editor the way the user did; the caller deletes it
    // afterwards, as every opener does.
    static void endEditor(wClientEdit* e, End end) {
        switch (end) {
        case End::CloseBox:
            e->close();
            break;
        case End::Cancel:
            e->pbCancel->click();
            break;
        case End::Escape:
            e->activateWindow();
            QTest::keyClick(e->tfName, Qt::Key_Escape);
            break;
        case End::CloseItem:
            ADD_FAILURE() << "the client editor has no Close item of its own";
            break;
        }
    }
    static void endTeamWindow(EmployeeManagerLocal* w, End end) {
        switch (end) {
        case End::CloseBox:
            w->close();
            break;
        case End::Cancel:
            w->OKBut->click();
            break;
        case End::Escape:
            w->activateWindow();
            QTest::keyClick(w->Box, Qt::Key_Escape);
            break;
        case End::CloseItem:
            w->Close_Action();
            break;
        }
    }
    // The user's pick of a row of a category menu: the combo box reports
    // it as an activation.
    static void pick(CatChanger_o* menu, int row) {
        menu->setCurrentIndex(row);
        Q_EMIT menu->activated(row);
    }
    static int rowNamed(EmployeeManagerLocal* w, const QString& name) {
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == name)
                return i;
        return -1;
    }
    QString clientOf(const QString& uid) const {
        const auto p = byUID(uid);
        if (!p)
            return QStringLiteral("(no project)");
        return p->Client() ? p->Client()->Name() : QStringLiteral("(none)");
    }
    int sessionsOf(const QString& memberName) const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Employee() && s->Employee()->GetName() == memberName)
                ++n;
        return n;
    }
    std::shared_ptr<Session> work(const std::shared_ptr<Project>& p, const std::shared_ptr<cEmployee>& m,
                                  int minutes) {
        return p->AddSession(Date::now(), minutes * 60, "w", nullptr, Currency(), Currency(), QString(), true, false,
                             m, false, QString(), true, false);
    }
};

// C6, C7: the editor of an existing client, renamed and with other boxes
// ticked, ended without OK: nothing typed or ticked is applied, in the
// stores or in the data file.
TEST_F(WindowsEndedWithoutOK, C6_C7_AClientBeingEditedKeepsItsNameAndProjects) {
    for (const End end : {End::CloseBox, End::Cancel, End::Escape}) {
        SCOPED_TRACE(nameOf(end));
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"P1", "P2"});
        auto acme = client("Acme", {ps[0]});
        flush();
        wClientEdit* e = editor(acme);
        e->tfName->selectAll();
        e->tfName->insert("Zeta");
        e->lbProjects_CellClick(rowOf(e->lbProjects, "P1"));
        e->lbProjects_CellClick(rowOf(e->lbProjects, "P2"));
        endEditor(e, end);
        EXPECT_FALSE(e->isVisible());
        delete e;
        flush();
        EXPECT_EQ(clientNames(), QStringList{"Acme"});
        EXPECT_EQ(ps[0]->Client(), acme);
        EXPECT_EQ(ps[1]->Client(), nullptr);
        const QString p1 = ps[0]->UID(), p2 = ps[1]->UID();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientNames(), QStringList{"Acme"});
        EXPECT_EQ(clientOf(p1), "Acme");
        EXPECT_EQ(clientOf(p2), "(none)");
    }
}

// C8: a new client's editor closed with its close box. Before New Project
// nothing was made and nothing is; after it, the client New Project made
// stays with the projects it was given, the project made for it included,
// and the data file holds the same.
TEST_F(WindowsEndedWithoutOK, C8_ANewClientsEditorClosedByItsCloseBox) {
    struct Case {
        const char* id;
        bool newProject;      // New Project pressed
        QStringList clients;
        const char* roof;     // client of the ticked project
        const char* wall;     // client of the project made, empty: none made
    } cases[] = {
        {"C8 no New Project", false, {}, "(none)", ""},
        {"C8 New Project, project made, then the close box", true, {"Acme"}, "Acme", "Acme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Roof", "Attic"});
        flush();
        wClientEdit* e = editor();
        e->tfName->setText("Acme");
        e->lbProjects_CellClick(rowOf(e->lbProjects, "Roof"));
        QPointer<NewProjectDialog> d;
        if (c.newProject) {
            e->pbNewProject_Action();
            d = e->LastProjectDialog();
            ASSERT_NE(d, nullptr);
            d->setAttribute(Qt::WA_DeleteOnClose, false);
            d->Name_f->setText("Wall");
            d->OK_Action();
        }
        e->close();
        EXPECT_FALSE(e->isVisible());
        delete e;
        flush();
        EXPECT_EQ(clientNames(), c.clients);
        EXPECT_EQ(clientOf(ps[0]->UID()), c.roof);
        EXPECT_EQ(clientOf(ps[1]->UID()), "(none)");
        const auto walls = projectsNamed("Wall");
        if (*c.wall) {
            ASSERT_EQ(walls.size(), 1u);
            EXPECT_EQ(walls[0]->Client() ? walls[0]->Client()->Name() : QString("(none)"), c.wall);
        } else {
            EXPECT_TRUE(walls.empty());
        }
        const QString roof = ps[0]->UID(), wall = walls.empty() ? QString() : walls[0]->UID();
        delete d.data();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientNames(), c.clients);
        EXPECT_EQ(clientOf(roof), c.roof);
        if (*c.wall)
            EXPECT_EQ(clientOf(wall), c.wall);
    }
}

// C13: while the project editor that New Project opened is up, the client's
// editor under it takes no click: neither Cancel (which would take back the
// client the project is being made for) nor OK ends it and drops what is
// typed in the project editor. The project made then belongs to the client.
TEST_F(WindowsEndedWithoutOK, C13_TheClientsEditorWaitsForItsProjectEditor) {
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "C13 Cancel clicked" : "C13 OK clicked");
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Roof", "Attic"});
        flush();
        QPointer<wClientEdit> e = editor();
        QVERIFY(QTest::qWaitForWindowExposed(e));
        e->tfName->setText("Acme");
        e->lbProjects_CellClick(rowOf(e->lbProjects, "Roof"));
        e->pbNewProject_Action();
        QPointer<NewProjectDialog> d = e->LastProjectDialog();
        ASSERT_NE(d, nullptr);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->Name_f->setText("Wall");
        click(cancel ? e->pbCancel : e->pbOK);
        flush();
        EXPECT_TRUE(e->isVisible());
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(clientNames(), QStringList{"Acme"});
        d->OK_Action();
        flush();
        const auto walls = projectsNamed("Wall");
        ASSERT_EQ(walls.size(), 1u);
        EXPECT_EQ(walls[0]->Client() ? walls[0]->Client()->Name() : QString("(none)"), "Acme");
        // Once the project editor is gone, the client's editor takes the
        // click again.
        click(e->pbOK);
        EXPECT_FALSE(e->isVisible());
        delete e.data();
        delete d.data();
        flush();
        const QString roof = ps[0]->UID(), wall = walls[0]->UID();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientNames(), QStringList{"Acme"});
        EXPECT_EQ(clientOf(roof), "Acme");
        EXPECT_EQ(clientOf(wall), "Acme");
    }
}

// T3, T6: the team window ended in each way after one deletion and one
// refused question: the deletion stands, the refusal took nothing, and the
// data file read back says the same.
TEST_F(WindowsEndedWithoutOK, T3_T6_TheTeamWindowEndedAfterADeletion) {
    for (const End end : {End::CloseBox, End::Cancel, End::Escape, End::CloseItem}) {
        SCOPED_TRACE(nameOf(end));
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            if (m != me)
                app->EmployeeKeeper->Remove(m);
        auto ann = member("Ann Lee");
        auto bo = member("Bo Park");
        auto site = add("Site");
        auto shared = add("Shared");
        work(site, ann, 30);
        work(shared, ann, 20);
        work(shared, bo, 45);
        work(shared, me, 15);
        flush();
        EmployeeManagerLocal* w = window();
        // Bo's question answered Cancel, then Ann's with OK.
        ASSERT_GE(rowNamed(w, "Bo Park"), 0);
        selectRow(w, rowNamed(w, "Bo Park"));
        dialogs.answers = {Answer::Cancel};
        w->DeleteBut_Action();
        ASSERT_GE(rowNamed(w, "Ann Lee"), 0);
        selectRow(w, rowNamed(w, "Ann Lee"));
        dialogs.answers = {Answer::Action};
        w->DeleteBut_Action();
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
        endTeamWindow(w, end);
        EXPECT_FALSE(w->isVisible());
        delete w;
        flush();
        EXPECT_EQ(sessionsOf("Ann Lee"), 0);
        EXPECT_EQ(sessionsOf("Bo Park"), 1);
        EXPECT_EQ(sessionsOf("Me Myself"), 1);
        EXPECT_TRUE(site->Deleted());
        EXPECT_FALSE(shared->Deleted());
        const QString sharedUID = shared->UID();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(sessionsOf("Ann Lee"), 0);
        EXPECT_EQ(sessionsOf("Bo Park"), 1);
        EXPECT_EQ(sessionsOf("Me Myself"), 1);
        EXPECT_TRUE(projectsNamed("Site").empty());
        ASSERT_NE(byUID(sharedUID), nullptr);
        int64_t seconds = 0;
        for (const auto& s : byUID(sharedUID)->GetAllSessions())
            if (!s->Invisible())
                seconds += s->DurationNotIncludingRunningTimer();
        EXPECT_EQ(seconds, (45 + 15) * 60);
    }
}

// D1, D2: a category being deleted that has a twin in letter case: the twin
// picked in the menu is the replacement; the close box, Cancel and the
// Close item leave none.
TEST_F(WindowsEndedWithoutOK, D1_D2_TheTwinOfTheDeletedCategoryIsAReplacement) {
    auto upper = Category::make("Travel", Currency::fromUnits(80), 0, QString());
    app->CatKeeper->AddNewCategory(upper, false);
    auto lower = Category::make("travel", Currency::fromUnits(40), 0, QString());
    app->CatKeeper->AddNewCategory(lower, false);
    struct Case {
        const char* id;
        std::shared_ptr<Category> deleted, picked;
    } cases[] = {
        {"D1 Travel deleted, travel picked", upper, lower},
        {"D1 travel deleted, Travel picked", lower, upper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Delete_ChangeCat d(c.deleted, nullptr);
        d.show();
        int row = -1;
        for (int i = 0; i < d.CatMenu->count(); ++i)
            if (d.CatMenu->itemText(i) == c.picked->Name())
                row = i;
        ASSERT_GE(row, 0);
        pick(d.CatMenu, row);
        dialogs.asked.clear();
        d.OkBut->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        EXPECT_EQ(d.CategoryDrop, c.picked);
        EXPECT_FALSE(d.isVisible());
    }
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "D2 close box" : "D2 Cancel");
        Delete_ChangeCat d(upper, lower);
        d.show();
        if (closeBox)
            d.close();
        else
            d.CancelBut->click();
        EXPECT_EQ(d.CategoryDrop, nullptr);
    }
}

// D4: the replacement picked stays picked when the category store changes
// under the open dialog (a category added, the pick renamed in letter case
// or to another name, another one renamed to the pick's old name) and the
// menu rebuilds: OK hands over the record the user picked.
TEST_F(WindowsEndedWithoutOK, D4_ThePickSurvivesChangesUnderTheDialog) {
    struct Case {
        const char* id;
        std::function<void(const std::shared_ptr<Category>& pick, const std::shared_ptr<Category>& other)> change;
    } cases[] = {
        {"D4 a category added",
         [this](const auto&, const auto&) {
             app->CatKeeper->AddNewCategory(Category::make("Admin", Currency::fromUnits(5), 0, QString()), true);
         }},
        {"D4 the pick renamed in letter case", [](const auto& pick, const auto&) { pick->SetName("DESIGN"); }},
        {"D4 the pick renamed", [](const auto& pick, const auto&) { pick->SetName("Drafting"); }},
        {"D4 another renamed to the pick's old name in other case",
         [](const auto& pick, const auto& other) {
             pick->SetName("Drafting");
             other->SetName("design");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (const auto& cat : app->CatKeeper->GetAll(true))
            if (cat->Name() != "No Category")
                app->CatKeeper->DeleteCategory(cat, nullptr);
        flush();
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
        pick(d.CatMenu, row);
        c.change(design, other);
        flush();
        app->CatKeeper->myBroadcaster->ProcessQueue(true);
        QApplication::processEvents();
        // The menu shows the pick under its name of now.
        EXPECT_EQ(d.CatMenu->currentText(), design->Name());
        dialogs.asked.clear();
        d.OkBut->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        EXPECT_EQ(d.CategoryDrop, design) << (d.CategoryDrop ? d.CategoryDrop->Name().toStdString() : "none");
    }
}

// T8: a member deleted while one of their sessions is timing: the timer goes
// with the session (no menu or display keeps timing a deleted session), the
// user's own timer runs on, and the data file holds the deletion.
TEST_F(WindowsEndedWithoutOK, T8_AMembersRunningTimerGoesWithThem) {
    auto ann = member("Ann Lee");
    auto site = add("Site");
    auto shared = add("Shared");
    work(site, ann, 30);
    auto annTiming = work(shared, ann, 0);
    auto mine = work(shared, me, 0);
    ASSERT_NE(annTiming, nullptr);
    ASSERT_NE(mine, nullptr);
    annTiming->StartTiming(false);
    mine->StartTiming(false);
    flush();
    ASSERT_EQ(app->SessionKeeper->GetTimingAndPausedSessions().size(), 2u);
    EmployeeManagerLocal* w = window();
    ASSERT_GE(rowNamed(w, "Ann Lee"), 0);
    selectRow(w, rowNamed(w, "Ann Lee"));
    dialogs.answers = {Answer::Action};
    w->DeleteBut_Action();
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
    w->close();
    delete w;
    flush();
    QApplication::processEvents();
    const auto timing = app->SessionKeeper->GetTimingAndPausedSessions();
    ASSERT_EQ(timing.size(), 1u);
    EXPECT_EQ(timing[0], mine);
    EXPECT_TRUE(mine->IsTiming());
    EXPECT_EQ(sessionsOf("Ann Lee"), 0);
    // A reopened file's sessions come back stopped; the member's stay gone.
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    EXPECT_EQ(sessionsOf("Ann Lee"), 0);
    EXPECT_EQ(sessionsOf("Me Myself"), 1);
}

// P5: "Edit Clients..." from the client popup, and in the manager the chosen
// client renamed (to a new name, in letter case), or a rename to another
// client's name in other case refused: the popup still holds that client,
// under its name of now, not the other one.
TEST_F(WindowsEndedWithoutOK, P5_AClientRenamedInTheManagerStaysChosen) {
    struct Case {
        const char* id;
        const char* renamed;
        const char* name;  // the client's name afterwards
    } cases[] = {
        {"P5 a new name", "Acme Corp", "Acme Corp"},
        {"P5 letter case", "ACME", "ACME"},
        // Refused as a new client's name would be: no two clients of one name.
        {"P5 the other client's name in other case", "beta", "Acme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Roof", "Attic"});
        auto beta = client("Beta", {ps[1]});
        auto acme = client("Acme", {ps[0]});
        flush();
        ClientPopup p;
        p.Update();
        p.SetPopupToThis(acme);
        ASSERT_EQ(p.RowTag(p.currentIndex()), acme);
        const QString renamed = QString::fromUtf8(c.renamed);
        wClientEdit::ModalShowingForTests() = [&](wClientEdit* e) {
            e->tfName->setText(renamed);
            dialogs.answers = {Answer::Ok};
            e->pbOK_Action();
        };
        wClientManager::ModalShowingForTests() = [&](wClientManager* m) {
            for (int i = 0; i < m->lbClient->count(); ++i)
                m->lbClient->item(i)->setSelected(m->lbClient->ClientAt(i) == acme);
            for (int i = 0; i < m->lbClient->count(); ++i)
                if (m->lbClient->ClientAt(i) == acme)
                    m->lbClient->setCurrentRow(i, QItemSelectionModel::Select);
            m->lbClient_Change();
            m->pbEdit_Action();
            m->OKBut_Action();
        };
        const int edit = p.findText(ClientPopup::kEditClients, Qt::MatchExactly);
        ASSERT_GE(edit, 0);
        p.setCurrentIndex(edit);
        Q_EMIT p.activated(edit);
        wClientEdit::ModalShowingForTests() = nullptr;
        wClientManager::ModalShowingForTests() = nullptr;
        EXPECT_EQ(acme->Name(), c.name);
        EXPECT_EQ(beta->Name(), "Beta");
        EXPECT_EQ(p.RowTag(p.currentIndex()), acme);
        EXPECT_EQ(p.currentText(), c.name);
        EXPECT_EQ(ps[0]->Client(), acme);
        EXPECT_EQ(ps[1]->Client(), beta);
    }
}

}  // namespace
