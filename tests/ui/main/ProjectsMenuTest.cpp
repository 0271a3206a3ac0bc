// The project popup: its rows, what it shows after each kind of change, the
// command rows, its posts, and that only the user's choices reach the
// responder (every row counts the responder's calls).
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/ui/ShellRecorder.h"

#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "ui/main/ProjectMenuResponder.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QDialog>

#include <functional>

namespace {

// Writes down the calls it gets, in order, and is not cleared within a test, so expected lists are
// cumulative. "<all>" and "<nil>" keep a call for all projects and one with a null project apart
// from a project's name, and an empty list proves that nothing was told.
struct RecordingResponder : ProjectMenuResponder {
    QStringList told;
    void SetAllProjects() override { told << QStringLiteral("<all>"); }
    void SetCurrentProject(const std::shared_ptr<Project>& project) override {
        told << (project ? project->GetName() : QStringLiteral("<nil>"));
    }
};

// The world of these tests: Build is the default project and has a divider after it, so an unnamed
// popup shows Build and its project rows read Build, -, Design, Test.
class ProjectsMenu : public WithShellRecorder<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        design = newProject("Design");
        build = newProject("Build");
        build->SetdividerFollows(true);
        test = newProject("Test");
        app->Prefs->SetDefaultProject(build);
    }
    // The maker set by projectDialog can hold a lambda that captured this test, so it is taken out
    // before the fixture goes.
    void TearDown() override {
        WindowMakers::Unregister(WindowMakers::kNewProjectDialog);
        CloudRecordsFixture::TearDown();
    }
    // The popup's rows as plain texts. Qt marks a combo box separator by its accessible
    // description, not by its text, so separators are recognised by that role and written as "-".
    static QStringList rows(const QComboBox& popup) {
        QStringList out;
        for (int i = 0; i < popup.count(); ++i)
            out << (popup.itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
                        ? QStringLiteral("-")
                        : popup.itemText(i));
        return out;
    }
    // The project store says its projects changed.
    void storePosts() {
        // The tests read their popups straight after this helper, so the post has to be delivered
        // before it returns; hence the flush.
        app->ProjectKeeper->Update();
        flush();
    }
    // A project dialog that runs `whileOpen` and leaves `left` in theProject.
    void projectDialog(std::function<std::shared_ptr<Project>(ProjectMenuResponder*)> whileOpen, bool accept) {
        // The maker runs long after projectDialog has returned, when the popup asks for a dialog,
        // so it keeps its own copies of `whileOpen` and `accept`.
        WindowMakers::Register(WindowMakers::kNewProjectDialog, [whileOpen, accept](const WindowMakers::Request& r) {
            auto* dialog = new QDialog;
            // Nobody here deletes the dialog: accepting or rejecting it ends it, and this
            // attribute then frees it.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // A zero timer fires once control is back in an event loop, so the maker has already
            // handed the dialog over when it is answered. With the dialog as context, the timer is
            // dropped if the dialog dies first.
            QTimer::singleShot(0, dialog, [dialog, whileOpen, r, accept] {
                // Set before the dialog ends, so that whoever reacts to its end can already read
                // the project.
                dialog->setProperty("theProject", QVariant::fromValue(whileOpen(r.responder)));
                accept ? dialog->accept() : dialog->reject();
            });
            return static_cast<QWidget*>(dialog);
        });
    }

    std::shared_ptr<Project> design, build, test;
    // Popups are given its bare address. They are locals of the test bodies, so they are gone
    // before this member is.
    RecordingResponder responder;
};

TEST_F(ProjectsMenu, InitBuildsTheRowsAndShowsTheDefaultOrMultiple) {
    struct Row {
        const char* name;
        bool multiple;
        QStringList rows;
        QString shown;
    };
    // Build's divider gives the "-" after it; the commands bring a separator of their own. The
    // plain popup thus has 4 + 3 = 7 rows, and the one with Multiple has two more on top, 9.
    const QStringList projects{"Build", "-", "Design", "Test"};
    const QStringList commands{"-", "New Project...", "Edit Menu..."};
    const Row table[] = {
        {"plain", false, projects + commands, "Build"},
        {"show multiple", true, QStringList{"Multiple Projects...", "-"} + projects + commands, "Multiple Projects..."},
    };
    for (const Row& row : table) {
        ProjectsMenu_o popup;
        // Set before Init, which builds the rows. With no name given, the flag decides what is
        // shown: the Multiple row, or else the default project.
        popup.ShowMultiple = row.multiple;
        popup.Init(&responder, true, QString());
        EXPECT_EQ(rows(popup), row.rows) << row.name;
        EXPECT_EQ(popup.Text(), row.shown) << row.name;
        EXPECT_EQ(popup.CurrentSelection, row.shown) << row.name;
    }
    EXPECT_TRUE(responder.told.isEmpty()) << "building never tells the responder";
}

