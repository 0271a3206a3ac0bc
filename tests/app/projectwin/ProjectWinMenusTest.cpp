// The version-1 project window in the running program: its menu captions,
// its keys, closing, zoom, and its item in the Window menu.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/MainWindow.h"
#include "windows/projectwin/ProjectWin.h"
#include "windows/support/Open_Quit_win.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>

namespace {

// Each test creates project windows directly, changes their state or sends them keys, and reads
// the outcome from the menu bar, the log or the broadcasts. A window made without a project takes
// the default one, which SetUp() sets to the new file's project, so renaming that project changes
// the window's captions. Captions are refreshed only when a test calls EnableMenuItems(), on the
// window for its own items or on the bar for the Window menu. Windows a test leaves behind are
// deleted in TearDown().
class ProjectWinMenus : public LifeCycleFixture {
protected:
    // The base class comes first because it provides the app that the bar and the file belong to.
    // The default project must be set before any test creates a window without naming one.
    void SetUp() override {
        LifeCycleFixture::SetUp();
        bar = MenuBar1::OfApp(&*app);
        ASSERT_NE(bar, nullptr);
        web = loadNewFile();
        app->Prefs->SetDefaultProject(web);
    }
    void TearDown() override {
        // Deleting one window can take another with it. A QPointer then turns null, and deleting
        // null does nothing, where a plain pointer would be deleted twice.
        QList<QPointer<QWidget>> windows;
        // Menus and the app's no-file window are top-level widgets too, but they are not the
        // tests' to delete.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!qobject_cast<QMenu*>(w) && w != static_cast<QWidget*>(app->NoFileWindow.get()))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        LifeCycleFixture::TearDown();
    }
    // The text comes back raw, with its "&" key marks, so expected captions must contain them.
    QString caption(const char* name) { return bar->Lookup(QLatin1String(name))->text(); }
    bool enabled(const char* name) { return bar->Lookup(QLatin1String(name))->isEnabled(); }
    // Selects the first n rows of the window's list (rows made for it).
    static void selectRows(ProjectWin* w, int n) {
        SessionBox_o* list = w->SessionBox();
        // The list is filled up to two rows, so n may be 0, 1 or 2. The rows carry no session;
        // only the number selected matters here.
        while (list->RowCount() < 2)
            list->AddRow({QStringLiteral("row")}, nullptr);
        // Select adds to what is already selected, so without this a smaller n would keep rows
        // from an earlier call.
        list->selectionModel()->clearSelection();
        for (int r = 0; r < n; ++r)
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    MenuBar1* bar = nullptr;
    std::shared_ptr<Project> web;
};

TEST_F(ProjectWinMenus, MenuCaptionsTable) {
    auto* w = new ProjectWin();
    const QString twenty = QStringLiteral("Twenty characters ok");
    const QString twentyOne = QStringLiteral("Twenty-one characters");
    // The two names must lie exactly on either side of the limit, so a changed literal stops the
    // test here.
    ASSERT_EQ(twenty.size(), 20);
    ASSERT_EQ(twentyOne.size(), 21);
    struct Row {
        const char* what;
        QString name;
        int state;  // 0 idle, 1 timing, 2 paused
        QString edit, start, stop;
        bool stopEnabled;
    };
    const QString sp = QStringLiteral("        space");
    // A name of 21 characters is cut to its first 17 plus three dots, 20 in all. Edit adds its own
    // dots only when the name does not already end in them, so "Wait..." does not get six. Stop is
    // followed by one space while timing and by two when idle or paused.
    const Row rows[] = {
        {"20 characters stay whole", twenty, 0, QStringLiteral("&Edit ") + twenty + QStringLiteral("..."),
         QStringLiteral("&Start ") + twenty + sp, QStringLiteral("&Stop  ") + twenty, false},
        {"21 characters are cut", twentyOne, 1, QStringLiteral("&Edit Twenty-one charac..."),
         QStringLiteral("&Pause Twenty-one charac...") + sp, QStringLiteral("&Stop Twenty-one charac..."), true},
        {"a name ending in dots", QStringLiteral("Wait..."), 2, QStringLiteral("&Edit Wait..."),
         QStringLiteral("&Resume Wait...") + sp, QStringLiteral("&Stop  Wait..."), true},
    };
    for (const Row& row : rows) {
        web->SetName(row.name);
        // The flags are set directly, so the captions are tested without starting a session.
        w->Running = row.state == 1;
        w->Paused = row.state == 2;
        w->EnableMenuItems();
        EXPECT_EQ(caption("EditEditCurrentProject"), row.edit) << row.what;
        EXPECT_EQ(caption("EditStartPause"), row.start) << row.what;
        EXPECT_EQ(caption("EditStop"), row.stop) << row.what;
        EXPECT_TRUE(enabled("EditStartPause")) << row.what;
        EXPECT_EQ(enabled("EditStop"), row.stopEnabled) << row.what;
        EXPECT_TRUE(enabled("FileExportReport")) << row.what;
    }

    // Delete and duplicate follow the selected rows; with none they stay.
    bar->Lookup("EditDelete")->setText(QStringLiteral("untouched"));
    // The marker text set above survives only if EnableMenuItems() leaves the caption alone when
    // no row is selected.
    selectRows(w, 0);
    w->EnableMenuItems();
    EXPECT_EQ(caption("EditDelete"), QStringLiteral("untouched"));
    selectRows(w, 1);
    w->EnableMenuItems();
    EXPECT_EQ(caption("EditDelete"), QStringLiteral("&Delete Session"));
    EXPECT_EQ(caption("EditDuplicateSession"), QStringLiteral("D&uplicate Session"));
    // Two selected rows turn both captions into the plural.
    selectRows(w, 2);
    w->EnableMenuItems();
    EXPECT_EQ(caption("EditDelete"), QStringLiteral("&Delete Sessions"));
    EXPECT_EQ(caption("EditDuplicateSession"), QStringLiteral("D&uplicate Sessions"));
    EXPECT_TRUE(enabled("EditDelete") && enabled("EditDuplicateSession"));

    // No project: nothing changes.
    w->CurrentProject = nullptr;
    // The same marker method: the text stays only if a window without a project leaves the item
    // alone.
    bar->Lookup("EditStartPause")->setText(QStringLiteral("kept"));
    w->EnableMenuItems();
    EXPECT_EQ(caption("EditStartPause"), QStringLiteral("kept"));
}

TEST_F(ProjectWinMenus, KeyTable) {
    auto* w = new ProjectWin();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Shared with the listener: keys still queued arrive after the test.
    auto heardKeys = std::make_shared<QStringList>();
    QStringList& heard = *heardKeys;
    auto listener = std::make_shared<FunctionListener>([heardKeys](const QVariant& v) {
        *heardKeys << v.toString();
        return true;
    });
    w->BCClicks->Register(listener);

    // Ctrl+S: "Saved", a save, then the key goes out like any other.
    QFile::remove(dataPath());
    LogCapture log;
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Saved")));
    // The file was removed before the key press, so its existence shows that the key caused a
    // save.
    EXPECT_TRUE(QFile::exists(dataPath())) << "the data file was saved";
    // Ctrl+S can arrive as control code 19 (hex 13, S being the 19th letter) or as a plain "s", so
    // either is accepted. The broadcast is delivered later, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return heard.contains(QStringLiteral("\x13")) || heard.contains(QStringLiteral("s")); }));

    // Shift+Ctrl+T in each of its forms asks the joke dialog's question.
    const struct {
        const char* what;
        QString key;
    } jokes[] = {{"t", QStringLiteral("t")}, {"T", QStringLiteral("T")}, {"code 20", QString(QChar(20))}};
    // T is the 20th letter, so code 20 is the control character for Ctrl+T.
    for (const auto& row : jokes) {
        dialogs.asked.clear();
        // The event is built by hand to fix its text to the row's form. sendEvent() delivers it at
        // once and does not take ownership, so it can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier, row.key);
        QTest::keyPress(w, Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
        QTest::keyRelease(w, Qt::Key_Shift, Qt::NoModifier);
        EXPECT_EQ(dialogs.asked.size(), 1) << row.what;
        // value(0) gives an empty string if nothing was asked, so the check fails without reading
        // past the end.
        EXPECT_TRUE(dialogs.asked.value(0).startsWith(QStringLiteral("Ready to attempt reverse time travel")))
            << row.what;
    }
    dialogs.asked.clear();
    // The earlier key presses may have left a "t" in the list, which would satisfy the wait below
    // too early.
    heard.clear();
    EXPECT_TRUE(w->KeyDown(QStringLiteral("t")));
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "a plain t is only broadcast";
    EXPECT_TRUE(waitUntil([&] { return heard.contains(QStringLiteral("t")); }));
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Projectwin keydown t Chr(116)")));

    // Space toggles timing; every key answers true.
    EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
    // The first space starts timing and the second pauses it; it does not stop it.
    EXPECT_TRUE(w->Running);
    EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
    EXPECT_TRUE(w->Paused);
    EXPECT_TRUE(w->KeyDown(QStringLiteral("q")));

    // A failing handler answers false.
    w->BCClicks.reset();
    // With its broadcaster gone the handler cannot send the key on. The failure must end as a
    // false answer and a log line, not as an exception reaching the caller. This comes last
    // because the window can broadcast no keys afterwards.
    EXPECT_FALSE(w->MyKeyDown(QStringLiteral("x")));
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("Exception: ProjectWin:Keydown")));
    delete w;
}

TEST_F(ProjectWinMenus, ClosingAndZoom) {
    auto* w = new ProjectWin();
    w->StartStop();
    ASSERT_TRUE(w->Running);
    LogCapture log;
    w->PrepareToClose();
    w->PrepareToClose();
    // Timing was running, so the first call stops the session and logs it once; a second log line
    // would mean that the closing work ran twice.
    EXPECT_EQ(log.msgs().count(QStringLiteral("Session stopped successfully")), 1) << "the second call runs nothing";
    EXPECT_FALSE(w->Running || w->Paused);
    EXPECT_TRUE(w->isClosing);
    EXPECT_FALSE(w->ChangeBroadcaster);

    auto* z = new ProjectWin();
    EXPECT_TRUE(z->WindowZoom_Action());
    EXPECT_TRUE(z->isMaximized());
    EXPECT_TRUE(z->FullWindow) << "zoom maximises without the strip toggle";
    EXPECT_FALSE(z->Freeze);

    QPointer<ProjectWin> closed(z);
    EXPECT_TRUE(z->Close_Action());
    // The window is still read after Close_Action(), so closing may hide it but must not destroy
    // it before the call returns.
    EXPECT_FALSE(z->isVisible());
    EXPECT_TRUE(z->isClosing);
}

// The Window menu lists the project windows among the document windows,
// backmost first, and an item whose window has gone does nothing.
TEST_F(ProjectWinMenus, WindowMenuItems) {
    // Other document windows would add items of their own, and the count of exactly three below
    // would be wrong.
    for (QWidget* w : app->WindowList())
        if (w != static_cast<QWidget*>(app->NoFileWindow.get()))
            delete w;
    auto* back = new ProjectWin();
    auto* main = new MainWindow(web);
    auto* front = new ProjectWin();
    // The front window gets a project other than the default, so its title differs from the back
    // window's: if the first project is the default the last is taken, otherwise the first. This
    // needs at least two projects in the file.
    front->SetCurrentProject(app->ProjectKeeper->GetAllProjects().front() == web
                                 ? app->ProjectKeeper->GetAllProjects().back()
                                 : app->ProjectKeeper->GetAllProjects().front());
    // Activating the windows in turn sets the stacking order that the menu follows. Each wait
    // makes sure one is active before the next is raised.
    for (QWidget* w : {static_cast<QWidget*>(back), static_cast<QWidget*>(main), static_cast<QWidget*>(front)}) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The menu is read afresh on each call, and actions that are not window items are passed over.
    auto entries = [&] {
        QList<WindowMenu*> out;
        for (QAction* a : bar->MenuNamed("theWindowMenu")->actions())
            if (auto* item = qobject_cast<WindowMenu*>(a))
                out << item;
        return out;
    };
    bar->EnableMenuItems();
    auto items = entries();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), back->windowTitle());
    EXPECT_EQ(items[1]->text(), main->GetTitle()) << "a main window is named by its own title";
    EXPECT_EQ(items[2]->text(), front->windowTitle()) << "the frontmost comes last";

    back->hide();
    LogCapture log;
    items[0]->trigger();
    EXPECT_TRUE(back->isVisible()) << "a hidden window is shown again";
    EXPECT_TRUE(log.msgs().contains(back->windowTitle() + QStringLiteral(" window menu selected")));

    // The item outlives its window until the next EnableMenuItems(), so it can still be chosen in
    // between; Action() must then answer false.
    QPointer<WindowMenu> gone(items[2]);
    delete front;
    EXPECT_FALSE(gone->Action()) << "an item whose window has gone does nothing";
    bar->EnableMenuItems();
    // The pass above has dropped the third item, so the pointers gathered in items are out of date
    // from here on.
    EXPECT_EQ(entries().size(), 2) << "and is removed at the next pass";
}

}  // namespace
