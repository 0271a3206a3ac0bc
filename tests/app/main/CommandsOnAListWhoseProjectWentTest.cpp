// A list narrowed to one project, Web (a second main window's, or a
// stand-alone report window's), whose project is merged into another,
// deleted or archived while the list still shows it; then Paste, a drop or
// New Session on that list. Whatever lands goes into a project that lives
// on (the merge's survivor), nothing lands in a project that is gone, a cut
// session is never lost, and the data file at the next open holds what the
// run held. The report window's popups name what its list then shows.
#include "tests/app/main/HandWorkedList.h"

#include "model/category/CatKeeper_o.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/cSessionKeeper.h"
#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"

#include <QDrag>
#include <QMimeData>

namespace {

class CommandsOnAListWhoseProjectWent : public HandWorkedList {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return HandWorkedList::closesAtEnd(w) || qobject_cast<ReportWin*>(w) != nullptr;
    }
    // "project: notes" of every live item, sorted; an item in a project that
    // is gone is marked.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (!s || s->Deleted() || s->Invisible())
                continue;
            const auto p = s->myProject();
            QString line = (p ? p->Name() : QStringLiteral("(none)")) + QStringLiteral(": ") + s->Comment();
            if (!p || !LiveRecord::IsLive(p) || p->Deleted())
                line += QStringLiteral(" (project gone)");
            out << line;
        }
        out.sort();
        return out;
    }
    void freshRun() {
        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        openHandWorkedFile();
    }
    void deleteWeb() { ASSERT_TRUE(app->ProjectKeeper->Delete(named(QStringLiteral("Web")))); }
    // A stand-alone report window narrowed to Web by its project popup.
    void openReportOnWeb(ReportWin*& report, ProjectsMenuRep_o*& popup, SessionBox_o*& box) {
        report = new ReportWin(false, false);
        report->show();
        deliver();
        popup = report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
        box = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        ASSERT_TRUE(popup && box);
        int web = -1;
        for (int i = 0; i < popup->count(); ++i)
            if (popup->itemText(i) == QStringLiteral("Web"))
                web = i;
        ASSERT_GE(web, 0);
        popup->setCurrentIndex(web);
        Q_EMIT popup->activated(web);
        deliver();
        ASSERT_EQ(box->GetTotalProjects(), 1);
        ASSERT_EQ(popup->currentText().toStdString(), "Web");
    }
    static QStringList sessionRows(SessionBox_o* box) {
        QStringList out;
        for (int row = 0; row < box->ListCount(); ++row)
            if (const auto s = box->GetSession(row))
                out << s->Comment();
        out.sort();
        return out;
    }
    void dropOnto(SessionBox_o* from, const std::shared_ptr<Session>& s, SessionBox_o* onto,
                  const std::function<void()>& meanwhile) {
        ASSERT_TRUE(selectSessions(from, {s}));
        QDrag drag(from);
        ASSERT_TRUE(from->Event_DragRow(&drag, rowOf(from, s)));
        meanwhile();
        deliver();
        onto->Event_DropObject(drag.mimeData(), Qt::MoveAction, from);
        deliver();
    }
};

