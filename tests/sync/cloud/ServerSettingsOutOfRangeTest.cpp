// The sync server's settings come down as text in the local database; a value
// far outside what any server would send must still give a sane timer and a
// sane schema check, never a wrapped-around number.
#include "tests/sync/cloud/CloudFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kHuge = "99999999999999999999";  // past the 64-bit range

// Cases D1-D3.
TEST(ServerSettingsOutOfRange, TheTimerPeriodStaysWithinItsLongest) {
    struct Row {
        const char* delay;
        int64_t errors;
        int64_t period;
    };
    const Row rows[] = {
        {kHuge, 0, 1200000},                  // D1
        {kHuge, 2, 1200000},                  // D1
        {"9223372036854775807", 3, 1200000},  // D2
        {"30", 1000000000000000, 1200000},    // D3
        {"0", 1000000000000000, 1200000},     // D3
    };
    for (const Row& r : rows)
        EXPECT_EQ(DravikBase::NextPeriodMs(QString::fromLatin1(r.delay), r.errors), r.period)
            << r.delay << " / " << r.errors;
}

class ServerSettings : public CloudFixture {
protected:
    void setProperty(const QString& name, const QString& value) {
        peek->exec(QStringLiteral("DELETE FROM global_properties WHERE prop_name = '%1'").arg(name));
        peek->exec(QStringLiteral("INSERT INTO global_properties VALUES ('%1', '%2')").arg(name, value));
    }
};

// Case D4: the period a real cycle sets on the timer.
TEST_F(ServerSettings, AHugeDelaySetsTheLongestPeriod) {
    helperSays("BWSYNCOK\n");
    setProperty("k_Sync_Frequency_Delay_After_Change", kHuge);
    ASSERT_TRUE(cycle());
    EXPECT_EQ(dravik->mTimer->interval(), 1200000);
    EXPECT_TRUE(dravik->mTimer->isActive());
}

// Cases D5-D6.
TEST_F(ServerSettings, SchemaVersionsOutOfRange) {
    const std::pair<const char*, bool> rows[] = {{kHuge, true}, {"-6", false}};
    for (const auto& [version, newer] : rows) {
        dravik->SchemaMismatch = false;
        setProperty("k_Local_SQLite_Schema_Ver", version);
        EXPECT_EQ(dravik->IsSchemaMismatched(), newer) << version;
    }
    dravik->SchemaMismatch = false;
}

// A server's text in digits other than 0-9 (Arabic-Indic, full-width, a
// superscript) holds no number this program reads: it counts as none, never
// as a number past the 64-bit range, which would stretch the timer to its
// longest and call every schema newer, so that the program would demand an
// update and quit.
TEST_F(ServerSettings, DigitsOtherThanAsciiReadAsNoNumber) {
    struct Row {
        const char* text;  // UTF-8
        int64_t number;
    };
    const Row rows[] = {
        {"\u0663\u0660", 0},        // Arabic-Indic 30
        {"\uFF16", 0},               // full-width 6
        {"\u00B9\u00B2", 0},        // superscript 12
        {"\u0969\u0966", 0},        // Devanagari 30
        {"3\u0660", 3},              // ASCII 3, then another script's 0
    };
    for (const Row& r : rows)
        EXPECT_EQ(DravikBase::PropertyNumber(QString::fromUtf8(r.text)), r.number) << r.text;

    // Through a real cycle: the default period and no schema mismatch.
    helperSays("BWSYNCOK\n");
    setProperty("k_Sync_Frequency_Delay_After_Change", QString::fromUtf8("\u0663\u0660"));
    setProperty("k_Local_SQLite_Schema_Ver", QString::fromUtf8("\u0666"));
    dravik->SchemaMismatch = false;
    ASSERT_TRUE(cycle());
    EXPECT_EQ(dravik->mTimer->interval(), 60000);
    EXPECT_FALSE(dravik->SchemaMismatch) << "a version in other digits is no newer schema";
    dravik->SchemaMismatch = false;
}

// Case D7: a frequency no absence can pass asks for nothing on activation.
TEST_F(ServerSettings, AHugeFrequencyMakesNoEarlyCheck) {
    helperSays("BWSYNCOK\n");
    setProperty("k_Sync_Frequency_Secs", kHuge);
    dravik->HaveLocalChangesToUpload = true;
    dravik->AppActivated(86400);
    EXPECT_FALSE(dravik->SyncThreadRunning());
    dravik->HaveLocalChangesToUpload = false;
}

}  // namespace
