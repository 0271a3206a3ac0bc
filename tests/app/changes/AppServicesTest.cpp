#include "app/Shell.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/text/Random_o.h"

#include <gtest/gtest.h>

// Start-up makes the change keeper, the deleted-items registry and the random
// generator that records and windows reach through the application.
TEST(AppServices, InitMakesTheChangeServices) {
    Shell app;
    Shell::Options options;
    options.createLoggers = false;
    app.Init(options);
    ASSERT_NE(app.ChangeKeeper, nullptr);
    ASSERT_NE(app.DeletedItems, nullptr);
    ASSERT_NE(app.GetRandom, nullptr);
    EXPECT_EQ(app.DeletedItems->Count(), 0);
    EXPECT_EQ(app.ChangeKeeper->SnapshotSizes(), QList<int>({0, 0, 0, 0, 0}));
    const qint64 drawn = app.GetRandom->Get(1, 3);
    EXPECT_TRUE(drawn >= 1 && drawn <= 3);
}
