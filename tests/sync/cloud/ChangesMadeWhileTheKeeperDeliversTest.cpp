// A record changed again while the change keeper is handing its earlier
// change to its listeners (a listener after the cloud writer that writes the
// record back, as a list rounding a session or a window writing its field):
// the cloud writer's row, and so the other computers, get the later state.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "core/bus/BroadcastListener.h"
#include "core/changes/ChangeKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"

namespace {

using ChangesMadeWhileTheKeeperDelivers = RecordsOnCloud;

// A6: a listener registered after the cloud writer changes the notes, once,
// when it hears of the session; a second session changed in the same burst
// is written as it is.
TEST_F(ChangesMadeWhileTheKeeperDelivers, TheWriterGetsTheLaterState) {
    const struct {
        const char* what;
        std::function<void(Session&)> later;
        const char* written;
    } rows[] = {
        {"notes written back", [](Session& s) { s.SetComment(QStringLiteral("second")); }, "second|0"},
        {"marked done", [](Session& s) { s.SetTicked(true); }, "first|1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto p = newProject(QStringLiteral("Apollo ") + QString::fromUtf8(row.what));
        auto s = newSession(p, 1800, QStringLiteral("draft"));
        auto other = newSession(p, 600, QStringLiteral("other draft"));
        ASSERT_NO_FATAL_FAILURE(written());

        bool changedOnce = false;
        auto writesBack = std::make_shared<FunctionListener>([&](const QVariant& v) {
            if (v.value<SyncableDataPtr>() == std::static_pointer_cast<SyncableData>(s) && !changedOnce) {
                changedOnce = true;
                row.later(*s);
            }
            return true;
        });
        app->ChangeKeeper->BroadcastToMe(writesBack);
        s->SetComment(QStringLiteral("first"));
        other->SetComment(QStringLiteral("other"));
        ASSERT_NO_FATAL_FAILURE(written());
        flush();
        ASSERT_NO_FATAL_FAILURE(written());
        app->ChangeKeeper->DeregisterBroadcasting(writesBack.get());
        EXPECT_TRUE(changedOnce);

        const auto inDB = [&](const QString& uid) {
            return peek->one(QStringLiteral("SELECT notes || '|' || billed FROM session WHERE guid = '%1'").arg(uid));
        };
        EXPECT_EQ(inDB(s->UID).toStdString(), row.written);
        EXPECT_EQ(inDB(other->UID).toStdString(), "other|0");
    }
}

}  // namespace
