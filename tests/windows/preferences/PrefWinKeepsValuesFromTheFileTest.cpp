// Opening the preferences window and closing it without touching a control
// must leave every setting as the preferences file held it. Several controls
// span less than the file does (a slider's range, a text field's length or
// mask, a popup's rows), and loading a value into such a control must not
// store the control's cut value back in its place.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinKeepsValuesFromTheFile : public PrefWinFixture {
protected:
    void SetUp() override {
        PrefWinFixture::SetUp();
        app->Prefs->SetDefaultProject(website);
    }
};

struct Row {
    const char* name;
    std::function<void(Preferences_o&)> set;
    std::function<QString(const Preferences_o&)> read;
    const char* expected;  // the value as the file held it
};

QString number(double v) { return QString::number(v, 'g', 12); }

const Row kRows[] = {
    // The list text size: the slider spans 5.5 to 19 points in half points.
    {"list text 4 pt", [](Preferences_o& p) { p.SetListBoxFontSize(4); },
     [](const Preferences_o& p) { return number(p.ListBoxFontSize()); }, "4"},
    {"list text 72 pt", [](Preferences_o& p) { p.SetListBoxFontSize(72); },
     [](const Preferences_o& p) { return number(p.ListBoxFontSize()); }, "72"},
    {"list text 11.25 pt", [](Preferences_o& p) { p.SetListBoxFontSize(11.25); },
     [](const Preferences_o& p) { return number(p.ListBoxFontSize()); }, "11.25"},
    {"list text 12.5 pt", [](Preferences_o& p) { p.SetListBoxFontSize(12.5); },
     [](const Preferences_o& p) { return number(p.ListBoxFontSize()); }, "12.5"},
    // The menu-bar text size: the slider's four steps write 9, 11, 13 or 18.
    {"menu-bar text 12", [](Preferences_o& p) { p.MacMenuLetTextSize = 12; },
     [](const Preferences_o& p) { return number(p.MacMenuLetTextSize); }, "12"},
    {"menu-bar text 15", [](Preferences_o& p) { p.MacMenuLetTextSize = 15; },
     [](const Preferences_o& p) { return number(p.MacMenuLetTextSize); }, "15"},
    {"menu-bar text 0", [](Preferences_o& p) { p.MacMenuLetTextSize = 0; },
     [](const Preferences_o& p) { return number(p.MacMenuLetTextSize); }, "0"},
    {"menu-bar text 10000", [](Preferences_o& p) { p.MacMenuLetTextSize = 10000; },
     [](const Preferences_o& p) { return number(p.MacMenuLetTextSize); }, "10000"},
    // The longest name's field takes two digits.
    {"longest name 150", [](Preferences_o& p) { p.MenuLetNameMaxLength = 150; },
     [](const Preferences_o& p) { return number(p.MenuLetNameMaxLength); }, "150"},
    {"longest name 5", [](Preferences_o& p) { p.MenuLetNameMaxLength = 5; },
     [](const Preferences_o& p) { return number(p.MenuLetNameMaxLength); }, "5"},
    // The currency field takes five characters.
    {"currency of six characters", [](Preferences_o& p) { p.MoneySymbol = QStringLiteral("CHF fr"); },
     [](const Preferences_o& p) { return p.MoneySymbol; }, "CHF fr"},
    {"currency of three non-BMP characters",
     [](Preferences_o& p) { p.MoneySymbol = QString::fromUtf8("\U0001D509\U0001D509\U0001D509"); },
     [](const Preferences_o& p) { return p.MoneySymbol; }, "\U0001D509\U0001D509\U0001D509"},
    // The graph colour sliders move in hundredths.
    {"graph colours between hundredths",
     [](Preferences_o& p) {
         p.GraphStartColor = 0.125;
         p.GraphColorChange = 0.333;
         p.GraphColorDarkness = 0.955;
     },
     [](const Preferences_o& p) {
         return number(p.GraphStartColor) + ' ' + number(p.GraphColorChange) + ' ' + number(p.GraphColorDarkness);
     },
     "0.125 0.333 0.955"},
    // The rounding fields take three characters; loading stores nothing.
    {"rounding of 1000 minutes",
     [](Preferences_o& p) {
         p.Rounding = QStringLiteral("up");
         p.RoundIncr = 1000;
         p.RoundIncrMinimum = 1000;
     },
     [](const Preferences_o& p) {
         return p.Rounding + ' ' + number(p.RoundIncr) + ' ' + number(p.RoundIncrMinimum);
     },
     "up 1000 1000"},
    {"reminder intervals 525600 and 0, idle 18001 ticks",
     [](Preferences_o& p) {
         p.Notifications_NotTimingDuration = 525600;
         p.Notifications_TimingDuration = 0;
         p.WarnIdleTicks = 18001;
     },
     [](const Preferences_o& p) {
         return number(p.Notifications_NotTimingDuration) + ' ' + number(p.Notifications_TimingDuration) + ' ' +
                number(p.WarnIdleTicks);
     },
     "525600 0 18001"},
    {"10000 backups to keep", [](Preferences_o& p) { p.BackupNumberToKeep = 10000; },
     [](const Preferences_o& p) { return number(p.BackupNumberToKeep); }, "10000"},
};

// 39r7-A1..A14, B1, B2: the value is written to the file and read back as a
// start does; the window opens on each page in turn (the last one visited
// is remembered), and closes without a control touched.
TEST_F(PrefWinKeepsValuesFromTheFile, OpenedAndClosedUntouched) {
    const char* const pages[] = {"tbGeneral", "tbMenuBar", "tbRounding", "tbBackups", "tbUpdate", "tbNotifications"};
    for (const Row& row : kRows) {
        for (const char* page : pages) {
            SCOPED_TRACE(std::string(row.name) + ", opened on " + page);
            row.set(*app->Prefs);
            ASSERT_TRUE(app->Prefs->Write());
            {
                Preferences_o fromFile;
                fromFile.Read();
                ASSERT_EQ(row.read(fromFile), QString::fromUtf8(row.expected)) << "the file holds the value";
            }
            Pref_win* w = openOn(page);
            EXPECT_EQ(row.read(*app->Prefs), QString::fromUtf8(row.expected)) << "with the window open";
            for (const char* other : pages)
                w->PressButton(QString::fromLatin1(other), true);
            const auto next = closeAndStartAgain(w);
            EXPECT_EQ(row.read(*app->Prefs), QString::fromUtf8(row.expected)) << "in memory, window closed";
            EXPECT_EQ(row.read(*next), QString::fromUtf8(row.expected)) << "at the next start";
            delete w;
        }
    }
}

}  // namespace
