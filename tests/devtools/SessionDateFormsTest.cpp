// The session editor's date field takes the leading decimal number of what
// is typed, truncated toward zero: words and forms that C's number readers
// also take (infinities, NaN, hexadecimal) and other scripts' digits are not
// a decimal number, and the reading is the same in every locale.
#include "devtools/AddEditSession.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SessionDateForms, OnlyADecimalNumberIsRead) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* text;
        int64_t date;
    } cases[] = {
        {"-0.5", 0},                               // D2 toward zero, not -1
        {"+7", 7},                                 // D5 a plus sign
        {"inf", 0},                                // D6
        {"-infinity", 0},                          // D6
        {"nan(1)", 0},                             // D6
        {"0x10", 0},                               // D6 the 0 before the x, not 16
        {"\xD9\xA1\xD9\xA2", 0},                   // D8 Arabic-Indic 12
        {"\xEF\xBC\x91\xEF\xBC\x92", 0},           // D8 full-width 12
        {"99999999999999999999", kMax},            // D7 clamped, never wrapped
        {"1e400", kMax},                           // D7 past a double's range
        {"9007199254740993", 9007199254740993LL},  // D7 past a double's precision
        {"1,9", 1},                                // D1 a comma ends the number
    };
    for (const char* locale : {"C", "de_DE", "ar_EG"}) {
        ScopedLocale scoped(QString::fromLatin1(locale));
        for (const auto& c : cases)
            EXPECT_EQ(AddEditSession::DateFromText(QString::fromUtf8(c.text)), c.date)
                << "'" << c.text << "' in " << locale;
    }
}