// F4, F5, G5, N3 and the archived row: see the file's head. The hand-worked
// file: Design s1 s2, design s3, Web s4 and the taxi.
TEST_F(CommandsOnAListWhoseProjectWent, WhatLandsGoesWhereAProjectLivesOn) {
    struct Row {
        const char* id;
        // Acts with the main window's list of every project and the other
        // window's list of Web.
        std::function<void(SessionBox_o* other)> act;
        QStringList expected;  // holdings() afterwards and after the next open
        // The notes of the other list's session rows afterwards: a list whose
        // one project is deleted shows every project, one whose project is
        // merged away shows the survivor.
        QStringList otherShows;
        bool told;  // a beep says the command brought nothing in
    };
    const auto mergeWebIntoDesign = [&] {
        app->ProjectKeeper->MergeProjects(named(QStringLiteral("design")), named(QStringLiteral("Web")));
    };
    const Row rows[] = {
        {"F4 s1 copied, Web merged into design, Paste on Web's list",
         [&](SessionBox_o* other) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCopy"));
             mergeWebIntoDesign();
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
         },
         {"Design: s1", "Design: s2", "design: s1", "design: s3", "design: s4", "design: taxi"},
         {"s1", "s3", "s4", "taxi"}, false},
        {"F4 s1 cut, Web merged into design, Paste on Web's list",
         [&](SessionBox_o* other) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCut"));
             deliver();
             mergeWebIntoDesign();
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
         },
         {"Design: s2", "design: s1", "design: s3", "design: s4", "design: taxi"}, {"s1", "s3", "s4", "taxi"}, false},
        {"G5 s1 dragged, Web merged into design before the drop on Web's list",
         [&](SessionBox_o* other) {
             dropOnto(list, noted(QStringLiteral("s1")), other, [&] { mergeWebIntoDesign(); });
         },
         {"Design: s2", "design: s1", "design: s3", "design: s4", "design: taxi"}, {"s1", "s3", "s4", "taxi"}, false},
        {"N3 Web merged into design, New Session on Web's list",
         [&](SessionBox_o* other) {
             mergeWebIntoDesign();
             deliver();
             other->CreateNewSession(nullptr, nullptr);
         },
         {"Design: s1", "Design: s2", "design: ", "design: s3", "design: s4", "design: taxi"},
         {"", "s3", "s4", "taxi"}, false},
        {"F5 s1 copied, Web deleted, Paste on what was Web's list: a copy in Design",
         [&](SessionBox_o* other) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCopy"));
             deleteWeb();
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
         },
         {"Design: s1", "Design: s1", "Design: s2", "design: s3"}, {"s1", "s1", "s2", "s3"}, false},
        {"F5 s1 cut, Web deleted, Paste on what was Web's list: s1 back in Design",
         [&](SessionBox_o* other) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCut"));
             deliver();
             deleteWeb();
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
         },
         {"Design: s1", "Design: s2", "design: s3"}, {"s1", "s2", "s3"}, false},
        {"G5 s1 dragged, Web deleted before the drop on Web's list",
         [&](SessionBox_o* other) {
             dropOnto(list, noted(QStringLiteral("s1")), other, [&] { deleteWeb(); });
         },
         {"Design: s1", "Design: s2", "design: s3"}, {"s1", "s2", "s3"}, true},
        {"N3 Web deleted, New Session on what was Web's list: in Design, shown",
         [&](SessionBox_o* other) {
             deleteWeb();
             deliver();
             other->CreateNewSession(nullptr, nullptr);
         },
         {"Design: ", "Design: s1", "Design: s2", "design: s3"}, {"", "s1", "s2", "s3"}, false},
        {"Web archived, s1 dropped on Web's list",
         [&](SessionBox_o* other) {
             dropOnto(list, noted(QStringLiteral("s1")), other,
                        [&] { named(QStringLiteral("Web"))->SetArchived(true); });
         },
         {"Design: s2", "Web: s1", "Web: s4", "Web: taxi", "design: s3"}, {"s1", "s4", "taxi"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        SessionBox_o* other = openAnotherWindow();
        showOnly(other->TheUIState.data(), {named(QStringLiteral("Web"))});
        ASSERT_GE(subtotalRow(other, QStringLiteral("Web")), 0) << shown(other).toStdString();
        const QString s1 = noted(QStringLiteral("s1"))->GetUID();
        const int beeps = dialogs.beeps;
        r.act(other);
        deliver();
        EXPECT_EQ(holdings(), r.expected);
        QStringList otherShows;
        for (int row = 0; row < other->ListCount(); ++row)
            if (const auto s = other->GetSession(row))
                otherShows << s->Comment();
        otherShows.sort();
        EXPECT_EQ(otherShows, r.otherShows) << shown(other).toStdString();
        if (r.told)
            EXPECT_GT(dialogs.beeps, beeps) << "nothing came in, and the user is told";
        if (r.expected.contains(QStringLiteral("design: s1")) && !std::string(r.id).starts_with("F4 s1 copied"))
            EXPECT_EQ(noted(QStringLiteral("s1"))->GetUID(), s1) << "the session itself, not a copy";
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), r.expected) << "at the next open";
    }
}

