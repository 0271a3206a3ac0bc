/*
 * Runs searches and replacements on a single expression, kept with its target text and last match
 * in one static State. Find and RegExReplace set the option flags, compile through applyOptions,
 * then store text and match; FindAgain searches on from the end of that match with the same
 * expression. These three hold the lock only for their own duration, so a run of calls stays
 * together only under a Guard.
 */
#include "core/text/Grep.h"

#include "core/diagnostics/Debug.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "platform/RuntimeException.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>

namespace Grep {

namespace {

struct State {
    // Recursive because one thread takes it more than once: a Guard holder calls Find, and Find
    // calls InstantiateRegEx, which locks again.
    QRecursiveMutex lock;
    bool instantiated = false;
    QRegularExpression rg;
    bool greedy = true;
    bool wholeTextOneLine = true;
    bool dotMatchesAll = false;
    bool replaceAll = false;
    // The last search, for FindAgain.
    QString target;
    QRegularExpressionMatch myMatch;
    bool haveMatch = false;
};

State& state() {
    static State s;
    return s;
}

void applyOptions(State& s, const QString& pattern) {
    QRegularExpression::PatternOptions options = QRegularExpression::CaseInsensitiveOption;
    // Inverting swaps both kinds of quantifier: on "aaa", a+ then takes "a" and a+? takes "aaa".
    if (!s.greedy)
        options |= QRegularExpression::InvertedGreedinessOption;
    if (!s.wholeTextOneLine)
        options |= QRegularExpression::MultilineOption;
    if (s.dotMatchesAll)
        options |= QRegularExpression::DotMatchesEverythingOption;
    s.rg.setPattern(pattern);
    s.rg.setPatternOptions(options);
    if (!s.rg.isValid())
        throw RegExSearchPatternException(
            QStringLiteral("Bad pattern at offset %1: %2")
                .arg(s.rg.patternErrorOffset())
                .arg(s.rg.errorString()));
}

// With no match the number is not checked: sub-expression 5 of a one-group pattern gives an empty
// text then, and throws once there is a match.
QString captured(const State& s, int subExpression) {
    if (!s.haveMatch || !s.myMatch.hasMatch())
        return {};
    // A sub-expression the pattern does not have is an error, not an empty
    // text: the caller is told which number it asked for.
    if (subExpression < 0 || subExpression > s.rg.captureCount())
        throw OutOfBoundsException(QStringLiteral("No sub-expression %1 in the pattern").arg(subExpression));
    return s.myMatch.captured(subExpression);
}

// Expands \0 .. \99 in a replacement text with the groups of one match;
// with `escapes` also "$&" (the whole match) and \n, \r, \t.
QString expand(const QString& replacement, const QRegularExpressionMatch& m, bool escapes) {
    QString out;
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement.at(i);
        if (c == u'\\' && i + 1 < n) {
            const QChar d = replacement.at(i + 1);
            if (d.isDigit()) {
                int group = d.digitValue();
                qsizetype used = 2;
                if (i + 2 < n && replacement.at(i + 2).isDigit()) {
                    // Two digits count as one number only up to the last group that captured: if
                    // that is 3, \12 becomes group 1 followed by a plain 2; if it is 12, it
                    // becomes group 12.
                    const int two = group * 10 + replacement.at(i + 2).digitValue();
                    if (two <= m.lastCapturedIndex()) {
                        group = two;
                        used = 3;
                    }
                }
                out += m.captured(group);
                i += used - 1;
                continue;
            }
            // A doubled backslash is used up here as a pair, so \\1 gives a backslash and a 1, not
            // group 1.
            if (d == u'\\') {
                out += u'\\';
                ++i;
                continue;
            }
            if (escapes && (d == u'n' || d == u'r' || d == u't')) {
                out += d == u'n' ? u'\n' : d == u'r' ? u'\r' : u'\t';
                ++i;
                continue;
            }
        }
        if (escapes && c == u'$' && i + 1 < n && replacement.at(i + 1) == u'&') {
            out += m.captured(0);
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

Guard::Guard() { state().lock.lock(); }
Guard::~Guard() { state().lock.unlock(); }

void InstantiateRegEx() {
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.rg = QRegularExpression();
    s.myMatch = QRegularExpressionMatch();
    s.haveMatch = false;
    s.target.clear();
    s.instantiated = true;
}

namespace detail {

void ForgetForTests() {
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.instantiated = false;
    s.haveMatch = false;
}

}  // namespace detail

QString Find(const QString& target, const QString& pattern, int subExpression, bool greedy,
             bool dotMatchesAll) {
    State& s = state();
    QMutexLocker locker(&s.lock);
    try {
        if (!s.instantiated)
            InstantiateRegEx();
        s.greedy = greedy;
        s.wholeTextOneLine = true;
        s.dotMatchesAll = dotMatchesAll;
        // Cleared before the compile, so that after a bad pattern FindAgain has no match to
        // continue from.
        s.haveMatch = false;
        applyOptions(s, pattern);
        s.target = target;
        s.myMatch = s.rg.match(s.target);
        s.haveMatch = s.myMatch.hasMatch();
        return captured(s, subExpression);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Grep.Find"), 3, &e);
        return {};
    }
}

QString FindAgain(int subExpression) {
    State& s = state();
    QMutexLocker locker(&s.lock);
    if (!s.instantiated) {
        Debug::Warning(QStringLiteral("FindAgain used without Find first"), 4);
        return {};
    }
    if (!s.haveMatch)
        return {};
    qsizetype from = s.myMatch.capturedEnd(0);
    // An empty match would be found again at the same place: step past it.
    if (s.myMatch.capturedLength(0) == 0)
        ++from;
    // A start equal to the size is still tried, since an empty match can stand at the very end: x*
    // on "ab" matches at 0, 1 and 2, and the next start, 3, ends the run.
    if (from > s.target.size()) {
        s.haveMatch = false;
        return {};
    }
    // The whole text is searched from an offset, not a cut-off rest, so lookbehinds still see what
    // precedes it and ^ does not take the offset for the start of the text.
    s.myMatch = s.rg.match(s.target, from);
    s.haveMatch = s.myMatch.hasMatch();
    return captured(s, subExpression);
}

bool RegExReplace(QString& target, const QString& pattern, const QString& replacement, bool greedy,
                  bool replaceAll, bool dotMatchesAll, bool replacementEscapes) {
    State& s = state();
    QMutexLocker locker(&s.lock);
    try {
        if (!s.instantiated)
            InstantiateRegEx();
        s.greedy = greedy;
        s.wholeTextOneLine = false;
        s.dotMatchesAll = dotMatchesAll;
        s.replaceAll = replaceAll;
        s.haveMatch = false;
        applyOptions(s, pattern);
        s.target = target;
        s.myMatch = s.rg.match(s.target);
        s.haveMatch = s.myMatch.hasMatch();
        if (!s.haveMatch)
            return false;

        // Rebuilt from the gaps between matches and the expanded replacements: \d replaced by <\0>
        // in "a1b2" gives "a<1>b<2>", or "a<1>b2" when only the first is replaced, the rest being
        // copied after the loop.
        QString result;
        qsizetype copiedUpTo = 0;
        QRegularExpressionMatchIterator it = s.rg.globalMatch(s.target);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            result += QStringView(s.target).mid(copiedUpTo, m.capturedStart(0) - copiedUpTo);
            result += expand(replacement, m, replacementEscapes);
            copiedUpTo = m.capturedEnd(0);
            if (!s.replaceAll)
                break;
        }
        result += QStringView(s.target).mid(copiedUpTo);
        // Assigned last, so an exception on the way leaves the caller's text as it was.
        target = result;
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Grep.RegExReplace: ") + RuntimeExceptionPlus::typeOfException(e), 3);
        return false;
    }
}

}  // namespace Grep
