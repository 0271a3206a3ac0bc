#include "ui/sessionlist/RowSubtotal.h"

#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/category/Category.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/ListboxModel.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowKinds.h"
#include "ui/sessionlist/RowSubtotalParts.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <algorithm>

using namespace RowSubtotalParts;

namespace {

int durationMode(int64_t showDurationAs) {
    switch (showDurationAs) {
    case 0:
        return 4;
    case 1:
        return 10;
    case 2:
        return 11;
    default:
        return -1;
    }
}

}  // namespace

// ---- live updates ----

bool RowSubtotal::ReceiveBC(const QVariant& value) {
    const HeardChange heard;
    try {
        const auto session = value.value<std::shared_ptr<::Session>>();
        if (mKilled) {
            if (!session)
                throw TypeMismatchException(QStringLiteral("not a session"));
            session->Unsubscribe(this);
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBC forgot to unsubscribe from a session ") +
                               session->GetUID() + QStringLiteral(" ") + Name,
                           3);
            return false;
        }
        if (!session) {
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBC received a non session"), 3);
            return false;
        }
        // One search of Sessions serves the test and the kept sums.
        const size_t at = Sessions.indexOf(session->GetUID());
        if (at == Sessions.kNone) {
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBC received an update from a session we "
                                          "don't have a record of."),
                           3);
            return false;
        }
        if (!IsSessionValid(session)) {
            // Keeps the row alive while the removal may take it out.
            const auto self = shared_from_this();
            removeSessionAt(session, at);
            if (!mKilled) {
                if (!HideMe())
                    UpdateOurRowNumber();
                Update(false);
            }
            return true;
        }
        if (const auto it = std::find(InvisibleSessions.begin(), InvisibleSessions.end(), session);
            it != InvisibleSessions.end() && !session->Invisible()) {
            InvisibleSessions.erase(it);
            NewlyAddedSessions.push_back(session);
        }
        NewlyChangedSessions.push_back(session);
        keptCount(at, session);
        UpdateTimingStatus(session);
        if (SessionBox) {
            if (!HideMe())
                UpdateOurRowNumber();
            Update(false);
        }
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.ReceiveBC"), 3, std::current_exception());
        return false;
    }
}

void RowSubtotal::ReceiveBCDelete(const QVariant& value) {
    const HeardChange heard;
    try {
        const auto session = value.value<std::shared_ptr<::Session>>();
        if (!session) {
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBCDelete received a non session broadcast"), 3);
            return;
        }
        const size_t at = Sessions.indexOf(session->GetUID());
        if (at == Sessions.kNone) {
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBCDelete Don't have session to delete"), 3);
            return;
        }
        const auto self = shared_from_this();
        removeSessionAt(session, at);
        UpdateOurRow();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.ReceiveBCDelete"), 3, std::current_exception());
    }
}

RowLineIndex::LineReader RowSubtotal::sessionLines() {
    return [this](size_t count, const std::function<bool(RowParent*)>& visit) {
        SessionBox_o* list = SessionBox;
        const int line = list && !mKilled ? (HideMe() ? int(TheRow) : list->RowOf(this)) : -1;
        if (list && !mKilled && (line >= 0 || HideMe()))
            list->Model()->forEachTag(line + 1, line + int(count),
                                      [&visit](int, RowParent* tag) { return visit(tag); });
    };
}

void RowSubtotal::RemoveSession(const std::shared_ptr<::Session>& session) {
    try {
        if (!session)
            throw NilObjectException(QStringLiteral("no session"));
        removeSessionAt(session, Sessions.indexOf(session->GetUID()));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.RemoveSession"), 3, std::current_exception());
    }
}

std::shared_ptr<RowData> RowSubtotal::adoptSessionRow(const std::shared_ptr<::Session>& session, size_t count) {
    SessionBox_o* list = SessionBox;
    const auto& bus = session->BusIfAny();
    if (!list || HideMe() || !bus)
        return nullptr;
    // The session's row and the group it stands in listen to the session,
    // with the rows above them: a handful of listeners.
    std::shared_ptr<RowData> row;
    RowSubtotal* old = nullptr;
    for (const auto& listener : bus->Members()) {
        auto* tag = dynamic_cast<RowParent*>(listener.get());
        if (!tag || tag->Killed() || tag->SessionBox != SessionBox)
            continue;
        const RowKinds::Kind kind = RowKinds::Of(tag);
        if (kind == RowKinds::SessionRow && static_cast<RowData*>(tag)->Session == session)
            row = std::static_pointer_cast<RowData>(tag->shared_from_this());
        else if (kind == RowKinds::Subtotal && tag != this && tag->Level() == mLevel)
            old = static_cast<RowSubtotal*>(tag);
    }
    if (!row || !old)
        return nullptr;
    // The line must stand outside this row's group, with no blank line above
    // it (which would go with it).
    const int line = list->RowOf(row.get());
    if (line < 0 || (line >= TheRow && line <= TheRow + int64_t(count)))
        return nullptr;
    if (RowParent* above = line > 0 ? list->Model()->rowTagPointer(line - 1) : nullptr;
        above && RowKinds::Of(above) == RowKinds::Blank)
        return nullptr;
    const auto taken = old->mLines.take(session.get(), old->sessionLines());
    if (taken == row)
        return row;
    // The other group's own idea of the session's row differs: that row goes
    // as it would when the group hears its session leave.
    if (taken)
        taken->RemoveRow();
    return nullptr;
}

