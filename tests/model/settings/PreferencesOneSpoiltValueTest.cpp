// A preferences file the program wrote itself, with one value spoilt (by a
// hand edit, a disk fault or another version), still gives every other
// setting back: one value the reader can't take must not stop the read, reset
// the rest or make the user a first-time user.

#include "tests/model/settings/SettingsFixture.h"

#include <QRegularExpression>

#include <functional>

namespace {

class PreferencesOneSpoiltValue : public SettingsFixture {};

// Settings spread over the whole file, with values no default holds.
struct Sentinel {
    const char* key;
    std::function<void(Preferences_o&)> set;
    std::function<bool(const Preferences_o&)> holds;
};

const Sentinel kSentinels[] = {
    {"RoundIncr", [](Preferences_o& p) { p.RoundIncr = 15; },
     [](const Preferences_o& p) { return p.RoundIncr.load() == 15; }},
    {"Mute", [](Preferences_o& p) { p.Mute = true; }, [](const Preferences_o& p) { return p.Mute.load(); }},
    {"TaxRate1", [](Preferences_o& p) { p.TaxRate1 = 19.25; },
     [](const Preferences_o& p) { return p.TaxRate1.load() == 19.25; }},
    {"InvoiceNumber", [](Preferences_o& p) { p.InvoiceNumber = QStringLiteral("1043"); },
     [](const Preferences_o& p) { return p.InvoiceNumber == QLatin1String("1043"); }},
    {"BackupNumberToKeep", [](Preferences_o& p) { p.BackupNumberToKeep = 33; },
     [](const Preferences_o& p) { return p.BackupNumberToKeep.load() == 33; }},
    {"MacMenuLetTextSize", [](Preferences_o& p) { p.MacMenuLetTextSize = 14; },
     [](const Preferences_o& p) { return p.MacMenuLetTextSize.load() == 14; }},
};

// What a spoilt value may look like in place of the one written.
const char* const kSpoilt[] = {
    "<string>zz&lt;q</string>",
    "<integer>999999999999999999999999</integer>",
    "<real>-nan</real>",
    "<true/>",
    "<dict/>",
    "<array><string>x</string></array>",
};

TEST_F(PreferencesOneSpoiltValue, CostsNoOtherSetting) {
    Preferences_o& first = readPrefs();
    for (const Sentinel& s : kSentinels)
        s.set(first);
    ASSERT_TRUE(first.Write());
    const QString written = QString::fromUtf8(TestFiles::readFile(currentFile()));

    // Each entry: its key and its value element, as the writer left them.
    static const QRegularExpression entry(QStringLiteral("<key>([^<]*)</key>(<(\\w+)/>|<(\\w+)>[^<]*</\\4>)"));
    int entries = 0;
    for (auto it = entry.globalMatch(written); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString key = m.captured(1);
        // A newer version's number refuses the file whole, by design.
        if (key == QLatin1String("PreferenceVersion"))
            continue;
        ++entries;
        for (const char* spoilt : kSpoilt) {
            SCOPED_TRACE(key.toStdString() + " = " + spoilt);
            QString bytes = written;
            bytes.replace(m.capturedStart(2), m.capturedLength(2), QString::fromLatin1(spoilt));
            notices.clear();
            writeFile(currentFile(), bytes.toUtf8());
            Preferences_o& p = readPrefs();
            EXPECT_TRUE(notices.isEmpty()) << "reported as damaged";
            EXPECT_FALSE(p.NewUser.load()) << "taken for a first-time user";
            for (const Sentinel& s : kSentinels)
                if (key.compare(QLatin1String(s.key), Qt::CaseInsensitive) != 0)
                    EXPECT_TRUE(s.holds(p)) << s.key << " lost";
        }
    }
    // The file the program writes holds well over a hundred entries.
    EXPECT_GT(entries, 100);
}

// A UTF-8 byte-order mark before the declaration, as editors save a file.
TEST_F(PreferencesOneSpoiltValue, AByteOrderMarkCostsNothing) {
    Preferences_o& first = readPrefs();
    for (const Sentinel& s : kSentinels)
        s.set(first);
    ASSERT_TRUE(first.Write());
    writeFile(currentFile(), "\xEF\xBB\xBF" + TestFiles::readFile(currentFile()));
    Preferences_o& p = readPrefs();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(p.NewUser.load());
    for (const Sentinel& s : kSentinels)
        EXPECT_TRUE(s.holds(p)) << s.key << " lost";
}

}  // namespace

namespace {

// A hand edit may leave a comment, or a processing instruction, between a
// key and its value: the pairs after it still pair up.
TEST_F(PreferencesOneSpoiltValue, AnythingBetweenAKeyAndItsValuePairsNoOtherWay) {
    for (const char* between : {"<!-- was 1 -->", "\n\t", "<?edit by hand?>", "<!---->"}) {
        SCOPED_TRACE(between);
        notices.clear();
        writeFile(currentFile(), plist(QByteArray("<key>RoundIncr</key>") + between +
                                       "<integer>15</integer><key>Mute</key><true/>"
                                       "<key>MoneySymbol</key><string>kr</string>"));
        Preferences_o& p = readPrefs();
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_EQ(p.RoundIncr.load(), 15);
        EXPECT_TRUE(p.Mute.load());
        EXPECT_EQ(p.MoneySymbol, "kr");
        EXPECT_FALSE(p.NewUser.load());
    }
}

}  // namespace
