// Durations, rounding, rate and money of a session. Durations are whole
// seconds; rounding is applied each time a duration is read, never stored.
#include "model/session/Session.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsMoments.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

int64_t Session::GetTimeUnrounded() {
    const int64_t d = mDurationNotIncludingRunningTimer + GetActiveTimerDuration();
    if (d < 0) {
        Debug::Warning(QStringLiteral("Session.GetTimeUnrounded Duration was ") + QString::number(d) +
                           QLatin1Char(' ') + mComment,
                       3);
        return 0;
    }
    // A timer running on a session at the longest time a session holds
    // counts no further: that is where its stop or pause leaves it, and all
    // that a file, a phone or a copy of the session takes.
    return std::min(d, int64_t(FieldRanges::kSessionTime.highest));
}

int64_t Session::GetTimeRounded() {
    const int64_t u = GetTimeUnrounded();
    if (mDoNotRound)
        return u / 60 * 60;
    App* app = App::instance();
    static const Preferences_o defaults;
    const Preferences_o& prefs = (app && app->Prefs) ? *app->Prefs : defaults;
    // Read at every duration of every row: compared in place, not lowered
    // into a new string each time, and only with the word of its length
    // (the comparison folds each character to one character).
    const QString& mode = prefs.Rounding;
    const auto is = [&mode](QLatin1String word) {
        return mode.size() == word.size() && mode.compare(word, Qt::CaseInsensitive) == 0;
    };
    const int64_t increment = prefs.RoundIncr;
    const int64_t minimum = prefs.RoundIncrMinimum;
    if (!is(QLatin1String("none")) && u < minimum * 60)
        return minimum * 60;
    const double t = double(increment) * 60.0;
    if (t <= 0)
        return u;  // no usable increment: nothing to round to
    const double q = double(u) / t;
    double rounded;
    if (is(QLatin1String("up")))
        rounded = std::ceil(q) * t;
    else if (is(QLatin1String("down")))
        rounded = std::floor(q) * t;
    else if (is(QLatin1String("nearest")))
        rounded = std::floor(q + 0.5) * t;
    else
        return u;
    // A minimum that is no multiple of the increment (a team's, from the
    // account) would let a session as long as the minimum, or longer, round
    // down or to the nearest below it: it is billed the minimum at least.
    return std::max(int64_t(std::trunc(rounded)), minimum * 60);
}

int64_t Session::GetTimeDisplay() {
    if (mInvisible)
        return 0;
    if (Timing || Paused)
        return GetTimeUnrounded() / 60 * 60;
    return GetTimeRounded() / 60 * 60;
}

// The end is the moment that long after the start: on the nights the clocks
// change it is seen at its own offset, so a session from 01:00 that lasted
// two hours over the skipped hour ends at 04:00, not 03:00.
Date Session::GetEndTimeRounded() {
    return Utils::ElapsedFrom(mTheDate, double(GetTimeRounded()));
}

Date Session::GetEndTimeUnrounded() {
    return Utils::ElapsedFrom(mTheDate, double(GetTimeUnrounded()));
}

namespace {
// The member's own rate in the project, -1 when it sets none; "No Project"
// never sets one.
Currency memberRateIn(const std::shared_ptr<Project>& project, const std::shared_ptr<cEmployee>& member) {
    if (!project || !member)
        return Currency::fromUnits(-1);
    App* app = App::instance();
    if (app && app->ProjectKeeper && app->ProjectKeeper->NoProjectIfAny() == project)
        return Currency::fromUnits(-1);
    return project->GetEmployeeRate(member);
}
}  // namespace

Currency Session::GetEmployeeRate() {
    try {
        return memberRateIn(mmyProject, mEmployee);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.GetEmployeeRate"), 3, &e);
        return Currency::fromUnits(-1);
    }
}

Currency Session::RateByRules(const std::shared_ptr<Project>& project,
                              const std::shared_ptr<Category>& category,
                              const std::shared_ptr<cEmployee>& member) {
    Currency memberRate = Currency::fromUnits(-1);
    try {
        memberRate = memberRateIn(project, member);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.GetEmployeeRate"), 3, &e);
    }
    // A member rate of 0 is a rate: unpaid work.
    if (memberRate >= Currency())
        return memberRate;
    return category ? category->Rate() : Currency();
}

void Session::UpdateRate() {
    SetRate(RateByRules(mmyProject, mTheCategory, mEmployee));
}

void Session::UpdateRateAfterMove(const std::shared_ptr<Project>& fromProject,
                                  const std::shared_ptr<cEmployee>& fromMember) {
    UpdateRateAfterMove(fromProject, mTheCategory, fromMember);
}

void Session::UpdateRateAfterMove(const std::shared_ptr<Project>& fromProject,
                                  const std::shared_ptr<Category>& fromCategory,
                                  const std::shared_ptr<cEmployee>& fromMember) {
    if (!fromProject || !fromMember) {
        UpdateRate();
        return;
    }
    const Currency there = RateByRules(fromProject, fromCategory, fromMember);
    const Currency here = RateByRules(mmyProject, mTheCategory, mEmployee);
    if (here != there)
        SetRate(here);
}

Currency Session::Rate() const {
    if (mmyProject && !mmyProject->AllowedToSeeMoney)
        return Currency();
    if (mTheCategory && !mTheCategory->AllowedToShowRates)
        return Currency();
    return mRate;
}

Currency Session::GetMoney(bool timeMoney, bool expenseMoney) {
    Q_UNUSED(expenseMoney);
    try {
        if (!timeMoney)
            return Currency();
        // Hours of displayed minutes times the rate, rounded once to the cent.
        const int64_t seconds = GetTimeDisplay();
        const std::optional<Currency> amount = Rate().forSeconds(seconds, 100);
        if (!amount) {
            Debug::Warning(
                QStringLiteral("Session.GetMoney is beyond the largest amount ") + mComment, 3);
            return Currency();
        }
        return *amount;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.GetMoney"), 3, &e);
        return Currency();
    }
}

void Session::SetMoney(Currency) {
    QApplication::beep();
    Debug::Msg(QStringLiteral("WARNING; SETMONEY CALLED FOR A SESSION"));
}

void Session::RemoveLastRound() {
    if (LastRoundAmount != 0)
        SetDoNotRound(false);
    SetDurationNotIncludingRunningTimer(mDurationNotIncludingRunningTimer - LastRoundAmount);
    LastRoundAmount = 0;
}

void Session::SetLastRound(int64_t seconds) {
    LastRoundAmount = seconds;
    RemoveLastRound();
}

void Session::SetTimeMoneyToZero() {
    if (IsExpense())
        SetMoney(Currency());
    else
        SetTime(0);
}

QString Session::GetDateString(bool dateWanted, bool endWanted) {
    try {
        if (dateWanted)
            return Utils::DayOfTheYear(mTheDate, true, true);
        const QString start = Utils::ShortTimeWorking(mTheDate);
        const QString separator = start.contains(QLatin1Char('.')) ? QStringLiteral(".")
                                                                   : QStringLiteral(":");
        if (!endWanted)
            return start;
        // Positions count from 1, 0 when absent: "9:05" has its separator at
        // 2, "10:05" at 3. A one-digit hour is padded so that lists line up.
        QString result = start;
        if (start.indexOf(separator) + 1 < 3)
            result += QStringLiteral("  ");
        result += QStringLiteral(" - ");
        const QString end = Utils::ShortTimeWorking(EndTime());
        if (end.indexOf(separator) + 1 < 3)
            result += QStringLiteral("  ");
        result += end;
        return result;
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.GetDateString"), 3, &e);
        return QString();
    }
}
