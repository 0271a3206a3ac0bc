/*
 * Derives the completed state from the completion date alone, through the virtual getter and
 * setter. The base versions store nothing, so a concrete task must override both for completion to
 * last.
 */
#include "integrations/calendar/ALCalendarTask.h"

ALCalendarTask::ALCalendarTask() = default;
ALCalendarTask::~ALCalendarTask() = default;

bool ALCalendarTask::isCompleted() const {
    return GetCompletionDate().has_value();
}

void ALCalendarTask::setIsCompleted(bool completed) {
    if (!completed) {
        SetCompletionDate(std::nullopt);
        return;
    }
    // A task already done keeps its first completion date when it is set to done again.
    if (!GetCompletionDate()) {
        Date now = Date::now();
        now.SetGMTOffset(0);
        SetCompletionDate(now);
    }
}

std::optional<Date> ALCalendarTask::GetCompletionDate() const {
    return std::nullopt;
}

std::optional<Date> ALCalendarTask::GetDueDate() const {
    return std::nullopt;
}

qint64 ALCalendarTask::GetPriority() const {
    return 0;
}

void ALCalendarTask::SetCompletionDate(const std::optional<Date>&) {}
void ALCalendarTask::SetDueDate(const std::optional<Date>&) {}
void ALCalendarTask::SetPriority(qint64) {}
