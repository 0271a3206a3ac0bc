// The rounding settings that another computer of the account set arrive as a
// "PREF" row on the sync controller's bus: whatever the start found to read,
// and with every open window shown again when they change what it shows.

#include "core/changes/DataToFromSync.h"
#include "tests/support/TestFiles.h"
#include "tests/sync/settings/CloudSettingsFixture.h"

#include <QSignalSpy>

#include <functional>

namespace {

class PreferencesFollowTheCloud : public CloudSettingsFixture {
public:
    void TearDown() override {
        File::FileLoaded = false;
        CloudSettingsFixture::TearDown();
    }

    // A row as a sync cycle posts it after another computer changed the
    // rounding.
    void arrives(const QString& rounding, qint64 increment, qint64 minimum) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
        row->AddDataPrivate(QStringLiteral("Rounding"), rounding);
        row->AddDataPrivate(QStringLiteral("RoundIncr"), increment);
        row->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), minimum);
        app->Dravik->MyBroadcaster->BroadcastNow(QVariant::fromValue(row), nullptr);
    }
};

// What the start met where the settings are looked for.
struct StartRow {
    const char* name;
    std::function<void()> place;
};
void PrintTo(const StartRow& row, std::ostream* os) { *os << row.name; }

class RoundingFromTheCloud : public PreferencesFollowTheCloud, public ::testing::WithParamInterface<StartRow> {};

const StartRow kStarts[] = {
    // A new computer: the user signs in on the first run and the account's
    // first download brings the rounding the other computers bill with.
    {"NoFileAnywhere", [] {}},
    {"OnlyTheOldTextFile",
     [] {
         TestFiles::writeFile(SettingsFixture::configFolder() + "/Bellwick Preferences",
                              TestFiles::readFile(TestFiles::fixtures("settings/search/Bellwick Preferences")));
     }},
    {"ADamagedFile", [] { TestFiles::writeFile(SettingsFixture::currentFile(), "garbage<<"); }},
    {"ANewerVersionsFile",
     [] { TestFiles::writeFile(SettingsFixture::currentFile(), SettingsFixture::plist("<key>Mute</key><true/>", 17)); }},
    {"ACurrentFile",
     [] { TestFiles::writeFile(SettingsFixture::currentFile(), SettingsFixture::plist("<key>Mute</key><true/>")); }},
};

// D4: the row reaches the settings after every kind of start.
TEST_P(RoundingFromTheCloud, ReachesTheSettingsWhateverTheStartRead) {
    GetParam().place();
    readPrefs();
    // Values none of the files holds.
    arrives(QStringLiteral("up"), 7, 0);
    EXPECT_EQ(app->Prefs->Rounding, "up");
    EXPECT_EQ(app->Prefs->RoundIncr.load(), 7);
}

INSTANTIATE_TEST_SUITE_P(Preferences, RoundingFromTheCloud, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// D1, D3, D5: the windows are shown again exactly when the row changed a
// setting; an older copy's "dont" arrives as "none".
TEST_F(PreferencesFollowTheCloud, WindowsAreShownAgainWhenTheRoundingChanges) {
    const struct {
        const char* name;
        const char* rounding;
        qint64 increment;
        const char* roundingAfter;
        qint64 incrementAfter;
        int refreshes;
    } rows[] = {
        {"another mode and increment", "nearest", 15, "nearest", 15, 1},
        {"the same values", "nearest", 15, "nearest", 15, 0},
        {"letter case alone", "NEAREST", 15, "nearest", 15, 0},
        {"an older copy's dont", "Dont", 15, "none", 15, 1},
        {"the increment alone", "none", 6, "none", 6, 1},
    };
    TestFiles::writeFile(currentFile(), plist("<key>Rounding</key><string>down</string>"));
    readPrefs();
    File::FileLoaded = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QSignalSpy refreshed(app.get(), &App::allWindowsUpdateRequested);
        arrives(QString::fromLatin1(row.rounding), row.increment, 0);
        EXPECT_EQ(app->Prefs->Rounding, QString::fromLatin1(row.roundingAfter));
        EXPECT_EQ(app->Prefs->RoundIncr.load(), row.incrementAfter);
        EXPECT_EQ(refreshed.count(), row.refreshes);
        EXPECT_FALSE(app->Prefs->ChangeRequiresWindowsToUpdate.load());
    }
}

}  // namespace
