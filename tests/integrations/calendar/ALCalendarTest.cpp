#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/calendar/ALCalendar.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarStore.h"
#include "integrations/calendar/ALCalendarTask.h"
#include "platform/RuntimeException.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A binding whose hooks answer set values and count their calls; a hook can
// be made to raise.
struct Probe {
    explicit Probe(QString id = {}) : uid(std::move(id)) {}
    QString uid;
    bool uidRaises = false;
    bool uidEnds = false;
    mutable int uidReads = 0;
    mutable int endReads = 0;
    mutable int endWrites = 0;
    std::optional<Date> start, end;
    bool allDay = false;

    QString readUid() const {
        ++uidReads;
        if (uidEnds)
            throw ThreadEndException();
        if (uidRaises)
            throw NilObjectException("gone");
        return uid;
    }
};

class ProbeCalendar : public ALCalendar {
public:
    explicit ProbeCalendar(Probe& probe) : p(probe) {}
    Probe& p;

protected:
    QString GetUID() const override { return p.readUid(); }
};

class ProbeEvent : public ALCalendarEvent {
public:
    explicit ProbeEvent(Probe& probe) : p(probe) {}
    Probe& p;

protected:
    QString getUID() const override { return p.readUid(); }
    std::optional<Date> GetStartDate() const override { return p.start; }
    std::optional<Date> GetEndDate() const override {
        ++p.endReads;
        return p.end;
    }
    void SetEndDate(const std::optional<Date>& date) override {
        ++p.endWrites;
        p.end = date;
    }
    bool GetIsAllDay() const override { return p.allDay; }
    void SetIsAllDay(bool value) override { p.allDay = value; }
};

class ProbeTask : public ALCalendarTask {
public:
    explicit ProbeTask(Probe& probe) : p(probe) {}
    Probe& p;

protected:
    QString getUID() const override { return p.readUid(); }
};

class Bare : public ALCalendar {};
class BareEvent : public ALCalendarEvent {};
class BareTask : public ALCalendarTask {};
class BareStore : public ALCalendarStore {};

