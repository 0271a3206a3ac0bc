/*
 * Follows a warning or sync line from Debug to the places it can end up: the history in memory,
 * the crash report, the sync log, the system log and the debug window. The level picks the word
 * that opens an entry, and the level and the App's stage together decide whether the window sees
 * it. Each test has its own log files and a stopped clock, so expected texts can be compared
 * whole. The warning history and a sync header still waiting to be written outlive a single test,
 * so the tests measure what was added or flush first.
 */
#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/CrashLogger.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/DebugMessageDisplay.h"
#include "core/diagnostics/SyncLogLines.h"
#include "core/diagnostics/SyncLogger.h"
#include "platform/Clock.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/SystemLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <optional>
#include <thread>
#include <vector>

namespace {

using TestFiles::readFile;

// Stands in for the debug window and keeps what it is given; shown and warnings have one entry per
// call at the same index.
class RecordingWindow : public DebugMessageDisplay {
public:
    void DisplayMessage(const QString& text, bool warning) override {
        // Both lists are filled under one lock, so calls from several threads cannot mix up the
        // pairs.
        QMutexLocker lock(&mutex);
        shown << text;
        warnings << warning;
    }
    QMutex mutex;
    QStringList shown;
    QList<bool> warnings;
};

// A headless App with both log files in a folder of its own, a clock that
// stands at 2025-12-17 10:30:00 (GMT) and every system output captured.
class DebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app.CrashLogger = std::make_shared<CrashLogger>(dir.filePath("crash report"));
        app.SyncLogger = std::make_shared<SyncLogger>(dir.filePath("sync log.txt"));
        app.DebugWindow = window;
        // The history is shared by the whole program and may hold entries of earlier tests;
        // newHistory cuts off this much from its front.
        historyBefore = Debug::WarningHistory();
    }

    QString newHistory() const { return Debug::WarningHistory().mid(historyBefore.size()); }
    QString crashFile() const { return readFile(app.CrashLogger->FileLocation()); }
    QString syncFile() const { return readFile(app.SyncLogger->FileLocation()); }

    // The clock's time as the sync log prints it; it has to agree with the fields given to the
    // clock below.
    static constexpr const char* kNow = "2025-12-17 10:30:00";
    // Members are built in this order and destroyed in reverse: the clock stands before the App is
    // made, and the App is gone before the folder with its log files is removed.
    ScopedClock clock{std::make_shared<ManualClock>(
        (Date::fromFields(2025, 12, 17, 10, 30, 0, 0).UnixSeconds()) * 1000, 0)};
    QTemporaryDir dir{TestHome::path() + "/debug-XXXXXX"};
    LogCapture logs;
    App app;
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    QString historyBefore;
};

// Makes an exception with a stack trail as if it had passed through the given places. Each place
// is added after a line end, so List.Get and Window.Fill give "\nList.Get\nWindow.Fill".
OutOfBoundsException cascaded(const QString& message, int number, const QStringList& places) {
    try {
        try {
            throw OutOfBoundsException(message, number);
        } catch (const RuntimeException& e) {
            for (const QString& place : places)
                RuntimeExceptionPlus::setStackTrace(e, RuntimeExceptionPlus::stackTrace(e) + "\n" + place);
            // A bare throw passes on the same object with its trail and its real type. Throwing e
            // would copy it as a RuntimeException, which the outer catch does not take.
            throw;
        }
    } catch (const OutOfBoundsException& e) {
        // The caller gets a copy, and the expected entries rely on the trail being copied with it.
        return e;
    }
}

}  // namespace

