// A row deleted in the project manager after its project was renamed there,
// or beside a merge into the project's case twin: OK deletes the project the
// row stood for and no other, and the hours of the rest are where the user
// put them, after a save and reopen.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

#include <QTimer>

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerDeletesWhatTheRowShowed : public ProjectManagerFixture {
protected:
    // The project dialog the manager's Edit opens, given a new name and
    // confirmed.
    void renameInTheManager(ProjectManager_w* w, const QString& from, const QString& to) {
        select(w->ActiveBox, {from});
        QTimer::singleShot(0, [w, to] {
            auto* d = w->findChild<NewProjectDialog*>();
            ASSERT_NE(d, nullptr);
            d->Name_f->setText(to);
            d->OK->click();
        });
        w->pbEditBut_Action();
    }
    void deleteInTheManager(ProjectManager_w* w, const QStringList& names) {
        select(w->ActiveBox, names);
        dialogs.answers = {Answer::Yes};
        w->DeleteButton_Action();
    }
};

// M7, E3 (added after the first cases ran).
TEST_F(ProjectManagerDeletesWhatTheRowShowed, OKDeletesTheRowsOwnProject) {
    struct Case {
        const char* id;
        QList<std::pair<QString, int>> layout;
        std::function<void(ProjectManager_w*)> steps;
        QStringList rows;    // the active list before OK
        QStringList stored;  // after OK, saved and opened again
    };
    const std::vector<Case> cases = {
        {"M7 twin queued, then a merge into the other twin",
         {{"Design", 3}, {"design", 1}, {"Beta", 2}},
         [&](ProjectManager_w* w) {
             deleteInTheManager(w, {"design"});
             select(w->ActiveBox, {"Design", "Beta"});
             dialogs.answers = {Answer::Yes};
             w->Merge_Action();
         },
         {"Design"},
         {"Design 5h"}},
        {"E3 renamed, then deleted",
         {{"Alpha", 1}, {"Beta", 2}, {"Gamma", 3}},
         [&](ProjectManager_w* w) {
             renameInTheManager(w, "Beta", "Beta2");
             deleteInTheManager(w, {"Beta2"});
         },
         {"Alpha", "Gamma"},
         {"Alpha 1h", "Gamma 3h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make(c.layout);
        flush();
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        c.steps(w);
        flush();
        EXPECT_EQ(rows(w->ActiveBox), c.rows);
        w->OKBut_Action();
        delete w;
        flush();
        saveAndReopen();
        EXPECT_EQ(stored(), c.stored);
    }
}

}  // namespace
