/*
 * Drives saves and deletes of calendar events, tasks and a calendar through a store over a folder
 * of .ics files, then judges them by the bytes left on disk and by what a new query reads back.
 * The fixture supplies the store and its root folder. A test reads an object, edits it in memory,
 * and calls Save or Delete, whose answer says whether the disk was changed. In the conflict tests
 * the file is changed between the read and the save, and that order is what makes the write
 * refusable. Refused writes are also checked by their logged warning, so the warnings are
 * forgotten just before the call under test.
 */
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarTask.h"
#include "integrations/calendar/FolderCalendarItemFile.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SafeFileWriter.h"
#include "tests/integrations/calendar/CalendarFolderFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using FolderCalendarWrite = CalendarFolderTest;
using TestFiles::readFile;
using TestFiles::writeFile;

// The expected file. With BELLWICK_UPDATE_GOLDEN set, the file written is
// stored as the new expectation (read it before committing it).
QByteArray golden(const char* name, const QByteArray& actual) {
    const QString path = TestFiles::fixtures(QStringLiteral("calendar-writes/") + name);
    if (qEnvironmentVariableIsSet("BELLWICK_UPDATE_GOLDEN"))
        writeFile(path, actual);
    // The file is read back even after an update, so in that mode the caller compares the bytes
    // with themselves and a golden check passes whatever was written.
    return readFile(path);
}

// Lines of `after` that `before` lacks, and the other way round.
QStringList changedLines(const QByteArray& before, const QByteArray& after) {
    const QStringList a = QString::fromUtf8(before).split("\r\n");
    const QStringList b = QString::fromUtf8(after).split("\r\n");
    // Lines are compared by membership, not position or count: a line that only moved, or one that
    // was there twice and is now there once, is not reported.
    QStringList changed;
    for (const QString& line : a)
        if (!b.contains(line))
            changed << "-" + line;
    // Added lines follow the removed ones, each group in the order of its own file. Expected lists
    // have to be written in that order.
    for (const QString& line : b)
        if (!a.contains(line))
            changed << "+" + line;
    return changed;
}

TEST_F(FolderCalendarWrite, ANewEvent) {
    const auto work = store->CalendarWithUID("work");
    const auto event = work->CreateEvent();
    event->setTitle("Design review");
    event->setNotes("Bring the drafts; and the, notes\nline two");
    // 15:00 at one hour ahead is 14:00 UTC, while the end below is already UTC, so the event runs
    // from 14:00 to 15:30.
    event->setStartDate(Date::fromFields(2026, 3, 12, 15, 0, 0, 1));  // given at +1 h, written in UTC
    event->setEndDate(utc(2026, 3, 12, 15, 30));
    event->setLocation("Room 2");
    ASSERT_TRUE(event->Save());
    const QString path = root + "/work/" + event->uid() + ".ics";
    ASSERT_TRUE(QFile::exists(path));
    // The UID is made anew for each event, so it is swapped for a fixed mark before the
    // comparison; otherwise no stored file could match twice.
    const QByteArray written = readFile(path).replace(event->uid().toUtf8(), "@UID@");
    EXPECT_EQ(written, golden("new-event.ics", written));
    const auto back = store->EventWithUID(event->uid(), std::nullopt);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->notes(), "Bring the drafts; and the, notes\nline two");
    EXPECT_EQ(text(back->startDate()), "2026-03-12 14:00:00");
    // The expected stamp is a constant, so this holds only while the clock behind the store stands
    // at the start of 1 March 2026.
    EXPECT_EQ(text(back->modificationDate()), "2026-03-01 00:00:00") << "stamped from the clock";
}

