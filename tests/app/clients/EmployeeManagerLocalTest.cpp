// The team window: its height, the delete checks in order, the namesake
// row, and what a deletion leaves in the stores and the saved file.
#include "tests/app/clients/TeamMembersFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "tests/support/TestFiles.h"
#include "ui/main/ManagerBoxEmployee.h"
#include "windows/clients/EmployeeManagerLocal.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class EmployeeManagerLocalTest : public TeamMembersFixture {
protected:
    std::shared_ptr<Session> work(const std::shared_ptr<Project>& p, const std::shared_ptr<cEmployee>& m) {
        return p->AddSession(Date::now(), 600, "w", nullptr, Currency(), Currency(), QString(), true, false, m, false,
                             QString(), true, false);
    }
    static int visible(const std::shared_ptr<Project>& p) {
        int n = 0;
        for (const auto& s : p->GetAllSessions())
            n += s->Invisible() ? 0 : 1;
        return n;
    }
};

TEST_F(EmployeeManagerLocalTest, Heights) {
    struct Case {
        int rows, available, height;
    } cases[] = {{3, 600, 360}, {40, 600, 550}, {100, 600, 550}, {3, 1200, 360}, {40, 1200, 680}, {100, 1200, 1150}};
    for (const Case& c : cases)
        EXPECT_EQ(EmployeeManagerLocal::HeightFor(c.rows, c.available), c.height) << c.rows << " on " << c.available;
    // A window too low for its height moves up to 25 below the top.
    const QRect placed = EmployeeManagerLocal::PlaceFor(40, QRect(10, 300, 329, 304), QRect(0, 20, 800, 600));
    EXPECT_EQ(placed.height(), 550);
    EXPECT_EQ(placed.top(), 45);
    for (int i = 0; i < 39; ++i)
        member(QString("Person %1").arg(i));
    EmployeeManagerLocal* w = window();
    EXPECT_EQ(w->windowTitle(), "Remove Team Members");
    // The rule sizes the window's own area; the menu bar lies above it.
    EXPECT_EQ(w->Body->height(), 680);
    ASSERT_NE(w->MenuBar, nullptr);
    EXPECT_EQ(w->height(), 680 + w->MenuBar->height());
    EXPECT_EQ(w->Body->y(), w->MenuBar->height());
    EXPECT_EQ(w->Box->topLevelItemCount(), 40);
    EXPECT_FALSE(w->DeleteBut->isEnabled());
    selectRow(w, 1);
    EXPECT_TRUE(w->DeleteBut->isEnabled());
}

// The application's menus over the window, and its "Close" item closes it,
// as the Close button and Return do; nothing is applied.
TEST_F(EmployeeManagerLocalTest, MenuBarAndCloseItem) {
    member("Ann Lee");
    EmployeeManagerLocal* w = window();
    ASSERT_NE(w->MenuBar, nullptr);
    QStringList tops;
    for (QAction* a : w->MenuBar->actions())
        tops << a->text();
    QStringList shared;
    for (QMenu* m : app->MenuBar->Menus())
        shared << m->menuAction()->text();
    EXPECT_EQ(tops, shared);
    EXPECT_FALSE(tops.isEmpty());
    // The controls keep their places in the window's own area.
    EXPECT_EQ(w->Box->parentWidget(), w->Body);
    EXPECT_EQ(w->OKBut->geometry().bottomRight(), QPoint(w->Body->width() - 20 - 1, w->Body->height() - 20 - 1));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("Close"), -1, w->Box, w));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(app->EmployeeKeeper->GetNumberOfEmployees(), 2);
    delete w;

    const QString dir = qEnvironmentVariable("BELLWICK_GRAB_DIR");
    if (!dir.isEmpty()) {
        w = window();
        w->grab().save(QDir(dir).filePath(QStringLiteral("team-window.png")));
    }
}

TEST_F(EmployeeManagerLocalTest, DeleteChecksInOrder) {
    // Only the user: the self check comes before the count check, in any
    // letter case.
    File::SetCurrentEmployee("ME MYSELF", "MM");
    EmployeeManagerLocal* w = window();
    selectRow(w, 0);
    w->DeleteBut_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"You cannot delete yourself (Me Myself)"});
    // Only someone else: the count check.
    File::SetCurrentEmployee("Somebody", "S");
    dialogs.asked.clear();
    w->DeleteBut_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"You must keep at least one person in this file."});
    EXPECT_EQ(app->EmployeeKeeper->GetNumberOfEmployees(), 1);
    // Cancel to the question changes nothing.
    File::SetCurrentEmployee("Me Myself", "MM");
    auto ann = member("Ann Lee");
    auto p = add("Design");
    work(p, ann);
    EmployeeManagerLocal* w2 = window();
    selectRow(w2, 1);
    dialogs.asked.clear();
    dialogs.answers = {Answer::Cancel};
    w2->DeleteBut_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"Delete all team member sessions?\nDeleting Ann Lee will remove any sessions "
                                         "that belong to Ann Lee from this file."});
    EXPECT_EQ(app->EmployeeKeeper->GetNumberOfEmployees(), 2);
    EXPECT_EQ(visible(p), 1);
    EXPECT_EQ(w2->Box->topLevelItemCount(), 2);
}

