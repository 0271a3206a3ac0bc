// A session edited on this desktop meets the other copy's row of it: the
// newer of the two wins on both copies, whenever the edit was made.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "tests/support/QtPrinters.h"

namespace {

class LocalEdits : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        dravik->MyBroadcaster->Register(app->SessionKeeper);
        // As a sign-in does: record changes reach the controller.
        app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(app->Dravik));
    }
    void TearDown() override {
        app->ChangeKeeper->DeregisterBroadcasting(dravik);
        dravik->MyBroadcaster->DeRegister(app->SessionKeeper.get());
        CloudFixture::TearDown();
    }
    static qint64 unixNow() { return qint64(Utils::GetUnixTimeFromDate(Date::now())); }
    QString row(const std::shared_ptr<Session>& s, const char* column) {
        return peek->one(QStringLiteral("SELECT %1 FROM session WHERE guid = '%2'")
                             .arg(QString::fromLatin1(column), s->GetUID()));
    }
};

TEST_F(LocalEdits, TheNewerChangeOfASessionWinsOnBothCopies) {
    enum class Field { Notes, Length, Project };
    enum class When { BeforeTheCycle, WhileItRuns, WhilePaused, WhileSignedOut };
    const std::pair<Field, const char*> fields[] = {
        {Field::Notes, "notes"}, {Field::Length, "length"}, {Field::Project, "project"}};
    const std::pair<When, const char*> whens[] = {{When::BeforeTheCycle, "before the cycle"},
                                                  {When::WhileItRuns, "while it runs"},
                                                  {When::WhilePaused, "while paused"},
                                                  {When::WhileSignedOut, "while signed out"}};
    auto home = newProject(QStringLiteral("Home"));
    auto mine = newProject(QStringLiteral("Mine"));
    auto theirs = newProject(QStringLiteral("Theirs"));
    for (const auto& p : {home, mine, theirs})
        ASSERT_TRUE(dravik->WriteToLocalDB(p));
    for (const auto& [field, fieldName] : fields)
        for (const auto& [when, whenName] : whens)
            for (const bool otherIsNewer : {false, true}) {
                SCOPED_TRACE(std::string(fieldName) + ", " + whenName + (otherIsNewer ? ", other newer" : ", other older"));
                if (!dravik->isLoggedIn())
                    ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
                auto s = newSession(home, 600, QStringLiteral("base"));
                flush();
                ASSERT_EQ(row(s, "notes"), "base");
                advance(10);
                const qint64 otherOlder = unixNow();  // the other copy edited first
                advance(10);

                // The edit on this desktop.
                if (when == When::WhileItRuns)
                    dravik->SyncInProgress = true;
                else if (when == When::WhilePaused)
                    dravik->PauseOutboundSyncing = true;
                else if (when == When::WhileSignedOut)
                    dravik->Logout(false, false);
                ASSERT_TRUE(dravik->CreateDBSnapShot());
                if (field == Field::Notes)
                    s->SetComment(QStringLiteral("mine"));
                else if (field == Field::Length)
                    s->SetDurationNotIncludingRunningTimer(1200);
                else
                    s->SetProject(mine, false);
                flush();
                advance(10);
                const qint64 other = otherIsNewer ? unixNow() : otherOlder;

                // The helper brings the other copy's row of the session.
                const QString set = field == Field::Notes    ? QStringLiteral("notes = 'theirs'")
                                    : field == Field::Length ? QStringLiteral("duration = 1800")
                                                             : QStringLiteral("project_guid = '%1'").arg(theirs->UID());
                peek->exec(QStringLiteral("UPDATE session SET %1, last_modified = %2 WHERE guid = '%3'")
                               .arg(set, QString::number(other), s->GetUID()));
                if (when == When::WhileSignedOut)
                    ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
                const std::optional<ChangeSet> changes = dravik->GatherChanges();
                ASSERT_TRUE(changes.has_value());
                ASSERT_TRUE(dravik->NotifyObservers(1, QString(), changes));
                flush();
                // The next cycle writes what waits (a sign-in sends everything).
                dravik->SyncInProgress = false;
                dravik->PauseOutboundSyncing = false;
                if (when == When::WhileSignedOut)
                    ASSERT_TRUE(dravik->WriteToLocalDB(s));
                EXPECT_TRUE(dravik->FlushOutboundQueue());

                if (field == Field::Notes) {
                    const char* want = otherIsNewer ? "theirs" : "mine";
                    EXPECT_EQ(s->Comment(), want);
                    EXPECT_EQ(row(s, "notes"), want);
                } else if (field == Field::Length) {
                    const int64_t want = otherIsNewer ? 1800 : 1200;
                    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), want);
                    EXPECT_EQ(row(s, "duration"), QString::number(want));
                } else {
                    const auto want = otherIsNewer ? theirs : mine;
                    EXPECT_EQ(s->myProject(), want);
                    EXPECT_EQ(row(s, "project_guid"), want->UID());
                }
            }
}

}  // namespace
