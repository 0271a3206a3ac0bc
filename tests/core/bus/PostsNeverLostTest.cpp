// Posts that a listener's error left waiting on a bus still reach their
// listeners, without another post to carry them: a change left behind would
// otherwise never reach the auto-save or the cloud.
#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <stdexcept>

namespace {

// B4
TEST(PostsNeverLost, PostsBehindAFailedListenerStillArrive) {
    App app;
    auto bus = std::make_shared<Broadcaster>();
    QStringList heard;
    bool failed = false;
    bus->Register(std::make_shared<FunctionListener>([&](const QVariant&) -> bool {
        if (!failed) {
            failed = true;
            throw std::runtime_error("listener failed");
        }
        return true;
    }));
    bus->Register(std::make_shared<FunctionListener>([&](const QVariant& v) {
        heard << v.toString();
        return true;
    }));
    bus->Broadcast(QStringLiteral("x"), nullptr, QStringLiteral("kx"));
    bus->Broadcast(QStringLiteral("y"), nullptr, QStringLiteral("ky"));
    EXPECT_TRUE(waitUntil([&] { return heard.size() >= 2; }, 3000)) << heard.join(u',').toStdString();
    EXPECT_EQ(heard.join(u',').toStdString(), "x,y");
    EXPECT_TRUE(bus->QueuedKeys().isEmpty());
}

}  // namespace
