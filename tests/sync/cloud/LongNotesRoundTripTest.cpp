// Notes longer than the cloud holds, with a character of two UTF-16 units on
// every position around the cut, through the real helper and the stand-in
// sync server: the cloud gets their first 15,000 characters whole, and the
// copy that comes back (a full synchronization brings every row again)
// leaves the longer notes here as they were.
#include "tests/sync/cloud/HelperFixture.h"

#include "tests/sync/cloud/StandIns.h"


namespace {

class LongNotesRoundTrip : public HelperFixture {};

TEST_F(LongNotesRoundTrip, TheCloudHoldsWholeCharactersAndTheLongerNotesStay) {
    standins::SyncServer server;
    ASSERT_TRUE(server.start());
    const standins::User ann = standins::UserNamed(QStringLiteral("ann@example.org"));
    signIn(server.base, ann.name, ann.password, ann.id);

    // 20,000 units each, the pair at unit 14,995 to 15,005: the 15,000th
    // character ends with the pair for a pair that starts before unit
    // 15,000, so the cloud's copy is one unit longer then.
    const QString rocket = QString::fromUtf8("\U0001F680");
    struct Written {
        std::shared_ptr<Session> session;
        std::shared_ptr<Project> project;
        QString notes;
        QString cloud;
    };
    std::vector<Written> written;
    for (int at = 14995; at <= 15005; ++at) {
        QString notes(20000, QLatin1Char('n'));
        notes.replace(at, 2, rocket);
        notes.replace(0, 5, QString::number(at));
        auto project = newProject(QStringLiteral("Long %1").arg(at));
        project->SetNotes(notes);
        auto session = newSession(project, 600, notes);
        written.push_back({session, project, notes, notes.left(at < 15000 ? 15001 : 15000)});
    }
    flush();
    for (const Written& w : written) {
        ASSERT_TRUE(dravik->WriteToLocalDB(w.project));
        ASSERT_TRUE(dravik->WriteToLocalDB(w.session));
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QHash<QString, QString> sessionsThere = server.notesByGuid("t5");
    const QHash<QString, QString> projectsThere = server.notesByGuid("t4");
    for (const Written& w : written) {
        SCOPED_TRACE(w.notes.left(5).toStdString());
        EXPECT_EQ(sessionsThere.value(w.session->UID), w.cloud) << "the cloud's copy ends with a whole character";
        EXPECT_EQ(projectsThere.value(w.project->UID()), w.cloud);
    }

    // Every row comes back.
    dravik->ReSyncFlag = true;
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    for (const Written& w : written) {
        SCOPED_TRACE(w.notes.left(5).toStdString());
        EXPECT_EQ(w.session->Comment(), w.notes) << "the longer notes stay whole";
        EXPECT_EQ(w.project->Notes(), w.notes);
        const DBResult db = dravik->DB.exec(QStringLiteral("SELECT notes FROM session WHERE guid = ?"),
                                            {SQLiteValue::ofText(w.session->UID)});
        ASSERT_TRUE(db.ok() && !db.rows.empty());
        EXPECT_EQ(db.rows.front().front().toString(), w.cloud);
    }
}

}  // namespace
