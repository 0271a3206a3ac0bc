// The sync test client window: projects and session rows of the local sync
// database, add, edit, delete, sign-out and the sync strip.
#include "tests/support/WaitUntil.h"
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/BellwickMainWindow.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Clicks through the client window over a small local database and checks its lists, its dialogs
// and the stored rows. The fixture fills the database, opens it and replaces the session editor
// with a hook that notes "project/session" in edits, so Add and Edit can be checked without a
// dialog. The choice in pmProjects decides which rows lbSessions shows, and the buttons act on
// that project and the selected row. The strip test works on a frame counter and a last-paint
// record that belong to the class, so windows share them.
class ClientWindow : public CloudRecordsFixture {
protected:
    // The database is opened and the hook set before the window exists, because the tests expect
    // the projects to be listed as soon as SetUp ends.
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        peek->exec("ALTER TABLE session ADD COLUMN project_id INTEGER");
        // Projects and sessions are inserted out of order, so a list in mere insertion order would
        // fail: Zeta comes before Alpha and session 11 before 10.
        peek->exec("INSERT INTO project (project_id, name) VALUES (7, 'Zeta'), (3, 'Alpha')");
        peek->exec("INSERT INTO session (session_id, project_id, notes, duration) VALUES "
                   "(11, 3, 'b', 60), (12, 7, 'z', 5), (10, 3, 'a', 120)");
        ASSERT_TRUE(app->Dravik->OpenDB(path));
        // Shared by the whole class and holding this fixture's pointer, so TearDown has to clear
        // it before the fixture goes away.
        BellwickMainWindow::EditorHook() = [this](int64_t project, int64_t session) {
            edits << QStringLiteral("%1/%2").arg(project).arg(session);
        };
        window = new BellwickMainWindow;
        // Without the timer the strip is not repainted behind a test's back, which the exact frame
        // counts below depend on.
        window->UIUpdateTimer->stop();
        window->show();
    }
    // The window is deleted while the database is still open, and the hook is cleared after it.
    // The sync flag is reset here too, since a failed ASSERT can leave a test while it is set.
    void TearDown() override {
        delete window;
        BellwickMainWindow::EditorHook() = {};
        app->Dravik->SyncInProgress = false;
        app->Dravik->CloseDB();
        CloudRecordsFixture::TearDown();
    }
    // One text per row: three visible columns, then the session id kept as item data on the first
    // column. Session 10 reads "3|a|120|10".
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < window->lbSessions->topLevelItemCount(); ++i) {
            const auto* item = window->lbSessions->topLevelItem(i);
            out << item->text(0) + "|" + item->text(1) + "|" + item->text(2) + "|" +
                       item->data(0, Qt::UserRole).toString();
        }
        return out;
    }
    // The row must exist: topLevelItem returns null past the end, and the call would crash.
    void select(int row) { window->lbSessions->topLevelItem(row)->setSelected(true); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    BellwickMainWindow* window = nullptr;
    QStringList edits;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

}  // namespace

