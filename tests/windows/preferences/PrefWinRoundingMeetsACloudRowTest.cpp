// The user changes one rounding setting on the open Rounding page, and before
// the window closes (and announces the change) a sync cycle brings the
// account's rounding row, changed elsewhere in another setting or in none.
// Each side's change stands where the two differ; where both changed the
// same setting, what the page shows when the user closes it stands (the
// user's edit, which the page keeps on show). The file and the row sent out
// hold it too.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "core/changes/DataToFromSync.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct CrossingRow {
    const char* name;
    std::function<void(Pref_win&)> userChanges;
    const char* rowMode;
    int64_t rowIncrement;
    int64_t rowMinimum;
    const char* expected;  // mode, increment and minimum afterwards
    // What the user types after the row came, in the field they were in.
    std::function<void(Pref_win&)> thenTypes = nullptr;
};

void PrintTo(const CrossingRow& row, std::ostream* os) {
    *os << row.name;
}

// Clears the field and types the text key by key, as the user does.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void picksUp(Pref_win& w) {
    w.UpRadio->click();
}
void picksNearest(Pref_win& w) {
    w.NearestRadio->click();
}
void typesIncrement30(Pref_win& w) {
    typeInto(w.Increment_f, QStringLiteral("30"));
}
void typesMinimum5(Pref_win& w) {
    typeInto(w.Increment_Min, QStringLiteral("5"));
}
// Half of a number typed when the row comes; the rest after it.
void typesIncrement3(Pref_win& w) {
    typeInto(w.Increment_f, QStringLiteral("3"));
}
void typesMinimum1(Pref_win& w) {
    typeInto(w.Increment_Min, QStringLiteral("1"));
}
void andTypes(QLineEdit* Pref_win::*field, const char* text, Pref_win& w) {
    QTest::keyClicks(w.*field, QString::fromLatin1(text));
}

// Before the page opens the settings are down, 6, 0, as last synced. Picking
// "up" raises the minimum to the increment on the page, a change of its own.
const CrossingRow kCrossings[] = {
    {"ModeHereIncrementThere", picksUp, "down", 15, 0, "up 15 6"},
    {"IncrementHereModeThere", typesIncrement30, "nearest", 6, 0, "nearest 30 0"},
    {"MinimumHereIncrementThere", typesMinimum5, "down", 15, 0, "down 15 5"},
    {"ModeHereNothingThere", picksUp, "down", 6, 0, "up 6 6"},
    {"IncrementHereNothingThere", typesIncrement30, "down", 6, 0, "down 30 0"},
    {"ModeOnBoth", picksNearest, "up", 6, 0, "nearest 6 0"},
    {"IncrementOnBoth", typesIncrement30, "down", 15, 0, "down 30 0"},
    // 39r10-B7, B8: the minimum changed on both sides, or the increment here
    // and the minimum there.
    {"MinimumOnBoth", typesMinimum5, "down", 6, 20, "down 6 5"},
    {"IncrementHereMinimumThere", typesIncrement30, "down", 6, 15, "down 30 15"},
    // 39r10-B9: the row comes while the user is halfway through a number;
    // the keys typed after it go on from what the user had typed, never
    // from the row's number (30 meant, not 150).
    {"IncrementHalfTypedWhenTheRowComes", typesIncrement3, "down", 15, 0, "down 30 0",
     [](Pref_win& w) { andTypes(&Pref_win::Increment_f, "0", w); }},
    {"MinimumHalfTypedWhenTheRowComes", typesMinimum1, "down", 6, 20, "down 6 10",
     [](Pref_win& w) { andTypes(&Pref_win::Increment_Min, "0", w); }},
};

class PrefWinRoundingMeetsACloudRow : public PrefWinFixture, public ::testing::WithParamInterface<CrossingRow> {
protected:
    static QString shown(Pref_win& w) {
        const char* mode = w.UpRadio->isChecked()        ? "up"
                           : w.DownRadio->isChecked()    ? "down"
                           : w.NearestRadio->isChecked() ? "nearest"
                                                         : "none";
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(mode), w.Increment_f->text(), w.Increment_Min->text());
    }
};

TEST_P(PrefWinRoundingMeetsACloudRow, BothChangesStandWhereTheyDiffer) {
    const CrossingRow& row = GetParam();
    app->Prefs->Rounding = QStringLiteral("down");
    app->Prefs->RoundIncr = 6;
    app->Prefs->RoundIncrMinimum = 0;
    // The settings as the cloud row last carried them: this copy and the
    // account agree before the page opens.
    app->Prefs->ReceiveBC(QVariant::fromValue(roundingRow("down", 6, 0)));
    Pref_win* w = openOn("tbRounding");
    row.userChanges(*w);
    ASSERT_NE(rounding(*app->Prefs).toStdString(), "down 6 0") << "the user's change was not stored";

    app->Prefs->ReceiveBC(QVariant::fromValue(roundingRow(row.rowMode, row.rowIncrement, row.rowMinimum)));
    QCoreApplication::processEvents();
    if (row.thenTypes)
        row.thenTypes(*w);
    EXPECT_EQ(shown(*w).toStdString(), row.expected) << "the page shows both changes";

    const auto next = closeAndStartAgain(w);
    EXPECT_EQ(rounding(*app->Prefs).toStdString(), row.expected) << "after the close";
    EXPECT_EQ(exported(*app->Prefs).toStdString(), row.expected) << "the row sent to the account";
    EXPECT_EQ(rounding(*next).toStdString(), row.expected) << "at the next start";
}

INSTANTIATE_TEST_SUITE_P(PrefWin, PrefWinRoundingMeetsACloudRow, ::testing::ValuesIn(kCrossings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
