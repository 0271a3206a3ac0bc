// The rounding mode a preferences file holds, as another version or a hand
// edit may have left it. A mode the program doesn't round by would show as
// "None" on the Rounding page while the minimum still bills every short
// session as the minimum, and the cloud row made from it would be refused by
// the team's other computers, taking the increment and minimum with it.

#include "core/changes/DataToFromSync.h"
#include "settings/PrefsTextLines.h"
#include "tests/model/settings/SettingsFixture.h"
#include "tests/support/TestFiles.h"

namespace {

class RoundingModeFromTheFile : public SettingsFixture {};

TEST_F(RoundingModeFromTheFile, OnlyAModeThatRoundsIsTakenAndItReachesTheOtherComputers) {
    const struct {
        const char* name;
        QByteArray element;  // the mode as the file holds it
        const char* mode;    // the mode afterwards (the default is "down")
    } rows[] = {
        {"a mode no version had", "<string>sideways</string>", "down"},
        {"empty", "<string></string>", "down"},
        {"markup", "<string>&lt;b&gt;up&lt;/b&gt;</string>", "down"},
        {"a blank before the word", "<string> up</string>", "down"},
        {"another letter case", "<string>UP</string>", "UP"},
        {"the older word for none", "<string>Dont</string>", "none"},
        {"nearest", "<string>nearest</string>", "nearest"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(currentFile(), plist("<key>Rounding</key>" + row.element +
                                       "<key>RoundIncr</key><integer>15</integer>"
                                       "<key>RoundIncrMinimum</key><integer>30</integer>"
                                       "<key>Mute</key><true/>"));
        Preferences_o& p = readPrefs();
        EXPECT_EQ(p.Rounding, QString::fromLatin1(row.mode));
        EXPECT_EQ(p.RoundIncr.load(), 15);
        EXPECT_TRUE(p.Mute.load()) << "the settings after the mode are read";

        // Another computer of the account takes the row this one sends.
        auto peer = std::make_shared<Preferences_o>();
        peer->Rounding = QStringLiteral("nearest");
        peer->RoundIncr = 6;
        peer->RoundIncrMinimum = 0;
        peer->ReceiveBC(QVariant::fromValue(p.SyncExport()));
        EXPECT_EQ(peer->Rounding.compare(QString::fromLatin1(row.mode), Qt::CaseInsensitive), 0) << peer->Rounding.toStdString();
        EXPECT_EQ(peer->RoundIncr.load(), 15);
        EXPECT_EQ(peer->RoundIncrMinimum.load(), 30);
    }
}

// The old line-per-value file holds the mode on its fifth line.
TEST_F(RoundingModeFromTheFile, TheOldTextFileKeepsOnlyAModeThatRounds) {
    const struct {
        const char* line;
        const char* mode;
    } rows[] = {{"sideways", "down"}, {"", "down"}, {"Nearest", "Nearest"}, {"DONT", "none"}};
    QStringList lines =
        QString::fromUtf8(TestFiles::readFile(TestFiles::fixtures(QStringLiteral("settings/oldtext/version1.txt"))))
            .split(QLatin1Char('\n'));
    ASSERT_EQ(lines.value(4), "nearest");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        lines[4] = QString::fromLatin1(row.line);
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->SetDefaultPrefs();
        PrefsTextLines text(lines);
        app->Prefs->Read_Text(text);
        EXPECT_EQ(app->Prefs->Rounding, QString::fromLatin1(row.mode));
        EXPECT_EQ(app->Prefs->RoundIncr.load(), 15);
        EXPECT_EQ(app->Prefs->SessionNotesText, "Notes of version 1") << "the lines after the mode are read";
    }
}

}  // namespace