TEST_F(ProjectsMenu, SelectingByCodeAndTheSameNameInOtherCase) {
    ProjectsMenu_o popup;
    popup.Init(&responder, false, QStringLiteral("Design"));
    ASSERT_EQ(popup.Text(), "Design");

    // A probe: a rebuild of the rows would bring "Added" in, so its absence after SetCurrent shows
    // that the rows were left alone. ShowMultiple, turned on next, is the same kind of probe.
    newProject("Added");  // in the store, not yet in the rows
    popup.ShowMultiple = true;
    popup.SetCurrent(QStringLiteral("DESIGN"), true);
    EXPECT_FALSE(rows(popup).contains("Added")) << "the same name neither rebuilds";
    EXPECT_TRUE(popup.ShowMultiple) << "nor clears ShowMultiple";
    popup.ShowMultiple = false;

    EXPECT_FALSE(popup.SetPopupToThis(QString()));
    EXPECT_EQ(popup.Text(), "Design") << "an empty text leaves the selection";
    // Here the shown row and CurrentSelection part ways: the face goes to the last row while the
    // recorded text stays "Design", so a failed search does not lose the earlier selection.
    EXPECT_FALSE(popup.SetPopupToThis(QStringLiteral("Nowhere")));
    EXPECT_EQ(popup.Text(), "Edit Menu...") << "no match ends on the last row";
    EXPECT_EQ(popup.CurrentSelection, "Design") << "and keeps the selection text";
    EXPECT_TRUE(popup.SetPopupToThis(QStringLiteral("test")));
    EXPECT_EQ(popup.CurrentSelection, "Test") << "a match records the row's own text";
    EXPECT_TRUE(responder.told.isEmpty()) << "selections by code never reach the responder";

    // Goes straight to the combo box, past SetPopupToThis, so DontChange is not set around it. The
    // shown row is Test at this point, so the index really changes and Qt signals it.
    popup.setCurrentIndex(popup.findText("Build"));
    EXPECT_EQ(responder.told, QStringList{"Build"}) << "a selection by code with DontChange clear is a choice";
}

TEST_F(ProjectsMenu, AnUpdateLeavesTheRowsAndTheSelectionOfAPopupMadeAnew) {
    // Each row changes something about a built popup and updates it; the
    // result must be what a new popup in the same state shows.
    struct Row {
        const char* name;
        std::function<void(ProjectsMenu_o&)> change;
    };
    // The order of the rows matters: the store is shared by the whole table, so what one row adds,
    // renames or archives is still there for the later ones. None of them touches Test or takes
    // Design away, because the loop selects both by name.
    const Row table[] = {
        {"unchanged store", [](ProjectsMenu_o&) {}},
        {"a row's text changed by code", [](ProjectsMenu_o& p) { p.setItemText(0, QStringLiteral("Scribbled")); }},
        // (Guarded: the shift of the selected row would count as a choice.)
        {"a row taken out by code",
         [](ProjectsMenu_o& p) {
             p.DontChange = true;
             // Index 2 is Design in Build, -, Design, Test; the selected Test slides from 3 to 2.
             // This relies on no earlier row having changed the store.
             p.removeItem(2);
             p.DontChange = false;
         }},
        {"Show Multiple turned on", [](ProjectsMenu_o& p) { p.ShowMultiple = true; }},
        {"a project added", [this](ProjectsMenu_o&) { newProject("Added"); }},
        {"nothing selected and no default project",
         [this](ProjectsMenu_o& p) {
             p.CurrentSelection.clear();
             app->Prefs.reset();
         }},
        // Changes of the store after the popup was made (each stays for the
        // rows after it).
        {"a project renamed",
         [this](ProjectsMenu_o&) { ASSERT_TRUE(app->ProjectKeeper->RenameProject(build, QStringLiteral("Builder"))); }},
        {"a project's divider turned on", [this](ProjectsMenu_o&) { design->SetdividerFollows(true); }},
        {"a project archived", [this](ProjectsMenu_o&) { build->SetArchived(true); }},
        // (A project on the extras list leaves the regular rows.)
        {"a project put on the extras list",
         [this](ProjectsMenu_o&) { ASSERT_TRUE(app->ProjectKeeper->MenuAddExtra(QStringLiteral("Added"))); }},
    };
    // Keeps the preferences alive while a row drops app->Prefs; they are put back at the end of
    // each pass, after the comparison popup has been built in the same state.
    const auto prefs = app->Prefs;
    for (const Row& row : table) {
        ProjectsMenu_o popup;
        popup.Init(&responder, true, QStringLiteral("Test"));
        ASSERT_EQ(popup.Text(), "Test") << row.name;
        row.change(popup);
        popup.Update();
        // A second update with nothing changed in between must leave the result as it was, without
        // doubled rows or a moved selection.
        popup.Update();
        ProjectsMenu_o fresh;
        fresh.ShowMultiple = popup.ShowMultiple;
        // (A name given to Init would clear Show Multiple.)
        fresh.Init(&responder, true, popup.ShowMultiple ? QString() : popup.CurrentSelection);
        EXPECT_EQ(rows(popup), rows(fresh)) << row.name;
        // Compared besides the text, since the same text can be recorded while another row is
        // shown.
        EXPECT_EQ(popup.currentIndex(), fresh.currentIndex()) << row.name;
        EXPECT_EQ(popup.CurrentSelection, fresh.CurrentSelection) << row.name;
        // The updated rows must still be usable: Design can be found, in other case too, and
        // selecting it by code tells the responder nothing.
        EXPECT_TRUE(popup.SetPopupToThis(QStringLiteral("design"))) << row.name;
        EXPECT_EQ(popup.Text(), "Design") << row.name;
        EXPECT_TRUE(responder.told.isEmpty()) << row.name << ": " << responder.told.join(',').toStdString();
        app->Prefs = prefs;
    }
}

