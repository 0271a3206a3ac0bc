#include "reports/invoice/InvoiceTemplate.h"

#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsTyped.h"
#include "model/money/Number.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <optional>

namespace InvoiceTemplate {

namespace {

// While filling, an inserted value's "[", "]" and "\\" stand as the escape
// character followed by a digit, so no value is ever read as a tag, an
// item-line marker or the page break that "Total time and cost only" cuts
// at. The escape character itself, in a value or in the template, stands as
// the escape followed by "0": every character a user can type comes back as
// it was, the escape character included.
constexpr QChar kEscape(0xE000);

char heldCode(QChar c) {
    switch (c.unicode()) {
    case 0xE000: return '0';
    case u'[': return '1';
    case u']': return '2';
    case u'\\': return '3';
    default: return 0;
    }
}

// An item line's value keeps its backslashes as they are: the page break is
// looked for only in an invoice without item lines, so no item value could
// be read as one, and a fill of many rows (each value in rich text full of
// backslashes) spends nothing on them.
enum class Backslashes { Held, Kept };

QString held(QString value, Backslashes backslashes = Backslashes::Held) {
    const auto code = [&](QChar c) {
        return backslashes == Backslashes::Kept && c == QLatin1Char('\\') ? char(0) : heldCode(c);
    };
    const qsizetype count = std::count_if(value.cbegin(), value.cend(), code);
    if (count == 0)
        return value;
    // Widened in place from the end: an encoded value has the room already.
    qsizetype read = value.size();
    value.resize(read + count);
    QChar* d = value.data();
    qsizetype write = value.size();
    while (read > 0) {
        const QChar c = d[--read];
        if (const char held = code(c)) {
            d[--write] = QLatin1Char(held);
            d[--write] = kEscape;
        } else {
            d[--write] = c;
        }
    }
    return value;
}

// The template's own escape characters held, so that release() gives them
// back unchanged.
QString heldTemplate(QString text) {
    if (text.contains(kEscape))
        text.replace(kEscape, QString(kEscape) + QLatin1Char('0'));
    return text;
}

// Every held character given back, in one pass and in place: each held pair
// becomes one character, so the text only shrinks.
void release(QString& text) {
    static constexpr char16_t kHeld[] = {0xE000, u'[', u']', u'\\'};
    const qsizetype first = text.indexOf(kEscape);
    if (first < 0)
        return;
    QChar* d = text.data();
    const qsizetype n = text.size();
    qsizetype w = first;
    for (qsizetype r = first; r < n; ++r) {
        if (d[r] == kEscape && r + 1 < n) {
            const int code = d[r + 1].unicode() - u'0';
            if (code >= 0 && code < 4) {
                d[w++] = QChar(kHeld[code]);
                ++r;
                continue;
            }
        }
        d[w++] = d[r];
    }
    text.truncate(w);
}

// Encode with the control word that a line break of the text becomes.
QString encodeBreaking(const QString& text, const QString& extension, QLatin1String lineBreak);

constexpr std::array<const char*, 10> kItemTags = {"[date]", "[starttime]", "[endtime]", "[hours]", "[who]",
                                                   "[initials]", "[amount]", "[category]", "[notes]", "[rate]"};

// Replaces every occurrence of tag, ignoring case.
void replaceAll(QString& text, const QString& tag, const QString& value) {
    text.replace(tag, value, Qt::CaseInsensitive);
}

QString itemValue(const Row& row, int tag, const QString& ext) {
    switch (tag) {
    case 0: return Encode(row.date, ext);
    case 1: return Encode(row.startTime, ext);
    case 2: return Encode(row.endTime, ext);
    case 3: return Encode(row.hours, ext);
    case 4: return Encode(row.who, ext);
    case 5: return Encode(row.initials, ext);
    case 6: return Encode(row.amount, ext);
    case 7: return Encode(row.category, ext);
    // A note's line breaks stay inside its item line; a "\par" the user
    // typed stays text.
    case 8: return encodeBreaking(row.notes, ext, QLatin1String("\\line"));
    default: return Encode(row.rate, ext);
    }
}

// The text from the block on, kept as segments so that a row's line and its
// values cost the length of that line, not of the whole text: head (before
// the first "[>]"), the lines made so far, the block itself and the tail.
// Values cannot add tags (they are held), so every tag left in a line is one
// the block's pattern put there.
class Filler {
public:
    // Rich text ends each line with a paragraph mark (lineEnd) and sets
    // subtotals in bold; a plain text has no marks, and ends a line with the
    // template's own line end unless the block's own text ends with one.
    Filler(QString head, QString block, QString inner, QString tail, bool rich, const QString& lineEnd)
        : mHead(std::move(head)), mBlock(std::move(block)), mInner(std::move(inner)), mTail(std::move(tail)),
          mRich(rich), mBlank(lineEnd),
          mBreak(rich || !(mInner.endsWith(QLatin1Char('\n')) || mInner.endsWith(QLatin1Char('\r'))) ? mBlank
                                                                                                   : QString()) {
        for (size_t i = 0; i < kItemTags.size(); ++i)
            mInnerHas[i] = mInner.contains(QLatin1String(kItemTags[i]), Qt::CaseInsensitive);
    }

