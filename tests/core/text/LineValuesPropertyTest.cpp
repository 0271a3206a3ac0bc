// Every text a record holds comes back from the line file as it went in,
// whatever mix of the line coding's own marks, line ends and characters it
// is made of: written one value a line with its line ends encoded, read back
// by a fresh reader, also once another program has turned the file's line
// ends into CR LF.
#include "core/App.h"
#include "core/text/DiskIO.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

namespace {

// Pieces that each mean something to the coding, or sit next to what does.
const QString kPieces[] = {
    QStringLiteral("^"), QStringLiteral("!"), QStringLiteral("r"), QStringLiteral("R"),
    QStringLiteral("n"), QStringLiteral("\\"), QStringLiteral("#"), QStringLiteral("###"),
    QStringLiteral("[EMPTY_LINE]"), QStringLiteral("NIL"), QStringLiteral("\r"), QStringLiteral("\n"),
    QStringLiteral("\r\n"), QString(QChar(0x2028)), QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral(" "),
    QStringLiteral("\t"), QStringLiteral("x"),
};

QString textOf(const std::vector<int>& picks) {
    QString text;
    for (const int i : picks)
        text += kPieces[i];
    return text;
}

// F1
RC_GTEST_PROP(LineValues, EveryTextReadsBackAsWrittenAlsoAfterCrLf, ()) {
    const auto values = *rc::gen::container<std::vector<std::vector<int>>>(
        *rc::gen::inRange<std::size_t>(1, 6),
        rc::gen::container<std::vector<int>>(
            rc::gen::inRange<int>(0, int(std::size(kPieces)))));
    App app;
    QTemporaryDir dir;
    RC_ASSERT(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Work.bwd"));
    DiskIO out;
    out.Append(QStringLiteral("head"), false);
    for (const auto& v : values)
        out.Append(textOf(v), true);
    out.Append(QStringLiteral("tail"), false);
    RC_ASSERT(out.WriteAll(path));

    for (const bool crlf : {false, true}) {
        if (crlf) {
            QByteArray bytes = TestFiles::readFile(path);
            TestFiles::writeFile(path, bytes.replace("\n", "\r\n"));
        }
        DiskIO in;
        RC_ASSERT(in.ReadAll(path, true));
        RC_ASSERT(in.Get(true) == QStringLiteral("head"));
        for (const auto& v : values) {
            const QString back = in.Get(true);
            RC_ASSERT(back == textOf(v));
        }
        RC_ASSERT(in.Get(true) == QStringLiteral("tail"));
    }
}

// A file read whole is held as its bytes with a sparse index of its lines,
// which finds a line from the nearest mark or from the lines read last: in
// whatever order its lines are asked for, looked at, read on from a place
// set by hand or added to, it answers what the same lines held as text
// answer. Long files cross many marks, and a line asked for again and again
// after a jump stands beside one the kept lines forget.
RC_GTEST_PROP(LineValues, AFileHeldAsBytesAnswersInAnyOrderAsItsText, ()) {
    static const QByteArray kLines[] = {"", "plain", "###comment", "[EMPTY_LINE]", "Zo\xC3\xAB \xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80", "note^rline", "########", "NIL",
                                        QByteArray(300, 'x'), "###Project 7", "###Number of Menu Items:",
                                        "#######", "########x", "###Projects"};
    const auto picks = *rc::gen::container<std::vector<int>>(
        *rc::gen::inRange<std::size_t>(1, 400), rc::gen::inRange<int>(0, int(std::size(kLines))));
    QByteArray file;
    for (const int i : picks)
        file += kLines[i] + '\n';
    App app;
    QTemporaryDir dir;
    RC_ASSERT(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Work.bwd"));
    TestFiles::writeFile(path, file);
    DiskIO bytes;
    RC_ASSERT(bytes.ReadAll(path, true));
    DiskIO text;
    text.LoadText(QString::fromUtf8(file));
    RC_ASSERT(bytes.LineCount() == text.LineCount());
    const auto steps = *rc::gen::inRange<int>(1, 300);
    for (int step = 0; step < steps; ++step) {
        const qsizetype count = text.LineCount();
        const qsizetype line = *rc::gen::inRange<qsizetype>(-1, count + 1);
        switch (*rc::gen::inRange<int>(0, 6)) {
        case 0:
            RC_ASSERT(bytes.RawLine(line) == text.RawLine(line));
            break;
        case 1:
            RC_ASSERT(bytes.RawLineIs(line, QLatin1String("plain")) == text.RawLineIs(line, QLatin1String("plain")));
            RC_ASSERT(bytes.RawLineStartsWith(line, QLatin1String("###")) ==
                      text.RawLineStartsWith(line, QLatin1String("###")));
            break;
        case 2:
            if (line >= 0) {
                bytes.SetReadPosition(line);
                text.SetReadPosition(line);
            }
            for (int n = *rc::gen::inRange<int>(1, 70); n > 0; --n) {
                RC_ASSERT(bytes.Get(true) == text.Get(true));
                RC_ASSERT(bytes.PastEnd() == text.PastEnd());
            }
            break;
        case 4: {
            // The first line from here on that ends a block, or begins the
            // next project, as each line on its own answers.
            const qsizetype limit = *rc::gen::inRange<qsizetype>(-1, count + 2);
            const auto firstOf = [&](QLatin1StringView is, QLatin1StringView startsWith) {
                for (qsizetype i = std::max<qsizetype>(line, 0); i < std::min(limit, count); ++i)
                    if (text.RawLineIs(i, is) || (!startsWith.isEmpty() && text.RawLineStartsWith(i, startsWith)))
                        return i;
                return qsizetype(-1);
            };
            const QLatin1StringView end("########"), menus("###Number of Menu Items:"), project("###Project ");
            RC_ASSERT(bytes.FirstRawLine(line, limit, end) == firstOf(end, {}));
            RC_ASSERT(bytes.FirstRawLine(line, limit, menus, project) == firstOf(menus, project));
            RC_ASSERT(text.FirstRawLine(line, limit, menus, project) == firstOf(menus, project));
            break;
        }
        case 3:
            // The same line again after a jump of the kept lines' length.
            RC_ASSERT(bytes.RawLine(line + 64) == text.RawLine(line + 64));
            RC_ASSERT(bytes.RawLine(line) == text.RawLine(line));
            break;
        default: {
            const QString added = QString::fromUtf8(kLines[*rc::gen::inRange<int>(0, int(std::size(kLines)))]);
            bytes.Append(added, false);
            text.Append(added, false);
            RC_ASSERT(bytes.LineCount() == text.LineCount());
        }
        }
    }
    RC_ASSERT(bytes.Text() == text.Text());
}

}  // namespace
