// Typed names cleaned to one line, support mail links read back by a real
// URL reader, e-mail addresses judged on the whole text, and file trees
// copied and deleted with links inside them: what the user typed, wrote or
// keeps arrives as it is, and nothing outside a tree is touched.
#include "core/App.h"
#include "core/diagnostics/SystemVersion.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsMail.h"
#include "core/utils/UtilsText.h"
#include "platform/files/FolderItem.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

using TestFiles::readFile;
using TestFiles::writeFile;

// D1: a typed name comes out as one line without control characters, and
// nothing else of it changes.
TEST(NamesMailAndFileTreesAsTheyAre, TypedNamesBecomeOneCleanLine) {
    const struct {
        const char* what;
        QString typed;
        QString cleaned;
    } rows[] = {
        {"CR LF between words, blanks around", QStringLiteral(" Design\r\nWork "), QStringLiteral("Design Work")},
        {"two line feeds", QStringLiteral("Design\n\nWork"), QStringLiteral("Design  Work")},
        {"a lone CR", QStringLiteral("Design\rWork"), QStringLiteral("Design Work")},
        {"no-break space", QStringLiteral("A\u00A0B"), QStringLiteral("A B")},
        {"bell and escape", QStringLiteral("\u0007Bell\u001B"), QStringLiteral("Bell")},
        {"only white space and controls", QStringLiteral("\t\f\v \r\n"), QString()},
        {"accents, emoji and an inner tab", QStringLiteral("Caf\u00E9 \U0001F600\tx"), QStringLiteral("Caf\u00E9 \U0001F600\tx")},
        {"line separator", QStringLiteral("Design\u2028Work"), QStringLiteral("Design Work")},
        {"paragraph separator", QStringLiteral("Design\u2029Work"), QStringLiteral("Design Work")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Utils::UserInputCleanWhitespaceAndGremlins(row.typed), row.cleaned);
    }
}

// E1: what the user writes into a support mail reaches the mail program
// unchanged, read back the way a mail program takes the link apart.
TEST(NamesMailAndFileTreesAsTheyAre, SupportMailArrivesAsWritten) {
    App app;
    const QString body = QStringLiteral("Total = 5 & more\r\n100% #1 + 2?\n\u00E9t\u00E9 \U0001F600");
    const QString link = Utils::GetMailURL(QStringLiteral("  Bug \U0001F600 "), body);
    ASSERT_TRUE(link.startsWith("mailto:" + Utils::SupportAddress() + "?subject=")) << link.toStdString();

    const QJsonObject read = ReadBack::MailLink(link);
    EXPECT_EQ(read.value("scheme").toString(), "mailto");
    EXPECT_EQ(read.value("to").toString(), Utils::SupportAddress());
    EXPECT_EQ(read.value("body").toString(), body);
    EXPECT_EQ(read.value("subject").toString(),
              QStringLiteral("Bug \U0001F600  ") + app.GetVersion() + " " + Utils::GetSysVersion());
}

// E2: an address is judged on the whole text; nothing may follow it, not
// even a line end.
TEST(NamesMailAndFileTreesAsTheyAre, EmailAddressesOnTheWholeText) {
    const struct {
        QString address;
        bool valid;
    } rows[] = {
        {QStringLiteral("dana.lee@example.com"), true},
        {QStringLiteral("DANA.LEE@EXAMPLE.COM"), true},
        {QStringLiteral("a+b_c@x.io"), true},
        {QStringLiteral("a@b.c"), true},
        {QStringLiteral("a@x.123"), true},
        {QStringLiteral("a..b@x.io"), false},
        {QStringLiteral(".a@x.io"), false},
        {QStringLiteral("a.@x.io"), false},
        {QStringLiteral("a@localhost"), false},
        {QStringLiteral("a@-x.io"), false},
        {QStringLiteral("a@x-.io"), false},
        {QStringLiteral("a@x..io"), false},
        {QStringLiteral("a b@x.io"), false},
        {QStringLiteral("\"a\"@x.io"), false},
        {QString(), false},
        {QStringLiteral("a@x.io\n"), false},
        {QStringLiteral("a@x.io\r\n"), false},
        {QStringLiteral("a@x.io\nb@y.io"), false},
        {QStringLiteral("\na@x.io"), false},
        {QStringLiteral("jos\u00E9@x.io"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address.toStdString());
        EXPECT_EQ(Utils::CheckValidEmailAddress(row.address), row.valid);
    }
}

class FileTrees : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    void link(const QString& target, const QString& at) const {
        ASSERT_TRUE(QFile::link(target, path(at))) << at.toStdString();
    }
    // Regular files under a folder, links not followed, as paths relative to it.
    QStringList filesUnder(const QString& folder) const {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (!info.isSymLink())
                found << QDir(folder).relativeFilePath(info.filePath());
        }
        found.sort();
        return found;
    }
    QTemporaryDir dir{TestHome::path() + "/trees-XXXXXX"};
};

// F1: deleting a tree removes the links inside it, never what they point to.
TEST_F(FileTrees, DeletingATreeLeavesWhatItsLinksPointTo) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("T/deeper"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("O/inner"));
    writeFile(path("T/a.txt"), "a");
    writeFile(path("T/deeper/b.txt"), "b");
    writeFile(path("O/keep.txt"), "kept");
    writeFile(path("O/inner/keep2.txt"), "kept too");
    link(path("O"), "T/to-folder");
    link(path("O/keep.txt"), "T/deeper/to-file");

    EXPECT_EQ(Utils::DeleteFileorFolder(FolderItem(path("T")), false), 0);
    EXPECT_FALSE(QFileInfo::exists(path("T")));
    EXPECT_EQ(readFile(path("O/keep.txt")), "kept");
    EXPECT_EQ(readFile(path("O/inner/keep2.txt")), "kept too");
}

