#include "integrations/calendar/ALCalendarKit.h"

#include "core/App.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "platform/UserFolders.h"

#include <atomic>
#include <mutex>

namespace {

struct Layer {
    std::unique_ptr<std::once_flag> once = std::make_unique<std::once_flag>();
    std::shared_ptr<ALCalendarStore> systemStore;
    std::atomic<bool> initialized{false};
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

bool InitializedForTests() {
    return layer().initialized.load();
}

}  // namespace detail

}  // namespace ALCalendarKit
