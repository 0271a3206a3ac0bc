// A sync cycle that changes a session row while the row editor is open on it:
// the columns the user left alone keep the cycle's values when OK is pressed.
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/AddEditSession.h"
#include "platform/desktop/UserDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

class SessionEditorCrossing : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        peek->exec("ALTER TABLE session ADD COLUMN project_id INTEGER");
        peek->exec("INSERT INTO session (session_id, project_id, guid, date, disable_rounding, duration, expense, "
                   "last_modified, last_round, notes, rate, timer_start, zuser_id) VALUES "
                   "(5, 3, 'S-5', 1700000000, '0', '3600', '', '1700000100', '0', 'call Ann', '2.5', '0', 1042)");
        ASSERT_TRUE(app->Dravik->OpenDB(path));
        app->Dravik->CurrentUserID = 1042;
    }
    void TearDown() override {
        app->Dravik->CurrentUserID = 0;
        app->Dravik->CloseDB();
        CloudRecordsFixture::TearDown();
    }
    QString row() {
        return peek->one("SELECT duration || '/' || rate || '/' || date || '/' || disable_rounding || '/' || notes "
                         "FROM session WHERE session_id = 5");
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

}  // namespace

// Cases X1-X3: the cycle changes one column, the user another (or the same).
TEST_F(SessionEditorCrossing, TheCyclesColumnsStandWhereTheUserTypedElsewhere) {
    struct Case {
        const char* name;
        const char* cycle;  // SQL the cycle runs while the editor is open
        std::function<void(AddEditSession&)> type;
        const char* expected;
    } cases[] = {
        {"X1 cycle: duration; user: notes", "UPDATE session SET duration = '7200' WHERE session_id = 5",
         [](AddEditSession& e) { e.taSessionNotes->setPlainText("ring Ann"); }, "7200/2.5/1700000000/0/ring Ann"},
        {"X2 cycle: rate and date; user: duration", "UPDATE session SET rate = '3.25', date = 1700086400",
         [](AddEditSession& e) { e.txtDuration->setText("1800"); }, "1800/3.25/1700086400/0/call Ann"},
        {"X3 cycle: rounding; user: nothing", "UPDATE session SET disable_rounding = '1'", [](AddEditSession&) {},
         "3600/2.5/1700000000/1/call Ann"},
        {"X4 both: duration, the user's typing stands", "UPDATE session SET duration = '7200'",
         [](AddEditSession& e) { e.txtDuration->setText("60"); }, "60/2.5/1700000000/0/call Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peek->exec("UPDATE session SET duration = '3600', rate = '2.5', date = 1700000000, disable_rounding = '0', "
                   "notes = 'call Ann'");
        AddEditSession editor(3, 5);
        editor.show();
        c.type(editor);
        peek->exec(c.cycle);
        editor.pbOK->click();
        EXPECT_EQ(row(), QString::fromUtf8(c.expected));
    }
}

// Case X5: the row deleted by a cycle while the editor is open. OK says the
// typing was not saved rather than closing as if it had been.
TEST_F(SessionEditorCrossing, ARowDeletedMeanwhileIsReportedOnOK) {
    AddEditSession editor(3, 5);
    editor.show();
    editor.txtDuration->setText("1800");
    peek->exec("DELETE FROM session WHERE session_id = 5");
    editor.pbOK->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Could not find session for editing"});
    EXPECT_EQ(peek->one("SELECT count(*) FROM session"), "0") << "not made again";
}
