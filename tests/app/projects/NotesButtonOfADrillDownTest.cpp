// The segment bar offers "Edit Notes About This Project" in a drill-down that
// shows one project. The notes it opens are that project's: the window's
// timer area may hold another project, and notes typed for the project the
// user looks at must not land in that other one.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/session/Session.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/Button.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/main/SegmentedLabel.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QApplication>

namespace {

class NotesButtonOfADrillDown : public ProjectWindowsFixture {
protected:
    static QList<ProjectNotes*> visibleNotes() {
        QList<ProjectNotes*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* notes = qobject_cast<ProjectNotes*>(w); notes && notes->isVisible())
                found << notes;
        return found;
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static int subtotalRow(SessionBox_o* list, const QString& name) {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->IsRowASubtotal(i) && list->Cell(i, 4).trimmed() == name)
                return i;
        return -1;
    }
};

// The window's timer area holds Design, idle or timing; the user drills into
// the Build row of the PROJECTS segment, or into the row of Design's
// letter-case twin "design".
TEST_F(NotesButtonOfADrillDown, OpensTheNotesOfTheProjectShown) {
    auto design = add("Design");
    design->SetNotes("Design's notes");
    auto build = add("Build");
    build->SetNotes("Build's notes");
    auto twin = add("design");
    twin->SetNotes("the twin's notes");
    for (const auto& p : {design, build, twin})
        p->AddSession(Date::now(), 3600, QStringLiteral("work"), nullptr, Currency(), Currency(), QString(), true,
                      false, nullptr, false, QString(), true, false);
    flush();
    struct Row {
        const char* row;
        std::shared_ptr<Project> project;
        const char* notes;
        bool timing;  // Design is timed in the window while the user drills
    };
    const Row rows[] = {
        {"Build", build, "Build's notes", false},
        {"design", twin, "the twin's notes", false},
        {"Build", build, "Build's notes", true},
        {"design", twin, "the twin's notes", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.row) + (row.timing ? ", Design timing" : ", nothing timing"));
        auto* main = new MainWindow(design);
        main->show();
        ASSERT_EQ(main->CurrentProject, design);
        if (row.timing) {
            ASSERT_TRUE(main->EditStartPause_Action());
            ASSERT_TRUE(main->CurrentSession() && main->CurrentSession()->IsTiming());
        }
        UIState* state = main->TheUIState();
        state->GetCurrentState()->SetSegmentedLabelState(3);
        state->Update(true);
        settle();
        SessionBox_o* list = main->SessionBox();
        const int r = subtotalRow(list, QString::fromLatin1(row.row));
        ASSERT_GE(r, 0);
        list->ClickSubtotal(r);
        settle();
        ASSERT_TRUE(state->IsShowingBackMode());
        ASSERT_TRUE(state->IsShowingSingleProject());
        auto* bar = main->findChild<SegmentedLabel*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->ProjectNotesButton->isVisibleTo(bar));
        bar->ProjectNotesButton->Press();
        settle();
        const auto shown = visibleNotes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0]->TheProject, row.project) << shown[0]->TheProject->Name().toStdString();
        EXPECT_EQ(shown[0]->taNotes->toPlainText().toStdString(), row.notes);
        if (row.timing) {
            // The drill-down moved no running time to the project shown.
            EXPECT_EQ(main->CurrentSession()->myProject(), design);
            EXPECT_EQ(main->CurrentProject, design);
        }
        for (ProjectNotes* w : shown)
            delete w;
        if (main->CurrentSession() && main->CurrentSession()->IsTiming())
            main->EditStartPause_Action();
        delete main;
    }
}

}  // namespace
