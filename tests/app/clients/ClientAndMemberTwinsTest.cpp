// The client manager and editor, the team members window and the
// delete-category dialog when two records share a name in other letter case:
// each command acts on the record of its row, and what it leaves is what the
// data file gives back.
#include "tests/app/clients/TeamMembersFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/ManagerBoxEmployee.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "windows/clients/EmployeeManagerLocal.h"
#include "windows/projects/ClientPopup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class Twins : public TeamMembersFixture {
protected:
    void work(const std::shared_ptr<Project>& p, int minutes, const QString& notes,
              const std::shared_ptr<cEmployee>& m) {
        p->AddSession(Date::now(), minutes * 60, notes, nullptr, Currency(), Currency(), QString(), true, false, m,
                      false, QString(), true, false);
    }
    void saveAndReopen() {
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
    }
    // Minutes of the visible sessions of the project of that name (-1: no
    // such project).
    int minutesOf(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.empty())
            return -1;
        int64_t seconds = 0;
        for (const auto& s : found[0]->GetAllSessions())
            if (!s->Invisible())
                seconds += s->DurationNotIncludingRunningTimer();
        return int(seconds / 60);
    }
    QString clientOf(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.empty() || !found[0]->Client())
            return QStringLiteral("(none)");
        return found[0]->Client()->Name();
    }
};

