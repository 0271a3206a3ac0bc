/*
 * Reads calendar folders through queries and compares the answers with the files' contents: times
 * and time zones, repeats with their exceptions, range edges, tasks, and files that have to be
 * skipped. Expected times are written in UTC, while the files also use local and zoned times.
 * Queries go through one calendar or through the store with a list of calendar names. Several
 * tests change files between two queries, since each query has to answer for the folder as it
 * stands then. Skipped files are checked through the warnings they leave.
 */
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarTask.h"
#include "tests/integrations/calendar/CalendarFolderFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

using FolderCalendarRead = CalendarFolderTest;

// Turns the warning history into one short text per skipped file. Warnings are split at blank
// lines, and of each the file's name and the reason are kept: a path ending in "/empty.ics" with
// the reason "the file is empty" gives "empty.ics (the file is empty)". An entry of another form
// is kept whole, so an unexpected warning makes the comparison fail and does not vanish.
QStringList skipped(const QString& warnings) {
    QStringList files;
    static const QRegularExpression line("EVENT: ALLeopardCalendarStore.ReadFile skipped \\S*/([^/:]+): (.*)");
    for (const QString& entry : warnings.split("\n\n", Qt::SkipEmptyParts)) {
        const auto m = line.match(entry);
        files << (m.hasMatch() ? m.captured(1) + " (" + m.captured(2) + ")" : entry);
    }
    files.sort();  // in the folder's order
    return files;
}

TEST_F(FolderCalendarRead, AMonthOfEvents) {
    // Five MiB is over the limit of four. The text is no iCalendar either, yet the reason reported
    // below is the size, so the size is judged before the contents.
    TestFiles::writeFile(root + "/work/big.ics", QByteArray(5 * 1024 * 1024, 'x'));
    const auto work = store->CalendarWithUID("work");
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->title(), "Work") << "the first line of displayname";

    const auto events = work->Events(utc(2026, 3, 1), utc(2026, 4, 1));
    ASSERT_NE(events, nullptr);
    // The rows stand in order of start, which the comparison by index relies on. With local time
    // an hour ahead of UTC, the all-day event of 4 March starts at 23:00 on the 3rd. Berlin's
    // 09:00 is 08:00 UTC on the 28th and 07:00 on the 29th, after the change to summer time. No
    // row exists for weekly-1 on 9 March, a date its rule excludes.
    struct Row {
        const char* uid;
        const char* title;
        const char* start;
        const char* end;
        bool allDay;
        // The start the rule gave, "none" for an event that does not repeat. It differs from the
        // actual start only in the moved lunch of 16 March, which was due at 12:00 and starts at
        // 15:00.
        const char* occurrence;
        bool repeating;
    } rows[] = {
        {"utc-1", "Planning", "2026-03-02 09:00:00", "2026-03-02 10:00:00", false, "none", false},
        {"weekly-1", "Lunch", "2026-03-02 12:00:00", "2026-03-02 13:00:00", false, "2026-03-02 12:00:00", true},
        // floating: local wall clock at +1 h
        {"floating-1", "Gym", "2026-03-03 08:00:00", "2026-03-03 10:00:00", false, "none", false},
        // a DATE value: local midnight to local midnight
        {"allday-1", "Conference", "2026-03-03 23:00:00", "2026-03-04 23:00:00", true, "none", false},
        {"duration-1", "Review", "2026-03-05 09:00:00", "2026-03-05 10:30:00", false, "none", false},
        // TZID without VTIMEZONE: the system's zone database (EST, -5 h)
        {"newyork-1", "Call", "2026-03-06 14:00:00", "2026-03-06 14:30:00", false, "none", false},
        {"folded-1", "Caf\u00e9 M\u00fcller \u2013 a rather long meeting title that goes on and on past the fold",
         "2026-03-10 08:00:00", "2026-03-10 08:30:00", false, "none", false},
        // the changed occurrence: its own values, its original start, no rule
        {"weekly-1", "Late lunch", "2026-03-16 15:00:00", "2026-03-16 16:00:00", false, "2026-03-16 12:00:00", false},
        {"weekly-1", "Lunch", "2026-03-23 12:00:00", "2026-03-23 13:00:00", false, "2026-03-23 12:00:00", true},
        // the file's VTIMEZONE: CET on the 28th, CEST on the 29th
        {"berlin-1", "Standup", "2026-03-28 08:00:00", "2026-03-28 09:00:00", false, "2026-03-28 08:00:00", true},
        {"berlin-1", "Standup", "2026-03-29 07:00:00", "2026-03-29 08:00:00", false, "2026-03-29 07:00:00", true},
        {"weekly-1", "Lunch", "2026-03-30 12:00:00", "2026-03-30 13:00:00", false, "2026-03-30 12:00:00", true},
    };
    // Asserted, not just expected: with fewer events than rows, at(i) below would throw.
    ASSERT_EQ(events->size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const auto& e = events->at(i);
        // The start is part of the trace because weekly-1 and berlin-1 appear in several rows and
        // the UID alone would not tell which one failed.
        SCOPED_TRACE(QString("%1 %2").arg(row.uid, row.start).toStdString());
        EXPECT_EQ(e->uid(), row.uid);
        EXPECT_EQ(e->title(), QString::fromUtf8(row.title));
        EXPECT_EQ(text(e->startDate()), row.start);
        EXPECT_EQ(text(e->endDate()), row.end);
        EXPECT_EQ(e->isAllDay(), row.allDay);
        EXPECT_EQ(text(e->occurrence()), row.occurrence);
        EXPECT_EQ(e->isRepeating(), row.repeating);
        EXPECT_TRUE(ALCalendar::Equal(e->calendar(), work));
    }
    // The indexes are those of the rows above: 0 is utc-1, 1 is weekly-1's first occurrence and 2
    // is floating-1, which has no modification date to give.
    const auto& planning = events->at(0);
    EXPECT_EQ(planning->notes(), "Agenda, then lunch\nSecond line");
    EXPECT_EQ(planning->location(), "Room 4");
    EXPECT_EQ(planning->url(), "https://example.org/meet");
    EXPECT_EQ(text(planning->modificationDate()), "2026-02-10 08:00:00") << "LAST-MODIFIED first";
    EXPECT_EQ(text(events->at(1)->modificationDate()), "2026-02-01 08:00:00") << "else DTSTAMP";
    EXPECT_EQ(text(events->at(2)->modificationDate()), "none");

    // Three unreadable files cost only themselves; the events of the other files were all returned
    // above.
    EXPECT_EQ(skipped(newWarnings()), (QStringList{"big.ics (it is larger than 4 MiB)",
                                                   "broken.ics (it is no iCalendar text)",
                                                   "empty.ics (the file is empty)"}))
        << newWarnings().toStdString();

    // Once per file and modification, not per query.
    forgetWarnings();
    work->Events(utc(2026, 3, 1), utc(2026, 4, 1));
    EXPECT_EQ(newWarnings(), "");
    // The file now is a well-formed calendar with nothing in it, so it is reported again with
    // another reason. The large and the empty file have not changed and stay silent.
    TestFiles::writeFile(root + "/work/broken.ics", "BEGIN:VCALENDAR\nEND:VCALENDAR\n");
    work->Events(utc(2026, 3, 1), utc(2026, 4, 1));
    EXPECT_EQ(skipped(newWarnings()), QStringList{"broken.ics (it holds no event or task)"});
}

