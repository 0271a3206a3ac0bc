// The application's registry: one current App at a time.
#include "core/App.h"

#include "core/diagnostics/Debug.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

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

// The full refresh runs what every holder registered, in the order they
// registered, over the holders still there; a refresh that fails is logged
// and the others still run; nothing runs while quitting or with no data
// file loaded.
TEST(App, TheFullRefreshRunsEveryHolderStillThereInTheOrderTheyCame) {
    App app;
    File::FileLoaded = true;
    QStringList ran;
    QObject first, failing, last;
    auto gone = std::make_unique<QObject>();
    app.OnFullRefresh(&first, [&] { ran << QStringLiteral("first"); });
    app.OnFullRefresh(gone.get(), [&] { ran << QStringLiteral("gone"); });
    app.OnFullRefresh(&failing, [&] {
        ran << QStringLiteral("failing");
        throw std::runtime_error("a window that fails");
    });
    app.OnFullRefresh(&last, [&] { ran << QStringLiteral("last"); });
    gone.reset();
    const QString mark = Debug::WarningHistory();
    app.UpdateAllWindows();
    EXPECT_EQ(ran, (QStringList{"first", "failing", "last"}));
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains(QStringLiteral("App.UpdateAllWindows")));

    ran.clear();
    File::FileLoaded = false;
    app.UpdateAllWindows();
    File::FileLoaded = true;
    app.SetQuiting();
    app.UpdateAllWindows();
    EXPECT_TRUE(ran.isEmpty());
    File::FileLoaded = false;
}
