// A whole-number setting whose value in the file holds no number at all (a
// hand edit, a word another writer put there) keeps its default: read as 0
// it would be a choice the user never made — StopOthers 0 leaves every other
// timer running beside a new one, CheckUpdatesMode 0 never looks for updates.

#include "tests/model/settings/SettingsFixture.h"

#include <functional>

namespace {

class TextsThatAreNoNumbers : public SettingsFixture {};

TEST_F(TextsThatAreNoNumbers, KeepTheDefault) {
    const auto stopOthers = [](Preferences_o& p) { return p.StopOthers.load(); };
    const struct {
        const char* key;
        const char* element;
        std::function<int64_t(Preferences_o&)> setting;
        int64_t expected;
    } rows[] = {
        {"StopOthers", "<string>zz</string>", stopOthers, 2},
        {"StopOthers", "<integer/>", stopOthers, 2},
        {"StopOthers", "<string></string>", stopOthers, 2},
        {"StopOthers", "<string>never</string>", stopOthers, 2},
        // A number is read, also with words after it.
        {"StopOthers", "<integer>0</integer>", stopOthers, 0},
        {"StopOthers", "<string> 1 </string>", stopOthers, 1},
        {"CheckUpdatesMode", "<string>weekly</string>", [](Preferences_o& p) { return p.CheckUpdatesMode.load(); }, 2},
        {"ShowDurationAs", "<string>:</string>", [](Preferences_o& p) { return int64_t(p.ShowDurationAs.load()); }, 1},
        {"Notifications_TimingDuration", "<string>half an hour</string>",
         [](Preferences_o& p) { return p.Notifications_TimingDuration.load(); }, 30},
        {"Notifications_TimingDuration", "<string>45 minutes</string>",
         [](Preferences_o& p) { return p.Notifications_TimingDuration.load(); }, 45},
        {"MacMenuLetTextSize", "<string>big</string>", [](Preferences_o& p) { return p.MacMenuLetTextSize.load(); }, 12},
        {"MenuLetNameMaxLength", "<true/>",
         [](Preferences_o& p) { return int64_t(p.MenuLetNameMaxLength.load()); }, 17},
        {"WarnIdleTicks", "<string>zz</string>", [](Preferences_o& p) { return p.WarnIdleTicks.load(); }, 18000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.element);
        notices.clear();
        writeFile(currentFile(), plist(QByteArray("<key>") + row.key + "</key>" + row.element +
                                       "<key>Mute</key><true/>"));
        Preferences_o& p = readPrefs();
        EXPECT_EQ(row.setting(p), row.expected);
        EXPECT_TRUE(p.Mute.load()) << "the setting beside it is read";
        EXPECT_TRUE(notices.isEmpty());
    }
}

}  // namespace
