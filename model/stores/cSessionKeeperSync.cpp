// The session store's incoming cloud rows, calendar duplicates, removal of
// identical sessions and the new UIDs of demonstration sessions.
#include "model/stores/cSessionKeeper.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "model/IncomingMerge.h"
#include "model/RecordSyncLog.h"
#include "model/RecordsCloud.h"
#include "model/SyncKeeperState.h"
#include "model/SyncRowValues.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/IncomingRow.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"

#include <QHash>
#include <cmath>

namespace {

// The session's public columns as its export makes them; null when it makes
// none. A delayed sync is not used up by asking.
SyncTablePtr exportedColumns(Session& session) {
    const bool delayed = session.DelayCloudSync;
    const auto row = session.SyncExport();
    session.DelayCloudSync = delayed;
    return row ? row->GetPublicData() : nullptr;
}

}  // namespace

std::shared_ptr<cSessionKeeper> cSessionKeeper::Create() {
    auto store = std::make_shared<cSessionKeeper>();
    store->Register();
    return store;
}

void cSessionKeeper::Register() {
    App* app = App::instance();
    if (!app)
        return;
    if (const auto bus = RecordsCloud::IncomingRowsOf(app))
        bus->Register(shared_from_this());
    if (app->SessionBroadcaster)
        app->SessionBroadcaster->Register(shared_from_this());
}

void cSessionKeeper::NewFileLoaded() {
    App* app = App::instance();
    if (app && app->SessionBroadcaster)
        app->SessionBroadcaster->Register(shared_from_this());
}

bool cSessionKeeper::ReceiveBC(const QVariant& value) {
    if (value.canConvert<std::shared_ptr<DataToFromSync>>())
        return ReceiveDataToSync(value.value<std::shared_ptr<DataToFromSync>>());
    if (value.canConvert<std::shared_ptr<Session>>())
        return ReceivedChangedSession(value.value<std::shared_ptr<Session>>());
    return false;
}

namespace {
// Our import of an event that gave way to an incoming row's session of the
// same event, until that session is built (rows are applied on the main
// thread, one at a time).
std::weak_ptr<Session> gaveWayToRow;
void takeCalendarBookkeeping(const std::shared_ptr<Session>& from, const std::shared_ptr<Session>& to);
}  // namespace

