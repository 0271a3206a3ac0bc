#include "core/text/EditedText.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// For each position of `shown` (its end included), the position of `stored`
// it stands for; none when `shown` is not the editor's form of `stored`. The
// editor turns CR LF into one LF and changes single characters in place (a
// lone CR, U+2028 and U+2029 into LF, and so the two characters it keeps for
// the start and end of a frame, U+FDD0 and U+FDD1; U+00A0 into a space);
// anything else must match.
std::optional<std::vector<qsizetype>> positions(const QString& stored, const QString& shown) {
    std::vector<qsizetype> at;
    at.reserve(static_cast<size_t>(shown.size()) + 1);
    qsizetype i = 0;
    for (qsizetype j = 0; j < shown.size(); ++j) {
        if (i >= stored.size())
            return std::nullopt;
        at.push_back(i);
        const QChar s = stored.at(i);
        const QChar v = shown.at(j);
        if (s == v) {
            ++i;
        } else if (v == QLatin1Char('\n') && s == QLatin1Char('\r') && i + 1 < stored.size() &&
                   stored.at(i + 1) == QLatin1Char('\n')) {
            i += 2;
        } else if ((v == QLatin1Char('\n') &&
                    (s == QLatin1Char('\r') || s == QChar(0x2028) || s == QChar(0x2029) || s == QChar(0xFDD0) ||
                     s == QChar(0xFDD1))) ||
                   (v == QLatin1Char(' ') && s == QChar(0x00A0))) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (i != stored.size())
        return std::nullopt;
    at.push_back(i);
    return at;
}

// The stretch of `from` that `to` replaces: [start, end) of `from`, found
// from the common beginning and the common ending.
struct Stretch {
    qsizetype start = 0;
    qsizetype end = 0;      // in `from`
    qsizetype toEnd = 0;    // where the replacement ends in `to`
};

Stretch changed(const QString& from, const QString& to) {
    const qsizetype shorter = std::min(from.size(), to.size());
    qsizetype prefix = 0;
    while (prefix < shorter && from.at(prefix) == to.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && from.at(from.size() - 1 - suffix) == to.at(to.size() - 1 - suffix))
        ++suffix;
    return {prefix, from.size() - suffix, to.size() - suffix};
}

// What a change puts in place of its stretch.
QString newText(const Stretch& change, const QString& changedText) {
    return changedText.mid(change.start, change.toEnd - change.start);
}

// Puts `next` after `text`. A CR that ends `text` and an LF that starts
// `next` would read as one CR LF, one line break where the editor showed two
// (an edit that puts a line break after a lone CR, or takes out what stood
// between a lone CR and an LF): that LF is written as CR LF, which keeps the
// CR a line break of its own and shows as the one the LF was.
void appendKeepingLineBreaks(QString& text, QStringView next) {
    if (!text.isEmpty() && text.back() == QLatin1Char('\r') && !next.isEmpty() && next.front() == QLatin1Char('\n'))
        text += QLatin1Char('\r');
    text += next;
}

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}

// Whether the text put in first ends a line or the text put in after it
// starts one.
bool lineEndBetween(const QString& first, const QString& second) {
    return (!first.isEmpty() && isLineEnd(first.back())) || (!second.isEmpty() && isLineEnd(second.front()));
}

}  // namespace

namespace EditedText {

QString Apply(const QString& stored, const QString& shown, const QString& edited) {
    if (edited == shown)
        return stored;
    const auto at = positions(stored, shown);
    if (!at)
        return edited;
    const Stretch edit = changed(shown, edited);
    QString result = stored.left((*at)[static_cast<size_t>(edit.start)]);
    appendKeepingLineBreaks(result, QStringView(edited).mid(edit.start, edit.toEnd - edit.start));
    appendKeepingLineBreaks(result, QStringView(stored).mid((*at)[static_cast<size_t>(edit.end)]));
    return result;
}

Outcome Close(const QString& stored, const QString& shown, const QString& edited, const QString& current) {
    if (edited == shown)
        return {};
    const QString mine = Apply(stored, shown, edited);
    if (mine == current)
        return {};
    if (current == stored)
        return {true, mine, false};
    // Changed elsewhere too: both changes stand when they touch different
    // stretches of the loaded text.
    const Stretch a = changed(stored, mine);
    const Stretch b = changed(stored, current);
    // An addition (a stretch that replaces nothing) that only touches the
    // other change, with a line end between the two, is on another line: a
    // line added at the end while the other side added one too, or changed
    // the last word, keeps both. Added at one place by both, the other
    // side's addition comes first. On one line they meet, as before.
    const bool adds = a.start == a.end || b.start == b.end;
    const bool mineBefore =
        a.end < b.start || (a.end == b.start && adds && lineEndBetween(newText(a, mine), newText(b, current)));
    const bool theirsBefore =
        b.end < a.start || (b.end == a.start && adds && lineEndBetween(newText(b, current), newText(a, mine)));
    if (mineBefore || theirsBefore) {
        // Both hold only when both add at one place.
        const bool mineFirst = mineBefore && !theirsBefore;
        const Stretch& first = mineFirst ? a : b;
        const Stretch& second = mineFirst ? b : a;
        const QString& firstText = mineFirst ? mine : current;
        const QString& secondText = mineFirst ? current : mine;
        QString both = stored.left(first.start) + firstText.mid(first.start, first.toEnd - first.start) +
                       stored.mid(first.end, second.start - first.end);
        // The second change with the rest of the text after it, as its own
        // side has it. Every place where two parts meet is as one side wrote
        // it, but where the two changes meet with nothing between them.
        const QStringView rest = QStringView(secondText).mid(second.start);
        if (first.end == second.start)
            appendKeepingLineBreaks(both, rest);
        else
            both += rest;
        return {true, both, false};
    }
    return {true, mine, true};
}

QString Merged(const QString& stored, const QString& shown, const QString& edited, const QString& current) {
    const Outcome out = Close(stored, shown, edited, current);
    return out.write ? out.text : current;
}

qsizetype Follow(const QString& before, const QString& after, qsizetype position) {
    position = std::clamp<qsizetype>(position, 0, before.size());
    const Stretch change = changed(before, after);
    if (position <= change.start)
        return position;
    if (position >= change.end)
        return position + (after.size() - before.size());
    // Never between the two halves of a character.
    qsizetype at = change.toEnd;
    if (at > 0 && at < after.size() && after.at(at).isLowSurrogate() && after.at(at - 1).isHighSurrogate())
        ++at;
    return at;
}

}  // namespace EditedText
