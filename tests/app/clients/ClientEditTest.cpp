// The client editor: its project list, OK and Cancel over a table of
// scenarios, New Project, the project under construction and contacts.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "tests/support/TestFiles.h"
#include "windows/projects/AddressBookPopup.h"
#include "windows/projects/ClientPopup.h"
#include "windows/projects/NewProjectDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class ClientEditTest : public ClientWindowsFixture {};

const QString kNoProject = "Continue without setting a project?\n\nThis client won't be visible until a project is added.";

TEST_F(ClientEditTest, ListsActiveProjectsWithDividersAndTicksTheClientsOwn) {
    auto ps = make({"Design", "---", "no project", "Build", "Old", "Web"});
    ps[3]->SetArchived(true);
    auto acme = client("Acme", {ps[0], ps[4]});
    client("Other", {ps[2]});
    wClientEdit* e = editor(acme);
    EXPECT_EQ(e->windowTitle(), "Edit Client");
    EXPECT_EQ(e->size(), QSize(363, 480));
    EXPECT_EQ(e->tfName->text(), "Acme");
    EXPECT_EQ(rows(e->lbProjects), (QStringList{"[x] Design", "", "[ ] Build", "[x] Web"}));
    // A click toggles a box; the blank divider row has none to tick.
    e->lbProjects_CellClick(0);
    e->lbProjects_CellClick(1);
    e->lbProjects_CellClick(2);
    EXPECT_EQ(rows(e->lbProjects), (QStringList{"[ ] Design", "", "[x] Build", "[x] Web"}));
    EXPECT_FALSE(e->lbProjects->item(1)->flags() & Qt::ItemIsUserCheckable);
    // A new client: empty name, nothing ticked.
    wClientEdit* fresh = editor();
    EXPECT_EQ(fresh->tfName->text(), "");
    EXPECT_EQ(rows(fresh->lbProjects), (QStringList{"[ ] Design", "", "[ ] Build", "[ ] Web"}));
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(e->grab().save(folder + "/client-edit.png"));
}

