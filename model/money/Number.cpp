#include "model/money/Number.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsTyped.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace {

QString twoDigits(qint64 n) {
    if (n >= 0 && n < 100) {
        const QChar digits[2] = {QChar(u'0' + char16_t(n / 10)), QChar(u'0' + char16_t(n % 10))};
        return QString(digits, 2);
    }
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Decimal hours with grouping of thousands and between minDecimals and
// maxDecimals places, in the user's number format. The value is rounded to
// maxDecimals first; optional decimals that are zero are dropped, and the
// decimal point with them.
QString formatDecimal(double value, int minDecimals, int maxDecimals) {
    const QLocale locale;
    QString text = locale.toString(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        const QString point = locale.decimalPoint();
        const qsizetype at = text.lastIndexOf(point);
        if (at >= 0) {
            qsizetype keep = text.size();
            const qsizetype minEnd = at + point.size() + minDecimals;
            // A digit may take two UTF-16 units (Adlam, Chakma).
            const QString zero = locale.zeroDigit();
            while (keep - zero.size() >= minEnd && QStringView(text).first(keep).endsWith(zero))
                keep -= zero.size();
            if (keep == at + point.size())
                keep = at;  // no decimals left: no point either
            text.truncate(keep);
        }
    }
    return text;
}

// The locale's ten digits and its decimal point, read once for each locale
// a thread formats amounts in: a long list's lines format thousands of
// them, and every reading of the system locale takes a lock that all
// threads share.
struct MoneyDigits {
    QLocale locale;
    QString digits[10];
    QString decimalPoint;
};

const MoneyDigits& moneyDigits(const QLocale& locale) {
    thread_local std::optional<MoneyDigits> memo;
    if (!memo || memo->locale != locale) {
        memo.emplace();
        memo->locale = locale;
        for (int d = 0; d < 10; ++d)
            memo->digits[d] = locale.toString(d);
        memo->decimalPoint = locale.decimalPoint();
    }
    return *memo;
}

// Digits of a whole number of units with the user's grouping separator. A
// number below a thousand has no separator in any locale: its digits are
// the locale's own, one by one.
QString groupedUnits(const MoneyDigits& locale, quint64 units) {
    if (units >= 1000)
        return locale.locale.toString(qulonglong(units));
    QString text;
    if (units >= 100)
        text += locale.digits[units / 100];
    if (units >= 10)
        text += locale.digits[units / 10 % 10];
    return text += locale.digits[units % 10];
}

// Two digits in the user's own digits ("05", "٠٥").
QString localeTwoDigits(const MoneyDigits& locale, qint64 n) {
    return locale.digits[n / 10] + locale.digits[n % 10];
}

QString moneySymbol() {
    const App* app = App::instance();
    if (app && app->Prefs)
        return app->Prefs->MoneySymbol;
    return QStringLiteral("$");
}

bool removeFirst(QString& text, const QString& what) {
    if (what.isEmpty())
        return false;
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.remove(at, what.size());
    return at >= 0;
}

// In plain characters: a full-width "＄" from an input method is a "$", and
// a symbol written with direction marks is found without them; then in each
// of the forms people type it (MoneySymbolForms).
QString withoutMoneySymbols(const QString& text) {
    QString rest = Utils::PlainTyped(text);
    for (const QString& form : Number::MoneySymbolForms())
        if (removeFirst(rest, Utils::PlainTyped(form)))
            break;
    for (const QString& sign : {QStringLiteral("$"), QStringLiteral("£"), QStringLiteral("€")})
        removeFirst(rest, sign);
    return rest;
}

// The number a text starts with, as a plain number reading does: leading
// blanks skipped, 0 when no digits follow.
double leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

}  // namespace

