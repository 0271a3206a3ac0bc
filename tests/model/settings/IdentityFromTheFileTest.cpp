// The user's name and initials as a preferences file holds them. The
// program finds this computer's user among the team members and on the
// sessions by them: an empty name or empty initials from a hand-edited file
// or another version would leave the user's sessions with no one's name.
// The data file's opening makes the local team member under the name the
// settings give; the sign-in looks that member up by the stored name to
// turn it into the cloud member: the two must be one name, or the user's
// sessions stay with a local member after the sign-in.

#include "tests/model/settings/SettingsFixture.h"

namespace {

class IdentityFromTheFile : public SettingsFixture {};

TEST_F(IdentityFromTheFile, AnEmptyNameOrInitialsGetWhatAFirstStartGives) {
    const QByteArray savedUser = qgetenv("USER");
    qputenv("USER", "jdoe");
    const struct {
        const char* name;
        const char* initials;
        const char* nameAfter;
        const char* initialsAfter;
    } rows[] = {
        {"Dana Lee", "", "Dana Lee", "DL"},
        {"", "DL", "jdoe", "DL"},
        {"", "", "jdoe", "j"},
        {"Dana Lee", "D.L.", "Dana Lee", "D.L."},
        {"Nil", "N", "Nil", "N"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " / " + row.initials);
        writeFile(currentFile(), plist(QByteArray("<key>UserName</key><string>") + row.name +
                                       "</string><key>UserInitials</key><string>" + row.initials +
                                       "</string><key>Mute</key><true/>"));
        Preferences_o& p = readPrefs();
        EXPECT_EQ(p.GetUserName(), QString::fromUtf8(row.nameAfter));
        EXPECT_EQ(p.GetUserNameLocal(), QString::fromUtf8(row.nameAfter)) << "the name the sign-in looks up";
        EXPECT_EQ(p.UserInitials, QString::fromUtf8(row.initialsAfter));
        EXPECT_EQ(p.GetUserInitials(), QString::fromUtf8(row.initialsAfter));
        EXPECT_TRUE(p.Mute.load()) << "the rest of the file is read";
    }
    qputenv("USER", savedUser);
}

}  // namespace