// Added after the first cases: the same on a stand-alone report window,
// whose list holds its projects itself (no view behind it), narrowed to Web
// by its project popup. Once Web is deleted the report shows every project,
// as a main window's list does.
TEST_F(CommandsOnAListWhoseProjectWent, TheReportWindowsListToo) {
    struct Row {
        const char* id;
        std::function<void(ReportWin* report, SessionBox_o* box)> act;
        QStringList expected;  // holdings() afterwards and after the next open
        bool told;             // a beep says the command brought nothing in
    };
    const auto mergeWebIntoDesign = [&] {
        app->ProjectKeeper->MergeProjects(named(QStringLiteral("design")), named(QStringLiteral("Web")));
    };
    const auto drop = [&](SessionBox_o* box, const std::function<void()>& meanwhile) {
        dropOnto(list, noted(QStringLiteral("s1")), box, meanwhile);
    };
    const Row rows[] = {
        {"G5 s1 dragged, Web merged into design, dropped",
         [&](ReportWin*, SessionBox_o* box) { drop(box, mergeWebIntoDesign); },
         {"Design: s2", "design: s1", "design: s3", "design: s4", "design: taxi"}, false},
        {"G5 s1 dragged, Web merged into Between and Between into design, dropped",
         [&](ReportWin*, SessionBox_o* box) {
             drop(box, [&] {
                 auto between = std::make_shared<Project>(QStringLiteral("Between"), QString());
                 app->ProjectKeeper->AddNewProject(between, true, false);
                 app->ProjectKeeper->MergeProjects(between, named(QStringLiteral("Web")));
                 deliver();
                 app->ProjectKeeper->MergeProjects(named(QStringLiteral("design")), between);
             });
         },
         {"Design: s2", "design: s1", "design: s3", "design: s4", "design: taxi"}, false},
        {"N3 Web merged into design, New Session",
         [&](ReportWin* report, SessionBox_o*) {
             mergeWebIntoDesign();
             deliver();
             ASSERT_TRUE(report->FileNewSession_Action());
         },
         {"Design: s1", "Design: s2", "design: ", "design: s3", "design: s4", "design: taxi"}, false},
        {"F4 s1 cut, Web merged into design, Paste",
         [&](ReportWin*, SessionBox_o* box) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCut"));
             deliver();
             mergeWebIntoDesign();
             deliver();
             box->_EditPaste_Action();
         },
         {"Design: s2", "design: s1", "design: s3", "design: s4", "design: taxi"}, false},
        {"N3 Web deleted, New Session",
         [&](ReportWin* report, SessionBox_o*) {
             deleteWeb();
             deliver();
             ASSERT_TRUE(report->FileNewSession_Action());
         },
         {"Design: ", "Design: s1", "Design: s2", "design: s3"}, false},
        {"F5 s1 copied, Web deleted, Paste",
         [&](ReportWin*, SessionBox_o* box) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCopy"));
             deleteWeb();
             deliver();
             box->_EditPaste_Action();
         },
         {"Design: s1", "Design: s1", "Design: s2", "design: s3"}, false},
        {"F5 s1 cut, Web deleted, Paste: s1 back in Design",
         [&](ReportWin*, SessionBox_o* box) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCut"));
             deliver();
             deleteWeb();
             deliver();
             box->_EditPaste_Action();
         },
         {"Design: s1", "Design: s2", "design: s3"}, false},
        {"G5 s1 dragged, Web deleted, dropped",
         [&](ReportWin*, SessionBox_o* box) { drop(box, [&] { deleteWeb(); }); },
         {"Design: s1", "Design: s2", "design: s3"}, true},
        {"Web archived, s1 dropped",
         [&](ReportWin*, SessionBox_o* box) {
             drop(box, [&] { named(QStringLiteral("Web"))->SetArchived(true); });
         },
         {"Design: s2", "Web: s1", "Web: s4", "Web: taxi", "design: s3"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        ReportWin* report = nullptr;
        ProjectsMenuRep_o* popup = nullptr;
        SessionBox_o* box = nullptr;
        ASSERT_NO_FATAL_FAILURE(openReportOnWeb(report, popup, box));
        const QString s1 = noted(QStringLiteral("s1"))->GetUID();
        const int beeps = dialogs.beeps;
        r.act(report, box);
        deliver();
        EXPECT_EQ(holdings(), r.expected);
        EXPECT_EQ(dialogs.beeps > beeps, r.told);
        if (const auto back = noted(QStringLiteral("s1")); back && std::string(r.id).starts_with("F4"))
            EXPECT_EQ(back->GetUID(), s1) << "the session itself";
        delete report;
        deliver();
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), r.expected) << "at the next open";
    }
}

