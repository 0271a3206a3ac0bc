/*
 * Exercises the objects a folder-backed calendar store hands out: how they are made and found,
 * what they answer for absent values, and how they stand to their files once those change. The
 * tests reach the folder in two ways, through store and by writing or removing files under root as
 * another program would. A lookup makes a new object, so sameness is asked with Equal and not by
 * pointer. Edits to an event or a calendar live in that object alone until Save; a later lookup
 * shows whether they reached the folder. Stored states tie an event to its file as it was read.
 */
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarTask.h"
#include "integrations/calendar/FolderCalendar.h"
#include "integrations/calendar/FolderCalendarEvent.h"
#include "integrations/calendar/FolderCalendarTask.h"
#include "platform/RuntimeException.h"
#include "tests/integrations/calendar/CalendarFolderFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QDir>

#include <algorithm>

namespace {

using FolderCalendarObjects = CalendarFolderTest;
using TestFiles::readFile;
using TestFiles::writeFile;

// Goes from refused lookups to identity and then to single occurrences. The busy folder is removed
// only at the end, because the comparison with busy and the count of two calendars need it in
// place.
TEST_F(FolderCalendarObjects, FactoriesAndIdentity) {
    EXPECT_EQ(FolderCalendar::Make(store, "", false), nullptr);
    EXPECT_EQ(FolderCalendar::Make(nullptr, "work", false), nullptr);
    EXPECT_EQ(FolderCalendarEvent::Make(store, FolderCalendarItemFile{}, std::nullopt), nullptr);
    EXPECT_EQ(FolderCalendarTask::Make(store, FolderCalendarItemFile{}), nullptr);
    // A calendar's UID is its folder's name under root, so texts that would walk the path must
    // find nothing, even where the joined path exists: "work/" would lead to the real work folder.
    for (const char* uid : {"nope", "", "..", ".", "../calendars/work", "work/", ".hidden"}) {
        SCOPED_TRACE(uid);
        EXPECT_EQ(store->CalendarWithUID(uid), nullptr);
    }
    EXPECT_EQ(store->EventWithUID("nope", std::nullopt), nullptr);
    EXPECT_EQ(store->EventWithUID("", std::nullopt), nullptr);
    EXPECT_EQ(store->TaskWithUID("nope"), nullptr);

    const auto a = store->CalendarWithUID("work");
    const auto b = store->CalendarWithUID("work");
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(ALCalendar::Equal(a, b));
    EXPECT_FALSE(ALCalendar::Equal(a, store->CalendarWithUID("busy")));
    const auto e1 = store->EventWithUID("utc-1", std::nullopt);
    const auto e2 = store->EventWithUID("utc-1", std::nullopt);
    EXPECT_NE(e1.get(), e2.get());
    EXPECT_TRUE(ALCalendarItem::Equal(e1, e2));
    const auto c1 = e1->calendar();
    const auto c2 = e1->calendar();
    EXPECT_NE(c1.get(), c2.get()) << "a new calendar object on every read";
    EXPECT_TRUE(ALCalendar::Equal(c1, c2));
    EXPECT_TRUE(ALCalendar::Equal(c1, a));
    EXPECT_EQ(store->Calendars()->size(), 2u);

    // One occurrence found again by its original start; none for a date the
    // rule does not make.
    const auto occurrence = store->EventWithUID("weekly-1", utc(2026, 3, 23, 12));
    ASSERT_NE(occurrence, nullptr);
    EXPECT_EQ(text(occurrence->startDate()), "2026-03-23 12:00:00");
    // The original start must match exactly, not just by day: on 23 March the rule makes 12:00, so
    // 13:00 finds nothing.
    EXPECT_EQ(store->EventWithUID("weekly-1", utc(2026, 3, 23, 13)), nullptr);
    EXPECT_EQ(store->EventWithUID("weekly-1", utc(2026, 3, 9, 12)), nullptr) << "excluded";
    // A changed occurrence is still found by the start the rule gave it, 12:00, and comes back
    // with its own title.
    EXPECT_EQ(store->EventWithUID("weekly-1", utc(2026, 3, 16, 12))->title(), "Late lunch");
    // Without an occurrence date the lookup gives the repeating event as a whole, which repeats
    // but stands for no single occurrence.
    const auto master = store->EventWithUID("weekly-1", std::nullopt);
    EXPECT_EQ(master->occurrence(), std::nullopt);
    EXPECT_TRUE(master->isRepeating());

    // An item whose calendar folder went away has no calendar.
    QDir(root + "/busy").removeRecursively();
    // The item is put together by hand, as the folder is already gone and no lookup could give it.
    // A record that holds a document is enough to make the event, unlike the default record at the
    // top of this test. The calendar is looked up on each read, so its absence shows only when it
    // is asked for.
    const auto tick = FolderCalendarEvent::Make(store, FolderCalendarItemFile{"busy", "x.ics", {},
                                                                              ICalendarDocument::Create(ICalendarDocument::Kind::Event, "t"), true, {}},
                                                std::nullopt);
    EXPECT_EQ(tick->calendar(), nullptr);
}

TEST_F(FolderCalendarObjects, ValuesAndEmptyValues) {
    const auto work = store->CalendarWithUID("work");
    const auto events = work->Events(utc(2026, 3, 5), utc(2026, 3, 5, 23));
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ(events->at(0)->uid(), "duration-1") << "a calendar asks for its own events only";
    const auto review = events->at(0);
    // A property the file does not give reads as an empty text, while an absent date reads as
    // nullopt; callers have to test the two differently.
    EXPECT_EQ(review->notes(), "");
    EXPECT_EQ(review->location(), "");
    EXPECT_EQ(review->url(), "");
    EXPECT_EQ(review->modificationDate(), std::nullopt);

    const auto draft = work->CreateEvent();
    ASSERT_NE(draft, nullptr);
    EXPECT_FALSE(draft->uid().isEmpty()) << "a new event gets a fresh UID";
    EXPECT_TRUE(ALCalendar::Equal(draft->calendar(), work));
    EXPECT_EQ(draft->startDate(), std::nullopt);
    draft->setUrl("not a url");
    EXPECT_EQ(draft->url(), "") << "a text that is no URL is stored as none";
    // Scheme and host are fine here, but the space makes the whole text no URL. It is neither kept
    // nor repaired by escaping.
    draft->setUrl("https://example.org/a b");
    EXPECT_EQ(draft->url(), "");
    draft->setUrl("https://example.org/x");
    EXPECT_EQ(draft->url(), "https://example.org/x");
    draft->setStartDate(utc(2026, 3, 5, 9, 30));
    draft->setEndDate(utc(2026, 3, 5, 9, 45));
    EXPECT_EQ(store->EventWithUID(draft->uid(), std::nullopt), nullptr) << "nothing before Save";
    EXPECT_EQ(work->Events(utc(2026, 3, 5), utc(2026, 3, 5, 23))->size(), 1u);
    ASSERT_TRUE(draft->Save());
    // The count goes from 1 to 2: duration-1 and the draft from 09:30 to 09:45. The next check
    // looks the draft up anew, so its URL comes from the store and not from the object that was
    // edited.
    EXPECT_EQ(work->Events(utc(2026, 3, 5), utc(2026, 3, 5, 23))->size(), 2u);
    EXPECT_EQ(store->EventWithUID(draft->uid(), std::nullopt)->url(), "https://example.org/x");

    const auto task = work->CreateTask();
    EXPECT_EQ(task->dueDate(), std::nullopt);
    EXPECT_EQ(task->notes(), "");
    // iCalendar priorities run from 0 to 9, so this is outside the standard's range; the object
    // neither clamps nor rejects it.
    task->setPriority(-7);
    EXPECT_EQ(task->priority(), -7) << "passed through unchanged";
}

TEST_F(FolderCalendarObjects, Update) {
    // A removed calendar: empty title, not editable, no error.
    const auto busy = store->CalendarWithUID("busy");
    EXPECT_TRUE(busy->isEditable());
    EXPECT_EQ(busy->title(), "busy") << "no displayname: the folder name";
    // The title is set without Save, so the folder still has no displayname and Update falls back
    // to the folder name again.
    busy->setTitle("Unsaved");
    busy->Update();
    EXPECT_EQ(busy->title(), "busy") << "Update forgets what was not saved";
    QDir(root + "/busy").removeRecursively();
    EXPECT_NO_THROW(busy->Update());
    EXPECT_EQ(busy->title(), "");
    EXPECT_FALSE(busy->isEditable());

    // A removed event: the nil-object error, the old values kept.
    const auto planning = store->EventWithUID("utc-1", std::nullopt);
    writeFile(root + "/work/utc.ics", readFile(root + "/work/utc.ics").replace("Planning", "Planning 2"));
    planning->Update();
    EXPECT_EQ(planning->title(), "Planning 2");
    QFile::remove(root + "/work/utc.ics");
    // The throw comes before any value is replaced, so a caller that catches it can go on reading
    // the title from the last good Update, "Planning 2".
    EXPECT_THROW(planning->Update(), NilObjectException);
    EXPECT_EQ(planning->title(), "Planning 2");

    // A task keeps what it was read with.
    const auto task = store->TaskWithUID("task-1");
    writeFile(root + "/work/task.ics", readFile(root + "/work/task.ics").replace("Send invoice", "Paid"));
    // Unlike an event, a task does not take up the rewritten file here. Code that needs the new
    // values has to look the task up again, as the last check does.
    task->Update();
    EXPECT_EQ(task->title(), "Send invoice");
    EXPECT_EQ(store->TaskWithUID("task-1")->title(), "Paid");
}

// Objects read from the same file as it stands tell so; a rewritten file, an
// object changed since it was read and another occurrence do not.
TEST_F(FolderCalendarObjects, StoredStates) {
    // Each call looks the event up afresh, so equal states always come from two separate objects.
    // An event that is not found also gives nullopt, which is why the states are asserted to hold
    // a value before they are compared: two empty ones would be equal, and an empty one would
    // differ from any real state.
    const auto state = [&](const char* uid, std::optional<Date> occurrence = std::nullopt) {
        const auto event = store->EventWithUID(uid, occurrence);
        return event ? event->storedState() : std::nullopt;
    };
    const auto first = state("utc-1");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(state("utc-1"), first);
    EXPECT_NE(state("berlin-1"), first);
    const auto week = state("weekly-1", utc(2026, 3, 23, 12));
    ASSERT_TRUE(week.has_value());
    EXPECT_NE(state("weekly-1", utc(2026, 3, 30, 12)), week) << "another occurrence";

    writeFile(root + "/work/utc.ics", readFile(root + "/work/utc.ics").replace("Planning", "Planning 2"));
    const auto rewritten = state("utc-1");
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_NE(rewritten, first);
    // The item part of a state names the event and outlives the rewrite; the state as a whole
    // differs. Together they tell "same event, new contents" from "another event".
    EXPECT_EQ(rewritten->item, first->item);

    const auto changed = store->EventWithUID("utc-1", std::nullopt);
    changed->setTitle("Unsaved");
    EXPECT_EQ(changed->storedState(), std::nullopt);
    const auto moved = store->EventWithUID("utc-1", std::nullopt);
    // Assigning another calendar counts as a change just as a new title does, although nothing has
    // been saved or moved in the folder yet.
    moved->setCalendar(store->CalendarWithUID("busy"));
    EXPECT_EQ(moved->storedState(), std::nullopt);
}

// A range's stored states told without making its events: once a query read
// the range's files, the states of the events a query of any range within
// them gives, in its order (occurrences of a repeating event each with its
// own, a single event in or out by a second at either end); none before,
// once a file changed, and for another store's calendar.
TEST_F(FolderCalendarObjects, EventStatesAnswerWhatTheQueryGives) {
    const auto work = store->CalendarWithUID("work");
    const Date from = utc(2026, 2, 1), to = utc(2026, 4, 30);
    // value() throws on an empty state, so this also requires each event fresh from a query to
    // have one.
    const auto statesOf = [](const ALCalendarEventList& events) {
        ALCalendarStore::StoredStateList states;
        for (const auto& event : *events)
            states.push_back(event->storedState().value());
        return states;
    };
    // This has to stay ahead of the first query, which reads the files and so makes the states
    // available.
    EXPECT_EQ(store->EventStates(from, to, work), std::nullopt) << "the files were never read";
    auto events = store->Events(from, to, work);
    ASSERT_GT(events->size(), 4u);
    const int weekly = int(std::count_if(events->begin(), events->end(),
                                         [](const auto& e) { return e->uid() == "weekly-1"; }));
    EXPECT_GT(weekly, 1) << "occurrences of a repeating event among them";
    EXPECT_EQ(store->EventStates(from, to, work), statesOf(events));

    // utc-1 is 09:00-10:00 on 2 March; weekly-1 repeats at 12:00 from then.
    const struct {
        const char* name;
        Date from, to;
        // The number of events expected, or 0 to leave it unchecked; the states are compared in
        // either case. Ending at 09:00 on 2 March gives only utc-1, which starts at that second,
        // and starting at 10:00:01 and ending at 12:00 gives only weekly-1's first occurrence.
        size_t events;
    } ranges[] = {
        {"a second narrower", utc(2026, 2, 1, 0, 0, 1), utc(2026, 4, 29, 23, 59, 59), events->size()},
        {"ending at utc-1's start", utc(2026, 2, 1), utc(2026, 3, 2, 9), 1},
        {"starting a second after utc-1's end", utc(2026, 3, 2, 10, 0, 1), utc(2026, 3, 2, 12), 1},
        {"a few weeks of weekly-1", utc(2026, 3, 10), utc(2026, 3, 24, 12), 0},
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.name);
        // Asked before the range's own query, which expands it afresh.
        const auto states = store->EventStates(range.from, range.to, work);
        const auto queried = store->Events(range.from, range.to, work);
        EXPECT_EQ(states, statesOf(queried));
        if (range.events)
            EXPECT_EQ(queried->size(), range.events);
    }

