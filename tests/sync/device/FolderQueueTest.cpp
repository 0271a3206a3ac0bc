// The folder file-sync queue: which files of a sync folder are applied, in
// which order, and how the queue goes on.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/support/WaitUntil.h"

#include "sync/device/FSAQueue.h"
#include "sync/device/FSARead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

class FolderQueue : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        app->Prefs->UserUID = QStringLiteral("U-me");
        folder = std::make_unique<QTemporaryDir>(TestHome::path() + QStringLiteral("/syncfolder-XXXXXX"));
        observed = std::make_shared<QHash<QString, Date>>();
    }
    // A sync file holding one category named after the file; its
    // modification time that many seconds after the test clock's start.
    void write(const QString& name, qint64 ageSeconds) {
        QFile f(folder->filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc(("<category uid=\"C-" + name + "\"><name>" + name + "</name><lastModified>" +
                     QString::number(nowUnix()) + "</lastModified></category>")
                        .toUtf8()));
        f.close();
        touch(name, ageSeconds);
    }
    void touch(const QString& name, qint64 seconds) {
        QFile f(folder->filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromMSecsSinceEpoch(kStartMs + seconds * 1000, Qt::UTC),
                                  QFileDevice::FileModificationTime));
    }
    // Runs one scan to its end; the names of the files applied, in order.
    QStringList scan(FSAQueue& queue) {
        LogCapture log;
        queue.AddAction(std::make_shared<FSARead>(observed, folder->path()));
        queue.NextAction();
        EXPECT_TRUE(waitUntil([&] { return !queue.ActionInProgress; }, 20000));
        QStringList applied;
        for (const QString& m : log.msgs())
            if (m.startsWith(QLatin1String("PROCESSING FILE ")))
                applied << m.mid(16);
        lastWarnings = log.debugLog().join(QLatin1Char('\n'));
        return applied;
    }
    std::unique_ptr<QTemporaryDir> folder;
    FSARead::Observed observed;
    QString lastWarnings;
};

TEST_F(FolderQueue, WhichFilesAndInWhichOrder) {
    FSAQueue queue;
    write(QStringLiteral(".hidden"), 0);
    EXPECT_EQ(scan(queue), QStringList());  // hidden files only: nothing

    write(QStringLiteral("b-newer.xml"), 20);
    write(QStringLiteral("a-older.xml"), 10);
    write(QStringLiteral("Master.xml"), 30);
    write(QStringLiteral("sent-by-u-ME.xml"), 5);  // our own (letter case ignored)
    EXPECT_EQ(scan(queue), (QStringList{"Master.xml", "a-older.xml", "b-newer.xml"}));
    EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-Master.xml")));
    EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-sent-by-u-ME.xml")));

    EXPECT_EQ(scan(queue), QStringList());  // no change: nothing
    touch(QStringLiteral("a-older.xml"), 40);
    EXPECT_EQ(scan(queue), QStringList{"a-older.xml"});  // touched: again
}

TEST_F(FolderQueue, FilesGoneOrUnreadableBeforeTheirTurn) {
    FSAQueue queue;
    write(QStringLiteral("1-first.xml"), 10);
    write(QStringLiteral("2-gone.xml"), 20);
    QDir(folder->path()).mkdir(QStringLiteral("3-unreadable.xml"));  // a folder cannot be read as a file
    write(QStringLiteral("4-last.xml"), 40);
    write(QStringLiteral("5-huge.xml"), 50);
    app->Prefs->DeviceSyncDocumentSizeCap = 1000;
    QFile big(folder->filePath(QStringLiteral("5-huge.xml")));
    ASSERT_TRUE(big.open(QIODevice::Append));
    big.write(QByteArray(2000, ' '));
    big.close();
    touch(QStringLiteral("5-huge.xml"), 50);
    // The first file's reader removes the second before its turn.
    app->Prefs->WinPrefsSyncWifi = true;
    queue.AddAction(std::make_shared<FSARead>(observed, folder->path()));
    LogCapture log;
    queue.NextAction();
    QFile::remove(folder->filePath(QStringLiteral("2-gone.xml")));
    ASSERT_TRUE(waitUntil([&] { return !queue.ActionInProgress; }, 20000));
    QStringList applied;
    for (const QString& m : log.msgs())
        if (m.startsWith(QLatin1String("PROCESSING FILE ")))
            applied << m.mid(16);
    EXPECT_EQ(applied, (QStringList{"1-first.xml", "4-last.xml"}));
    const QString warnings = log.debugLog().join(QLatin1Char('\n'));
    EXPECT_EQ(warnings.count(QStringLiteral("FileSyncKeeper.Read error")), 2);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Sync file larger than the document size cap, not read: ")));
    EXPECT_FALSE(warnings.contains(QStringLiteral("2-gone.xml")));
}

