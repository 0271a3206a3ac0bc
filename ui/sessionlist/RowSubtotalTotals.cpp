#include "ui/sessionlist/RowSubtotal.h"

#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"
#include "model/session/LineFigures.h"
#include "ui/sessionlist/RowSubtotalParts.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

using namespace RowSubtotalParts;

namespace {

// Calls visit with each session of a row's entries, in their order. A day's
// or a project's sessions lie scattered in memory: the processor is asked
// for those a few places ahead while one is read.
template <typename Entries, typename Visit>
void forEachSessionReadAhead(const Entries& entries, Visit&& visit) {
    constexpr int kAhead = 6;
    auto ahead = entries.begin();
    for (int i = 0; i < kAhead && ahead != entries.end(); ++i, ++ahead)
        Session::Prefetch(ahead->get());
    for (const auto& session : entries) {
        if (ahead != entries.end()) {
            Session::Prefetch(ahead->get());
            ++ahead;
        }
        if (session)
            visit(*session);
    }
}

}  // namespace

// ---- totals and timing ----

int64_t RowSubtotal::GetTotalTime(bool countTicked) {
    try {
        int64_t total = 0;
        for (const auto& s : Sessions.entries()) {
            if (!s || (!countTicked && s->GetTicked()))
                continue;
            total += LineFigures::Seconds(*s);
        }
        return total;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.GetTotalTime"), 4, std::current_exception());
        return 0;
    }
}

Currency RowSubtotal::GetTotalMoney(bool timeSessions, bool expenses, bool leaveOutTaxIncluded,
                                    bool countTicked) {
    return GetTotalMoney(timeSessions, expenses, leaveOutTaxIncluded, countTicked,
                         [](Session& s) { return LineFigures::Money(s); });
}

Currency RowSubtotal::GetTotalMoney(bool timeSessions, bool expenses, bool leaveOutTaxIncluded, bool countTicked,
                                    const std::function<Currency(Session&)>& moneyOf) {
    try {
        Currency total;
        forEachSessionReadAhead(Sessions.entries(), [&](Session& s) {
            if (!countTicked && s.GetTicked())
                return;
            if (!expenses && s.IsExpense())
                return;
            if (!timeSessions && !s.IsExpense())
                return;
            if (leaveOutTaxIncluded && s.ExpenseIncludesTax())
                return;
            total += moneyOf(s);
        });
        return total;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.GetTotalMoney"), 4, std::current_exception());
        return Currency();
    }
}

