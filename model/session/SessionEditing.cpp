// Editing a session's start, duration and end. The start and the stored
// duration are the two quantities held; the end is always derived from them,
// so moving the start moves the end with it, and changing the duration never
// moves the start.
#include "model/session/Session.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDurations.h"
#include "core/utils/UtilsMoments.h"
#include "model/category/Category.h"
#include "model/category/ProjectAvailableCategory.h"
#include "model/project/Project.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"

#include <cmath>

namespace {
constexpr int64_t kHour = 3600;
constexpr int64_t kHalfDay = 43200;
constexpr int64_t kDay = 86400;

// The duration the user sees, types a part of or flips the end of: a
// session the rounding applies to shows its rounded duration, so typing its
// minutes keeps the hours shown (a 59:10 shown as 1:00 becomes 1:30 for "30", not 0:30), and
// typing its hours keeps the minutes shown. An exempt or running session
// shows its own time. Where the rounding shows the same whole minutes, the
// seconds below them are kept as they were.
int64_t shownForTyping(Session& s) {
    const int64_t u = s.GetTimeUnrounded();
    if (s.Timing || s.Paused || s.DoNotRound())
        return u;
    const int64_t rounded = s.GetTimeRounded();
    return rounded / 60 == u / 60 ? u : rounded;
}
}  // namespace

void Session::SetDate(const std::optional<Date>& date) {
    SetTheDate(date);
}

Date Session::StartOnDay(const Date& date, const std::optional<Date>& clockTime) const {
    // Day, month and year at once: assigned one by one, a day the start's
    // own month lacks would carry into the next month before the month is
    // set.
    // The start's clock time on that day, at the offset the local clock has
    // there (a summer start moved into winter is an hour later as a moment,
    // not on the clock).
    const Date& clock = clockTime ? *clockTime : mTheDate;
    const Date day = Date::fromFields(date.Year(), date.Month(), date.Day(), clock.Hour(), clock.Minute(),
                                      clock.Second(), mTheDate.GMTOffset());
    return Utils::AtWallClock(mTheDate, day.TotalSeconds());
}

void Session::SetDateButNotTime(const std::optional<Date>& date, const std::optional<Date>& clockTime) {
    if (!date)
        return;
    try {
        mTheDate = StartOnDay(*date, clockTime);
        RowIdentifierCache.clear();
        Update(true, false, std::nullopt, false);
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.SetDateButNotTime"), 3, &e);
    }
}

void Session::AdjustDate(int64_t seconds) {
    try {
        // A step of the start is that much time: on the night the clocks go
        // forward five minutes after 01:55 is 03:00.
        mTheDate = Utils::ElapsedFrom(mTheDate, double(seconds));
        RowIdentifierCache.clear();
        Update(true, false, std::nullopt, false);
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.AdjustDate"), 3, &e);
    }
}

void Session::MoveStartOnClock(int64_t seconds) {
    mTheDate = Utils::AtWallClock(mTheDate, mTheDate.TotalSeconds() + double(seconds));
    RowIdentifierCache.clear();
    Update(true, false, std::nullopt, false);
}

int64_t Session::HoursforDateMove(int64_t seconds) const {
    int64_t h = seconds / kHour;
    const int64_t d = mTheDate.Hour();
    if (!Utils::is24HourTime()) {
        // Typing into an hour field that already holds a digit gives two
        // digits; past any hour of the day the last one is the hour meant.
        // An hour from 13 to 23 is that hour, as on a 24-hour clock.
        if (h > 23)
            h %= 10;
        if (d >= 12 && h < 12)
            h += 12;
    } else if (h > 24) {
        h %= 10;
    }
    return (h - d) * kHour;
}

int64_t Session::MinutesforDateMove(int64_t seconds) const {
    const double m = double(seconds) / 60.0;
    return int64_t(std::trunc((m - mTheDate.Minute()) * 60.0));
}

void Session::SetHoursforDate(int64_t seconds) {
    try {
        MoveStartOnClock(HoursforDateMove(seconds));
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.SetHoursforDate"), 3, &e);
    }
}

void Session::SetMinutesforDate(int64_t seconds) {
    try {
        const double m = double(seconds) / 60.0;
        const int o = mTheDate.Minute();
        Debug::Msg(QStringLiteral("Date Minutes changing to : ") + QString::number(m) +
                   QStringLiteral(" minutes"));
        Debug::Msg(QStringLiteral("Old minutes : ") + QString::number(o));
        Debug::Msg(QStringLiteral("Adjusting minutes by  : ") + QString::number(m - o));
        MoveStartOnClock(MinutesforDateMove(seconds));
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.SetMinutesforDate"), 4, &e);
    }
}