TEST_F(FolderCalendarRead, RangeEdgesAndOtherCalendars) {
    const auto work = store->CalendarWithUID("work");
    // An event touching the range at either end is in it.
    struct Row {
        // Both ends of a range count as inside. utc-1 runs from 09:00 to 10:00, so a range
        // starting at 10:00:00 holds it and one starting at 10:00:01 does not. The last row spans
        // the whole of 9 March, where weekly-1 would fall at 12:00 if the date were not excluded.
        const char* name;
        Date from, to;
        QStringList uids;
    } rows[] = {
        {"ends where the range starts", utc(2026, 3, 2, 10), utc(2026, 3, 2, 11), {"utc-1"}},
        {"starts where the range ends", utc(2026, 3, 2, 8), utc(2026, 3, 2, 9), {"utc-1"}},
        {"a second before the start", utc(2026, 3, 2, 8), utc(2026, 3, 2, 8, 59, 59), {}},
        {"a second after the end", utc(2026, 3, 2, 10, 0, 1), utc(2026, 3, 2, 11), {}},
        {"an excluded date", utc(2026, 3, 9), utc(2026, 3, 10), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList uids;
        const auto events = work->Events(row.from, row.to);
        for (const auto& e : *events)
            uids << e->uid();
        EXPECT_EQ(uids, row.uids);
    }
    QStringList all;
    // An empty list of names stands for all calendars. The check uses contains because tick-1,
    // from the busy calendar, repeats every second and fills the list with its occurrences.
    const auto events = store->Events(utc(2026, 3, 2), utc(2026, 3, 2, 23), QStringList());
    for (const auto& e : *events)
        all << e->uid();
    EXPECT_TRUE(all.contains("tick-1") && all.contains("utc-1")) << "every calendar when none is named";
}

// The store need not be watching: each change another program makes is in
// the next query, even one that keeps the file's size and modification time.
TEST_F(FolderCalendarRead, ChangesBetweenQueriesAreSeen) {
    const QString path = root + "/work/utc.ics";
    const QByteArray original = TestFiles::readFile(path);
    // Truncates and refills the same file, so it keeps its identity on disk, unlike the rename
    // further down. The file is closed, and the text written out, when f goes out of scope.
    auto rewriteInPlace = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // Runs a new query on each call, which is what gives the store its chance to notice the
    // change. "none" means that no event with the UID was found.
    auto titleOf = [&](const QString& uid) {
        const auto events = store->Events(utc(2026, 3, 2), utc(2026, 3, 3), QStringList{"work"});
        for (const auto& e : *events) {
            if (e->uid() == uid)
                return e->title();
        }
        return QString("none");
    };
    struct Row {
        const char* name;
        std::function<void()> change;
        const char* uid;
        const char* title;
    } rows[] = {
        {"rewritten in place", [&] { rewriteInPlace(QByteArray(original).replace("Planning", "Review")); },
         "utc-1", "Review"},
        {"rewritten with its size and modification time kept",
         [&] {
             // This row builds on the one before: the file now says "Review", and "Revamp" is just
             // as long, so the size stays the same. After the eight letters of "Planning" it would
             // shrink, and the size check below would fail.
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
             rewriteInPlace(QByteArray(original).replace("Planning", "Revamp"));
             // Puts the old access and modification times back. The inode's change time still
             // moves on, as utimensat cannot set it.
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
             struct stat after {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
             ASSERT_EQ(after.st_size, before.st_size);
         },
         "utc-1", "Revamp"},
        {"renamed over",
         [&] {
             // The replacement is written under a hidden name in the same folder, so that rename
             // stays within one file system and swaps the file in a single step.
             TestFiles::writeFile(root + "/work/.next", QByteArray(original).replace("Planning", "Replaced"));
             ASSERT_EQ(::rename(QFile::encodeName(root + "/work/.next").constData(),
                                QFile::encodeName(path).constData()),
                       0);
         },
         "utc-1", "Replaced"},
        {"a new file",
         [&] {
             // Both the UID and the title are replaced, so the copy is an event of its own beside
             // utc-1 and not a second file for the same one.
             TestFiles::writeFile(root + "/work/new.ics",
                                  QByteArray(original).replace("utc-1", "new-1").replace("Planning", "Fresh"));
         },
         "new-1", "Fresh"},
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }, "utc-1", "none"},
    };
    ASSERT_EQ(titleOf("utc-1"), "Planning");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_EQ(titleOf(row.uid), row.title);
    }
}

