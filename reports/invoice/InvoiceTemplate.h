#pragma once

#include "model/money/Currency.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The invoice template engine: fills a template text with the values of one
// invoice. It knows no window: an invoice window hands it one Inputs object
// (the rows of its list, its choices, its field texts and its totals), so any
// window offering the same inputs makes the same invoice, and tests fill
// templates directly.
namespace InvoiceTemplate {

enum class RowKind { Session, Expense, Subtotal, Blank };

// One row of the invoiced list, as texts ready to be escaped. A Subtotal row
// carries the list's own date, hours and amount labels; empty texts stand for
// values the row does not have (a zero rate, an expense's times).
struct Row {
    RowKind kind = RowKind::Session;
    bool selected = false;
    QString date, startTime, endTime, hours, who, initials, amount, category, notes, rate;
};

struct Inputs {
    // The template's kind, with its leading "." (".rtf", ".txt", ...).
    QString extension;
    // 0 details with notes, 1 summary, 2 summary & details, 3 totals only.
    int details = 0;
    // 1: rows not selected are skipped.
    int showWhat = 0;
    // Field texts as GetText gives them before escaping (empty for a hint).
    QString number, clientName, contactPerson, address, city, state, zip;
    QString projectNames, jobs, projectNotes;
    bool multiProjects = false;
    // Date texts, already in the user's short date form.
    QString due, fromDate, toDate, today;
    // The tax rate fields' texts as typed (the first "%" is removed here).
    QString taxRate, taxRate2;
    // Money of the invoiced rows (timed sessions, expenses, leave out
    // expenses whose amount includes tax).
    std::function<Currency(bool, bool, bool)> totalMoney;
    QString totalTime;
    // Money text with symbol and cents.
    std::function<QString(Currency)> money;
    // The locale that writes and reads the tax rate fields.
    QLocale locale;
    QString vendorURL;
    std::vector<Row> rows;

    // ---- the older invoice window's rules ----
    // Set by InvoiceGeneratorV1: there is no "[due]"; "[projectnotes]" is
    // filled with several projects too; "[who]" and "[initials]" are not
    // item placeholders; every row without a session (subtotal and blank
    // rows alike) becomes an empty paragraph and a bold line; details 3 (no
    // detail) notes a missing "\page" at level 2; the missing-markers
    // message is the older window's.
    bool olderWindow = false;
};

struct Result {
    bool ok = false;
    QString text;
    // The message to show when !ok.
    QString message;
    // The tax rate fields after their first "%" was removed. A field that
    // holds no rate leaves ok false, with RefusedRateMessage.
    QString taxRateText, taxRate2Text;
    Currency tax, tax2, total;
};

// Fills the template text; the text is returned in Result::text.
Result Fill(const QString& templateText, const Inputs& in);

// The text made safe for a template of the given kind: unchanged unless the
// kind is ".rtf"; then an RTF group of its own ("{...}", with "\uc1" first
// where the text needs Unicode escapes) that shows the text as it is
// wherever a template puts it (CR LF, a lone CR and a lone LF each one
// "\par").
QString Encode(const QString& text, const QString& extension);
// The first line end of the text preceded by a backslash.
void FixParagraphReturns(QString& text);

// A tax rate typed in the locale's form ("7.5" in en_US, "7,5" in de_DE,
// "1,000.5", with or without one percent sign), as an exact decimal, read as
// every percentage is (Utils::ReadTypedPercent); an empty text is 0. Nothing
// for a text that is no rate: no number in that form (the other decimal mark
// before three digits included, which could be grouping and multiply the
// rate), a number whose only mark is read as the locale's grouping "." or ","
// (which could be the other locale's decimal mark: "7.125" in de_DE), or a
// negative one, or one above 1000 %.
std::optional<Currency> ParseRate(const QString& text, const QLocale& locale);
// What the user is told when a tax rate field holds no rate.
QString RefusedRateMessage(const QString& text, const QLocale& locale);
// The rate written back in the locale's form and digits, shortest ("7.5" /
// "7,5"), as ParseRate reads it back.
QString RateText(Currency rate, const QLocale& locale);
// rate percent of base, rounded once to cents, halves away from zero.
Currency Tax(Currency rate, Currency base);

// Template bytes in Mac Roman: every byte 0-255 maps to one character and back.
QString DecodeMacRoman(const QByteArray& bytes);
QByteArray EncodeMacRoman(const QString& text);
// The encoding a template was read in; its invoice is written alike.
// MacRoman is also how a rich-text template in an 8-bit code page is read:
// byte by byte, so every byte comes back as it was.
enum class TemplateEncoding { Utf8, Utf8Bom, Utf16LE, Utf16LEBom, Utf16BE, Utf16BEBom, Windows1252, MacRoman };
// A template's text. Plain text: UTF-8 or UTF-16 when a byte-order mark
// says so, UTF-16 when the zero bytes of its ASCII characters do; else UTF-8
// when valid and it reads the accented letters as letters within words at
// least as well as a code page does, else Windows-1252 (Latin-1's superset)
// or Mac Roman, whichever reads them better (Mac Roman when neither does).
// Rich text: likewise UTF-8 or UTF-16 when marked, UTF-16 when its opening
// brace is, UTF-8 by the same test; else its bytes one by one, in the
// document's own code page.
QString DecodeTemplate(const QByteArray& bytes, bool rich, TemplateEncoding* encoding);
// An invoice's bytes. Plain text: in the template's encoding while that holds
// every character of the text, else in UTF-8 after a byte-order mark that
// tells readers so; no character ever becomes "?". Rich text: seven-bit RTF,
// which every reader reads alike: the template's bytes beyond ASCII as
// "\'xx" escapes of its code page (the data of "\bin" as it is), or, for a
// template read as Unicode, its characters beyond ASCII as Unicode escapes.
QByteArray EncodeInvoice(const QString& text, bool rich, TemplateEncoding encoding);

// The three-part message of a template without item-line markers.
QString MissingMarkersMessage(const QString& vendorURL);
// The same for the older invoice window, which offers no detail instead.
QString MissingMarkersMessageV1(const QString& vendorURL);

}  // namespace InvoiceTemplate
