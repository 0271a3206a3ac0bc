#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// Reading and writing the numbers a person types into a field: amounts,
// rates, percentages, counts and plain numbers, in the user's number format.
// Each kind has one reader and one writer, and what the writer gives the
// reader takes back as the same value in every locale. The readers take the
// forms people type: any script's digits, full-width forms from an East
// Asian input method, the locale's decimal mark and grouping as well as the
// other common decimal mark where that cannot be a grouping, and the space
// or apostrophe their keyboard has where the format groups with a no-break
// space or a right quotation mark. A text a reader cannot take whole is no
// value: nothing of it is guessed. Pure functions; any thread.
namespace Utils {

// The text in the characters the readers work on: every decimal digit of any
// script as its ASCII digit, full-width forms as their ASCII letters and
// signs, the ideographic, no-break and thin spaces as a space, minus signs
// and hyphens as "-", the Arabic decimal and thousands separators as "." and
// "," (and the reversed comma that groups Adlam digits as ","), the Arabic
// percent sign as "%", curly apostrophes as "'", and the
// marks that only steer the direction of writing removed. Dashes, letters
// and everything else stay as they are.
QString PlainTyped(QStringView text);

// An ASCII digit, as every digit is in plain form; a text of nothing else
// (the empty text included).
bool IsPlainDigit(QChar c);
bool AllPlainDigits(QStringView text);

// A typed number as plain decimal text ("-1234.5", "0.25", "12"): an optional
// sign, digits with the locale's grouping where it is written (only between
// groups of the locale's own sizes, Indian grouping included), and at most
// one decimal mark. The locale's decimal mark is always one; the other of
// "." and "," is one too where it stands once and cannot be grouping ("1.5"
// in de_DE is one and a half, "1.500" fifteen hundred), except before exactly
// three digits, which could be either ("1.500" in fr_FR). Nothing for any
// other text.
std::optional<QString> ReadTypedDecimal(QStringView text, const QLocale& locale);

// The same as a finite number; nothing when it is no such number.
std::optional<double> ReadTypedNumber(QStringView text, const QLocale& locale);
// The number as ReadTypedNumber reads it back exactly: the locale's digits
// and decimal mark, no grouping, as few decimals as the value needs.
QString WriteTypedNumber(double value, const QLocale& locale);

// A typed whole number ("12", "1,250", "3.0"); nothing for a fraction or for
// a number beyond 64 bits.
std::optional<qint64> ReadTypedCount(QStringView text, const QLocale& locale);
QString WriteTypedCount(qint64 value, const QLocale& locale);

// Plain decimal text ("-1234.5") in the locale's digits, decimal mark and
// minus sign, without grouping: what ReadTypedDecimal reads back as the same
// text.
QString WriteTypedDecimal(const QString& plainDecimal, const QLocale& locale);

// A typed percentage as plain decimal text: a number with or without one
// percent sign before or after it ("7.5", "7,5 %", "%7.5", "٧٫٥٪").
std::optional<QString> ReadTypedPercent(QStringView text, const QLocale& locale);
// Plain decimal text ("7.5") as a percentage field shows it: written as
// WriteTypedDecimal does, without the percent sign.
QString WriteTypedPercent(const QString& plainDecimal, const QLocale& locale);

// The kinds of value a person types.
enum class TypedKind { Duration, TimeOfDay, Range, Date, Amount, Rate, Percentage, Count, Number };

// What a field says when it refuses a typed text of that kind: the text as
// typed and the forms it takes, written with the locale's decimal mark.
QString RefusedTypedText(TypedKind kind, const QString& typed, const QLocale& locale);

}  // namespace Utils
