// A signed-in start reads the records from the local sync database, and the
// account's rounding with them: the preferences file may not hold it (damaged
// and reset, written by a newer version, or written before a row imported in
// the last run, when that run was killed). No later cycle brings the row
// again until someone changes it, so a copy that kept its file's rounding
// would bill with it for good, and send it to the account at its next
// rounding change.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "settings/Preferences_o.h"
#include "tests/model/settings/SettingsFixture.h"

#include <functional>

namespace {

class RoundingReadAtSignIn : public RecordsOnCloud {
protected:
    void TearDown() override {
        if (mStarted)
            dravik->MyBroadcaster->DeRegister(mStarted.get());
        RecordsOnCloud::TearDown();
    }
    // The settings as the next start reads them from the preferences file.
    Preferences_o& start() {
        mStarted = std::make_shared<Preferences_o>();
        app->Prefs = mStarted;
        app->Prefs->Read();
        app->Prefs->WinPrefSyncCloud = true;
        return *app->Prefs;
    }
    static QString rounding(const Preferences_o& p) {
        return QStringLiteral("%1|%2|%3").arg(p.Rounding).arg(p.RoundIncr.load()).arg(p.RoundIncrMinimum.load());
    }
    std::shared_ptr<Preferences_o> mStarted;
};

TEST_F(RoundingReadAtSignIn, TheAccountsRoundingReachesTheSettings) {
    const struct {
        const char* name;
        std::function<void()> file;  // what the preferences file holds at the start
    } cases[] = {
        {"a file of the last run, written before its import",
         [] {
             TestFiles::writeFile(SettingsFixture::currentFile(),
                                  SettingsFixture::plist("<key>Rounding</key><string>down</string>"
                                                         "<key>RoundIncr</key><integer>6</integer>"
                                                         "<key>RoundIncrMinimum</key><integer>0</integer>"));
         }},
        {"a damaged file", [] { TestFiles::writeFile(SettingsFixture::currentFile(), "garbage<<"); }},
        {"a newer version's file",
         [] { TestFiles::writeFile(SettingsFixture::currentFile(), SettingsFixture::plist("<key>Mute</key><true/>", 17)); }},
        {"no file", [] { QFile::remove(SettingsFixture::currentFile()); }},
    };
    // The account rounds up to 15 minutes, with a 15-minute least: the row
    // the last run took from the other computers is in the database.
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundIncrMinimum = 15;
    app->Prefs->Update();
    written();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The support folder holds the sync database too: only the
        // preferences files go.
        for (const QString& name : QDir(SettingsFixture::supportFolder()).entryList({"*.plist"}, QDir::Files))
            QFile::remove(SettingsFixture::supportFolder() + "/" + name);
        c.file();
        Preferences_o& p = start();
        ASSERT_NE(rounding(p).toStdString(), "up|15|15") << "the file gave the account's rounding already";
        dravik->LoadFromLocalDB();
        flush();
        EXPECT_EQ(rounding(p).toStdString(), "up|15|15");
        // A rounding change here later sends the account's settings beside it.
        p.RoundIncrMinimum = 0;
        p.Update();
        written();
        EXPECT_EQ(peek->one("SELECT prop_value FROM private_data WHERE guid = 'PREFERENCES' AND prop_name = 'RoundIncr'")
                      .toStdString(),
                  "15");
        p.RoundIncrMinimum = 15;
        p.Update();
        written();
        dravik->MyBroadcaster->DeRegister(mStarted.get());
    }
}

}  // namespace