    void addBlank() { mLines.push_back(mBlank); }

    // The older window's line of a row without a session: an empty
    // paragraph, then the line in bold.
    void addBoldLineAfterBreak() {
        if (mRich)
            mLines.push_back(QLatin1String("\\\n \\b ") + mInner + QLatin1String("\\b0 \\\n"));
        else
            mLines.push_back(mBlank + mInner + mBreak);
    }

    void addLine(bool subtotal) {
        QString line;
        const bool bold = subtotal && mRich;
        if (bold)
            line += QLatin1String("\\b ");
        line += mInner;
        if (bold)
            line += QLatin1String("\\b0 ");
        line += mBreak;
        mLines.push_back(std::move(line));
    }

    // The value of one tag for the row whose line was added last: it fills
    // that line, so each line shows its own row, whatever the template holds
    // around the block. The first row also fills the tag's first occurrence
    // outside the block (before it, or after it when the block has no such
    // tag), as a template naming an item tag above its items has always
    // shown; later rows leave the text around the block alone.
    void fill(size_t tag, const QString& value) {
        const QLatin1String name(kItemTags[tag]);
        if (!mOutsideFilled[tag]) {
            mOutsideFilled[tag] = true;
            if (!replaceOnce(mHead, name, value) && !mInnerHas[tag])
                replaceOnce(mTail, name, value);
        }
        if (mInnerHas[tag] && !mLines.empty())
            mLines.back().replace(name, value, Qt::CaseInsensitive);
    }

    QString joined(bool keepBlock) const {
        qsizetype size = mHead.size() + mTail.size() + (keepBlock ? mBlock.size() : 0);
        for (const QString& l : mLines)
            size += l.size();
        QString out;
        out.reserve(size);
        out += mHead;
        for (const QString& l : mLines)
            out += l;
        if (keepBlock)
            out += mBlock;
        out += mTail;
        return out;
    }

private:
    static bool replaceOnce(QString& text, QLatin1String name, const QString& value) {
        const qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        text.replace(at, name.size(), value);
        return true;
    }

