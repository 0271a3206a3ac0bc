// Amounts so small that the text shows none of their digits: a credit of a
// fraction of a cent, or of a unit where cents are left out, reads as nothing
// owed, not as a minus in front of a zero.
#include "model/money/Number.h"
#include "tests/ui/controls/ControlsFixture.h"

#include <QLocale>

namespace {

class MoneyTextNearZero : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    void TearDown() override {
        QLocale::setDefault(previous);
        ControlsFixture::TearDown();
    }
    QLocale previous;
    Number number;
};

}  // namespace

// 13m-D2
TEST_F(MoneyTextNearZero, AnAmountThatRoundsToZeroHasNoSign) {
    struct Row {
        int64_t raw;  // ten-thousandths
        bool cents;
        const char* text;
    };
    const Row rows[] = {
        {40, true, "$0.00"},       // 0.004
        {-40, true, "$0.00"},      // -0.004
        {-49, true, "$0.00"},      // -0.0049
        {-50, true, "$-0.01"},     // -0.005, half away from zero
        {-4000, false, "$0"},      // -0.4 without cents
        {-5000, false, "$-1"},     // -0.5
        {-125000, true, "$-12.50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(number.FormatMoney(Currency::fromRaw(row.raw), true, row.cents), QString::fromLatin1(row.text));
    }
    EXPECT_EQ(number.FormatMoney(Currency::fromRaw(-40), false, true), QStringLiteral("0.00"));
}