bool cSessionKeeper::ReceiveDataToSync(const std::shared_ptr<DataToFromSync>& row) {
    if (!row || row->Kind.compare(QStringLiteral("Session"), Qt::CaseInsensitive) != 0)
        return false;
    ThreadKeeper::CalendarIntegrationScope calendarLock;
    std::shared_ptr<Session> built;
    QString calUID;
    QString previousCalTarget;
    try {
        App* app = App::instance();
        const QString uid = row->GetUID();
        const auto held = GetSession(uid);
        if (row->Deleted) {
            // A timer running or paused here is a change in progress, later
            // than any deletion: taken, it would end, and the time tracked
            // since it started with it. It stays, and goes up again as a
            // change of now, so that the deleting copy has it back.
            if (held && (held->IsTiming() || held->IsPaused())) {
                RecordSyncLog::Append(QStringLiteral("Kept session ") + uid +
                                      QStringLiteral(", timing here, against its deletion on the other copy"));
                held->Update(false, false, std::nullopt, true);
                return true;
            }
            if (held) {
                IncomingMerge::LogDeletion(*row, [&held] { return exportedColumns(*held); },
                                           held->GetLastModified(), QStringLiteral("Session"));
                const auto project = held->myProject();
                // Its event leaves the calendar this copy writes it to, as a
                // deletion made here does; left there, this copy's calendar
                // would show work that no longer exists.
                held->Delete(true, nullptr, false, false);
                if (app && app->ProjectKeeper)
                    app->ProjectKeeper->SessionDeletedElsewhere(project, uid);
            } else
                RecordSyncLog::Append(
                    QStringLiteral("Received deletion for session we don't have. Ignoring. ") + uid);
            return true;
        }
        if (held) {
            held->SyncImport(row);
            Debug::Msg(QStringLiteral("Modified session to have note ") + held->Comment());
            return true;
        }
        // Deleted here after this copy last synced it, and changed there
        // meanwhile: the deletion stands, and goes up again (the other
        // copy's row may have come back over it).
        if (row->LastSynced) {
            if (const auto deleted = GetDeletedSession(uid)) {
                IncomingMerge::LogDeletedHere(*row, QStringLiteral("Session"));
                if (app && app->ChangeKeeper)
                    app->ChangeKeeper->AddChangedItem(deleted, true, nullptr, true, false);
                return true;
            }
        }

        // A new session. Every value this path needs is read before anything
        // changes: a row that lacks one fails here, not after a duplicate was
        // deleted in its favour.
        const QString projectUID = IncomingRow::publicValue(*row, QStringLiteral("project_guid")).toString();
        IncomingRow::publicValue(*row, QStringLiteral("expense"));
        if (uid.isEmpty())
            throw RuntimeException(QStringLiteral("A new session row has no guid"));
        ProjectKeeper_o* projects = app ? app->ProjectKeeper.get() : nullptr;
        // The project the session will land in: one merged away (perhaps
        // more than once) stands for the project at the end of the chain,
        // whose permissions decide.
        const auto project = projects ? LiveRecord::ProjectOf(*projects, projectUID) : nullptr;
        if (project) {
            if (!project->AllowedToSeeOthers) {
                const QString memberUID =
                    IncomingRow::publicValue(*row, QStringLiteral("employee_guid")).toString();
                const auto member = app && app->EmployeeKeeper
                                        ? app->EmployeeKeeper->GetEmployeeByUID(memberUID)
                                        : nullptr;
                if (!member)
                    Debug::Warning(QStringLiteral("cSessionKeeper.ReceiveDataToSync nil employee on "
                                                  "session checking"),
                                   3);
                const auto current = app && app->EmployeeKeeper
                                         ? app->EmployeeKeeper->GetCurrentEmployee()
                                         : nullptr;
                if (!member || member != current)
                    return true;  // a colleague's session the member may not see
            }
        } else if (!projectUID.isEmpty()) {
            Debug::Warning(QStringLiteral("cSessionKeeper.ReceiveDataToSync ") + uid +
                               QStringLiteral(" Session had a bad project UID of ") + projectUID,
                           3);
        }
        gaveWayToRow.reset();
        if (ReceiveDataToSyncFindDuplicates(*row))
            return true;

        // Deleted here without ever being held (a paired phone deleted it
        // before the other copy's row came): the store's add forgets the
        // deletion, so its moment is taken first.
        std::optional<Date> deletedHere;
        if (app && app->DeletedItems && app->DeletedItems->HaveUID(uid))
            deletedHere = app->DeletedItems->GetDateChanged(uid);

        calUID = IncomingRow::privateValue(*row, QStringLiteral("cal_event_uid")).toString();
        previousCalTarget = calUID.isEmpty() ? QString() : mMapCalUidToUid.value(key(calUID));
        built = Session::CreateFromRow(row);
        if (!built || key(built->UID) != key(uid) || !built->myProject() || !built->Employee())
            throw RuntimeException(QStringLiteral("The session built from row ") + uid +
                                   QStringLiteral(" is incomplete"));
        const QString added = QStringLiteral("Added session with note ") + built->Comment() +
                              QStringLiteral("  ") + built->Employee()->GetName() +
                              QLatin1Char(' ') + built->UID;
        if (!AddSession(built))
            throw RuntimeException(QStringLiteral("The session store refused session ") + uid);
        // The row's session stands for the event our import gave way on:
        // it takes what the import and the event last agreed on, so that a
        // change made in the calendar since still reaches it, rather than
        // waiting behind its own first write and being written over.
        if (const auto gaveWay = gaveWayToRow.lock()) {
            gaveWayToRow.reset();
            if (!calUID.isEmpty() && key(built->iCalUID()) == key(calUID))
                takeCalendarBookkeeping(gaveWay, built);
        }
        // The deletion is later than the other copy's last change: it
        // stands. Let in, the session would go back to the phone that deleted
        // it and stay on the other copy. It is added and deleted, so that its
        // deletion goes up against the version the row brought, and keeps
        // the moment it was made. A timer running or paused there is a
        // change in progress, later than any deletion, and comes in.
        if (deletedHere && built->GetLastModified() < *deletedHere && !built->IsTiming() && !built->IsPaused()) {
            RecordSyncLog::Append(QStringLiteral("Session ") + uid +
                                  QStringLiteral(" was deleted here after the other copy's change; the change was "
                                                 "dropped and the deletion sent again."));
            const auto deleted = built;
            built.reset();
            deleted->Delete(true, nullptr, true, false);
            if (app->DeletedItems->HaveUID(uid))
                app->DeletedItems->SetLastModified(uid, *deletedHere);
            return true;
        }
        built.reset();
        if (File::FileLoaded)
            Debug::Msg(added);
        return true;
    } catch (const std::exception& e) {
        if (built)
            discardBuilt(built, calUID, previousCalTarget);
        Debug::Warning(QStringLiteral("cSessionKeeper.ReceiveDataToSync"), 5, &e);
        return false;
    }
}

