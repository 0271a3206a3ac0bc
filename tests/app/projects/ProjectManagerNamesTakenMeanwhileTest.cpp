// The project manager while a sync, a phone or another window hands the name
// of a row the user acts on to another project: a new project of a deleted
// row's name, a project renamed into it, a merged project renamed into the
// receiver's name in other letter case while the question waits. OK deletes
// and merges exactly the projects the rows stood for, every hour lands where
// the user sent it, after a save and reopen; Escape writes nothing.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerNamesTakenMeanwhile : public ProjectManagerFixture {
protected:
    void deleteRows(ProjectManager_w* w, const QStringList& names) {
        select(w->ActiveBox, names);
        dialogs.answers = {Answer::Yes};
        w->DeleteButton_Action();
    }
    // A merge of the picked rows; `meanwhile` runs once, while the first
    // question waits, with what the question's own event loop delivers.
    void merge(ProjectManager_w* w, const QStringList& names, const std::function<void()>& meanwhile = {}) {
        select(w->ActiveBox, names);
        dialogs.answers = {Answer::Yes, Answer::Yes};
        if (meanwhile)
            whileTheNextQuestionWaits(meanwhile);
        w->Merge_Action();
        dialogs.onQuestion = nullptr;
    }
};

// D4, D7, D9 to D11, M1, M2, M5, M8, M9, E3, S8, S9: the rows' own projects are
// deleted and merged.
TEST_F(ProjectManagerNamesTakenMeanwhile, OKActsOnTheRowsOwnProjects) {
    struct Case {
        const char* id;
        std::function<void(ProjectManager_w*)> steps;
        QStringList rows;    // the active list before OK
        QStringList stored;  // after OK, saved and opened again
    };
    const std::vector<Case> cases = {
        {"D4 deleted here, a new project of its name made elsewhere",
         [&](ProjectManager_w* w) {
             deleteRows(w, {"Ops"});
             auto fresh = add("Ops");
             addSession(fresh, 3600 * 4);
             flush();
         },
         {"Design", "design", "Build", "Ops"},
         {"Build 2h", "Design 3h", "Ops 4h", "design 1h"}},
        {"D7 deleted here, another project renamed into its name elsewhere",
         [&](ProjectManager_w* w) {
             deleteRows(w, {"Ops"});
             named("Build")->SetName("Ops");
             flush();
         },
         {"Design", "design", "Ops"},
         {"Design 3h", "Ops 2h", "design 1h"}},
        {"D9 deleted here, renamed elsewhere into its case twin's name",
         [&](ProjectManager_w* w) {
             deleteRows(w, {"design"});
             named("Ops")->SetName("DESIGN");
             flush();
         },
         {"Design", "Build", "DESIGN"},
         {"Build 2h", "DESIGN 1h", "Design 3h"}},
        {"M1 case twins merged together",
         [&](ProjectManager_w* w) {
             merge(w, {"Design", "design"});
         },
         {"Design", "Build", "Ops"},
         {"Build 2h", "Design 4h", "Ops 1h"}},
        {"M2 merged twice, the second into the case twin",
         [&](ProjectManager_w* w) {
             merge(w, {"design", "Ops"});
             merge(w, {"Design", "design"});
         },
         {"Design", "Build"},
         {"Build 2h", "Design 5h"}},
        {"M5 work added to the merged project while the question waits",
         [&](ProjectManager_w* w) {
             merge(w, {"Build", "Ops"}, [&] { addSession(named("Ops"), 3600 * 3); });
         },
         {"Design", "design", "Build"},
         {"Build 6h", "Design 3h", "design 1h"}},
        {"M8 the merged project renamed like the receiver in other letter case "
         "meanwhile",
         [&](ProjectManager_w* w) {
             merge(w, {"Build", "Ops"}, [&] { named("Ops")->SetName("BUILD"); });
         },
         {"Design", "design", "Build"},
         {"Build 3h", "Design 3h", "design 1h"}},
        {"M9 a project not picked renamed like the merged one meanwhile",
         [&](ProjectManager_w* w) {
             merge(w, {"Build", "Ops"}, [&] { named("design")->SetName("OPS"); });
         },
         {"Design", "OPS", "Build"},
         {"Build 3h", "Design 3h", "OPS 1h"}},
        {"D10 deleted here, then merged elsewhere into another project",
         [&](ProjectManager_w* w) {
             deleteRows(w, {"Ops"});
             app->ProjectKeeper->MergeProjects(named("Build"), named("Ops"));
             flush();
         },
         {"Design", "design", "Build"},
         {"Build 3h", "Design 3h", "design 1h"}},
        {"D11 deleted here, then merged twice elsewhere",
         [&](ProjectManager_w* w) {
             deleteRows(w, {"Ops"});
             app->ProjectKeeper->MergeProjects(named("Build"), named("Ops"));
             app->ProjectKeeper->MergeProjects(named("design"), named("Build"));
             flush();
         },
         {"Design", "design"},
         {"Design 3h", "design 4h"}},
        {"E3 renamed here in letter case only",
         [&](ProjectManager_w* w) {
             select(w->ActiveBox, {"Build"});
             QTimer::singleShot(0, [w] {
                 auto* d = w->findChild<NewProjectDialog*>();
                 ASSERT_NE(d, nullptr);
                 d->Name_f->setText("BUILD");
                 d->OK->click();
             });
             w->pbEditBut_Action();
         },
         {"Design", "design", "BUILD", "Ops"},
         {"BUILD 2h", "Design 3h", "Ops 1h", "design 1h"}},
        {"S8 archived here, then merged elsewhere into an active project",
         [&](ProjectManager_w* w) {
             select(w->ActiveBox, {"Ops"});
             w->MoveBut_Action();
             app->ProjectKeeper->MergeProjects(named("Build"), named("Ops"));
             flush();
         },
         {"Design", "design", "Build"},
         {"Build 3h", "Design 3h", "design 1h"}},
        {"S9 unticked here, then merged elsewhere into a favourite",
         [&](ProjectManager_w* w) {
             w->ActiveBox->Row(3)->setCheckState(0, Qt::Unchecked);
             app->ProjectKeeper->MergeProjects(named("Build"), named("Ops"));
             flush();
         },
         {"Design", "design", "Build"},
         {"Build 3h", "Design 3h", "design 1h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ProjectManager_w* w = managerOverFourProjects();
        c.steps(w);
        flush();
        EXPECT_EQ(rows(w->ActiveBox).join(", ").toStdString(), c.rows.join(", ").toStdString());
        w->OKBut_Action();
        closeAndReopen(w);
        EXPECT_EQ(stored().join(", ").toStdString(), c.stored.join(", ").toStdString());
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(", ").toStdString(), c.rows.join(", ").toStdString());
        // Every project starts as a favourite; only the user's unticks of
        // the rows' own projects take it away.
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Favorites).join(", ").toStdString(), c.rows.join(", ").toStdString());
    }
}

