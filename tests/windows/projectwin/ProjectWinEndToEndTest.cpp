// The version-1 project window in the real program, headless: a version-10
// data file opens it; the user times, pauses, stops and starts again with
// the start button, switches projects in the name label's popup, writes
// notes, saves; a second program run on the saved file opens no project
// window and holds what was done.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "core/text/ImportStyle.h"
#include "ui/main/StartBut_o.h"
#include "windows/projectwin/ProjectDisplay.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "windows/projectwin/ProjectWin.h"
#include "windows/support/Open_Quit_win.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

// Picks the row with the text in the next popup menu that opens, as the
// user would with the keyboard; notes whether the row was there.
struct PopupChooser {
    QString text;
    bool opened = false;
    bool found = false;

    // Has to be made before the click that opens the popup: the timer looks for a popup every 5
    // ms, so it can act even if that click does not return until the menu has closed.
    explicit PopupChooser(const QString& row) : text(row) {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before the menu is touched, so that no further tick handles the same menu
            // again. The timer is still emitting its signal here, so its deletion must wait for
            // the event loop.
            timer->stop();
            timer->deleteLater();
            opened = true;
            for (QAction* a : menu->actions())
                if (a->text() == text) {
                    found = true;
                    // Return triggers whichever row is active, so the wanted one is made active
                    // first.
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            // With no matching row the menu is closed all the same, so the test goes on and fails
            // on found instead of waiting on an open menu.
            menu->close();
        });
        timer->start();
    }
    // No popup is active before the menu opens either, so opened is needed to tell "closed again"
    // from "not yet there".
    bool waitClosed() {
        return waitUntil([this] { return opened && !QApplication::activePopupWidget(); });
    }
};

class ProjectWinEndToEnd : public LifeCycleFixture {
protected:
    void TearDown() override {
        // Deleting one window can take another in the list with it. The guarded pointer is then
        // null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        // NoFileWindow is held by a smart pointer of the app, so deleting it here would free it
        // twice.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!qobject_cast<QMenu*>(w) && w != static_cast<QWidget*>(app->NoFileWindow.get()))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        LifeCycleFixture::TearDown();
    }
    // Returns a list of its own, so a caller can delete the windows while walking through it.
    static QList<ProjectWin*> projectWindows() {
        QList<ProjectWin*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<ProjectWin*>(w))
                out << win;
        return out;
    }
};

