#pragma once

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/CallLater.h"
#include "model/stores/Stores.h"

// What the program's event loop does soon after a command returns: the posts
// left waiting on the stores' buses, and through the deferred calls on each
// record's own bus, are delivered. Call it outside the timings, before the
// run's records are let go. Left waiting, the posts hold one run's records
// alive through the next run, which then works on fresh memory and a larger
// heap where the program reuses its own.
inline void deliverWaitingPosts(const App& app) {
    // A delivery may post again (a store's post after a session's): twice.
    for (int round = 0; round < 2; ++round) {
        for (const auto& bus : Stores::Buses(app))
            bus->ProcessQueue(true);
        CallLater::ProcessQueue();
    }
}