// A namesake of the user's in another letter case is another member: their
// row deletes them, while the user's own row still refuses, whichever of the
// two the store holds first.
TEST_F(EmployeeManagerLocalTest, TheUsersNamesakeCanBeDeletedTheUserCannot) {
    for (const char* twinName : {"me myself", "ME MYSELF"}) {
        const bool twinFirst = QByteArray(twinName) == "ME MYSELF";
        SCOPED_TRACE(twinFirst ? "the namesake stored before the user" : "the namesake stored after the user");
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            app->EmployeeKeeper->Remove(m);
        std::shared_ptr<cEmployee> twin;
        if (twinFirst)
            twin = member(twinName);
        me = member("Me Myself");
        if (!twinFirst)
            twin = member(twinName);
        auto p = add("Design");
        work(p, me);
        EmployeeManagerLocal* w = window();
        ASSERT_EQ(w->Box->topLevelItemCount(), 2);
        const int twinRow = w->Box->topLevelItem(0)->text(0) == twinName ? 0 : 1;
        selectRow(w, 1 - twinRow);
        dialogs.asked.clear();
        dialogs.answers = {Answer::Action};
        w->DeleteBut_Action();
        EXPECT_EQ(dialogs.asked, QStringList{"You cannot delete yourself (Me Myself)"});
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(me->UID), me);
        EXPECT_EQ(visible(p), 1) << "the user's sessions stay";
        dialogs.asked.clear();
        selectRow(w, twinRow);
        dialogs.answers = {Answer::Action};
        w->DeleteBut_Action();
        EXPECT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(twin->UID), nullptr);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(me->UID), me);
        delete w;
    }
}

TEST_F(EmployeeManagerLocalTest, DeletesTheRowsOwnMemberAndOnlyTheProjectItEmptied) {
    // Two members of one display name in other case; the second row is the
    // one deleted.
    auto first = member("Ann Lee");
    auto second = member("ann lee");
    auto emptied = add("Site");
    auto namesake = add("Site");
    auto shared = add("Shared");
    work(emptied, second);
    work(namesake, first);
    work(shared, second);
    work(shared, me);
    app->Freeze = false;
    EmployeeManagerLocal* w = window();
    ASSERT_EQ(w->Box->topLevelItem(2)->text(0), "ann lee");
    selectRow(w, 2);
    dialogs.answers = {Answer::Action};
    w->DeleteBut_Action();
    EXPECT_TRUE(app->Freeze);  // released 100 ms later
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(second->UID), nullptr);
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(first->UID), first);
    EXPECT_TRUE(emptied->Deleted());
    EXPECT_FALSE(namesake->Deleted());
    EXPECT_EQ(visible(namesake), 1);
    EXPECT_FALSE(shared->Deleted());
    EXPECT_EQ(visible(shared), 1);
    EXPECT_EQ(w->Box->topLevelItemCount(), 2);
    EXPECT_FALSE(w->DeleteBut->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
    // A second run on the saved file: the member, their sessions and the
    // project they emptied are gone; the namesake project stays.
    ASSERT_TRUE(File::SaveFile());
    const QString folder0 = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder0);
    EXPECT_TRUE(w->grab().save(folder0 + "/team-members.png"));
    delete w;
    reopen();
    const auto sites = projectsNamed("Site");
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0]->UID(), namesake->UID());
    ASSERT_EQ(projectsNamed("Shared").size(), 1u);
    int ofSecond = 0, ofFirst = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions()) {
        if (s->Invisible() || !s->Employee())
            continue;
        // Members come back by name from the file; the two names differ in
        // case only.
        ofSecond += s->Employee()->GetName() == "ann lee";
        ofFirst += s->Employee()->GetName() == "Ann Lee";
    }
    EXPECT_EQ(ofSecond, 0);
    EXPECT_EQ(ofFirst, 1);
}

TEST_F(EmployeeManagerLocalTest, HelpOpensTheSharingPage) {
    EmployeeManagerLocal* w = window();
    dialogs.answers = {Answer::Cancel};
    w->HelpHowAddEmployee();
    EXPECT_TRUE(shell.openedUrls.isEmpty());
    dialogs.answers = {Answer::Action};
    w->HelpHowAddEmployee();
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].scheme(), "https");
    EXPECT_EQ(shell.openedUrls[0].path(), "/dev/help/sharing-quick-start/");
    EXPECT_EQ(dialogs.dialogs.last().actionCaption, "Learn more...");
}

}  // namespace
