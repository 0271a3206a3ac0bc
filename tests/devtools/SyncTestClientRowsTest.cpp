// The sync test client window and its row editor address rows by their
// 64-bit ids: ids beyond what a double holds exactly, and projects whose
// names are equal or equal but for letter case, each reach their own rows;
// the list shows each cell as the table holds it.
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/AddEditSession.h"
#include "devtools/BellwickMainWindow.h"
#include "platform/desktop/UserDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

// 2^53 + 1 and its neighbours: a double holds 2^53 + 1 as 2^53.
constexpr int64_t kBigProject = 9007199254740993;
// Exactly 2^53, the value that kBigProject turns into when it passes through a double. An id
// rounded that way would silently land on this project, so the two make a pair that only whole
// 64-bit handling keeps apart.
constexpr int64_t kTwinProject = 9007199254740992;
constexpr int64_t kSmallProject = 5;
// 2^53 + 2 fits a double, but its sibling row 9007199254740995 does not: it would round to
// 9007199254740996, an id that no row has.
constexpr int64_t kRowB = 9007199254740994;

class SyncTestClientRows : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        // The INSERT into session below names project_id, so the column has to be added first.
        peek->exec("ALTER TABLE session ADD COLUMN project_id INTEGER");
        // Two projects share the name 'Design' exactly and the third differs only in its first
        // letter, so a lookup by name cannot tell them apart.
        peek->exec("INSERT INTO project (project_id, name) VALUES (9007199254740993, 'Design'), "
                   "(9007199254740992, 'design'), (5, 'Design')");
        // zuser_id is left out and stays NULL, which later shows whether a row was written by the
        // editor.
        peek->exec("INSERT INTO session (session_id, project_id, notes, duration) VALUES "
                   "(9007199254740995, 9007199254740993, 'big-a', 60), "
                   "(9007199254740994, 9007199254740993, 'big-b', 30), "
                   "(1, 9007199254740992, 'twin', 10), (2, 5, 'small', 5)");
        ASSERT_TRUE(app->Dravik->OpenDB(path));
        // The editor test expects this number as zuser_id in both the row it edits and the row it
        // adds.
        app->Dravik->CurrentUserID = 1042;
    }
    void TearDown() override {
        // The hook outlives the window, and the lambda a test puts there captures that test's
        // locals by reference. It has to be emptied before another test could call it.
        BellwickMainWindow::EditorHook() = {};
        app->Dravik->CurrentUserID = 0;
        app->Dravik->CloseDB();
        CloudRecordsFixture::TearDown();
    }
    // Column 1 holds the notes and column 2 the duration; the session id is kept as user data on
    // column 0.
    static QStringList listed(const BellwickMainWindow& w) {
        QStringList out;
        for (int i = 0; i < w.lbSessions->topLevelItemCount(); ++i)
            out << w.lbSessions->topLevelItem(i)->text(1);
        return out;
    }
    // Declared before peek, so it is destroyed after it: the directory goes only once peek has let
    // go of the database.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

}  // namespace

// B10, B11: every project of the popup, whatever its name, lists its own
// rows; Edit and Delete reach the picked row by its whole id.
TEST_F(SyncTestClientRows, EachProjectAndRowIsReachedByItsWholeId) {
    QStringList edits;
    // Both ids are kept as decimal text, so one that was rounded shows up as a different string.
    BellwickMainWindow::EditorHook() = [&](int64_t project, int64_t session) {
        edits << QString::number(project) + "/" + QString::number(session);
    };
    BellwickMainWindow window;
    // With the timer stopped, what the list shows comes from the test's own steps and not from a
    // timed update.
    window.UIUpdateTimer->stop();
    window.show();
    ASSERT_EQ(window.pmProjects->count(), 3);
    struct Expect {
        int64_t project;
        QStringList notes;
    };
    const Expect expected[] = {
        {kBigProject, {"big-a", "big-b"}},
        {kTwinProject, {"twin"}},
        {kSmallProject, {"small"}},
    };
    QList<int64_t> seen;
    for (int i = 0; i < window.pmProjects->count(); ++i) {
        window.pmProjects->setCurrentIndex(i);
        ASSERT_TRUE(window.ChosenProject());
        const int64_t chosen = *window.ChosenProject();
        seen << chosen;
        const auto e = std::find_if(std::begin(expected), std::end(expected),
                                    [&](const Expect& x) { return x.project == chosen; });
        // This alone would not catch rounding: 2^53 + 1 read as 2^53 is still a known project. The
        // check on seen does, as it would then hold 2^53 twice.
        ASSERT_NE(e, std::end(expected)) << "a project id the table does not hold: " << chosen;
        QStringList got = listed(window);
        // The order of the rows is not part of this test.
        got.sort();
        EXPECT_EQ(got, e->notes) << chosen;
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (QList<int64_t>{kSmallProject, kTwinProject, kBigProject})) << "each project once";

    // The big project's row "big-b", picked by its notes.
    for (int i = 0; i < window.pmProjects->count(); ++i) {
        // Found by id, since two entries of the popup carry the same text. The loop leaves the
        // match as the current entry, and the assertion after it catches a search that found none.
        window.pmProjects->setCurrentIndex(i);
        if (window.ChosenProject() == kBigProject)
            break;
    }
    ASSERT_EQ(window.ChosenProject(), kBigProject);
    const auto pick = [&](const QString& notes) {
        for (int i = 0; i < window.lbSessions->topLevelItemCount(); ++i)
            if (window.lbSessions->topLevelItem(i)->text(1) == notes)
                window.lbSessions->topLevelItem(i)->setSelected(true);
    };
    pick("big-b");
    window.pbEditSession->click();
    EXPECT_EQ(edits, QStringList{"9007199254740993/9007199254740994"});
    // Picked again, so the delete does not depend on the selection surviving the edit click.
    pick("big-b");
    window.pbDeleteSession->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Session Deleted"});
    EXPECT_EQ(peek->rows("SELECT session_id, notes FROM session ORDER BY notes"),
              (QStringList{"9007199254740995|big-a", "2|small", "1|twin"}))
        << "only the picked row is gone";
    // The timer is stopped, so the delete itself must have refreshed the list.
    EXPECT_EQ(listed(window), QStringList{"big-a"});
}