TEST_F(ProjectsMenu, WithEveryCandidateArchivedItEndsOnTheLastRow) {
    ProjectsMenu_o popup;
    popup.Init(&responder, false, QStringLiteral("Design"));
    // Archives the selected Design and the default Build as well as Test, so neither the selection
    // nor the fallback has a row left to go to.
    for (const auto& p : {design, build, test})
        p->SetArchived(true);
    popup.Update();
    EXPECT_EQ(popup.Text(), "Edit Menu...");

    // The same state reached by the other route: the store's post instead of a direct Update.
    storePosts();
    EXPECT_EQ(popup.Text(), "Edit Menu...");
    EXPECT_TRUE(responder.told.isEmpty()) << "a command row shown is no choice";
}

TEST_F(ProjectsMenu, ARenamedProjectShowsOnBothPopupsAndADeletedOneFallsBack) {
    auto session = newSession(design, 60);
    ProjectsMenu_o bound;
    // Init without a name would leave the default Build; it is the session bound next that moves
    // this popup to Design. The other popup gets Design by name and has no session, so it can
    // follow the rename only through its row.
    bound.Init(&responder, false, QString());
    bound.SetSession(session);
    ProjectsMenu_o unbound;
    unbound.Init(&responder, false, QStringLiteral("Design"));
    ASSERT_EQ(bound.Text(), "Design");

    ASSERT_TRUE(app->ProjectKeeper->RenameProject(design, QStringLiteral("Design Work")));
    storePosts();
    EXPECT_EQ(bound.Text(), "Design Work");
    EXPECT_EQ(unbound.Text(), "Design Work") << "the row carries the project, whatever its name";
    // Design Work was the unbound popup's selection; with its project deleted the popup falls back
    // to Build, the default from SetUp.
    app->ProjectKeeper->Delete(design);
    storePosts();
    EXPECT_EQ(unbound.Text(), "Build") << "the default project";
    EXPECT_TRUE(responder.told.isEmpty()) << "neither tells the responder";
}

TEST_F(ProjectsMenu, NewProjectSelectsItAndMovesTheBoundSession) {
    auto code = newCategory("Code", Currency());
    auto session = newSession(design, 60);
    ProjectsMenu_o popup;
    popup.Init(&responder, true, QString());
    popup.SetSession(session);
    projectDialog(
        [this, code](ProjectMenuResponder* r) {
            auto fresh = newProject("Fresh");
            // Set before the project is handed on, so that the category is there when the session
            // is moved to it.
            fresh->SetDefaultCategory(code);
            // The popup must not repeat this call when the dialog ends: a second one would make
            // the list Fresh, Fresh.
            if (r)
                r->SetCurrentProject(fresh);  // the dialog tells the responder itself
            return fresh;
        },
        true);
    // The checks follow directly, so the dialog has to be opened, answered and closed within this
    // call.
    ASSERT_TRUE(popup.Choose(QStringLiteral("New Project...")));
    EXPECT_EQ(popup.Text(), "Fresh");
    EXPECT_EQ(session->myProject()->GetName(), "Fresh");
    EXPECT_EQ(session->TheCategory(), code) << "the category follows the new project's default";
    EXPECT_EQ(responder.told, QStringList{"Fresh"}) << "once, by the dialog";
}

