// The notice for a push the server refused as duplicate data names the record
// whose key the server gave, never another record of the same name in another
// letter case: the user is asked to have exactly that project or category
// shared, or to delete it, and deleting its twin instead would lose work and
// leave the refusal standing.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/client/ClientKeeper.h"

namespace {

QByteArray refusal(const QString& table, const QString& key) {
    return ("dravik error: unique_constraint_violation: Violation of UNIQUE KEY constraint 'uq_guid'. Cannot insert "
            "duplicate key in object '[dbo].[" +
            table + "]'. The duplicate key value is (" + key + ").\n")
        .toUtf8();
}

using ConstraintNoticeTwins = CloudFixture;

TEST_F(ConstraintNoticeTwins, EachKindOfRowIsNamedByItsKeyNotByItsName) {
    // Twins whose names differ only in letter case, the second made last so
    // that a search by name ignoring case meets the first.
    auto apolloUpper = newProject("Apollo");
    auto apolloLower = newProject("apollo");
    auto sessionOfLower = newSession(apolloLower, 60);
    auto designUpper = newCategory("Design", Currency());
    auto designLower = newCategory("design", Currency());
    auto acmeUpper = app->ClientKeeper->CreateClient("Acme");
    auto acmeLower = app->ClientKeeper->CreateClient("ACME");
    auto mercury = newProject("Mercury");
    mercury->SetClient(acmeUpper);
    auto venus = newProject("Venus");
    venus->SetClient(acmeLower);
    flush();
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    peek->exec("INSERT INTO project (guid, name) VALUES ('P-ROW-1', 'Row Project')");
    peek->exec("INSERT INTO project (guid, name) VALUES ('P-ROW-2', 'row project')");
    for (const auto& c : {acmeUpper, acmeLower})
        peek->exec("INSERT OR IGNORE INTO client (guid, name) VALUES ('" + c->UID() + "', '" + c->Name() + "')");

    const QString share = "\n\nPlease ask your supervisor to share with you";
    struct Row {
        const char* name;
        QByteArray output;
        QString box;     // in the plain message ("" when the sharing notice comes)
        QString detail;  // the start of the sharing notice's detail
    };
    const std::vector<Row> rows = {
        {"a session of the lower-case project", refusal("session", sessionOfLower->UID),
         " in project apollo.", ""},
        {"the lower-case project row", refusal("project", "P-ROW-2"), "", "row project" + share},
        {"the upper-case project row", refusal("project", "P-ROW-1"), "", "Row Project" + share},
        {"the client in capitals", refusal("client", acmeLower->UID()), "", " the project Venus" + share},
        {"the client in mixed case", refusal("client", acmeUpper->UID()), "", " the project Mercury" + share},
        {"the lower-case category", refusal("category", designLower->UID()), "", "the category design."},
        {"the upper-case category", refusal("category", designUpper->UID()), "", "the category Design."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        boxes.clear();
        dialogs.dialogs.clear();
        dialogs.answers = {UserDialogs::Answer::Action};  // "Sign out"
        const QString line = dravik->NotifyConstraintSyncError(dravik->FindConstraint(QString::fromUtf8(r.output)));
        ASSERT_TRUE(waitUntil([&] { return boxes.size() + dialogs.dialogs.size() >= 1; }, 5000));
        if (!r.box.isEmpty()) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes.first().contains("constraint error for session " + sessionOfLower->UID + r.box))
                << boxes.first().toStdString();
            EXPECT_TRUE(line.endsWith(" Project: apollo")) << line.toStdString();
        } else {
            ASSERT_EQ(dialogs.dialogs.size(), 1);
            const QString explanation = dialogs.dialogs.first().explanation;
            EXPECT_TRUE(explanation.contains(" including " + r.detail)) << explanation.toStdString();
            EXPECT_TRUE(line.contains(" Project: " + r.detail)) << line.toStdString();
        }
    }
}

}  // namespace
