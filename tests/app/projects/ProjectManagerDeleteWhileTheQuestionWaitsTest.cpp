// A deletion in the project manager whose question waits while a sync, a
// phone or another window changes the picked project: the message box runs
// its own event loop, so work can reach the project before the answer. The
// user's Yes covers the work the project held when they were asked; work
// that came while the question waited is asked about at OK, as work that
// comes after the answer is, and a project merged away meanwhile takes none
// of its successor with it.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

using ProjectManagerDeleteWhileTheQuestionWaits = ProjectManagerFixture;

// B6, B7 for Delete (added after reading the code).
TEST_F(ProjectManagerDeleteWhileTheQuestionWaits, WorkThatCameWhileAskingIsAskedAboutAtOK) {
    struct Case {
        const char* id;
        std::function<void()> meanwhile;  // while the delete question waits
        QString rowsLeft;                 // the active list once Ops's row went
        Answer atOK;
        QStringList askedAtOK;
        QStringList stored;  // after OK, a save and a reopen
        QStringList menu;    // the projects menu after OK
    };
    const QString again = QStringLiteral(
        "Ops has received work since you deleted it here.\n\nDelete Ops with all its sessions, that work "
        "included?\n");
    const std::vector<Case> cases = {
        {"Build merged into Ops elsewhere, No at OK",
         [&] { app->ProjectKeeper->MergeProjects(named("Ops"), named("Build")); }, "Design, design", Answer::No, {again},
         {"Design 3h", "Ops 3h", "design 1h"}, {"Design", "design", "Ops"}},
        {"the same, Yes at OK", [&] { app->ProjectKeeper->MergeProjects(named("Ops"), named("Build")); }, "Design, design",
         Answer::Yes, {again}, {"Design 3h", "design 1h"}, {"Design", "design"}},
        {"a phone's new session on Ops, No at OK", [&] { addSession(named("Ops"), 3600 * 2); }, "Design, design, Build", Answer::No, {again},
         {"Build 2h", "Design 3h", "Ops 3h", "design 1h"}, {"Design", "design", "Build", "Ops"}},
        {"Ops renamed elsewhere only: nothing more asked", [&] { named("Ops")->SetName("Ops 2"); }, "Design, design, Build",
         Answer::No, {},
         {"Build 2h", "Design 3h", "design 1h"}, {"Design", "design", "Build"}},
        {"Ops merged elsewhere into Build: Build keeps every hour",
         [&] { app->ProjectKeeper->MergeProjects(named("Build"), named("Ops")); }, "Design, design, Build",
         Answer::Yes, {},
         {"Build 3h", "Design 3h", "design 1h"}, {"Design", "design", "Build"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ProjectManager_w* w = managerOverFourProjects();
        select(w->ActiveBox, {"Ops"});
        const auto ran = whileTheNextQuestionWaits(c.meanwhile);
        dialogs.answers = {Answer::Yes};
        w->DeleteButton_Action();
        dialogs.onQuestion = nullptr;
        ASSERT_TRUE(*ran);
        EXPECT_EQ(rows(w->ActiveBox).join(", ").toStdString(), c.rowsLeft.toStdString());
        EXPECT_EQ(askedAtOK(w, {c.atOK}).join(" | ").toStdString(), c.askedAtOK.join(" | ").toStdString());
        closeAndReopen(w);
        EXPECT_EQ(stored().join(", ").toStdString(), c.stored.join(", ").toStdString());
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(", ").toStdString(), c.menu.join(", ").toStdString());
    }
}

}  // namespace

namespace {

using Answer = UserDialogs::Answer;

using ProjectManagerDeleteWhileTheQuestionWaits = ProjectManagerFixture;

// The same at OK (added after the mend above): the question OK asks about a
// deleted project's new work waits too, and work reaching that project or one
// asked about before it meanwhile was never asked about; OK asks again.
TEST_F(ProjectManagerDeleteWhileTheQuestionWaits, WorkThatCameWhileOKAskedIsAskedAboutAgain) {
    const QString ops = QStringLiteral(
        "Ops has received work since you deleted it here.\n\nDelete Ops with all its sessions, that work "
        "included?\n");
    const QString build = QStringLiteral(
        "Build has received work since you deleted it here.\n\nDelete Build with all its sessions, that work "
        "included?\n");
    struct Case {
        const char* id;
        QStringList deleted;  // rows deleted in the window
        int meanwhileAt;      // the question (from 1) while which Ops gets another hour
        QList<Answer> answers;
        QStringList asked;
        QStringList stored;
    };
    const std::vector<Case> cases = {
        {"while its own question waits", {"Ops"}, 1, {Answer::Yes, Answer::No}, {ops, ops},
         {"Build 2h", "Design 3h", "Ops 3h", "design 1h"}},
        {"while the next project's question waits", {"Ops", "Build"}, 2, {Answer::Yes, Answer::Yes, Answer::No},
         {ops, build, ops}, {"Design 3h", "Ops 3h", "design 1h"}},
        {"Yes again deletes it", {"Ops"}, 1, {Answer::Yes, Answer::Yes}, {ops, ops},
         {"Build 2h", "Design 3h", "design 1h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ProjectManager_w* w = managerOverFourProjects();
        select(w->ActiveBox, c.deleted);
        dialogs.answers = {Answer::Yes};
        w->DeleteButton_Action();
        // A phone's hour on each deleted project before OK.
        for (const QString& name : c.deleted)
            addSession(named(name.toLatin1().constData()), 3600);
        flush();
        int question = 0;
        dialogs.onQuestion = [&](const QString&) {
            if (++question == c.meanwhileAt) {
                addSession(named("Ops"), 3600);
                flush();
            }
        };
        const QStringList asked = askedAtOK(w, c.answers);
        dialogs.onQuestion = nullptr;
        EXPECT_EQ(asked.join(" | ").toStdString(), c.asked.join(" | ").toStdString());
        closeAndReopen(w);
        EXPECT_EQ(stored().join(", ").toStdString(), c.stored.join(", ").toStdString());
    }
}

}  // namespace
