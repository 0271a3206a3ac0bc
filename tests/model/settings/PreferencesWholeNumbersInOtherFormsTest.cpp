// A whole number another program or a hand edit wrote in another form than
// plain digits is read as the number it names, never as its first digits: a
// count of backups of "1e3" read as 1 lets the next rotation delete every
// backup but one, an increment of "1.5e1" read as 1 rounds every session
// by one minute instead of fifteen.

#include "tests/model/settings/SettingsFixture.h"
#include "tests/support/ScopedLocale.h"

#include <functional>

namespace {

class WholeNumbersInOtherForms : public SettingsFixture {};

TEST_F(WholeNumbersInOtherForms, AreReadAsTheNumberTheyName) {
    const auto backups = [](Preferences_o& p) { return p.BackupNumberToKeep.load(); };
    const auto increment = [](Preferences_o& p) { return p.RoundIncr.load(); };
    const auto idle = [](Preferences_o& p) { return p.CloudSyncIdleTime.load(); };
    const struct {
        const char* name;
        const char* key;
        const char* element;
        std::function<int64_t(Preferences_o&)> setting;
        int64_t expected;
    } rows[] = {
        {"BackupsWithAnExponent", "BackupNumberToKeep", "<integer>1e3</integer>", backups, 1000},
        {"BackupsAsAReal", "BackupNumberToKeep", "<real>30.</real>", backups, 30},
        {"BackupsWithAFraction", "BackupNumberToKeep", "<integer>20.7</integer>", backups, 20},
        {"BackupsWithAPlus", "BackupNumberToKeep", "<integer>+30</integer>", backups, 30},
        {"BackupsAsAString", "BackupNumberToKeep", "<string>45</string>", backups, 45},
        {"IncrementWithAnExponent", "RoundIncr", "<integer>1.5e1</integer>", increment, 15},
        {"IncrementWithACapitalExponent", "RoundIncr", "<integer>6E0</integer>", increment, 6},
        {"IncrementWithAFractionOfAMinute", "RoundIncr", "<integer>15.5</integer>", increment, 15},
        {"IdleTimeWithAnExponent", "CloudSyncIdleTime", "<integer>4.5e1</integer>", idle, 45},
        // Far past the setting's span: refused, the default stays.
        {"IdleTimeBeyondItsSpan", "CloudSyncIdleTime", "<integer>1e30</integer>", idle, 30},
        {"IdleTimeBeyondADouble", "CloudSyncIdleTime", "<integer>1e400</integer>", idle, 30},
        // Below a double's smallest: none, and no count of backups is none.
        {"BackupsBelowADouble", "BackupNumberToKeep", "<integer>5e-400</integer>", backups, 20},
    };
    // The file's numbers use "." whatever the locale the program runs in.
    for (const char* locale : {"en_US", "de_DE"}) {
        const ScopedLocale inLocale(QString::fromLatin1(locale));
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(locale) + " " + row.name);
            QDir(supportFolder()).removeRecursively();
            writeFile(currentFile(), plist(QByteArray("<key>") + row.key + "</key>" + row.element));
            EXPECT_EQ(row.setting(readPrefs()), row.expected);
        }
    }
}

}  // namespace