// Each scenario starts with projects Design and Build, a client "Acme"
// owning Design and, for an edit, the editor open on the named client.
TEST_F(ClientEditTest, OkAndCancelScenarios) {
    struct Case {
        const char* what;
        const char* edit;  // client to edit; "" for a new one
        QString name;
        QList<int> tick;  // rows clicked
        QList<Answer> answers;
        bool cancel;
        QStringList asked;
        QStringList clients;
        QString designClient, buildClient;
        bool visible;
        bool newRecorded;  // a client other than Acme reached the change keeper
    };
    const QString longName = QString(101, 'x');
    const QString emoji = QStringLiteral("😀").repeated(100);
    const Case cases[] = {
        {"blank name", "", "   ", {1}, {}, false, {}, {"Acme"}, "Acme", "", false, false},
        {"no box, Cancel to the question", "", "Zeta", {}, {Answer::Cancel}, false, {kNoProject}, {"Acme"}, "Acme", "",
         true, false},
        {"no box, OK to the question", "", "Zeta", {}, {Answer::Ok}, false, {kNoProject}, {"Acme", "Zeta"}, "Acme", "",
         false, true},
        {"###", "", "###Zeta", {1}, {}, false, {"Sorry.  You can't have a client that starts with \"###\"."}, {"Acme"},
         "Acme", "", false, false},
        // At most 100 characters as a person counts them: an emoji is one.
        {"101 characters", "", longName, {1}, {}, false,
         {"That's a very descriptive client. Please make the name a bit shorter."}, {"Acme"}, "Acme", "", false,
         false},
        {"100 emoji", "", emoji, {1}, {}, false, {}, {"Acme", emoji}, "Acme", emoji, false, true},
        {"duplicate in other case", "", " ACME ", {1}, {}, false, {"You already have a client called ACME."}, {"Acme"},
         "Acme", "", false, false},
        {"new client takes ticked projects", "", "Zeta", {0, 1}, {}, false, {}, {"Acme", "Zeta"}, "Zeta", "Zeta", false,
         true},
        // A rename is refused a taken name as a new client is.
        {"rename to another's name", "Beta", "Acme", {1}, {}, false, {"You already have a client called Acme."},
         {"Acme", "Beta"}, "Acme", "", false, false},
        {"case-only rename", "Acme", "ACME", {}, {}, false, {}, {"ACME", "Beta"}, "ACME", "", false, false},
        {"untick keeps the client", "Acme", "Acme", {0}, {Answer::Ok}, false, {kNoProject}, {"Acme", "Beta"}, "Acme", "",
         false, false},
        {"Cancel of an edit changes nothing", "Acme", "Other", {1}, {}, true, {}, {"Acme", "Beta"}, "Acme", "", false,
         false},
        {"Cancel of a new client", "", "Zeta", {1}, {}, true, {}, {"Acme"}, "Acme", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Design", "Build"});
        auto acme = client("Acme", {ps[0]});
        std::shared_ptr<Client> edited;
        if (QString(c.edit) == "Beta" || QString(c.edit) == "Acme")
            client("Beta");
        if (*c.edit)
            edited = app->ClientKeeper->GetByName(c.edit);
        flush();
        recorded.clear();
        dialogs.asked.clear();
        dialogs.answers = c.answers;
        wClientEdit* e = editor(edited);
        e->tfName->setText(c.name);
        for (int row : c.tick)
            e->lbProjects_CellClick(row);
        if (c.cancel)
            e->pbCancel_Action();
        else
            e->pbOK_Action();
        EXPECT_EQ(dialogs.asked, c.asked);
        EXPECT_EQ(clientNames(), c.clients);
        EXPECT_EQ(ps[0]->Client() ? ps[0]->Client()->Name() : QString(), c.designClient);
        EXPECT_EQ(ps[1]->Client() ? ps[1]->Client()->Name() : QString(), c.buildClient);
        // A client and all its projects share one Contact.
        for (const auto& p : ps)
            if (p->Client())
                EXPECT_EQ(p->Client()->Contact, p->Contact);
        EXPECT_EQ(e->isVisible(), c.visible);
        flush();
        bool newOne = false;
        for (const auto& cl : app->ClientKeeper->GetAll())
            if (cl != acme && recorded.contains(cl->UID()))
                newOne = true;
        if (!edited && c.clients.size() > 1)
            EXPECT_EQ(e->theClient, app->ClientKeeper->GetByName(c.clients.last()));
        EXPECT_EQ(newOne, c.newRecorded);
        if (QString(c.what) == "case-only rename")
            EXPECT_TRUE(recorded.contains(acme->UID()));
        if (QString(c.what) == "Cancel of an edit changes nothing" || QString(c.what) == "blank name")
            EXPECT_FALSE(recorded.contains(acme->UID()));
        delete e;
    }
}

TEST_F(ClientEditTest, AStoredNameLeftAloneIsNotTidied) {
    auto ps = make({"Design"});
    auto acme = client(" Acme\t ", {ps[0]});
    wClientEdit* e = editor(acme);
    e->pbOK_Action();
    EXPECT_EQ(acme->Name(), QStringLiteral(" Acme\t "));
    delete e;
}

TEST_F(ClientEditTest, NewProjectMakesTheClientFirstAndCancelUndoesIt) {
    auto ps = make({"Design", "Build"});
    wClientEdit* e = editor();
    e->tfName->setText("Zeta");
    e->lbProjects_CellClick(0);
    e->pbNewProject_Action();
    auto zeta = app->ClientKeeper->GetByName("Zeta");
    ASSERT_NE(zeta, nullptr);
    EXPECT_EQ(ps[0]->Client(), zeta);
    NewProjectDialog* d = e->LastProjectDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->ClientPop->currentText(), "Zeta");
    // The project editor makes "Roof" for Zeta and hands it back: the list
    // keeps Design ticked and ticks Roof.
    d->Name_f->setText("Roof");
    d->OK_Action();
    auto roof = app->ProjectKeeper->FindProject("Roof");
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->Client(), zeta);
    EXPECT_TRUE(rows(e->lbProjects).contains("[x] Design"));
    EXPECT_TRUE(rows(e->lbProjects).contains("[x] Roof"));
    EXPECT_TRUE(rows(e->lbProjects).contains("[ ] Build"));
    // Cancel deletes the client this window made and frees its projects.
    e->pbCancel_Action();
    EXPECT_EQ(app->ClientKeeper->Count(), 0);
    EXPECT_EQ(ps[0]->Client(), nullptr);
    EXPECT_EQ(roof->Client(), nullptr);
    EXPECT_TRUE(zeta->Deleted);
    EXPECT_EQ(e->theClient, nullptr);
    EXPECT_FALSE(e->isVisible());
}

TEST_F(ClientEditTest, NewProjectWithAnEmptyNameMakesNoClient) {
    make({"Design"});
    wClientEdit* e = editor();
    e->lbProjects_CellClick(0);
    e->pbNewProject_Action();
    EXPECT_EQ(app->ClientKeeper->Count(), 0);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    ASSERT_NE(e->LastProjectDialog(), nullptr);
    EXPECT_EQ(e->LastProjectDialog()->ClientPop->currentText(), "None");
}

