/*
 * Hands text or files to outside readers (unrtf, iconv, Python) and turns their answers into Qt
 * values a test can compare. RTF goes through unrtf to HTML, which is then reduced to text with
 * the help of unrtf's own entity table. Charset work in both directions passes through one iconv
 * helper, and the CSV and link readers share one Python runner that returns JSON. A reader that
 * fails records a test failure and still returns a value, so the calling test runs on.
 */
#include "tests/support/ReadBack.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <iconv.h>

namespace {

// The reader's own table of the named entities it writes (its html.conf:
// a character's number on one line, its entity on the next), read once.
const QHash<QString, char32_t>& entities() {
    // Filled on the first call and kept for the process. A file that can't be opened leaves the
    // table empty, which Rtf() checks for before it parses.
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        QFile conf(QStringLiteral("/usr/share/unrtf/html.conf"));
        if (!conf.open(QIODevice::ReadOnly))
            return t;
        const QStringList lines = QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'));
        static const QRegularExpression number(QStringLiteral("^\\d+$"));
        static const QRegularExpression named(QStringLiteral("^&([A-Za-z][A-Za-z0-9]*);$"));
        // Looks at each line together with the next: "233" followed by "&eacute;" stores eacute as
        // U+00E9. A number whose next line isn't a named entity adds nothing.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (!number.match(lines[i].trimmed()).hasMatch())
                continue;
            const auto m = named.match(lines[i + 1].trimmed());
            const uint code = lines[i].trimmed().toUInt();
            // The first entry of a name is its character; the table's later
            // ones map symbol-font code points onto the same names.
            if (m.hasMatch() && code < 0xF000 && !t.contains(m.captured(1)))
                t.insert(m.captured(1), char32_t(code));
        }
        return t;
    }();
    return table;
}

// The body of unrtf's HTML as text: tags give breaks or nothing, entities
// their characters, and the HTML's own line ends are no text.
QString htmlText(const QString& html) {
    const qsizetype open = html.indexOf(QLatin1String("<body>"));
    const qsizetype close = html.lastIndexOf(QLatin1String("</body>"));
    if (open < 0 || close < open) {
        ADD_FAILURE() << "unrtf gave no body: " << html.left(200).toStdString();
        return QStringLiteral("<unreadable>");
    }
    // The 6 is the length of "<body>": in "<body>Hi</body>" open is 0 and close is 8, so two
    // characters are taken from position 6.
    const QString body = html.mid(open + 6, close - open - 6);
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('\n')) {
            continue;
        } else if (c == QLatin1Char('<')) {
            const qsizetype end = body.indexOf(QLatin1Char('>'), i);
            if (end < 0)
                break;
            // Only the name counts, without attributes or case, so "<BR>" and "<br clear>" both
            // give "br". Closing tags keep their slash, match neither name and leave no text.
            const QString tag = body.mid(i + 1, end - i - 1).section(QLatin1Char(' '), 0, 0).toLower();
            if (tag == QLatin1String("br"))
                out += QLatin1Char('\n');
            else if (tag == QLatin1String("hr"))
                out += QLatin1Char('\f');
            // Stops on the ">" itself; the loop's own step moves past it.
            i = end;
        } else if (c == QLatin1Char('&')) {
            const qsizetype end = body.indexOf(QLatin1Char(';'), i);
            // An "&" with no ";" after it gives an empty name, which the table never holds, so it
            // ends in the failure below.
            const QString name = end < 0 ? QString() : body.mid(i + 1, end - i - 1);
            bool ok = false;
            if (name.startsWith(QLatin1Char('#'))) {
                // Decimal only. "&#55357;&#56832;" appends D83D and then DE00, which QString holds
                // as the single character U+1F600.
                const char32_t code = name.mid(1).toUInt(&ok);
                // Each UTF-16 escape of the RTF comes as its own number; two
                // surrogates in a row make one character again here.
                if (ok && code <= 0xFFFF)
                    out += QChar(char16_t(code));
                else if (ok)
                    out += QString::fromUcs4(&code, 1);
            } else if (const auto it = entities().constFind(name); it != entities().constEnd()) {
                ok = true;
                out += QString::fromUcs4(&it.value(), 1);
            }
            if (!ok) {
                ADD_FAILURE() << "unrtf wrote an entity this reader doesn't know: &" << name.toStdString() << ";";
                return QStringLiteral("<unreadable>");
            }
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

// Recodes the bytes in one iconv call. On bad input it records a failure and returns what was
// converted up to that point.
QByteArray convert(const QByteArray& in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        ADD_FAILURE() << "no iconv from " << from << " to " << to;
        return {};
    }
    QByteArray out;
    // Sized for the worst case, since a one-byte character can need up to four bytes in a Unicode
    // encoding; the 8 spare bytes also leave room when the input is empty.
    out.resize(in.size() * 4 + 8);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    // iconv moves the pointers and lowers both counts as it goes, so srcLeft tells how much input
    // it didn't reach.
    const bool whole = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0;
    iconv_close(cd);
    if (!whole)
        ADD_FAILURE() << "iconv from " << from << " to " << to << " stopped " << srcLeft << " bytes before the end";
    // Cuts the unused tail: "é" in WINDOWS-1252 is one byte, gets a buffer of 12, leaves dstLeft
    // at 10 and returns two bytes.
    out.resize(out.size() - qsizetype(dstLeft));
    return out;
}

}  // namespace