void Session::AdjustAmPm(bool onEnd) {
    try {
        const int64_t before = GetTimeUnrounded();
        if (!onEnd) {
            MoveStartOnClock(mTheDate.Hour() <= 11 ? kHalfDay : -kHalfDay);
        } else {
            // The end goes to the other half of its own day on the clock, as
            // the start does: on the night the clocks change, 02:00 becomes
            // 14:00, which is thirteen or eleven hours of time later.
            // The end flipped is the one shown (EndTime, at the rounded
            // duration): the duration becomes the one shown plus the flip.
            const Date end = EndTime();
            const Date flipped =
                Utils::AtWallClock(end, end.TotalSeconds() + double(end.Hour() <= 11 ? kHalfDay : -kHalfDay));
            const int64_t fromShown = shownForTyping(*this) - GetTimeUnrounded();
            AdjustTime(int64_t(std::trunc(flipped.UnixSeconds() - end.UnixSeconds())) + fromShown, false);
        }
        // A flip of the end that makes a shorter session a day or longer
        // meant the other half of the start's day: the end goes back a day on
        // the clock. A session that already lasted a day or more keeps its
        // days, and moving the start never changes the duration.
        if (onEnd && before < kDay && GetTimeUnrounded() >= kDay) {
            const Date end = GetEndTimeUnrounded();
            const Date dayBefore = Utils::AtWallClock(end, end.TotalSeconds() - double(kDay));
            AdjustTime(int64_t(std::trunc(dayBefore.UnixSeconds() - end.UnixSeconds())), false);
        }
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.AdjustAmPm"), 3, &e);
        DesktopShell::instance().beep();
    }
}

void Session::AdjustTime(int64_t seconds, bool) {
    try {
        ResetActiveTimer(false);
        int64_t d = mDurationNotIncludingRunningTimer + seconds;
        if (d < 0)
            d = 0;
        SetDurationNotIncludingRunningTimer(d);
        // A duration set by hand is the user's: rounding no longer applies.
        mDoNotRound = true;
        Update(true, false, std::nullopt, false);
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.AdjustTime"), 3, &e);
    }
}

void Session::AdjustEndTime(int64_t seconds) {
    AdjustTime(seconds, false);
}

void Session::SetTime(int64_t seconds) {
    // A running timer's duration is its stored part and the time run since
    // the timer last started: the value is weighed against that whole, so a
    // correction that happens to equal the stored part alone still takes.
    if (seconds == mDurationNotIncludingRunningTimer + GetActiveTimerDuration() ||
        !FieldRanges::Takes(FieldRanges::kSessionTime, double(seconds), "A session's time"))
        return;
    ResetActiveTimer(false);
    SetDurationNotIncludingRunningTimer(seconds);
    App* app = App::instance();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->AddChangedItem(shared_from_this(), mUpdateForCloud, nullptr, false, false);
}

void Session::SetHours(int64_t seconds) {
    const int64_t u = GetTimeUnrounded();
    const int64_t shown = shownForTyping(*this);
    AdjustTime(seconds + shown % kHour - u, false);
}

void Session::SetMinutes(int64_t seconds) {
    const int64_t u = GetTimeUnrounded();
    const int64_t shown = shownForTyping(*this);
    AdjustTime(shown - shown % kHour + seconds - u, false);
}

void Session::SetEndTime(const std::optional<Date>& end) {
    if (!end)
        return;
    // The duration is the time that passed between the two moments, so an end
    // seen on a wall clock of another offset (a timer stopped after the
    // clocks changed) is not an hour off. An end before the start would make
    // a negative duration, which no list, total or invoice can show: it is
    // read as an end at the start.
    const int64_t d = int64_t(std::trunc(end->UnixSeconds() - mTheDate.UnixSeconds()));
    SetTime(d < 0 ? 0 : d);
    Update(true, false, std::nullopt, false);
}

void Session::SetEmployee(const std::shared_ptr<cEmployee>& member) {
    if (member == mEmployee)
        return;
    SetEmployeeField(member);
    Update(false, false, std::nullopt, false);
}

void Session::SetTickedAndRepost(bool ticked) {
    if (ticked == mTicked)
        return;
    SetTicked(ticked);
    Update(false, false, std::nullopt, false);
}

void Session::SetAwayWindowLastClosed(const std::optional<Date>& moment) {
    const std::optional<Date>& closed = AwayWindowLastClosed();
    if (moment == closed && (!moment || moment->GMTOffset() == closed->GMTOffset()))
        return;
    // Only a note of when the question was answered: it changes none of the
    // work, so it leaves the session's last change as it was. Stamped, the
    // session would look newer than a change made meanwhile on another
    // computer (the timer stopped there while this one slept), which the
    // next sync would then drop as older.
    seldom().awayWindowLastClosed = moment;
}

std::shared_ptr<ProjectAvailableCategory> Session::GetProjectAvailableCategory() {
    try {
        if (SyncImportInProgress || mInvisible || !mmyProject || Killed || mDeleted)
            return nullptr;
        if (PlaceholderNames::IsNoProject(mmyProject->Name()))
            return nullptr;
        const auto category = TheCategory();
        if (!category || PlaceholderNames::IsNoCategory(category->Name()))
            return nullptr;
        return std::make_shared<ProjectAvailableCategory>(mmyProject, category);
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.GetProjectAvailableCategory"), 3, &e);
        return nullptr;
    }
}

void Session::SetiCalUID(const QString& uid) {
    if (uid == miCalUID)
        return;
    const QString previous = miCalUID;
    miCalUID = uid;
    App* app = App::instance();
    auto self = weak_from_this().lock();
    if (app && app->SessionKeeper && self && !Killed)
        app->SessionKeeper->ChangeCalUID(self, previous);
    if (!Freeze)
        recordCalendarChange();
}

void Session::SetMadeinBW(bool value) {
    if (value == mMadeinBW)
        return;
    mMadeinBW = value;
    if (!Freeze)
        recordCalendarChange();
}
