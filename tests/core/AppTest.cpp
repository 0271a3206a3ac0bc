// The application's registry: one current App at a time.
#include "core/App.h"

#include <gtest/gtest.h>

TEST(App, IsCurrentWhileItLivesAndCountsAsQuittingWhenAbsent) {
    App* outer = App::instance();
    ASSERT_NE(outer, nullptr) << "every test process has an application object";
    {
        App inner;
        EXPECT_EQ(App::instance(), &inner);
        EXPECT_FALSE(App::Quitting());
        inner.SetQuiting();
        EXPECT_TRUE(App::Quitting());
    }
    EXPECT_EQ(App::instance(), outer);
    EXPECT_FALSE(App::Quitting());
}