TEST_F(FolderCalendarWrite, AChangedEventKeepsWhatOtherProgramsWrote) {
    // The bytes have to be taken before the save, which replaces this same file.
    const QByteArray before = readFile(root + "/work/utc.ics");
    const auto event = store->EventWithUID("utc-1", std::nullopt);
    event->setTitle("Planning (moved)");
    ASSERT_TRUE(event->Save());
    const QByteArray after = readFile(root + "/work/utc.ics");
    // The list is exact: besides the title, a save renews both time stamps, and a fourth differing
    // line would fail here.
    EXPECT_EQ(changedLines(before, after),
              (QStringList{"-DTSTAMP:20260201T080000Z", "-LAST-MODIFIED:20260210T080000Z", "-SUMMARY:Planning",
                           "+DTSTAMP:20260301T000000Z", "+LAST-MODIFIED:20260301T000000Z",
                           "+SUMMARY:Planning (moved)"}))
        << after.toStdString();
    // The test sets neither this property nor the alarm. Both would be lost if a save rebuilt the
    // event from its known fields instead of changing the file's own content.
    EXPECT_TRUE(after.contains("X-OTHER-APP:keep me"));
    EXPECT_TRUE(after.contains("BEGIN:VALARM"));
    EXPECT_EQ(after, golden("changed-event.ics", after));
}

TEST_F(FolderCalendarWrite, OccurrencesOfARepeatingEvent) {
    // Saving one occurrence writes an override of it; the others stay.
    const auto work = store->CalendarWithUID("work");
    // 23 March 2026 is a Monday, as are the 30th and 6 April used below; the series falls on these
    // days, so a one-day range picks one occurrence.
    auto week = work->Events(utc(2026, 3, 23), utc(2026, 3, 24));
    ASSERT_EQ(week->size(), 1u);
    const auto occurrence = week->at(0);
    occurrence->setTitle("Team lunch");
    ASSERT_TRUE(occurrence->Save());
    EXPECT_EQ(readFile(root + "/work/weekly.ics"), golden("override.ics", readFile(root + "/work/weekly.ics")));
    // The query is made again because the list in hand was read before the save.
    week = work->Events(utc(2026, 3, 23), utc(2026, 3, 24));
    EXPECT_EQ(week->at(0)->title(), "Team lunch");
    // Once it has an override, the occurrence reads as a single event and no longer as part of the
    // repetition.
    EXPECT_FALSE(week->at(0)->isRepeating());
    EXPECT_EQ(work->Events(utc(2026, 3, 30), utc(2026, 3, 31))->at(0)->title(), "Lunch");

    // Deleting one occurrence excludes it.
    const auto last = work->Events(utc(2026, 3, 30), utc(2026, 3, 31))->at(0);
    ASSERT_TRUE(last->Delete());
    EXPECT_EQ(readFile(root + "/work/weekly.ics"),
              golden("removed-occurrence.ics", readFile(root + "/work/weekly.ics")));
    EXPECT_TRUE(work->Events(utc(2026, 3, 30), utc(2026, 3, 31))->empty());
    // The following week is still there, so the deletion took out one date and did not end the
    // series.
    EXPECT_EQ(work->Events(utc(2026, 4, 6), utc(2026, 4, 7))->size(), 1u);

    // Deleting the changed occurrence drops its override too.
    ASSERT_TRUE(work->Events(utc(2026, 3, 23), utc(2026, 3, 24))->at(0)->Delete());
    // Dropping the override alone would let the series' own rule bring "Lunch" back on this day,
    // so the date has to be excluded as well.
    EXPECT_TRUE(work->Events(utc(2026, 3, 23), utc(2026, 3, 24))->empty());

    // Deleting a plain event removes its file.
    ASSERT_TRUE(store->EventWithUID("utc-1", std::nullopt)->Delete());
    // This event is alone in its file, so the file goes with it; weekly.ics above stayed because
    // the series lives on.
    EXPECT_FALSE(QFile::exists(root + "/work/utc.ics"));
    EXPECT_EQ(store->EventWithUID("utc-1", std::nullopt), nullptr);
}

