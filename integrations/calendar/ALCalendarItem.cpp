/*
 * Holds the inert defaults shared by events and tasks, and their comparison by identifier. Equal
 * handles null pointers and then relies on Operator_Compare, which lets errors from the identifier
 * hooks through.
 */
#include "integrations/calendar/ALCalendarItem.h"

#include "integrations/calendar/ALCalendarStore.h"

ALCalendarItem::ALCalendarItem() = default;
ALCalendarItem::~ALCalendarItem() = default;

bool ALCalendarItem::Delete() {
    return false;
}

bool ALCalendarItem::Save() {
    return false;
}

void ALCalendarItem::Update() {}

std::shared_ptr<ALCalendar> ALCalendarItem::GetCalendar() const {
    return nullptr;
}

std::optional<Date> ALCalendarItem::GetModificationDate() const {
    return std::nullopt;
}

QString ALCalendarItem::GetNotes() const {
    return {};
}

QString ALCalendarItem::GetTitle() const {
    return {};
}

// Two items that both keep this empty default compare as equal, so a store's class needs to
// override it.
QString ALCalendarItem::getUID() const {
    return {};
}

QString ALCalendarItem::GetURL() const {
    return {};
}

void ALCalendarItem::SetCalendar(const std::shared_ptr<ALCalendar>&) {}
void ALCalendarItem::SetNotes(const QString&) {}
void ALCalendarItem::SetTitle(const QString&) {}
void ALCalendarItem::SetURL(const QString&) {}

int ALCalendarItem::Operator_Compare(const std::shared_ptr<const ALCalendarItem>& other) const {
    if (!other)
        return 1;
    const QByteArray mine = uid().toUtf8();
    const QByteArray theirs = other->uid().toUtf8();
    const int c = mine.compare(theirs);
    // Byte order decides, not alphabetical order: "B1" against "a1" gives -1, since 0x42 is below
    // 0x61.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool ALCalendarItem::Equal(const std::shared_ptr<const ALCalendarItem>& a,
                           const std::shared_ptr<const ALCalendarItem>& b) {
    if (!a || !b)
        return !a && !b;
    return a->Operator_Compare(b) == 0;
}
