// A second copy launched with a data file whose path is long and full of
// characters beyond ASCII hands exactly that path to the first copy, which
// opens it once. The second copy is this test program started again.
#include "core/diagnostics/DupeAppDetector.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

static const char* kFolderVar = "BELLWICK_TEST_LONG_PATH_FOLDER";
static const char* kDocumentVar = "BELLWICK_TEST_LONG_PATH_DOCUMENT";

namespace {

struct Recorder {
    QStringList opened;
    int quits = 0;
    DupeAppDetector::Actions actions() {
        return {[this](const QString& path) { opened << path; return true; }, [] {}, [] {},
                [this] { ++quits; }};
    }
};

}  // namespace

// Body of the second copy (skipped in a normal run).
TEST(LongPathSecondCopy, HandsOverAndQuits) {
    const QString folder = qEnvironmentVariable(kFolderVar);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the second copy of LongDocumentPathHandedOver";
    Recorder dupe;
    DupeAppDetector detector(dupe.actions(), folder);
    ASSERT_TRUE(detector.WeAreADupeApp());
    detector.AppLaunchWithOpenDocument(FolderItem(qEnvironmentVariable(kDocumentVar)));
    ASSERT_TRUE(waitUntil([&] { return dupe.quits > 0; }, 20000));
    EXPECT_TRUE(dupe.opened.isEmpty());
}

// C24: the first copy opens exactly the path the second copy was given.
TEST(LongDocumentPathHandedOver, FirstCopyOpensExactlyThatPath) {
    // A path close to the longest a file can have (4096 bytes), of folders
    // named with accents, an emoji and spaces; a name with a line break and a
    // tab.
    const auto deep = [](const QString& root) {
        QString folder = root;
        const QString piece = QStringLiteral("/Données de l’équipe 😀 n°");
        for (int i = 0; (folder + piece).toUtf8().size() + 40 < 4000; ++i)
            folder += piece + QString::number(i);
        return folder + QStringLiteral("/Heures été 2026 😀.bwd");
    };
    ASSERT_GT(deep(QDir::tempPath()).toUtf8().size(), 3900);
    const auto twoLines = [](const QString& root) { return root + QStringLiteral("/Two\nlines\tand a tab.bwd"); };
    for (const auto& documentIn : {std::function<QString(const QString&)>(deep), std::function<QString(const QString&)>(twoLines)}) {
        QTemporaryDir dir;
        Recorder first;
        DupeAppDetector detector(first.actions(), dir.path());
        ASSERT_FALSE(detector.WeAreADupeApp());
        const QString document = documentIn(dir.path());
        SCOPED_TRACE(document.right(40).toStdString());
        TestFiles::writeFile(document, "###Created by Bellwick\n");
        ASSERT_TRUE(QFile::exists(document));

        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kFolderVar, dir.path());
        env.insert(kDocumentVar, document);
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LongPathSecondCopy.HandsOverAndQuits"});
        ASSERT_TRUE(waitUntil([&] { return copy.state() == QProcess::NotRunning && !first.opened.isEmpty(); },
                              60000))
            << QString::fromUtf8(copy.readAll()).toStdString();
        const QString output = QString::fromUtf8(copy.readAll());
        EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        EXPECT_EQ(first.opened, QStringList{document});
        EXPECT_EQ(first.quits, 0);
    }
}