// F2: copying a package that holds a link back to itself ends, and the copy
// holds the package's files once each.
TEST_F(FileTrees, CopyingAPackageWithALinkLoopEnds) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("P.rtfd/sub"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("dest"));
    writeFile(path("P.rtfd/TXT.rtf"), "{\\rtf1 hello}");
    writeFile(path("P.rtfd/sub/img.png"), "\x89PNG");
    link(path("P.rtfd"), "P.rtfd/sub/loop");

    const FolderItem copy = Utils::CopyFileorFolder(FolderItem(path("P.rtfd")), FolderItem(path("dest")),
                                                    QStringLiteral("Q.rtfd"), false);
    ASSERT_FALSE(copy.isNil());
    EXPECT_EQ(copy.nativePath(), path("dest/Q.rtfd"));
    EXPECT_EQ(readFile(path("dest/Q.rtfd/TXT.rtf")), "{\\rtf1 hello}");
    EXPECT_EQ(readFile(path("dest/Q.rtfd/sub/img.png")), "\x89PNG");
    EXPECT_EQ(filesUnder(path("dest/Q.rtfd")), (QStringList{"TXT.rtf", "sub/img.png"}));
}

// F3: a destination changed after its source is kept; an older or equally
// old one is replaced, and overwriteNewer replaces whatever is there.
TEST_F(FileTrees, CopyKeepsANewerDestination) {
    const QDateTime noon(QDate(2026, 6, 10), QTime(12, 0), QTimeZone::utc());
    const struct {
        const char* what;
        QDateTime destinationModified;
        bool overwriteNewer;
        bool result;
        QByteArray destinationAfter;
    } rows[] = {
        {"newer destination kept", noon.addSecs(3600), false, false, "destination"},
        {"same dates replaced", noon, false, true, "source"},
        {"older destination replaced", noon.addSecs(-3600), false, true, "source"},
        {"overwriteNewer replaces a newer one", noon.addSecs(3600), true, true, "source"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeFile(path("src.bwd"), "source", noon);
        writeFile(path("dst.bwd"), "destination", row.destinationModified);
        EXPECT_EQ(Utils::CopyFile(FolderItem(path("src.bwd")), FolderItem(path("dst.bwd")), row.overwriteNewer),
                  row.result);
        EXPECT_EQ(readFile(path("dst.bwd")), row.destinationAfter);
    }
}

// F4: a stored location comes back as the same file whatever its name holds,
// and text that names no location gives none.
TEST_F(FileTrees, StoredLocationsComeBackAsTheSameFile) {
    const QString name = QStringLiteral("My \"Data\" $HOME \U0001F600 \u00E9t\u00E9.bwd");
    writeFile(path(name), "###");
    const QString stored = Utils::FolderItemWrite(FolderItem(path(name)));
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/]+=*$").match(stored).hasMatch()) << stored.toStdString();
    EXPECT_EQ(Utils::FolderItemRead(stored).nativePath(), path(name));

    EXPECT_EQ(Utils::FolderItemWrite(FolderItem()), "NIL");
    for (const QString& none : {QStringLiteral("nil"), QStringLiteral("NIL"), QString(), QStringLiteral("%%%not base64")}) {
        SCOPED_TRACE(none.toStdString());
        EXPECT_TRUE(Utils::FolderItemRead(none).isNil());
    }
}

// F5: two files whose names differ only in letter case are two files; one
// file reached through a folder link is the same file.
TEST_F(FileTrees, FilesDifferingInLetterCaseAreTwoFiles) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    writeFile(path("data/Report.bwd"), "upper");
    writeFile(path("data/report.bwd"), "lower");
    link(path("data"), "linked");
    EXPECT_FALSE(Utils::Equals(FolderItem(path("data/Report.bwd")), FolderItem(path("data/report.bwd"))));
    EXPECT_TRUE(Utils::Equals(FolderItem(path("data/Report.bwd")), FolderItem(path("linked/Report.bwd"))));
}

// F7: a file copied onto itself, by its own path or through a folder link,
// is still there with its text.
TEST_F(FileTrees, AFileCopiedOntoItselfSurvives) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    link(path("data"), "linked");
    writeFile(path("data/Hours.bwd"), "every session");
    for (const QString& onto : {path("data/Hours.bwd"), path("linked/Hours.bwd")}) {
        for (const bool overwriteNewer : {true, false}) {
            SCOPED_TRACE(onto.toStdString() + (overwriteNewer ? " overwriteNewer" : ""));
            Utils::CopyFile(FolderItem(path("data/Hours.bwd")), FolderItem(onto), overwriteNewer);
            EXPECT_EQ(readFile(path("data/Hours.bwd")), "every session");
        }
    }
}

// F8: a folder copied into itself ends, and the copy holds the folder's own
// files once each.
TEST_F(FileTrees, AFolderCopiedIntoItselfEnds) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("X/s"));
    writeFile(path("X/x1.txt"), "one");
    writeFile(path("X/s/x2.txt"), "two");
    const FolderItem copy =
        Utils::CopyFileorFolder(FolderItem(path("X")), FolderItem(path("X")), QStringLiteral("copy"), false);
    EXPECT_EQ(copy.nativePath(), path("X/copy"));
    EXPECT_EQ(filesUnder(path("X/copy")), (QStringList{"s/x2.txt", "x1.txt"}));
    EXPECT_EQ(readFile(path("X/copy/s/x2.txt")), "two");
    EXPECT_EQ(filesUnder(path("X")), (QStringList{"copy/s/x2.txt", "copy/x1.txt", "s/x2.txt", "x1.txt"}));
}

}  // namespace
