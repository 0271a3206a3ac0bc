/*
 * Watches a calendar folder while a separate shell process changes it, and checks which
 * notifications reach the observers, how often and on which thread. The fixture registers one
 * recorder for both events and calendars; a test runs a script, waits, and compares what the
 * recorder noted. Notifications arrive later and on the main thread, so a test has to wait with
 * waitUntil before it looks. The last test needs no fixture and asks a store whose root folder
 * does not exist.
 */
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarEventObserver.h"
#include "integrations/calendar/ALCalendarObserver.h"
#include "platform/RuntimeException.h"
#include "tests/integrations/calendar/CalendarFolderFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <functional>

namespace {

using TestFiles::readFile;

// Notes every notification as "<kind>:<uid>", and whether it came on the
// main thread.
class Recorder : public ALCalendarEventObserver, public ALCalendarObserver {
public:
    QStringList seen;
    // Once set it stays set, so a single check at the end of a test covers all notifications
    // before it.
    bool offMainThread = false;
    // Runs after the notification has been noted, so a hook that throws still leaves its calendar
    // in seen.
    std::function<void(const QString&)> onCalendarAdded;

    bool EventAdded(const std::shared_ptr<ALCalendarEvent>& e) override { return note("added:" + e->uid()); }
    bool EventChanged(const std::shared_ptr<ALCalendarEvent>& e) override { return note("changed:" + e->uid()); }
    bool EventDeleted(const QString& uid) override { return note("deleted:" + uid); }
    void CalendarAdded(ALCalendarStore&, const QString& uid) override {
        note("calendar added:" + uid);
        if (onCalendarAdded)
            onCalendarAdded(uid);
    }
    void CalendarChanged(ALCalendarStore&, const QString& uid) override { note("calendar changed:" + uid); }
    void CalendarDeleted(ALCalendarStore&, const QString& uid) override { note("calendar deleted:" + uid); }

private:
    // The false it returns means "not handled": the store then goes on to ask the next event
    // observer. Returning true here would keep the second recorder in the burst test from hearing
    // of the events.
    bool note(const QString& what) {
        seen << what;
        offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        return false;
    }
};

// A minimal event file with the CRLF line ends iCalendar asks for, set on 2 March from 09:00 to
// 10:00 UTC. The title goes in unescaped, so it has to be free of commas, semicolons, backslashes
// and line breaks.
QByteArray eventText(const QString& uid, const QString& title = "T") {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Other//EN\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
           "\r\nDTSTART:20260302T090000Z\r\nDTEND:20260302T100000Z\r\nSUMMARY:" + title.toUtf8() +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class FolderCalendarWatch : public CalendarFolderTest {
protected:
    FolderCalendarWatch() {
        // The periods are set before any observer is added, because adding one starts the
        // watching. The recorder already exists here, since member initialisers run ahead of the
        // constructor's body.
        store->SetWatchPeriodsForTests(100, 60000);
        store->AddCalendarObserver(recorder);
        store->AddEventObserver(recorder);
    }
    // Another process changes the folder.
    void shell(const QString& script) {
        QProcess sh;
        // Scripts run inside the root folder, so "work/" is a calendar and "../" is the temporary
        // folder around it, which is not watched and holds the prepared files.
        sh.setWorkingDirectory(root);
        sh.start("/bin/sh", {"-c", script});
        ASSERT_TRUE(sh.waitForFinished(30000));
        ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    }
    // Waits for the notifications of a change that ends with a new event
    // "sentinel-N", so that "no notification" can be told without a timer.
    QStringList notificationsOf(const QString& script) {
        // Static, so that each call in the process gets a sentinel UID of its own and cannot be
        // satisfied by an earlier one.
        static int n = 0;
        const QString sentinel = QString("sentinel-%1").arg(++n);
        // The sentinel is prepared outside the root and copied in as the script's last step. Once
        // its notification is there, those of the changes before it are expected to have come as
        // well, and whatever is not in seen counts as not sent.
        TestFiles::writeFile(tmp.path() + "/" + sentinel, eventText(sentinel));
        recorder->seen.clear();
        shell(script + QString("; cp '%1/%2' work/%2.ics").arg(tmp.path(), sentinel));
        EXPECT_TRUE(waitUntil([&] { return recorder->seen.contains("added:" + sentinel); }, 20000));
        QStringList got = recorder->seen;
        got.removeAll("added:" + sentinel);
        return got;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(FolderCalendarWatch, ChangesMadeByAnotherProcess) {
    TestFiles::writeFile(tmp.path() + "/new.ics", eventText("new-1"));
    // Carries the UID of the event in duration.ics, which it is renamed over. The rename therefore
    // has to be told as one change, not as a deletion and an addition.
    TestFiles::writeFile(tmp.path() + "/over.ics", eventText("duration-1", "Replaced"));
    struct Row {
        const char* name;
        QString script;
        QStringList expected;
    } rows[] = {
        {"a new file", "cp ../new.ics work/new.ics", {"added:new-1"}},
        {"a rewrite in place", "sed 's/Planning/Replanned/' work/utc.ics > ../utc.tmp; cat ../utc.tmp > work/utc.ics",
         {"changed:utc-1"}},
        {"a rename over", "cp ../over.ics work/.over.tmp && mv work/.over.tmp work/duration.ics", {"changed:duration-1"}},
        {"a deletion", "rm work/floating.ics", {"deleted:floating-1"}},
        {"a new calendar folder", "mkdir home", {"calendar added:home"}},
        {"a new display name", "printf 'Office\\n' > work/displayname", {"calendar changed:work"}},
        {"a changed task", "sed 's/Send invoice/Paid/' work/task.ics > work/t && mv work/t work/task.ics", {}},
        {"a broken file", "printf 'garbage' > work/bad.ics", {}},
        {"files that are no items", "printf 'x' > work/notes.md; cp ../new.ics work/.hidden2.ics", {}},
    };
    // The rows work on one folder and their changes add up; the query at the end relies on the
    // first three still being in place. An empty list expects silence, as for tasks, unreadable
    // files, hidden files and names without the .ics ending.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(notificationsOf(row.script), row.expected);
    }
    EXPECT_FALSE(recorder->offMainThread);
    // What the watcher noticed is what the next query answers.
    QStringList titles;
    const auto events = store->Events(utc(2026, 3, 2), utc(2026, 3, 3), QStringList{"work"});
    for (const auto& e : *events)
        titles << e->uid() + "=" + e->title();
    for (const char* expected : {"new-1=T", "utc-1=Replanned", "duration-1=Replaced"})
        EXPECT_TRUE(titles.contains(expected)) << expected << " in " << titles.join(", ").toStdString();
}

TEST_F(FolderCalendarWatch, ABurstOwnSavesAndOneWatcher) {
    // More observers start watching once: each change is told once.
    auto second = std::make_shared<Recorder>();
    // The second recorder is kept to count what it hears; the third only adds one more
    // registration, which must not double what the others are told.
    store->AddEventObserver(second);
    store->AddEventObserver(std::make_shared<Recorder>());
    shell("i=0; while [ $i -lt 500 ]; do printf 'BEGIN:VCALENDAR\\r\\nBEGIN:VEVENT\\r\\nUID:burst-%d\\r\\n"
          "DTSTART:20260302T090000Z\\r\\nEND:VEVENT\\r\\nEND:VCALENDAR\\r\\n' $i > work/burst-$i.ics; i=$((i+1)); done");
    // Waits for at least 500, so a surplus ends the wait at once and is caught by the exact count
    // below. The set tells the two failures apart: 500 different texts among 501 notes would mean
    // that one event was told twice.
    EXPECT_TRUE(waitUntil([&] { return recorder->seen.size() >= 500; }, 30000));
    QSet<QString> unique(recorder->seen.begin(), recorder->seen.end());
    EXPECT_EQ(unique.size(), 500);
    EXPECT_EQ(recorder->seen.size(), 500) << "each UID once";
    EXPECT_EQ(second->seen.size(), 500) << "the first answers false: the second is asked too";

    // The program's own save is told like any other change.
    recorder->seen.clear();
    // The store does not hide its own writes from observers, so a program that saves in answer to
    // a change has to expect another notification.
    const auto event = store->EventWithUID("utc-1", std::nullopt);
    event->setTitle("Saved here");
    ASSERT_TRUE(event->Save());
    EXPECT_TRUE(waitUntil([&] { return recorder->seen.contains("changed:utc-1"); }, 20000));
}

TEST_F(FolderCalendarWatch, AnObserverErrorStopsAtTheDispatch) {
    recorder->onCalendarAdded = [](const QString&) { throw IOException("observer broke"); };
    forgetWarnings();
    // One command makes two folders, hence two calendar records. The first is noted and then
    // throws, so the second is never told. The sentinel is an event and still arrives, or the wait
    // inside would fail: the error ends the calendar records, not the events.
    const QStringList got = notificationsOf("mkdir one two");
    EXPECT_EQ(got, QStringList{"calendar added:one"}) << "the rest of the calendar records are dropped";
    EXPECT_TRUE(newWarnings().contains("EVENT: ALLeopardCalendarStore.NotificationCallback\n"))
        << newWarnings().toStdString();
    EXPECT_TRUE(newWarnings().contains("observer broke"));
    recorder->onCalendarAdded = {};
    EXPECT_EQ(notificationsOf("rm work/utc.ics"), QStringList{"deleted:utc-1"}) << "the program goes on";
}

TEST(FolderCalendarMissingRoot, AnswersEmptyAndWarnsOnce) {
    App app;
    const QString before = Debug::WarningHistory();
    // Opening a root that does not exist still gives a store. Its lists are empty but not null, so
    // callers can go through them without a check; single lookups and CreateCalendar answer null.
    const auto store = FolderCalendarStore::Open(TestHome::path() + "/no-such-calendars");
    EXPECT_FALSE(store->available());
    EXPECT_TRUE(store->Calendars()->empty());
    EXPECT_EQ(store->CalendarWithUID("work"), nullptr);
    EXPECT_EQ(store->CreateCalendar(), nullptr);
    EXPECT_TRUE(store->Events(Date(), Date::now(), QStringList())->empty());
    EXPECT_TRUE(store->Tasks()->empty());
    EXPECT_EQ(store->EventWithUID("x", std::nullopt), nullptr);
    store->AddEventObserver(std::make_shared<Recorder>());
    store->AddEventObserver(std::make_shared<Recorder>());
    const QString warnings = Debug::WarningHistory().mid(before.size());
    // The history starts with the watching warning, so none of the queries before it left one. Two
    // observers were added, yet the failure to watch is reported once.
    EXPECT_TRUE(warnings.startsWith("EVENT: ALLeopardCalendarStore.StartWatching\n")) << warnings.toStdString();
    EXPECT_EQ(warnings.count("ALLeopardCalendarStore.StartWatching"), 1);
}

}  // namespace