TEST_F(ClientWindow, ProjectsAndTheirSessionRows) {
    ASSERT_EQ(window->pmProjects->count(), 2);
    EXPECT_EQ(window->pmProjects->itemText(0), "Alpha") << "by name";
    EXPECT_EQ(window->ChosenProject(), 3);
    EXPECT_EQ(listed(), (QStringList{"3|a|120|10", "3|b|60|11"})) << "in query order, tagged with session_id";
    window->pmProjects->setCurrentIndex(1);
    EXPECT_EQ(listed(), QStringList{"7|z|5|12"});

    // Edit and Delete need a selected row; Add is always a new row.
    for (QPushButton* b : {window->pbEditSession, window->pbDeleteSession}) {
        // Cleared for each button, so after the loop the list holds Delete's message alone.
        dialogs.asked.clear();
        b->click();
        EXPECT_EQ(dialogs.asked.size(), 1);
    }
    EXPECT_EQ(dialogs.asked, QStringList{"Please Select a session to Delete"});
    EXPECT_TRUE(edits.isEmpty());
    // A row is selected before Add to show that Add ignores it: the hook gets 7/0, where 0 means a
    // new session, and Edit gets 7/12.
    select(0);
    window->pbAddSession->click();
    select(0);
    window->pbEditSession->click();
    EXPECT_EQ(edits, (QStringList{"7/0", "7/12"}));

    window->pmProjects->setCurrentIndex(0);
    // Row 1 of Alpha is "b" with id 11, because id 10 is listed above it.
    select(1);
    dialogs.asked.clear();
    window->pbDeleteSession->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Session Deleted"});
    EXPECT_EQ(listed(), QStringList{"3|a|120|10"});
    EXPECT_EQ(peek->one("SELECT count(*) FROM session WHERE session_id = 11"), "0");

    // A delete that fails says so.
    peek->exec("CREATE TRIGGER keep BEFORE DELETE ON session BEGIN SELECT RAISE(ABORT, 'kept'); END");
    select(0);
    dialogs.asked.clear();
    window->pbDeleteSession->click();
    // The user sees a fixed sentence, not the trigger's own text, and the row stays in the list as
    // it does in the table.
    EXPECT_EQ(dialogs.asked, QStringList{"An Error occured deleting this session record"});
    EXPECT_EQ(listed(), QStringList{"3|a|120|10"});
}

TEST_F(ClientWindow, LogoutEmptiesBothLists) {
    // Sign-out is checked against these three values: the user id and the sync preference must be
    // cleared, the cached name must not.
    app->Prefs->WinPrefSyncCloud = true;
    app->Prefs->CloudLoginCachedUserName = "ann@example.org";
    app->Dravik->CurrentUserID = 1042;
    window->pbLogout->click();
    EXPECT_EQ(window->pmProjects->count(), 0);
    EXPECT_EQ(window->lbSessions->topLevelItemCount(), 0);
    EXPECT_EQ(app->Dravik->CurrentUserID, 0) << "signed out";
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, "ann@example.org") << "the cached login stays";
    // No project: Add and Edit open nothing.
    window->pbAddSession->click();
    EXPECT_TRUE(edits.isEmpty());
}

TEST_F(ClientWindow, TheStripTurnsWhileASyncRuns) {
    // A second window shows that the counter is not kept per window. Its timer is stopped as well,
    // or its own paints would move the shared counter.
    auto* second = new BellwickMainWindow;
    second->UIUpdateTimer->stop();
    second->show();
    ASSERT_TRUE(window->cStatus->isVisible()) << window->cStatus->geometry().y();
    // grab paints the widget at once into a pixmap, so the paint record can be read on the next
    // line without running the event loop.
    window->cStatus->grab();
    EXPECT_FALSE(BellwickMainWindow::LastStripPaint.syncing);
    EXPECT_EQ(BellwickMainWindow::FrameCounter, 0);

    app->Dravik->SyncInProgress = true;
    // Red and blue are n - 1, held at 255, and the angle is 2 * (n - 1). Frame 2 gives colour 1,
    // 255, 1 and 2 degrees; frame 256 gives white and 510; frame 300 stays white at 598, so the
    // angle does not wrap at 360.
    struct Frame {
        int64_t n;
        QColor colour;
        double degrees;
    } frames[] = {{1, QColor(0, 255, 0), 0}, {2, QColor(1, 255, 1), 2}, {256, QColor(255, 255, 255), 510},
                  {300, QColor(255, 255, 255), 598}};
    int64_t painted = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(f.n);
        // The frames are in rising order because the counter climbs while a sync runs. Even paints
        // go to the first window and odd ones to the second.
        while (BellwickMainWindow::FrameCounter < f.n) {
            // Two windows share one counter.
            (painted % 2 ? second : window)->cStatus->grab();  // paints whether exposed or not
            ++painted;
        }
        EXPECT_EQ(BellwickMainWindow::FrameCounter, f.n);
        EXPECT_TRUE(BellwickMainWindow::LastStripPaint.syncing);
        EXPECT_EQ(BellwickMainWindow::LastStripPaint.textColour, f.colour);
        EXPECT_DOUBLE_EQ(BellwickMainWindow::LastStripPaint.degrees, f.degrees);
        // Taken after the frame's checks, since painting the whole window can paint the strip
        // again and move the counter on. Pictures are saved just when the environment variable
        // names a folder.
        if (!qEnvironmentVariableIsEmpty("BELLWICK_SCREENSHOTS") && (f.n == 1 || f.n == 256))
            window->grab().save(qEnvironmentVariable("BELLWICK_SCREENSHOTS") + QString("/sync-client-%1.png").arg(f.n));
    }
    app->Dravik->SyncInProgress = false;
    window->cStatus->grab();
    EXPECT_EQ(BellwickMainWindow::FrameCounter, 0) << "cleared when no sync runs";
    EXPECT_FALSE(BellwickMainWindow::LastStripPaint.syncing);

    // The timer repaints by itself.
    app->Dravik->SyncInProgress = true;
    window->UIUpdateTimer->start();
    // No grab here, so the count can pass 3 through the timer's own repaints.
    ASSERT_TRUE(waitUntil([&] { return BellwickMainWindow::FrameCounter > 3; }, 3000));
    app->Dravik->SyncInProgress = false;
    window->UIUpdateTimer->stop();
    // TearDown deletes just the fixture's window, so this one is deleted by hand.
    delete second;
}