    QString mHead, mBlock, mInner, mTail;
    bool mRich;
    QString mBlank, mBreak;
    std::vector<QString> mLines;
    std::array<bool, kItemTags.size()> mInnerHas{};
    std::array<bool, kItemTags.size()> mOutsideFilled{};
};

// Where the template's page break stands: the control word "\page" itself,
// not a longer word that begins alike ("\pagebb", a paragraph that starts
// on a new page, as word processors write it in their styles) nor the text
// "\page" written after an escaped backslash ("C:\\pages"); -1 when there
// is none. Inserted values hold their backslashes escaped, so only the
// template's own are seen.
qsizetype pageBreakAt(const QString& text) {
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\'))
            continue;
        if (!letter(text[i + 1])) {
            ++i;  // a control symbol such as "\\" or "\{": its second character is text
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && letter(text[end]))
            ++end;
        if (QStringView(text).sliced(i + 1, end - i - 1).compare(QLatin1String("page"), Qt::CaseInsensitive) == 0)
            return i;
        i = end - 1;
    }
    return -1;
}

// How many groups of a rich text stand open before `at`: the document's
// own and those a word processor wraps each run of text in ("{\\rtlch ...
// \\page }"). An escaped brace or backslash is text and counts for none,
// the template's own and an inserted value's alike: a value's backslash is
// still held here, so the brace it escapes ("Smith :-}") follows the held
// pair.
int groupsOpenAt(const QString& text, qsizetype at) {
    int depth = 0;
    for (qsizetype i = 0; i < at; ++i) {
        if (text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == kEscape && i + 1 < at && text[i + 1] == QLatin1Char(heldCode(QLatin1Char('\\'))))
            i += 2;
        else if (text[i] == QLatin1Char('{'))
            ++depth;
        else if (text[i] == QLatin1Char('}') && depth > 0)
            --depth;
    }
    return depth;
}

// The line end a plain template's lines end with (the first it holds; a
// line feed when it holds none): the lines an invoice gains end alike, so
// they read apart in the editor that wrote the template.
QString plainLineEnd(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n'))
            return QStringLiteral("\n");
        if (text[i] == QLatin1Char('\r'))
            return i + 1 < text.size() && text[i + 1] == QLatin1Char('\n') ? QStringLiteral("\r\n")
                                                                         : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

// The lines of a multi-line field (which holds lines, not the bytes that
// ended them: line feeds, whatever the contact it was filled from held) as
// a plain template's lines end: an address of line feeds in an invoice of
// CR LF lines runs together where a reader knows only the template's.
QString withLineEnds(QString value, const QString& lineEnd) {
    if (!value.contains(QLatin1Char('\r')) && (lineEnd == QLatin1String("\n") || !value.contains(QLatin1Char('\n'))))
        return value;
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (lineEnd != QLatin1String("\n"))
        value.replace(QLatin1Char('\n'), lineEnd);
    return value;
}

const QRegularExpression& blockPattern() {
    static const QRegularExpression re(QStringLiteral("\\[>\\](.*?)\\[<\\]"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    return re;
}

}  // namespace

QString Encode(const QString& text, const QString& extension) {
    return encodeBreaking(text, extension, QLatin1String("\\par"));
}

namespace {

// The Unicode escape of one UTF-16 unit (signed; a character beyond the BMP
// is its two surrogates), then one fallback byte, "?", as a skip count of one
// declares: readers that know the escape skip the byte, older ones show it,
// and readers that ignore a count of 0 would skip the character after the
// escape instead.
QString unicodeEscape(char16_t u) {
    return QLatin1String("\\u") + QString::number(u > 32767 ? int(u) - 65536 : int(u)) + QLatin1String("\\'3f");
}

QString encodeBreaking(const QString& text, const QString& extension, QLatin1String lineBreak) {
    if (text.isEmpty() || extension.compare(QLatin1String(".rtf"), Qt::CaseInsensitive) != 0)
        return text;
    // The value is a group of its own: its opening brace ends any control
    // word of the template before it, its closing brace ends the value's last
    // one, so the characters on both sides stay themselves; and the skip
    // count of one that Unicode escapes need ends with the value, so the
    // template's own escapes after it keep the count they were written for.
    const bool escapes =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() == 0 || c.unicode() > 127; });
    QString out = escapes ? QStringLiteral("{\\uc1 ") : QStringLiteral("{");
    out.reserve(text.size() * 2 + 8);
    bool needSpace = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        if (u == u'\r' || u == u'\n') {
            // CR LF is one line end, as are a lone CR and a lone LF.
            if (u == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += lineBreak;
            needSpace = true;
        } else if (u == u'\v') {
            // A line break as word processors paste it: readers drop the raw
            // character and run the two lines together.
            out += QLatin1String("\\line");
            needSpace = true;
        } else if (u == u'\t') {
            // A typed tab is the tab control word: readers show a raw tab
            // character as a space, or drop it.
            out += QLatin1String("\\tab");
            needSpace = true;
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            // Escaped as RTF escapes them, so a typed brace shows as typed and
            // never opens or closes a group of the template.
            out += QLatin1Char('\\');
            out += ch;
            needSpace = false;
        } else if (u >= 1 && u <= 127) {
            if (needSpace)
                out += QLatin1Char(' ');
            out += ch;
            needSpace = false;
        } else {
            out += unicodeEscape(u);
            needSpace = false;
        }
    }
    out += QLatin1Char('}');
    return out;
}

}  // namespace

void FixParagraphReturns(QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('\n'));
    if (at >= 0)
        text.insert(at, QLatin1Char('\\'));
}

