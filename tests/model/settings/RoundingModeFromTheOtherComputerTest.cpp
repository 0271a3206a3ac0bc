// A rounding row from the other computer of the account whose mode is none
// of the modes that round (an older or damaged row, a hand edit of the
// server's data): the rounding here stays as it was, as a preferences file
// holding such a mode leaves it.
#include "core/changes/DataToFromSync.h"
#include "tests/model/settings/SettingsFixture.h"

namespace {

class RoundingModeFromTheOtherComputer : public SettingsFixture {};

// C5: here nearest 15 minutes; the row's increment is 30.
TEST_F(RoundingModeFromTheOtherComputer, OnlyAModeThatRoundsIsTaken) {
    const struct {
        const char* name;
        QVariant mode;          // as the row holds it
        const char* expected;   // the mode afterwards
        int64_t increment;      // the increment afterwards
    } rows[] = {
        {"a mode no version had", QStringLiteral("sideways"), "nearest", 15},
        {"empty", QString(), "nearest", 15},
        {"markup", QStringLiteral("<b>up</b>"), "nearest", 15},
        {"a number", qint64(2), "nearest", 15},
        {"the older word for none", QStringLiteral("Dont"), "none", 30},
        {"up", QStringLiteral("up"), "up", 30},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Preferences_o& p = readPrefs();
        p.Rounding = QStringLiteral("nearest");
        p.RoundIncr = 15;
        p.RoundIncrMinimum = 0;
        auto incoming = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
        incoming->AddDataPrivate(QStringLiteral("Rounding"), row.mode);
        incoming->AddDataPrivate(QStringLiteral("RoundIncr"), qint64(30));
        incoming->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), qint64(0));
        p.ReceiveBC(QVariant::fromValue(incoming));
        EXPECT_EQ(p.Rounding.toStdString(), row.expected);
        EXPECT_EQ(p.RoundIncr.load(), row.increment);
    }
}

}  // namespace
