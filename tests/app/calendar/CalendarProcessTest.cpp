/*
 * Runs this test program a second time as a child process, to see what calendar files look like
 * from outside the process that writes them. An environment variable and a test filter choose the
 * child's role: saving one event without end, or printing one event. The parent kills the saving
 * child at varied moments and reads the file it leaves. In the other run it takes in an event file
 * written by a shell, saves an event of its own and compares the line a child prints for it.
 * Parent and child share nothing but the environment, the calendar folder and the child's standard
 * output.
 */
#include "app/Shell.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarEventObserver.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/ALCalendarStore.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "platform/UserFolders.h"
#include "tests/integrations/calendar/CalendarFolderFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

using TestFiles::readFile;

// ---- the child's side: this test program run again with one of these ----

// Saves the event "utc-1" of the calendar root in $BELLWICK_CHILD_ROOT with a
// new, large text again and again until it is killed; prints each round.
TEST(CalendarChild, SaveForever) {
    // Unset in an ordinary run of the whole test program, where the loop below would never end;
    // the test then skips.
    const QString root = qEnvironmentVariable("BELLWICK_CHILD_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "run by CalendarProcess.KilledSavesLeaveAWholeFile";
    Shell app;
    const auto store = FolderCalendarStore::Open(root);
    for (int round = 0;; ++round) {
        const auto event = store->EventWithUID("utc-1", std::nullopt);
        ASSERT_NE(event, nullptr);
        // Round 7 gives "round 7 ", 8 characters, 20000 times over: 160000 characters. The size
        // stretches the write, and the parent uses it to tell a new text from the old one.
        event->setNotes(QString("round %1 ").arg(round).repeated(20000));
        event->Save();
        std::printf("saved %d\n", round);
        // Standard output is a pipe here and so is buffered in blocks; without the flush the
        // parent could wait long for its first "saved".
        std::fflush(stdout);
    }
}

// Prints title, notes, start and end of the event $BELLWICK_CHILD_UID as the
// real program's calendar layer reads it under $BELLWICK_CHILD_HOME.
TEST(CalendarChild, PrintEvent) {
    const QString uid = qEnvironmentVariable("BELLWICK_CHILD_UID");
    if (uid.isEmpty())
        GTEST_SKIP() << "run by CalendarEndToEnd.ObserveAndWrite";
    // Set before the Shell is built, so that nothing in its start can read the home inherited from
    // the parent.
    qputenv("BELLWICK_HOME", qgetenv("BELLWICK_CHILD_HOME"));
    Shell app;
    app.Init(Shell::Options{false});
    const auto store = ALCalendarKit::GetStore();
    ASSERT_NE(store, nullptr);
    const auto event = store->EventWithUID(uid, std::nullopt);
    ASSERT_NE(event, nullptr);
    Date start = *event->startDate(), end = *event->endDate();
    // A line break in the notes is printed as a backslash and an "n", which keeps the record on
    // one line for the parent to match.
    std::printf("EVENT|%s|%s|%s|%s|%s\n", qPrintable(event->title()), qPrintable(event->notes().replace('\n', "\\n")),
                qPrintable(start.SQLDateTime()), qPrintable(end.SQLDateTime()), qPrintable(event->calendar()->uid()));
    std::fflush(stdout);
}

// Returns at once, with the child perhaps not running yet, so callers wait for its start or its
// end. The caller owns the QProcess; deleting it kills a child still running, so a failed
// assertion leaves no endless saver behind.
QProcess* startChild(const char* test, const QProcessEnvironment& env) {
    auto* child = new QProcess;
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=CalendarChild.") + test});
    return child;
}

// ---- the parent's side ----

using CalendarProcess = CalendarFolderTest;

TEST_F(CalendarProcess, KilledSavesLeaveAWholeFile) {
    // Kill a saving process at many moments: the file is the old one or a
    // new one, never a part, and the watcher never reports the temporary.
    store->SetWatchPeriodsForTests(20, 60000);
    // Added, changed and deleted events all go into one list, since the test asks only whose uid
    // was reported, not what happened to it.
    struct Recorder : ALCalendarEventObserver {
        QStringList uids;
        bool EventAdded(const std::shared_ptr<ALCalendarEvent>& e) override { return note(e->uid()); }
        bool EventChanged(const std::shared_ptr<ALCalendarEvent>& e) override { return note(e->uid()); }
        bool EventDeleted(const QString& uid) override { return note(uid); }
        bool note(const QString& uid) {
            uids << uid;
            return false;
        }
    };
    auto recorder = std::make_shared<Recorder>();
    store->AddEventObserver(recorder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BELLWICK_CHILD_ROOT", root);
    const QByteArray original = readFile(root + "/work/utc.ics");
    // The file is not restored between rounds: each child starts from what the last kill left.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<QProcess> child(startChild("SaveForever", env));
        ASSERT_TRUE(child->waitForStarted(30000));
        // Let it get going, then kill it a little later each round, so that
        // the kill falls on different steps of a save.
        ASSERT_TRUE(waitUntil([&] { return child->readAllStandardOutput().contains("saved"); }, 60000));
        // From no wait in round 0 up to 7700 microseconds in round 11.
        QThread::usleep(static_cast<unsigned long>(round) * 700);
        ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
        // Once the child has ended, nothing can write to the file while it is read below.
        child->waitForFinished(30000);

        const QByteArray now = readFile(root + "/work/utc.ics");
        QString error;
        const auto doc = ICalendarDocument::Parse(now, &error);
        ASSERT_NE(doc, nullptr) << error.toStdString();
        // The closing line is checked besides the parse, so a text cut off at its tail fails even
        // if the parser accepts it.
        EXPECT_TRUE(now == original || now.endsWith("END:VCALENDAR\r\n")) << "a whole file";
        const auto event = store->EventWithUID("utc-1", std::nullopt);
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(now == original || event->notes().size() >= 20000);
    }
    // Each round also accepts the original bytes, so without this the test could pass with no save
    // ever reaching the file.
    EXPECT_NE(readFile(root + "/work/utc.ics"), original) << "the child saved before it was killed";
    // Whatever temporary files a killed save left behind are no items.
    const QStringList leftovers = QDir(root + "/work").entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden);
    // With an empty list the loop over the uids would check nothing, so at least one report must
    // come first.
    EXPECT_TRUE(waitUntil([&] { return !recorder->uids.isEmpty(); }, 20000));
    QCoreApplication::processEvents();
    for (const QString& uid : recorder->uids)
        EXPECT_EQ(uid, "utc-1") << "only the event itself is reported";
    // A name such as "utc.ics.tmp-1" passes; "utc.tmp-1.ics" would fail, as its ending is that of
    // an event file.
    for (const QString& name : leftovers)
        EXPECT_FALSE(name.endsWith(".ics")) << name.toStdString();
}

