#pragma once

#include <rapidcheck.h>

#include <array>
#include <string>
#include <vector>

// The locales every typed value is checked in: 12- and 24-hour clocks, a
// decimal point and a decimal comma, grouping with commas, points, narrow
// no-break spaces, apostrophes and Indian grouping, day-half markers of
// their own, and Arabic-Indic digits and separators. Tables list one
// expected value per locale in this order.
inline constexpr std::array<const char*, 10> kTypedLocales = {"en_US", "en_GB", "de_DE", "fr_FR", "fr_CH",
                                                              "en_IN", "ja_JP", "ar_EG", "hi_IN", "de_CH"};

// One of them, for a property.
inline rc::Gen<std::string> TypedLocale() {
    return rc::gen::elementOf(std::vector<std::string>(kTypedLocales.begin(), kTypedLocales.end()));
}

// A table row's expected values: the same in every locale.
template <typename T>
std::array<T, kTypedLocales.size()> InEveryLocale(T value) {
    std::array<T, kTypedLocales.size()> all;
    all.fill(value);
    return all;
}
