// A write with nothing to say never replaces a file that holds the user's
// data: the file keeps its bytes and no copy of the blank text is left in its
// place.
#include "core/App.h"
#include "core/text/DiskIO.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

TEST(BlankWritesKeepTheFile, TheTargetKeepsItsBytes) {
    App app;
    const struct {
        const char* what;
        QStringList lines;
    } rows[] = {
        {"no lines", {}},
        {"blank lines", {QStringLiteral("  "), QStringLiteral("\t")}},
        {"line ends only", {QStringLiteral("\r\n"), QStringLiteral("\n")}},
    };
    const QByteArray before = "24\nBellwickDataFile\nAnn";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Work.bwd"));
        TestFiles::writeFile(path, before);
        DiskIO io;
        for (const QString& line : row.lines)
            io.Append(line, false);
        EXPECT_FALSE(io.WriteAll(path));
        EXPECT_EQ(TestFiles::readFile(path), before);
    }
}

}  // namespace
