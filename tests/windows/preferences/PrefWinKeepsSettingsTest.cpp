// What the preferences window leaves of the settings it did not change: a
// visit without typing, a value typed in another locale, a record of one
// name, a rounding row from the cloud while the window is open. Each case
// closes the window and reads the file it wrote as the next start does.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "core/changes/DataToFromSync.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypeText.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinKeepsSettings : public PrefWinFixture {};

// The field loses the keyboard focus, as when the user tabs away.
void leave(QLineEdit* field) {
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(field, &out);
}

// ---- a visit changes nothing ----

struct VisitRow {
    const char* name;
    const char* page;
    std::function<void(Preferences_o&)> store;
    std::function<void(Pref_win&)> visit;  // what the user does without typing
    std::function<QString(const Preferences_o&)> read;
    const char* expected;
};

void PrintTo(const VisitRow& row, std::ostream* os) {
    *os << row.name;
}

class PrefWinVisit : public PrefWinKeepsSettings, public ::testing::WithParamInterface<VisitRow> {};

QString menuTextSize(const Preferences_o& p) {
    return QString::number(p.MacMenuLetTextSize.load());
}
std::function<void(Preferences_o&)> menuTextSizeOf(int64_t size) {
    return [size](Preferences_o& p) { p.MacMenuLetTextSize = size; };
}
std::function<void(Preferences_o&)> roundingOf(const char* mode, int64_t increment, int64_t minimum) {
    return [=](Preferences_o& p) {
        p.Rounding = QString::fromLatin1(mode);
        p.RoundIncr = increment;
        p.RoundIncrMinimum = minimum;
    };
}
QString rounding(const Preferences_o& p) {
    return QStringLiteral("%1 %2 %3").arg(p.Rounding).arg(p.RoundIncr.load()).arg(p.RoundIncrMinimum.load());
}
void nothing(Pref_win&) {}
void leaveIdleMinutes(Pref_win& w) {
    w.tfIdleMinutes->setFocus();
    leave(w.tfIdleMinutes);
}

const VisitRow kVisits[] = {
    {"MenuTextSizeOfTheDefault", "tbMenuBar", menuTextSizeOf(12), nothing, menuTextSize, "12"},  // V1
    {"MenuTextSize10", "tbMenuBar", menuTextSizeOf(10), nothing, menuTextSize, "10"},           // V2
    {"MenuTextSize15", "tbMenuBar", menuTextSizeOf(15), nothing, menuTextSize, "15"},           // V2
    {"MenuTextSize20", "tbMenuBar", menuTextSizeOf(20), nothing, menuTextSize, "20"},           // V2
    {"LongCurrencySymbol", "tbGeneral", [](Preferences_o& p) { p.MoneySymbol = QStringLiteral("Dollars"); },
     nothing, [](const Preferences_o& p) { return p.MoneySymbol; }, "Dollars"},  // V3
    {"IdleMinutesLeft", "tbNotifications", [](Preferences_o& p) { p.WarnIdleTicks = 9000; }, leaveIdleMinutes,
     [](const Preferences_o& p) { return QString::number(p.WarnIdleTicks.load()); }, "9000"},  // V4
    {"ReminderIntervals", "tbNotifications",
     [](Preferences_o& p) {
         p.Notifications_TimingDuration = 45;
         p.Notifications_NotTimingDuration = 90;
     },
     nothing,
     [](const Preferences_o& p) {
         return QStringLiteral("%1 %2").arg(p.Notifications_TimingDuration.load()).arg(
             p.Notifications_NotTimingDuration.load());
     },
     "45 90"},  // V5
    {"Rounding", "tbRounding", roundingOf("nearest", 6, 3), nothing, rounding, "nearest 6 3"},  // V6
    // V6: four digits in the three-character fields
    {"RoundingOfADay", "tbRounding", roundingOf("up", 1440, 1440), nothing, rounding, "up 1440 1440"},
    {"MenuNameLength150", "tbMenuBar", [](Preferences_o& p) { p.MenuLetNameMaxLength = 150; }, nothing,
     [](const Preferences_o& p) { return QString::number(p.MenuLetNameMaxLength.load()); }, "150"},  // V2
    {"ListTextSize", "tbGeneral", [](Preferences_o& p) { p.SetListBoxFontSize(12); }, nothing,
     [](const Preferences_o& p) { return QString::number(p.ListBoxFontSize()); }, "12"},  // V7
    {"Backups", "tbBackups",
     [](Preferences_o& p) {
         p.BackupNumberToKeep = 35;
         p.BackupMonthly = false;
     },
     nothing,
     [](const Preferences_o& p) {
         return QStringLiteral("%1 %2").arg(p.BackupNumberToKeep.load()).arg(p.BackupMonthly.load());
     },
     "35 0"},  // V8
};

