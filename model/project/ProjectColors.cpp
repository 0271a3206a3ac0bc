/*
 * Steps a stored index round a fixed table and saves it before returning; with no preferences to
 * hold it, every call gives the first colour.
 */
#include "model/project/ProjectColors.h"

#include "app/App.h"
#include "settings/Preferences_o.h"

#include <array>

namespace {
constexpr std::array<uint32_t, 12> kPalette = {
    0x4A90D9, 0xE2574C, 0x50B86C, 0xF5A623, 0x9B59B6, 0x1ABC9C,
    0xE67E22, 0x34495E, 0xD35400, 0x16A085, 0xC0392B, 0x8E44AD,
};
}  // namespace

uint32_t ProjectColors::GetNextProjectColor() {
    App* app = App::instance();
    int64_t last = (app && app->Prefs) ? app->Prefs->LastProjectColorIndex.load() : -1;
    // A stored 4 gives 5; 11, the last index, wraps to 0, and so does a negative one.
    const int64_t next = (last < 0 || last + 1 >= int64_t(kPalette.size())) ? 0 : last + 1;
    if (app && app->Prefs)
        app->Prefs->LastProjectColorIndex = next;
    return kPalette[size_t(next)];
}