// Cases W1-W3: the row and the project the user picked are acted on, with
// keys past 32 bits and projects that share a name.
TEST_F(ClientWindow, AddEditAndDeleteReachThePickedRow) {
    // 4294967297 and 6000000001 are 1 and 1705032705 cut to 32 bits.
    peek->exec("DELETE FROM project");
    peek->exec("DELETE FROM session");
    // Two projects share a name and the third differs from them in case alone, so a lookup by name
    // cannot find the right one. The ids must come from the chosen entry.
    peek->exec("INSERT INTO project (project_id, name) VALUES (4, 'Design'), (6000000001, 'Design'), "
               "(1705032705, 'design')");
    peek->exec("INSERT INTO session (session_id, project_id, notes, duration) VALUES "
               "(1, 4, 'short key', 60), (4294967297, 6000000001, 'long key', 120), (5, 1705032705, 'cut twin', 30)");
    // The window read the projects before these rows existed, so they are loaded again.
    window->LoadProjects();
    ASSERT_EQ(window->pmProjects->count(), 3) << "each project listed, twins too";
    // Chooses the project whose sessions hold the given notes.
    const auto choose = [&](const QString& notes) {
        for (int i = 0; i < window->pmProjects->count(); ++i) {
            window->pmProjects->setCurrentIndex(i);
            // Called outright because a combo box sends no change signal when the index set is the
            // one it already has, as may happen on the first step.
            window->RefreshSessionLB();
            if (window->lbSessions->topLevelItemCount() == 1 &&
                window->lbSessions->topLevelItem(0)->text(1) == notes)
                return;
        }
        // FAIL returns from this lambda alone, and the test goes on after the call.
        FAIL() << "no project lists " << notes.toStdString();
    };
    struct Row {
        const char* notes;
        const char* project;
        const char* session;
    } rows[] = {
        {"long key", "6000000001", "4294967297"},
        {"short key", "4", "1"},
        {"cut twin", "1705032705", "5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.notes);
        edits.clear();
        choose(r.notes);
        window->pbAddSession->click();
        window->lbSessions->topLevelItem(0)->setSelected(true);
        window->pbEditSession->click();
        EXPECT_EQ(edits, (QStringList{QStringLiteral("%1/0").arg(r.project),
                                      QStringLiteral("%1/%2").arg(r.project, r.session)}));
    }

    choose("long key");
    window->lbSessions->topLevelItem(0)->setSelected(true);
    window->pbDeleteSession->click();
    // dialogs.asked is not cleared in this test, so a single entry also shows that the Add and
    // Edit clicks before raised no message.
    EXPECT_EQ(dialogs.asked, QStringList{"Session Deleted"});
    // A key cut to 32 bits would have deleted session 1 and left 4294967297 behind.
    EXPECT_EQ(peek->rows("SELECT session_id FROM session ORDER BY session_id"), (QStringList{"1", "5"}));
    EXPECT_EQ(window->lbSessions->topLevelItemCount(), 0);
}
