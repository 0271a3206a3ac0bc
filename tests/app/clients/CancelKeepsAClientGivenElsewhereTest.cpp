// A new client's editor made its client at once through New Project; while
// it stayed open the user gave that client to another project in that
// project's own editor. Cancel takes back what the client editor did, not
// what was done elsewhere: the other project keeps its client, after a save
// and reopen too.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "windows/projects/ClientPopup.h"
#include "windows/projects/NewProjectDialog.h"

#include <QLineEdit>

namespace {

class CancelKeepsAClientGivenElsewhere : public ClientWindowsFixture {
protected:
    QString clientOf(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.size() != 1)
            return QStringLiteral("(%1 projects)").arg(found.size());
        return found[0]->Client() ? found[0]->Client()->Name() : QStringLiteral("(none)");
    }
};

// C18: rows say whether the sheet opened by New Project made a project
// (Roof) or was cancelled, and which projects end with which client.
// Cancel in the client editor takes the client back only from the projects
// the editor gave it: a project the user gave it in that project's own
// editor meanwhile keeps it (and its address), so the client stays.
TEST_F(CancelKeepsAClientGivenElsewhere, C18_AProjectGivenTheClientInItsOwnEditorKeepsIt) {
    struct Case {
        const char* name;
        bool sheetMakesRoof;
    };
    const Case cases[] = {{"sheet cancelled", false}, {"sheet made Roof", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        flush();
        auto ps = make({"Design", "Build"});
        auto* e = new wClientEdit(nullptr);
        e->show();
        e->tfName->setText("Zeta");
        e->lbProjects_CellClick(0);  // Design
        e->pbNewProject_Action();
        const auto zeta = app->ClientKeeper->GetByName("Zeta");
        ASSERT_NE(zeta, nullptr);
        NewProjectDialog* sheet = e->LastProjectDialog();
        ASSERT_NE(sheet, nullptr);
        if (c.sheetMakesRoof) {
            sheet->Name_f->setText("Roof");
            sheet->OK_Action();
            ASSERT_EQ(clientOf("Roof"), "Zeta");
        } else {
            sheet->Cancel_Action();
        }

        // Build's own editor, opened from the main window while the client
        // editor waits, gives Build the client Zeta.
        NewProjectDialog* build = dialogOn(ps[1]);
        build->show();
        build->ClientPop->SetPopupToThis("Zeta");
        ASSERT_EQ(build->ClientPop->currentText(), "Zeta");
        build->OK_Action();
        ASSERT_EQ(clientOf("Build"), "Zeta");

        e->pbCancel_Action();
        EXPECT_EQ(clientOf("Design"), "(none)");
        EXPECT_EQ(clientOf("Build"), "Zeta");
        if (c.sheetMakesRoof)
            EXPECT_EQ(clientOf("Roof"), "(none)");
        EXPECT_EQ(clientNames(), QStringList{"Zeta"});
        delete e;
        delete build;

        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
        EXPECT_EQ(clientOf("Build"), "Zeta");
        EXPECT_EQ(clientOf("Design"), "(none)");
        EXPECT_EQ(clientNames(), QStringList{"Zeta"});
    }
}

}  // namespace