namespace ReadBack {

QString Rtf(const QString& path) {
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    // The wait also fails when unrtf could not be started. The exit code means something only
    // after a normal exit, so the status is tested first.
    if (!unrtf.waitForFinished(60000) || unrtf.exitStatus() != QProcess::NormalExit || unrtf.exitCode() != 0) {
        ADD_FAILURE() << "unrtf could not read " << path.toStdString() << " (" << unrtf.errorString().toStdString()
                      << "; scripts/install-deps.sh installs it): " << unrtf.readAllStandardError().toStdString();
        return QStringLiteral("<unreadable>");
    }
    // Tested before parsing, or a missing table would show up as an unknown entity.
    if (entities().isEmpty()) {
        ADD_FAILURE() << "unrtf's entity table /usr/share/unrtf/html.conf is missing";
        return QStringLiteral("<unreadable>");
    }
    return htmlText(QString::fromUtf8(unrtf.readAllStandardOutput()));
}

QString Text(const QByteArray& bytes, const char* charset) {
    // The mark is cut off before conversion because iconv would keep it as a character, U+FEFF.
    // UTF-8 still passes through iconv, which reports malformed bytes where fromUtf8 would quietly
    // replace them.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(convert(bytes.mid(3), "UTF-8", "UTF-8"));
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf8(convert(bytes.mid(2), "UTF-8", "UTF-16LE"));
    if (bytes.startsWith("\xFE\xFF"))
        return QString::fromUtf8(convert(bytes.mid(2), "UTF-8", "UTF-16BE"));
    return QString::fromUtf8(convert(bytes, "UTF-8", charset));
}

QByteArray Encoded(const QString& text, const char* charset) { return convert(text.toUtf8(), charset, "UTF-8"); }

// The JSON a Python script prints for the text given on its standard input.
static QJsonDocument PythonJson(const QString& script, const QString& input) {
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    EXPECT_TRUE(python.waitForStarted(10000));
    python.write(input.toUtf8());
    // The scripts read their input to its end, so without this they would wait until the timeout.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // After a failed run the output is usually no JSON; the document is then null, and the callers
    // get an empty array or object.
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

static QJsonArray CsvText(const QString& text, const char* dialect) {
    // The empty newline setting leaves line ends to the csv module, so a break inside a quoted
    // field stays as written. With excel-tab, "a\tb\n\nc" gives [["a","b"],[],["c"]].
    return PythonJson(QStringLiteral("import csv, io, json, sys\n"
                                     "text = sys.stdin.buffer.read().decode('utf-8')\n"
                                     "json.dump(list(csv.reader(io.StringIO(text, newline=''), dialect='%1')), "
                                     "sys.stdout)\n")
                          .arg(QLatin1String(dialect)),
                      text)
        .array();
}

QJsonArray TabText(const QString& text) { return CsvText(text, "excel-tab"); }

QJsonArray CommaText(const QString& text) { return CsvText(text, "excel"); }

QJsonObject MailLink(const QString& link) {
    // "mailto:x%20y?subject=Hi+there&body=" gives scheme "mailto", to "x y", subject "Hi there"
    // and an empty body. A link without ":" or "?", or a field without "=", raises in the script
    // and so fails the test. A field given twice comes back as an array.
    return PythonJson(QStringLiteral("import json, sys, urllib.parse\n"
                                     "link = sys.stdin.buffer.read().decode('ascii')\n"
                                     "scheme, rest = link.split(':', 1)\n"
                                     "to, query = rest.split('?', 1)\n"
                                     "fields = urllib.parse.parse_qs(query, keep_blank_values=True, strict_parsing=True)\n"
                                     "out = {k: v[0] if len(v) == 1 else v for k, v in fields.items()}\n"
                                     "out['scheme'] = scheme\n"
                                     "out['to'] = urllib.parse.unquote(to)\n"
                                     "json.dump(out, sys.stdout)\n"),
                      link)
        .object();
}

}  // namespace ReadBack
