#pragma once

// A seeded walk of random steps through what changes a session list: the
// clock held still at a given moment, the list shown in a window that replays
// what it was asked while frozen, the sessions in a fixed order, and one step
// delivered as the program delivers changes (by firings of the later calls,
// by the buses directly, or held by a freeze that ends), then checked
// against a list built afresh.
#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/WaitUntil.h"

#include "core/bus/CallLater.h"
#include "platform/Clock.h"
#include "ui/main/ProjectDisplayWin.h"

#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>

// The list's window, as far as a freeze is concerned: what the list was asked
// while frozen it performs when the freeze ends, and a full refresh reloads
// it, as the program's windows do with theirs.
class SessionListWalkWindow : public ProjectDisplayWin {
public:
    explicit SessionListWalkWindow(SessionBox_o* list) : mList(list) {
        App::instance()->OnFullRefresh(this, [this] { mList->UpdateSessions(); });
    }
    void ReplayFrozenUpdates() override { mList->CatchUpAfterFreeze(); }

private:
    SessionBox_o* mList;
};

class SessionListWalk : public SessionListFixture, public ::testing::WithParamInterface<unsigned> {
public:
    void TearDown() override {
        window.reset();
        SessionListFixture::TearDown();
        clock.reset();
    }

    // The store's sessions in an order of the test's own. The store's order
    // follows a hash of random UIDs, which differs from run to run: a walk
    // that picked its sessions from it would be another walk each time under
    // one seed, and its failure could not be run again.
    virtual std::vector<std::shared_ptr<Session>> universe() const = 0;
    // The sessions still there, in that order.
    std::vector<std::shared_ptr<Session>> alive() const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : universe())
            if (!s->Invisible() && !s->Deleted())
                out.push_back(s);
        return out;
    }
    void deliverByBuses() {
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& s : universe())
                s->Bus()->ProcessQueue(true);
            for (const auto& s : deleted)
                s->Bus()->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            flush();
        }
    }
    static void deliverByFirings() {
        for (int firing = 0; firing < 20 && CallLater::WaitingCount() > 0; ++firing)
            CallLater::ProcessQueue();
    }

    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The walk's draws, from its seed.
    struct Draws {
        explicit Draws(unsigned seed) : random(seed) {}
        size_t pick(size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); }
        bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; }
        std::mt19937 random;
    };
    // Up to `most` of the sessions still there, told apart.
    std::vector<std::shared_ptr<Session>> some(Draws& d, size_t most) const {
        auto all = alive();
        std::shuffle(all.begin(), all.end(), d.random);
        all.resize(std::min(all.size(), 1 + d.pick(most)));
        return all;
    }

    // One step of the walk: a view step (one in viewPercent) is applied by a
    // rebuild, a change reaches the list by one of the three deliveries.
    // The list then keeps its invariants and shows what a fresh build shows;
    // a failure names the seed, the step and `settings`. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void walkStep(Draws& d, unsigned seed, int step, int viewPercent, std::span<const Step> views,
                  std::span<const Step> changes, const std::function<std::string()>& settings) {
        const bool viewStep = d.chance(viewPercent);
        const Step& s = viewStep ? views[d.pick(views.size())] : changes[d.pick(changes.size())];
        const int delivery = int(d.pick(3));
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step << ": " << s.name
                                        << (viewStep        ? ""
                                            : delivery == 0 ? ", delivered by firings"
                                            : delivery == 1 ? ", delivered by the buses"
                                                            : ", held by a freeze"));
        if (viewStep) {
            s.act();
            list->UpdateSessions();
        } else if (delivery == 2) {
            app->Freeze = true;
            s.act();
            deliverByBuses();
            app->Unfreeze(0);
            deliverByBuses();
        } else {
            s.act();
            if (delivery == 0)
                deliverByFirings();
            deliverByBuses();
        }
        // A record's command that holds the windows back lets them go a
        // moment later.
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze.load(); }));
        deliverByBuses();
        ASSERT_NO_FATAL_FAILURE(checkInvariants(*list, universe()));
        const std::string difference = firstDifference(fullListing(*list), fullListing(*freshBuildOf(*list)));
        ASSERT_EQ(difference, "") << "seed " << seed << " step " << step << ", " << settings();
    }

protected:
    // The clock stands still at msSinceEpoch in the system's zone. Before
    // SessionListFixture::SetUp.
    void holdClockAt(qint64 msSinceEpoch) {
        auto still = std::make_shared<ManualClock>(msSinceEpoch);
        still->followSystemZone();
        clock.emplace(std::move(still));
    }
    // The list's options set, its window shows it. At SetUp's end.
    void showList() {
        // The walk sets the list's own options, as the view state does when
        // it applies a view: a view left marked for applying would be
        // applied again over them at the next post of the project store.
        view().SessionBoxReloadNeeded = false;
        view().SortNeeded = false;
        window = std::make_unique<SessionListWalkWindow>(list.get());
        window->show();
    }

    std::optional<ScopedClock> clock;
    std::unique_ptr<SessionListWalkWindow> window;

public:
    std::vector<std::shared_ptr<Session>> deleted;  // by the walk, for the buses' deliveries
};
