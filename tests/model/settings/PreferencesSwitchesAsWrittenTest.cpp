// An on/off setting in a preferences file that this program did not write
// itself (a hand edit, another platform's property-list tools, an older
// version) is read as it was meant: "YES" and "1" are on, "NO" and "0" off.
// A value that says neither keeps the setting's default, as an unusable
// number does: automatic backups are not switched off by a spoilt value.

#include "tests/model/settings/SettingsFixture.h"

namespace {

class SwitchesAsWritten : public SettingsFixture {};

enum Meant { On, Off, Default };

TEST_F(SwitchesAsWritten, AreReadAsMeant) {
    const struct {
        const char* element;
        Meant meant;
    } rows[] = {
        {"<true/>", On},
        {"<false/>", Off},
        {"<string>YES</string>", On},
        {"<string>yes</string>", On},
        {"<string> True </string>", On},
        {"<integer>1</integer>", On},
        {"<string>NO</string>", Off},
        {"<string>no</string>", Off},
        {"<string>FALSE</string>", Off},
        {"<integer>0</integer>", Off},
        {"<string>zz</string>", Default},
        {"<string/>", Default},
        {"<real>nan</real>", Default},
        {"<dict/>", Default},
    };
    // Backup is on by default, Mute off: a value read as "off" for every
    // spoilt one would show on the first, one read as "on" on the second.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        notices.clear();
        writeFile(currentFile(), plist(QByteArray("<key>Backup</key>") + row.element + "<key>Mute</key>" +
                                       row.element + "<key>RoundIncr</key><integer>15</integer>"));
        Preferences_o& p = readPrefs();
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_EQ(p.RoundIncr.load(), 15);
        EXPECT_FALSE(p.NewUser.load());
        EXPECT_EQ(p.Backup.load(), row.meant != Off) << "Backup";
        EXPECT_EQ(p.Mute.load(), row.meant == On) << "Mute";
    }
}

}  // namespace
