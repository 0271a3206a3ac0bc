// The client editor, the team members window and the delete-category dialog
// while the records they list share a name in other letter case, or change
// in the store while the window is open: a command acts on the record of its
// row, and a record deleted meanwhile is neither brought back nor deleted
// a second time through its namesake.
#include "tests/app/clients/TeamMembersFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/session/Session.h"
#include "ui/main/CatChanger_o.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "platform/contacts/AddressBookContact.h"
#include "windows/projects/AddressBookPopup.h"
#include "windows/projects/ClientPopup.h"
#include "windows/projects/NewProjectDialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QTreeWidget>

namespace {

using Answer = UserDialogs::Answer;

class RecordsUnderOpenWindows : public TeamMembersFixture {
protected:
    void work(const std::shared_ptr<Project>& p, int minutes, const std::shared_ptr<cEmployee>& m) {
        p->AddSession(Date::now(), minutes * 60, QString(), nullptr, Currency(), Currency(), QString(), true, false, m,
                      false, QString(), true, false);
    }
    int minutesOf(const std::shared_ptr<Project>& p) const {
        int64_t seconds = 0;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible())
                seconds += s->DurationNotIncludingRunningTimer();
        return int(seconds / 60);
    }
    std::shared_ptr<Category> category(const QString& name) {
        auto c = Category::make(name, Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(c, false);
        return c;
    }
    static int menuRowOf(const CatChanger_o* menu, const std::shared_ptr<Category>& c) {
        for (int i = 0; i < menu->count(); ++i)
            if (menu->CategoryAt(i) == c)
                return i;
        return -1;
    }
};

// R38-C1: the editor's row of "design" gives the client to "design", never
// to its case twin "Design", and the data file gives back the same.
TEST_F(RecordsUnderOpenWindows, TheTickedTwinProjectGetsTheClient) {
    auto ps = make({"Design", "design"});
    wClientEdit* e = editor();
    e->tfName->setText("Acme");
    ASSERT_EQ(rows(e->lbProjects), (QStringList{"[ ] Design", "[ ] design"}));
    e->lbProjects_CellClick(1);
    e->pbOK_Action();
    delete e;
    ASSERT_EQ(ps[0]->Client(), nullptr);
    ASSERT_NE(ps[1]->Client(), nullptr);
    EXPECT_EQ(ps[1]->Client()->Name(), "Acme");
    flush();
    ASSERT_TRUE(File::SaveFile());
    reopen();
    const auto upper = projectsNamed("Design");
    const auto lower = projectsNamed("design");
    ASSERT_EQ(upper.size(), 1u);
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(upper[0]->Client(), nullptr);
    ASSERT_NE(lower[0]->Client(), nullptr);
    EXPECT_EQ(lower[0]->Client()->Name(), "Acme");
}

// R38-C13: a project ticked in an open editor and deleted elsewhere before
// OK stays deleted and is not given the client; the other ticked project is.
TEST_F(RecordsUnderOpenWindows, AProjectDeletedWhileTickedStaysDeleted) {
    auto ps = make({"Gone", "Kept"});
    wClientEdit* e = editor();
    e->tfName->setText("Acme");
    e->lbProjects_CellClick(0);
    e->lbProjects_CellClick(1);
    ps[0]->DeleteMe(true);
    flush();
    e->pbOK_Action();
    delete e;
    flush();
    EXPECT_TRUE(ps[0]->Deleted());
    EXPECT_EQ(ps[0]->Client(), nullptr);
    ASSERT_NE(ps[1]->Client(), nullptr);
    EXPECT_EQ(ps[1]->Client()->Name(), "Acme");
    ASSERT_TRUE(File::SaveFile());
    reopen();
    EXPECT_TRUE(projectsNamed("Gone").empty());
    ASSERT_EQ(projectsNamed("Kept").size(), 1u);
    ASSERT_NE(projectsNamed("Kept")[0]->Client(), nullptr);
}

// R38-T5: two team windows list "Dana Lee" and "dana lee". Deleting
// "dana lee" in the first leaves the second window's row of her behind; its
// Delete Person must not take "Dana Lee" and her hours in her place.
TEST_F(RecordsUnderOpenWindows, AStaleMemberRowDeletesNoNamesake) {
    auto alpha = add("Alpha");
    auto beta = add("Beta");
    auto dana = member("Dana Lee");
    auto lowDana = member("dana lee");
    work(alpha, 60, me);
    work(alpha, 120, dana);
    work(beta, 30, lowDana);
    EmployeeManagerLocal* first = window();
    EmployeeManagerLocal* second = window();
    const auto rowOfName = [](EmployeeManagerLocal* w, const QString& name) {
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == name)
                return i;
        return -1;
    };
    const int firstRow = rowOfName(first, "dana lee");
    const int secondRow = rowOfName(second, "dana lee");
    ASSERT_GE(firstRow, 0);
    ASSERT_GE(secondRow, 0);
    selectRow(first, firstRow);
    dialogs.answers = {Answer::Action};
    first->DeleteBut->click();
    flush();
    ASSERT_EQ(app->EmployeeKeeper->GetEmployeeByUID(lowDana->UID), nullptr);
    selectRow(second, secondRow);
    dialogs.answers = {Answer::Action, Answer::Action};
    second->DeleteBut->click();
    flush();
    EXPECT_NE(app->EmployeeKeeper->GetEmployeeByUID(dana->UID), nullptr);
    EXPECT_EQ(minutesOf(alpha), 180);
    EXPECT_FALSE(alpha->Deleted());
    EXPECT_TRUE(beta->Deleted());
    EXPECT_EQ(app->EmployeeKeeper->GetNumberOfEmployees(), 2);
    delete first;
    delete second;
}

