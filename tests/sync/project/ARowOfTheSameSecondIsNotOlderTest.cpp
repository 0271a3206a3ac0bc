// The cloud keeps a project's modification moment in whole seconds, the
// project in memory to the millisecond. A row stamped in the same second as
// the local change is not older than it: a team mate's edit made a moment
// after the user's, within that second, must not be thrown away as old.
#include "tests/sync/project/ProjectRowFixture.h"

// E5
TEST_F(ProjectCloudRow, ARowOfTheSameWholeSecondIsApplied) {
    ownedByMe(acme);
    app->Dravik->UserManualSignin = true;  // the age rule applies
    const struct {
        const char* what;
        qint64 msIntoTheSecond;
        qint64 offset;  // the row's whole second minus the local change's
        bool applied;
    } cases[] = {
        {"same second, local change at .001", 1, 0, true},
        {"same second, local change at .600", 600, 0, true},
        {"same second, local change at .999", 999, 0, true},
        {"a second earlier, local change at .600", 600, -1, false},
        {"a second later, local change at .600", 600, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // To the next whole second, then into it.
        clock->advanceMSecs(1000 - clock->nowMSecsSinceEpoch() % 1000 + c.msIntoTheSecond);
        acme->SetNotes(QStringLiteral("mine ") + QString::fromLatin1(c.what));
        const qint64 mine = unixOf(acme->LastModified);
        acme->SyncImport(textRow(acme, {{"last_modified", QString::number(mine + c.offset)},
                                        {"notes", QStringLiteral("theirs")}}));
        EXPECT_EQ(acme->Notes() == QStringLiteral("theirs"), c.applied) << acme->Notes().toStdString();
    }
}