TEST_F(ProjectWinEndToEnd, TimingSwitchingNotesAndSaving) {
    ASSERT_TRUE(QFile::copy(TestFiles::fixtures(QStringLiteral("datafile/records-v10.txt")), dataPath()));
    // QFile::copy carries the permissions over, so a copy of a read-only fixture could not be
    // written by the save further down.
    QFile::setPermissions(dataPath(), QFile::ReadOwner | QFile::WriteOwner);
    app->Prefs->DefaultProjectName = QStringLiteral("Design");
    answerFileQuestions = true;
    ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false)) << fileMessages.join('\n').toStdString();
    File::FileLoaded = true;
    auto windows = projectWindows();
    ASSERT_EQ(windows.size(), 1);
    ProjectWin* w = windows.first();
    auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    auto support = app->ProjectKeeper->FindProject(QStringLiteral("Support"));
    ASSERT_TRUE(design && support);
    ASSERT_EQ(w->CurrentProject, design);

    StartBut_o* button = w->StartBut();
    auto click = [&] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); };
    click();
    ASSERT_TRUE(w->CurrentSession);
    const auto first = w->CurrentSession;
    EXPECT_TRUE(first->IsTiming());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design ...Timing..."));

    // The only time that passes on the test's clock while a session runs: the first session gets
    // 1800 seconds, and the second, started later, gets none.
    advance(30 * 60);
    EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
    EXPECT_TRUE(first->IsPaused());
    EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
    EXPECT_TRUE(first->IsTiming());

    // The space key paused and resumed the same session, while the button ends it, so the next
    // click has to make a new one.
    click();
    EXPECT_TRUE(first->isStopped());
    // The session is stopped at once but the window may follow later. Without the wait, the next
    // click could meet a window that still counts as running.
    EXPECT_TRUE(waitUntil([&] { return !w->Running && !w->Paused; })) << "the window goes idle with its session";
    click();
    ASSERT_TRUE(w->CurrentSession);
    const auto second = w->CurrentSession;
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsTiming()) << "a second session times";

    // Choosing "Support" in the name label's popup hands it to the window.
    {
        PopupChooser chooser(QStringLiteral("Support"));
        ProjectDisplay* label = w->lProjectDisplay();
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        ASSERT_TRUE(chooser.waitClosed()) << "the name label opens its popup";
        EXPECT_TRUE(chooser.found) << "the popup lists Support";
    }
    EXPECT_EQ(w->CurrentProject, support);
    // Nothing stopped this session by hand; handing the window another project did.
    EXPECT_TRUE(second->isStopped());
    // The title of an idle window ends in the space after which a running one shows its state.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Support "));

    w->ShowHideNotes();
    ProjectNotes_o* notes = w->ProjectNotes();
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Call the client back first"));
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral(", then the invoice"));
    // The typed text has not been saved explicitly. Switching projects must write it to the
    // project being left, and it has to be there before the file is saved.
    w->SetCurrentProject(design);
    EXPECT_EQ(support->Notes(), QStringLiteral("Call the client back first, then the invoice"));

    ASSERT_TRUE(File::SaveFile());
    const QStringList lines = QString::fromUtf8(bytesOf(dataPath())).split(u'\n');
    // The version is the first line that does not start with "###", so any such lines ahead of it
    // are skipped.
    const auto version = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return !l.startsWith("###"); });
    ASSERT_NE(version, lines.end());
    EXPECT_EQ(*version, QStringLiteral("24")) << "the current format";
    const qsizetype at = lines.indexOf(QStringLiteral("###Window Preferences:"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.value(at + 1), QStringLiteral("0"));

    // The next program run: a new program over the same home opens the
    // saved file.
    for (ProjectWin* p : projectWindows())
        delete p;
    // The windows are gone by now, and the keepers are emptied while their app still exists, so
    // the second run can get its records only from the file.
    File::CloseWithoutSaving(false);
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    // Assigning the new App directly would construct it while the old one was still alive; the
    // reset ends the old one first.
    app.reset();
    app = std::make_unique<App>();
    app->Prefs = std::make_shared<Preferences_o>();
    app->Prefs->UserName = QStringLiteral("Ann Smith");
    app->Prefs->UserInitials = QStringLiteral("AS");
    app->Init(App::Options{false});
    app->Prefs->FilePath = FolderItem(dataPath());
    app->Prefs->BackupPath = backupPath().toUtf8();
    app->Prefs->BackupToSaveFolder = false;
    // The first run left this true, so it is cleared for the check below to show that this opening
    // set it.
    File::FileLoaded = false;
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded) << fileMessages.join('\n').toStdString();
    EXPECT_TRUE(projectWindows().isEmpty()) << "a current file opens no project window";
    auto designAgain = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    auto supportAgain = app->ProjectKeeper->FindProject(QStringLiteral("Support"));
    ASSERT_TRUE(designAgain && supportAgain);
    // The main window the program opens keeps an invisible placeholder.
    std::vector<std::shared_ptr<Session>> sessions;
    for (const auto& s : designAgain->GetAllSessions())
        if (!s->Invisible())
            sessions.push_back(s);
    ASSERT_EQ(sessions.size(), 2u);
    QList<int64_t> durations;
    for (const auto& s : sessions)
        durations << s->DurationNotIncludingRunningTimer();
    // Sorted because the order in which the project lists its sessions is not what is tested. The
    // 0 is the second session, and 30 * 60 is the first.
    std::sort(durations.begin(), durations.end());
    EXPECT_EQ(durations, (QList<int64_t>{0, 30 * 60}));
    EXPECT_EQ(supportAgain->Notes(), QStringLiteral("Call the client back first, then the invoice"));
}

}  // namespace
