// A count of backups to keep past the largest the program keeps, in a
// preferences file another program or a hand edit left. The preferences
// window keeps the largest for such a number; the file must not give the
// default instead, or the next backup run deletes every copy past the 20th
// of the thousands the user asked to keep.

#include "tests/model/settings/SettingsFixture.h"

namespace {

class BackupsToKeepPastTheLargest : public SettingsFixture {};

// 08-r16 A2
TEST_F(BackupsToKeepPastTheLargest, ReadAsTheLargestAndKeptSo) {
    const struct {
        const char* element;
        int64_t kept;
    } rows[] = {
        {"<integer>10001</integer>", 10000},
        {"<integer>100000</integer>", 10000},
        {"<integer>99999999999</integer>", 10000},
        {"<integer>10000</integer>", 10000},
        {"<integer>9999</integer>", 9999},
        // Below one stays refused: no count of backups is none.
        {"<integer>0</integer>", 20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        QDir(supportFolder()).removeRecursively();
        writeFile(currentFile(), plist(QByteArray("<key>BackupNumberToKeep</key>") + row.element +
                                       "<key>WeekStartDay</key><integer>2</integer>"));
        Preferences_o& p = readPrefs();
        EXPECT_EQ(p.BackupNumberToKeep.load(), row.kept);
        EXPECT_EQ(p.WeekStartDay.load(), 2);  // the setting after it is still read
        // Written back and read at the next start: the same count.
        p.Write();
        EXPECT_EQ(readPrefs().BackupNumberToKeep.load(), row.kept);
    }
}

}  // namespace
