// Whatever a user types into an invoice's fields and a session's notes, the
// invoice shows it as typed, plain text as it is and rich text as its reader
// (unrtf) shows it: made of the characters a template is
// built from ("[", "]", "[>]", "[<]", tags, "\page", a backslash, the braces,
// the character the filling itself holds text with), it never fills a tag,
// starts or ends an item line, cuts a totals-only invoice or is changed.
#include "reports/invoice/InvoiceTemplate.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using namespace InvoiceTemplate;

// A text of pieces that mean something to a template, to the filling or to
// nobody; without spaces and tabs for a rich-text invoice, whose reader
// shows a run of them as one.
rc::Gen<QString> trickyText(bool withSpaces = true) {
    static const QStringList pieces = {
        QStringLiteral("["),       QStringLiteral("]"),        QStringLiteral(">"),      QStringLiteral("<"),
        QStringLiteral("[>]"),     QStringLiteral("[<]"),      QStringLiteral("[notes]"), QStringLiteral("[TOTAL]"),
        QStringLiteral("[amount]"), QStringLiteral("[clientname]"), QStringLiteral("\\"), QStringLiteral("\\page"),
        QStringLiteral("page"),    QStringLiteral("{"),        QStringLiteral("}"),      QStringLiteral("%"),
        QStringLiteral("\uE000"),  QStringLiteral("0"),        QStringLiteral("1"),      QStringLiteral("3"),
        QStringLiteral("é"),       QStringLiteral("😀"),       QStringLiteral("a"),      QStringLiteral(" "),
        QStringLiteral("\t"), QStringLiteral("\n")};
    const int count = int(pieces.size()) - (withSpaces ? 0 : 3);
    return rc::gen::map(rc::gen::container<std::vector<int>>(rc::gen::inRange<int>(0, count)),
                        [](const std::vector<int>& picks) {
                            QString s;
                            for (int i : picks)
                                s += pieces[i];
                            return s;
                        });
}

Inputs plainInputs(const QString& company, const QString& person, const QStringList& notes) {
    Inputs in;
    in.extension = QStringLiteral(".txt");
    in.details = 0;
    in.clientName = company;
    in.contactPerson = person;
    in.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    in.money = [](Currency c) { return QStringLiteral("$%1").arg(c.toDouble(), 0, 'f', 2); };
    const qsizetype lines = notes.size();
    in.totalMoney = [lines](bool time, bool, bool) { return time ? Currency::fromUnits(lines) : Currency(); };
    for (const QString& n : notes) {
        Row r;
        r.kind = RowKind::Session;
        r.notes = n;
        r.amount = QStringLiteral("$1.00");
        in.rows.push_back(r);
    }
    return in;
}

// Case P1: the item lines, one per row in order, each with its own notes.
RC_GTEST_PROP(InvoiceKeepsEveryTypedText, InAPlainInvoicesItemLinesAndFields, ()) {
    const QString company = *trickyText();
    const QString person = *trickyText();
    const int rows = *rc::gen::inRange(1, 5);
    QStringList noteList;
    for (int i = 0; i < rows; ++i)
        noteList << *trickyText();
    const Result r = Fill(QStringLiteral("To [clientname]|[contactperson]\n[>]<[notes]>[amount][<]\nEnd [total]"),
                          plainInputs(company, person, noteList));
    RC_ASSERT(r.ok);
    QString wanted = QStringLiteral("To ") + company + QLatin1Char('|') + person + QLatin1Char('\n');
    for (const QString& n : noteList)
        wanted += QLatin1Char('<') + n + QStringLiteral(">$1.00\n");
    wanted += QStringLiteral("\nEnd $") + QString::number(noteList.size()) + QStringLiteral(".00");
    RC_ASSERT(r.text.toStdString() == wanted.toStdString());
}

// Case P2: "Total time and cost only" cuts at the template's own page break,
// never at one typed in a field or the project's notes.
RC_GTEST_PROP(InvoiceKeepsEveryTypedText, BeforeTheTemplatesOwnPageBreak, ()) {
    const QString company = *trickyText();
    const QString person = *trickyText();
    Inputs in = plainInputs(company, person, {QStringLiteral("work")});
    in.projectNotes = *trickyText();
    in.details = 3;
    const Result r =
        Fill(QStringLiteral("A [clientname] [contactperson] [projectnotes] B\\page\n[>][notes][<]\nlast page"), in);
    RC_ASSERT(r.ok);
    const QString wanted = QStringLiteral("A ") + company + QLatin1Char(' ') + person + QLatin1Char(' ') +
                           in.projectNotes + QStringLiteral(" B}");
    RC_ASSERT(r.text.toStdString() == wanted.toStdString());
}

// Case P3: the same texts in a rich-text invoice, as its reader shows it.
RC_GTEST_PROP(InvoiceKeepsEveryTypedText, InARichInvoiceAsItsReaderShowsIt, ()) {
    const QString company = *trickyText(false);
    const QString person = *trickyText(false);
    const int rows = *rc::gen::inRange(1, 4);
    QStringList noteList;
    for (int i = 0; i < rows; ++i)
        noteList << *trickyText(false);
    Inputs in = plainInputs(company, person, noteList);
    in.extension = QStringLiteral(".rtf");
    const QByteArray tpl = "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 To [clientname]|[contactperson]\\par\n"
                           "[>]<[notes]>[amount][<]\\par\nEnd [total]}";
    TemplateEncoding encoding = TemplateEncoding::Utf8;
    const Result r = Fill(DecodeTemplate(tpl, true, &encoding), in);
    RC_ASSERT(r.ok);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("invoice.rtf"));
    TestFiles::writeFile(path, EncodeInvoice(r.text, true, encoding));
    // A line break typed in the notes is a line of its own in the reader.
    QString wanted = QStringLiteral("To ") + company + QLatin1Char('|') + person + QLatin1Char('\n');
    for (const QString& n : noteList)
        wanted += QLatin1Char('<') + n + QStringLiteral(">$1.00\n");
    wanted += QStringLiteral("\nEnd $") + QString::number(noteList.size()) + QStringLiteral(".00");
    const QString read = ReadBack::Rtf(path);
    RC_ASSERT(read.contains(wanted));
}

}  // namespace
