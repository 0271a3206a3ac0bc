#pragma once

// Invoices read back as their client reads them: a template that puts each
// placeholder in a segment of its own, in every kind and encoding of
// template, and the written invoice read by a real RTF reader (unrtf) or as
// text, cut back into its segments. Both invoice windows' tests fill the
// same templates with the same texts.

#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TestFiles.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "platform/Date.h"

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
// own accented letter just before the value; a space, a digit and the
// template's own signs beyond ASCII just after it. Rich text adds "Zapłata"
// as editors write a letter their code page lacks: its Unicode escape and
// one fallback byte.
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
// end (CR LF, a lone CR or LF) and each pasted line break (a vertical tab)
// as one break.
inline QString Expected(const Form& f, const QString& value) {
    QString v = value;
    if (f.rich) {
        v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        v.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        v.replace(QChar(u'\v'), QLatin1Char('\n'));
    }
    return QStringLiteral("Café") + v + QStringLiteral(" 7–€") + (f.rich ? QStringLiteral(" Zapłata") : QString());
}

// The placeholders the table's templates hold: every invoice placeholder,
// then every item placeholder.
inline QStringList InvoiceTags() {
    return {"number",   "clientname", "contactperson", "address", "city",     "state",    "zip",   "projectname",
            "job",      "projectnotes", "due",         "fromdate", "todate",  "expenses", "timefees", "tax",
            "tax2",     "totaltax",   "taxrate",       "taxrate2", "today",   "total",    "totalplustax", "totaltime"};
}
inline QStringList ItemTags() {
    return {"date", "starttime", "endtime", "hours", "who", "initials", "amount", "category", "notes", "rate"};
}

// The records of one text: the project's name, job number and notes, the
// category's name and a new team member's name and initials are the text;
// a 1h 30m session at €40.00 from 3/10/26 9:00 and a €12.34 expense on
// 3/11/26 carry it as notes. The two new records are given back.
inline std::pair<std::shared_ptr<Session>, std::shared_ptr<Session>> TableRecords(
    const std::shared_ptr<Project>& project, const std::shared_ptr<Category>& category, const QString& text) {
    project->SetName(text);
    project->SetJobNumber(text);
    project->SetNotes(text);
    category->SetName(text);
    const auto member = cEmployee::makeLocal(text, text);
    auto session = project->AddSession(Date::fromLocalFields(2026, 3, 10, 9), 5400, text, category, Currency(),
                                       Currency::fromUnits(40), QString(), true, false, member, false, QString(),
                                       true, false);
    auto expense = project->AddExpense(Date::fromLocalFields(2026, 3, 11, 12), 0, text, category,
                                       Currency::fromCents(1234), Currency(), QString(), true, false, member, false,
                                       QString(), true);
    EXPECT_TRUE(session && expense);
    return {session, expense};
}

// What each placeholder shows for TableRecords and the text typed in every
// field of the window: the item lines newest first, taxed at 7.5% and
// invoiced on 3/20/26, due in 7 days. The older
// window knows no "[due]", "[who]" or "[initials]": they stay as typed. A
// multi-line field holds lines, not the bytes that ended them: the address
// reads back with line feeds.
inline std::vector<std::pair<QString, QStringList>> TableValues(const QString& text, bool olderWindow) {
    QString address = text;
    address.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString& v = text;
    const auto kept = [&](const char* tag, const QString& value) {
        return olderWindow ? QStringLiteral("[%1]").arg(QLatin1String(tag)) : value;
    };
    return {{"number", {v}}, {"clientname", {v}}, {"contactperson", {v}}, {"address", {address}}, {"city", {v}},
            {"state", {v}}, {"zip", {v}}, {"projectname", {v}}, {"job", {v}}, {"projectnotes", {v}},
            {"due", {kept("due", QStringLiteral("3/27/26"))}}, {"fromdate", {"3/10/26"}}, {"todate", {"3/11/26"}},
            {"expenses", {"€12.34"}}, {"timefees", {"€60.00"}}, {"tax", {"€5.43"}}, {"tax2", {"€0"}},
            {"totaltax", {"€5.43"}}, {"taxrate", {"7.5%"}}, {"taxrate2", {"%"}}, {"today", {"3/20/26"}},
            {"total", {"€72.34"}}, {"totalplustax", {"€77.77"}}, {"totaltime", {"1h 30m"}},
            {"date", {"3/11/26", "3/10/26"}}, {"starttime", {"", "9:00 AM"}}, {"endtime", {"", "10:30 AM"}},
            {"hours", {"", "1h 30m"}}, {"who", {kept("who", v), kept("who", v)}},
            {"initials", {kept("initials", v), kept("initials", v)}},
            {"amount", {"€12.34", "€60.00"}}, {"category", {v, v}}, {"notes", {v, v}}, {"rate", {"", "€40.00"}}};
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
