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

    explicit PopupChooser(const QString& row) : text(row) {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer->stop();
            timer->deleteLater();
            opened = true;
            for (QAction* a : menu->actions())
                if (a->text() == text) {
                    found = true;
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        timer->start();
    }
    bool waitClosed() {
        return waitUntil([this] { return opened && !QApplication::activePopupWidget(); });
    }
};

class ProjectWinEndToEnd : public LifeCycleFixture {
protected:
    void TearDown() override {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!qobject_cast<QMenu*>(w) && w != static_cast<QWidget*>(app->NoFileWindow.get()))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        LifeCycleFixture::TearDown();
    }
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

    advance(30 * 60);
    EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
    EXPECT_TRUE(first->IsPaused());
    EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
    EXPECT_TRUE(first->IsTiming());

    click();
    EXPECT_TRUE(first->isStopped());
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
    EXPECT_TRUE(second->isStopped());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Support "));

    w->ShowHideNotes();
    ProjectNotes_o* notes = w->ProjectNotes();
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Call the client back first"));
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral(", then the invoice"));
    w->SetCurrentProject(design);
    EXPECT_EQ(support->Notes(), QStringLiteral("Call the client back first, then the invoice"));

    ASSERT_TRUE(File::SaveFile());
    const QStringList lines = QString::fromUtf8(bytesOf(dataPath())).split(u'\n');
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
    File::CloseWithoutSaving(false);
    startNewShell();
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
    std::sort(durations.begin(), durations.end());
    EXPECT_EQ(durations, (QList<int64_t>{0, 30 * 60}));
    EXPECT_EQ(supportAgain->Notes(), QStringLiteral("Call the client back first, then the invoice"));
}

}  // namespace

namespace {

// Every session in the store belongs to a project the store holds.
QStringList strayedSessions(Shell& app) {
    QStringList out;
    for (const auto& s : app.SessionKeeper->GetAllSessions()) {
        const auto p = s ? s->myProject() : nullptr;
        if (s && !s->Deleted() && (!p || app.ProjectKeeper->FindProjectByUID(p->UID()) != p))
            out << (p ? p->Name() : QStringLiteral("(none)"));
    }
    return out;
}

// Seconds held per project name, of the sessions a save keeps.
QMap<QString, int64_t> timedByProject(Shell& app) {
    QMap<QString, int64_t> out;
    for (const auto& p : app.ProjectKeeper->GetAllProjects())
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Deleted())
                out[p->Name()] += s->GetTimeUnrounded();
    return out;
}

void deliver() {
    for (int i = 0; i < 5; ++i)
        QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// A project deleted or merged away under an open window, its timer running or
// not: the window moves to the successor (the running session with it) or
// closes, never times into the gone record, and its case twin's window is
// left alone; what was timed survives a save and a second run.
TEST_F(ProjectWinEndToEnd, AWindowFollowsItsProjectsDeletionOrMergeAndNeverTimesIntoIt) {
    loadNewFile();
    auto& store = *app->ProjectKeeper;
    struct Row {
        const char* name;
        bool merge, timing;
    };
    const Row rows[] = {
        {"merged while timing", true, true},
        {"merged while idle", true, false},
        {"deleted while timing", false, true},
        {"deleted while idle", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString name = QStringLiteral("Site ") + r.name;
        auto gone = std::make_shared<Project>(name, QString());
        auto twin = std::make_shared<Project>(name.toLower(), QString());
        auto keep = std::make_shared<Project>(QStringLiteral("Keep ") + r.name, QString());
        for (const auto& p : {gone, twin, keep})
            store.AddNewProject(p, true, false);
        auto* w = new ProjectWin(gone);
        auto* twinWindow = new ProjectWin(twin);
        QPointer<ProjectWin> guard(w);
        deliver();
        ASSERT_EQ(w->CurrentProject, gone);
        ASSERT_EQ(twinWindow->CurrentProject, twin);
        std::shared_ptr<Session> running;
        if (r.timing) {
            w->StartTiming(nullptr);
            running = w->CurrentSession;
            ASSERT_TRUE(running && running->IsTiming());
            advance(600);
        }

        if (r.merge)
            store.MergeProjects(keep, gone);
        else
            store.Delete(gone, std::nullopt, true, nullptr);
        // The user presses start before the window has heard of it.
        w->StartTiming(nullptr);
        advance(300);
        EXPECT_TRUE(waitUntil([&] { return !guard || w->CurrentProject != gone; })) << "the store's post arrives";
        deliver();

        EXPECT_EQ(twinWindow->CurrentProject, twin) << "the twin is another record";
        if (r.merge) {
            ASSERT_TRUE(guard);
            EXPECT_EQ(w->CurrentProject, keep);
            ASSERT_TRUE(w->CurrentSession);
            EXPECT_EQ(w->CurrentSession->myProject(), keep);
            EXPECT_TRUE(w->CurrentSession->IsTiming());
            if (running)
                EXPECT_EQ(w->CurrentSession, running) << "the running session went on timing";
            EXPECT_EQ(w->windowTitle(), keep->GetName() + QStringLiteral(" ...Timing..."));
            w->StopTiming(nullptr);
        } else {
            EXPECT_FALSE(guard) << "no successor: the window closed";
        }
        EXPECT_TRUE(gone->GetAllSessions().empty());
        EXPECT_EQ(strayedSessions(*app), QStringList());
        delete twinWindow;
        if (guard)
            delete guard.data();
    }

    const auto timed = timedByProject(*app);
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    for (ProjectWin* w : projectWindows())
        delete w;
    EXPECT_EQ(timedByProject(*app), timed);
    EXPECT_EQ(timed.value(QStringLiteral("Keep merged while timing")), 900);
    EXPECT_EQ(timed.value(QStringLiteral("Keep merged while idle")), 300);
}