TEST_F(ClientEditTest, ProjectUnderConstructionCountsAsChosen) {
    auto ps = make({"Design", "Build"});
    wClientEdit* e = editor();
    e->AddProjectUnderConstruction("Roof");
    EXPECT_EQ(rows(e->lbProjects), (QStringList{"[x] Roof", "---", "[ ] Design", "[ ] Build"}));
    EXPECT_FALSE(e->pbNewProject->isVisible());
    // Showing again does not refill the list.
    e->hide();
    e->show();
    EXPECT_EQ(e->lbProjects->count(), 4);
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(e->grab().save(folder + "/client-edit-under-construction.png"));
    e->lbProjects_CellClick(1);  // "---" has no box
    EXPECT_EQ(rows(e->lbProjects)[1], "---");
    e->tfName->setText("Zeta");
    e->pbOK_Action();
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(clientNames(), QStringList{"Zeta"});
    EXPECT_EQ(ps[0]->Client(), nullptr);
    EXPECT_EQ(ps[1]->Client(), nullptr);
}

TEST_F(ClientEditTest, ContactFillsTheNameOnly) {
    make({"Design"});
    wClientEdit* e = editor();
    auto person = std::make_shared<cAddressBookContactMemory>();
    person->FullName = "Ann Lee";
    person->City = "Leeds";
    e->CopyAddress->Choose(person);
    EXPECT_EQ(e->tfName->text(), "Ann Lee");
    auto firm = std::make_shared<cAddressBookContactMemory>();
    firm->FullName = "Ann Lee";
    firm->Company = "Acme & Sons";
    e->CopyAddress->Choose(firm);
    EXPECT_EQ(e->tfName->text(), "Acme & Sons");
    EXPECT_EQ(app->ClientKeeper->Count(), 0);
}

}  // namespace

namespace {

// An editor left open on a client deleted in another window (another client
// manager): OK refuses with a message, renames nothing and hands the gone
// client to no project.
TEST_F(ClientEditTest, AnEditorOnAClientDeletedElsewhereRefusesTheEdit) {
    auto ps = make({"Design", "Build"});
    auto acme = client("Acme", {ps[0]});
    flush();
    wClientEdit* e = editor(acme);
    app->ClientKeeper->Delete(acme);
    dialogs.asked.clear();
    e->tfName->setText(QStringLiteral("Acme Ltd"));
    e->lbProjects_CellClick(1);
    e->pbOK_Action();
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("This client has been deleted. Your changes were not saved.")});
    EXPECT_EQ(acme->Name(), QStringLiteral("Acme"));
    EXPECT_EQ(ps[0]->Client(), nullptr);
    EXPECT_EQ(ps[1]->Client(), nullptr);
    delete e;
}

// The editor open on Acme (owning Design) while a project's client or the
// project itself changes elsewhere (a sync, the project editor): OK gives the
// client to the projects the user ticked, and leaves a project whose tick was
// left as shown with the client it has by then.
TEST_F(ClientEditTest, ProjectsChangedElsewhereWhileTheEditorIsOpen) {
    struct Case {
        const char* what;
        std::function<void(const std::vector<std::shared_ptr<Project>>&, const std::shared_ptr<Client>& beta)>
            elsewhere;
        QList<int> tick;  // rows clicked: 0 Design, 1 Build
        char designClient, buildClient;  // 'A' Acme, 'B' Beta, '-' none
    };
    const std::vector<Case> cases = {
        {"Design given to Beta elsewhere", [](const auto& ps, const auto& beta) { ps[0]->SetClient(beta); }, {},
         'B', '-'},
        {"Design given to Beta elsewhere, Build ticked",
         [](const auto& ps, const auto& beta) { ps[0]->SetClient(beta); }, {1}, 'B', 'A'},
        {"Build given to Beta elsewhere and ticked here",
         [](const auto& ps, const auto& beta) { ps[1]->SetClient(beta); }, {1}, 'A', 'A'},
        {"nothing elsewhere, Build ticked", [](const auto&, const auto&) {}, {1}, 'A', 'A'},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString tag = QString::number(++round);
        auto ps = make({"Design " + tag, "Build " + tag});
        auto acme = client("Acme " + tag, {ps[0]});
        auto beta = client("Beta " + tag, {});
        const auto which = [&](char w) { return w == 'A' ? acme : w == 'B' ? beta : nullptr; };
        flush();
        wClientEdit* e = editor(acme);
        c.elsewhere(ps, beta);
        for (int row : c.tick)
            e->lbProjects_CellClick(row);
        e->pbOK_Action();
        EXPECT_EQ(ps[0]->Client(), which(c.designClient));
        EXPECT_EQ(ps[1]->Client(), which(c.buildClient));
        delete e;
        for (const auto& p : ps)
            p->SetArchived(true);  // out of the next editor's list
    }
}

}  // namespace