TEST(ALCalendarClasses, CompareByIdentifier) {
    struct Row {
        const char* name;
        const char* a;
        const char* b;  // nullptr: compared with none
        int calendar;   // expected Operator_Compare of two calendars
    } rows[] = {
        {"against none", "ABC", nullptr, 1},
        {"letter case counts", "ABC", "abc", -1},
        {"letter case counts, reversed", "abc", "ABC", 1},
        {"one identifier", "ABC", "ABC", 0},
        {"byte order of UTF-8", "\xc3\xa9", "z", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Probe pa(QString::fromUtf8(row.a)), pb(row.b ? QString::fromUtf8(row.b) : QString());
        auto ca = std::make_shared<ProbeCalendar>(pa);
        auto cb = row.b ? std::make_shared<ProbeCalendar>(pb) : nullptr;
        EXPECT_EQ(ca->Operator_Compare(cb), row.calendar);
        EXPECT_EQ(ALCalendar::Equal(ca, cb), row.calendar == 0);
        if (!row.b) {
            EXPECT_EQ(pa.uidReads, 0) << "none is told apart without reading an identifier";
        }
        auto ea = std::make_shared<ProbeEvent>(pa);
        auto eb = row.b ? std::make_shared<ProbeEvent>(pb) : nullptr;
        EXPECT_EQ(ea->Operator_Compare(eb), row.calendar) << "items compare as calendars do";
        EXPECT_EQ(ALCalendarItem::Equal(ea, eb), row.calendar == 0);
    }
    EXPECT_TRUE(ALCalendar::Equal(nullptr, nullptr));
    EXPECT_TRUE(ALCalendarItem::Equal(nullptr, nullptr));
}

TEST(ALCalendarClasses, EventAndTaskWithOneIdentifierAreEqual) {
    Probe pe("X-1"), pt("X-1");
    auto event = std::make_shared<ProbeEvent>(pe);
    auto task = std::make_shared<ProbeTask>(pt);
    EXPECT_TRUE(ALCalendarItem::Equal(event, task));
    EXPECT_TRUE(ALCalendarItem::Equal(task, event));
}

TEST(ALCalendarClasses, AnIdentifierThatRaises) {
    Probe broken("A"), fine("A");
    broken.uidRaises = true;
    auto bad = std::make_shared<ProbeCalendar>(broken);
    auto good = std::make_shared<ProbeCalendar>(fine);
    EXPECT_EQ(bad->Operator_Compare(good), 1) << "a calendar that cannot answer is different";
    EXPECT_EQ(good->Operator_Compare(bad), 1);
    EXPECT_FALSE(ALCalendar::Equal(good, bad));

    auto badItem = std::make_shared<ProbeEvent>(broken);
    auto goodItem = std::make_shared<ProbeEvent>(fine);
    EXPECT_THROW(badItem->Operator_Compare(goodItem), NilObjectException) << "items pass the error on";
    EXPECT_THROW(goodItem->Operator_Compare(badItem), NilObjectException);

    broken.uidRaises = false;
    broken.uidEnds = true;
    EXPECT_THROW(bad->Operator_Compare(good), ThreadEndException) << "the ending kinds always pass";
}

TEST(ALCalendarClasses, AllDaySetterFillsAMissingEnd) {
    const Date start = Date::fromFields(2026, 3, 2, 9, 0, 0, 0);
    const Date end = Date::fromFields(2026, 3, 2, 17, 0, 0, 0);
    struct Row {
        const char* name;
        bool value;
        std::optional<Date> start, end;
        std::optional<Date> endAfter;
        int endWrites;
    } rows[] = {
        {"true without end takes the start", true, start, std::nullopt, start, 1},
        {"true with an end keeps it", true, start, end, end, 0},
        {"false without end changes no date", false, start, std::nullopt, std::nullopt, 0},
        {"false with an end changes no date", false, start, end, end, 0},
        {"true without any date writes none", true, std::nullopt, std::nullopt, std::nullopt, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Probe p("E");
        p.start = row.start;
        p.end = row.end;
        p.allDay = !row.value;
        ProbeEvent event(p);
        event.setIsAllDay(row.value);
        EXPECT_EQ(p.allDay, row.value);
        EXPECT_EQ(p.endReads, 1) << "the end date is read once";
        EXPECT_EQ(p.endWrites, row.endWrites);
        EXPECT_EQ(p.end, row.endAfter);
        EXPECT_EQ(p.start, row.start);
    }
}

TEST(ALCalendarClasses, ASubclassThatOverridesNothing) {
    auto calendar = std::make_shared<Bare>();
    EXPECT_EQ(calendar->uid(), "");
    EXPECT_EQ(calendar->title(), "");
    EXPECT_FALSE(calendar->isEditable());
    EXPECT_EQ(calendar->Events(Date(), Date()), nullptr) << "no list, not an empty one";
    EXPECT_EQ(calendar->Tasks(), nullptr);
    EXPECT_EQ(calendar->CreateEvent(), nullptr);
    EXPECT_EQ(calendar->CreateTask(), nullptr);
    EXPECT_FALSE(calendar->Save());
    EXPECT_FALSE(calendar->Delete());
    calendar->setTitle("ignored");
    calendar->Update();
    EXPECT_EQ(calendar->title(), "");
    EXPECT_EQ(calendar->store(), nullptr);

    BareEvent event;
    EXPECT_EQ(event.uid(), "");
    EXPECT_EQ(event.title(), "");
    EXPECT_EQ(event.startDate(), std::nullopt);
    EXPECT_EQ(event.occurrence(), std::nullopt);
    EXPECT_EQ(event.calendar(), nullptr);
    EXPECT_FALSE(event.isRepeating());
    EXPECT_FALSE(event.Save());
    EXPECT_FALSE(event.Delete());
    event.setStartDate(Date());
    event.Update();
    EXPECT_EQ(event.startDate(), std::nullopt);

    BareTask task;
    EXPECT_EQ(task.priority(), 0);
    EXPECT_EQ(task.dueDate(), std::nullopt);
    EXPECT_FALSE(task.isCompleted());

    BareStore store;
    EXPECT_EQ(store.Calendars(), nullptr);
    EXPECT_EQ(store.CalendarWithUID("A"), nullptr);
    EXPECT_EQ(store.EventWithUID("A", std::nullopt), nullptr);
    ASSERT_NE(store.Tasks(), nullptr) << "the aggregation answers an empty list";
    EXPECT_TRUE(store.Tasks()->empty());
}

}  // namespace
