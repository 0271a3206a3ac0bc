// A push refused for duplicate data: the reset of the local sync database
// after the cycle, and the notice for each kind of refused row.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/WindowMakers.h"
#include "core/utils/UtilsMail.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/SyncKeeper.h"

namespace {

// Builds the refusal text that FindConstraint takes apart. The table stands between "[dbo].[" and
// "]", the key between "The duplicate key value is (" and ")", so refusal("project", "P-ROW")
// yields table project and key P-ROW. Changing the wording around either part changes what the
// tests below can find.
QByteArray refusal(const QString& table, const QString& key) {
    return ("dravik error: unique_constraint_violation: Violation of UNIQUE KEY constraint 'uq_guid'. Cannot insert "
            "duplicate key in object '[dbo].[" +
            table + "]'. The duplicate key value is (" + key + ").\n")
        .toUtf8();
}

class Constraint : public CloudFixture {
public:
    void SetUp() override {
        CloudFixture::SetUp();
        DesktopShell::setInstance(&shell);
    }
    // Runs even when an ASSERT has ended the test early. The preferences maker must go because it
    // holds a reference to a local of the test body, and the shell is detached while the member it
    // points to still exists.
    void TearDown() override {
        WindowMakers::Unregister(WindowMakers::kPreferences);
        DesktopShell::setInstance(nullptr);
        CloudFixture::TearDown();
    }
    RecordingDesktopShell shell;
};

// Follows one refused push from the helper's answer to the reset: the cycle ends with an error
// status, then the database files, the sign-in and the sync preference go, while the records in
// the app stay.
TEST_F(Constraint, RefusedPushResetsTheDatabaseAfterTheCycle) {
    auto p = newProject("Apollo");
    auto s = newSession(p, 3600);
    flush();
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    // The write-ahead files are on disk while a second connection holds them.
    peek->exec("SELECT count(*) FROM session");
    ASSERT_TRUE(QFile::exists(path + "-wal"));
    ASSERT_TRUE(QFile::exists(path + "-shm"));
    // Closes the test's own connection, since the reset is expected to remove the database and
    // both side files.
    peek.reset();

    // Starts as true so that the check below also fails when the maker is never called.
    bool cycleRanAtReset = true;
    // Serves as a probe: the reset asks for the preferences window, and the maker notes at that
    // moment whether the sync thread still runs.
    WindowMakers::Register(WindowMakers::kPreferences, [&](const WindowMakers::Request&) {
        cycleRanAtReset = dravik->SyncThreadRunning();
        return new QWidget;
    });
    helperSays(refusal("session", s->UID), 1);
    // cycle() returns true although the push is refused, so the outcome has to be read from the
    // status text.
    ASSERT_TRUE(cycle());
    EXPECT_EQ(status(), "Sync failed. You have items that already exist on another account.");
    EXPECT_TRUE(dravik->PauseSyncing);
    // The reset may come after cycle() has returned, hence the wait before looking at the files.
    ASSERT_TRUE(waitUntil([&] { return !dravik->HasDB(); }, 5000));
    EXPECT_FALSE(cycleRanAtReset) << "the reset waits for the cycle's end";
    // The empty suffix stands for the database file itself.
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(path + suffix)) << suffix;
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(dravik->isLoggedIn());
    EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s) << "the records stay";
    EXPECT_EQ(s->myProject(), p);
    // The session's project has no team: the plain message names both.
    ASSERT_TRUE(waitUntil([&] { return !boxes.isEmpty(); }, 5000));
    EXPECT_TRUE(boxes.first().contains("constraint error for session " + s->UID + " in project Apollo."));
    EXPECT_TRUE(boxes.first().contains(Utils::SupportAddress()));
    EXPECT_TRUE(dialogs.dialogs.isEmpty());
    EXPECT_TRUE(syncLogText().contains("Session " + s->UID + " for project Apollo has not been shared to us."));
    EXPECT_TRUE(syncLogText().contains(", WITH ROW IDENTIFIER: " + s->UID + " Project: Apollo"));
    // Removes the plain widget the maker returned. Comparing the meta object for equality passes
    // over Qt classes derived from QWidget that declare their own, which a cast would also match.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->metaObject() == &QWidget::staticMetaObject)
            delete w;
}

