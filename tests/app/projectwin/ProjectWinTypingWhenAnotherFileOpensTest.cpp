// Notes typed into the version-1 window of an old data file and not yet
// left, when the user opens another data file: the open saves the file in
// use first, and that save holds what was typed, the project's notes of the
// drawer as well as the session's notes under the list.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "core/bus/CallLater.h"
#include "model/session/Session.h"
#include "ui/controls/CommentOldVersion1.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

class ProjectWinTypingWhenAnotherFileOpens : public LifeCycleFixture {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<ProjectWin*>(w))
                delete win;
        LifeCycleFixture::TearDown();
    }
    // The version-10 fixture ("Design" and "Support") copied beside the
    // data file.
    QString oldFile() const {
        const QString path = dir->path() + QStringLiteral("/Old.bwd");
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TestFiles::fixtures(QStringLiteral("datafile/records-v10.txt")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    static ProjectWin* openWindow() {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<ProjectWin*>(t); win && !win->isClosing)
                return win;
        return nullptr;
    }
};

TEST_F(ProjectWinTypingWhenAnotherFileOpens, TheSaveBeforeTheOpenHoldsTheTyping) {
    struct Row {
        const char* what;
        bool drawer;  // typed into the project notes drawer, else the session notes field
    };
    const Row rows[] = {
        {"project notes in the drawer", true},
        {"session notes under the list", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        loadNewFile();
        const QString path = oldFile();
        app->Event_OpenDocument(FolderItem(path));
        ASSERT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000));
        ProjectWin* w = openWindow();
        ASSERT_TRUE(w);
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(w->CurrentProject);
        const QString typed = QStringLiteral("Brief from Pat: phone Acme first");
        if (row.drawer) {
            w->ShowHideNotes();
            ProjectNotes_o* area = w->ProjectNotes();
            QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            area->setFocus();
            area->moveCursor(QTextCursor::End);
            QTest::keyClicks(area, typed);
            ASSERT_TRUE(area->toPlainText().endsWith(typed));
            ASSERT_FALSE(w->CurrentProject->Notes().contains(typed)) << "not yet left";
        } else {
            w->StartStop();
            ASSERT_TRUE(w->CurrentSession);
            CommentOldVersion1* notes = w->Comment_f();
            ASSERT_TRUE(notes->isEnabled());
            notes->setFocus();
            notes->selectAll();
            QTest::keyClicks(notes, typed);
            ASSERT_NE(w->CurrentSession->Comment(), typed) << "not yet left";
        }

        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000));
        ASSERT_EQ(app->Prefs->FilePath.nativePath(), FolderItem(dataPath()).nativePath()) << "the other file is open";
        EXPECT_TRUE(bytesOf(path).contains(typed.toUtf8())) << "the old file lost what was typed";
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<ProjectWin*>(t))
                delete win;
    }
}

}  // namespace