TEST_F(FolderCalendarWrite, TwoOccurrencesSavedOneAfterTheOtherBothStay) {
    // Read by one query, saved one after the other: the second is no change
    // of another program's, and each occurrence keeps its own.
    const auto work = store->CalendarWithUID("work");
    // Picks the series' occurrences out of whatever else falls in the range, in the order the
    // query gives them.
    const auto lunches = [&](const Date& from, const Date& to) {
        std::vector<std::shared_ptr<ALCalendarEvent>> found;
        const auto all = work->Events(from, to);
        for (const auto& e : *all)
            if (e->uid() == "weekly-1")
                found.push_back(e);
        return found;
    };
    const auto events = lunches(utc(2026, 3, 23), utc(2026, 4, 7));
    // The range holds three Mondays: index 0 is 23 March, 1 is 30 March and 2 is 6 April.
    ASSERT_EQ(events.size(), 3u);
    events[0]->setNotes("first");
    events[2]->setNotes("third");
    ASSERT_TRUE(events[0]->Save());
    // The first save has already changed the file this occurrence was read from. A check that
    // compared the whole file with the one read would refuse this save.
    ASSERT_TRUE(events[2]->Save());
    const auto after = lunches(utc(2026, 3, 23), utc(2026, 4, 7));
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0]->notes(), "first");
    EXPECT_EQ(after[1]->notes(), "");
    EXPECT_EQ(after[2]->notes(), "third");
    // Looked up without an occurrence date, the UID gives the series itself and not one of its
    // overrides.
    EXPECT_EQ(store->EventWithUID("weekly-1", std::nullopt)->notes(), "") << "the series keeps its own notes";

    // The same occurrence changed by another program meanwhile: refused.
    const auto stale = lunches(utc(2026, 3, 23), utc(2026, 3, 24)).at(0);
    // Both copies are read before either is saved. 23 March already has an override from the first
    // save above, so the clash here is over that override, not over the series.
    const auto theirs = lunches(utc(2026, 3, 23), utc(2026, 3, 24)).at(0);
    theirs->setNotes("theirs");
    ASSERT_TRUE(theirs->Save());
    stale->setNotes("ours");
    forgetWarnings();
    EXPECT_FALSE(stale->Save());
    EXPECT_TRUE(newWarnings().contains("was changed by another program")) << newWarnings().toStdString();
    EXPECT_EQ(lunches(utc(2026, 3, 23), utc(2026, 3, 24)).at(0)->notes(), "theirs");
}

TEST_F(FolderCalendarWrite, AnOccurrenceIsNotWrittenOverASeriesChangedSinceTheRead) {
    // Occurrences the file has no override for yet: their first save makes
    // one from the series, and so rests on the series as it was read.
    const auto work = store->CalendarWithUID("work");
    // Gives null when the series has no occurrence that day. The empty pointer is spelled out
    // because a lambda's returns must share one type. The range ends at day + 1 in March, so the
    // day may be at most 30.
    const auto lunchOn = [&](int day) {
        const auto events = work->Events(utc(2026, 3, day), utc(2026, 3, day + 1));
        for (const auto& e : *events)
            if (e->uid() == "weekly-1")
                return e;
        return std::shared_ptr<ALCalendarEvent>();
    };
    struct Row {
        const char* change;
        int day;
        // Makes the change and passes on the answer of Save or Delete, which has to be false.
        std::function<bool(ALCalendarEvent&)> make;
    };
    const Row rows[] = {
        {"moved", 23,
         [&](ALCalendarEvent& e) {
             e.setStartDate(utc(2026, 3, 23, 14));
             e.setEndDate(utc(2026, 3, 23, 15));
             return e.Save();
         }},
        {"edited", 30,
         [](ALCalendarEvent& e) {
             e.setNotes("bring the plans");
             return e.Save();
         }},
        {"deleted", 2, [](ALCalendarEvent& e) { return e.Delete(); }},
    };
    const QString path = root + "/work/weekly.ics";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        // Each row starts from the fixture's file again, so nothing an earlier row left in it can
        // decide this one.
        writeFile(path, readFile(TestFiles::fixtures("calendars/work/weekly.ics")));
        const auto occurrence = lunchOn(row.day);
        ASSERT_NE(occurrence, nullptr);
        ASSERT_TRUE(occurrence->isRepeating() || occurrence->occurrence()) << "an occurrence of the series";
        // Another program renames the series after Bellwick read it.
        const QByteArray theirs = readFile(path).replace("SUMMARY:Lunch\n", "SUMMARY:Team lunch\n");
        // The pattern needs a bare line feed after the title. If it matched nothing, the file
        // would be written back unchanged and there would be no conflict to refuse.
        ASSERT_NE(theirs, readFile(path));
        writeFile(path, theirs);
        forgetWarnings();
        EXPECT_FALSE(row.make(*occurrence));
        EXPECT_TRUE(newWarnings().contains("was changed by another program")) << newWarnings().toStdString();
        EXPECT_EQ(QString::fromUtf8(readFile(path)), QString::fromUtf8(theirs))
            << "their change stays, and only theirs";
    }
}

