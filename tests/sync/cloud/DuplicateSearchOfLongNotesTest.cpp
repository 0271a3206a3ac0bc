// Calendar events become sessions unless the same work is in the local sync
// database already: same start, project, category and notes. A session's
// notes reach the database cut at the cloud's limit, so a session whose
// notes are longer must still be found by its whole notes, or its calendar
// event comes back as a second session and the hours are billed twice.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class DuplicateSearchOfLongNotes : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        // As a sign-in does: record changes reach the controller.
        app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(app->Dravik));
    }
    void TearDown() override {
        app->ChangeKeeper->DeregisterBroadcasting(dravik);
        CloudFixture::TearDown();
    }
};

// Case C20: notes at, past and far past the limit, with a
// character outside the BMP across the cut; each session is found by the
// notes it holds, and never as its own duplicate.
TEST_F(DuplicateSearchOfLongNotes, ASessionIsFoundByItsWholeNotes) {
    const QString clef = QString::fromUtf8("\U0001D11E");
    const struct {
        const char* name;
        QString notes;
    } cases[] = {
        {"at the limit", QString(14999, QLatin1Char('a')) + clef},
        {"one past it", QString(14999, QLatin1Char('a')) + clef + QStringLiteral("b")},
        {"20,000 characters", QString(14999, QLatin1Char('c')) + clef + QString(5000, QLatin1Char('d'))},
        {"lines ending CR LF", QStringLiteral("call\r\nwith\r\n") + QString(16000, QLatin1Char('e'))},
    };
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
    auto apollo = newProject(QStringLiteral("Apollo"));
    ASSERT_TRUE(dravik->WriteToLocalDB(apollo));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = newSession(apollo, 3600, c.notes, design);
        flush();
        ASSERT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(s->GetUID())), "1");
        EXPECT_EQ(app->SessionKeeper->FindSession(s->TheDate(), apollo, design, Currency(), c.notes,
                                                  QStringLiteral("EVENT-UID")),
                  s->GetUID());
        EXPECT_EQ(app->SessionKeeper->FindSession(s->TheDate(), apollo, design, Currency(), c.notes, s->GetUID()), "");
        advance(3600);  // the next session starts an hour later
    }
}

}  // namespace
