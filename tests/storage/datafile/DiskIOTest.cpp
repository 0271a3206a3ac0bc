/*
 * Checks the line store DiskIO from both ends: appended values become lines, lines go to and from
 * files, and a read cursor hands the values back. The second argument of Append asks for encoding
 * and that of Get for decoding, so the two have to match. Get skips lines that start with ### and
 * returns NIL past the end; PastEnd() and GetRequired() tell that NIL from a stored one. Later
 * tests hold the same lines as bytes and as text and expect the same answers.
 */
#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "platform/RuntimeException.h"
#include "tests/support/PipeGuard.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

#include <sys/stat.h>

namespace {

using TestFiles::readFile;

// WriteOnly alone empties an existing file, so a test can write the same path again and again. A
// short write counts as a failure. f closes on return, which flushes the bytes before the caller
// reads them.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(DiskIO, ValuesBecomeLinesAndComeBack) {
    DiskIO io;
    io.Append("plain", false);
    io.Append("", false);
    io.Append("two\nlines", true);
    // The typed characters \n would be taken for a line feed on reading, so encoding puts ^!
    // between them.
    io.Append("typed \\n stays", true);
    io.Append(42, false);
    io.Append(qint64(3849000000LL), false);
    io.Append(3849000000.0, false);
    io.Append(12.5, false);
    io.Append(true, false);
    io.Append(0, false);
    io.Append(false, true);
    io.Append(-7, true);
    io.Append(std::numeric_limits<qint64>::min(), false);
    io.Append(long(-40), false);
    io.Append(-0.25, false);
    io.Append(1e16, false);
    // Encoded, a value that starts with ### is guarded as #^!## and read as data. The unencoded
    // one at the end stays a comment, and Get passes over it.
    io.Append(QStringLiteral("###stored"), true);
    io.Append(QString(), true);
    io.Append("###a comment", false);
    EXPECT_EQ(io.Lines(), QStringList({"plain", "[EMPTY_LINE]", "two^rlines", "typed \\^!n stays", "42",
                                       "3849000000", "3849000000", "12.5", "True", "0", "False", "-7",
                                       "-9223372036854775808", "-40", "-0.25", "10000000000000000",
                                       "#^!##stored", "[EMPTY_LINE]", "###a comment"}));
    EXPECT_EQ(io.Get(true), "plain");
    EXPECT_EQ(io.Get(true), "");
    EXPECT_EQ(io.Get(true), "two\nlines");
    EXPECT_EQ(io.Get(true), "typed \\n stays");
    EXPECT_EQ(io.Get(false), "42");
    // Jumps to the last of the 19 lines, the comment, so no value is left to read.
    io.SetReadPosition(io.Lines().size() - 1);
    EXPECT_EQ(io.Get(true), "NIL") << "comments are skipped, then the end";
    EXPECT_EQ(io.Get(true), "NIL");
}

// A value taken only to be parsed comes as the reader's Get(true) gives it:
// comments skipped, the empty-value line empty, a coded value decoded, and
// past the end (or the read limit) the same failure as GetRequired.
TEST(DiskIO, ValuesTakenForParsingReadAsGetRequiredReadsThem) {
    DiskIO io;
    io.Append("###a comment", false);
    io.Append("12", false);
    io.Append("", false);
    io.Append("3\n4", true);
    io.Append("#^!##5", false);
    io.Append("after the limit", false);
    io.SetReadLimit(5);
    QString decoded;
    EXPECT_EQ(io.GetRequiredView(decoded), u"12");
    EXPECT_EQ(io.GetRequiredView(decoded), u"");
    EXPECT_EQ(io.GetRequiredView(decoded), u"3\n4");
    EXPECT_EQ(io.GetRequiredView(decoded), u"###5");
    EXPECT_THROW(io.GetRequiredView(decoded), IOException);
    EXPECT_TRUE(io.PastEnd());
}

