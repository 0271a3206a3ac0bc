// A category, client or team member renamed while the main window's list shows sessions
// under it (in its own window, or in a batch of changes such as a sync
// applies): the subtotal row takes the new name, as a fresh build of the list
// shows it.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/clients/wClientEdit.h"

#include <QLineEdit>

#include <functional>

namespace {
// Checks that a rename reaches a session list that is already on screen. Each case builds the same
// small data set, opens the main window's list with its own grouping, renames one thing through
// its own route and compares the list's text before, just after, and after a forced rebuild. The
// fixture supplies what the cases share: scripted answers in place of user dialogs, delivery of
// posted work, and closing of the client window.
class RenamesReachList : public MainWindowProgram {
protected:
    // The client window case creates its editor with new and keeps no pointer to it once the
    // lambda ends, so that window type is added here to those the base class names. For any other
    // widget the cast gives null and the base class's answer stands.
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<wClientEdit*>(w);
    }
    void deliver() { deliverPosts(*app); }
    ScriptedUserDialogs dialogs;
    // Holds the address of dialogs, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    ScopedUserDialogs scopedDialogs{&dialogs};
};
}  // namespace

TEST_F(RenamesReachList, TheSubtotalRowShowsTheNewName) {
    struct Case {
        const char* name;
        std::vector<int> kinds;
        // Looked for with contains, so the closing bar matters: without it "S1 Dana Lee" would
        // also be found in "S1 Dana Lee-Park |".
        QString before, after;  // the subtotal row's first cells
        std::function<void(Shell&)> rename;
    };
    const Case cases[] = {
        {"a category in the category dialog", {3, 1}, "S1 Build |", "S1 Building |",
         [](Shell& a) {
             EditCategoryDialog d;
             d.Init(nullptr, a.CatKeeper->FindCategory(QStringLiteral("Build"), true));
             d.Name_f->setText(QStringLiteral("Building"));
             ASSERT_TRUE(d.ChangeCategory());
         }},
        {"a category in the simple category dialog", {3, 1}, "S1 Build |", "S1 Building |",
         [](Shell& a) {
             EditCategoryDialog_old d;
             d.Init(nullptr, a.CatKeeper->FindCategory(QStringLiteral("Build"), true));
             d.Name_f->setText(QStringLiteral("Building"));
             ASSERT_TRUE(d.ChangeCategory());
         }},
        {"a category renamed in a batch that holds the refreshes back, as a sync does", {3, 1}, "S1 Build |", "S1 Building |",
         [](Shell& a) {
             // Freeze has to be set before the name changes, or this would be just a plain rename.
             // The list is read only after Unfreeze.
             a.Freeze = true;
             a.CatKeeper->FindCategory(QStringLiteral("Build"), true)->SetName(QStringLiteral("Building"));
             a.Unfreeze(0);
         }},
        {"a client renamed in such a batch", {12, 1}, "S1 Acme |", "S1 Acme Corp |",
         [](Shell& a) {
             a.Freeze = true;
             // Counts on Acme being the first client; with another one renamed, the row would
             // still read "S1 Acme |" and the case would fail.
             a.ClientKeeper->GetAll().front()->SetName(QStringLiteral("Acme Corp"));
             a.Unfreeze(0);
         }},
        {"a client in the client window", {12, 1}, "S1 Acme |", "S1 Acme Corp |",
         [](Shell& a) {
             auto* editor = new wClientEdit(a.ClientKeeper->GetAll().front());
             editor->tfName->setText(QStringLiteral("Acme Corp"));
             editor->pbOK_Action();
         }},
        // A6: the sessions' team member, renamed as the preferences and the
        // team-members window do, and in a batch as a sync's row does.
        {"the team member renamed", {7, 1}, "S1 Dana Lee |", "S1 Dana Lee-Park |",
         [](Shell& a) { a.EmployeeKeeper->Rename(QStringLiteral("Dana Lee-Park"), QStringLiteral("DLP")); }},
        {"the team member renamed in a batch", {7, 1}, "S1 Dana Lee |", "S1 Dana Lee-Park |",
         [](Shell& a) {
             a.Freeze = true;
             a.EmployeeKeeper->Rename(QStringLiteral("Dana Lee-Park"), QStringLiteral("DLP"));
             a.Unfreeze(0);
         }},
        {"the team member renamed by the member's row", {7, 1}, "S1 Dana Lee |", "S1 Dana Lee-Park |",
         [](Shell& a) {
             const auto me = a.EmployeeKeeper->GetCurrentEmployee();
             ASSERT_TRUE(me);
             auto row = std::make_shared<DataToFromSync>(QStringLiteral("Employee"), false);
             // The row carries the member's own UID, and the name in two parts: "Dana" and
             // "Lee-Park" must come out as "Dana Lee-Park" in the subtotal.
             row->AddDataPublic(QStringLiteral("guid"), me->UID);
             row->AddDataPublic(QStringLiteral("first"), QStringLiteral("Dana"));
             row->AddDataPublic(QStringLiteral("last"), QStringLiteral("Lee-Park"));
             a.Freeze = true;
             me->SyncImport(row);
             a.Unfreeze(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        app->EmployeeKeeper->Rename(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(design, true, false);
        design->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Acme")));
        auto build = Category::make(QStringLiteral("Build"), Currency::fromUnits(60), 0x446688, QString());
        app->CatKeeper->AddNewCategory(build, true);
        // This one session has the category, the client (through its project) and the team member,
        // so the same data serves every grouping.
        design->AddSession(Date::now(), 1800, QStringLiteral("work"), build, Currency(), Currency(), QString(), true,
                           false, nullptr, false, QString(), true, false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, c.kinds, true);
        ASSERT_NE(list, nullptr);
        list->UpdateSessions();
        deliver();
        // Proves the old name was on show; otherwise the later check would say nothing about a
        // change.
        ASSERT_TRUE(listing(*list).contains(c.before)) << listing(*list).toStdString();

        // Emptied so that only questions raised by the rename itself are counted below.
        dialogs.asked.clear();
        // An ASSERT inside the lambda leaves only the lambda; this wrapper makes it end the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(c.rename(*app));
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        deliver();
        // Read before any call to UpdateSessions, since a rebuild here would hide a list that had
        // missed the rename.
        const QString after = listing(*list);
        EXPECT_TRUE(after.contains(c.after)) << after.toStdString();
        list->UpdateSessions();
        deliver();
        // Compares the whole text, so a row that differs from the rebuilt list in anything else
        // fails too.
        EXPECT_EQ(after.toStdString(), listing(*list).toStdString());
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}