// A8: the editor loads and writes the row of the whole id, and writes the
// whole project id.
TEST_F(SyncTestClientRows, TheEditorReadsAndWritesTheRowOfItsWholeId) {
    {
        AddEditSession editor(kBigProject, kRowB);
        editor.show();
        EXPECT_EQ(editor.taSessionNotes->toPlainText(), "big-b");
        EXPECT_EQ(editor.txtDuration->text(), "30");
        // Only the notes change; the duration stays as loaded.
        editor.taSessionNotes->setPlainText("edited");
        editor.pbOK->click();
    }
    {
        // A session id of 0 makes a new row in the given project instead of opening one.
        AddEditSession editor(kBigProject, 0);
        editor.show();
        editor.taSessionNotes->setPlainText("new");
        editor.pbOK->click();
    }
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join("; ").toStdString();
    const auto rows = [&](const char* sql) { return peek->rows(sql).join('\n').toStdString(); };
    // big-a still has NULL as its user, so saving touched only the row that was opened.
    EXPECT_EQ(rows("SELECT session_id, project_id, notes, ifnull(zuser_id, 'NULL') FROM session "
                   "WHERE notes IN ('big-a', 'edited') ORDER BY session_id"),
              "9007199254740994|9007199254740993|edited|1042\n9007199254740995|9007199254740993|big-a|NULL");
    EXPECT_EQ(rows("SELECT project_id, zuser_id FROM session WHERE notes = 'new'"), "9007199254740993|1042");
}

// B7: cells as the table holds them: NULL as empty, numbers in the
// database's text form, odd texts unchanged.
TEST_F(SyncTestClientRows, CellsShowWhatTheTableHolds) {
    // The fixture's 'small' row belongs to project 5 too and would be listed among the rows below.
    peek->exec("DELETE FROM session");
    struct Row {
        const char* values;  // notes, duration as SQL literals
        QString notes, duration;
    };
    // Each text would change if read as a number or a formula: '0090' would lose its zeros. The
    // last duration would end in 992 after a trip through a double.
    const Row rows[] = {
        {"NULL, NULL", "", ""},
        {"'a\tb & <b>x</b> \U0001F600', 1.5", QString::fromUtf8("a\tb & <b>x</b> \xF0\x9F\x98\x80"), "1.5"},
        {"'0090', '=1+2'", "0090", "=1+2"},
        {"'10\u00A0km', 9007199254740993", QString::fromUtf8("10\xC2\xA0km"), "9007199254740993"},
    };
    // Raised before use, so the rows get the ids 101 to 104, matched by 101 + i at the end.
    int64_t id = 100;
    for (const Row& r : rows)
        peek->exec(QStringLiteral("INSERT INTO session (session_id, project_id, notes, duration) VALUES (%1, 5, %2)")
                       .arg(++id)
                       .arg(QString::fromUtf8(r.values)));
    BellwickMainWindow window;
    window.UIUpdateTimer->stop();
    window.show();
    for (int i = 0; i < window.pmProjects->count(); ++i) {
        window.pmProjects->setCurrentIndex(i);
        if (window.ChosenProject() == kSmallProject)
            break;
    }
    ASSERT_EQ(window.ChosenProject(), kSmallProject);
    ASSERT_EQ(window.lbSessions->topLevelItemCount(), int(std::size(rows)));
    // Item i is compared with row i, so the list must also keep the rows in the order of their
    // ids.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const auto* item = window.lbSessions->topLevelItem(i);
        EXPECT_EQ(item->text(1), rows[i].notes) << i;
        EXPECT_EQ(item->text(2), rows[i].duration) << i;
        EXPECT_EQ(item->data(0, Qt::UserRole).toLongLong(), 101 + i);
    }
}
