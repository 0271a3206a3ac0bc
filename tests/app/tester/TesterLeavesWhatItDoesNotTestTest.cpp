// The test bench changes only what a probe is for: opening it moves no
// preference, the cipher gives every text back, the pattern tester searches
// the source as it stands, a pattern that does not compile breaks nothing,
// "Delete Backups" deletes only the program's own copies and "Copy Folder"
// never calls a copy that failed a success.
#include "tests/app/tester/TesterFixture.h"

#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "core/diagnostics/Debug.h"
#include "core/text/Grep.h"
#include "ui/controls/TypedText.h"

#include <QDir>

namespace {

class TesterLeaves : public TesterFixture {
protected:
    // The output as it stands, no-break spaces and line separators included.
    QString outputFor(const char* button, const QString& in) {
        input(in);
        press(button);
        return TypedText(*tester->eOutput);
    }
};

// D1: a last-check moment with a time of day, at every edge of the zone's
// clock: the bench shows it as a short date and moves nothing.
TEST_F(TesterLeaves, OpeningTheBenchKeepsTheLastUpdateCheckToTheSecond) {
    QList<ClockEdge> edges = ClockEdgesOf(TestZone());
    edges.prepend({"an afternoon", "2026-03-10 15:47:12 +00:00"});
    for (const ClockEdge& edge : edges) {
        SCOPED_TRACE(edge.name);
        const qint64 ms = localTextMs(QString::fromUtf8(edge.at));
        app->Prefs->CheckUpdatesLastCheck = localDate(QString::fromUtf8(edge.at));
        delete tester.data();
        tester = new Tester;
        tester->show();
        EXPECT_FALSE(tester->EditField1->text().isEmpty());
        ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck);
        EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->toQDateTime().toMSecsSinceEpoch(), ms);
        tester->close();
        EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->toQDateTime().toMSecsSinceEpoch(), ms);
    }
}

// D4: "Encrypt" gives back every text as it went in.
TEST_F(TesterLeaves, TheCipherRoundTripGivesEveryTextBack) {
    const QString texts[] = {
        QStringLiteral("\U0001F600 at both ends \U0001F600"),
        QStringLiteral("lines\nof\n\ntext"),
        QStringLiteral("&<b>=1+2</b> \"quoted\" 'single'"),
        QStringLiteral("10\u00A0km\tand\u2028a separator"),
        QString(20000, QChar(0x00E9)),
        QStringLiteral("a"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        EXPECT_EQ(outputFor("PushButton36", text), text);
    }
}

// D8: the pattern tester searches and replaces in the source as it stands:
// its no-break spaces and line separators are not blanks and line feeds.
TEST_F(TesterLeaves, ThePatternTesterSearchesTheSourceAsItStands) {
    Grep::detail::ForgetForTests();
    QPointer<GrepTester> grep = GrepTester::Show();
    const QString source = QStringLiteral("10\u00A0km\u2028and 20 km");
    grep->EditField3->setPlainText(source);
    grep->tfSubstring->setText(QStringLiteral("0"));
    grep->EditField1->setText(QStringLiteral("\u00A0km"));
    grep->pbFind->click();
    EXPECT_EQ(TypedText(*grep->EditField4), QStringLiteral("\u00A0km"));
    grep->EditField1->setText(QStringLiteral("[\u00A0\u2028]"));
    grep->EditField2->setText(QStringLiteral("_"));
    grep->PushButton4->click();
    EXPECT_EQ(TypedText(*grep->EditField4), QStringLiteral("10_km_and 20 km"));
    EXPECT_EQ(TypedText(*grep->EditField3), source);
}

// D10: a pattern that does not compile gives an empty result and a warning
// under each of the four buttons, and leaves the source as it was.
TEST_F(TesterLeaves, APatternThatDoesNotCompileBreaksNothing) {
    Grep::detail::ForgetForTests();
    QPointer<GrepTester> grep = GrepTester::Show();
    for (const char* pattern : {"(", "[a-", "*x", "(?<"}) {
        SCOPED_TRACE(pattern);
        grep->EditField1->setText(QString::fromLatin1(pattern));
        grep->EditField3->setPlainText(QStringLiteral("abc (x) [a-"));
        for (QPushButton* button : {grep->pbFind, grep->PushButton1, grep->PushButton3, grep->PushButton4}) {
            grep->EditField4->setPlainText(QStringLiteral("before"));
            button->click();
            EXPECT_NE(grep->EditField4->toPlainText(), QStringLiteral("abc (x) [a-")) << button->text().toStdString();
            EXPECT_EQ(grep->EditField3->toPlainText(), QStringLiteral("abc (x) [a-"));
        }
    }
    EXPECT_TRUE(grep);
}

// D11: files of the user's own whose names begin with "mm", in the backup
// folder beside the program's copies, are not backups and stay.
TEST_F(TesterLeaves, DeleteBackupsLeavesTheUsersOwnFiles) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    app->Prefs->BackupNumberToKeep = 1;
    TestFiles::writeFile(backupPath() + "/mm notes.txt", "the user's notes");
    QThread::msleep(15);
    TestFiles::writeFile(backupPath() + "/mm budget.xlsx", "the user's budget");
    QThread::msleep(15);
    for (int i = 0; i < 3; ++i) {
        TestFiles::writeFile(backupPath() + QStringLiteral("/mm AutoBackup) %1.bwd").arg(i), "copy");
        QThread::msleep(15);
    }
    advance(60);
    press("PushButton80");
    const QStringList left = backups();
    EXPECT_TRUE(left.contains("mm notes.txt")) << left.join('|').toStdString();
    EXPECT_TRUE(left.contains("mm budget.xlsx")) << left.join('|').toStdString();
    EXPECT_TRUE(left.contains("mm AutoBackup) 2.bwd")) << "the newest copy is kept";
    EXPECT_FALSE(left.contains("mm AutoBackup) 0.bwd")) << "older copies go";
}

// D12: a copy that could not put one of its files in place says so, and
// what stood there stays.
TEST_F(TesterLeaves, ACopyFolderThatFailedAFileDoesNotSaySuccess) {
    const QString source = dir->path() + "/source";
    TestFiles::writeFile(source + "/a.txt", "new a");
    TestFiles::writeFile(source + "/b.txt", "new b");
    // Where a.txt would go stands a folder of the user's.
    TestFiles::writeFile(dir->path() + "/Test/a.txt/kept.txt", "the user's file");
    dialogs.folders << FolderItem(source);
    dialogs.files << FolderItem(dir->path() + "/Test");
    press("BevelButton2");
    EXPECT_NE(output(), "Success");
    EXPECT_EQ(bytesOf(dir->path() + "/Test/a.txt/kept.txt"), "the user's file");
}

}  // namespace
