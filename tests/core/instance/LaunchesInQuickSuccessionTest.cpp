// Copies of the program launched one right after another, each with a data
// file to open, all hand their file over to the copy already running: none
// is lost because another had just handed over its own, and each path
// arrives as written (spaces, accents, characters beyond the BMP).
#include "core/diagnostics/DupeAppDetector.h"
#include "platform/files/FolderItem.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

struct Copy {
    QStringList opened;
    int fronts = 0;
    int quits = 0;
    DupeAppDetector::Actions actions() {
        return {
            [this](const QString& path) {
                opened << path;
                return true;
            },
            [this] { ++fronts; },
            [] {},
            [this] { ++quits; },
        };
    }
};

TEST(LaunchesInQuickSuccession, EveryLaunchHandsItsFileOver) {
    QTemporaryDir dir;
    Copy first;
    DupeAppDetector running(first.actions(), dir.path());
    ASSERT_FALSE(running.WeAreADupeApp());

    const QStringList documents = {
        dir.path() + QStringLiteral("/Work.bwd"),
        dir.path() + QStringLiteral("/Stunden M\u00FCller \u2013 2026.bwd"),
        dir.path() + QStringLiteral("/\U0001F600 hours.bwd"),
    };
    for (const QString& d : documents)
        TestFiles::writeFile(d, "###Created by Bellwick\n");

    // Three launches, each made before the one before it has quit.
    std::vector<Copy> later(documents.size());
    std::vector<std::unique_ptr<DupeAppDetector>> dupes;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        dupes.push_back(std::make_unique<DupeAppDetector>(later[size_t(i)].actions(), dir.path()));
        ASSERT_TRUE(dupes.back()->WeAreADupeApp());
        dupes.back()->AppLaunchWithOpenDocument(FolderItem(documents[i]));
    }
    EXPECT_TRUE(waitUntil([&] { return first.opened.size() == documents.size(); }, 10000))
        << first.opened.join(u'|').toStdString();
    QStringList opened = first.opened;
    opened.sort();
    QStringList expected = documents;
    expected.sort();
    EXPECT_EQ(opened, expected);
    for (const Copy& c : later) {
        EXPECT_EQ(c.quits, 1);
        EXPECT_TRUE(c.opened.isEmpty());
    }
    EXPECT_EQ(first.quits, 0);

    // A launch right after the others have gone still reaches the first copy.
    dupes.clear();
    Copy next;
    DupeAppDetector again(next.actions(), dir.path());
    ASSERT_TRUE(again.WeAreADupeApp());
    const int frontsBefore = first.fronts;
    again.AppLaunchWithNewDocument();
    EXPECT_TRUE(waitUntil([&] { return first.fronts == frontsBefore + 1; }, 10000));
    EXPECT_EQ(next.quits, 1);
}

}  // namespace