std::optional<Currency> ParseRate(const QString& text, const QLocale& locale) {
    if (Utils::PlainTyped(text).remove(QLatin1Char('%')).trimmed().isEmpty())
        return Currency();
    const std::optional<QString> plain = Utils::ReadTypedPercent(text, locale);
    Currency rate;
    if (!plain || !Currency::parse(*plain, &rate) || rate < Currency())
        return std::nullopt;
    // Above a thousand percent no tax is meant, and the project could not
    // carry the rate: its cloud row would be refused by the account's other
    // copies (with every later change of the project), and the preferences
    // would not keep it as the default.
    if (!FieldRanges::kPercent.contains(rate.toDouble()))
        return std::nullopt;
    // A rate is held to the ten-thousandth of a percent. Finer digits would
    // be rounded away while the invoice prints the rate as typed, so its tax
    // would follow another rate than the one it shows: such a rate is
    // refused (trailing zeros are no finer digits).
    if (const qsizetype dot = plain->indexOf(QLatin1Char('.')); dot >= 0) {
        for (qsizetype i = dot + 5; i < plain->size() && plain->at(i).isDigit(); ++i)
            if (plain->at(i) != QLatin1Char('0'))
                return std::nullopt;
    }
    // A "." or "," read as the locale's grouping, with no decimal mark
    // beside it, is as likely the other locale's decimal mark ("7.125" in
    // de_DE, "7,125" in en_US): taken as grouping it bills a thousand times
    // the tax meant, so such a rate is refused until typed unambiguously.
    const QString typed = Utils::PlainTyped(text);
    const QString group = Utils::PlainTyped(locale.groupSeparator());
    if ((group == QLatin1String(".") || group == QLatin1String(",")) && typed.contains(group)
        && !typed.contains(Utils::PlainTyped(locale.decimalPoint())) && !plain->contains(QLatin1Char('.')))
        return std::nullopt;
    return rate;
}

QString RefusedRateMessage(const QString& text, const QLocale& locale) {
    return QStringLiteral("\"%1\" is not a tax rate. Please type the rate as a number in percent, from 0 to 1000, such as %2.")
        .arg(text.trimmed(), RateText(Currency::fromRaw(75000), locale));
}

QString RateText(Currency rate, const QLocale& locale) {
    return Utils::WriteTypedPercent(rate.toString(), locale);
}

Currency Tax(Currency rate, Currency base) {
    // rate and base in ten-thousandths: their product is in 1e-8 units; the
    // tax in cents is that over 100 (percent) and over 1e6.
    const __int128 product = __int128(rate.raw()) * __int128(base.raw());
    const __int128 div = __int128(100) * 1000000;
    __int128 cents = product / div;
    const __int128 rest = product % div;
    if (rest * 2 >= div)
        ++cents;
    else if (rest * 2 <= -div)
        --cents;
    return Currency::fromCents(int64_t(cents));
}

QString DecodeMacRoman(const QByteArray& bytes) { return DiskIO::DecodeText(bytes, 4); }

QByteArray EncodeMacRoman(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("MACINTOSH", "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    QByteArray out;
    out.resize(utf8.size() + 4);
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1)) {
            // A character Mac Roman lacks becomes "?"; skip its UTF-8 bytes.
            // Rich-text invoices never meet one: their values are written as
            // "\u" escapes, and the template's own text was read as Mac Roman.
            if (outLeft == 0)
                break;
            *dst++ = '?';
            --outLeft;
            ++in;
            --inLeft;
            while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
                ++in;
                --inLeft;
            }
        }
    }
    iconv_close(cd);
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