TEST_F(Constraint, NoticeForEachKindOfRow) {
    auto apollo = newProject("Apollo");
    auto shared = newProject("Gemini");
    auto plain = newSession(apollo, 60);
    auto teamSession = newSession(shared, 60);
    auto cat = newCategory("Design", Currency());
    auto acme = app->ClientKeeper->CreateClient("Acme");
    auto mercury = newProject("Mercury");
    mercury->SetClient(acme);
    flush();
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    // This row is what makes Gemini a shared project; Apollo gets none, so its session leads to
    // the plain message instead.
    peek->exec("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others) VALUES ('" +
               shared->UID() + "', 'bo@example.org', 9, '1')");
    // P-ROW exists only in the local sync database, not among the app's projects, so its name can
    // come from nowhere else.
    peek->exec("INSERT INTO project (guid, name) VALUES ('P-ROW', 'Row Project')");
    peek->exec("INSERT INTO client (guid, name) VALUES ('" + acme->UID() + "', 'Acme')");
    // OR IGNORE keeps a row the flush may already have written; the check that follows makes sure
    // that, either way, the session points to Gemini.
    peek->exec("INSERT OR IGNORE INTO session (session_id, guid, notes, project_guid, date, duration, employee_guid, "
               "last_modified, zuser_id) VALUES (-1, '" + teamSession->UID + "', 'x', '" + shared->UID() +
               "', 1773144000, 60, 77, 1773144000, 77)");
    ASSERT_EQ(peek->one("SELECT project_guid FROM session WHERE guid = '" + teamSession->UID + "'"), shared->UID());
    ASSERT_EQ(dravik->GetEmailsForProject(shared->UID()).size(), 1u);
    const QString share = "Please ask your supervisor to share with you any projects";
    // What one refusal must produce. An empty lineEnd is not checked, while an empty detailStart
    // demands an explanation that ends without naming anything.
    struct Row {
        const char* name;
        QByteArray output;
        bool box;          // the plain message instead of the sharing notice
        QString detailStart;  // the sharing notice's detail ("" none)
        QString lineEnd;   // the end of the sync-log line
    };
    // The texts are compared exactly, spaces included. For the client, the key leads to Acme, Acme
    // to its project Mercury, and the detail starts with a space of its own, so the explanation
    // holds two spaces after "including".
    const std::vector<Row> rows = {
        {"session of an unshared project", refusal("session", plain->UID), true, "", " Project: Apollo"},
        {"Session in other letter case", refusal("Session", plain->UID), true, "", " Project: Apollo"},
        {"session of a shared project", refusal("session", teamSession->UID), false, "Gemini\n\n" + share, ""},
        {"session not in the store", refusal("session", "S-UNKNOWN"), false, "", " Project: "},
        {"project row", refusal("project", "P-ROW"), false, "Row Project\n\n" + share, ""},
        {"client with projects", refusal("client", acme->UID()), false, " the project Mercury\n\n" + share, ""},
        {"known category", refusal("category", cat->UID()), false, "the category Design.\n\nPlease ask", ""},
        {"nothing matches", refusal("project", "X-NONE"), false, "", " Project: "},
        {"no markers", "dravik error: unique_constraint_violation\n", false, "", " Project: "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Emptied for each row, because the wait and the counts below must see this row's message
        // alone.
        boxes.clear();
        dialogs.dialogs.clear();
        const auto finding = dravik->FindConstraint(QString::fromUtf8(r.output));
        const QString line = dravik->NotifyConstraintSyncError(finding);
        // Each row ends in one message or one notice, shown from the main
        // thread's queue: wait for it rather than for a fixed time.
        ASSERT_TRUE(waitUntil([&] { return boxes.size() + dialogs.dialogs.size() >= 1; }, 5000));
        EXPECT_TRUE(line.startsWith("UNIQUE CONSTRAINT ERROR IN TABLE: ")) << line.toStdString();
        // The wait ends as soon as either list has an entry; these two checks settle which one it
        // was and that the other stayed empty.
        EXPECT_EQ(boxes.size(), r.box ? 1 : 0);
        EXPECT_EQ(dialogs.dialogs.size(), r.box ? 0 : 1);
        // The count checks above don't stop the test, so first() must be guarded against an empty
        // list.
        if (!r.box && !dialogs.dialogs.isEmpty()) {
            const QString explanation = dialogs.dialogs.first().explanation;
            if (r.detailStart.isEmpty())
                EXPECT_TRUE(explanation.endsWith("permission to access yet.")) << explanation.toStdString();
            else
                EXPECT_TRUE(explanation.contains(" including " + r.detailStart)) << explanation.toStdString();
        }
        if (!r.lineEnd.isEmpty())
            EXPECT_TRUE(line.endsWith(r.lineEnd)) << line.toStdString();
        if (!r.detailStart.isEmpty())
            EXPECT_TRUE(line.contains(" Project: " + r.detailStart)) << "the whole detail, line ends included";
    }
}

// A part counts only when both its opening and its closing marker are present: "[dbo].[session"
// without "]" gives no table, and "(abc" without ")" gives no key.
TEST_F(Constraint, MarkersMissingGiveEmptyParts) {
    QString table, key;
    for (const char* text : {"", "[dbo].[session", "The duplicate key value is (abc", "no markers at all"}) {
        DravikBase::ParseConstraintError(QString::fromLatin1(text), &table, &key);
        EXPECT_TRUE(table.isEmpty()) << text;
        EXPECT_TRUE(key.isEmpty()) << text;
    }
    // Markers match in any letter case, but the parts keep the case they came in:
    // "[DBO].[Project]" gives "Project", not "project".
    DravikBase::ParseConstraintError("x [DBO].[Project] y THE DUPLICATE KEY VALUE IS (P-1) z", &table, &key);
    EXPECT_EQ(table, "Project");
    EXPECT_EQ(key, "P-1");
}

// Without a sign-in the reset stops at a warning: the database stays open, its file stays on disk
// and the sync preference stays on, the opposite of the signed-in case above.
TEST_F(Constraint, ResetWhileSignedOutOnlyWarns) {
    dravik->Logout(false, false);
    dravik->ClearAndReloadOnConstraintError();
    EXPECT_TRUE(newWarnings().contains("DravikBase.ClearAndReloadOnConstraintError Needed to reload database."));
    EXPECT_TRUE(dravik->HasDB());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud);
}

}  // namespace