// C38-01 to C38-03: Delete in the client manager deletes the row's own
// client; its projects stay, without a client, with all their hours.
TEST_F(Twins, ClientManagerDeletesTheRowsOwnClient) {
    struct Case {
        const char* id;
        bool lowerRow;  // the row of "acme", else of "Acme"
        Answer answer;
        const char* p1Client;  // afterwards, after a save and reopen
        const char* p2Client;
    };
    const Case cases[] = {
        {"C38-01", true, Answer::Yes, "Acme", "(none)"},
        {"C38-01b", false, Answer::Yes, "(none)", "acme"},
        {"C38-02", true, Answer::No, "Acme", "acme"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (const auto& x : app->ClientKeeper->GetAllAlphabetical())
            app->ClientKeeper->Delete(x);
        const QString p1 = QStringLiteral("P1 %1").arg(++round), p2 = QStringLiteral("P2 %1").arg(round);
        auto one = add(p1);
        auto two = add(p2);
        work(one, 60, "a", me);
        work(one, 30, "b", me);
        work(two, 45, "c", me);
        auto upper = client("Acme", {one});
        auto lower = client("acme", {two});
        auto* w = new wClientManager;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        int row = -1;
        for (int i = 0; i < w->lbClient->count(); ++i)
            if (w->lbClient->ClientAt(i) == (c.lowerRow ? lower : upper))
                row = i;
        ASSERT_GE(row, 0);
        w->lbClient->clearSelection();
        w->lbClient->item(row)->setSelected(true);
        w->lbClient->setCurrentRow(row);
        dialogs.answers = {c.answer};
        w->pbDelete->click();
        EXPECT_TRUE(dialogs.asked.value(dialogs.asked.size() - 1).startsWith("Delete this client?"))
            << dialogs.asked.join('|').toStdString();
        delete w;
        saveAndReopen();
        EXPECT_EQ(clientOf(p1), c.p1Client);
        EXPECT_EQ(clientOf(p2), c.p2Client);
        EXPECT_EQ(minutesOf(p1), 90);
        EXPECT_EQ(minutesOf(p2), 45);
    }
}

// C38-04: a double click opens the editor on the row's own client.
TEST_F(Twins, DoubleClickEditsTheRowsOwnClient) {
    auto upper = client("Acme");
    auto lower = client("acme");
    for (const auto& want : {upper, lower}) {
        std::shared_ptr<Client> edited;
        wClientEdit::ModalShowingForTests() = [&edited](wClientEdit* e) {
            edited = e->theClient;
            e->pbCancel_Action();
        };
        wClientManager w;
        w.show();
        for (int i = 0; i < w.lbClient->count(); ++i)
            if (w.lbClient->ClientAt(i) == want) {
                w.lbClient->clearSelection();
                w.lbClient->item(i)->setSelected(true);
                w.lbClient->setCurrentRow(i);
            }
        w.lbClient_DoubleClick();
        EXPECT_EQ(edited, want) << want->Name().toStdString();
    }
}

// C38-05 to C38-09: names the client editor takes and refuses, and the
// project ticked for it, after a save and reopen.
TEST_F(Twins, ClientEditorNamesAndProjects) {
    auto site = add("Site");
    auto shop = add("Shop");
    auto acme = client("Acme", {site});
    auto beta = client("Beta", {shop});
    auto lower = client("zeta", {add("Lab")});
    struct Case {
        const char* id;
        std::shared_ptr<Client> edited;  // none: a new client
        QString typed;
        QString refusal;  // empty: accepted
        QStringList clients;  // the store's names afterwards
    };
    const Case cases[] = {
        {"C38-05", beta, "ACME", "You already have a client called ACME.", {"Acme", "Beta", "zeta"}},
        {"C38-06", lower, "Zeta", QString(), {"Acme", "Beta", "Zeta"}},
        {"C38-08", nullptr, "   ", QString(), {"Acme", "Beta", "Zeta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        dialogs.asked.clear();
        wClientEdit* e = editor(c.edited);
        e->tfName->setText(c.typed);
        e->pbOK_Action();
        if (c.refusal.isEmpty())
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        else
            EXPECT_EQ(dialogs.asked, QStringList{c.refusal});
        delete e;
        EXPECT_EQ(clientNames(), c.clients);
    }
    // C38-07, C38-09: a new client with marks in its name, given a project.
    auto spare = add("Spare");
    {
        wClientEdit* e = editor();
        e->tfName->setText("R&D <b>=x");
        const int row = rowOf(e->lbProjects, "Spare");
        ASSERT_GE(row, 0) << rows(e->lbProjects).join('|').toStdString();
        e->lbProjects_CellClick(row);
        dialogs.asked.clear();
        e->pbOK_Action();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        delete e;
    }
    saveAndReopen();
    EXPECT_EQ(clientNames(), (QStringList{"Acme", "Beta", "R&D <b>=x", "Zeta"}));
    EXPECT_EQ(clientOf("Spare"), "R&D <b>=x");
    EXPECT_EQ(clientOf("Site"), "Acme");
    EXPECT_EQ(clientOf("Shop"), "Beta");
}

// C38-11 to C38-15: Delete Person acts on the row's own member, never on the
// current user, and takes only that member's hours.
TEST_F(Twins, TeamMembersWindowDeletesTheRowsOwnMember) {
    auto p1 = add("P1");
    auto p2 = add("P2");
    auto p3 = add("P3");
    auto shout = member("ME MYSELF");
    auto dana = member("Dana Lee");
    auto lowDana = member("dana lee");
    work(p1, 60, "mine", me);
    work(p1, 10, "shout's", shout);
    work(p1, 120, "dana's", dana);
    work(p2, 60, "dana's other", dana);
    work(p3, 180, "low dana's", lowDana);
    struct Case {
        const char* id;
        std::shared_ptr<cEmployee> row;
        Answer answer;
        // minutes of P1, P2, P3 afterwards (-1: the project is gone)
        int p1, p2, p3;
        int members;
    };
    const Case cases[] = {
        {"C38-14", dana, Answer::Cancel, 190, 60, 180, 4},
        // The user's namesake in other letter case is someone else: only
        // that member's ten minutes go, never the user's own hour.
        {"C38-12", shout, Answer::Action, 180, 60, 180, 3},
        {"C38-15", lowDana, Answer::Action, 180, 60, -1, 2},
        // A project left without sessions goes with the member.
        {"C38-13", dana, Answer::Action, 60, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EmployeeManagerLocal* w = window();
        int row = -1;
        for (int i = 0; i < w->Box->topLevelItemCount(); ++i)
            if (w->Box->topLevelItem(i)->text(0) == c.row->FullName)
                row = i;
        ASSERT_GE(row, 0);
        selectRow(w, row);
        dialogs.answers = {c.answer};
        dialogs.asked.clear();
        w->DeleteBut->click();
        delete w;
        flush();
        EXPECT_EQ(minutesOf("P1"), c.p1);
        EXPECT_EQ(minutesOf("P2"), c.p2);
        EXPECT_EQ(minutesOf("P3"), c.p3);
        EXPECT_EQ(app->EmployeeKeeper->GetNumberOfEmployees(), c.members);
        EXPECT_NE(app->EmployeeKeeper->GetEmployeeByUID(me->UID), nullptr);
    }
    saveAndReopen();
    EXPECT_EQ(minutesOf("P1"), 60);
    EXPECT_EQ(minutesOf("P2"), -1);
    EXPECT_EQ(minutesOf("P3"), -1);
    EXPECT_NE(app->EmployeeKeeper->GetEmployeeByUID(me->UID), nullptr);
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(shout->UID), nullptr);
}

// C38-11: the only member is the current user.
TEST_F(Twins, TheOnlyMemberIsNotDeleted) {
    addSession(add("Mine"), 600);
    EmployeeManagerLocal w;
    w.show();
    w.Box->topLevelItem(0)->setSelected(true);
    w.Box->setCurrentItem(w.Box->topLevelItem(0));
    dialogs.answers = {Answer::Yes};
    w.DeleteBut->click();
    EXPECT_EQ(dialogs.asked, QStringList{"You cannot delete yourself (Me Myself)"});
    EXPECT_EQ(app->EmployeeKeeper->GetNumberOfEmployees(), 1);
    EXPECT_EQ(minutesOf("Mine"), 10);
}

// C38-16, C38-17: the replacement offered for a deleted category.
TEST_F(Twins, ReplacementIsAnotherLiveCategory) {
    auto keep = Category::make("Design", Currency::fromUnits(10), 0, QString());
    app->CatKeeper->AddNewCategory(keep, true);
    auto travel = Category::make("Travel", Currency::fromUnits(10), 0, QString());
    app->CatKeeper->AddNewCategory(travel, true);
    auto old = Category::make("Old", Currency::fromUnits(10), 0, QString());
    app->CatKeeper->AddNewCategory(old, true);
    old->SetArchived(true);
    Delete_ChangeCat d(travel, travel);
    d.show();
    QStringList offered;
    for (int i = 0; i < d.CatMenu->count(); ++i)
        offered << d.CatMenu->itemText(i);
    EXPECT_TRUE(offered.contains("Design")) << offered.join('|').toStdString();
    EXPECT_FALSE(offered.contains("Old")) << offered.join('|').toStdString();
    dialogs.asked.clear();
    d.OkBut->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Please choose a different category to replace this one."});
    EXPECT_EQ(d.CategoryDrop, nullptr);
    d.CatMenu->SetCurrent(keep);
    d.OkBut->click();
    EXPECT_EQ(d.CategoryDrop, keep);
}

// The client popup chooses by record: a case twin's row is the twin's, and a
// name with an ampersand shows as stored.
TEST_F(Twins, ClientPopupSelectsTheRecordAsked) {
    auto upper = client("Acme");
    auto lower = client("acme");
    client("R&D");
    ClientPopup popup;
    popup.Update();
    for (const auto& want : {lower, upper}) {
        popup.SetPopupToThis(want);
        EXPECT_EQ(popup.RowTag(popup.currentIndex()), want) << want->Name().toStdString();
    }
    QStringList shown;
    for (int i = 0; i < popup.count(); ++i)
        shown << popup.itemText(i);
    EXPECT_TRUE(shown.contains("R&D")) << shown.join('|').toStdString();
}

}  // namespace