void RowSubtotal::removeSessionAt(const std::shared_ptr<::Session>& session, size_t at) {
    try {
        const auto self = shared_from_this();
        session->Unsubscribe(this);
        keptForget(at);
        Sessions.removeAt(at);
        if (const auto row = mLines.take(session.get(), sessionLines()))
            row->RemoveRow();
        // A session deleted or moved while it ran has often been stopped by
        // then: a row that still shows a timer asks its remaining sessions
        // again, or it would show one that no longer runs.
        if (session->IsPaused() || session->IsTiming() || misTiming || misPaused)
            UpdateTimingStatus();
        if (IsEmpty() && mLevel >= 1)
            RemoveRow();
        // Every entry goes: a refresh after a freeze must not file a session
        // that left this row under one of its children.
        const auto drop = [&session](std::vector<std::shared_ptr<::Session>>& list) {
            list.erase(std::remove(list.begin(), list.end(), session), list.end());
        };
        drop(InvisibleSessions);
        drop(NewlyAddedSessions);
        drop(NewlyChangedSessions);
        // A row that stays with less may sort elsewhere among its siblings;
        // the row above heard of the session first, with this row still
        // holding it.
        if (!mKilled && mLevel >= 1)
            if (const auto parent = ParentRow.lock())
                parent->KeepChildRowsInOrder();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.RemoveSession"), 3, std::current_exception());
    }
}

void RowSubtotal::RemoveRow() {
    SessionBox_o* list = SessionBox;
    // The first group has no blank line above it; the next group's blank
    // line would be left at the top of the list when the first one goes.
    const bool firstGroup = list && mLevel == 1 && list->RowOf(this) == 0;
    // A group that goes takes the blank line above its own line along: after
    // dividers only, that line ended the group before it, and the master
    // row places the blank lines again.
    const std::shared_ptr<RowSubtotal> master =
        list && mLevel == 1 && list->BlankLinesFollowUserDividers ? ParentRow.lock() : nullptr;
    // Children first, over a copy: each tells this row as it goes.
    for (const auto& child : SubTotalsBelowUs.values())
        child->RemoveRow();
    const auto rows = SessionRows();
    for (const auto& row : rows)
        row->RemoveRow();
    mLines.clear();
    mRowKeys.clear();
    RowParent::RemoveRow();
    if (firstGroup && list->ListCount() > 0 && std::dynamic_pointer_cast<RowDataEmpty>(list->RowTag(0))) {
        list->RowTag(0)->Kill();
        list->RemoveRow(0);
    }
    if (master && !master->Killed())
        master->placeBlankRows();
}

void RowSubtotal::Update(bool wantRowNumber) {
    try {
        App* app = App::instance();
        if (!app || app->IsQuiting() || mKilled)
            return;
        SessionBox_o* list = SessionBox;
        if (!list) {
            Debug::Msg(QStringLiteral("RowSubtotal.update called but sessionbox not initalized"));
            return;
        }
        if (IsEmpty())
            return;
        if (app->Freeze.load()) {
            UpdateCalledWhileFrozenWantsRowNumberUpdated = wantRowNumber;
            UpdateCalledWhileFrozen = true;
            UpdateMyRowNumberFirst = true;
            app->AddFrozenSubtotal(std::static_pointer_cast<RowSubtotal>(shared_from_this()));
            return;
        }
        UpdateCalledWhileFrozen = false;
        followTheDate();
        if ((wantRowNumber || UpdateCalledWhileFrozenWantsRowNumberUpdated) && !HideMe())
            UpdateOurRowNumber();
        UpdateCalledWhileFrozenWantsRowNumberUpdated = false;
        UpdateOurRow();
        if (mLevel < int64_t(SubTotalList.size()) - 1) {
            createSubtotals();
        } else {
            // Session rows write their sessions' changes themselves; a
            // session whose key moved it from its place is placed again.
            takeMovedSessionRows();
            NewlyChangedSessions.clear();
            if (mShowDetails)
                ShowDetails();
        }
        if (mLevel == 0)
            placeBlankRows();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.Update"), 3, std::current_exception());
    }
}

void RowSubtotal::followTheDate() {
    RowSubtotal* master = this;
    for (auto up = ParentRow.lock(); up; up = up->ParentRow.lock())
        master = up.get();
    const Date today = Date::now();
    const int64_t day = int64_t(today.Year()) * 10000 + today.Month() * 100 + today.Day();
    if (master->mLinesWrittenOn == day)
        return;
    const bool turned = master->mLinesWrittenOn != 0;
    master->mLinesWrittenOn = day;
    if (turned)
        master->writeEveryLine();
}