QStringList Number::MoneySymbolForms() {
    const QString symbol = moneySymbol();
    QStringList forms;
    const auto add = [&forms](const QString& form) {
        if (!form.isEmpty() && !forms.contains(form))
            forms << form;
    };
    add(symbol);
    const QString trimmed = symbol.trimmed();
    add(trimmed);
    if (trimmed.size() > 2 && trimmed.endsWith(QLatin1Char('.')))
        add(trimmed.chopped(1));
    return forms;
}

Number::Number() = default;
Number::~Number() = default;

const Number& Number::Shared() {
    static const Number fallback;
    const App* app = App::instance();
    return app && app->TimeFormatter ? *app->TimeFormatter : fallback;
}

QString Number::FormatTime(qint64 a, qint64 mode) const {
    try {
        if (mode < 1 || mode > 12) {
            Debug::Warning(QStringLiteral("Error: Wrong mode selected for GetTime"), 3);
            return QString();
        }
        if (a < 0) {
            // No caller passes a negative duration; its size with a sign reads
            // better than hours counted down from the floor.
            const qint64 size = a == std::numeric_limits<qint64>::min()
                                    ? std::numeric_limits<qint64>::max()
                                    : -a;
            return QStringLiteral("-") + FormatTime(size, mode).trimmed();
        }
        const double O = double(a) / 60.0 / 60.0;
        const qint64 P = qint64(std::floor(O));
        const qint64 Q = qint64(std::trunc(std::floor(double(a) - 3600.0 * double(P)) / 60.0));
        const qint64 R = qint64(std::floor(double(a) - 60.0 * double(Q) - 3600.0 * double(P)));
        const QString mm = twoDigits(Q);
        const QString ss = twoDigits(R);
        const QString h = QString::number(P);
        QString out;
        switch (mode) {
        case 1:
            return h;
        case 2:
            return mm;
        case 3:
            return ss;
        case 4:
            return h + QLatin1Char(':') + mm;
        case 5: {
            const QString pad = P < 10 ? QStringLiteral("   ") : P < 100 ? QStringLiteral(" ") : QString();
            return pad + h + QLatin1Char(':') + mm;
        }
        case 6:
            if (P > 0)
                out += h + QStringLiteral("h ");
            if (Q > 0)
                out += QString::number(Q) + QLatin1Char('m');
            if (P == 0 && Q == 0)
                out = QStringLiteral("0m");
            return out.trimmed();
        case 7:
            return O == std::round(O) ? formatDecimal(O, 0, 0) : formatDecimal(O, 0, 2);
        case 8:
            return h + QLatin1Char(':') + mm + QLatin1Char(':') + ss;
        case 9:
            if (P > 0)
                out += h + QStringLiteral("h ");
            if (Q > 0)
                out += QString::number(Q) + QStringLiteral("m ");
            if (R > 0)
                out += QString::number(R) + QLatin1Char('s');
            if (out.isEmpty())
                out = QStringLiteral("0m");
            return out.trimmed();
        case 10:
            if (P == 0 && Q == 0)
                return QStringLiteral("0m");
            if (P > 0)
                out += h + QStringLiteral("h ");
            out += QString::number(Q) + QLatin1Char('m');
            return out.trimmed();
        case 11:
            return formatDecimal(O, 2, 2) + QLatin1Char('h');
        case 12:
            return (h + QStringLiteral("h ") + QString::number(Q) + QLatin1Char('m')).trimmed();
        }
        return QString();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Number.FormatTime"), 3, std::current_exception());
        return QString();
    }
}

QString Number::GetVerboseHoursAndMinutes(qint64 a) const {
    const qint64 M = a % 60;
    const QString minutes = QString::number(M) + (M == 1 ? QStringLiteral(" minute") : QStringLiteral(" minutes"));
    const qint64 H = qint64(std::trunc(double(a - M) / 60.0));
    if (H == 0)
        return minutes;
    const QString hours = QString::number(H) + (H == 1 ? QStringLiteral(" hour") : QStringLiteral(" hours"));
    return M != 0 ? hours + QStringLiteral(" and ") + minutes : hours;
}

