#include "integrations/calendar/CalParser.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsText.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <QLocale>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace CalParser {

namespace {

const QString kSeparator = QStringLiteral(" \u2014");
const QString kNoCategory = QStringLiteral("No category");

QMutex& formatterLock() {
    static QMutex lock;
    return lock;
}

std::function<QString(Currency)>& formatter() {
    static std::function<QString(Currency)> f;
    return f;
}

QString moneySymbol() {
    const App* app = App::instance();
    return app && app->Prefs ? app->Prefs->MoneySymbol : QStringLiteral("$");
}

// Case-insensitive removal of the first occurrence.
QString removeFirst(QString text, const QString& what) {
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0 && !what.isEmpty())
        text.remove(at, what.size());
    return text;
}

constexpr auto kOptions = QRegularExpression::DotMatchesEverythingOption;

}  // namespace

void SetMoneyFormatter(std::function<QString(Currency)> format) {
    QMutexLocker hold(&formatterLock());
    formatter() = std::move(format);
}

QString FormatMoney(Currency amount) {
    {
        QMutexLocker hold(&formatterLock());
        if (formatter())
            return formatter()(amount);
    }
    return moneySymbol() + QLocale(QLocale::C).toString(amount.toDouble(), 'f', 2);
}

SessionText Snapshot(Session& session) {
    SessionText text;
    text.comment = session.Comment();
    const auto project = session.myProject();
    if (!project)
        throw NilObjectException(QStringLiteral("The session has no project"));
    text.projectName = project->Name();
    text.jobNumber = project->JobNumber();
    const auto category = session.TheCategory();
    text.categoryName = category ? category->Name() : kNoCategory;
    if (session.IsExpense()) {
        const Currency money = session.GetMoney(true, true);
        if (money != Currency())
            text.expenseAmountText = FormatMoney(money);
    }
    text.madeInBW = session.MadeinBW();
    text.isExpense = session.IsExpense();
    if (text.isExpense)
        text.expenseAmount = session.GetMoney(true, true);
    text.moneySymbol = moneySymbol();
    return text;
}

QString GetTitleShort(const QString& title) {
    const qsizetype dash = title.indexOf(QChar(0x2014));
    return (dash >= 0 ? title.left(dash) : title).trimmed();
}