void RowSubtotal::writeEveryLine() {
    if (mKilled)
        return;
    writeOurRow(false);
    for (const auto& child : SubTotalsBelowUs.values())
        if (child)
            child->writeEveryLine();
    for (const auto& row : SessionRows())
        if (row)
            row->Update(true);
}

void RowSubtotal::UpdateOurRow() {
    try {
        if (HideMe() || mKilled)
            return;
        SessionBox_o* list = SessionBox;
        if (!list) {
            Debug::Msg(QStringLiteral("RowSubtotal.updateOurRow called but sessionbox not initalized"));
            return;
        }
        if (heardChanges == 0) {
            writeOurRow(false);
            return;
        }
        // A burst of changes (a command over many sessions, a sync) reaches
        // the row session by session; only the totals after the last are
        // read.
        if (mLineOwed)
            return;
        mLineOwed = true;
        const std::weak_ptr<RowParent> weak = weak_from_this();
        list->Model()->oweWrite([weak] {
            const auto self = std::static_pointer_cast<RowSubtotal>(weak.lock());
            if (!self || !self->mLineOwed)
                return;
            self->mLineOwed = false;
            // Written as the change heard wrote it: with the sums it kept.
            const HeardChange heard;
            self->writeOurRow(true);
        });
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.UpdateOurRow"), 3, std::current_exception());
    }
}

void RowSubtotal::writeOurRow(bool owed) {
    try {
        if (HideMe() || mKilled)
            return;
        SessionBox_o* list = SessionBox;
        if (!list)
            return;
        // The stored number goes stale whenever lines come or go above the
        // row without it hearing (a deletion heard during a freeze, the
        // replays after one): the line is found again before anything is
        // written on it, never another row's line overwritten.
        if (TheRow < 0 || TheRow > list->ListCount() - 1 || list->Model()->rowTagPointer(int(TheRow)) != this) {
            const int found = list->RowOf(this);
            if (found < 0) {
                // A line owed may have gone with the rest of the list since.
                if (!owed)
                    Debug::Msg(QStringLiteral("RowSubtotal.UpdateOurRow row was not in sessionbox. Ignoring update."));
                return;
            }
            TheRow = found;
        }
        const int row = int(TheRow);
        const ::ColumnList& c = *ColumnList;
        App* app = App::instance();
        const bool leveled = mLevel >= 0 && size_t(mLevel) < SubTotalList.size();
        if (leveled && SubTotalList[size_t(mLevel)] == 1)
            list->InvalidateCell(row, int(c.Budget));
        const int kind = GetSubtotalKind();
        // A row is keyed by its record or its date, not by its label: a
        // rename keeps the row, and so does a day that "Today" no longer
        // names. It shows the label its group has now.
        if (kind != 2 && kind != 11) {
            if (const auto s = GetTopmostSession()) {
                const QString now = GetSessionIdentifierPerSubtotal(s, 0, false);
                if (!now.isEmpty())
                    Name = now;
            }
        }
        const auto [t, m] = shownTotals();
        const int mode = durationMode(app->Prefs->ShowDurationAs.load());
        const QString durationText = mode >= 0 ? RowData::DurationText(t, mode) : QString();
        const QString moneyText = RowData::MoneyText(m);
        // Only after a change heard: any other refresh may follow changes
        // the row did not see. A row keyed by its topmost session shows
        // that session's names, which change without its totals.
        if (heardChanges > 0 && leveled && SubTotalList[size_t(mLevel)] != 11 && mWritten &&
            mWritten->time == t && mWritten->duration.isNull() == durationText.isNull() &&
            mWritten->duration == durationText && mWritten->money == moneyText && mWritten->name == Name)
            return;
        mWritten.reset();
        const ListboxModel::LineWrites writes(*list->Model(), row);  // the view hears of the line once
        // Room for the duration, money and name texts and for the duration's
        // tag and the tick column's type, taken at once.
        list->ReserveCells(row, 3, 2);
        list->SetRowTag(row, shared_from_this());
        list->SetCell(row, int(c.StartEndTime), QString());
        if (mode >= 0)
            list->SetCell(row, int(c.Duration), durationText);
        list->SetCellTag(row, int(c.Duration), QVariant::fromValue<qint64>(t));
        list->SetCell(row, int(c.Money), moneyText);
        const QString indent = RowData::Indent(std::max<int64_t>(0, mLevel - 1));
        if (kind == 11) {
            const auto s = GetTopmostSession();
            list->SetCell(row, int(c.Project), indent + projectOf(s)->Name());
            list->SetCell(row, int(c.Category), s->TheCategory()->Name());
        } else {
            list->SetCell(row, int(c.Project), indent + Name);
            list->SetCell(row, int(c.Category), QString());
        }
        list->SetCell(row, int(c.Comment), QString());
        list->SetCell(row, int(c.Who), QString());
        list->SetCellType(row, int(c.Ticked), ListboxModel::kTypePlain);
        mWritten = Written{t, durationText, moneyText, Name};
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.UpdateOurRow"), 3, std::current_exception());
    }
}
