// The notice for a push the server refused as duplicate data names the
// project or category the user must have shared or delete. The name is the
// one the user typed, whatever it holds: markup, an ampersand, a line break,
// a character outside the BMP. A name changed on its way into the notice
// sends the user looking for a record that isn't there.
#include "tests/sync/cloud/CloudFixture.h"

namespace {

QByteArray refusal(const QString& table, const QString& key) {
    return ("dravik error: unique_constraint_violation: Violation of UNIQUE KEY constraint 'uq_guid'. Cannot insert "
            "duplicate key in object '[dbo].[" +
            table + "]'. The duplicate key value is (" + key + ").\n")
        .toUtf8();
}

using ConstraintNoticeNames = CloudFixture;

TEST_F(ConstraintNoticeNames, NamesReachTheNoticeAsTyped) {
    const QString names[] = {
        QString::fromUtf8("Design & <b>Build</b>"),
        QString::fromUtf8("Two\r\nlines\ttabbed"),
        QString::fromUtf8("Caf\u00e9 \U0001F680 \u05E2\u05D1\u05E8\u05D9\u05EA"),
        QString::fromUtf8("=SUM(A1) \u00a0no-break\u2028sep"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto project = newProject(name);
        auto session = newSession(project, 60);
        auto category = newCategory(name, Currency());
        flush();
        // The project's row as the outbound writer puts it into the local
        // sync database: the name the notice gives comes from there.
        ASSERT_TRUE(dravik->WriteToLocalDB(project));
        ASSERT_TRUE(dravik->FlushOutboundQueue());

        struct Row {
            const char* kind;
            QByteArray output;
            bool box;        // the plain message, naming the session and its project
            QString detail;  // else the sharing notice's detail begins with this
        };
        const Row rows[] = {
            {"a session of an unshared project", refusal("session", session->UID), true, QString()},
            {"the project's row", refusal("project", project->UID()), false, name + "\n\nPlease ask"},
            {"the category", refusal("category", category->UID()), false, "the category " + name + ".\n\nPlease ask"},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.kind);
            boxes.clear();
            dialogs.dialogs.clear();
            dialogs.answers = {UserDialogs::Answer::Action};  // "Sign out"
            const QString line = dravik->NotifyConstraintSyncError(dravik->FindConstraint(QString::fromUtf8(r.output)));
            ASSERT_TRUE(waitUntil([&] { return boxes.size() + dialogs.dialogs.size() >= 1; }, 5000));
            if (r.box) {
                ASSERT_EQ(boxes.size(), 1);
                EXPECT_TRUE(boxes.first().endsWith("constraint error for session " + session->UID + " in project " +
                                                   name + "."))
                    << boxes.first().toStdString();
                EXPECT_TRUE(line.endsWith(" Project: " + name)) << line.toStdString();
            } else {
                ASSERT_EQ(dialogs.dialogs.size(), 1);
                const QString explanation = dialogs.dialogs.first().explanation;
                EXPECT_TRUE(explanation.contains(" including " + r.detail)) << explanation.toStdString();
                EXPECT_TRUE(line.contains(" Project: " + r.detail)) << line.toStdString();
            }
        }
    }
}

}  // namespace