TEST_F(DebugTest, WarningEntryTextByLevelAndException) {
    const OutOfBoundsException withTrail = cascaded("index 9 of 3", 12, {"List.Get", "Window.Fill"});
    // Has no text, number or trail, so its entry shows 0 and labels with nothing after them.
    const NilObjectException bare;
    const struct {
        const char* name;
        int level;
        const std::exception* error;
        QString entry;
    } rows[] = {
        {"negative level is a note", -1, nullptr, "NOTE: CallLater.ProcessQueue"},
        {"level 0 is a note", 0, nullptr, "NOTE: CallLater.ProcessQueue"},
        {"level 2 is a note", 2, nullptr, "NOTE: CallLater.ProcessQueue"},
        {"level 3 is an event", 3, nullptr, "EVENT: CallLater.ProcessQueue"},
        {"level 4 is a warning", 4, nullptr, "WARNING: CallLater.ProcessQueue"},
        {"level 5 is a warning", 5, nullptr, "WARNING: CallLater.ProcessQueue"},
        {"note with an exception", 2, &withTrail,
         "NOTE: CallLater.ProcessQueue\n(12) Description: index 9 of 3\n Type: OutOfBoundsException\n Trace: \nList.Get\nWindow.Fill"},
        {"event with an exception", 3, &withTrail,
         "EVENT: CallLater.ProcessQueue\n(12) Description: index 9 of 3\n Type: OutOfBoundsException\n Trace: \nList.Get\nWindow.Fill"},
        {"warning with an exception", 4, &withTrail,
         "WARNING: CallLater.ProcessQueue\n(12) Description: index 9 of 3\n Type: OutOfBoundsException\n Trace: \nList.Get\nWindow.Fill"},
        {"empty message and trail keep their labels", 3, &bare,
         "EVENT: CallLater.ProcessQueue\n(0) Description: \n Type: NilObjectException\n Trace: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString historyBeforeRow = Debug::WarningHistory();
        // Before the first row there is no file and readFile gives "<missing>". Counting those
        // nine characters would cut the start off the first entry below.
        const QString syncBefore = syncFile() == "<missing>" ? QString() : syncFile();
        const int debugBefore = logs.debugLog().size();

        Debug::Warning("CallLater.ProcessQueue", row.level, row.error, false);

        EXPECT_EQ(Debug::WarningHistory().mid(historyBeforeRow.size()), row.entry + "\n\n");
        EXPECT_EQ(syncFile().mid(syncBefore.size()), QString(kNow) + " " + row.entry + "\n");
        ASSERT_EQ(logs.debugLog().size(), debugBefore + 1);
        // The log's copy is trimmed, which shows with the bare exception: its entry ends in
        // "Trace: " and the logged line in "Trace:".
        EXPECT_EQ(logs.debugLog().last(), row.entry.trimmed());
    }
    // Every entry starts with two line ends and the values are joined by one.
    QStringList values;
    for (const auto& row : rows)
        values << "\n\n" + row.entry;
    EXPECT_EQ(crashFile(), values.join("\n"));
    EXPECT_TRUE(window->shown.isEmpty()) << "the final stage never shows the debug window";
}

TEST_F(DebugTest, PreReleaseStageShowsEventsAndWarningsInTheWindow) {
    app.SetStageCode(2);
    const struct {
        int level;
        bool shown;
    } rows[] = {{1, false}, {2, false}, {3, true}, {4, true}, {5, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        window->shown.clear();
        Debug::Warning("Broadcaster.Register", row.level);
        if (row.shown) {
            ASSERT_EQ(window->shown.size(), 1);
            // The window gets one line end on either side of the entry, unlike the history, which
            // puts two after it.
            EXPECT_EQ(window->shown[0], "\n" + Debug::WarningEntry("Broadcaster.Register", row.level, nullptr) + "\n");
            EXPECT_TRUE(window->warnings.last());
        } else {
            EXPECT_TRUE(window->shown.isEmpty());
        }
    }
}

TEST_F(DebugTest, SkipFilesKeepsTheWarningOutOfBothFiles) {
    // A pre-release stage, so that the window is seen to get the warning although the files do
    // not.
    app.SetStageCode(2);
    Debug::Warning("DiskIO.WriteAll", 3, nullptr, true);
    EXPECT_EQ(newHistory(), "EVENT: DiskIO.WriteAll\n\n");
    EXPECT_EQ(logs.debugLog(), QStringList{"EVENT: DiskIO.WriteAll"});
    EXPECT_EQ(window->shown.size(), 1);
    EXPECT_FALSE(app.CrashLogger->Exists());
    EXPECT_FALSE(app.SyncLogger->Exists());
}

TEST_F(DebugTest, NothingIsRecordedWhileQuittingOrForAnEndingException) {
    app.SetStageCode(2);
    const auto ending = std::make_exception_ptr(ThreadEndException());
    // Sent before SetQuiting, so it is the kind of exception alone that keeps this warning out.
    Debug::WarningFor("Worker.Run", 5, ending);
    app.SetQuiting();
    Debug::Warning("Store.Save", 5);
    {
        App none;  // the program without an application object counts as quitting
        App* previous = App::instance();
        ASSERT_EQ(previous, &none);
    }
    EXPECT_EQ(newHistory(), "");
    EXPECT_TRUE(logs.debugLog().isEmpty());
    EXPECT_TRUE(window->shown.isEmpty());
    EXPECT_FALSE(app.CrashLogger->Exists());
    EXPECT_FALSE(app.SyncLogger->Exists());
}

TEST_F(DebugTest, SyncLogWritesAHeaderOnlyWhenADetailLineFollows) {
    const QString t = kNow;
    // In the first row, B replaces A as the waiting header, "line" is written at once without it,
    // and "detail" first brings out an empty line and header B. Detail lines are indented by
    // twenty spaces.
    const struct {
        const char* name;
        QList<QPair<QString, int>> entries;  // text, kind
        QString file;
    } rows[] = {
        {"header A, header B, a kind-1 line, a detail line: only B is written",
         {{"A", 2}, {"B", 2}, {"line", 1}, {"detail", 3}},
         t + " line\n" + t + " \n" + t + " =====B ======\n" + t + " " + QString(20, ' ') + "detail\n"},
        {"a header followed only by kind-1 lines is never written",
         {{"A", 2}, {"one", 1}, {"two", 1}},
         t + " one\n" + t + " two\n"},
        {"a header is written once for several detail lines",
         {{"H", 2}, {"d1", 4}, {"d2", 3}},
         t + " \n" + t + " =====H ======\n" + t + " " + QString(20, ' ') + "d1\n" + t + " " + QString(20, ' ') + "d2\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app.SyncLogger->Delete();
        // A waiting header is not part of the file, so deleting the file does not remove it. The
        // second row leaves A waiting; this detail line forces it out, and the second delete
        // removes both from the file.
        Debug::SyncLog("flush any header left by an earlier row", 3);
        app.SyncLogger->Delete();
        for (const auto& [text, kind] : row.entries)
            Debug::SyncLog(text, kind);
        EXPECT_EQ(syncFile(), row.file);
    }
    EXPECT_TRUE(logs.systemLog(SystemLog::kSyncLine).contains(t + " =====B ======"))
        << "system log lines are trimmed";
}

TEST_F(DebugTest, SyncLogLinesWritesWhatOneLineAtATimeWould) {
    const QStringList texts{"one", " two ", "three\nfour", QString()};
    struct Written {
        QString file;
        QStringList systemLog, msgs;
    };
    // Runs the given lines after a waiting header and returns what they added, so that two ways of
    // writing can be compared from the same start.
    const auto write = [&](const std::function<void()>& lines) {
        app.SyncLogger->Delete();
        Debug::SyncLog("flush any header left before", 3);
        app.SyncLogger->Delete();
        // The captured logs keep growing through the test, so each run notes where its own part
        // begins.
        const qsizetype system = logs.systemLog(SystemLog::kSyncLine).size();
        const qsizetype msgs = logs.msgs().size();
        Debug::SyncLog("Header", 2);
        lines();
        QStringList newMsgs = logs.msgs().mid(msgs);
        newMsgs.sort();  // the file's and the log's copies come in another order
        return Written{syncFile(), logs.systemLog(SystemLog::kSyncLine).mid(system), newMsgs};
    };
    const Written one = write([&] {
        for (const QString& t : texts)
            Debug::SyncLog(t, 3);
    });
    const Written batch = write([&] { Debug::SyncLogLines(texts); });
    EXPECT_EQ(batch.file, one.file);
    EXPECT_EQ(batch.systemLog, one.systemLog);
    EXPECT_EQ(batch.msgs, one.msgs);
    // Four texts and the header make five: the text with a line end inside counts once, and the
    // empty one counts too.
    EXPECT_EQ(one.systemLog.size(), 5) << "the header and a line per text";
    write([] { Debug::SyncLogLines({}); });
    EXPECT_FALSE(app.SyncLogger->Exists()) << "no detail line, no header";
}

TEST_F(DebugTest, SyncLogNamesTheExceptionKind) {
    app.SyncLogger->Delete();
    const RegExSearchPatternException e("bad pattern", 3);
    Debug::SyncLog("Import failed", 1, &e);
    EXPECT_EQ(syncFile(), QString(kNow) +
                              " Import failed\n(3) Description: bad pattern\n Type: RegExSearchPatternException\n Trace: \n");
}

TEST_F(DebugTest, SyncLoggerWarningLineIsLoggedAndMarked) {
    app.SyncLogger->Append("Upload refused", true);
    const QString line = QString(kNow) + " Upload refused";
    // The line passes through a warning first, which writes its own entry to this same file; the
    // marked line follows. The time therefore stands twice in the first line.
    EXPECT_EQ(syncFile(), QString(kNow) + " EVENT: Sync: " + line + "\nWarning: " + line + "\n");
    EXPECT_EQ(crashFile(), "\n\nEVENT: Sync: " + line);
}

TEST_F(DebugTest, SyncLoggerReportsAMissingPathToTheSystemLog) {
    // A null path makes the append fail, and the failure is reported to the system log.
    SyncLogger nowhere{QString()};
    nowhere.Append("x", false);
    EXPECT_EQ(logs.systemLog(SystemLog::kLogFileFailure), QStringList{"FAILED TO WRITE SYNC FILE. Path is nil."});
}

TEST_F(DebugTest, CrashReportKeepsEarlierTextsAfterAFailedWrite) {
    // The folder does not exist yet, so the first write fails and its text stays in the logger's
    // memory.
    CrashLogger blocked(dir.filePath("no-such-folder/crash report"));
    blocked.Append("\n\nfirst");
    EXPECT_TRUE(logs.msgs().contains("FAILED TO WRITE TO TEMPORARY FOLDER FOR CRASH LOGGER"));
    QDir(dir.path()).mkdir("no-such-folder");
    blocked.Append("\n\nsecond");
    // The second append writes both texts joined by one line end: that one and the two that open
    // an entry make the three before "second".
    EXPECT_EQ(readFile(blocked.FileLocation()), "\n\nfirst\n\n\nsecond");
}

// Six threads raise sixty warnings each, 360 in all. History and crash report must hold every one,
// while the sync log may skip a line if it says so.
TEST_F(DebugTest, WarningsFromManyThreadsAreAllKeptAndSyncLinesAreWholeOrReportedDropped) {
    constexpr int kThreads = 6;
    constexpr int kEach = 60;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t] {
            for (int n = 0; n < kEach; ++n)
                Debug::Warning(QStringLiteral("Worker%1.Step%2").arg(t).arg(n), 3);
        });
    for (auto& w : workers)
        w.join();

    const QString history = newHistory();
    // Read after the threads have been joined, so none of them is still adding to the logs.
    const QStringList dropped = logs.systemLog(SystemLog::kLogFileFailure);
    const QString sync = syncFile();
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < kEach; ++n) {
            const QString entry = QStringLiteral("EVENT: Worker%1.Step%2").arg(t).arg(n);
            ASSERT_TRUE(history.contains(entry + "\n\n")) << entry.toStdString();
            // The line end, or the end of the file for the last entry, closes the match; otherwise
            // Step1 would also be found in Step10.
            ASSERT_TRUE(crashFile().contains("\n\n" + entry + "\n") || crashFile().endsWith("\n\n" + entry));
            // A line that found the sync log busy is not written but reported.
            const QString line = QString(kNow) + " " + entry;
            const bool written = sync.contains(line + "\n");
            const bool reported = dropped.contains("Failed to Obtain Critical Section Lock for message: \"" + line +
                                                   "\" in: SyncLogger.Append");
            // Exactly one must hold: a line neither written nor reported is lost, and one both
            // written and reported is reported wrongly.
            ASSERT_TRUE(written != reported) << entry.toStdString();
        }
    }
    // The loop shows that no entry is absent; the count of 360 shows that none was recorded twice.
    EXPECT_EQ(history.count("EVENT: "), kThreads * kEach);
    // The file ends in a line end, which would give an empty last part and fail the check.
    for (const QString& line : sync.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QString(kNow) + " EVENT: Worker")) << "no line is torn: " << line.toStdString();
}