qint64 Number::ParseTime(const QString& text) const {
    const double hours = leadingNumber(text.left(3));
    const double minutes = leadingNumber(text.right(2));
    return qint64(std::trunc(3600.0 * hours + 60.0 * minutes));
}

qint64 Number::GetTime() const {
    try {
        return mSession ? mSession->GetTimeUnrounded() : 0;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("Number.GetTime: ") +
                           RuntimeExceptionPlus::typeOfException(std::current_exception()),
                       3);
        return 0;
    }
}

QString Number::FormatMoney(Currency amount, bool withSymbol, bool withCents) const {
    const QString symbol = withSymbol ? moneySymbol() : QString();
    if (amount.raw() == 0)
        return (symbol + QLatin1Char('0')).trimmed();
    const bool negative = amount.raw() < 0;
    const MoneyDigits& locale = moneyDigits(QLocale());
    QString number;
    quint64 shownSize = 0;
    if (withCents) {
        const qint64 cents = amount.toCentsRounded();
        shownSize = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
        number = groupedUnits(locale, shownSize / 100) + locale.decimalPoint +
                 localeTwoDigits(locale, qint64(shownSize % 100));
    } else {
        // Whole units, an exact half away from zero.
        const quint64 raw = negative ? quint64(0) - quint64(amount.raw()) : quint64(amount.raw());
        shownSize = (raw + quint64(Currency::kScale / 2)) / quint64(Currency::kScale);
        number = groupedUnits(locale, shownSize);
    }
    // The sign follows the symbol: "$-12.50". A negative amount that rounds
    // to zero keeps no sign.
    const bool showSign = negative && shownSize != 0;
    return (symbol + (showSign ? QStringLiteral("-") : QString()) + number).trimmed();
}

QString Number::FormatMoney(const QString& text, bool withSymbol) const {
    return FormatMoney(RemoveMoneyFormatting(text), withSymbol, true).trimmed();
}

QString Number::FormatMoneyPlain(Currency amount, bool withSymbol) const {
    const QString number = Utils::WriteTypedDecimal(amount.toString(), QLocale());
    return withSymbol ? moneySymbol() + number : number;
}

std::optional<Currency> Number::ReadAmount(const QString& cleanedText) {
    return ReadAmount(cleanedText, QLocale());
}

std::optional<Currency> Number::ReadAmount(const QString& cleanedText, const QLocale& locale) {
    const std::optional<QString> plain = Utils::ReadTypedDecimal(cleanedText, locale);
    Currency value;
    if (!plain || !Currency::parse(*plain, &value))
        return std::nullopt;
    // An amount past what a record's money fields hold would be taken here
    // and refused when the data file is read back.
    if (!FieldRanges::kMoneyUnits.contains(value.toDouble()))
        return std::nullopt;
    return value;
}

std::optional<double> Number::ReadNumber(const QString& text) {
    return Utils::ReadTypedNumber(text, QLocale());
}

QString Number::FormatNumberPlain(double value) {
    return Utils::WriteTypedNumber(value, QLocale());
}

Currency Number::RemoveMoneyFormatting(const QString& text) const {
    try {
        return ReadAmount(withoutMoneySymbols(text)).value_or(Currency());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Number.RemoveMoneyFormatting"), 3, std::current_exception());
        return Currency();
    }
}

QString Number::RemoveMoneyFormatingStr(const QString& text) const {
    try {
        return withoutMoneySymbols(text).trimmed();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Number.RemoveMoneyFormatingStr"), 3, std::current_exception());
        return QString();
    }
}

bool Number::IsValidMoney(const QString& text) const {
    // An empty field is no amount given, which reads as 0; any other text is
    // money only when it reads whole as an amount ("0.0" and "0,00" do,
    // "12abc" does not).
    const QString cleaned = RemoveMoneyFormatingStr(text);
    return cleaned.isEmpty() || ReadAmount(cleaned).has_value();
}