TEST_F(FolderCalendarRead, ARuleWithoutEndIsCapped) {
    const auto busy = store->CalendarWithUID("busy");
    const auto events = busy->Events(utc(2026, 3, 1), utc(2026, 4, 1));
    ASSERT_EQ(events->size(), 10000u) << "at most 10,000 occurrences per event and query";
    EXPECT_EQ(text(events->front()->startDate()), "2026-02-28 23:59:59") << "overlapping the start";
    // The first occurrence, at 23:59:59, counts because it reaches the range's start at midnight.
    // The occurrences are a second apart, so the 10,000th comes 9,999 seconds, or 2:46:39, later,
    // at 02:46:38. The rest of the month is cut off.
    EXPECT_EQ(text(events->back()->startDate()), "2026-03-01 02:46:38");
    EXPECT_TRUE(events->back()->isRepeating());
}

TEST_F(FolderCalendarRead, Tasks) {
    const auto tasks = store->Tasks();
    ASSERT_EQ(tasks->size(), 1u);
    const auto& task = tasks->at(0);
    EXPECT_EQ(task->uid(), "task-1");
    EXPECT_EQ(task->title(), "Send invoice");
    EXPECT_EQ(text(task->dueDate()), "2026-03-20 17:00:00");
    EXPECT_EQ(text(task->completionDate()), "2026-03-19 12:00:00");
    EXPECT_EQ(task->priority(), 3);
    EXPECT_TRUE(task->isCompleted());
    EXPECT_EQ(store->TaskWithUID("utc-1"), nullptr) << "an event is no task";
    EXPECT_EQ(store->EventWithUID("task-1", std::nullopt), nullptr) << "a task is no event";
    // Which kinds a calendar takes: events always, tasks when it holds one,
    // unless its "components" file says otherwise.
    EXPECT_TRUE(store->CalendarWithUID("work")->takesTasks());
    EXPECT_FALSE(store->CalendarWithUID("busy")->takesTasks());
    EXPECT_TRUE(store->CalendarWithUID("busy")->takesEvents());
    // The file overrules what the folder holds: busy has an event and no task, yet afterwards it
    // takes tasks and no events. A new lookup picks this up.
    TestFiles::writeFile(root + "/busy/components", "VTODO\n");
    EXPECT_FALSE(store->CalendarWithUID("busy")->takesEvents());
    EXPECT_TRUE(store->CalendarWithUID("busy")->takesTasks());
}

}  // namespace