namespace {

// The text in the charset, or nothing when the charset lacks one of its
// characters.
std::optional<QByteArray> encodeExactly(const QString& text, const char* charset) {
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out;
    out.resize(utf8.size() + 4);
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    const bool whole = iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(cd);
    if (!whole)
        return std::nullopt;
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

// How well a reading fits the words around its characters beyond ASCII: a
// small letter beside a small ASCII letter ("für", "Café") counts for it; a
// control character or one the charset lacks counts against.
int wordFit(const QString& text) {
    const auto asciiSmall = [&](qsizetype at) {
        return at >= 0 && at < text.size() && text[at].unicode() < 128 && text[at].isLower();
    };
    int fit = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 128)
            continue;
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            fit -= 4;
        else if (c.isLower() && (asciiSmall(i - 1) || asciiSmall(i + 1)))
            ++fit;
    }
    return fit;
}

// How many of a reading's characters are the marks editors type between
// words: dashes, curly quotes and apostrophes, guillemets, the ellipsis,
// the bullet and the middle dot, the currency signs, "©", "°" and "™". In
// UTF-8 each is two or three bytes that a code page reads as as many
// characters ("’" as "â€™" or "‚Äô"), sometimes a small letter among them,
// so the word fit alone gives such a template to the code page; bytes of a
// code page seldom decode to these in UTF-8 (it takes "â€" or "‚Ä" before
// them). In Windows-1252 they are the bytes that Mac Roman reads as
// accented letters ("’" as "í").
int typedMarks(const QString& text) {
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x2010 && u <= 0x205E) || (u >= 0x20A0 && u <= 0x20CF) || u == 0x2122 || u == 0x00A9 ||
               u == 0x00AB || u == 0x00B0 || u == 0x00B7 || u == 0x00BB;
    }));
}

}  // namespace

namespace {

bool startsWithBom(const QByteArray& bytes, TemplateEncoding* found) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        *found = TemplateEncoding::Utf8Bom;
    else if (bytes.startsWith("\xFF\xFE"))
        *found = TemplateEncoding::Utf16LEBom;
    else if (bytes.startsWith("\xFE\xFF"))
        *found = TemplateEncoding::Utf16BEBom;
    else
        return false;
    return true;
}

bool isUtf16(TemplateEncoding e) {
    return e == TemplateEncoding::Utf16LE || e == TemplateEncoding::Utf16LEBom || e == TemplateEncoding::Utf16BE ||
           e == TemplateEncoding::Utf16BEBom;
}

bool isBigEndian(TemplateEncoding e) { return e == TemplateEncoding::Utf16BE || e == TemplateEncoding::Utf16BEBom; }

bool hasBom(TemplateEncoding e) {
    return e == TemplateEncoding::Utf8Bom || e == TemplateEncoding::Utf16LEBom || e == TemplateEncoding::Utf16BEBom;
}

// Text with no byte-order mark in UTF-16: an 8-bit text holds no zero byte,
// while each ASCII character of UTF-16 has one, on the odd bytes in little
// endian and on the even ones in big endian.
std::optional<TemplateEncoding> unmarkedUtf16(const QByteArray& bytes) {
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++(i % 2 ? odd : even);
    if (odd > 0 && odd >= 2 * even)
        return TemplateEncoding::Utf16LE;
    if (even > 0 && even >= 2 * odd)
        return TemplateEncoding::Utf16BE;
    return std::nullopt;
}

// The bytes in a Unicode form, the mark left out; nothing when they are no
// valid UTF-8.
std::optional<QString> decodeUnicode(const QByteArray& bytes, TemplateEncoding e) {
    const QByteArray body = bytes.mid(!hasBom(e) ? 0 : e == TemplateEncoding::Utf8Bom ? 3 : 2);
    if (isUtf16(e)) {
        QStringDecoder d(isBigEndian(e) ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                         QStringDecoder::Flag::ConvertInitialBom);
        return QString(d(body));
    }
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = d(body);
    if (d.hasError())
        return std::nullopt;
    return text;
}