QString GetCommentTruncated(const SessionText& session) {
    const QString& comment = session.comment;
    // A title is one line: the notes' first line (up to a line break of any
    // kind, or the data file's "^r" marker of one) stands in it.
    static const QRegularExpression lineEnd(QStringLiteral("\\^r|[\\r\\n\\x{2028}\\x{2029}\\x{85}\\x{0B}\\x{0C}]"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const qsizetype marker = comment.indexOf(lineEnd); marker >= 0)
        return comment.left(marker).trimmed();
    if (comment.size() <= 1)
        return QString();
    QString out = Utils::CutToCharacters(comment, 30);
    if (out.size() < comment.size())
        out += QStringLiteral("...");
    return out.trimmed();
}

namespace {
QString amountPart(const SessionText& session) {
    return session.expenseAmountText.isEmpty()
               ? QString()
               : QStringLiteral(" (") + session.expenseAmountText + QLatin1Char(')');
}
bool hasCategory(const SessionText& session) {
    return !session.categoryName.isEmpty() && session.categoryName.compare(kNoCategory, Qt::CaseInsensitive) != 0;
}
QString dropTrailingSeparator(QString title) {
    if (title.endsWith(kSeparator))
        title.chop(kSeparator.size());
    return title;
}
}  // namespace

QString MakeTitle(const SessionText& session) {
    QString title = session.projectName + kSeparator + amountPart(session);
    if (hasCategory(session))
        title += QStringLiteral(" [") + session.categoryName + QStringLiteral("] ");
    const QString notes = GetCommentTruncated(session);
    if (!notes.isEmpty())
        title += QLatin1Char(' ') + notes;
    return dropTrailingSeparator(title);
}

QString MergeTitle(const SessionText& session, const QString& currentTitle) {
    const QString shortTitle = ShortTitleFor(currentTitle, session.projectName);
    QString title = shortTitle + kSeparator + amountPart(session);
    if (hasCategory(session))
        title += QStringLiteral(" [") + session.categoryName + QLatin1Char(']');
    if (session.madeInBW) {
        QString notes = GetCommentTruncated(session);
        if (!notes.isEmpty()) {
            const QString prefix = shortTitle + QStringLiteral(": ");
            if (notes.contains(prefix, Qt::CaseInsensitive))
                notes = removeFirst(notes, prefix);
            title += QLatin1Char(' ') + notes.trimmed();
        }
    }
    return dropTrailingSeparator(title);
}

QString MakeCommentForExport(const SessionText& session, const QString& title) {
    const QString shortTitle = ShortTitleFor(title, session.projectName);
    QString comment = session.comment;
    // Only what an import of this title put in front of the notes is taken
    // off: the short title and ": ", or the short title alone for an event
    // without notes. Notes that merely begin with the same words (the
    // project's name, say) are the user's and written whole. The title is
    // taken off only as it stands: notes that give it in another case are an
    // edit of it, written with the notes.
    const QString put = MakeCommentForImport(shortTitle, QString(), session.projectName, session.jobNumber);
    if (!shortTitle.isEmpty() && put == shortTitle) {
        if (comment == shortTitle)
            comment.clear();
        else if (comment.startsWith(shortTitle + QStringLiteral(": ")))
            comment.remove(0, shortTitle.size() + 2);
    }
    return comment.trimmed();
}

namespace {
// The text inside the bracket that opens at `at` and the one that closes it,
// brackets inside counted; empty when it is never closed.
QString insideBalanced(const QString& text, qsizetype at) {
    int depth = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('['))
            ++depth;
        else if (text[i] == QLatin1Char(']') && --depth == 0)
            return text.mid(at + 1, i - at - 1);
    }
    return QString();
}

// The candidates of a text in the order they are tried: "[Name]" first,
// then "#Name"; `take` answers true to stop at one.
template <typename Take>
void walkCategoryCandidates(const QString& text, Take take) {
    const QString searched = text + QLatin1Char('\n');
    static const QRegularExpression brackets(QStringLiteral("\\[(.*?)\\]"), kOptions);
    for (auto it = brackets.globalMatch(searched); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString candidate = match.captured(1);
        if (candidate.isEmpty())
            break;
        if (take(candidate))
            return;
        // A name with brackets of its own ("Phase [2]", which a title gives
        // as "[Phase [2]]") runs to the bracket that closes its own.
        if (candidate.contains(QLatin1Char('['))) {
            const QString whole = insideBalanced(searched, match.capturedStart(0));
            if (!whole.isEmpty() && whole != candidate && take(whole))
                return;
        }
    }
    // The blank after a tag is left for the next one: "#urgent #Design"
    // holds two tags.
    static const QRegularExpression hash(QStringLiteral("\\s#(.*?)(?=\\s)"), kOptions);
    // A tag ends a sentence or a clause as a word does: "#Design." and
    // "#Design," name Design when no category has the mark in its name.
    static const QRegularExpression closing(QStringLiteral("[.,;:!?)]+$"));
    bool first = true;
    for (auto it = hash.globalMatch(searched); it.hasNext();) {
        QString candidate = it.next().captured(1);
        if (first)
            candidate = candidate.trimmed();
        first = false;
        if (candidate.isEmpty())
            break;
        if (take(candidate))
            return;
        const QString bare = QString(candidate).remove(closing);
        if (!bare.isEmpty() && bare != candidate && take(bare))
            return;
    }
}
}  // namespace

