// What Cancel leaves behind in a new client's editor after New Project has
// already made the client: a project made from there, a name or the boxes
// changed between two presses.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "windows/projects/NewProjectDialog.h"

namespace {

class NewClientTakenBack : public ClientWindowsFixture {
protected:
    static void address(const std::shared_ptr<Project>& p, const QString& street, const QString& city, double rate) {
        p->Contact->NameOfCompany = p->Name() + " Ltd";
        p->Contact->Address = street;
        p->Contact->City = city;
        p->Contact->TaxRate = rate;
        p->BillingContactModified(true);
    }
    // "company | street | city | rate" of the project's invoice address.
    static std::string billedTo(const std::shared_ptr<Project>& p) {
        if (!p)
            return "(no project)";
        const Contact& c = *p->Contact;
        return QStringLiteral("%1 | %2 | %3 | %4").arg(c.NameOfCompany, c.Address, c.City).arg(c.TaxRate).toStdString();
    }
    std::shared_ptr<Project> onlyNamed(const QString& name) const {
        const auto found = projectsNamed(name);
        EXPECT_EQ(found.size(), 1u) << name.toStdString();
        return found.empty() ? nullptr : found[0];
    }
};

// C1, C5: a new client's editor with Roof ticked; New Project gives Roof the
// client and the project editor makes Wall for that client, so Wall bills
// from the client's one address, which is Roof's. Cancel takes the client
// back: Roof bills from its own address, Wall from none of Roof's, and an
// address typed for Wall afterwards is Wall's alone, here and after a
// second run.
TEST_F(NewClientTakenBack, C1_C5_AProjectMadeForACancelledClientKeepsNoOtherAddress) {
    auto roof = make({"Roof"})[0];
    address(roof, "1 Main St", "Berlin", 8.25);
    wClientEdit* e = editor();
    e->tfName->setText("Zeta");
    e->lbProjects_CellClick(rowOf(e->lbProjects, "Roof"));
    e->pbNewProject_Action();
    NewProjectDialog* d = e->LastProjectDialog();
    ASSERT_NE(d, nullptr);
    d->Name_f->setText("Wall");
    d->OK_Action();
    auto wall = onlyNamed("Wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(roof->Client(), nullptr);
    ASSERT_EQ(wall->Client(), roof->Client());
    e->pbCancel_Action();
    delete e;
    flush();
    EXPECT_EQ(app->ClientKeeper->Count(), 0);
    EXPECT_EQ(roof->Client(), nullptr);
    EXPECT_EQ(wall->Client(), nullptr);
    EXPECT_EQ(billedTo(roof), "Roof Ltd | 1 Main St | Berlin | 8.25");
    EXPECT_EQ(billedTo(wall), " |  |  | -1");
    address(wall, "5 Wall Rd", "Bonn", 7);
    EXPECT_EQ(billedTo(roof), "Roof Ltd | 1 Main St | Berlin | 8.25");
    EXPECT_EQ(billedTo(wall), "Wall Ltd | 5 Wall Rd | Bonn | 7");
    const QString roofUID = roof->UID(), wallUID = wall->UID();
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    EXPECT_TRUE(clientNames().isEmpty());
    EXPECT_EQ(billedTo(byUID(roofUID)), "Roof Ltd | 1 Main St | Berlin | 8.25");
    EXPECT_EQ(billedTo(byUID(wallUID)), "Wall Ltd | 5 Wall Rd | Bonn | 7");
}

// C1 with no project ticked: Wall, made through New Project, gave the new
// client its own address, and an address typed for Wall while the editor is
// still open (an invoice window writes it) is Wall's own. A second press of
// New Project and then Cancel take the client back and leave Wall that
// address.
TEST_F(NewClientTakenBack, C1_AnAddressOfTheProjectsOwnStaysAfterCancel) {
    make({"Roof"});
    wClientEdit* e = editor();
    e->tfName->setText("Zeta");
    e->pbNewProject_Action();
    NewProjectDialog* d = e->LastProjectDialog();
    ASSERT_NE(d, nullptr);
    d->Name_f->setText("Wall");
    d->OK_Action();
    auto wall = onlyNamed("Wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->Client(), nullptr);
    address(wall, "5 Wall Rd", "Bonn", 7);
    e->pbNewProject_Action();
    ASSERT_NE(e->LastProjectDialog(), nullptr);
    e->LastProjectDialog()->Cancel_Action();
    e->pbCancel_Action();
    delete e;
    flush();
    EXPECT_TRUE(clientNames().isEmpty());
    EXPECT_EQ(wall->Client(), nullptr);
    EXPECT_EQ(billedTo(wall), "Wall Ltd | 5 Wall Rd | Bonn | 7");
    EXPECT_EQ(billedTo(onlyNamed("Roof")), " |  |  | -1");
    const QString wallUID = wall->UID();
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    EXPECT_EQ(billedTo(byUID(wallUID)), "Wall Ltd | 5 Wall Rd | Bonn | 7");
}

// C2, C3: New Project pressed twice in a new client's editor, the name (or
// the boxes) changed between the presses, then Cancel: the one client the
// window made goes under whatever name it carries by then, no client of the
// first name is left over, and every project ticked at either press is back
// on its own, billing from its own address.
TEST_F(NewClientTakenBack, C2_C3_CancelAfterTwoPressesLeavesNoClient) {
    struct Case {
        const char* id;
        const char* secondName;
        bool untickRoofBetween;
        bool tickAtticBetween;
    };
    const Case cases[] = {
        {"C2 renamed between the presses", "Beta", false, false},
        {"C2 renamed in letter case only", "ZETA", false, false},
        {"C3 Roof unticked between the presses", "Zeta", true, false},
        {"C3 Attic ticked between the presses", "Zeta", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        auto ps = make({"Roof", "Attic"});
        address(ps[0], "1 Main St", "Berlin", 8.25);
        address(ps[1], "2 Rue Haute", "Paris", 19.6);
        wClientEdit* e = editor();
        e->tfName->setText("Zeta");
        e->lbProjects_CellClick(rowOf(e->lbProjects, "Roof"));
        e->pbNewProject_Action();
        ASSERT_NE(e->LastProjectDialog(), nullptr);
        e->LastProjectDialog()->Cancel_Action();
        e->tfName->setText(c.secondName);
        if (c.untickRoofBetween)
            e->lbProjects_CellClick(rowOf(e->lbProjects, "Roof"));
        if (c.tickAtticBetween)
            e->lbProjects_CellClick(rowOf(e->lbProjects, "Attic"));
        e->pbNewProject_Action();
        ASSERT_NE(e->LastProjectDialog(), nullptr);
        e->LastProjectDialog()->Cancel_Action();
        EXPECT_EQ(clientNames(), QStringList{c.secondName});
        e->pbCancel_Action();
        delete e;
        flush();
        EXPECT_TRUE(clientNames().isEmpty());
        EXPECT_EQ(ps[0]->Client(), nullptr);
        EXPECT_EQ(ps[1]->Client(), nullptr);
        EXPECT_EQ(billedTo(ps[0]), "Roof Ltd | 1 Main St | Berlin | 8.25");
        EXPECT_EQ(billedTo(ps[1]), "Attic Ltd | 2 Rue Haute | Paris | 19.6");
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_TRUE(clientNames().isEmpty());
    }
}

}  // namespace