void cSessionKeeper::discardBuilt(const std::shared_ptr<Session>& session, const QString& calUID,
                                  const QString& previousCalTarget) {
    lookupsChanged();
    try {
        if (const auto project = session->myProject())
            project->RemoveSession(session);
        if (!calUID.isEmpty()) {
            if (previousCalTarget.isEmpty())
                mMapCalUidToUid.remove(key(calUID));
            else
                mMapCalUidToUid.insert(key(calUID), previousCalTarget);
        }
        session->Kill();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.discardBuilt"), 3, &e);
    }
}

bool cSessionKeeper::ReceiveDataToSyncFindDuplicates(const DataToFromSync& row) {
    try {
        const QString calUID = IncomingRow::privateValue(row, QStringLiteral("cal_event_uid")).toString();
        const auto local = GetSessionbyCalUID(calUID);
        if (!local)
            return false;
        const QString rowUID = IncomingRow::publicValue(row, QStringLiteral("guid")).toString();
        if (key(local->UID) == key(rowUID))
            return false;
        const bool sentByWriter = SyncRowValues::flag(
            IncomingRow::privateValue(row, QStringLiteral("cal_event_created_by_bellwick")));
        // Our session being timed or waiting paused is work in progress: the
        // time on its timer exists nowhere else, and deleting it would stop
        // the timer and lose that time. It stays, and the row is passed over.
        const bool inProgress = local->IsTiming() || local->IsPaused();
        if (inProgress && (!local->MadeinBW() || sentByWriter)) {
            RecordSyncLog::Append(QStringLiteral("Session ") + local->UID +
                                  QStringLiteral(" imported from calendar UID of ") + calUID +
                                  QStringLiteral(" is being timed here; kept it and ignored import on ") + rowUID);
            // The sender wrote the event from its session: ours now stands
            // for that session, and says so when it goes up, so that the
            // sender lets go of its own for ours, as it would for the
            // writer's, rather than keep the two copies apart.
            if (sentByWriter)
                local->SetMadeinBW(true);
            return true;
        }
        if (sentByWriter && local->MadeinBW()) {
            // Both stand for the session that wrote the event (one took its
            // place while it was timed): the later change stands on every
            // copy, and the other gives way to it.
            const QVariant modified = IncomingRow::publicValue(row, QStringLiteral("last_modified"));
            if (!SyncRowValues::isBlank(modified) && local->GetLastModified() > SyncRowValues::moment(modified)) {
                RecordSyncLog::Append(QStringLiteral("Session ") + local->UID +
                                      QStringLiteral(" stands for calendar UID of ") + calUID +
                                      QStringLiteral(" and was changed later; ignored import on ") + rowUID);
                return true;
            }
        }
        if (sentByWriter) {
            // The sender made the session and wrote the event; ours is this
            // copy's import of that event.
            RecordSyncLog::Append(QStringLiteral("Importing session but has already been imported "
                                                 "from calendar based on calendar UID of ") +
                                  calUID + QStringLiteral(". Deleting that. Retaining ") + rowUID);
            // The event stays, the row's session's now: deleted with its
            // link, ours would leave the event marked as deleted work, and
            // the calendar's changes would never reach the row's session.
            gaveWayToRow = local;
            releaseEvent(local);
            local->Delete(false, nullptr, true, true);
            return false;
        }
        if (local->MadeinBW())
            return true;  // ours wrote the event; the row is another copy's import of it
        RecordSyncLog::Append(QStringLiteral("Found two identical sessions that were both created "
                                             "outside of Bellwick desktop. ") +
                              local->UID + QStringLiteral(" and ") + rowUID);
        // Every copy keeps the import of the higher UID, so all agree
        // without asking one another.
        if (local->UID.compare(rowUID, Qt::CaseInsensitive) < 0) {
            RecordSyncLog::Append(QStringLiteral("Deleting dupe ") + local->UID);
            gaveWayToRow = local;
            releaseEvent(local);
            local->Delete(false, nullptr, true, true);
            return false;
        }
        RecordSyncLog::Append(QStringLiteral("Ignoring import on ") + rowUID);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.ReceiveDataToSyncFindDuplicates"), 3, &e);
        return false;
    }
}