std::shared_ptr<Category> GetCategory(const QString& text) {
    const App* app = App::instance();
    if (!app || !app->CatKeeper)
        return nullptr;
    std::shared_ptr<Category> found;
    walkCategoryCandidates(text, [&](const QString& candidate) {
        Debug::Msg(QStringLiteral("Read event with category(?) of ") + candidate);
        // The "[code]" this program writes names the category "code", not
        // its case twin "Code". A name that several categories answer alike
        // names none of them, and the search ends there.
        const auto named = app->CatKeeper->CategoryNamed(candidate);
        found = named.record;
        return named.Any();
    });
    return found;
}

QString CategoryNamed(const QString& text, const QStringList& names) {
    QString found;
    walkCategoryCandidates(text, [&](const QString& candidate) {
        bool tie = false;
        const qsizetype at = MatchNameIn(names, candidate, &tie);
        if (at >= 0)
            found = names[at];
        return at >= 0 || tie;
    });
    return found;
}

bool DiffersFromEvent(const SessionText& session, const QString& title, const QString& notes,
                      const QStringList& categoryNames) {
    // Either reading of the notes may hold: the event's notes as an import
    // gives them to the session, or as this write would leave them.
    const QString imported =
        MakeCommentForImport(ShortTitleFor(title, session.projectName), notes, session.projectName, session.jobNumber);
    // Any change of the text counts, one of case alone too: other programs
    // show the event's text as it is written.
    if (session.comment != imported && MakeCommentForExport(session, title) != notes)
        return true;
    const QString named = CategoryNamed(title + QLatin1Char(' ') + notes, categoryNames);
    const QString own = hasCategory(session) ? session.categoryName : QString();
    // An event that names no category says nothing about one, unless its
    // title is this program's own, which names the category it has.
    if ((!named.isEmpty() || session.madeInBW) && named != own)
        return true;
    // The project's name is no amount (as the read takes it out). A title
    // whose amount a write would not change (an expense without an amount
    // whose notes name one) is no reason to write.
    return session.isExpense &&
           GetExpense(WithoutProjectNames(title, {session.projectName}), session.moneySymbol) !=
               session.expenseAmount &&
           MergeTitle(session, title) != title;
}

QString WithoutProjectNames(const QString& title, QStringList names) {
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    names.removeIf([](const QString& name) { return name.isEmpty() || !name.contains(digit); });
    if (names.isEmpty())
        return title;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString out = title;
    for (const QString& name : names)
        for (qsizetype at = out.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
             at = out.indexOf(name, at, Qt::CaseInsensitive))
            out.replace(at, name.size(), QLatin1Char(' '));
    return out;
}

Currency GetExpense(const QString& title) {
    return GetExpense(title, moneySymbol());
}

