// A choice stored outside the rows its popup or radio group offers (a file of
// another version, a value a cloud row brought) is left as it is by a visit
// of the window: the user chose nothing, so nothing is stored, not even the
// row the popup fell back to.

#include "tests/windows/preferences/PrefWinFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinChoicesOutsideTheirRows : public PrefWinFixture {};

// 39r9-D8 (added after reading the tests: the visits of the held suite store
// choices inside their rows only).
TEST_F(PrefWinChoicesOutsideTheirRows, AVisitStoresNone) {
    const struct {
        const char* name;
        const char* page;
        std::function<void(Preferences_o&, int64_t)> store;
        std::function<int64_t(const Preferences_o&)> read;
        int64_t stored;
    } rows[] = {
        {"week start 9", "tbGeneral", [](Preferences_o& p, int64_t v) { p.WeekStartDay = int(v); },
         [](const Preferences_o& p) { return int64_t(p.WeekStartDay); }, 9},
        {"week start 0", "tbGeneral", [](Preferences_o& p, int64_t v) { p.WeekStartDay = int(v); },
         [](const Preferences_o& p) { return int64_t(p.WeekStartDay); }, 0},
        {"duration style 3", "tbGeneral", [](Preferences_o& p, int64_t v) { p.ShowDurationAs = int(v); },
         [](const Preferences_o& p) { return int64_t(p.ShowDurationAs); }, 3},
        {"when starting 4", "tbGeneral", [](Preferences_o& p, int64_t v) { p.StopOthers = int(v); },
         [](const Preferences_o& p) { return int64_t(p.StopOthers); }, 4},
        {"update schedule 7", "tbUpdate", [](Preferences_o& p, int64_t v) { p.CheckUpdatesMode = int(v); },
         [](const Preferences_o& p) { return int64_t(p.CheckUpdatesMode); }, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.store(*app->Prefs, row.stored);
        Pref_win* w = openOn(row.page);
        EXPECT_EQ(row.read(*app->Prefs), row.stored) << "the window open";
        w->close();
        EXPECT_EQ(row.read(*app->Prefs), row.stored) << "the window closed";
        delete w;
        row.store(*app->Prefs, 1);
    }
}

}  // namespace
