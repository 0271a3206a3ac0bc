// The sync test client window acts on the row and the project the user
// picked: keys past 32 bits and projects that share a name are told apart.
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/BellwickMainWindow.h"
#include "platform/desktop/UserDialogs.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Runs the real window over a database file and notes each project and session pair that the
// window hands to the editor hook, so a test can compare full keys as text.
class SessionListKeys : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        peek->exec("ALTER TABLE session ADD COLUMN project_id INTEGER");
        // 4294967297 and 6000000001 are 1 and 1705032705 cut to 32 bits.
        peek->exec("INSERT INTO project (project_id, name) VALUES (4, 'Design'), (6000000001, 'Design'), "
                   "(1705032705, 'design')");
        // Each long key has a partner at its 32-bit remainder: 6000000001 - 4294967296 =
        // 1705032705, and 4294967297 - 4294967296 = 1. A shortened key would therefore reach
        // another existing row and show up as a wrong result, not as a missing one.
        peek->exec("INSERT INTO session (session_id, project_id, notes, duration) VALUES "
                   "(1, 4, 'short key', 60), (4294967297, 6000000001, 'long key', 120), "
                   "(5, 1705032705, 'cut twin', 30)");
        ASSERT_TRUE(app->Dravik->OpenDB(path));
        BellwickMainWindow::EditorHook() = [this](int64_t project, int64_t session) {
            edits << QStringLiteral("%1/%2").arg(project).arg(session);
        };
        window = new BellwickMainWindow;
        // Stopped so that the timer cannot fire between a test's selection and its click.
        window->UIUpdateTimer->stop();
        window->show();
    }
    void TearDown() override {
        delete window;
        // The hook is reached without a window and captures this fixture, so it must be emptied
        // before the fixture is gone.
        BellwickMainWindow::EditorHook() = {};
        app->Dravik->CloseDB();
        CloudRecordsFixture::TearDown();
    }
    // Chooses the project whose sessions hold the given notes.
    void choose(const QString& notes) {
        // Names cannot identify a project here, so each entry is selected in turn until the list
        // shows exactly one session whose second column holds the notes.
        for (int i = 0; i < window->pmProjects->count(); ++i) {
            window->pmProjects->setCurrentIndex(i);
            if (window->lbSessions->topLevelItemCount() == 1 && window->lbSessions->topLevelItem(0)->text(1) == notes)
                return;
        }
        FAIL() << "no project lists " << notes.toStdString();
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    BellwickMainWindow* window = nullptr;
    QStringList edits;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

}  // namespace

// Cases W1-W3.
TEST_F(SessionListKeys, AddEditAndDeleteReachThePickedRow) {
    ASSERT_EQ(window->pmProjects->count(), 3) << "each project listed, twins too";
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
        // The hook appends, so the pairs of the previous row must go first.
        edits.clear();
        choose(r.notes);
        window->pbAddSession->click();
        window->lbSessions->topLevelItem(0)->setSelected(true);
        window->pbEditSession->click();
        // Adding passes session 0, editing the picked key. For the long key that is
        // "6000000001/0", then "6000000001/4294967297".
        EXPECT_EQ(edits, (QStringList{QStringLiteral("%1/0").arg(r.project),
                                      QStringLiteral("%1/%2").arg(r.project, r.session)}));
    }

    choose("long key");
    window->lbSessions->topLevelItem(0)->setSelected(true);
    window->pbDeleteSession->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Session Deleted"});
    // Session 1 is what the deleted key would be if cut to 32 bits, so its survival shows that the
    // full key was used.
    EXPECT_EQ(peek->rows("SELECT session_id FROM session ORDER BY session_id"), (QStringList{"1", "5"}));
    EXPECT_EQ(window->lbSessions->topLevelItemCount(), 0);
}