TEST_F(FolderCalendarWrite, ASaveThatWouldNotReadBackIsRefused) {
    const QByteArray before = readFile(root + "/work/utc.ics");
    const auto event = store->EventWithUID("utc-1", std::nullopt);
    // Both times are cleared, which leaves an event the reader would reject for want of a start.
    event->setStartDate(std::nullopt);
    event->setEndDate(std::nullopt);
    forgetWarnings();
    EXPECT_FALSE(event->Save());
    EXPECT_TRUE(newWarnings().startsWith("EVENT: ALLeopardCalendarEvent.Save CALENDAR WRITE FAIL "));
    EXPECT_TRUE(newWarnings().contains("its event has no start")) << newWarnings().toStdString();
    EXPECT_EQ(readFile(root + "/work/utc.ics"), before);

    // A new event has no earlier file to keep, so its refusal must leave no file at all.
    const auto fresh = store->CalendarWithUID("work")->CreateEvent();
    fresh->setTitle("No time at all");
    forgetWarnings();
    EXPECT_FALSE(fresh->Save());
    EXPECT_TRUE(newWarnings().contains("its event has no start")) << newWarnings().toStdString();
    EXPECT_FALSE(QFile::exists(root + "/work/" + fresh->uid() + ".ics"));
}

TEST_F(FolderCalendarWrite, IdentifiersNeverBecomePaths) {
    // The file name keeps letters, digits, "-", "_" and dots after the first character, and writes
    // the rest as percent codes of the UTF-8 bytes: "é" becomes %C3%A9. A leading dot is coded
    // too, so "../../escape" gives "%2E.%2F..%2Fescape". The percent sign itself becomes %25,
    // which keeps a UID that already reads "a%2Fb" apart from "a/b".
    struct Row {
        const char* uid;
        const char* file;
    } rows[] = {
        {"a/b", "a%2Fb.ics"},
        {"..", "%2E..ics"},
        {"../../escape", "%2E.%2F..%2Fescape.ics"},
        {".hidden", "%2Ehidden.ics"},
        {"with blank", "with%20blank.ics"},
        {"caf\u00e9", "caf%C3%A9.ics"},
        {"plain-UID_1.2", "plain-UID_1.2.ics"},
        {"100%", "100%25.ics"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.uid);
        EXPECT_EQ(FolderCalendarStore::FileNameForUid(QString::fromUtf8(row.uid)), row.file);
        // Through a real save: a file of that name inside the calendar folder.
        const QString uid = QString::fromUtf8(row.uid);
        // The source lies outside the calendar folder and is overwritten for each row. The UID
        // goes in unescaped, so a row may not hold a comma, semicolon or backslash, which the
        // format would want escaped.
        writeFile(tmp.path() + "/source.ics",
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
                      "\r\nDTSTART:20260302T090000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        QString error;
        FolderCalendarItemFile file;
        file.doc = FolderCalendarStore::ReadFile(tmp.path() + "/source.ics", nullptr, &error);
        ASSERT_NE(file.doc, nullptr) << error.toStdString();
        file.docOwned = true;
        ASSERT_TRUE(file.Write(*store, "Test", "busy"));
        EXPECT_TRUE(QFile::exists(root + "/busy/" + row.file));
        // The lookup gives the UID as written inside the file, with no trace of the coded name.
        EXPECT_EQ(store->EventWithUID(uid, std::nullopt)->uid(), uid);
    }
    // One file was in the folder beforehand, so 8 rows make 9. Two UIDs sharing a name would make
    // the count short, and so would a name with a leading dot, since hidden files are not listed.
    EXPECT_EQ(QDir(root + "/busy").entryList(QDir::Files).size(), std::size(rows) + 1);
    // Taken literally from the busy folder, "../../escape" would land here, beside source.ics.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"calendars", "source.ics"}))
        << "nothing written outside the calendar folder";
}

TEST_F(FolderCalendarWrite, AFileChangedByAnotherProgramIsLeftAlone) {
    const auto event = store->EventWithUID("utc-1", std::nullopt);
    const QByteArray theirs = readFile(root + "/work/utc.ics").replace("Planning", "Their planning!");
    writeFile(root + "/work/utc.ics", theirs);
    event->setTitle("Ours");
    forgetWarnings();
    EXPECT_FALSE(event->Save());
    EXPECT_EQ(readFile(root + "/work/utc.ics"), theirs);
    EXPECT_TRUE(newWarnings().startsWith("EVENT: ALLeopardCalendarEvent.Save CALENDAR WRITE FAIL "))
        << newWarnings().toStdString();
    EXPECT_TRUE(newWarnings().contains("was changed by another program"));
    forgetWarnings();
    // The refused save must not have made the event accept the new file as its own; the delete is
    // refused for the same reason.
    EXPECT_FALSE(event->Delete());
    EXPECT_TRUE(newWarnings().startsWith("EVENT: ALLeopardCalendarEvent.Delete CALENDAR WRITE FAIL "));
    EXPECT_EQ(readFile(root + "/work/utc.ics"), theirs);
}

// Every write of a calendar, an event and a task refused: each is logged,
// answers false and leaves the files as they were.
void expectAllRefused(FolderCalendarWrite& t, const QString& root) {
    // A store of its own reads the folder as it is at this moment and keeps the unsaved edits
    // below out of the fixture's store.
    auto store = FolderCalendarStore::Open(root);
    const auto event = store->EventWithUID("utc-1", std::nullopt);
    const auto task = store->TaskWithUID("task-1");
    const auto work = store->CalendarWithUID("work");
    const QByteArray before = readFile(root + "/work/utc.ics");
    event->setTitle("Changed");
    task->setTitle("Changed");
    work->setTitle("Changed");
    // New warnings are found by length: what follows the old text was added since.
    const QString history = Debug::WarningHistory();
    EXPECT_FALSE(event->Save());
    EXPECT_FALSE(event->Delete());
    EXPECT_FALSE(task->Save());
    EXPECT_FALSE(task->Delete());
    EXPECT_FALSE(work->Save());
    const QStringList warnings = Debug::WarningHistory().mid(history.size()).split("\n\n", Qt::SkipEmptyParts);
    // Entries are parted by a blank line. The count is asserted before indexing, and the indexes
    // below follow the order of the five calls above.
    ASSERT_EQ(warnings.size(), 5) << warnings.join("|").toStdString();
    EXPECT_TRUE(warnings[0].startsWith("EVENT: ALLeopardCalendarEvent.Save CALENDAR WRITE FAIL "));
    EXPECT_TRUE(warnings[1].startsWith("EVENT: ALLeopardCalendarEvent.Delete CALENDAR WRITE FAIL "));
    EXPECT_TRUE(warnings[2].startsWith("EVENT: ALLeopardCalendarTask.Save CALENDAR WRITE FAIL "));
    EXPECT_TRUE(warnings[3].startsWith("EVENT: ALLeopardCalendarTask.Delete CALENDAR WRITE FAIL "));
    EXPECT_TRUE(warnings[4].startsWith("EVENT: ALLeopardCalendar.Save CALENDAR WRITE FAIL "));
    EXPECT_EQ(readFile(root + "/work/utc.ics"), before);
    // The calendar's title comes from the first line of this file; the refused rename leaves the
    // second line in place too.
    EXPECT_EQ(readFile(root + "/work/displayname"), "Work\nsecond line is ignored\n");
    (void)t;
}

TEST_F(FolderCalendarWrite, AReadOnlyCalendar) {
    // Permission bits do not stop root, so as root this half would see its writes succeed.
    if (::geteuid() != 0) {
        // The real refusal: a folder the user may not write to.
        ::chmod(QFile::encodeName(root + "/work").constData(), 0555);
        EXPECT_FALSE(store->CalendarWithUID("work")->isEditable());
        expectAllRefused(*this, root);
        ::chmod(QFile::encodeName(root + "/work").constData(), 0755);
    }
    // The same refusals as the disk gives them to a user the permissions do
    // not stop (root): the write and the removal fail.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    FileSystem::setRemoveHook([](const QString&) -> std::optional<int> { return EACCES; });
    expectAllRefused(*this, root);
    // Both settings outlive the test, so they are cleared here; otherwise later writes and
    // removals in the same process would fail as well.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    FileSystem::setRemoveHook({});
}

}  // namespace

