// Edit and File items that name a record (Stop <project>, Start <project>,
// Edit <project>..., Delete and Duplicate on the selected session), chosen
// after that record changed while the menu was open: the project timed
// elsewhere meanwhile, the project given another UID by a phone or a
// sign-in, the selected session deleted by a sync. The same items with the
// version-1 project window and the main window side by side, each on its own
// project.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/MenuText.h"
#include "tests/support/TopLevelWindows.h"

#include "core/WindowMakers.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>
#include <QPointer>

namespace {

class MenuItemsNamingARecord : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        bar = MenuBar1::OfApp(app.get());
        ASSERT_NE(bar, nullptr);
        editorMaker = WindowMakers::detail::makers().value(WindowMakers::kNewProjectDialog);
    }
    void TearDown() override {
        WindowMakers::Register(WindowMakers::kNewProjectDialog, editorMaker);
        HandWorkedList::TearDown();
    }
    // The names of the projects whose sessions are timing, sorted.
    QStringList timing() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->IsTiming() && s->myProject())
                out << s->myProject()->Name();
        out.sort();
        return out;
    }
    void stopAll() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->IsTiming())
                main->StopTiming(s);
        main->StopTiming(nullptr);
        deliver();
    }
    // The project editors the next choices open, by the project's name.
    void watchEditors() {
        editors.clear();
        WindowMakers::Register(WindowMakers::kNewProjectDialog, [this](const WindowMakers::Request& request) {
            editors << (request.project ? request.project->GetName() : QStringLiteral("(a new project)"));
            return static_cast<QWidget*>(nullptr);
        });
    }
    void frontAndFocused(QWidget* window, QWidget* focus) {
        TopLevelWindows::Front(window);
        QApplication::setActiveWindow(window);
        focus->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == focus; }));
    }

    MenuBar1* bar = nullptr;
    WindowMakers::Maker editorMaker;
    QStringList editors;
};

}  // namespace

// c01, c10: the Edit menu opened reading "Stop Design" while Design timed.
// Before the choice the phone stopped Design and started Web, the window
// turning to Web: Stop chosen from that menu leaves Web's timer running, the
// menu never offered to stop it; its key pressed after the window turned
// reads what is in front then, and stops Web. A project merged into Web while
// the menu was open takes its running timer along: Stop stops that timer,
// in the main window and in the version-1 project window alike.
TEST_F(MenuItemsNamingARecord, StopStopsOnlyTheTimerItsCaptionNamed) {
    enum class Meanwhile { WebStartedElsewhere, MergedIntoWeb };
    struct Row {
        const char* id;
        const char* timed;
        bool version1;
        Meanwhile meanwhile;
        bool byKey;
        QStringList timingAfter;
    };
    const Row rows[] = {
        {"c01 chosen from the menu opened on Design", "Design", false, Meanwhile::WebStartedElsewhere, false,
         {QStringLiteral("Web")}},
        {"c10 its key pressed after the window turned", "Design", false, Meanwhile::WebStartedElsewhere, true, {}},
        {"c01 main window, Design merged into Web", "Design", false, Meanwhile::MergedIntoWeb, false, {}},
        {"c01 version-1 window, design merged into Web", "design", true, Meanwhile::MergedIntoWeb, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        const QString name = QString::fromLatin1(r.timed);
        auto design = named(name);
        auto web = named(QStringLiteral("Web"));
        ASSERT_TRUE(design && web);
        QPointer<ProjectWin> version1;
        if (r.version1) {
            version1 = new ProjectWin(design);
            version1->show();
            deliver();
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(version1, version1));
            version1->StartTiming(nullptr);
        } else {
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
            main->StartTiming(design);
        }
        deliver();
        ASSERT_EQ(timing(), QStringList{name});
        bar->EnableMenuItems();
        QAction* stop = bar->Lookup(QStringLiteral("EditStop"));
        ASSERT_TRUE(stop && stop->isEnabled());
        ASSERT_EQ(shownText(stop).simplified(), QStringLiteral("Stop ") + name);

        if (r.meanwhile == Meanwhile::WebStartedElsewhere) {
            main->StopTiming(nullptr);
            main->StartTiming(web);
        } else {
            app->ProjectKeeper->MergeProjects(web, design);
        }
        deliver();
        ASSERT_EQ(timing(), QStringList{QStringLiteral("Web")});

        if (r.byKey)
            QTest::keyClick(list, Qt::Key_Period, Qt::ControlModifier);
        else
            stop->trigger();
        deliver();
        EXPECT_EQ(timing(), r.timingAfter);
        if (version1)
            version1->StopTiming(nullptr);
        stopAll();
        delete version1.data();
        deliver();
    }
}

