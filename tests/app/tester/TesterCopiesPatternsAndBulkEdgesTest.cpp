// The bench's probes at their edges: a folder copy with no destination or
// into itself, the pattern tester's greedy and dot-matches-all switches, a
// folder reference decoded from Base64, the bulk insert beside an archived
// project and the UID list added below what the output held.
#include "tests/app/tester/TesterFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "core/text/Grep.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

namespace {

class TesterCopiesPatternsAndBulkEdges : public TesterFixture {
protected:
    // Every file under the folder, as paths relative to it, sorted.
    static QStringList filesUnder(const QString& folder) {
        QStringList out;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    // Data whose projects are all archived but "Design", "Old client"
    // (archived) added before it; opened, with a fresh bench.
    void openDesignAfterArchivedProjects() {
        app->CreateDefaultData();
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            p->SetArchived(true);
        auto archived = std::make_shared<Project>(QStringLiteral("Old client"), QString());
        app->ProjectKeeper->AddNewProject(archived, true, false);
        archived->SetArchived(true);
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true,
                                          false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        ASSERT_TRUE(waitUntil([&] { return tester.isNull(); }));
        tester = new Tester;
        tester->show();
    }
    static int visibleSessionsOf(const std::shared_ptr<Project>& p) {
        int n = 0;
        for (const auto& s : p->GetAllSessions())
            n += s->Invisible() ? 0 : 1;
        return n;
    }
};

}  // namespace

// C6: a copy that has nowhere to go says so and makes nothing; a copy into
// a folder inside its own source ends, copies the source as it was and
// leaves the source's own files as they were.
TEST_F(TesterCopiesPatternsAndBulkEdges, CopyFolderWithoutADestinationOrIntoItself) {
    const QString source = dir->path() + "/source";
    TestFiles::writeFile(source + "/a.txt", "a");
    TestFiles::writeFile(source + QStringLiteral("/sub/\U0001F600 b.txt"), "b");

    // The save dialog cancelled.
    const QStringList before = filesUnder(dir->path());
    dialogs.folders << FolderItem(source);
    tester->eOutput->setPlainText("before");
    press("BevelButton2");
    EXPECT_EQ(output(), "Fail!");
    EXPECT_EQ(filesUnder(dir->path()), before) << "nothing made";

    // The copy named "Test" inside the folder it copies.
    dialogs.folders << FolderItem(source);
    dialogs.files << FolderItem(source + "/Test");
    press("BevelButton2");
    const QStringList after = filesUnder(source);
    EXPECT_TRUE(after.filter(QStringLiteral("Test/Test")).isEmpty()) << after.join('|').toStdString();
    EXPECT_EQ(TestFiles::readFile(source + "/a.txt"), "a");
    EXPECT_EQ(TestFiles::readFile(source + QStringLiteral("/sub/\U0001F600 b.txt")), "b");
    if (output() == "Success")
        EXPECT_EQ(after, (QStringList{"Test/a.txt", QStringLiteral("Test/sub/\U0001F600 b.txt"), "a.txt",
                                      QStringLiteral("sub/\U0001F600 b.txt")}));
    else
        EXPECT_EQ(output(), "Fail!");
}

// E3: Greedy changes Find, Replace and Replace All; DotMatchAll changes Find
// only (a replace always lets the dot match a line break).
TEST_F(TesterCopiesPatternsAndBulkEdges, GreedyAndDotMatchAllChangeWhatTheyShould) {
    Grep::detail::ForgetForTests();
    QPointer<GrepTester> grep = GrepTester::Show();
    const struct {
        const char* source;
        const char* pattern;
        bool greedy;
        bool dotAll;
        const char* found;     // by Find
        const char* replaced;  // by Replace with "Z"
    } rows[] = {
        {"aXbYb", "a.*b", true, true, "aXbYb", "Z"},
        {"aXbYb", "a.*b", false, true, "aXb", "ZYb"},
        {"aXbYb", "a.*b", false, false, "aXb", "ZYb"},
        {"a\nb-", "a.b", true, true, "a\nb", "Z-"},
        {"a\nb-", "a.b", true, false, "", "Z-"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.pattern) + (r.greedy ? " greedy" : "") + (r.dotAll ? " dot-all" : ""));
        grep->EditField3->setPlainText(QString::fromLatin1(r.source));
        grep->EditField1->setText(QString::fromLatin1(r.pattern));
        grep->EditField2->setText(QStringLiteral("Z"));
        grep->tfSubstring->setText(QStringLiteral("0"));
        grep->CheckBox1->setChecked(r.greedy);
        grep->cbDotMatchAll->setChecked(r.dotAll);
        grep->EditField4->setPlainText(QStringLiteral("before"));
        grep->pbFind->click();
        EXPECT_EQ(grep->EditField4->toPlainText(), QString::fromLatin1(r.found));
        grep->PushButton1->click();
        EXPECT_EQ(grep->EditField4->toPlainText(), QString::fromLatin1(r.replaced));
        EXPECT_EQ(grep->EditField3->toPlainText(), QString::fromLatin1(r.source));
    }
}

