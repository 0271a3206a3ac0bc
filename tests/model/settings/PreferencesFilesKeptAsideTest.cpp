// A preferences file this program can't use (damaged, or written by a newer
// version) is replaced by the defaults at the next write; what it held is
// kept beside it. Each such file is kept, not only the last one: a second
// bad start must not take away the copy of the first.

#include "tests/model/settings/SettingsFixture.h"

namespace {

class PreferencesFilesKeptAside : public SettingsFixture {};

TEST_F(PreferencesFilesKeptAside, EveryUnusableFileOutlivesTheNextOne) {
    const QByteArray damaged1 = "garbage<< first";
    const QByteArray damaged2 = "garbage<< second";
    const QByteArray newer1 = plist("<key>MoneySymbol</key><string>kr</string>", 17);
    const QByteArray newer2 = plist("<key>MoneySymbol</key><string>zl</string>", 17);
    const struct {
        const char* name;
        QByteArray first;
        QByteArray second;
    } rows[] = {
        {"DamagedTwice", damaged1, damaged2},
        {"NewerTwice", newer1, newer2},
        {"DamagedThenNewer", damaged1, newer1},
        {"NewerThenDamaged", newer1, damaged1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(supportFolder()).removeRecursively();
        // One start meets the first file and writes the defaults over it;
        // a later start meets the second and writes over that.
        writeFile(currentFile(), row.first);
        readPrefs();
        ASSERT_TRUE(app->Prefs->Write());
        writeFile(currentFile(), row.second);
        readPrefs();
        ASSERT_TRUE(app->Prefs->Write());
        EXPECT_FALSE(filesHolding(row.second).isEmpty()) << "the second file is gone";
        EXPECT_FALSE(filesHolding(row.first).isEmpty()) << "the copy of the first file was written over";
    }
}

// The same newer file met by starts that quit without writing is kept once,
// not once per start.
TEST_F(PreferencesFilesKeptAside, TheSameFileMetAgainIsKeptOnce) {
    const QByteArray newer = plist("<key>MoneySymbol</key><string>kr</string>", 17);
    writeFile(currentFile(), newer);
    readPrefs();
    readPrefs();
    readPrefs();
    ASSERT_TRUE(app->Prefs->Write());
    EXPECT_EQ(filesHolding(newer).size(), 1);
}

}  // namespace
