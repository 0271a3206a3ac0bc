/*
 * Hands out one calendar store for the whole process. GetStore tests the safe modes first, then a
 * store set by tests, and only then makes the folder store, so safe mode wins even over a test
 * store. All state sits in one function-local Layer, which the test hooks change.
 */
#include "integrations/calendar/ALCalendarKit.h"

#include "core/App.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "platform/UserFolders.h"

#include <atomic>
#include <mutex>

namespace {

struct Layer {
    // Held by pointer because a once_flag can be neither reset nor assigned; ResetForTests arms
    // the set-up again by putting a new flag here.
    std::unique_ptr<std::once_flag> once = std::make_unique<std::once_flag>();
    std::shared_ptr<ALCalendarStore> systemStore;
    std::atomic<bool> initialized{false};
    std::mutex testLock;
    std::shared_ptr<ALCalendarStore> testStore;
};

Layer& layer() {
    static Layer l;
    return l;
}

}  // namespace

namespace ALCalendarKit {

std::shared_ptr<ALCalendarStore> GetStore() {
    if (const App* app = App::instance()) {
        if (app->SafeMode.load() || app->SafeModeForCalendarSync.load())
            return nullptr;
    }
    Layer& l = layer();
    {
        // Released before call_once, so opening the folder never happens under this lock.
        std::lock_guard<std::mutex> hold(l.testLock);
        if (l.testStore)
            return l.testStore;
    }
    // Tried once, whatever its outcome; callers meanwhile wait for it, so no
    // one sees a half-made store.
    std::call_once(*l.once, [&l] {
        l.initialized = true;
        l.systemStore = FolderCalendarStore::Open(UserFolders::calendars());
    });
    return l.systemStore;
}

namespace detail {

void ResetForTests() {
    Layer& l = layer();
    l.systemStore.reset();
    l.initialized = false;
    l.once = std::make_unique<std::once_flag>();
}

void UseStoreForTests(std::shared_ptr<ALCalendarStore> store) {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.testLock);
    l.testStore = std::move(store);
}

bool InitializedForTests() {
    return layer().initialized.load();
}

}  // namespace detail

}  // namespace ALCalendarKit
