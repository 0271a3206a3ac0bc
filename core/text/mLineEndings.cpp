#include "core/text/mLineEndings.h"

namespace mLineEndings {

namespace {

// True when a reader would take `first` followed by `second` for a line
// break or a break mark.
bool pairIsSpecial(QChar first, QChar second) {
    if (first == u'\\')
        return second == u'n' || second == u'N';
    if (first == u'^')
        return second == u'r' || second == u'R' || second == u'!';
    return false;
}

// True when text holds `what` at position at.
bool holdsAt(const QString& text, qsizetype at, QLatin1StringView what) {
    return QStringView(text).mid(at).startsWith(what);
}

}  // namespace

QString Encode(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
                out += QStringLiteral("^!^!^r");
            } else {
                out += QStringLiteral("^!^r");
            }
            continue;
        }
        if (c == u'\n') {
            out += QStringLiteral("^r");
            continue;
        }
        out += c;
        if (i + 1 < n && pairIsSpecial(c, text.at(i + 1)))
            out += QStringLiteral("^!");
    }
    return out;
}

QString Decode(const QString& text, bool breakMarks) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (i + 1 < n) {
            const QChar next = text.at(i + 1);
            if (c == u'^' && (next == u'r' || next == u'R')) {
                out += u'\n';
                ++i;
                continue;
            }
            if (c == u'\\' && (next == u'n' || next == u'N')) {
                out += u'\n';
                ++i;
                continue;
            }
            if (breakMarks && c == u'^' && next == u'!') {
                // A mark the writer places between two characters is always
                // followed by one of them, never by a caret: a caret after
                // it tells a carriage return.
                if (holdsAt(text, i + 2, QLatin1StringView("^!^r"))) {
                    out += QStringLiteral("\r\n");
                    i += 5;
                } else if (holdsAt(text, i + 2, QLatin1StringView("^r"))) {
                    out += u'\r';
                    i += 3;
                } else {
                    ++i;
                }
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace mLineEndings
