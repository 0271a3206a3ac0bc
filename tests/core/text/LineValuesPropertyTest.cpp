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

}  // namespace