    writeFile(root + "/work/utc.ics", readFile(root + "/work/utc.ics").replace("Planning", "Planning 2"));
    // One rewritten file takes the answer away for the whole range, not just for its own event.
    // The query that follows reads the files again and brings it back.
    EXPECT_EQ(store->EventStates(from, to, work), std::nullopt) << "a file changed since";
    events = store->Events(from, to, work);
    EXPECT_EQ(store->EventStates(from, to, work), statesOf(events));

    // No calendar means no answer here, not the states of all calendars together.
    EXPECT_EQ(store->EventStates(from, to, nullptr), std::nullopt);
    const auto other = FolderCalendarStore::Open(root);
    EXPECT_EQ(store->EventStates(from, to, other->CalendarWithUID("work")), std::nullopt);
}

TEST_F(FolderCalendarObjects, CalendarsAreMadeAndTitledAtSave) {
    const auto fresh = store->CreateCalendar();
    ASSERT_NE(fresh, nullptr);
    fresh->setTitle("Projects");
    // The UID is settled when the object is made, before anything is on disk; Save then creates
    // the folder under that name and writes the title to its displayname file.
    EXPECT_EQ(store->CalendarWithUID(fresh->uid()), nullptr) << "no folder before Save";
    ASSERT_TRUE(fresh->Save());
    EXPECT_EQ(readFile(root + "/" + fresh->uid() + "/displayname"), "Projects\n");
    EXPECT_EQ(store->CalendarWithUID(fresh->uid())->title(), "Projects");
    const auto work = store->CalendarWithUID("work");
    // Saving a calendar that already has a folder replaces the text in displayname and leaves the
    // folder, and with it the UID, as it was.
    work->setTitle("Office");
    ASSERT_TRUE(work->Save());
    EXPECT_EQ(readFile(root + "/work/displayname"), "Office\n");
    ASSERT_TRUE(fresh->Delete());
    EXPECT_FALSE(QFileInfo::exists(root + "/" + fresh->uid())) << "moved to the Trash";
}

}  // namespace
