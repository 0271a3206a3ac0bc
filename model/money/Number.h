#pragma once

#include "model/money/Currency.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <optional>

class Session;

// The one definition of how durations and amounts of money are written as
// text, and of how a typed amount is read back. The program keeps one in
// App::TimeFormatter; apart from GetTime nothing depends on the instance.
//
// Separators come from the user's number format (QLocale()); the money
// symbol is the preference MoneySymbol, read at every call ("$" without
// preferences). Money never passes through floating point: amounts are
// Currency values and are rounded once, to the cent (or to the unit),
// half away from zero, as the records round.
//
// Formatting and reading keep no state; any thread may call them while the
// preferences are not being changed.
class Number {
public:
    Number();
    ~Number();

    // The shared formatter, App::TimeFormatter, or one of this run's own while
    // the application holds none (the results are the same; only GetTime
    // depends on the instance).
    static const Number& Shared();

    // ---- durations ----
    // The duration in one of the display modes 1 to 12:
    //   1 hours, 2 minutes "mm", 3 seconds "ss", 4 "h:mm", 5 "h:mm" right-
    //   aligned in four places, 6 "1h 30m", 7 decimal hours "1,234.17",
    //   8 "h:mm:ss", 9 "1h 30m 5s", 10 "1h 0m", 11 "1.50h", 12 "0h 0m".
    // Seconds are dropped, never rounded, by the modes that don't show them.
    // A negative duration is written as its size with a leading "-".
    // Any other mode logs "Error: Wrong mode selected for GetTime" and gives
    // ""; any other failure is logged as "Number.FormatTime" and gives "".
    QString FormatTime(qint64 seconds, qint64 mode) const;

    // Whole minutes in words: "0 minutes", "1 minute", "1 hour",
    // "2 hours and 5 minutes".
    QString GetVerboseHoursAndMinutes(qint64 minutes) const;

    // Hours read from the first three characters and minutes from the last
    // two, each as the number the text starts with (0 when none): "1:30"
    // gives 5,400 s, "123:30" 444,600 s.
    qint64 ParseTime(const QString& text) const;

    // The bound session's unrounded duration, 0 without one (a failure is
    // logged as "Number.GetTime: " and its kind, and gives 0). Main thread.
    qint64 GetTime() const;
    void SetSession(const std::shared_ptr<Session>& session) { mSession = session; }

    // ---- money ----
    // The amount with the money symbol (when asked for) in front of the
    // grouped number: "$1,234.50" with cents, "$1,235" without, "$-12.50"
    // for a negative amount, "$0" for exactly zero (with or without cents);
    // 0.004 gives "$0.00". Trimmed at both ends only, so "kr " stays "kr 5.00".
    QString FormatMoney(Currency amount, bool withSymbol, bool withCents) const;
    // The typed text read back (RemoveMoneyFormatting) and written again,
    // always with cents.
    QString FormatMoney(const QString& text, bool withSymbol) const;
    // The amount as a field shows it for editing: the money symbol (when
    // asked for) directly followed by the exact amount in the user's number
    // format and digits, without grouping or trailing zeros: "$1234.5" in
    // en_US, "$1234,5" in de_DE, "$-12" for a negative amount.
    // RemoveMoneyFormatting reads it back to the same amount in every locale.
    QString FormatMoneyPlain(Currency amount, bool withSymbol) const;

    // The user's money symbol in the forms people type it, the first found
    // counting: as set, without a blank beside it ("kr " typed after the
    // amount, "5,00 kr"), and without its closing dot ("kr." typed "kr",
    // "лв." typed "лв").
    static QStringList MoneySymbolForms();

    // Removes the money symbol once, then "$", "£" and "€" once each (letter
    // case ignored), and reads the rest as a typed amount in the user's
    // number format (Utils::ReadTypedDecimal: its grouping where written,
    // its decimal mark or the other one where that cannot be grouping, any
    // script's digits). Text that is no number, or an amount beyond
    // Currency's range, reads as 0: nothing ever wraps.
    Currency RemoveMoneyFormatting(const QString& text) const;
    // The same removals; the rest trimmed, not converted.
    QString RemoveMoneyFormatingStr(const QString& text) const;
    // True when what is left after the removals is empty or reads whole as
    // an amount.
    bool IsValidMoney(const QString& text) const;

    // Reads a typed amount: the number, or nothing when the text is no
    // number in the user's format or lies beyond the range of the money
    // fields (FieldRanges::kMoneyUnits).
    static std::optional<Currency> ReadAmount(const QString& cleanedText);
    // The same in the given number format, for numbers that are not money
    // (tax rates) but are typed as the money fields type them.
    static std::optional<Currency> ReadAmount(const QString& cleanedText, const QLocale& locale);
    // A number typed in the user's format, such as a budget of hours
    // (Utils::ReadTypedNumber); nothing when the text is no such number.
    static std::optional<double> ReadNumber(const QString& text);
    // A number as ReadNumber reads it back exactly: the user's digits and
    // decimal mark, no grouping, as few decimals as the value needs.
    static QString FormatNumberPlain(double value);

private:
    std::shared_ptr<Session> mSession;
};