class Watcher : public ALCalendarEventObserver {
public:
    std::shared_ptr<ALCalendarEvent> added;
    bool onMainThread = false;
    bool EventAdded(const std::shared_ptr<ALCalendarEvent>& e) override {
        added = e;
        // The application object lives in the main thread, so this records whether the report was
        // delivered there.
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return true;
    }
    bool EventChanged(const std::shared_ptr<ALCalendarEvent>&) override { return false; }
    bool EventDeleted(const QString&) override { return false; }
};

TEST(CalendarProgram, ObserveAndWrite) {
    ALCalendarKit::detail::ResetForTests();
    const QString home = TestHome::path() + "/e2e-home";
    QDir(home).removeRecursively();
    qputenv("BELLWICK_HOME", home.toUtf8());
    // The folder exists before the program starts, and its name is the uid by which the calendar
    // is looked up later.
    QDir().mkpath(home + "/.local/share/calendars/work");
    {
        Shell app;
        app.Init(Shell::Options{false});
        const auto store = ALCalendarKit::GetStore();
        ASSERT_NE(store, nullptr);
        auto watcher = std::make_shared<Watcher>();
        store->AddEventObserver(watcher);

        // Another process writes an event file.
        QProcess sh;
        // The doubled backslashes reach the shell's printf as \r\n escapes, which it turns into
        // the line ends of the file.
        sh.start("/bin/sh", {"-c", "printf 'BEGIN:VCALENDAR\\r\\nVERSION:2.0\\r\\nBEGIN:VEVENT\\r\\nUID:from-outside\\r\\n"
                                   "DTSTART:20260302T090000Z\\r\\nDTEND:20260302T103000Z\\r\\nSUMMARY:Outside\\r\\n"
                                   "DESCRIPTION:Written elsewhere\\r\\nEND:VEVENT\\r\\nEND:VCALENDAR\\r\\n' > '" +
                                       home + "/.local/share/calendars/work/outside.ics'"});
        ASSERT_TRUE(sh.waitForFinished(30000));
        ASSERT_TRUE(waitUntil([&] { return watcher->added != nullptr; }, 20000));
        EXPECT_TRUE(watcher->onMainThread);
        EXPECT_EQ(watcher->added->uid(), "from-outside");
        EXPECT_EQ(watcher->added->title(), "Outside");
        EXPECT_EQ(watcher->added->notes(), "Written elsewhere");
        EXPECT_EQ(watcher->added->startDate(), Date::fromFields(2026, 3, 2, 9, 0, 0, 0));
        EXPECT_EQ(watcher->added->endDate(), Date::fromFields(2026, 3, 2, 10, 30, 0, 0));

        // Through the layer: a new event in that calendar.
        const auto work = store->CalendarWithUID("work");
        ASSERT_NE(work, nullptr);
        const auto event = work->CreateEvent();
        event->setTitle("Timed work");
        event->setNotes("Session notes\nsecond line");
        event->setStartDate(Date::fromFields(2026, 3, 3, 8, 15, 0, 0));
        event->setEndDate(Date::fromFields(2026, 3, 3, 9, 45, 0, 0));
        event->setCalendar(work);
        ASSERT_TRUE(event->Save());
        store->RemoveEventObserver(watcher);

        // A second run of the program reads it back.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BELLWICK_CHILD_UID", event->uid());
        env.insert("BELLWICK_CHILD_HOME", home);
        std::unique_ptr<QProcess> child(startChild("PrintEvent", env));
        ASSERT_TRUE(child->waitForFinished(120000));
        const QString out = QString::fromUtf8(child->readAllStandardOutput());
        // The test framework prints lines of its own around the record, hence a search and not a
        // comparison. The final line break makes sure the calendar's uid is exactly "work".
        EXPECT_TRUE(out.contains("EVENT|Timed work|Session notes\\nsecond line|2026-03-03 08:15:00|2026-03-03 09:45:00|work\n"))
            << out.toStdString();
    }
    ALCalendarKit::detail::ResetForTests();
    // The environment belongs to the whole process, so later tests would otherwise keep using this
    // test's home.
    qputenv("BELLWICK_HOME", TestHome::path().toUtf8());
}

}  // namespace