Currency GetExpense(const QString& title, const QString& moneySymbolText) {
    try {
        QString text = title;
        static const QRegularExpression brackets(QStringLiteral("\\[(.*?)\\]"), kOptions);
        text.remove(brackets);
        // Amounts written in the digits of the user's locale ("١٬٢٥٠٫٥٠" in
        // Arabic, "१,२५०.५०" in Marathi), as this program writes them into
        // titles, are read as the same amount in ASCII digits, with the
        // Arabic decimal and group marks as "." and ",".
        for (QChar& c : text) {
            if (c.unicode() > 0x7F && c.category() == QChar::Number_DecimalDigit)
                c = QChar(u'0' + c.digitValue());
            else if (c == QChar(0x066B))
                c = QLatin1Char('.');
            else if (c == QChar(0x066C))
                c = QLatin1Char(',');
        }
        QString symbol = moneySymbolText;
        if (symbol == QLatin1String("$"))
            symbol.clear();
        // The symbol is user text, taken as it is written ("]", "\\", "-"
        // included) and whole: of "kr" or "CHF", a lone "r" or "C" is a
        // letter of a word ("floor 3", "GS-12 Hotel"), no sign. A symbol
        // that begins or ends with a letter stands apart from other letters
        // ("4 krav" holds no "kr"). The two patterns are made once per symbol
        // (per thread), not once per title.
        struct Patterns {
            QString symbol;
            QRegularExpression before, after;
        };
        thread_local std::optional<Patterns> patterns;
        if (!patterns || patterns->symbol != symbol) {
            QString own;
            if (!symbol.isEmpty()) {
                own = QRegularExpression::escape(symbol);
                if (symbol.front().isLetter())
                    own.prepend(QStringLiteral("(?<!\\p{L})"));
                if (symbol.back().isLetter())
                    own.append(QStringLiteral("(?!\\p{L})"));
                own.prepend(QLatin1Char('|'));
            }
            const QString signs = QStringLiteral("(?:[\\x{A2}-\\x{A5}\u20AC\\$|\u00A3]") + own + QLatin1Char(')');
            // Thousands groups as locales write them: "," or "." (en_US,
            // de_DE, en_IN's "1,25,000" too), or the no-break and thin
            // spaces and apostrophes of fr_FR and de_CH ("1 250,00").
            const QString group = QStringLiteral("[.,\\x{A0}\\x{202F}\\x{2009}'\\x{2019}]");
            // Cents as people type them too: "12,5 €" is twelve fifty, not
            // five euros read from its last digit.
            const QString number = QStringLiteral("(?<amount>(?<whole>[0-9]{1,3}") + group +
                                   QStringLiteral("(?:[0-9]{2,3}") + group +
                                   QStringLiteral(")*[0-9]{3}|[0-9]+)(?<cents>[.,][0-9]{1,2})?)");
            // A minus that touches the amount or its sign makes a refund:
            // "$-12.50" (as amounts below zero are written here), "-$12.50",
            // "-12,50 €". A dash standing apart ("Lunch - $12.50") is a
            // separator, and one inside a word or code ("GS-12 €") no sign.
            const QString minus = QStringLiteral("(?<![\\p{L}\\p{N}])[-\\x{2212}]");
            patterns = Patterns{
                symbol,
                QRegularExpression(QStringLiteral("(?<before>") + minus + QStringLiteral(")?(?:") + signs +
                                       QStringLiteral(")\\s*(?<after>[-\\x{2212}])?") + number,
                                   kOptions),
                QRegularExpression(QStringLiteral("(?<before>") + minus + QStringLiteral(")?") + number +
                                       QStringLiteral("\\s*(?:") + signs + QLatin1Char(')'),
                                   kOptions)};
        }
        // The pattern tells the parts apart, whatever the locale: the whole
        // units with their group marks, and two decimals after a "." or ","
        // (so "$12.50" is twelve and a half in a German locale too, and
        // "1 250,00 €" twelve hundred and fifty in a French one).
        QString amount, whole, cents;
        bool negative = false;
        auto m = patterns->before.match(text);
        if (!m.hasMatch())
            m = patterns->after.match(text);
        if (m.hasMatch()) {
            amount = m.captured(u"amount");
            whole = m.captured(u"whole");
            cents = m.captured(u"cents");
            negative = m.hasCaptured(u"before") || m.hasCaptured(u"after");
        }
        if (whole.isEmpty())
            return Currency();
        static const QRegularExpression notDigit(QStringLiteral("[^0-9]"));
        whole.remove(notDigit);
        bool ok = false;
        double value = (whole + QLatin1Char('.') + (cents.isEmpty() ? QStringLiteral("00") : cents.mid(1)))
                           .toDouble(&ok);
        if (!ok)
            return Currency();
        // An amount no expense can be is no amount, not the largest one.
        if (!FieldRanges::kMoneyUnits.contains(value)) {
            Debug::Warning(QStringLiteral("CalParser.GetExpense amount out of range: ") + amount, 3);
            return Currency();
        }
        return Currency::fromDouble(negative ? -value : value);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalParser.GetExpense"), 3, &e);
        return Currency();
    }
}

}  // namespace CalParser