RowSubtotal::BudgetUse RowSubtotal::GetBudgetUse(const Project& project) {
    // The budget is the project's: every session of it counts, also those a
    // search, a category level above the project, the date range or a
    // hidden team member keep off this row.
    BudgetUse use;
    use.money = project.BudgetedHours() <= 0;
    int64_t seconds = 0;
    Currency money;
    try {
        const SessionList& sessions = project.Sessions;
        for (size_t i = 1; i < sessions.size(); ++i) {
            Session* s = sessions[i].get();
            if (!s || s->Invisible())
                continue;
            if (use.money)
                money += LineFigures::Money(*s);
            else
                seconds += LineFigures::Seconds(*s);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.GetBudgetUse"), 4, std::current_exception());
    }
    if (!use.money) {
        use.used = seconds;
        // Rounded, not cut: the double of a budget typed as 8.2 hours lies
        // just below it, and cut it would be 8:11:59, shown as 8h 11m and
        // passed by work of exactly 8h 12m.
        use.budget = std::llround(project.BudgetedHours() * 60 * 60);
    } else {
        // In cents: whole units would show $100.40 of a $100 budget as
        // within it, and a budget under $1 as none.
        use.used = money.toCentsRounded();
        use.budget = project.BudgetedMoney().toCentsRounded();
    }
    return use;
}

std::pair<int64_t, Currency> RowSubtotal::walkedTotals() {
    try {
        int64_t time = 0;
        Currency money;
        forEachSessionReadAhead(Sessions.entries(), [&](Session& s) {
            time += LineFigures::Seconds(s);
            money += LineFigures::Money(s);
        });
        return {time, money};
    } catch (...) {
        // The two walks on their own log what failed and give what each can.
        rethrowIfEnding(std::current_exception());
        return {GetTotalTime(true), GetTotalMoney(true, true, false, true)};
    }
}

KeptSums* RowSubtotal::kept() {
    if (mKept && mKept->stamp() != Sessions.renumberings())
        mKept.reset();
    return mKept.get();
}

std::pair<int64_t, Currency> RowSubtotal::shownTotals() {
    if (heardChanges == 0)
        mKept.reset();
    else if (!kept()) {
        try {
            auto made = std::make_unique<KeptSums>(Sessions.renumberings());
            made->reserve(Sessions.indexEnd());
            mKept = std::move(made);
            constexpr size_t kAhead = 6;
            const size_t end = Sessions.indexEnd();
            for (size_t at = 0; at < end && mKept; ++at) {
                if (at + kAhead < end && Sessions.holdsAt(at + kAhead))
                    Session::Prefetch(Sessions.entryAt(at + kAhead).get());
                if (Sessions.holdsAt(at))
                    keptCount(at, Sessions.entryAt(at));
            }
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            mKept.reset();
        }
        // Without an event loop nothing would let the sums go: the walks
        // stand in, as they do for what failed (and log it).
        QCoreApplication* loop = QCoreApplication::instance();
        if (mKept && loop) {
            // Gone at the next turn of the event loop (see shownTotals).
            QTimer::singleShot(0, loop, [weak = std::weak_ptr<RowParent>(shared_from_this())] {
                if (const auto row = std::static_pointer_cast<RowSubtotal>(weak.lock()))
                    row->mKept.reset();
            });
        } else {
            mKept.reset();
        }
    }
    if (!mKept)
        return walkedTotals();
    try {
        const KeptSums::Figures sum = mKept->total([this](size_t at) {
            KeptSums::Figures now;
            if (const auto& s = Sessions.entryAt(at)) {
                now.time = LineFigures::Seconds(*s);
                now.money = LineFigures::Money(*s);
            }
            return now;
        });
        return {sum.time, sum.money};
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        mKept.reset();
        return {GetTotalTime(true), GetTotalMoney(true, true, false, true)};
    }
}

void RowSubtotal::keptCount(size_t at, const std::shared_ptr<::Session>& session) {
    KeptSums* const k = kept();
    if (!k || at == Sessions.kNone)
        return;
    if (!session) {
        keptForget(at);
        return;
    }
    try {
        // A session counted before is counted again in its own entry.
        if (session->IsTiming() || session->IsPaused())
            k->countLive(at);
        else
            k->count(at, {LineFigures::Seconds(*session), LineFigures::Money(*session)});
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // Counted by the walks instead, which log what fails.
        mKept.reset();
    }
}

void RowSubtotal::keptForget(size_t at) {
    KeptSums* const k = kept();
    if (!k)
        return;
    try {
        k->forget(at);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        mKept.reset();
    }
}

// The session a click on the row's resume button acts on. A row with a
// running timer shows its stop button, so a running timer comes before a
// paused one, wherever each stands among the row's sessions: the first
// paused one would be resumed by a click meant to stop the other.
std::shared_ptr<Session> RowSubtotal::GetTimingSession() const {
    std::shared_ptr<Session> paused;
    for (const auto& s : Sessions.entries()) {
        if (!s)
            throw NilObjectException(QStringLiteral("missing session"));
        // Timing as the row's own state reads it (UpdateTimingStatus).
        if (s->IsTiming())
            return s;
        if (!paused && s->IsPaused())
            paused = s;
    }
    return paused;
}

std::shared_ptr<Session> RowSubtotal::GetTopmostSession() const {
    if (IsEmpty())
        return nullptr;
    return Sessions.entries().front();
}

void RowSubtotal::repaintAndTellParents() {
    if (SessionBox_o* list = SessionBox)
        list->Invalidate();
    if (auto parent = ParentRow.lock())
        parent->SetChildStatus(misTiming || misPaused);
}

void RowSubtotal::UpdateTimingStatus() {
    try {
        if (mLevel == 0 && HideMaster)
            return;
        const bool wasPaused = misPaused;
        const bool wasTiming = misTiming;
        misTiming = false;
        misPaused = false;
        for (const auto& s : Sessions.entries()) {
            if (!s)
                throw NilObjectException(QStringLiteral("missing session"));
            if (s->IsTiming()) {
                misTiming = true;
                misPaused = false;
                break;
            }
            if (s->IsPaused())
                misPaused = true;
        }
        if (misPaused == wasPaused && misTiming == wasTiming)
            return;
        repaintAndTellParents();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.UpdateTimingStatus"), 3, std::current_exception());
    }
}

void RowSubtotal::UpdateTimingStatus(const std::shared_ptr<::Session>& session) {
    try {
        if (mLevel == 0 && HideMaster)
            return;
        const bool wasPaused = misPaused;
        const bool wasTiming = misTiming;
        if (session->IsTiming()) {
            misTiming = true;
            misPaused = false;
        } else if (session->IsPaused() && !misTiming) {
            misPaused = true;
        } else {
            if (misTiming || misPaused)
                UpdateTimingStatus();
            return;
        }
        if (misPaused == wasPaused && misTiming == wasTiming)
            return;
        repaintAndTellParents();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.UpdateTimingStatus"), 3, std::current_exception());
    }
}
