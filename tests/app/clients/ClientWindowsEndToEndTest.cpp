// End to end on the real App: a client made through Edit > Edit Clients...
// with a name copied from a vCard folder, saved and read back by a second
// run; then a team member removed through Edit > Edit Team....
#include "tests/app/clients/ClientWindowsFixture.h"

#include "app/menubar/MenuBar1.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/contacts/AddressBookContact.h"
#include "settings/Preferences_o.h"
#include "tests/support/TestFiles.h"
#include "ui/main/ManagerBoxEmployee.h"
#include "windows/clients/EmployeeManagerLocal.h"
#include "windows/projects/AddressBookPopup.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>

namespace {

using Answer = UserDialogs::Answer;

// Adds to the shared client fixture a cleanup for the team window and the contact folder, and a
// way to reach windows that the menu opens without handing back a pointer.
class ClientWindowsEndToEnd : public ClientWindowsFixture {
protected:
    // The contact folder is a static setting, so it is cleared here; left alone, it would point
    // later tests at a temporary directory that is gone. The team window is deleted before the
    // base fixture is torn down, also when an assertion ended the test early.
    void TearDown() override {
        deleteOpen<EmployeeManagerLocal>();
        cAddressBookContact::SetFolder(QString());
        ClientWindowsFixture::TearDown();
    }
    // Scans the application's top-level widgets for a visible one of type W. Hidden windows are
    // passed over, the last match wins if several are open, and null means none is.
    template <typename W>
    W* openWindow() {
        W* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<W*>(w); x && x->isVisible())
                found = x;
        return found;
    }
};

TEST_F(ClientWindowsEndToEnd, ClientFromContactsSurvivesASecondRunAndATeamMemberGoes) {
    File::SetCurrentEmployee("Me Myself", "MM");
    app->Prefs->SetUserName("Me Myself", "MM");
    auto design = add("Design");
    auto build = add("Build");
    auto archive = add("Archive");
    // Archived so that the editor's project list can be checked for leaving it out.
    archive->SetArchived(true);
    auto guest = std::make_shared<cEmployee>();
    guest->UID = "local.imported";
    guest->FullName = "Imported Person";
    guest->SetInitials("IP");
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(guest));
    // Design ends up with 900 seconds of the guest's and 600 of the user's own, Build with the
    // guest's 900 alone. That difference decides which project outlives the guest's removal.
    for (const auto& p : {design, build})
        p->AddSession(Date::now(), 900, "theirs", nullptr, Currency(), Currency(), QString(), true, false, guest, false,
                      QString(), true, false);
    addSession(design, 600, "mine");
    ASSERT_TRUE(File::SaveFile());

    QTemporaryDir contacts;
    TestFiles::writeFile(contacts.filePath("people.vcf"),
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Sons;Al;;;\r\nORG:Acme & Sons\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Other;Oz;;;\r\nEND:VCARD\r\n");
    cAddressBookContact::SetFolder(contacts.path());

    // Edit > Edit Clients...; New... opens the editor.
    ASSERT_TRUE(MenuBar1::Route("EditEditClients"));
    wClientManager* manager = openWindow<wClientManager>();
    ASSERT_NE(manager, nullptr);
    // Keeps the manager alive when OK closes it, so the pointer stays valid.
    manager->setAttribute(Qt::WA_DeleteOnClose, false);
    QStringList listed;
    // Set before New is clicked, because the hook stands in for the modal showing and runs inside
    // that click. A failed ASSERT in it leaves only the lambda, not the test.
    wClientEdit::ModalShowingForTests() = [&listed](wClientEdit* e) {
        e->CopyAddress->Show();
        const int row = e->CopyAddress->findText("Acme & Sons", Qt::MatchExactly);
        ASSERT_GE(row, 0);
        e->CopyAddress->setCurrentIndex(row);
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so it is emitted by hand.
        Q_EMIT e->CopyAddress->activated(row);
        listed = rows(e->lbProjects);
        e->lbProjects_CellClick(rowOf(e->lbProjects, "Design"));
        e->lbProjects_CellClick(rowOf(e->lbProjects, "Build"));
        e->pbOK_Action();
    };
    manager->pbNew->click();
    EXPECT_FALSE(listed.contains("[ ] Archive"));
    ASSERT_EQ(manager->lbClient->count(), 1);
    EXPECT_EQ(manager->lbClient->item(0)->text(), "Acme & Sons");
    manager->OKBut_Action();
    ASSERT_TRUE(File::SaveFile());

    // A second run on the saved file.
    reopen();
    // Client and projects are looked up afresh, since the pointers from before the reopen belong
    // to the first run.
    ASSERT_EQ(app->ClientKeeper->Count(), 1);
    auto acme = app->ClientKeeper->GetByName("Acme & Sons");
    ASSERT_NE(acme, nullptr);
    auto d2 = app->ProjectKeeper->FindProject("Design");
    auto b2 = app->ProjectKeeper->FindProject("Build");
    ASSERT_TRUE(d2 && b2);
    EXPECT_EQ(d2->Client(), acme);
    EXPECT_EQ(b2->Client(), acme);
    // Compares pointers, not text: both projects and the client must share one contact object
    // after loading.
    EXPECT_EQ(d2->Contact, b2->Contact);
    EXPECT_EQ(acme->Contact, d2->Contact);

    // Edit > Edit Team... removes the imported member; the next save holds
    // none of their sessions.
    ASSERT_TRUE(MenuBar1::Route("EditEditEmployees"));
    EmployeeManagerLocal* team = openWindow<EmployeeManagerLocal>();
    ASSERT_NE(team, nullptr);
    int row = -1;
    for (int i = 0; i < team->Box->topLevelItemCount(); ++i)
        if (team->Box->topLevelItem(i)->text(0) == "Imported Person")
            row = i;
    ASSERT_GE(row, 0);
    team->Box->topLevelItem(row)->setSelected(true);
    team->Box->setCurrentItem(team->Box->topLevelItem(row));
    // Queued before the delete, which asks for confirmation.
    dialogs.answers = {Answer::Action};
    team->DeleteBut_Action();
    // The removal can outlast the button's action; saving waits until the freeze is lifted, for at
    // most 3 seconds.
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
    ASSERT_TRUE(File::SaveFile());
    reopen();
    int theirs = 0, mine = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions()) {
        if (s->Invisible())
            continue;
        // Each comparison adds 0 or 1; the null check covers sessions without an employee.
        theirs += s->Employee() && s->Employee()->GetName() == "Imported Person";
        mine += s->Comment() == "mine";
    }
    EXPECT_EQ(theirs, 0);
    EXPECT_EQ(mine, 1);
    // Build held only their session and went with it; Design stays.
    EXPECT_EQ(app->ProjectKeeper->FindProject("Build"), nullptr);
    EXPECT_NE(app->ProjectKeeper->FindProject("Design"), nullptr);
}

}  // namespace