bool beyondAscii(const QByteArray& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Rich text read byte by byte, written with its bytes beyond ASCII as "\'xx"
// escapes: a reader takes both in the document's code page, but not every
// reader takes raw bytes. A "\binN" control word's N bytes of data are raw by
// definition and stay so; so does a backslash before such a byte, which
// escapes nothing a reader knows.
QByteArray sevenBitRtf(const QByteArray& in) {
    QByteArray out;
    out.reserve(in.size() + in.size() / 8);
    static constexpr char kHex[] = "0123456789abcdef";
    qsizetype i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (c == '\\' && i + 1 < in.size()) {
            if (!asciiLetter(in[i + 1])) {
                out += in.mid(i, 2);
                i += 2;
                continue;
            }
            qsizetype end = i + 1;
            while (end < in.size() && asciiLetter(in[end]))
                ++end;
            const QByteArray word = in.mid(i + 1, end - i - 1);
            const qsizetype paramStart = end;
            if (end < in.size() && in[end] == '-')
                ++end;
            while (end < in.size() && in[end] >= '0' && in[end] <= '9')
                ++end;
            const qlonglong param = in.mid(paramStart, end - paramStart).toLongLong();
            if (end < in.size() && in[end] == ' ')
                ++end;
            if (word == "bin" && param > 0)
                end = std::min(in.size(), end + qsizetype(param));
            out += in.mid(i, end - i);
            i = end;
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            out += "\\'";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

// Rich text read as Unicode, its characters beyond ASCII written as Unicode
// escapes in a group of their own, each with a "?" fallback under the
// group's count of one (as Encode writes a value's).
QByteArray unicodeRtf(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].unicode() < 0x80) {
            out += char(text[i].unicode());
            ++i;
            continue;
        }
        out += "{\\uc1";
        for (; i < text.size() && text[i].unicode() >= 0x80; ++i)
            out += unicodeEscape(text[i].unicode()).toLatin1();
        out += '}';
    }
    return out;
}

}  // namespace

QString DecodeTemplate(const QByteArray& bytes, bool rich, TemplateEncoding* encoding) {
    TemplateEncoding found = TemplateEncoding::Utf8;
    std::optional<QString> text;
    if (startsWithBom(bytes, &found)) {
        text = decodeUnicode(bytes, found);
    } else if (rich ? bytes.startsWith(QByteArray("{\0", 2)) || bytes.startsWith(QByteArray("\0{", 2))
                    : unmarkedUtf16(bytes).has_value()) {
        found = rich ? (bytes.startsWith('{') ? TemplateEncoding::Utf16LE : TemplateEncoding::Utf16BE)
                     : *unmarkedUtf16(bytes);
        text = decodeUnicode(bytes, found);
    } else if (!beyondAscii(bytes)) {
        if (!rich)
            text = QString::fromLatin1(bytes);
    } else {
        // Bytes of a code page rarely make valid UTF-8, but they can ("é–€"
        // in Windows-1252 is one Chinese character in UTF-8): UTF-8 wins
        // only where it reads the accented letters and typed marks at least
        // as well.
        const QString macRoman = DecodeMacRoman(bytes);
        const QString windows = DiskIO::DecodeText(bytes, 2);
        const int codePageFit = std::max(wordFit(macRoman), wordFit(windows));
        text = decodeUnicode(bytes, TemplateEncoding::Utf8);
        if (text && wordFit(*text) + typedMarks(*text) < codePageFit)
            text.reset();
        // Between the two code pages Windows-1252's typed marks count too.
        // Mac Roman's count for nothing: its marks are the bytes of
        // Windows-1252's small letters ("ä" reads "‰"), while its own marks
        // read as capitals there and its accented letters as marks.
        if (!text && !rich && wordFit(windows) + typedMarks(windows) > wordFit(macRoman)) {
            text = windows;
            found = TemplateEncoding::Windows1252;
        }
    }
    if (!text) {
        // Rich text keeps its bytes one by one, in its own code page.
        text = DecodeMacRoman(bytes);
        found = TemplateEncoding::MacRoman;
    }
    if (encoding)
        *encoding = found;
    return *text;
}

