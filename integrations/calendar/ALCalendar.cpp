/*
 * Supplies the inert defaults behind a calendar's properties and operations, plus the identity
 * test that overriding classes share. Equal settles null pointers itself and leaves the rest to
 * Operator_Compare, which reads both identifiers through the virtual hook.
 */
#include "integrations/calendar/ALCalendar.h"

#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarStore.h"
#include "integrations/calendar/ALCalendarTask.h"
#include "platform/RuntimeException.h"

ALCalendar::ALCalendar() = default;
ALCalendar::~ALCalendar() = default;

std::shared_ptr<ALCalendarEvent> ALCalendar::CreateEvent() {
    return nullptr;
}

std::shared_ptr<ALCalendarTask> ALCalendar::CreateTask() {
    return nullptr;
}

bool ALCalendar::Delete() {
    return false;
}

ALCalendarEventList ALCalendar::Events(const Date&, const Date&) {
    return nullptr;
}

bool ALCalendar::Save() {
    return false;
}

ALCalendarTaskList ALCalendar::Tasks() {
    return nullptr;
}

void ALCalendar::Update() {}

bool ALCalendar::GetIsEditable() const {
    return false;
}

QString ALCalendar::GetTitle() const {
    return {};
}

QString ALCalendar::GetUID() const {
    return {};
}

bool ALCalendar::GetTakesEvents() const {
    return false;
}

bool ALCalendar::GetTakesTasks() const {
    return false;
}

void ALCalendar::SetTitle(const QString&) {}

int ALCalendar::Operator_Compare(const std::shared_ptr<const ALCalendar>& other) const {
    if (!other)
        return 1;
    // Both reads sit inside the try because either object's hook may raise.
    try {
        const QByteArray mine = uid().toUtf8();
        const QByteArray theirs = other->uid().toUtf8();
        const int c = mine.compare(theirs);
        // compare() promises only a sign, so the result is reduced to -1, 0 or 1.
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } catch (...) {
        // A calendar that cannot say who it is is no calendar we know.
        rethrowIfEnding(std::current_exception());
        // When a read fails, a against b and b against a both give 1, so this value means
        // "different" and not "greater".
        return 1;
    }
}

bool ALCalendar::Equal(const std::shared_ptr<const ALCalendar>& a,
                       const std::shared_ptr<const ALCalendar>& b) {
    // Must come before the call below, which dereferences a.
    if (!a || !b)
        return !a && !b;
    return a->Operator_Compare(b) == 0;
}
