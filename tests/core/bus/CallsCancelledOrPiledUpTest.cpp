// Deferred calls that an earlier call of their batch cancels are skipped
// without stranding the calls after them, and however many buses wait for
// their delivery at once, every post reaches its listeners.
#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/CallLater.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using CallLater::MethodToCall;

namespace {

class Step : public QObject {
public:
    void Run() {
        ++runs;
        if (cancels)
            CallLater::CancelCallBack(MethodToCall::of(cancels, &Step::Run));
    }
    Step* cancels = nullptr;
    int runs = 0;
};

// K4
TEST(CallsCancelledOrPiledUp, ACallCancelledByAnEarlierOneOfItsBatchIsSkipped) {
    Step first, second, third;
    first.cancels = &second;
    CallLater::CallMe(MethodToCall::of(&first, &Step::Run));
    CallLater::CallMe(MethodToCall::of(&second, &Step::Run));
    CallLater::CallMe(MethodToCall::of(&third, &Step::Run));
    EXPECT_TRUE(waitUntil([&] { return third.runs == 1; }, 3000)) << "the call after the cancelled one runs";
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(second.runs, 0);
    EXPECT_EQ(CallLater::WaitingCount(), 0);
}

// K2: far more deliveries wait than ordinary calls may; each still comes.
TEST(CallsCancelledOrPiledUp, EveryBusDeliversWhenManyWaitAtOnce) {
    App app;
    constexpr int kBuses = 150;
    std::vector<std::shared_ptr<Broadcaster>> buses;
    std::vector<int> got(kBuses, 0);
    for (int i = 0; i < kBuses; ++i) {
        buses.push_back(std::make_shared<Broadcaster>());
        buses.back()->Register(std::make_shared<FunctionListener>([&got, i](const QVariant&) {
            ++got[size_t(i)];
            return true;
        }));
    }
    std::vector<std::unique_ptr<Step>> ordinary;
    for (int i = 0; i < 10; ++i) {
        ordinary.push_back(std::make_unique<Step>());
        CallLater::CallMe(MethodToCall::of(ordinary.back().get(), &Step::Run));
    }
    for (int i = 0; i < kBuses; ++i)
        buses[size_t(i)]->Broadcast(QString::number(i), nullptr, QStringLiteral("key"));
    EXPECT_TRUE(waitUntil([&] { return std::count(got.begin(), got.end(), 1) == kBuses; }, 5000));
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(std::count(got.begin(), got.end(), 1), kBuses) << "each post once";
    for (auto& bus : buses)
        bus->EraseAll();
}

}  // namespace
