#pragma once

#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "model/DataFileOwner.h"
#include "model/money/Number.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/SteadyClock.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>

// A records world with the project "Design" as the default project, and
// version-1 project windows opened on it; every window is deleted at the end.
class ProjectWinFixture : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        SteadyClock::setSource([this] { return micros; });
        design = newProject(QStringLiteral("Design"));
        support = newProject(QStringLiteral("Support"));
        app->Prefs->SetDefaultProject(design);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<ProjectWin*>(w))
                delete win;
        flush();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        CloudRecordsFixture::TearDown();
    }
    // Figures as typed, unrounded, for Ann Smith, the window listing her
    // own sessions.
    void showPlainFiguresForAnnSmith() {
        app->Prefs->Rounding = QStringLiteral("none");
        app->TimeFormatter = std::make_shared<Number>();
        File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
        app->Prefs->ShowAllEmployeesInProjectWindow = false;
    }
    // The session's row in the list; -1 when it is not listed.
    static int rowOf(SessionBox_o* list, const std::shared_ptr<Session>& session) {
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->GetSession(r) == session)
                return r;
        return -1;
    }
    ProjectWin* open(const std::shared_ptr<Project>& project = nullptr) {
        auto* w = new ProjectWin(project);
        flushAll();
        return w;
    }
    // The window on the project, shown and in front.
    ProjectWin* openInFront(const std::shared_ptr<Project>& project = nullptr) {
        ProjectWin* w = open(project);
        w->show();
        w->activateWindow();
        return w;
    }
    // Typing into the session notes field under the list, in the place of
    // what it held; the field is not left. Call it under
    // ASSERT_NO_FATAL_FAILURE.
    void typeSessionNotes(ProjectWin* w, const QString& typed) {
        CommentOldVersion1* notes = w->Comment_f();
        ASSERT_TRUE(notes->isEnabled());
        notes->setFocus();
        notes->selectAll();
        QTest::keyClicks(notes, typed);
    }
    // Typing into the project notes drawer (opened first when it is shut)
    // after what it holds, or in its place; the drawer is not left. Call it
    // under ASSERT_NO_FATAL_FAILURE.
    void typeProjectNotes(ProjectWin* w, const QString& typed, bool inItsPlace = false) {
        if (!w->NotesDrawerOpen)
            w->ShowHideNotes();
        ASSERT_TRUE(w->NotesDrawerOpen);
        ProjectNotes_o* area = w->ProjectNotes();
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        area->setFocus();
        if (inItsPlace)
            area->selectAll();
        else
            area->moveCursor(QTextCursor::End);
        QTest::keyClicks(area, typed);
    }
    void expectNoOtherSessionHolds(const QString& typed, const std::shared_ptr<Session>& own) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s != own)
                EXPECT_NE(s->Comment(), typed) << "another session took the notes";
    }
    void flushAll() {
        for (int i = 0; i < 3; ++i) {
            flush();
            QTest::qWait(20);
        }
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    std::shared_ptr<Project> design;
    std::shared_ptr<Project> support;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
};