TEST(DiskIO, OlderFilesDecodeAsBefore) {
    DiskIO io;
    io.Append("a\\nb ^! c", false);
    // Without break marks a typed \n is read as a line feed and ^! is ordinary text.
    io.BreakMarks = false;
    EXPECT_EQ(io.Get(true), "a\nb ^! c");
}

TEST(DiskIO, WriteAllAndReadAll) {
    App app;
    QTemporaryDir dir;
    const QString path = dir.filePath("Bellwick Data.bwd");
    DiskIO out;
    out.Append("first", false);
    out.Append("note with\r\nbreak", true);
    // Lines are joined with a line feed and none follows the last. The CR LF inside the note is
    // written as ^!^!^r, so the note stays on one line.
    ASSERT_TRUE(out.WriteAll(path));
    EXPECT_EQ(readFile(path), "first\nnote with^!^!^rbreak");

    DiskIO in;
    // ReadAll adds to the lines already held instead of replacing them, and the cursor stays in
    // front of this one.
    in.Append("kept", false);
    ASSERT_TRUE(in.ReadAll(path, true));
    EXPECT_EQ(in.Lines(), QStringList({"kept", "first", "note with^!^!^rbreak"}));
    EXPECT_EQ(in.Get(true), "kept") << "the read position is the first line";
    in.Get(true);
    EXPECT_EQ(in.Get(true), "note with\r\nbreak");

    // CR LF, a lone CR and LF each end a line, and the last one opens no empty line after it. With
    // false as the second argument the same file is kept as one value, line ends untouched.
    ASSERT_TRUE(writeBytes(dir.filePath("crlf.txt"), "a\r\nb\rc\n"));
    DiskIO lines;
    ASSERT_TRUE(lines.ReadAll(dir.filePath("crlf.txt"), true));
    EXPECT_EQ(lines.Lines(), QStringList({"a", "b", "c"}));
    DiskIO whole;
    ASSERT_TRUE(whole.ReadAll(dir.filePath("crlf.txt"), false));
    EXPECT_EQ(whole.Lines(), QStringList({"a\r\nb\rc\n"}));

    EXPECT_FALSE(DiskIO().ReadAll(dir.filePath("missing"), true));
}

TEST(DiskIO, ReadsLineByLineFromAnOpenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bwd");
    ASSERT_TRUE(writeBytes(path, "###header\r\nfirst\r\n[EMPTY_LINE]\rnote^rline\n###comment\nlast"));
    DiskIO io;
    EXPECT_FALSE(io.Open(dir.filePath("missing")));
    ASSERT_TRUE(io.Open(path));
    EXPECT_EQ(io.Get(true), "first");
    EXPECT_EQ(io.Get(true), "");
    EXPECT_EQ(io.Get(true), "note\nline");
    EXPECT_EQ(io.Get(false), "last");
    EXPECT_EQ(io.Get(true), "NIL");
}

TEST(DiskIO, WriteAllRefusesNothingToWriteAndKeepsFailuresOutOfTheLogFiles) {
    App app;
    QTemporaryDir dir;
    // Earlier tests may have left warnings, so only the text added after this point is looked at.
    const QString before = Debug::WarningHistory();
    DiskIO empty;
    EXPECT_FALSE(empty.WriteAll(dir.filePath("x")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    DiskIO some;
    some.Append("x", false);
    EXPECT_FALSE(some.WriteAll(""));
    const QString warnings = Debug::WarningHistory().mid(before.size());
    EXPECT_TRUE(warnings.startsWith("EVENT: FAILED TO WRITE FILE. Data 0 was nil\n")) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains("EVENT: FAILED TO WRITE FILE. Path is nil.\n"));
}

}  // namespace