TEST_P(PrefWinVisit, ChangesNothing) {
    const VisitRow& row = GetParam();
    ScopedLocale locale(QStringLiteral("de_DE"));  // V4: the idle minutes read back in a comma locale
    row.store(*app->Prefs);
    Pref_win* w = openOn(row.page);
    row.visit(*w);
    EXPECT_EQ(row.read(*app->Prefs).toStdString(), row.expected) << "in memory, window open";
    const auto next = closeAndStartAgain(w);
    EXPECT_EQ(row.read(*app->Prefs).toStdString(), row.expected) << "in memory, window closed";
    EXPECT_EQ(row.read(*next).toStdString(), row.expected) << "at the next start";
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(PrefWin, PrefWinVisit, ::testing::ValuesIn(kVisits),
                         [](const auto& info) { return std::string(info.param.name); });

// V3, V6, V2: stored values longer than their fields take as typed show
// whole, and "Round Up" raises the minimum to the whole increment.
TEST_F(PrefWinKeepsSettings, LongStoredValuesShowWhole) {
    app->Prefs->MoneySymbol = QStringLiteral("Dollars");
    app->Prefs->Rounding = QStringLiteral("down");
    app->Prefs->RoundIncr = 1440;
    app->Prefs->RoundIncrMinimum = 0;
    app->Prefs->MenuLetNameMaxLength = 150;
    Pref_win* w = openOn("tbGeneral");
    EXPECT_EQ(w->EditField2->text().toStdString(), "Dollars");
    EXPECT_EQ(w->Increment_f->text().toStdString(), "1440");
    EXPECT_EQ(w->Menubar4->text().toStdString(), "150");
    w->PressButton(QStringLiteral("tbRounding"), true);
    w->UpRadio->click();
    EXPECT_EQ(w->Increment_Min->text().toStdString(), "1440");
    EXPECT_EQ(app->Prefs->RoundIncrMinimum.load(), 1440);
}

// ---- typed as meant ----

// T1: idle minutes typed with the decimal comma of the user's locale.
TEST_F(PrefWinKeepsSettings, IdleMinutesTypedInTheUsersLocale) {
    struct Row {
        const char* locale;
        const char* typed;
        int64_t ticks;
    };
    const Row rows[] = {
        {"de_DE", "2,5", 9000},
        {"fr_FR", "1,5", 5400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        app->Prefs->WarnIdleTicks = 18000;
        Pref_win* w = openOn("tbNotifications");
        w->tfIdleMinutes->setText(QString::fromUtf8(row.typed));
        leave(w->tfIdleMinutes);
        EXPECT_EQ(app->Prefs->WarnIdleTicks.load(), row.ticks);
        EXPECT_EQ(closeAndStartAgain(w)->WarnIdleTicks.load(), row.ticks);
    }
}

// T4: the initials of a name whose second word starts outside the BMP.
TEST_F(PrefWinKeepsSettings, InitialsKeepALetterOutsideTheBMPWhole) {
    Pref_win* w = openOn("tbGeneral");
    RetypeText(w->NameField, QString::fromUtf8("Ünïcode 𝒜nn"));
    EXPECT_EQ(w->InitalsField->text().toStdString(), "Ü𝒜");
    closeAndStartAgain(w);
    EXPECT_EQ(app->Prefs->UserInitials.toStdString(), "Ü𝒜");
}

// ---- accepted here, refused there ----

// A2, A3: what the window keeps of a typed number, the next start keeps too.
TEST_F(PrefWinKeepsSettings, TypedNumbersSurviveTheNextStart) {
    struct Row {
        const char* name;
        const char* page;
        std::function<QLineEdit*(Pref_win&)> field;
        std::function<int64_t(const Preferences_o&)> read;
        const char* typed;
        int64_t least;
    };
    const auto backups = [](Pref_win& w) { return w.tfNumberBackupsToKeep; };
    const auto keep = [](const Preferences_o& p) { return p.BackupNumberToKeep.load(); };
    const auto reminder = [](Pref_win& w) { return w.tfTimingDuration; };
    const auto every = [](const Preferences_o& p) { return p.Notifications_TimingDuration.load(); };
    const Row rows[] = {
        {"no backups", "tbBackups", backups, keep, "0", 1},
        {"99999 backups", "tbBackups", backups, keep, "99999", 1},
        {"negative reminder", "tbNotifications", reminder, every, "-10", 0},
        {"a century of idle minutes", "tbNotifications", [](Pref_win& w) { return w.tfIdleMinutes; },
         [](const Preferences_o& p) { return p.WarnIdleTicks.load(); }, "99999999999", 0},
        // 08r7-B5: a name length past what the file reads back, and one
        // below nothing.
        {"menu-bar names of 99999 characters", "tbMenuBar", [](Pref_win& w) { return w.Menubar4; },
         [](const Preferences_o& p) { return int64_t(p.MenuLetNameMaxLength.load()); }, "99999", 0},
        {"menu-bar names of -5 characters", "tbMenuBar", [](Pref_win& w) { return w.Menubar4; },
         [](const Preferences_o& p) { return int64_t(p.MenuLetNameMaxLength.load()); }, "-5", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->BackupNumberToKeep = 20;
        app->Prefs->Notifications_TimingDuration = 30;
        Pref_win* w = openOn(row.page);
        QLineEdit* field = row.field(*w);
        RetypeText(field, QString::fromLatin1(row.typed));
        leave(field);
        const int64_t kept = row.read(*app->Prefs);
        EXPECT_GE(kept, row.least);
        EXPECT_EQ(row.read(*closeAndStartAgain(w)), kept);
    }
}

// ---- records of one name ----

// D1, D2: the default project among case twins.
TEST_F(PrefWinKeepsSettings, TheDefaultProjectIsNotItsCaseTwin) {
    auto upper = newProject(QStringLiteral("Acme"));
    auto lower = newProject(QStringLiteral("acme"));
    app->Prefs->SetDefaultProject(lower);
    Pref_win* w = openOn("tbGeneral");
    EXPECT_EQ(app->Prefs->GetDefaultProject(), lower) << "opening the page";
    EXPECT_EQ(closeAndStartAgain(w)->GetDefaultProject(), lower) << "at the next start";

    app->Prefs->SetDefaultProject(upper);
    w = openOn("tbGeneral");
    int row = -1;
    for (int i = 0; i < w->DefaultProjPop->count(); ++i)
        if (w->DefaultProjPop->ProjectAt(i) == lower)
            row = i;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(w->DefaultProjPop->Choose(row));
    EXPECT_EQ(app->Prefs->GetDefaultProject(), lower) << "chosen in the popup";
    EXPECT_EQ(closeAndStartAgain(w)->GetDefaultProject(), lower) << "chosen, at the next start";
}

// ---- crossing changes ----

// C1, C2: a rounding row arrives from the cloud while the Rounding page is open.
TEST_F(PrefWinKeepsSettings, ARoundingRowFromTheCloudWhileThePageIsOpen) {
    for (bool userPicksNearest : {false, true}) {
        SCOPED_TRACE(userPicksNearest ? "then the user picks nearest" : "closed without typing");
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 6;
        app->Prefs->RoundIncrMinimum = 0;
        Pref_win* w = openOn("tbRounding");
        app->Prefs->ReceiveBC(QVariant::fromValue(roundingRow("up", 15, 15)));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Increment_f->text().toStdString(), "15") << "the page shows the settings in force";
        EXPECT_TRUE(w->UpRadio->isChecked());
        if (userPicksNearest)
            w->NearestRadio->click();
        const auto next = closeAndStartAgain(w);
        const char* mode = userPicksNearest ? "nearest" : "up";
        EXPECT_EQ(app->Prefs->Rounding.toStdString(), mode);
        EXPECT_EQ(app->Prefs->RoundIncr.load(), 15);
        EXPECT_EQ(next->Rounding.toStdString(), mode);
        EXPECT_EQ(next->RoundIncr.load(), 15);
        EXPECT_EQ(next->RoundIncrMinimum.load(), 15);
    }
}

// ---- the shell ----

// S1, S2: page names from another version or in another letter case.
TEST_F(PrefWinKeepsSettings, PageNamesOfOtherVersionsAndLetterCase) {
    app->Prefs->Mute = true;
    Pref_win* w = openOn("tbSomethingNewer");
    EXPECT_FALSE(app->Prefs->Mute.load() == false);
    w->PressButton(QStringLiteral("TBROUNDING"), true);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 1);
    EXPECT_EQ(app->Prefs->WinPrefsCurrentPrefPane.compare("tbRounding", Qt::CaseInsensitive), 0);
    const auto next = closeAndStartAgain(w);
    EXPECT_TRUE(next->Mute.load());
    EXPECT_EQ(next->WinPrefsCurrentPrefPane.compare("tbRounding", Qt::CaseInsensitive), 0);
}

}  // namespace