QByteArray EncodeInvoice(const QString& text, bool rich, TemplateEncoding encoding) {
    if (rich)
        return encoding == TemplateEncoding::MacRoman ? sevenBitRtf(EncodeMacRoman(text)) : unicodeRtf(text);
    if (isUtf16(encoding)) {
        QStringEncoder e(isBigEndian(encoding) ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
        QByteArray out = e(text);
        if (hasBom(encoding))
            out.prepend(isBigEndian(encoding) ? "\xFE\xFF" : "\xFF\xFE");
        return out;
    }
    if (encoding == TemplateEncoding::Windows1252 || encoding == TemplateEncoding::MacRoman)
        if (auto exact = encodeExactly(text, encoding == TemplateEncoding::MacRoman ? "MACINTOSH" : "CP1252"))
            return *exact;
    QByteArray out = text.toUtf8();
    if (encoding != TemplateEncoding::Utf8)
        out.prepend("\xEF\xBB\xBF");
    return out;
}

QString MissingMarkersMessage(const QString& vendorURL) {
    return QStringLiteral("Your invoice could not be generated because the tags [>] and [<] are missing. ") +
           QStringLiteral("\n\n") +
           QStringLiteral("These tags are used to show Bellwick the start and end of your item details line. "
                          "Please reinsert these tags in your invoice template file.") +
           QStringLiteral("\n\n") +
           QStringLiteral("You may download a new copy of the invoice template with a fresh copy of Bellwick from ") +
           vendorURL +
           QStringLiteral(".  You may also choose to generate a report with the details set to show time  and cost "
                          "only.");
}

QString MissingMarkersMessageV1(const QString& vendorURL) {
    return QStringLiteral("Your invoice could not be generated because the tags [>] and [<] are missing. ") +
           QStringLiteral("\n\n") +
           QStringLiteral("These tags are used to show Bellwick the start and end of your item details line. "
                          "Please reinsert these tags in your invoice template file.") +
           QStringLiteral("\n\n") +
           QStringLiteral("You may download a new copy of the invoice template with a fresh copy of Bellwick from ") +
           vendorURL + QStringLiteral(".  You may also choose to generate a report without session and expense detail.");
}

Result Fill(const QString& templateText, const Inputs& in) {
    Result r;
    const QString& ext = in.extension;
    auto money = [&](Currency c) { return in.money ? in.money(c) : c.toString(); };
    auto totalMoney = [&](bool a, bool b, bool c) { return in.totalMoney ? in.totalMoney(a, b, c) : Currency(); };

    // Totals and taxes.
    r.total = totalMoney(true, true, false);
    const Currency expenses = totalMoney(false, true, false);
    const Currency timeFees = totalMoney(true, false, false);
    const Currency taxable = totalMoney(false, true, true);
    const Currency base = timeFees + taxable;
    r.taxRateText = in.taxRate;
    if (const qsizetype p = r.taxRateText.indexOf(QLatin1Char('%')); p >= 0)
        r.taxRateText.remove(p, 1);
    r.taxRate2Text = in.taxRate2;
    if (const qsizetype p = r.taxRate2Text.indexOf(QLatin1Char('%')); p >= 0)
        r.taxRate2Text.remove(p, 1);
    const std::optional<Currency> rate = ParseRate(r.taxRateText, in.locale);
    const std::optional<Currency> rate2 = ParseRate(r.taxRate2Text, in.locale);
    if (!rate || !rate2) {
        r.message = RefusedRateMessage(rate ? r.taxRate2Text : r.taxRateText, in.locale);
        return r;
    }
    r.tax = Tax(*rate, base);
    r.tax2 = Tax(*rate2, base);

    const bool rich = ext.compare(QLatin1String(".rtf"), Qt::CaseInsensitive) == 0;
    const QString lineEnd = rich ? QStringLiteral("\\\n") : plainLineEnd(templateText);
    // Rich text escapes the address's line ends as paragraph marks; a plain
    // invoice takes the template's.
    const QString address = rich ? in.address : withLineEnds(in.address, lineEnd);

    QString text = heldTemplate(templateText);
    const std::pair<const char*, QString> invoiceTags[] = {
        {"[number]", Encode(in.number, ext)},
        {"[clientname]", Encode(in.clientName, ext)},
        {"[contactperson]", Encode(in.contactPerson, ext)},
        {"[address]", Encode(address, ext)},
        {"[city]", Encode(in.city, ext)},
        {"[state]", Encode(in.state, ext)},
        {"[zip]", Encode(in.zip, ext)},
        {"[projectname]", Encode(in.projectNames, ext)},
        {"[job]", Encode(in.jobs, ext)},
        {"[projectnotes]", Encode(in.projectNotes, ext)},
        {"[due]", Encode(in.due, ext)},
        {"[fromdate]", Encode(in.fromDate, ext)},
        {"[todate]", Encode(in.toDate, ext)},
        {"[expenses]", Encode(money(expenses), ext)},
        {"[timefees]", Encode(money(timeFees), ext)},
        {"[tax]", Encode(money(r.tax), ext)},
        {"[tax2]", Encode(money(r.tax2), ext)},
        {"[totaltax]", Encode(money(r.tax + r.tax2), ext)},
        {"[taxrate]", Encode(r.taxRateText + QLatin1Char('%'), ext)},
        {"[taxrate2]", Encode(r.taxRate2Text + QLatin1Char('%'), ext)},
        {"[today]", Encode(in.today, ext)},
        {"[total]", Encode(money(r.total), ext)},
        {"[totalplustax]", Encode(money(r.tax + r.total + r.tax2), ext)},
        {"[totaltime]", Encode(in.totalTime, ext)},
    };
    for (const auto& [tag, value] : invoiceTags) {
        // With several projects the project notes tag stays as typed (the
        // older window fills it anyway); the older window has no due date.
        if (in.multiProjects && !in.olderWindow && qstrcmp(tag, "[projectnotes]") == 0)
            continue;
        if (in.olderWindow && qstrcmp(tag, "[due]") == 0)
            continue;
        replaceAll(text, QLatin1String(tag), held(value));
    }

    if (in.details == 3) {
        const qsizetype page = pageBreakAt(text);
        if (page < 0) {
            Debug::Warning(QStringLiteral("Failed to delete last page of invoice"), in.olderWindow ? 2 : 3);
        } else {
            // A plain template's braces are its own text, and so are those typed
            // into its values: only rich text counts its open groups.
            const bool rich = in.extension.compare(QLatin1String(".rtf"), Qt::CaseInsensitive) == 0;
            text = text.left(page) + QString(rich ? std::max(1, groupsOpenAt(text, page)) : 1, QLatin1Char('}'));
        }
    } else {
        const QRegularExpressionMatch m = blockPattern().match(text);
        if (!m.hasMatch()) {
            // Blank rows still go before a lone "[>]"; any other row needs a
            // block to copy.
            for (const Row& row : in.rows) {
                if (in.showWhat == 1 && !row.selected)
                    continue;
                if (in.olderWindow) {
                    r.message = MissingMarkersMessageV1(in.vendorURL);
                    return r;
                }
                if (row.kind != RowKind::Blank) {
                    r.message = MissingMarkersMessage(in.vendorURL);
                    return r;
                }
                const qsizetype open = text.indexOf(QLatin1String("[>]"));
                if (open >= 0)
                    text.insert(open, lineEnd);
            }
        } else {
            Filler filler(text.left(m.capturedStart()), m.captured(0), m.captured(1), text.mid(m.capturedEnd()),
                          rich, lineEnd);
            for (const Row& row : in.rows) {
                if (in.showWhat == 1 && !row.selected)
                    continue;
                if (in.olderWindow) {
                    if (row.kind == RowKind::Subtotal || row.kind == RowKind::Blank)
                        filler.addBoldLineAfterBreak();
                    else
                        filler.addLine(false);
                    for (size_t t = 0; t < kItemTags.size(); ++t)
                        if (t != 4 && t != 5)  // no "[who]", "[initials]" here
                            filler.fill(t, held(itemValue(row, int(t), ext), Backslashes::Kept));
                    continue;
                }
                if (row.kind == RowKind::Blank) {
                    filler.addBlank();
                    continue;
                }
                filler.addLine(row.kind == RowKind::Subtotal);
                for (size_t t = 0; t < kItemTags.size(); ++t)
                    filler.fill(t, held(itemValue(row, int(t), ext), Backslashes::Kept));
            }
            text = filler.joined(true);
        }
    }

    // The pattern line itself leaves the invoice.
    const QRegularExpressionMatch m = blockPattern().match(text);
    if (m.hasMatch())
        text.remove(m.capturedStart(), m.capturedLength());
    else
        Debug::Warning(QStringLiteral("Failed to remove final [>] and [<]"), 2);

    release(text);
    r.text = std::move(text);
    r.ok = true;
    return r;
}

}  // namespace InvoiceTemplate