namespace {

// Each text that a plain line could not carry, alone in its value: written
// encoded and read decoded it comes back as it was, and its line is the one
// shown.
TEST(DiskIO, EveryTextThatNeedsGuardingReadsBackAlone) {
    struct Row {
        const char* name;
        QString value;
        QString line;
    };
    // The guard is the mark ^! placed inside whatever would be misread: ^r becomes ^^!r, and ###
    // at the start becomes #^!##. A carriage return is ^!^r alone and ^!^!^r with its line feed.
    // Behind a carriage return ### no longer starts the line and needs no guard. NIL goes out
    // unchanged, because PastEnd() tells the end, not the text.
    const Row rows[] = {
        {"leading ###", "###x", "#^!##x"},
        {"### alone", "###", "#^!##"},
        {"## is no comment", "##x", "##x"},
        {"the empty-value line", "[EMPTY_LINE]", "[^!EMPTY_LINE]"},
        {"empty", "", "[EMPTY_LINE]"},
        {"literal ^r", "^r", "^^!r"},
        {"literal ^R", "^R", "^^!R"},
        {"literal backslash-n", "\\n", "\\^!n"},
        {"literal break mark", "^!", "^^!!"},
        {"line feed", "\n", "^r"},
        {"CR LF", "\r\n", "^!^!^r"},
        {"lone CR", "\r", "^!^r"},
        {"CR before ###", "\r###", "^!^r###"},
        {"NIL as a value", "NIL", "NIL"},
        {"Reserved", "Reserved", "Reserved"},
        {"non-ASCII", QStringLiteral("Zoë ☕ 日本"), QStringLiteral("Zoë ☕ 日本")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DiskIO io;
        io.Append(row.value, true);
        // A marker behind the value: if the value took more or less than one line, the marker
        // would not be the next one read.
        io.Append("after", false);
        ASSERT_EQ(io.Lines().size(), 2);
        EXPECT_EQ(io.Lines().first(), row.line);
        EXPECT_EQ(io.GetRequired(true), row.value);
        EXPECT_FALSE(io.PastEnd());
        EXPECT_EQ(io.Get(true), "after") << "nothing shifted";
    }
}

TEST(DiskIO, TheEndOfTheDataIsToldFromAValue) {
    DiskIO io;
    io.Append("NIL", true);
    io.Append("###comment", false);
    EXPECT_EQ(io.Get(true), "NIL");
    EXPECT_FALSE(io.PastEnd());
    // The same text as the stored value, this time from the end; PastEnd() tells which it was.
    EXPECT_EQ(io.Get(true), "NIL");
    EXPECT_TRUE(io.PastEnd()) << "only a comment was left";
    EXPECT_THROW(io.GetRequired(true), IOException);
    io.ResetCursor();
    EXPECT_EQ(io.GetRequired(true), "NIL");
}

TEST(DiskIO, ReadsTheOlderEncodings) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.txt");
    // "é" and "€" in Mac OS Roman (0x8E, 0xDB) and Windows-1252 (0xE9, 0x80).
    ASSERT_TRUE(writeBytes(path, QByteArray("caf\x8E \xDB\ncaf\xE9 \x80")));
    struct Row {
        int mode;
        QString first;
        QString second;
    };
    // The file has one line per encoding, so in each mode one line reads well and the other shows
    // its bytes in the wrong table: 0x8E is é in Mac OS Roman (modes 1 and 4) but Ž in
    // Windows-1252 (mode 2).
    const Row rows[] = {
        {1, QStringLiteral("café €"), QStringLiteral("caf\u00C8 \u00C4")},
        {4, QStringLiteral("café €"), QStringLiteral("caf\u00C8 \u00C4")},
        {2, QStringLiteral("caf\u017D \u00DB"), QStringLiteral("café €")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        DiskIO io;
        ASSERT_TRUE(io.ReadAll(path, true, row.mode));
        EXPECT_EQ(io.Lines(), QStringList({row.first, row.second}));
        DiskIO stream;
        ASSERT_TRUE(stream.ReadAllButDontPreload(path, row.mode));
        EXPECT_EQ(stream.Get(false), row.first);
        EXPECT_EQ(stream.Get(false), row.second);
    }
    ASSERT_TRUE(writeBytes(path, QStringLiteral("café").toUtf8()));
    // These modes read UTF-8. Mode 3 does so too but adds a warning, which 0 and 5 must not.
    for (const int mode : {0, 5, 3}) {
        SCOPED_TRACE(mode);
        const QString before = Debug::WarningHistory();
        DiskIO io;
        ASSERT_TRUE(io.ReadAll(path, false, mode));
        EXPECT_EQ(io.Lines(), QStringList({QStringLiteral("café")}));
        EXPECT_EQ(Debug::WarningHistory().mid(before.size()).contains("Wrong mode in DiskIO.ReadAll"),
                  mode == 3);
    }
}

// Where the lines of a file begin and end, including the empty ones at the
// edges, and a whole file that holds line ends kept as one value.
TEST(DiskIO, FilesSplitIntoTheLinesTheyHold) {
    QTemporaryDir dir;
    // A line end closes a line and does not open another: "a\n" is one line, "a\n\n" two. A file
    // without bytes still counts as one empty line, just like a single line feed.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {""}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\n\na", {"", "", "a"}},
        {"a\r\n\r\nb\r", {"a", "", "b"}},
        {"Zo\xC3\xAB\nx", {QStringLiteral("Zoë"), "x"}},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("lines.txt");
        ASSERT_TRUE(writeBytes(path, c.bytes));
        DiskIO io;
        ASSERT_TRUE(io.ReadAll(path, true));
        EXPECT_EQ(io.Lines(), c.lines) << c.bytes.toStdString();
        QStringList got;
        // The loop asks PastEnd() after each Get, so it ends with the data and not at a line whose
        // text is NIL.
        for (QString v = io.Get(false); !io.PastEnd(); v = io.Get(false))
            got.append(v);
        EXPECT_EQ(got, c.lines) << c.bytes.toStdString();
    }
    // A whole file is one value, its line ends and an empty text kept as they are.
    ASSERT_TRUE(writeBytes(dir.filePath("whole.txt"), "one\ntwo\n"));
    ASSERT_TRUE(writeBytes(dir.filePath("empty.txt"), ""));
    DiskIO whole;
    ASSERT_TRUE(whole.ReadAll(dir.filePath("whole.txt"), false));
    ASSERT_TRUE(whole.ReadAllBinary(dir.filePath("empty.txt")));
    whole.Append("last", false);
    EXPECT_EQ(whole.Lines(), QStringList({"one\ntwo\n", "", "last"}));
    EXPECT_EQ(whole.Get(false), "one\ntwo\n");
    EXPECT_EQ(whole.Get(false), "");
    EXPECT_EQ(whole.Get(false), "last");
}

// A whole file read by lines is held as its bytes, each value made a text
// when read; a text loaded (or a file added to lines already there) is held
// as text. Both give every line alike, odd ones included.
TEST(DiskIO, AFileHeldAsItsBytesReadsAsItsText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bwd");
    // A byte order mark is dropped at the start of the file, so ### behind it is still a comment;
    // on a later line two of them stay as text. Invalid bytes become U+FFFD: one for FF, two for
    // the cut-off pair E2 82. The literals are split after \xBF because the f or b that follows
    // would be read as another hex digit.
    const struct {
        QByteArray bytes;
        QStringList values;  // Get(true) to the end
    } cases[] = {
        {"###head\nplain\n[EMPTY_LINE]\nnote^rline\n#^!##kept\n###tail", {"plain", "", "note\nline", "###kept"}},
        {"a\r\nb\rc", {"a", "b", "c"}},
        {"Zo\xC3\xAB\n\xE2\x82\xAC 5\n\xF0\x9F\x98\x80", {QStringLiteral("Zo\u00EB"), QStringLiteral("\u20AC 5"),
                                                           QStringLiteral("\U0001F600")}},
        {"bad \xFF\ncut \xE2\x82\nNIL", {QStringLiteral("bad \uFFFD"), QStringLiteral("cut \uFFFD\uFFFD"), "NIL"}},
        {"\xEF\xBB\xBF" "first\n\xEF\xBB\xBF\xEF\xBB\xBF" "b", {"first", QStringLiteral("\uFEFF\uFEFFb")}},
        {"\n\n", {"", ""}},
        {"\xEF\xBB\xBF###head\r\nx", {"x"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeBytes(path, c.bytes));
        DiskIO bytes;
        ASSERT_TRUE(bytes.ReadAll(path, true));
        DiskIO text;
        text.LoadText(QString::fromUtf8(c.bytes));
        ASSERT_EQ(bytes.LineCount(), text.LineCount()) << c.bytes.toStdString();
        // Runs one past each end: -1 and LineCount() are no lines, and both stores have to answer
        // alike there.
        for (qsizetype i = -1; i <= text.LineCount(); ++i) {
            EXPECT_EQ(bytes.RawLine(i), text.RawLine(i)) << c.bytes.toStdString() << " line " << i;
            EXPECT_EQ(bytes.RawLineStartsWith(i, QLatin1String("###")), text.RawLineStartsWith(i, QLatin1String("###")));
            EXPECT_EQ(bytes.RawLineIs(i, QLatin1String("NIL")), text.RawLineIs(i, QLatin1String("NIL")));
        }
        QStringList got, viewed;
        for (QString v = bytes.Get(true); !bytes.PastEnd(); v = bytes.Get(true))
            got.append(v);
        EXPECT_EQ(got, c.values) << c.bytes.toStdString();
        bytes.ResetCursor();
        QString decoded;
        for (qsizetype i = 0; i < c.values.size(); ++i)
            viewed.append(bytes.GetRequiredView(decoded).toString());
        EXPECT_EQ(viewed, c.values) << c.bytes.toStdString();
        // Whatever else is done with the lines takes their text.
        bytes.Append("added", false);
        text.Append("added", false);
        EXPECT_EQ(bytes.Text(), text.Text()) << c.bytes.toStdString();
    }
    // A name compared with the bytes is matched as text when it is not ASCII.
    ASSERT_TRUE(writeBytes(path, "###Zo\xC3\xAB\nx"));
    DiskIO io;
    ASSERT_TRUE(io.ReadAll(path, true));
    // The name holds ë as the single Latin-1 byte EB, the file as C3 AB, so a comparison byte by
    // byte would miss the match.
    EXPECT_TRUE(io.RawLineIs(0, QLatin1String("###Zo\xEB")));
    EXPECT_TRUE(io.RawLineStartsWith(0, QLatin1String("###Zo\xEB")));
    EXPECT_FALSE(io.RawLineIs(0, QLatin1String("###Zo")));
}

// A store held as bytes writes the bytes a store held as text writes, a
// surrogate without its other half included, and refuses a blank one alike.
TEST(DiskIO, AStoreHeldAsBytesWritesWhatItsTextWrites) {
    QTemporaryDir dir;
    const QString asText = dir.filePath("text.bwd");
    const QString asBytes = dir.filePath("bytes.bwd");
    // The case without file bytes holds surrogates that lack their other half and is compared with
    // the text store only. U+3000 is a space of three UTF-8 bytes and must not be trimmed from the
    // end of a line.
    const struct {
        QStringList values;
        QByteArray file;
    } cases[] = {
        {{"plain", "", "two\nlines", "###c"}, "plain\n[EMPTY_LINE]\ntwo^rlines\n#^!##c"},
        {{QStringLiteral("Zo\u00EB \u20AC"), QStringLiteral("\U0001F600")}, "Zo\xC3\xAB \xE2\x82\xAC\n\xF0\x9F\x98\x80"},
        {{QString(QChar(0xD83D)), QStringLiteral("x") + QChar(0xDE00), "end"}, {}},
        {{QStringLiteral("a\u3000"), " "}, "a\xE3\x80\x80\n "},
    };
    for (const auto& c : cases) {
        DiskIO text;
        DiskIO bytes;
        bytes.HoldAsBytes();
        bytes.Reserve(8);
        for (const QString& v : c.values) {
            text.Append(v, true);
            bytes.Append(v, true);
        }
        // One more line, added as a number, which is why the expected file ends in a line feed and
        // 7 and LineCount() is one above the values.
        bytes.Append(7, false);
        text.Append(7, false);
        ASSERT_TRUE(text.WriteAll(asText));
        ASSERT_TRUE(bytes.WriteAll(asBytes));
        EXPECT_EQ(readFile(asBytes), readFile(asText)) << c.values.join('|').toStdString();
        if (!c.file.isEmpty())
            EXPECT_EQ(readFile(asBytes), c.file + "\n7");
        EXPECT_EQ(bytes.LineCount(), c.values.size() + 1);
        EXPECT_EQ(bytes.Lines(), text.Lines());
    }
    // A space, an ideographic space and no line at all count as blank. The null string stands for
    // the store without lines, so nothing is appended for it.
    for (const QString& blank : {QString(" "), QStringLiteral("\u3000"), QString()}) {
        DiskIO bytes;
        bytes.HoldAsBytes();
        if (!blank.isNull())
            bytes.AppendRaw(blank);
        EXPECT_FALSE(bytes.WriteAll(asBytes)) << blank.toStdString();
    }
}

TEST(DiskIO, BinaryValuesAndDeletingFiles) {
    App app;
    QTemporaryDir dir;
    const QString path = dir.filePath("whole.rtf");
    DiskIO out;
    // WriteAllBinary puts the values end to end with no line feed between them: these two pieces
    // come out as one text.
    out.Append("{\\rtf1 ", false);
    out.Append("Zoë}", false);
    ASSERT_TRUE(out.WriteAllBinary(path));
    EXPECT_EQ(readFile(path), QStringLiteral("{\\rtf1 Zoë}").toUtf8());
    DiskIO in;
    ASSERT_TRUE(in.ReadAllBinary(path));
    EXPECT_EQ(in.Lines(), QStringList({QStringLiteral("{\\rtf1 Zoë}")}));
    EXPECT_FALSE(DiskIO().ReadAllBinary(dir.filePath("missing")));
    EXPECT_FALSE(out.WriteAllBinary(""));

    DiskIO::DeleteFile(path);
    EXPECT_FALSE(QFile::exists(path));
}

// A folder or a named pipe where a file is read (a preferences file, a
// template, a file to import): every reader says false at once; none waits
// on the pipe for a writer that never comes.
TEST(DiskIO, AFolderOrAPipeIsNoFileToRead) {
    App app;
    QTemporaryDir dir;
    const QString folder = dir.filePath("Folder.txt");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir.filePath("Pipe.txt");
    // A plain open of a pipe for reading waits until someone opens it for writing, and no writer
    // is started here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* name;
        std::function<bool(DiskIO&, const QString&)> read;
    } readers[] = {
        {"by lines", [](DiskIO& io, const QString& p) { return io.ReadAll(p, true, 0); }},
        {"whole text", [](DiskIO& io, const QString& p) { return io.ReadAll(p, false, 0); }},
        {"without preloading", [](DiskIO& io, const QString& p) { return io.ReadAllButDontPreload(p, 0); }},
        {"binary", [](DiskIO& io, const QString& p) { return io.ReadAllBinary(p); }},
    };
    for (const auto& reader : readers) {
        for (const QString& path : {folder, pipe}) {
            SCOPED_TRACE(std::string(reader.name) + " " + path.toStdString());
            DiskIO io;
            // Starts as true, so a reader that never ran would fail the check below.
            bool read = true;
            // The outer result tells whether the reader hung on the pipe; the reader's own answer
            // comes back through read.
            EXPECT_FALSE(WaitedOnAPipe(pipe, [&] { read = reader.read(io, path); })) << "waited on the pipe";
            EXPECT_FALSE(read);
            EXPECT_TRUE(io.Lines().isEmpty());
        }
    }
}

}  // namespace