// Added after the first cases: the report window's project popup names
// what its list shows after the one project it was narrowed to goes. Merged
// (once or twice), the survivor; renamed, its new name; deleted, every
// project, as a main window's filter does, where the face named the default
// project, Design, over a list holding nothing (0:00 for Design's 1:30).
TEST_F(CommandsOnAListWhoseProjectWent, TheReportsProjectPopupNamesWhatItsListShows) {
    const struct {
        const char* id;
        std::function<void()> meanwhile;
        const char* face;
        QStringList listed;
    } rows[] = {
        {"deleted", [&] { deleteWeb(); }, "All Projects", {"s1", "s2", "s3"}},
        {"merged into design",
         [&] {
             app->ProjectKeeper->MergeProjects(named(QStringLiteral("design")), named(QStringLiteral("Web")));
         },
         "design", {"s3", "s4", "taxi"}},
        {"merged into Between, Between into design",
         [&] {
             auto between = std::make_shared<Project>(QStringLiteral("Between"), QString());
             app->ProjectKeeper->AddNewProject(between, true, false);
             app->ProjectKeeper->MergeProjects(between, named(QStringLiteral("Web")));
             deliver();
             app->ProjectKeeper->MergeProjects(named(QStringLiteral("design")), between);
         },
         "design", {"s3", "s4", "taxi"}},
        {"renamed in letter case",
         [&] { ASSERT_TRUE(app->ProjectKeeper->RenameProject(named(QStringLiteral("Web")), QStringLiteral("web"))); },
         "web", {"s4", "taxi"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        ReportWin* report = nullptr;
        ProjectsMenuRep_o* popup = nullptr;
        SessionBox_o* box = nullptr;
        ASSERT_NO_FATAL_FAILURE(openReportOnWeb(report, popup, box));
        r.meanwhile();
        deliver();
        EXPECT_EQ(popup->currentText().toStdString(), r.face);
        EXPECT_EQ(sessionRows(box), r.listed);
        delete report;
        deliver();
    }
}

// Added after the first cases, beside the project popup: the report's
// category popup after the one category it was narrowed to, Review, goes
// into Drafting or is renamed.
TEST_F(CommandsOnAListWhoseProjectWent, TheReportsCategoryPopupNamesWhatItsListShows) {
    const struct {
        const char* id;
        bool rename;
        const char* face;
        QStringList listed;
    } rows[] = {
        {"deleted into Drafting", false, "Drafting", {"s1", "s2", "s3", "s4"}},
        {"renamed in letter case", true, "review", {"s2", "s4"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        auto* report = new ReportWin(false, false);
        report->show();
        deliver();
        auto* popup = report->ControlAs<CatChanger_Report>(QStringLiteral("CatPop"));
        auto* box = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        ASSERT_TRUE(popup && box);
        const int at = popup->findText(QStringLiteral("Review"), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        ASSERT_GE(at, 0);
        popup->setCurrentIndex(at);
        Q_EMIT popup->activated(at);
        deliver();
        ASSERT_EQ(sessionRows(box), QStringList({"s2", "s4"}));
        const auto review = noted(QStringLiteral("s2"))->TheCategory();
        if (r.rename) {
            review->SetName(QStringLiteral("review"));
            app->CatKeeper->Update();
        } else {
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, noted(QStringLiteral("s1"))->TheCategory()));
        }
        deliver();
        EXPECT_EQ(popup->currentText().toStdString(), r.face);
        EXPECT_EQ(sessionRows(box), r.listed);
        delete report;
        deliver();
    }
}

// Added after the first cases, beside the popup: the report narrowed to
// two projects in its project drawer, then one or both deleted.
TEST_F(CommandsOnAListWhoseProjectWent, TheReportsDrawerChoiceAfterItsProjectsGo) {
    const struct {
        const char* id;
        std::vector<const char*> deleted;
        const char* face;
        QStringList listed;
    } rows[] = {
        // design alone is left of the two: the face names it.
        {"Web deleted", {"Web"}, "design", {"s3"}},
        {"Web and design deleted", {"Web", "design"}, "All Projects", {"s1", "s2"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        auto* report = new ReportWin(false, false);
        report->show();
        deliver();
        auto* popup = report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
        auto* box = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        ASSERT_TRUE(popup && box);
        report->PushProjectDrawerButton();
        ProjectDrawerWin* drawer = report->MyProjectDrawer;
        ASSERT_TRUE(drawer);
        for (const char* name : {"Web", "design"})
            for (int i = 0; i < drawer->ProjectBox->RowCount(); ++i)
                if (drawer->ProjectBox->RowName(i) == QLatin1String(name))
                    drawer->ProjectBox->CellClick(i, 0);
        deliver();
        drawer->close();
        deliver();
        ASSERT_EQ(sessionRows(box), QStringList({"s3", "s4", "taxi"}));
        ASSERT_EQ(popup->currentText().toStdString(), "Multiple Projects...");
        for (const char* name : r.deleted)
            ASSERT_TRUE(app->ProjectKeeper->Delete(named(QString::fromLatin1(name))));
        deliver();
        EXPECT_EQ(popup->currentText().toStdString(), r.face);
        EXPECT_EQ(sessionRows(box), r.listed);
        delete report;
        deliver();
    }
}

}  // namespace
