#pragma once

// Invoices read back as their client reads them: a template that puts each
// placeholder in a segment of its own, in every kind and encoding of
// template, and the written invoice read by a real RTF reader (unrtf) or as
// text, cut back into its segments. Both invoice windows' tests fill the
// same templates with the same texts.

#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

namespace InvoiceReadBack {

// What the records hold, one invoice for each: every text that escaping, a
// template's encoding or an editor could change.
struct Text {
    const char* name;
    QString text;
};
inline std::vector<Text> Texts() {
    return {
        {"an accented letter at the end", QStringLiteral("José")},
        {"an opening brace", QStringLiteral("{")},
        {"a closing brace", QStringLiteral("}")},
        {"a backslash", QStringLiteral("\\")},
        {"CR LF", QStringLiteral("one\r\ntwo")},
        {"a line separator", QString::fromUtf16(u"one\u2028two")},
        {"no-break spaces", QString::fromUtf16(u"10\u00A0000\u00A0kr")},
        {"private use", QString::fromUtf16(u"\uE000\uE001")},
        {"beyond the BMP", QStringLiteral("Ann 😀")},
        {"right to left", QStringLiteral("Ltd שלום")},
    };
}

// A template's kind and the bytes it is kept in.
struct Form {
    const char* name;
    bool rich;
    const char* charset;  // an iconv name
    bool mark;            // a byte-order mark before the text
};
inline std::vector<Form> Forms() {
    return {
        {"RTF in UTF-8", true, "UTF-8", false},
        {"RTF in UTF-16 with a mark", true, "UTF-16LE", true},
        {"RTF in UTF-16 without a mark", true, "UTF-16LE", false},
        {"RTF in Windows-1252", true, "WINDOWS-1252", false},
        {"plain text in UTF-8", false, "UTF-8", false},
        {"plain text in UTF-16 with a mark", false, "UTF-16LE", true},
        {"plain text in UTF-16 without a mark", false, "UTF-16LE", false},
        {"plain text in Windows-1252", false, "WINDOWS-1252", false},
    };
}

inline QString Extension(const Form& f) { return f.rich ? QStringLiteral(".rtf") : QStringLiteral(".txt"); }

// Every placeholder stands alone in "@tag=Café[tag] 7–€=@": the template's
// own accented letters touch the value on both sides, and a space and a digit
// follow it. Rich text adds "Zapłata" as editors write a letter their code
// page lacks: its Unicode escape and one fallback byte.
inline QString Segment(const Form& f, const QString& tag) {
    return QStringLiteral("@") + tag + QStringLiteral("=Café[") + tag + QStringLiteral("] 7–€") +
           (f.rich ? QStringLiteral(" Zap\\u322\\'b3ata") : QString()) + QStringLiteral("=@");
}

// The template: each invoice placeholder on a line of its own, then the item
// line with every item placeholder, in the form's bytes.
inline QByteArray Template(const Form& f, const QStringList& invoiceTags, const QStringList& itemTags) {
    QStringList lines, items;
    for (const QString& tag : invoiceTags)
        lines << Segment(f, tag);
    for (const QString& tag : itemTags)
        items << Segment(f, tag);
    const QString text =
        f.rich ? QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\n") +
                     lines.join(QStringLiteral("\\par\n")) + QStringLiteral("\\par\n[>]") +
                     items.join(QLatin1Char(' ')) + QStringLiteral("[<]\\par\n}\n")
               : lines.join(QLatin1Char('\n')) + QStringLiteral("\n[>]") + items.join(QLatin1Char(' ')) +
                     QStringLiteral("[<]\nend\n");
    QByteArray bytes = ReadBack::Encoded(text, f.charset);
    if (f.mark)
        bytes.prepend(qstrcmp(f.charset, "UTF-8") == 0 ? "\xEF\xBB\xBF" : "\xFF\xFE");
    return bytes;
}

// The invoice as its reader shows it: rich text through unrtf, plain text
// decoded in the charset its mark names, else in the template's.
inline QString Read(const Form& f, const QString& path) {
    return f.rich ? ReadBack::Rtf(path) : ReadBack::Text(TestFiles::readFile(path), f.charset);
}

// The segments of a read-back invoice: each tag's texts, in order (an item
// tag has one for each item line).
inline std::map<QString, QStringList> Segments(const QString& readBack) {
    static const QRegularExpression segment(QStringLiteral("@([a-z0-9]+)=(.*?)=@"),
                                            QRegularExpression::DotMatchesEverythingOption);
    std::map<QString, QStringList> out;
    for (auto it = segment.globalMatch(readBack); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out[m.captured(1)] << m.captured(2);
    }
    return out;
}

// How a segment reads back with this value in it: rich text shows each line
// end (CR LF, a lone CR or LF) as one break.
inline QString Expected(const Form& f, const QString& value) {
    QString v = value;
    if (f.rich) {
        v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        v.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return QStringLiteral("Café") + v + QStringLiteral(" 7–€") + (f.rich ? QStringLiteral(" Zapłata") : QString());
}

// Checks each tag's segments against the values expected, in order, and
// that the invoice holds no other segment.
inline void ExpectSegments(const Form& f, const QString& readBack,
                           const std::vector<std::pair<QString, QStringList>>& expected) {
    const auto got = Segments(readBack);
    for (const auto& [tag, values] : expected) {
        const auto it = got.find(tag);
        const QStringList read = it == got.end() ? QStringList() : it->second;
        EXPECT_EQ(read.size(), values.size()) << "[" << tag.toStdString() << "] in\n" << readBack.toStdString();
        for (qsizetype i = 0; i < std::min(read.size(), values.size()); ++i)
            EXPECT_EQ(read[i].toStdString(), Expected(f, values[i]).toStdString()) << "[" << tag.toStdString() << "]";
    }
    EXPECT_EQ(got.size(), expected.size()) << readBack.toStdString();
}

}  // namespace InvoiceReadBack
