// Notes longer than the cloud holds whose cut falls among blanks and line
// ends, or that begin with them, through the real helper and the stand-in
// sync server: the cloud gets exactly their first 15,000 characters, blanks
// and line ends as typed, and the copy a full synchronization brings back
// leaves the longer notes here whole.
#include "tests/sync/cloud/HelperFixture.h"

#include "tests/sync/cloud/StandIns.h"

namespace {

class LongNotesOfBlanksAndLineEnds : public HelperFixture {};

TEST_F(LongNotesOfBlanksAndLineEnds, TheCloudHoldsTheirStartAsTypedAndTheNotesStay) {
    standins::SyncServer server;
    ASSERT_TRUE(server.start());
    const standins::User ann = standins::UserNamed(QStringLiteral("ann@example.org"));
    signIn(server.base, ann.name, ann.password, ann.id);

    // 20,000 units each; `at` is where the text placed around the cut begins.
    const struct {
        const char* name;
        QString start;   // the notes' first units
        QString atCut;   // placed at unit `at`
        int at;
    } rows[] = {
        {"CR LF split by the cut", QStringLiteral("crlf"), QStringLiteral("\r\n"), 14999},
        {"blanks across the cut", QStringLiteral("blanks"), QString(20, QLatin1Char(' ')), 14990},
        {"a tab and line ends ending the cloud's copy", QStringLiteral("tab"), QStringLiteral("\t\n\n"), 14997},
        {"a lone CR and U+2028 at the cut", QStringLiteral("sep"), QStringLiteral("\r\u2028\u2029"), 14999},
        {"no-break spaces at the cut", QStringLiteral("nbsp"), QStringLiteral("\u00a0\u00a0\u202f"), 14998},
        {"beginning with blanks and line ends", QStringLiteral(" \t\r\n\r\n  first"), QStringLiteral("x"), 14999},
    };
    struct Written {
        std::shared_ptr<Session> session;
        QString notes;
    };
    std::vector<Written> written;
    for (const auto& r : rows) {
        QString notes(20000, QLatin1Char('n'));
        notes.replace(r.at, r.atCut.size(), r.atCut);
        notes.replace(0, r.start.size(), r.start);
        ASSERT_EQ(notes.size(), 20000) << r.name;
        auto project = newProject(QString::fromLatin1(r.name));
        auto session = newSession(project, 600, notes);
        ASSERT_EQ(session->Comment(), notes) << r.name;
        written.push_back({session, notes});
    }
    flush();
    for (const Written& w : written) {
        ASSERT_TRUE(dravik->WriteToLocalDB(w.session->myProject()));
        ASSERT_TRUE(dravik->WriteToLocalDB(w.session));
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QHash<QString, QString> there = server.notesByGuid("t5");
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(there.value(written[i].session->UID), written[i].notes.left(15000));
    }

    // Every row comes back.
    dravik->ReSyncFlag = true;
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_TRUE(written[i].session->Comment() == written[i].notes) << "the longer notes stay whole";
    }
}

}  // namespace
