// Every format version of the old text preferences file holds its own set of
// lines: a line a version lacks shifts every later value. For each version
// the file is built from the layout (each value a text no default holds), and
// each setting must hold its line's value when the version has the line, and
// its default when it hasn't. A shifted layout would take a tax rate from a
// report switch, or the user's name from the initials.

#include "settings/PrefsTextLines.h"
#include "tests/model/settings/SettingsFixture.h"

#include <functional>

namespace {

struct LayoutLine {
    int from, to;       // the versions whose file holds the line
    const char* value;  // what the file holds there
    // The setting it reaches, as text ("" for lines not checked here).
    std::function<QString(Preferences_o&)> setting;
};

QString yes(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
template <class T>
QString num(const T& n) { return QString::number(n.load()); }

// In file order, one row per line of a version-16 file.
const std::vector<LayoutLine>& layout() {
    static const std::vector<LayoutLine> lines = {
        {1, 16, "Old Category", [](Preferences_o& p) { return p.DefaultCatName; }},
        {1, 16, "", {}},  // RoundWhenUnder, left empty: the minimum stays
        {1, 16, "6", [](Preferences_o& p) { return num(p.RoundIncr); }},
        {1, 16, "up", [](Preferences_o& p) { return p.Rounding; }},
        {1, 16, "Old notes", [](Preferences_o& p) { return p.SessionNotesText; }},
        {2, 16, "Old Project", {}},  // the default project, looked up or not by version
        {1, 16, "3", [](Preferences_o& p) { return num(p.WeekStartDay); }},
        {1, 16, "36000", [](Preferences_o& p) { return num(p.WarnIdleTicks); }},
        {1, 16, "False", [](Preferences_o& p) { return yes(p.WarnMe); }},
        {1, 16, "1", [](Preferences_o& p) { return num(p.StopOthers); }},
        {1, 16, "True", [](Preferences_o& p) { return yes(p.Mute); }},
        {1, 16, "False", [](Preferences_o& p) { return yes(p.msgHideSession); }},
        {2, 16, "NIL", {}},  // the data file
        {3, 16, "kr", [](Preferences_o& p) { return p.MoneySymbol; }},
        {4, 16, "False", [](Preferences_o& p) { return yes(p.Backup); }},
        {5, 16, "True", {}},  // HideHeaderRow: never survives a read
        {6, 16, "4", [](Preferences_o& p) { return num(p.TipsPage); }},
        {6, 16, "False", [](Preferences_o& p) { return yes(p.ShowTips); }},
        {14, 16, "True", [](Preferences_o& p) { return yes(p.ReportWinShowByDay); }},
        {7, 16, "True", [](Preferences_o& p) { return yes(p.ReportWinShowByMonth); }},
        {7, 16, "True", [](Preferences_o& p) { return yes(p.ReportWinShowByWeek); }},
        {7, 16, "False", [](Preferences_o& p) { return yes(p.ReportWinShowExpenses); }},
        {7, 16, "False", [](Preferences_o& p) { return yes(p.ReportWinShowGrandTotal); }},
        {7, 16, "False", [](Preferences_o& p) { return yes(p.ReportWinShowHidden); }},
        {7, 16, "False", [](Preferences_o& p) { return yes(p.ReportWinShowSessions); }},
        {8, 16, "0.25", [](Preferences_o& p) { return num(p.GraphStartColor); }},
        {8, 16, "0.5", [](Preferences_o& p) { return num(p.GraphColorChange); }},
        {8, 16, "0.75", [](Preferences_o& p) { return num(p.GraphColorDarkness); }},
        {8, 16, "1", [](Preferences_o& p) { return num(p.QuickStartWindow); }},
        {9, 16, "False", [](Preferences_o& p) { return yes(p.InvoiceShowCats); }},
        {9, 16, "False", [](Preferences_o& p) { return yes(p.InvoiceMarkBilled); }},
        {9, 16, "False", [](Preferences_o& p) { return yes(p.InvoiceMakeNote); }},
        {9, 16, "False", [](Preferences_o& p) { return yes(p.InvoiceShowNotes); }},
        {9, 16, "False", [](Preferences_o& p) { return yes(p.MsgInvoiceShowHowEdit); }},
        {11, 16, "NIL", {}},  // the invoice template
        {12, 16, "False", [](Preferences_o& p) { return yes(p.BringAppToFront); }},
        {12, 16, "120", [](Preferences_o& p) { return num(p.ReportWinLeft); }},
        {12, 16, "80", [](Preferences_o& p) { return num(p.ReportWinTop); }},
        {12, 16, "640", [](Preferences_o& p) { return num(p.ReportWinWidth); }},
        {12, 16, "480", [](Preferences_o& p) { return num(p.ReportWinHeight); }},
        {13, 16, "True", [](Preferences_o& p) { return yes(p.ReportWinShowByCat); }},
        {13, 16, "True", [](Preferences_o& p) { return yes(p.ReportWinShowByEmployee); }},
        {13, 16, "True", [](Preferences_o& p) { return yes(p.ReportWinShowByProject); }},
        {13, 16, "Kim Park", [](Preferences_o& p) { return p.UserName; }},
        {13, 16, "KPk", [](Preferences_o& p) { return p.UserInitials; }},
        {13, 16, "NIL", {}},  // the backup folder
        {13, 16, "True", [](Preferences_o& p) { return yes(p.BackupToSaveFolder); }},
        {14, 16, "1, 2, 3", {}},   // ColumnWidths: the defaults come back
        {15, 16, "4, 5, 6", {}},   // ReportWinColumnWidths: likewise
        {15, 16, "False", [](Preferences_o& p) { return yes(p.ReportWinShowGraph); }},
        {15, 16, "1", [](Preferences_o& p) { return num(p.RemindMeMinuteHourPopup); }},
        {15, 16, "Stretch", [](Preferences_o& p) { return p.RemindMeText; }},
        {15, 16, "45", [](Preferences_o& p) { return p.RemindMeTime; }},
        {15, 16, "J-77", [](Preferences_o& p) { return p.LastJobNumber; }},
        {15, 16, "False", [](Preferences_o& p) { return yes(p.NewProjectWinAddJobNumberToName); }},
        {15, 16, "True", [](Preferences_o& p) { return yes(p.NewProjectWinAddJobNumberToEnd); }},
        {15, 16, "True", [](Preferences_o& p) { return yes(p.ProjectWinHideInvoicedSessions); }},
        {16, 16, "NIL", {}},  // the last saved invoice
        {16, 16, "False", [](Preferences_o& p) { return yes(p.MsgDidNotImportFutureCalendarEvent); }},
        {16, 16, "False", [](Preferences_o& p) { return yes(p.MsgNotSupportCalRecurringEvents); }},
        {16, 16, "False", [](Preferences_o& p) { return yes(p.MsgSaveAsNote); }},
        {16, 16, "True", [](Preferences_o& p) { return yes(p.CalImportFutureEvents); }},
        {16, 16, "True", {}},  // CalImportEventsWhenFinished
        {16, 16, "False", [](Preferences_o& p) { return yes(p.CalRoundImportedEvents); }},
        {16, 16, "False", [](Preferences_o& p) { return yes(p.MenuLetShowName); }},
        {16, 16, "False", [](Preferences_o& p) { return yes(p.MenuLetShowTime); }},
        {16, 16, "8.25", [](Preferences_o& p) { return num(p.TaxRate1); }},
        {16, 16, "2.5", [](Preferences_o& p) { return num(p.TaxRate2); }},
        {16, 16, "False", [](Preferences_o& p) { return yes(p.MsgDidNotImportAllDayCalendarEvent); }},
        {16, 16, "False", [](Preferences_o& p) { return yes(p.MenuLetShowIcon); }},
        {16, 16, "False", [](Preferences_o& p) { return yes(p.MenuLetNameMaxLengthEnabled); }},
        {16, 16, "25", [](Preferences_o& p) { return num(p.MenuLetNameMaxLength); }},
        {16, 16, "3", [](Preferences_o& p) { return num(p.CheckUpdatesMode); }},
        {16, 16, "Reserved", {}},  // the last update check
        {16, 16, "ignored 1", {}},
        {16, 16, "ignored 2", {}},
        {16, 16, "ignored 3", {}},
        {16, 16, "ignored 4", {}},
        {15, 16, "BELLWICK PREFERENCE DATA FILE END", {}},
    };
    return lines;
}

using OldTextLayouts = SettingsFixture;

TEST_F(OldTextLayouts, EachVersionTakesItsOwnLinesAndNoOther) {
    // Value lines after the version line, the end marker included.
    const int counts[] = {11, 13, 14, 15, 16, 18, 24, 28, 33, 33, 34, 39, 46, 48, 58, 79};
    auto defaults = std::make_shared<Preferences_o>();
    app->Prefs = defaults;
    defaults->SetDefaultPrefs();
    for (int version = 1; version <= 16; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        QStringList file{QString::number(version)};
        for (const LayoutLine& line : layout())
            if (line.from <= version && version <= line.to)
                file << QString::fromUtf8(line.value);
        ASSERT_EQ(file.size() - 1, counts[version - 1]) << "the layout as written out here";

        app->Prefs = std::make_shared<Preferences_o>();
        Preferences_o& p = *app->Prefs;
        p.SetDefaultPrefs();
        notices.clear();
        PrefsTextLines text(file);
        p.Read_Text(text);
        EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
        EXPECT_FALSE(p.NewUser.load());
        EXPECT_FALSE(p.HideHeaderRow.load());
        int number = 0;
        for (const LayoutLine& line : layout()) {
            ++number;
            if (!line.setting)
                continue;
            const bool held = line.from <= version && version <= line.to;
            const QString expected = held ? QString::fromUtf8(line.value) : line.setting(*defaults);
            EXPECT_EQ(line.setting(p).toStdString(), expected.toStdString())
                << "line " << number << (held ? " of the file" : ", which this version lacks");
        }
    }
}

}  // namespace
