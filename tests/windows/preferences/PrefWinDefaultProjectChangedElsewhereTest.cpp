// The default project is renamed, or gets a namesake, while the General page
// shows it and the user leaves the popup alone: the popup shows the project
// under its new name, and closing the window keeps that very project as the
// default, in memory and at the next start, never the namesake.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "model/stores/ProjectKeeper_o.h"
#include "ui/main/ProjectsMenu_o.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinDefaultProjectChangedElsewhere : public PrefWinFixture {};

// 39r8-G10 (added after the first cases ran, on reading the popup's
// existing tests: deletions and merges were held, renames were not).
TEST_F(PrefWinDefaultProjectChangedElsewhere, TheUntouchedPopupKeepsTheProject) {
    struct Row {
        const char* name;
        std::function<std::shared_ptr<Project>()> meanwhile;  // the namesake
        const char* shownName;
    };
    const Row rows[] = {
        {"renamed in letter case, a namesake of the old name made",
         [this] {
             app->ProjectKeeper->RenameProject(website, QStringLiteral("WEBSITE"));
             return newProject(QStringLiteral("Website"));
         },
         "WEBSITE"},
        {"a namesake differing in letter case made",
         [this] { return newProject(QStringLiteral("website")); }, "Website"},
        {"renamed to another project's name",
         [this] {
             auto other = newProject(QStringLiteral("Garden"));
             app->ProjectKeeper->RenameProject(website, QStringLiteral("garden"));
             return other;
         },
         "garden"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->ProjectKeeper->RenameProject(website, QStringLiteral("Website"));
        app->Prefs->SetDefaultProject(website);
        Pref_win* w = openOn("tbGeneral");
        ASSERT_EQ(w->DefaultProjPop->Shown(), website);
        const auto namesake = row.meanwhile();
        flush();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->DefaultProjPop->Shown(), website) << "the popup went to another project";
        EXPECT_EQ(w->DefaultProjPop->SelectedProject(), website) << "the row shown is another project's";
        EXPECT_EQ(w->DefaultProjPop->currentText().toStdString(), row.shownName);
        const auto next = closeAndStartAgain(w);
        EXPECT_EQ(app->Prefs->GetDefaultProject(), website) << "in memory";
        EXPECT_EQ(next->GetDefaultProject(), website) << "at the next start";
        EXPECT_NE(next->GetDefaultProject(), namesake);
        delete w;
        app->ProjectKeeper->Delete(namesake);
        QCoreApplication::processEvents();
    }
}

}  // namespace