// B4: a folder reference of the old preferences file is the Base64 of a
// UTF-8 path; decoded, it reads as that path. Bytes that are no UTF-8 still
// show one character each.
TEST_F(TesterCopiesPatternsAndBulkEdges, DecodeBase64ShowsAUtf8PathAsItsLetters) {
    const struct {
        const char* in;
        QString out;
    } rows[] = {
        {"L2hvbWUvSm9zw6kvRGF0YQ==", QStringLiteral("/home/Jos\u00E9/Data")},
        {"L2hvbWUv^LINEFEED8J+YgC9ub3Rlcw==", QStringLiteral("/home/\U0001F600/notes")},
        {"6fw=", QStringLiteral("\u00E9\u00FC")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.in);
        input(QString::fromLatin1(r.in));
        press("PushButton19");
        EXPECT_EQ(output(), r.out);
    }
}

// B7: the bulk insert goes to the first project neither deleted nor
// archived, past archived ones before it, and the next run has it all.
TEST_F(TesterCopiesPatternsAndBulkEdges, BulkSessionsPassArchivedProjects) {
    ASSERT_NO_FATAL_FAILURE(openDesignAfterArchivedProjects());
    const int designBefore = visibleSessionsOf(design);
    auto old = app->ProjectKeeper->FindProject(QStringLiteral("Old client"));
    ASSERT_TRUE(old);
    ASSERT_TRUE(old->Archived());
    const int oldBefore = visibleSessionsOf(old);

    press("PushButton49");
    EXPECT_EQ(visibleSessionsOf(design), designBefore + 10000);
    EXPECT_EQ(visibleSessionsOf(old), oldBefore);
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked.first().startsWith("Took ") && dialogs.asked.first().endsWith(" seconds"));

    delete tester.data();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    auto again = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(again);
    EXPECT_EQ(visibleSessionsOf(again), designBefore + 10000);
}

// B5: "Make GUIDs" adds its lines below what the output held, each a bare
// UID: no prefix, no "-" in front.
TEST_F(TesterCopiesPatternsAndBulkEdges, MakeGUIDsAppendsBareUIDsBelowTheOutput) {
    tester->eOutput->setPlainText("kept\n");
    press("PushButton63");
    QStringList lines = output().split('\n');
    EXPECT_EQ(lines.takeFirst(), "kept");
    EXPECT_EQ(lines.takeLast(), "");
    ASSERT_EQ(lines.size(), 1000);
    for (const QString& line : lines) {
        ASSERT_FALSE(line.isEmpty());
        ASSERT_FALSE(line.startsWith('-')) << line.toStdString();
    }
}

// B7: a main window showing the project hears of the bulk insert:
// its list holds the new sessions as a freshly built list does.
TEST_F(TesterCopiesPatternsAndBulkEdges, BulkSessionsReachTheOpenMainWindow) {
    ASSERT_NO_FATAL_FAILURE(openDesignAfterArchivedProjects());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    const size_t listedBefore = w->SessionBox()->GetActiveSessions().size();
    press("PushButton49");
    EXPECT_TRUE(waitUntil([&] { return w->SessionBox()->GetActiveSessions().size() == listedBefore + 10000; }, 30000))
        << w->SessionBox()->GetActiveSessions().size();
}