// An event's texts come back from its file as they were given, and every
// line break as a break: a calendar file holds line feeds only, so a CR LF
// or a lone CR reads back as a line feed (never dropped, which would run two
// lines' words together). Separators and escapes of the file's own syntax,
// characters beyond the BMP and very long notes come back unchanged.
TEST_F(FolderCalendarWrite, TextsComeBackFromTheFileAsTheyWereGiven) {
    const struct {
        const char* name;
        QString text;
        // The text expected after reading. In "CR CR LF" the first CR is a break alone and the CR
        // LF is one more, giving two line feeds. A typed backslash followed by "n" must stay two
        // characters and not turn into a break. The long row is 19,998 letters and a surrogate
        // pair, 20,000 UTF-16 units, and its last character must not be split where a long line is
        // folded.
        QString back;
    } rows[] = {
        {"CR LF", QStringLiteral("one\r\ntwo"), QStringLiteral("one\ntwo")},
        {"a lone CR", QStringLiteral("one\rtwo"), QStringLiteral("one\ntwo")},
        {"CR CR LF", QStringLiteral("one\r\r\ntwo"), QStringLiteral("one\n\ntwo")},
        {"line feeds at both ends", QStringLiteral("\n\nmiddle\n"), QStringLiteral("\n\nmiddle\n")},
        {"line and paragraph separators", QString::fromUtf16(u"a\u2028b\u2029c"),
         QString::fromUtf16(u"a\u2028b\u2029c")},
        {"no-break spaces", QString::fromUtf16(u"\u00A0x\u00A0"), QString::fromUtf16(u"\u00A0x\u00A0")},
        {"the file's separators and escapes", QStringLiteral("a;b,c\\nd\\\\e:f"),
         QStringLiteral("a;b,c\\nd\\\\e:f")},
        {"beyond the BMP", QString::fromUtf16(u"\U0001F600 smile \U0001D11E"),
         QString::fromUtf16(u"\U0001F600 smile \U0001D11E")},
        {"20,000 characters ending in one beyond the BMP",
         QString(19998, QLatin1Char('x')) + QString::fromUtf16(u"\U0001F600"),
         QString(19998, QLatin1Char('x')) + QString::fromUtf16(u"\U0001F600")},
    };
    const auto work = store->CalendarWithUID("work");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto event = work->CreateEvent();
        event->setTitle(row.text);
        event->setNotes(row.text);
        event->setStartDate(utc(2026, 3, 12, 15, 0));
        event->setEndDate(utc(2026, 3, 12, 15, 30));
        ASSERT_TRUE(event->Save());
        // The saved object itself takes on the converted breaks, so it agrees with a later read
        // without being fetched again.
        EXPECT_EQ(event->notes().toStdString(), row.back.toStdString()) << "the event says what its file says";
        const auto back = store->EventWithUID(event->uid(), std::nullopt);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->notes().toStdString(), row.back.toStdString());
        EXPECT_EQ(back->title().toStdString(), row.back.toStdString());
    }
}
