// A rounding row from another copy of the account whose increment is no
// usable number of minutes: the preferences window never stores one under a
// minute, so a row holding one (an older copy, a damaged row, a hand edit of
// the server's data) must not reach the rounding, where an increment of 0 or
// less would make every duration rounded up or down nothing or negative.

#include "core/changes/DataToFromSync.h"
#include "tests/model/settings/SettingsFixture.h"

namespace {

class PreferencesIncomingIncrement : public SettingsFixture {};

// R6: the row is refused whole (the mode and increment round together; half
// of another copy's rounding is neither's); a row whose increment is usable
// is taken whole.
TEST_F(PreferencesIncomingIncrement, AnIncrementThatRoundsNothingIsNotTaken) {
    const struct {
        const char* name;
        QVariant increment;
        int64_t expected;
        const char* mode;
    } rows[] = {
        {"zero", qint64(0), 15, "down"},
        {"negative", qint64(-15), 15, "down"},
        {"no number", QStringLiteral("abc"), 15, "down"},
        {"past any duration", QStringLiteral("1e300"), 15, "down"},
        {"thirty", qint64(30), 30, "up"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Preferences_o& p = readPrefs();
        p.Rounding = QStringLiteral("down");
        p.RoundIncr = 15;
        p.RoundIncrMinimum = 0;
        auto incoming = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
        incoming->AddDataPrivate(QStringLiteral("Rounding"), QStringLiteral("up"));
        incoming->AddDataPrivate(QStringLiteral("RoundIncr"), row.increment);
        incoming->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), qint64(0));
        p.ReceiveBC(QVariant::fromValue(incoming));
        EXPECT_EQ(p.RoundIncr.load(), row.expected);
        EXPECT_EQ(p.Rounding.toStdString(), row.mode);
        EXPECT_EQ(p.RoundIncrMinimum.load(), 0);
    }
}

}  // namespace
