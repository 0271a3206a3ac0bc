#pragma once

// Invoice numbers as users write them (UTF-8) and the number each window hands out
// after an invoice made with it: the last run of digits goes one up, as wide
// as it was; the rest of the number stays.
struct InvoiceNumberCase {
    const char* number;
    const char* next;
};

inline constexpr InvoiceNumberCase kInvoiceNumberCases[] = {
    // digits
    {"41", "42"},
    {"99", "100"},
    // leading zeros
    {"0042", "0043"},
    {"0abc", "1abc"},
    // letters before and after
    {"INV-0099", "INV-0100"},
    {"A-12", "A-13"},
    {"7abc", "8abc"},
    {" 41/B", " 42/B"},
    {"No. 7 (draft)", "No. 8 (draft)"},
    // a year before the number
    {"2026-099", "2026-100"},
    {"2026-999", "2026-1000"},
    // a fraction's digits are the last run
    {"12.9", "12.10"},
    // without digits the number counts as invoice 1
    {"INV", "INV2"},
    {"", "2"},
    // past what a double holds to the unit: still exactly one more
    {"12345678901234567890", "12345678901234567891"},
    {"99999999999999999999", "100000000000000000000"},
    {"009007199254740993-A", "009007199254740994-A"},
    // digits of other scripts go one up in their own digits: a Japanese input
    // method's full-width ones, Arabic-Indic ones
    {"第０４２号", "第０４３号"},
    {"ＩＮＶ－９９", "ＩＮＶ－１００"},
    {"٠٩", "١٠"},
    {"2026-٤٢", "2026-٤٣"},
    // digits beyond the BMP (Osmanya, Adlam) are one character each, not a
    // pair the count passes over to the year before them
    {"2026-𐒤𐒢", "2026-𐒤𐒣"},
    {"𐒩", "𐒡𐒠"},
    {"INV-𞥙𞥙", "INV-𞥑𞥐𞥐"},
    {"7-𞥔 copy", "7-𞥕 copy"},
};