TEST_F(ProjectsMenu, ACancelledNewProjectShowsThePreviousRowAgain) {
    auto session = newSession(test, 60);
    ProjectsMenu_o popup;
    popup.Init(&responder, true, QString());
    popup.SetSession(session);
    // The team step had created the project; cancelling deleted it.
    projectDialog(
        [this](ProjectMenuResponder*) {
            auto temp = newProject("Temp");
            // The returned pointer still holds the project although the store has dropped it, so
            // the popup cannot take a non-null theProject as a project to select.
            app->ProjectKeeper->Delete(temp);
            return temp;
        },
        false);
    ASSERT_TRUE(popup.Choose(QStringLiteral("New Project...")));
    // Test is the session's project; falling back to the default would show Build.
    EXPECT_EQ(popup.Text(), "Test");
    EXPECT_EQ(session->myProject(), test);
    EXPECT_TRUE(responder.told.isEmpty());

    // The nullptr becomes an empty shared_ptr, so theProject is set but holds no project.
    projectDialog([](ProjectMenuResponder*) { return nullptr; }, false);
    ASSERT_TRUE(popup.Choose(QStringLiteral("New Project...")));
    EXPECT_EQ(popup.Text(), "Test") << "a dialog that made nothing";
    EXPECT_TRUE(responder.told.isEmpty());
}

TEST_F(ProjectsMenu, MultipleThenAProjectAndCommandNamedProjects) {
    ProjectsMenu_o popup;
    popup.ShowMultiple = true;
    popup.Init(&responder, true, QString());
    LogCapture log;
    ASSERT_TRUE(popup.Choose(QStringLiteral("Multiple Projects...")));
    EXPECT_TRUE(responder.told.isEmpty()) << "choosing Multiple again tells nothing";
    ASSERT_TRUE(popup.Choose(QStringLiteral("Design")));
    EXPECT_EQ(responder.told, QStringList{"Design"});
    EXPECT_FALSE(rows(popup).contains("Multiple Projects...")) << "the row goes";
    EXPECT_FALSE(popup.ShowMultiple);
    EXPECT_EQ(popup.Text(), "Design");

    newProject("Edit Menu...");
    popup.Update();
    // findText gives the first match from the top, which is why it finds the project and not the
    // command of the same text.
    const int row = popup.findText("Edit Menu...");  // the project's row, above the command
    popup.setCurrentIndex(row);
    EXPECT_TRUE(asked.isEmpty()) << "a project named like a command is a project";
    EXPECT_EQ(responder.told, (QStringList{"Design", "Edit Menu..."}));
    // Chosen by index, because a search by text would meet the project's row first.
    ASSERT_TRUE(popup.Choose(popup.count() - 1));
    EXPECT_EQ(asked, QStringList{"mEditProjectMenu"}) << "the command row itself asks for the project manager";
}

TEST_F(ProjectsMenu, PostsOfOtherSessionsAndAfterClosingAreRefused) {
    auto mine = newSession(design, 60);
    auto other = newSession(build, 60);
    ProjectsMenu_o popup;
    popup.Init(&responder, false, QString());
    popup.SetSession(mine);
    popup.SetSession(mine);
    EXPECT_EQ(mine->Bus()->MemberCount(), 1) << "binding twice subscribes once";

    // The warning history only grows here, so the text beyond its present length is what the next
    // call added.
    const QString mark = Debug::WarningHistory();
    EXPECT_FALSE(popup.ReceiveBC(QVariant::fromValue(other)));
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains("ProjectsMenu_o.ReceiveBC got update from wrong session"));
    EXPECT_FALSE(popup.ReceiveBC(QVariant(42)));

    mine->SetProject(test, false);
    // Delivers the session's queued post now, so the popup can be checked without waiting for an
    // event loop.
    mine->Bus()->ProcessQueue(true);
    EXPECT_EQ(popup.Text(), "Test") << "the bound session's move shows";

    popup.SetSession(nullptr);
    EXPECT_EQ(mine->Bus()->MemberCount(), 0);
    EXPECT_EQ(popup.Text(), "Test") << "unbinding keeps the shown project";

    int closed = 0;
    QObject::connect(&popup, &ProjectsMenu_o::MyClose, [&closed] { ++closed; });
    // The store's bus may have other listeners, so the check is for one fewer than before closing
    // and not for none.
    const int storeListeners = app->ProjectKeeper->myBroadcaster->MemberCount();
    popup.Event_Close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(app->ProjectKeeper->myBroadcaster->MemberCount(), storeListeners - 1) << "it left the store's bus";
    const QString mark2 = Debug::WarningHistory();
    // The popup object still exists after Event_Close, so a late post can reach it; even one from
    // its own store must then be refused.
    EXPECT_FALSE(popup.ReceiveBC(QVariant::fromValue(app->ProjectKeeper)));
    EXPECT_TRUE(Debug::WarningHistory().mid(mark2.size()).contains("ProjectsMenu_o.ReceiveBC But I'm dead!"));
    EXPECT_TRUE(responder.told.isEmpty());
}

}  // namespace