// D5, S5: Escape after moves, unticks and deletions, while a sync renames a
// project, writes none of them: every project stands as the store had it,
// and a window opened again shows the rows as before.
TEST_F(ProjectManagerNamesTakenMeanwhile, EscapeAfterEditsWritesNothing) {
    make({{"Design", 3}, {"design", 1}, {"Build", 2}, {"Ops", 1}, {"~Old", 2}});
    flush();
    const QString before = shownByAFreshWindow();
    ASSERT_EQ(before.toStdString(), "*Design *design *Build *Ops | Old");
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    deleteRows(w, {"design"});
    select(w->ActiveBox, {"Ops"});
    w->MoveBut_Action();
    w->ActiveBox->Row(0)->setCheckState(0, Qt::Unchecked);
    named("Build")->SetName("Build X");
    flush();
    ASSERT_EQ(shown(w).toStdString(), "Design *Build X | Old Ops");
    QTest::keyClick(w, Qt::Key_Escape);
    flush();
    EXPECT_FALSE(w->isVisible());
    delete w;
    saveAndReopen();
    EXPECT_EQ(stored().join(", ").toStdString(), "Build X 2h, Design 3h, Ops 1h, design 1h, ~Old 2h");
    EXPECT_EQ(shownByAFreshWindow().toStdString(), "*Design *design *Build X *Ops | Old");
}

// D13 to D15 (added after reading the code): a project the user deleted
// here that takes in work elsewhere before OK, from a sync's merge of another
// project into it, a session moved into it or a phone's new session. The
// question the user answered named the work it held then; the work that came
// since is asked about again at OK (No, the default, keeps the project with
// all its work; Yes deletes it), and nothing is asked about a project that
// took in nothing.
TEST_F(ProjectManagerNamesTakenMeanwhile, WorkThatReachedADeletedProjectMeanwhileIsAskedAbout) {
    struct Case {
        const char* id;
        std::function<void()> meanwhile;
        Answer atOK;
        QStringList askedAtOK;
        QStringList stored;
        QStringList menu;  // the projects menu after OK: a kept project back at its end
    };
    const QString again = QStringLiteral(
        "Ops has received work since you deleted it here.\n\nDelete Ops with all its sessions, that work "
        "included?\n");
    const std::vector<Case> cases = {
        {"D13 another project merged into it elsewhere, No",
         [&] { app->ProjectKeeper->MergeProjects(named("Ops"), named("Build")); }, Answer::No, {again},
         {"Design 3h", "Ops 3h", "design 1h"}, {"Design", "design", "Ops"}},
        {"D13 the same, Yes", [&] { app->ProjectKeeper->MergeProjects(named("Ops"), named("Build")); }, Answer::Yes,
         {again}, {"Design 3h", "design 1h"}, {"Design", "design"}},
        {"D14 a session moved into it elsewhere, No",
         [&] {
             for (const auto& s : named("Build")->GetAllSessions())
                 if (!s->Invisible()) {
                     s->SetProject(named("Ops"), false);
                     break;
                 }
         }, Answer::No, {again},
         {"Build 1h", "Design 3h", "Ops 2h", "design 1h"}, {"Design", "design", "Build", "Ops"}},
        {"D15 a phone's new session on it, No", [&] { addSession(named("Ops"), 3600 * 2); }, Answer::No, {again},
         {"Build 2h", "Design 3h", "Ops 3h", "design 1h"}, {"Design", "design", "Build", "Ops"}},
        {"D16 renamed elsewhere only: nothing asked", [&] { named("Ops")->SetName("Ops 2"); }, Answer::No, {},
         {"Build 2h", "Design 3h", "design 1h"}, {"Design", "design", "Build"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ProjectManager_w* w = managerOverFourProjects();
        deleteRows(w, {"Ops"});
        c.meanwhile();
        flush();
        EXPECT_EQ(askedAtOK(w, {c.atOK}).join(" | ").toStdString(), c.askedAtOK.join(" | ").toStdString());
        closeAndReopen(w);
        EXPECT_EQ(stored().join(", ").toStdString(), c.stored.join(", ").toStdString());
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(", ").toStdString(), c.menu.join(", ").toStdString());
    }
}

}  // namespace