// c03: the menu opened reading "Start Design" (or "Edit Design..."); while it
// was open a phone's sync gave Design the phone's UID. Design is the same
// project, still the window's: the choice times it (or opens its editor), in
// the main window and in the version-1 project window.
TEST_F(MenuItemsNamingARecord, StartAndEditActAfterTheProjectTookAnotherUID) {
    struct Row {
        const char* id;
        bool version1;
        const char* item;
        QStringList timingAfter;
        QStringList editorsAfter;
    };
    const Row rows[] = {
        {"c03 Start, main window", false, "EditStartPause", {QStringLiteral("Design")}, {}},
        {"c03 Edit Design..., main window", false, "EditEditCurrentProject", {}, {QStringLiteral("Design")}},
        {"c03 Start, version-1 window", true, "EditStartPause", {QStringLiteral("Design")}, {}},
        {"c03 Edit Design..., version-1 window", true, "EditEditCurrentProject", {}, {QStringLiteral("Design")}},
    };
    int taken = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        auto design = named(QStringLiteral("Design"));
        ASSERT_TRUE(design);
        QPointer<ProjectWin> version1;
        if (r.version1) {
            version1 = new ProjectWin(design);
            version1->show();
            deliver();
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(version1, version1));
        } else {
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
            main->SetCurrentProject(design);
            deliver();
        }
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());
        ASSERT_TRUE(shownText(item).contains(QStringLiteral(" Design"))) << text(shownText(item));

        // The file is saved between rows: each row's phone hands a UID of its own.
        const QString phoneUid = QStringLiteral("P-from-the-phone-%1").arg(++taken);
        ASSERT_TRUE(app->ProjectKeeper->ChangeProjectUID(design, phoneUid));
        deliver();
        ASSERT_EQ(named(QStringLiteral("Design")), design);

        watchEditors();
        item->trigger();
        deliver();
        WindowMakers::Register(WindowMakers::kNewProjectDialog, editorMaker);
        EXPECT_EQ(timing(), r.timingAfter);
        EXPECT_EQ(editors, r.editorsAfter);
        if (version1)
            version1->StopTiming(nullptr);
        stopAll();
        delete version1.data();
        deliver();
    }
}

// c04, c05: a session selected in the focused list, the Edit menu opened
// (Delete and Duplicate enabled for it); while it was open a sync deleted
// that session. The choice deletes or copies no other session, after a save
// and reopen too. The rows run on one file: c04 takes s1 away, c05 then s2.
TEST_F(MenuItemsNamingARecord, SessionItemsAfterTheSelectedSessionWent) {
    struct Row {
        const char* id;
        const char* item;
        const char* selected;
        QStringList design, twin, web;  // notes left in Design, design, Web
    };
    const Row rows[] = {
        {"c04 Duplicate Session", "EditDuplicateSession", "s1", {QStringLiteral("s2")}, {QStringLiteral("s3")},
         {QStringLiteral("s4"), QStringLiteral("taxi")}},
        {"c05 Delete Session", "EditDelete", "s2", {}, {QStringLiteral("s3")},
         {QStringLiteral("s4"), QStringLiteral("taxi")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
        auto selected = noted(QString::fromLatin1(r.selected));
        ASSERT_TRUE(selected);
        ASSERT_TRUE(selectSessions(list, {selected}));
        deliver();
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());

        selected->Delete(false, nullptr, false, false);
        deliver();
        item->trigger();
        deliver();

        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), r.design);
        EXPECT_EQ(notesOf(named(QStringLiteral("design"))), r.twin);
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), r.web);
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), r.design);
        EXPECT_EQ(notesOf(named(QStringLiteral("design"))), r.twin);
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), r.web);
    }
}

// c11, c12: the version-1 project window on design (lower case) beside the
// main window on Design. Start and Edit <project>... act on the project of
// the window in front: design from the project window, Design from the main
// window, never its case twin.
TEST_F(MenuItemsNamingARecord, StartAndEditFollowTheWindowInFront) {
    struct Row {
        const char* id;
        bool projectWindowInFront;
        const char* item;
        QStringList timingAfter;
        QStringList editorsAfter;
    };
    const Row rows[] = {
        {"c11 Start, project window in front", true, "EditStartPause", {QStringLiteral("design")}, {}},
        {"c11 Start, main window in front", false, "EditStartPause", {QStringLiteral("Design")}, {}},
        {"c12 Edit, project window in front", true, "EditEditCurrentProject", {}, {QStringLiteral("design")}},
        {"c12 Edit, main window in front", false, "EditEditCurrentProject", {}, {QStringLiteral("Design")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        main->SetCurrentProject(named(QStringLiteral("Design")));
        QPointer<ProjectWin> version1 = new ProjectWin(named(QStringLiteral("design")));
        version1->show();
        deliver();
        if (r.projectWindowInFront)
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(version1, version1));
        else
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());
        const QString expectedName = r.projectWindowInFront ? QStringLiteral("design") : QStringLiteral("Design");
        ASSERT_TRUE(shownText(item).contains(QLatin1Char(' ') + expectedName)) << text(shownText(item));

        watchEditors();
        item->trigger();
        deliver();
        WindowMakers::Register(WindowMakers::kNewProjectDialog, editorMaker);
        EXPECT_EQ(timing(), r.timingAfter);
        EXPECT_EQ(editors, r.editorsAfter);
        if (version1)
            version1->StopTiming(nullptr);
        stopAll();
        delete version1.data();
        deliver();
    }
}