// R38-D3, R38-D6, R38-D7: the replacement the dialog hands back is the
// record of the row the user chose, after the category store has changed
// under the open dialog too; a choice deleted meanwhile is never handed back.
TEST_F(RecordsUnderOpenWindows, TheReplacementIsTheChosenRowsLiveCategory) {
    auto travel = category("Travel");
    auto lowTravel = category("travel");
    auto food = category("Food");
    struct Case {
        const char* id;
        std::shared_ptr<Category> chosen;
        std::function<void()> elsewhere;
        bool chosenGone;  // the chosen category is deleted meanwhile
    };
    const std::vector<Case> cases = {
        {"R38-D3 the twin's row", lowTravel, [] {}, false},
        {"R38-D6 a category added meanwhile", food, [this] { category("Zoo"); }, false},
        {"R38-D7 the choice deleted meanwhile", food,
         [this, food] { app->CatKeeper->DeleteCategory(food, nullptr); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Delete_ChangeCat d(travel, nullptr);
        d.show();
        const int row = menuRowOf(d.CatMenu, c.chosen);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(d.CatMenu->Choose(row));
        c.elsewhere();
        flush();
        dialogs.asked.clear();
        d.OkBut->click();
        if (c.chosenGone) {
            EXPECT_NE(d.CategoryDrop, c.chosen);
            if (d.CategoryDrop)
                EXPECT_FALSE(d.CategoryDrop->Deleted());
        } else {
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
            EXPECT_EQ(d.CategoryDrop, c.chosen);
        }
    }
}

// R38-C16, R38-C17: a project made through the editor's New Project on the
// lower of two case-twin clients is that client's; and when the editor of a
// new client is cancelled while the project editor it opened is still up,
// the project made there gets no deleted client.
TEST_F(RecordsUnderOpenWindows, NewProjectFromTheEditorGetsTheLiveClientItShows) {
    auto upper = client("Acme", {add("Site")});
    auto lower = client("acme", {add("Shop")});
    {
        wClientEdit* e = editor(lower);
        e->pbNewProject_Action();
        NewProjectDialog* d = e->LastProjectDialog();
        ASSERT_NE(d, nullptr);
        d->Name_f->setText("Roof");
        d->OK_Action();
        e->pbOK_Action();
        delete e;
        auto roof = app->ProjectKeeper->FindProject("Roof");
        ASSERT_NE(roof, nullptr);
        EXPECT_EQ(roof->Client(), lower);
    }
    {
        wClientEdit* e = editor();
        e->tfName->setText("Zeta");
        e->pbNewProject_Action();
        auto zeta = app->ClientKeeper->GetByName("Zeta");
        ASSERT_NE(zeta, nullptr);
        QPointer<NewProjectDialog> d = e->LastProjectDialog();
        ASSERT_NE(d, nullptr);
        e->pbCancel_Action();
        ASSERT_TRUE(zeta->Deleted);
        if (d) {  // the project editor may go with the cancelled client
            d->Name_f->setText("Wall");
            d->OK_Action();
        }
        delete e;
        flush();
        auto wall = app->ProjectKeeper->FindProject("Wall");
        if (wall)
            EXPECT_EQ(wall->Client(), nullptr);
        EXPECT_EQ(clientNames(), (QStringList{"Acme", "acme"}));
    }
}

// R38-P1: "Edit Clients..." from the project editor's client popup keeps
// the chosen client, the lower of two case twins, and not its namesake.
TEST_F(RecordsUnderOpenWindows, EditClientsKeepsTheChosenTwin) {
    client("Acme");
    auto lower = client("acme");
    ClientPopup p;
    p.Update();
    p.SetPopupToThis(lower);
    ASSERT_EQ(p.RowTag(p.currentIndex()), lower);
    wClientManager::ModalShowingForTests() = [](wClientManager* m) { m->OKBut_Action(); };
    const int edit = p.count() - 1;
    ASSERT_EQ(p.itemText(edit), ClientPopup::kEditClients);
    p.setCurrentIndex(edit);
    Q_EMIT p.activated(edit);
    EXPECT_EQ(p.RowTag(p.currentIndex()), lower);
}

// R38-C18: a contact's company copied into the name field is never cut in
// half a character: past 100 characters it is refused as typed text is, and
// at 100 with an emoji last it is kept whole.
TEST_F(RecordsUnderOpenWindows, ACopiedCompanyIsKeptWholeOrRefused) {
    const QString emoji = QString::fromUtf8("😀");
    struct Case {
        QString company;
        QString client;  // empty: refused
    };
    const Case cases[] = {
        {QString(99, 'a') + emoji, QString(99, 'a') + emoji},
        {QString(99, 'b') + emoji + "c", QString()},
        {QString(150, 'd'), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company.left(3).toStdString());
        app->ClientKeeper->EraseAll();
        make({"Design"});
        wClientEdit* e = editor();
        auto firm = std::make_shared<cAddressBookContactMemory>();
        firm->Company = c.company;
        e->CopyAddress->Choose(firm);
        e->lbProjects_CellClick(0);
        dialogs.asked.clear();
        e->pbOK_Action();
        delete e;
        if (c.client.isEmpty()) {
            EXPECT_EQ(dialogs.asked,
                      QStringList{"That's a very descriptive client. Please make the name a bit shorter."});
            EXPECT_EQ(app->ClientKeeper->Count(), 0);
        } else {
            EXPECT_EQ(clientNames(), QStringList{c.client});
        }
        app->ProjectKeeper->EraseAll();
    }
}

}  // namespace
