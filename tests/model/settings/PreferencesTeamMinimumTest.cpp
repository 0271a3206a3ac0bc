// The shortest rounded duration the team set on another computer is the one
// this computer bills with, whatever older form of the setting its own
// preferences file still carried.

#include "core/changes/DataToFromSync.h"
#include "tests/model/settings/SettingsFixture.h"

namespace {

std::shared_ptr<DataToFromSync> roundingRow(const QString& mode, qint64 incr, qint64 minimum) {
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
    row->AddDataPrivate(QStringLiteral("Rounding"), mode);
    row->AddDataPrivate(QStringLiteral("RoundIncr"), incr);
    row->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), minimum);
    return row;
}

struct MinimumRow {
    const char* name;
    const char* under;      // the older "RoundWhenUnder" the file carried
    qint64 minimumRead;     // what reading the file made of the minimum
    qint64 incr, minimum;   // the team's row
};
void PrintTo(const MinimumRow& row, std::ostream* os) { *os << row.name; }

class TeamMinimum : public SettingsFixture, public ::testing::WithParamInterface<MinimumRow> {};

// C7: the file's "RoundWhenUnder" turns its own minimum into a value once, at
// the read. A row from the team later in the run brings its own minimum: a
// 30-minute minimum set to 0 here bills a 5-minute call as 5 minutes, and a
// minimum of 0 made the increment bills it as 15.
const MinimumRow kMinimums[] = {
    {"DownKeepsTheTeamsThirty", "down", 0, 15, 30},
    {"NoneKeepsTheTeamsThirty", "none", 0, 15, 30},
    {"UpKeepsTheTeamsZero", "up", 15, 6, 0},
    {"UpKeepsTheTeamsTen", "Up", 15, 6, 10},
};

TEST_P(TeamMinimum, StandsOverTheFilesOlderForm) {
    const MinimumRow& row = GetParam();
    writeFile(currentFile(), plist("<key>Rounding</key><string>up</string>"
                                   "<key>RoundIncr</key><integer>15</integer>"
                                   "<key>RoundIncrMinimum</key><integer>7</integer>"
                                   "<key>RoundWhenUnder</key><string>" +
                                   QByteArray(row.under) + "</string>"));
    Preferences_o& p = readPrefs();
    ASSERT_EQ(p.RoundIncrMinimum.load(), row.minimumRead);
    p.ReceiveBC(QVariant::fromValue(roundingRow(QStringLiteral("up"), row.incr, row.minimum)));
    EXPECT_EQ(p.RoundIncr.load(), row.incr);
    EXPECT_EQ(p.RoundIncrMinimum.load(), row.minimum);
    // And the row this computer sends on carries the team's minimum too.
    const auto out = p.SyncExport();
    EXPECT_EQ(out->GetPrivateData()->value(QStringLiteral("RoundIncrMinimum")).toLongLong(), row.minimum);
    ASSERT_TRUE(p.Write());
    EXPECT_EQ(readPrefs().RoundIncrMinimum.load(), row.minimum);
}

INSTANTIATE_TEST_SUITE_P(Preferences, TeamMinimum, ::testing::ValuesIn(kMinimums),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