namespace {

// Copies bill alike: beside the fields the list shows, the hours as rounded
// (one of two sessions may be kept from rounding) and whether an amount
// already includes its tax (an invoice adds tax to the other) tell two
// entries apart.
bool identical(Session& a, Session& b) {
    // The same start is the same moment: on the night the clocks go back, or
    // read in another zone, one wall-clock time names two moments.
    return a.myProject() == b.myProject() && a.TheDate() == b.TheDate() &&
           a.TheCategory() == b.TheCategory() && a.Employee() == b.Employee() &&
           a.IsExpense() == b.IsExpense() && a.Comment() == b.Comment() &&
           a.GetTimeUnrounded() == b.GetTimeUnrounded() && a.GetTimeRounded() == b.GetTimeRounded() &&
           a.StoredRate() == b.StoredRate() && a.ExpenseAmount() == b.ExpenseAmount() &&
           a.ExpenseIncludesTax() == b.ExpenseIncludesTax() && a.GetMoney(true, true) == b.GetMoney(true, true) &&
           a.Ticked() == b.Ticked();
}

}  // namespace

int64_t cSessionKeeper::RemoveDuplicates() {
    int64_t removed = 0;
    try {
        // Sessions of one start (the moment, not its wall-clock reading), each
        // compared with every other: identical
        // ones need not be neighbours in any order.
        // Invisible ones are no work of the user's (the empty entry of each
        // window and project): windows opened in one second hold identical
        // ones, which are neither removed nor counted. A session that times
        // or waits paused is live work, not a copy: a stopped session that
        // matches it so far may be the earlier part of it or another entry,
        // and deleting the live one would stop the user's timer.
        QHash<qint64, std::vector<std::shared_ptr<Session>>> byStart;
        for (const auto& s : GetAllSessions())
            if (!s->Invisible() && !s->IsTiming() && !s->IsPaused())
                byStart[qint64(std::floor(s->TheDate().UnixSeconds()))].push_back(s);
        for (const auto& sameStart : std::as_const(byStart)) {
            if (sameStart.size() < 2)
                continue;
            std::vector<std::vector<std::shared_ptr<Session>>> sets;
            for (const auto& s : sameStart) {
                auto it = std::find_if(sets.begin(), sets.end(),
                                       [&s](const auto& set) { return identical(*set.front(), *s); });
                if (it == sets.end())
                    sets.push_back({s});
                else
                    it->push_back(s);
            }
            for (auto& set : sets) {
                if (set.size() < 2)
                    continue;
                const auto keep = *std::max_element(set.begin(), set.end(), [](const auto& a, const auto& b) {
                    return a->UID.compare(b->UID, Qt::CaseInsensitive) < 0;
                });
                for (const auto& s : set) {
                    if (s == keep)
                        continue;
                    handOverEvent(s, keep);
                    s->Delete(true, nullptr, true, false);
                    ++removed;
                }
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.RemoveDuplicates"), 3, &e);
    }
    return removed;
}

void cSessionKeeper::handOverEvent(const std::shared_ptr<Session>& copy, const std::shared_ptr<Session>& kept) {
    const QString event = copy->iCalUID();
    if (event.isEmpty())
        return;
    // Two copies of one import (a merged file's and this computer's) hold
    // one event. Deleted with its link, the copy would take the event out of
    // the calendar and mark it as the event of deleted work, which the kept
    // session would then no longer follow.
    // The kept session first, else the one the event's look-up leads to:
    // a walk over every session for each copy would make a large removal
    // quadratic.
    const QString eventKey = key(event);
    std::shared_ptr<Session> holder;
    if (kept && key(kept->iCalUID()) == eventKey)
        holder = kept;
    else if (const auto linked = GetSessionbyCalUID(event);
             linked && linked != copy && !linked->Deleted() && key(linked->iCalUID()) == eventKey)
        holder = linked;
    if (!holder) {
        // The kept session is linked to no event (the same work typed by
        // hand): the copy's event is the kept one's work as much as the
        // copy's. Deleted with its link, the copy would take the event out of
        // the calendar, and the kept session would not follow its changes.
        if (kept && kept != copy && !kept->Deleted() && kept->iCalUID().isEmpty())
            takeOverEvent(copy, kept);
        return;
    }
    releaseEvent(copy);
    mMapCalUidToUid.insert(eventKey, holder->GetUID());
}

void cSessionKeeper::takeOverEvent(const std::shared_ptr<Session>& copy, const std::shared_ptr<Session>& kept) {
    const QString event = copy->iCalUID();
    const bool madeHere = copy->MadeinBW();
    const int64_t sequence = copy->Sequence;
    const QString hash = copy->CalEventHash;
    const Date lastUpdated = copy->LastUpdatedCalendar();
    const auto lastStart = copy->CalEventLastStartDateWrote();
    const auto lastEnd = copy->CalEventLastEndDateWrote();
    releaseEvent(copy);
    kept->Sequence = sequence;
    kept->CalEventHash = hash;
    kept->SetLastUpdatedCalendar(lastUpdated);
    kept->SetCalEventLastWrite(lastStart, lastEnd);
    // Not frozen: the link is a change of the kept session, stamped and
    // recorded for the cloud, so that the other copies know who holds it.
    kept->SetMadeinBW(madeHere);
    kept->SetiCalUID(event);
}

namespace {

void takeCalendarBookkeeping(const std::shared_ptr<Session>& from, const std::shared_ptr<Session>& to) {
    to->Sequence = from->Sequence;
    to->CalEventHash = from->CalEventHash;
    to->SetLastUpdatedCalendar(from->LastUpdatedCalendar());
    to->SetCalEventLastWrite(from->CalEventLastStartDateWrote(), from->CalEventLastEndDateWrote());
    if (from->CalEventAgreed)
        to->CalEventAgreed = std::make_unique<Session::CalAgreement>(*from->CalEventAgreed);
}

}  // namespace

void cSessionKeeper::releaseEvent(const std::shared_ptr<Session>& copy) {
    // Without its link the deletion neither touches the event nor marks it
    // as the event of deleted work, which the calendar would then no longer
    // match to the session that holds it.
    lookupsChanged();
    const bool frozen = copy->Freeze;
    copy->Freeze = true;
    copy->SetiCalUID(QString());
    copy->Freeze = frozen;
}

void cSessionKeeper::RemoveSampleDataGUIDS() {
    try {
        for (const auto& s : GetAllSessions()) {
            if (SyncKeeper::IsGUIDPartOfSampleData(s->UID))
                s->ChangeGUID();
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.RemoveSampleDataGUIDS"), 5, &e);
    }
}
