#pragma once

#include <QStringView>

// Reading numbers that come from outside the program: a sync row, a phone's
// document, a calendar file, a preferences file. Such a number is used only
// when it is a number and lies in the range of the field it fills; anything
// else is the caller's to refuse, whole, before it is applied. Pure
// functions; any thread.
namespace Utils {

// The span a field's numbers must lie in, both ends included.
struct NumberRange {
    double lowest;
    double highest;
    bool contains(double value) const { return value >= lowest && value <= highest; }
};

struct OutsideNumber {
    enum class Kind {
        Blank,       // empty or white space only: the field's "not given"
        InRange,     // value holds the number
        NoNumber,    // not a finite decimal number
        OutOfRange,  // value holds the number, which lies outside the range
    };
    Kind kind = Kind::Blank;
    double value = 0;
    bool usable() const { return kind == Kind::InRange; }
};

// The text read as a decimal number and checked against the range. White
// space around the number is allowed, as are a sign, a fraction and an
// exponent ("-12", " 12 ", "0.5", "1e3"); a hexadecimal form ("0x10"),
// thousands separators, a decimal comma, "NaN" and "inf" are no number.
OutsideNumber ReadOutsideNumber(QStringView text, NumberRange range);

}  // namespace Utils