TEST_F(FolderQueue, StopDuringAnActionAndQuitting) {
    FSAQueue queue;
    write(QStringLiteral("one.xml"), 10);
    queue.AddAction(std::make_shared<FSARead>(observed, folder->path()));
    queue.AddAction(std::make_shared<FSARead>(observed, folder->path()));
    LogCapture log;
    queue.NextAction();
    ASSERT_TRUE(queue.ActionInProgress);
    queue.Stop();
    ASSERT_TRUE(waitUntil([&] { return !queue.ActionInProgress; }, 20000));
    EXPECT_TRUE(log.debugLog().join(QString()).contains(
        QStringLiteral("FSAQueue.ActionFinished called but no actions were in queue.")));
    EXPECT_TRUE(queue.QueuedActions.empty());
    EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-one.xml")));

    // While the program quits no new action starts.
    write(QStringLiteral("two.xml"), 20);
    queue.AddAction(std::make_shared<FSARead>(observed, folder->path()));
    app->SetQuiting();
    queue.NextAction();
    EXPECT_FALSE(queue.ActionInProgress);
    EXPECT_EQ(queue.QueuedActions.size(), 1u);
}

TEST_F(FolderQueue, MissingFolderEndsTheAction) {
    FSAQueue queue;
    LogCapture log;
    queue.AddAction(std::make_shared<FSARead>(observed, folder->path() + QStringLiteral("/nope")));
    queue.NextAction();
    EXPECT_FALSE(queue.ActionInProgress);
    EXPECT_TRUE(log.debugLog().join(QString()).contains(QStringLiteral("File sync folder does not exist (Read).")));
}

// A file whose document was not applied stays new to the scans: once the
// cause is gone it is applied, unchanged, and only then counts as seen.
TEST_F(FolderQueue, AFileThatFailedIsQueuedAgainAtTheNextScan) {
    const struct {
        const char* name;
        std::function<void()> fail, mend;
    } rows[] = {
        {"device sync switched off", [&] { app->Prefs->WinPrefsSyncWifi = false; },
         [&] { app->Prefs->WinPrefsSyncWifi = true; }},
        {"no data file open", [&] { File::FileLoaded = false; }, [&] { File::FileLoaded = true; }},
        {"larger than the size cap", [&] { app->Prefs->DeviceSyncDocumentSizeCap = 100; },
         [&] { app->Prefs->DeviceSyncDocumentSizeCap = Preferences_o::kDeviceSyncDocumentSizeCapDefault; }},
    };
    FSAQueue queue;
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QStringLiteral("file-%1.xml").arg(++n);
        write(name, n);
        const QString uid = QStringLiteral("C-") + name;
        row.fail();
        scan(queue);
        row.mend();
        ASSERT_FALSE(app->CatKeeper->FindCategoryByUID(uid));
        EXPECT_EQ(scan(queue), QStringList{name});
        EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(uid));
        EXPECT_EQ(scan(queue), QStringList());  // applied: seen
    }
}

// Q1 (added): a sync file written again within the second of its last
// writing (a sync tool that writes a file twice) holds another document:
// the next scan applies it again.
TEST_F(FolderQueue, AFileRewrittenWithinTheSameSecondIsAppliedAgain) {
    FSAQueue queue;
    write(QStringLiteral("phone.xml"), 10);
    EXPECT_EQ(scan(queue), QStringList{"phone.xml"});
    {
        QFile f(folder->filePath(QStringLiteral("phone.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(doc("<category uid=\"C-second\"><name>second writing</name><lastModified>" +
                    QByteArray::number(nowUnix()) + "</lastModified></category>"));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromMSecsSinceEpoch(kStartMs + 10400, Qt::UTC),
                                  QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(scan(queue), QStringList{"phone.xml"});
    EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-second")));
}
